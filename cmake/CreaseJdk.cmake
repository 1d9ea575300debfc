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
find_package(JNI REQUIRED COMPONENTS JVM)
get_filename_component(_crease_javac_home "${Java_JAVAC_EXECUTABLE}" REALPATH)
get_filename_component(_crease_java_home "${JAVA_HOME}" REALPATH)
string(FIND "${_crease_javac_home}" "${_crease_java_home}/" _crease_in_jdk)
if(NOT _crease_in_jdk EQUAL 0)
    message(FATAL_ERROR "javac ${Java_JAVAC_EXECUTABLE} is not the one of the JDK ${JAVA_HOME}")
endif()
