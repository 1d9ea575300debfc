// The in-process hosts' common part: a service for every method of the host, the record of
// calls, the answers of the headless host, and the call-backs by name.
#include "desktop/HostServices.h"

#include <map>

#include "HostCallbacks.h"
#include "bridge/InProcessHost.h"
#include "bridge/JniLookup.h"
#include "desktop/HostServicesInternal.h"
#include "engine/Log.h"

namespace host {

namespace {

// One array per call, oldest first: the method's name, then its arguments.
nlohmann::json g_calls = nlohmann::json::array();
std::map<std::string, bool> g_answers;

// A value holding none of these four types is recorded as null.
nlohmann::json toJson(const bridge::jni::HostValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
    if (const auto* l = std::get_if<std::int64_t>(&v)) return *l;
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    return nullptr;
}

}  // namespace

// Clears the answers along with the services and recorded calls, so answers for the headless host
// must be set after installHeadlessHost, which starts here.
void resetHost() {
    bridge::jni::clearHostServices();
    g_calls = nlohmann::json::array();
    g_answers.clear();
}

void recordCall(const std::string& name, const std::vector<bridge::jni::HostValue>& args) {
    nlohmann::json call = nlohmann::json::array({name});
    for (const auto& a : args) call.push_back(toJson(a));
    g_calls.push_back(std::move(call));
}

void installRecordingServices(const Behaviour& behaviour) {
    for (const HostMethod* m : hostmethod::ALL) {
        // The service outlives this function, so it holds its own copy of `behaviour`. The call is
        // recorded before the behaviour runs, and an empty behaviour gives a default value.
        bridge::jni::registerHostService(
            m->classPath, m->name, m->signature,
            [m, behaviour](const std::vector<bridge::jni::HostValue>& args) {
                recordCall(m->name, args);
                return behaviour ? behaviour(*m, args) : bridge::jni::HostValue();
            });
    }
}

void installHeadlessHost() {
    resetHost();
    installRecordingServices([](const HostMethod& method, const auto&) {
        // The answer is looked up at each call, so setAnswer takes effect without reinstalling the
        // services.
        if (method.kind == HostMethod::QUESTION)
            return bridge::jni::HostValue(answerOf(method.name));
        return bridge::jni::HostValue();
    });
}

bool answerOf(const std::string& name) {
    auto it = g_answers.find(name);
    // Using find keeps a question from adding an entry; one with no answer set is false.
    return it != g_answers.end() && it->second;
}

bool setAnswer(const std::string& name, const std::string& value) {
    if (!hostmethod::findQuestion(name)) {
        engine::log("host : no question '%s' to answer", name.c_str());
        return false;
    }
    bool answer;
    if (value == "true" || value == "1") {
        answer = true;
    } else if (value == "false" || value == "0") {
        answer = false;
    } else {
        engine::log("host : '%s' is not true or false", value.c_str());
        return false;
    }
    g_answers[name] = answer;
    return true;
}

// Makes the same checks as setAnswer without storing or logging, so the accepted words must stay
// alike in both.
bool isAnswer(const std::string& name, const std::string& value) {
    return hostmethod::findQuestion(name) &&
           (value == "true" || value == "1" || value == "false" || value == "0");
}

nlohmann::json takeCalls() {
    nlohmann::json out = std::move(g_calls);
    // A moved-from json is null; without this, a second take with no calls between would return
    // null instead of an empty array.
    g_calls = nlohmann::json::array();
    return out;
}

bool invokeCallback(const std::string& name) {
    const HostCallback* callback = findHostCallback(name.c_str());
    if (!callback) return false;
    // Runs the callback to its end before returning; the result says only that the name was found.
    callback->function(bridge::jni::getEnv(), nullptr);
    return true;
}

bool hasCallback(const std::string& name) {
    return findHostCallback(name.c_str()) != nullptr;
}

}  // namespace host
