# Compiles every source of one layer (engine, bridge, Classes or jni) with -fsyntax-only
# -D__ANDROID__ against Android's own jni.h and <android/log.h> (not the JDK's), as the phone's
# build would see them, and fails naming each source that does not compile.
#
#   cmake -DCXX=<c++> -DROOT=<tree> -DLAYER=<folder> -DJNI_DIR=<folder of jni.h>
#         -DLOG_DIR=<folder of android/> -DBOX2D_INCLUDE=<folder of box2d/> -P AndroidHeaders.cmake
set(flags -std=c++17 -fsyntax-only -D__ANDROID__ -Wall -Wextra -Werror -Wno-unused-parameter
    -I${ROOT} -I${ROOT}/Classes -isystem ${JNI_DIR} -isystem ${LOG_DIR} -isystem ${BOX2D_INCLUDE})
file(GLOB sources ${ROOT}/${LAYER}/*.cpp)
if(NOT sources)
    message(FATAL_ERROR "No sources in ${ROOT}/${LAYER}")
endif()
set(failed)
foreach(source IN LISTS sources)
    execute_process(COMMAND ${CXX} ${flags} ${source}
        RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
    if(NOT status EQUAL 0)
        list(APPEND failed ${source})
        message("${errors}")
    endif()
endforeach()
list(LENGTH sources count)
if(failed)
    string(REPLACE ";" "\n  " failed "${failed}")
    message(FATAL_ERROR "These sources do not compile against Android's headers:\n  ${failed}")
endif()
message(STATUS "${count} sources of ${LAYER} compile against Android's jni.h and <android/log.h>")
