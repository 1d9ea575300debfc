// The in-process host: C++ services behind a JNIEnv whose function table covers exactly what a
// static call needs and checks its use the way a checked VM would (stale references, wrong
// call kind for the signature, calls with an exception pending), logging every misuse so that
// a fault shows up headless as it would on the phone.
#include "bridge/InProcessHost.h"

#include <cstdarg>
#include <map>
#include <memory>
#include <tuple>
#include <type_traits>
#include <unordered_set>

#include "engine/Log.h"

namespace bridge {
namespace jni {

using engine::log;

namespace {

// The same set serves parameters and results, but parseSignature yields VOID only as a result and
// STRING only as a parameter.
enum class JType { VOID, BOOLEAN, INT, LONG, STRING };

const char* typeName(JType t) {
    switch (t) {
        case JType::VOID:
            return "void";
        case JType::BOOLEAN:
            return "boolean";
        case JType::INT:
            return "int";
        case JType::LONG:
            return "long";
        case JType::STRING:
            return "String";
    }
    return "?";
}

// Parses "(...)R" into parameter and result types; false for anything outside JType.
bool parseSignature(const std::string& sig, std::vector<JType>& params, JType& result) {
    // For "(ILjava/lang/String;)V" the 'I' moves i from 1 to 2, the 18 characters of the String
    // type move it to 20, and there the ')' ends the loop.
    if (sig.empty() || sig[0] != '(') return false;
    size_t i = 1;
    params.clear();
    static const std::string kString = "Ljava/lang/String;";
    while (i < sig.size() && sig[i] != ')') {
        switch (sig[i]) {
            case 'Z':
                params.push_back(JType::BOOLEAN);
                ++i;
                break;
            case 'I':
                params.push_back(JType::INT);
                ++i;
                break;
            case 'J':
                params.push_back(JType::LONG);
                ++i;
                break;
            case 'L':
                // A class name cut short by the end of the signature compares unequal too, so i
                // cannot run past the end.
                if (sig.compare(i, kString.size(), kString) != 0) return false;
                params.push_back(JType::STRING);
                i += kString.size();
                break;
            default:
                return false;
        }
    }
    // With 22 characters and ')' at 20 the sum fits. A signature without ')' leaves i at the size
    // and fails here, before sig[i + 1] is read.
    if (i + 2 != sig.size()) return false;  // ')' and exactly one result type
    switch (sig[i + 1]) {
        case 'V':
            result = JType::VOID;
            return true;
        case 'Z':
            result = JType::BOOLEAN;
            return true;
        case 'I':
            result = JType::INT;
            return true;
        case 'J':
            result = JType::LONG;
            return true;
        default:
            return false;
    }
}

// One registered static method. The call functions read their arguments by `params`, not by what
// the caller claims to pass, and `result` decides which call kind may run it.
struct ServiceEntry {
    std::string classPath;
    std::string name;
    std::string signature;
    std::vector<JType> params;
    JType result = JType::VOID;
    HostService service;
};

using ServiceKey = std::tuple<std::string, std::string, std::string>;

// Entries are never moved (std::map nodes), so their addresses serve as method ids.
std::map<ServiceKey, ServiceEntry>& services() {
    // Built on first use, so a registration made during static initialisation finds the map ready.
    static std::map<ServiceKey, ServiceEntry> s;
    return s;
}

// What a jobject, jclass, jstring or jthrowable of this host points to. Each reference gets an
// object of its own, so deleting one reference to a class leaves another to the same class usable.
struct HostObject {
    enum class Kind { CLASS, STRING, THROWABLE };
    Kind kind;
    std::string text;  // class path, string contents, or exception description
};

// The references handed out and not yet deleted. newObject adds to it, hostDeleteLocalRef takes
// away, and a reference is looked up here before its object is read.
std::unordered_set<HostObject*>& liveObjects() {
    static std::unordered_set<HostObject*> s;
    return s;
}

// The text is the whole state of the exception, so a description given to raise must not be empty.
std::string g_pendingException;  // empty: none

// The reference lives until hostDeleteLocalRef: no native frame ends here to free it, as one would
// in a VM.
jobject newObject(HostObject::Kind kind, std::string text) {
    auto* o = new HostObject{kind, std::move(text)};
    liveObjects().insert(o);
    return reinterpret_cast<jobject>(o);
}

// The object behind a reference, or null (logged) when it is not a live one of `kind`.
HostObject* objectOf(jobject ref, HostObject::Kind kind, const char* call) {
    auto* o = reinterpret_cast<HostObject*>(ref);
    // The set compares only the address. It has to come before o->kind, which would read freed
    // memory for a deleted reference.
    if (!o || !liveObjects().count(o)) {
        log("jni host: %s: invalid or deleted reference %p", call, static_cast<void*>(ref));
        return nullptr;
    }
    if (o->kind != kind) {
        log("jni host: %s: reference of the wrong kind", call);
        return nullptr;
    }
    return o;
}

void raise(const std::string& description) {
    // The first exception wins. One raised while another is pending is dropped, so the log names
    // the first cause.
    if (g_pendingException.empty()) g_pendingException = description;
}

// Only logs: the calling function carries on and gives its usual result.
void checkNoPendingException(const char* call) {
    if (!g_pendingException.empty())
        log("jni host: %s called with an exception pending (%s)", call, g_pendingException.c_str());
}

jint JNICALL hostGetVersion(JNIEnv*) {
    return JNI_VERSION_1_6;
}

// A class exists here when at least one service is registered under exactly this path. A null name
// becomes the empty path, which registerHostService refuses, so it ends in the exception as well.
jclass JNICALL hostFindClass(JNIEnv*, const char* name) {
    checkNoPendingException("FindClass");
    std::string path = name ? name : "";
    for (const auto& entry : services()) {
        if (std::get<0>(entry.first) == path)
            return reinterpret_cast<jclass>(newObject(HostObject::Kind::CLASS, path));
    }
    raise("java.lang.NoClassDefFoundError: " + path);
    return nullptr;
}

// The signature is part of the key: "(I)V" and "(J)V" under one name are two methods. A bad class
// reference or a null argument gives null without raising an exception; only a failed lookup
// raises one.
jmethodID JNICALL hostGetStaticMethodID(JNIEnv*, jclass cls, const char* name, const char* sig) {
    checkNoPendingException("GetStaticMethodID");
    HostObject* c = objectOf(cls, HostObject::Kind::CLASS, "GetStaticMethodID");
    if (!c || !name || !sig) return nullptr;
    auto it = services().find(ServiceKey(c->text, name, sig));
    if (it == services().end()) {
        raise(std::string("java.lang.NoSuchMethodError: ") + name + sig);
        return nullptr;
    }
    // The id is the address of the map's own entry, which entryFor later turns back into a
    // ServiceEntry.
    return reinterpret_cast<jmethodID>(&it->second);
}

// The exception stays pending. Each call makes a new reference with its own copy of the text,
// which the caller has to delete.
jthrowable JNICALL hostExceptionOccurred(JNIEnv*) {
    if (g_pendingException.empty()) return nullptr;
    return reinterpret_cast<jthrowable>(newObject(HostObject::Kind::THROWABLE, g_pendingException));
}

// Describing also clears the exception, as in JNI. A caller that wants the throwable must take it
// with ExceptionOccurred first; its copy of the text outlives the clearing.
void JNICALL hostExceptionDescribe(JNIEnv*) {
    if (g_pendingException.empty()) return;
    log("jni host: exception: %s", g_pendingException.c_str());
    g_pendingException.clear();
}

void JNICALL hostExceptionClear(JNIEnv*) {
    g_pendingException.clear();
}

jboolean JNICALL hostExceptionCheck(JNIEnv*) {
    return g_pendingException.empty() ? JNI_FALSE : JNI_TRUE;
}

// Takes references of any kind, so it does not go through objectOf. Null is ignored, as JNI
// allows.
void JNICALL hostDeleteLocalRef(JNIEnv*, jobject ref) {
    if (!ref) return;
    auto* o = reinterpret_cast<HostObject*>(ref);
    // Erasing first tells whether the reference was live; a second deletion is logged and does not
    // reach the delete below.
    if (!liveObjects().erase(o)) {
        log("jni host: DeleteLocalRef: invalid or already deleted reference %p",
            static_cast<void*>(ref));
        return;
    }
    delete o;
}

jstring JNICALL hostNewStringUTF(JNIEnv*, const char* utf) {
    checkNoPendingException("NewStringUTF");
    if (!utf) return nullptr;
    return reinterpret_cast<jstring>(newObject(HostObject::Kind::STRING, utf));
}

// The length is in bytes, without the closing zero: a two-byte UTF-8 character counts as 2.
jsize JNICALL hostGetStringUTFLength(JNIEnv*, jstring s) {
    HostObject* o = objectOf(s, HostObject::Kind::STRING, "GetStringUTFLength");
    return o ? static_cast<jsize>(o->text.size()) : 0;
}

// Hands out the object's own buffer, hence JNI_FALSE for isCopy. The pointer holds only until the
// string's reference is deleted.
const char* JNICALL hostGetStringUTFChars(JNIEnv*, jstring s, jboolean* isCopy) {
    if (isCopy) *isCopy = JNI_FALSE;
    HostObject* o = objectOf(s, HostObject::Kind::STRING, "GetStringUTFChars");
    return o ? o->text.c_str() : nullptr;
}

// Nothing was copied, so there is nothing to free; the buffer goes with the reference.
void JNICALL hostReleaseStringUTFChars(JNIEnv*, jstring, const char*) {}

// Reads one argument of type `t` from a C argument list, as a VM does.
HostValue readArg(JType t, va_list& args, const char* call) {
    // The list comes by reference, so each read moves the caller's list on to the next argument.
    // Parameters must therefore be read in their declared order and with their exact types.
    switch (t) {
        case JType::BOOLEAN:
            return va_arg(args, int) != JNI_FALSE;  // jboolean is promoted to int
        case JType::INT:
            return static_cast<std::int32_t>(va_arg(args, jint));
        case JType::LONG:
            return static_cast<std::int64_t>(va_arg(args, jlong));
        case JType::STRING: {
            jobject ref = va_arg(args, jobject);
            // A null string is a valid argument and reaches the service as monostate. It is caught
            // here because objectOf would log it as a misuse.
            if (!ref) return std::monostate();
            HostObject* o = objectOf(ref, HostObject::Kind::STRING, call);
            return o ? HostValue(o->text) : HostValue();
        }
        // parseSignature puts no VOID among the parameters; the case completes the switch.
        case JType::VOID:
            break;
    }
    return std::monostate();
}

// The array form of the same reading. Each argument sits in its own union member, so a boolean is
// read as it is, without the promotion to int.
HostValue readArg(JType t, const jvalue& v, const char* call) {
    switch (t) {
        case JType::BOOLEAN:
            return v.z != JNI_FALSE;
        case JType::INT:
            return static_cast<std::int32_t>(v.i);
        case JType::LONG:
            return static_cast<std::int64_t>(v.j);
        case JType::STRING: {
            if (!v.l) return std::monostate();
            HostObject* o = objectOf(v.l, HostObject::Kind::STRING, call);
            return o ? HostValue(o->text) : HostValue();
        }
        case JType::VOID:
            break;
    }
    return std::monostate();
}

// The entry behind a call, or null (logged) when the call does not fit it.
ServiceEntry* entryFor(jclass cls, jmethodID id, JType callKind, const char* call) {
    checkNoPendingException(call);
    HostObject* c = objectOf(cls, HostObject::Kind::CLASS, call);
    if (!c || !id) return nullptr;
    auto* e = reinterpret_cast<ServiceEntry*>(id);
    // The id is compared by address with every registered entry before anything is read through
    // it, so an id left over from before clearHostServices is not followed.
    bool known = false;
    for (auto& entry : services()) known = known || &entry.second == e;
    if (!known) {
        log("jni host: %s: unknown method id", call);
        return nullptr;
    }
    if (e->classPath != c->text) {
        log("jni host: %s: method %s does not belong to class %s", call, e->name.c_str(),
            c->text.c_str());
        return nullptr;
    }
    // The call kind fixes the C++ type the answer is converted to. CallStaticIntMethod on a "()J"
    // method is logged here and the caller gets 0, without the service running.
    if (e->result != callKind) {
        log("jni host: %s used for %s%s, which returns %s", call, e->name.c_str(),
            e->signature.c_str(), typeName(e->result));
        return nullptr;
    }
    return e;
}

// Runs the service and converts its result to the call's result type.
template <class R>
R runService(ServiceEntry* e, const std::vector<HostValue>& args) {
    // An entry may be registered with an empty service; a default value then stands for its
    // answer.
    HostValue result = e->service ? e->service(args) : HostValue();
    if constexpr (std::is_same_v<R, void>) {
        return;
    } else if constexpr (std::is_same_v<R, jboolean>) {
        const bool* b = std::get_if<bool>(&result);
        if (!b) log("jni host: %s answered no boolean", e->name.c_str());
        return b && *b ? JNI_TRUE : JNI_FALSE;
    } else if constexpr (std::is_same_v<R, jint>) {
        const std::int32_t* i = std::get_if<std::int32_t>(&result);
        if (!i) log("jni host: %s answered no int", e->name.c_str());
        return i ? *i : 0;
    } else {
        // get_if wants the exact type and does not widen: a "()J" service that answers a 32-bit 5
        // is logged and gives 0.
        const std::int64_t* l = std::get_if<std::int64_t>(&result);
        if (!l) log("jni host: %s answered no long", e->name.c_str());
        return l ? *l : 0;
    }
}

template <class R>
R callV(jclass cls, jmethodID id, va_list args, JType kind, const char* call) {
    ServiceEntry* e = entryFor(cls, id, kind, call);
    // R() is valid for void as well, so one template serves all four call kinds; for the others it
    // is zero or false.
    if (!e) return R();
    std::vector<HostValue> values;
    // Reading from a copy leaves the caller's list where it was. Where va_list is an array type,
    // the parameter is only a pointer and could not bind to readArg's reference; the local copy
    // can.
    va_list copy;
    va_copy(copy, args);
    for (JType t : e->params) values.push_back(readArg(t, copy, call));
    va_end(copy);
    return runService<R>(e, values);
}

// Only as many elements as the method declares are touched, so args may be null for a method
// without parameters, and must otherwise hold at least that many.
template <class R>
R callA(jclass cls, jmethodID id, const jvalue* args, JType kind, const char* call) {
    ServiceEntry* e = entryFor(cls, id, kind, call);
    if (!e) return R();
    std::vector<HostValue> values;
    for (size_t i = 0; i < e->params.size(); ++i)
        values.push_back(readArg(e->params[i], args[i], call));
    return runService<R>(e, values);
}

// R and Kind must agree: entryFor checks the method against Kind, while runService converts by R.
// With Int, jint and JType::INT it defines hostCallStaticIntMethodV and hostCallStaticIntMethodA.
#define HOST_STATIC_CALLS(Name, R, Kind)                                                       \
    R JNICALL hostCallStatic##Name##MethodV(JNIEnv*, jclass c, jmethodID m, va_list a) {       \
        return callV<R>(c, m, a, Kind, "CallStatic" #Name "Method");                           \
    }                                                                                          \
    R JNICALL hostCallStatic##Name##MethodA(JNIEnv*, jclass c, jmethodID m, const jvalue* a) { \
        return callA<R>(c, m, a, Kind, "CallStatic" #Name "MethodA");                          \
    }

// The result is kept in r because va_end has to run before the return.
#define HOST_STATIC_VARARGS_CALL(Name, R, Kind)                                   \
    R JNICALL hostCallStatic##Name##Method(JNIEnv*, jclass c, jmethodID m, ...) { \
        va_list a;                                                                \
        va_start(a, m);                                                           \
        R r = callV<R>(c, m, a, Kind, "CallStatic" #Name "Method");               \
        va_end(a);                                                                \
        return r;                                                                 \
    }

HOST_STATIC_CALLS(Void, void, JType::VOID)
HOST_STATIC_CALLS(Boolean, jboolean, JType::BOOLEAN)
HOST_STATIC_CALLS(Int, jint, JType::INT)
HOST_STATIC_CALLS(Long, jlong, JType::LONG)
HOST_STATIC_VARARGS_CALL(Boolean, jboolean, JType::BOOLEAN)
HOST_STATIC_VARARGS_CALL(Int, jint, JType::INT)
HOST_STATIC_VARARGS_CALL(Long, jlong, JType::LONG)

void JNICALL hostCallStaticVoidMethod(JNIEnv*, jclass c, jmethodID m, ...) {
    // Written out by hand, since the macro's variable r cannot have type void.
    va_list a;
    va_start(a, m);
    callV<void>(c, m, a, JType::VOID, "CallStaticVoidMethod");
    va_end(a);
}
#undef HOST_STATIC_VARARGS_CALL
#undef HOST_STATIC_CALLS

}  // namespace

JNIEnv* inProcessEnv() {
    // Entries left null are JNI functions the in-process host does not offer. The table's type
    // is taken from JNIEnv itself: the JDK's jni.h and Android's name it differently.
    using FunctionTable = std::remove_const_t<std::remove_pointer_t<decltype(JNIEnv::functions)>>;
    static const FunctionTable table = [] {
        // The braces set every entry to null before the offered ones are filled in. A newly
        // written host function can be reached only once it is assigned below.
        FunctionTable t{};
        t.GetVersion = hostGetVersion;
        t.FindClass = hostFindClass;
        t.ExceptionOccurred = hostExceptionOccurred;
        t.ExceptionDescribe = hostExceptionDescribe;
        t.ExceptionClear = hostExceptionClear;
        t.ExceptionCheck = hostExceptionCheck;
        t.DeleteLocalRef = hostDeleteLocalRef;
        t.GetStaticMethodID = hostGetStaticMethodID;
        t.NewStringUTF = hostNewStringUTF;
        t.GetStringUTFLength = hostGetStringUTFLength;
        t.GetStringUTFChars = hostGetStringUTFChars;
        t.ReleaseStringUTFChars = hostReleaseStringUTFChars;
        t.CallStaticVoidMethod = hostCallStaticVoidMethod;
        t.CallStaticVoidMethodV = hostCallStaticVoidMethodV;
        t.CallStaticVoidMethodA = hostCallStaticVoidMethodA;
        t.CallStaticBooleanMethod = hostCallStaticBooleanMethod;
        t.CallStaticBooleanMethodV = hostCallStaticBooleanMethodV;
        t.CallStaticBooleanMethodA = hostCallStaticBooleanMethodA;
        t.CallStaticIntMethod = hostCallStaticIntMethod;
        t.CallStaticIntMethodV = hostCallStaticIntMethodV;
        t.CallStaticIntMethodA = hostCallStaticIntMethodA;
        t.CallStaticLongMethod = hostCallStaticLongMethod;
        t.CallStaticLongMethodV = hostCallStaticLongMethodV;
        t.CallStaticLongMethodA = hostCallStaticLongMethodA;
        return t;
    }();
    // The env keeps a pointer to the table, so both are static. All callers get this one env and
    // share its references and pending exception.
    static JNIEnv env{&table};
    return &env;
}

// Reads the text kept in the reference itself, so it works after the exception was cleared. A null
// or deleted reference gives the plain word and no log line.
std::string inProcessExceptionText(jthrowable thrown) {
    auto* o = reinterpret_cast<HostObject*>(thrown);
    return o && liveObjects().count(o) ? o->text : "exception";
}

bool registerHostService(const std::string& classPath, const std::string& methodName,
                         const std::string& signature, HostService service) {
    ServiceEntry entry;
    // The parse fills the entry's parameters and result as it checks them. What a failed parse
    // leaves behind is dropped with the local entry.
    if (classPath.empty() || methodName.empty() ||
        !parseSignature(signature, entry.params, entry.result)) {
        log("jni host: cannot register %s.%s%s", classPath.c_str(), methodName.c_str(),
            signature.c_str());
        return false;
    }
    entry.classPath = classPath;
    entry.name = methodName;
    entry.signature = signature;
    entry.service = std::move(service);
    // Registering the same class, name and signature again assigns into the existing node, so ids
    // already handed out stay good and run the new service.
    services()[ServiceKey(classPath, methodName, signature)] = std::move(entry);
    return true;
}

// Ends the use of all method ids handed out so far. Live references and a pending exception stay
// as they are.
void clearHostServices() {
    services().clear();
}

// Counts class, string and throwable references alike: after one FindClass and two NewStringUTF
// that succeed and one deletion, it has grown by 2.
std::size_t hostLocalReferenceCount() {
    return liveObjects().size();
}

}  // namespace jni
}  // namespace bridge
