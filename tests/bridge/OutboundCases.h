// Every outbound operation of the game, as one table: the call the game makes, and what the
// host must receive: the Java method (name and exact signature) and its arguments in order.
// The same table runs against the real JVM and against the headless host.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bridgetest {

struct OutboundCase {
    const char* label;
    std::function<void()> call;
    nlohmann::json received;  // [Java method name, arguments...]
    const char* signature;
};

const std::vector<OutboundCase>& outboundCases();

inline std::ostream& operator<<(std::ostream& out, const OutboundCase& c) {
    return out << c.label;
}

}  // namespace bridgetest
