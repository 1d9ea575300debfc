// The in-process host: what answers the lookup when no Java VM is set (the desktop and
// headless runs, most tests). C++ services are registered under a Java class path, method name
// and signature, and reached through a JNIEnv of the host's own that implements the JNI
// functions a static call needs (FindClass, GetStaticMethodID, NewStringUTF, DeleteLocalRef,
// the static calls, the exception checks). It checks their use as a checked VM would and logs
// every misuse. Main thread only.
#pragma once

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace bridge {
namespace jni {

// One argument or result of an in-process service. Java types: String (std::string, or
// monostate for a null reference), int (int32_t), long (int64_t), boolean (bool). A void
// result is monostate.
using HostValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::string>;
using HostService = std::function<HostValue(const std::vector<HostValue>& args)>;

// Registers (or replaces) the service behind (classPath, methodName, signature). Parameters
// and result may use the types above: "Ljava/lang/String;", "I", "J", "Z", and "V" for the
// result. Returns false (and registers nothing) for a signature outside these.
bool registerHostService(const std::string& classPath, const std::string& methodName,
                         const std::string& signature, HostService service);
// Removes every service (the lookup then finds nothing without a VM).
void clearHostServices();
// Local references of the in-process host still alive (class references and strings); each
// call that releases what it made leaves this unchanged.
std::size_t hostLocalReferenceCount();

// The host's JNIEnv (the same one for every thread); getEnv() answers it without a VM.
JNIEnv* inProcessEnv();
// The description of an exception object the host's ExceptionOccurred made ("exception"
// when it is no live one).
std::string inProcessExceptionText(jthrowable thrown);

}  // namespace jni
}  // namespace bridge
