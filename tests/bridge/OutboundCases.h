// Every outbound operation of the game, as one table: the call the game makes, the method of
// the host it must reach (HostMethods.h: name and exact signature) and the arguments the host
// must receive, in order. The same table runs against the real JVM and against the headless
// host.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "HostMethods.h"

namespace bridgetest {

struct OutboundCase {
    const char* label;
    std::function<void()> call;
    const HostMethod* method;
    nlohmann::json args;

    // The call as a host records it: [Java method name, arguments...].
    nlohmann::json received() const {
        nlohmann::json out = nlohmann::json::array({method->name});
        for (const auto& a : args) out.push_back(a);
        return out;
    }
};

const std::vector<OutboundCase>& outboundCases();

inline std::ostream& operator<<(std::ostream& out, const OutboundCase& c) {
    return out << c.label;
}

}  // namespace bridgetest
