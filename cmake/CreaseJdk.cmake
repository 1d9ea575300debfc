# The JDK of the build: jni.h for the bridge, and javac plus libjvm for the bridge tests, all
# from one JDK. It is the JDK of the `javac` found on the PATH (or the JAVA_HOME given to
# CMake), of at least the version below; the build refuses any other. Safe to include from
# several directories: the imported targets of find_package are local to a directory.
set(CREASE_JDK_VERSION 17)
if(NOT JAVA_HOME)
    find_program(CREASE_JAVAC javac)
    if(NOT CREASE_JAVAC)
        message(FATAL_ERROR "No javac on the PATH: install a JDK ${CREASE_JDK_VERSION} "
                            "(Debian: openjdk-17-jdk-headless) or pass -DJAVA_HOME=...")
    endif()
    get_filename_component(_crease_javac "${CREASE_JAVAC}" REALPATH)
    get_filename_component(_crease_jdk_bin "${_crease_javac}" DIRECTORY)
    get_filename_component(_crease_jdk "${_crease_jdk_bin}" DIRECTORY)
    set(JAVA_HOME "${_crease_jdk}" CACHE PATH "The JDK the build uses")
endif()
find_package(Java ${CREASE_JDK_VERSION} REQUIRED COMPONENTS Development)
# A cross build compiles against the build machine's JDK (its jni.h is the same on every Linux
# processor) and runs the bridge tests on the target's own VM, of the same version, from the
# multiarch JRE package (openjdk-17-jre-headless:arm64).
if(CMAKE_CROSSCOMPILING AND NOT JAVA_JVM_LIBRARY)
    set(_crease_debian_arch ${CMAKE_SYSTEM_PROCESSOR})
    if(_crease_debian_arch STREQUAL "aarch64")
        set(_crease_debian_arch arm64)
    endif()
    find_library(JAVA_JVM_LIBRARY jvm
        PATHS /usr/lib/jvm/java-${CREASE_JDK_VERSION}-openjdk-${_crease_debian_arch}/lib/server
        NO_DEFAULT_PATH)
    if(NOT JAVA_JVM_LIBRARY)
        message(FATAL_ERROR "  No libjvm for ${CMAKE_SYSTEM_PROCESSOR}: install "
            "openjdk-${CREASE_JDK_VERSION}-jre-headless:${_crease_debian_arch} (./scripts/deps.sh arm64)")
    endif()
endif()
find_package(JNI REQUIRED COMPONENTS JVM)
get_filename_component(_crease_javac_home "${Java_JAVAC_EXECUTABLE}" REALPATH)
get_filename_component(_crease_java_home "${JAVA_HOME}" REALPATH)
string(FIND "${_crease_javac_home}" "${_crease_java_home}/" _crease_in_jdk)
if(NOT _crease_in_jdk EQUAL 0)
    message(FATAL_ERROR "javac ${Java_JAVAC_EXECUTABLE} is not the one of the JDK ${JAVA_HOME}")
endif()
