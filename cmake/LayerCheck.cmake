# Fails when a source includes a header of a layer it must not know.
#   engine/    : no SDL, no game, no platform
#   Classes/   : no SDL, no platform, no desktop
#   platform/  : no game
set(rules
    "engine|SDL|Classes/|platform/|desktop/"
    "Classes|SDL|platform/|desktop/"
    "jni|SDL|platform/|desktop/"
    "platform|Classes/|desktop/")
set(failed "")
foreach(rule ${rules})
    string(REPLACE "|" ";" parts "${rule}")
    list(GET parts 0 dir)
    list(SUBLIST parts 1 -1 banned)
    file(GLOB_RECURSE files ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
    foreach(f ${files})
        file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line ${includes})
            foreach(b ${banned})
                if(line MATCHES "[<\"]${b}")
                    list(APPEND failed "${f}: ${line}")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()
if(failed)
    string(REPLACE ";" "\n" msg "${failed}")
    message(FATAL_ERROR "Layer rule broken:\n${msg}")
endif()
