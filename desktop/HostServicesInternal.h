// What the headless and desktop hosts share (HostServices.cpp, DesktopHost.cpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "HostMethods.h"
#include "bridge/InProcessHost.h"

namespace host {

// Clears the services, the recorded calls and the answers.
void resetHost();
// What a host does beyond recording a call; its result is the call's answer.
using Behaviour = std::function<bridge::jni::HostValue(
    const HostMethod& method, const std::vector<bridge::jni::HostValue>& args)>;
// Registers every method of the host (HostMethods.h) as a service that records the call, then
// runs `behaviour`.
void installRecordingServices(const Behaviour& behaviour);
// The answer to an availability question as setAnswer left it (false when never set).
bool answerOf(const std::string& name);

}  // namespace host
