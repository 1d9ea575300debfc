# Configures the project with an empty folder for Box2D's source and passes when the configure
# fails with the one line saying how to get the source, and nothing of a prebuilt Box2D was
# looked for.
#
#   cmake -DCMAKE=<cmake> -DSOURCE=<tree> -DWORK=<folder> -DGENERATOR=<generator>
#         -DCXX=<c++> -DCC=<cc> [-DTOOLCHAIN=<file>] -P ConfigureWithoutBox2D.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/empty)
set(options -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${CC})
if(TOOLCHAIN)
    list(APPEND options -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
execute_process(
    COMMAND ${CMAKE} -S ${SOURCE} -B ${WORK}/build -G ${GENERATOR} ${options}
        -DCREASE_BOX2D_SOURCE_DIR=${WORK}/empty
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(log "${out}${err}")
file(REMOVE_RECURSE ${WORK})
if(status EQUAL 0)
    message(FATAL_ERROR "The configure passed without Box2D's source:\n${log}")
endif()
set(line "No Box2D 2.4.1 source in ${WORK}/empty: run ./scripts/deps.sh, which unpacks Debian's "
         "source package (apt-get source box2d) into build/_deps/box2d-2.4.1\n")
string(CONCAT line ${line})
string(FIND "${log}" "${line}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "The configure failed without the line saying how to get the source:\n"
                        "${log}")
endif()
if(log MATCHES "box2dConfig|box2d-config|libbox2d")
    message(FATAL_ERROR "The configure looked for a prebuilt Box2D:\n${log}")
endif()
message(STATUS "the configure stopped with: ${line}")
