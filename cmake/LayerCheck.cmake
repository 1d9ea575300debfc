# Fails when a source includes a header of a layer it must not know. Each layer may use:
#   engine/    the C++ and POSIX libraries only: portable code whose one door to the machine
#              is its backend interface
#   bridge/    the engine, and the JDK's jni.h
#   platform/  the engine, and SDL
#   Classes/   the engine, the bridge, jni.h (the exported call-backs) and Box2D
#   jni/       as Classes/ (the native entry point is the game's own file)
#   desktop/   all of the above but SDL and jni.h, which it reaches through the platform and
#              the bridge
# Game headers are caught as people write them: bare ("GameLayer.h", found through the game's
# include folder) as well as "Classes/...".
#
# Run as: cmake -DROOT=<source tree> -P LayerCheck.cmake

# What a layer may be refused, each as a name for the message and a regular expression that
# matches the include line.
file(GLOB game_headers RELATIVE ${ROOT}/Classes ${ROOT}/Classes/*.h)
set(game_regex "[<\"](Classes|jni)/")
if(game_headers)
    string(REPLACE "." "\\." game_names "${game_headers}")
    string(REPLACE ";" "|" game_names "${game_names}")
    set(game_regex "${game_regex}|[<\"](${game_names})[>\"]")
endif()
set(kind_game "${game_regex}")
set(kind_sdl "[<\"](SDL2/)?SDL[_.A-Za-z0-9]*[>\"]")
set(kind_jni "[<\"]jni\\.h[>\"]")
set(kind_platform "[<\"]platform/")
set(kind_bridge "[<\"]bridge/")
set(kind_desktop "[<\"]desktop/")
set(name_game "the game's headers")
set(name_sdl "SDL")
set(name_jni "<jni.h>")
set(name_platform "the platform's headers")
set(name_bridge "the bridge's headers")
set(name_desktop "the desktop's headers")

set(rules
    "engine|game|sdl|jni|platform|bridge|desktop"
    "bridge|game|sdl|platform|desktop"
    "platform|game|jni|bridge|desktop"
    "Classes|sdl|platform|desktop"
    "jni|sdl|platform|desktop"
    "desktop|sdl|jni")
set(failed "")
foreach(rule ${rules})
    string(REPLACE "|" ";" parts "${rule}")
    list(GET parts 0 dir)
    list(SUBLIST parts 1 -1 banned)
    file(GLOB_RECURSE files ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
    foreach(f ${files})
        file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line ${includes})
            foreach(kind ${banned})
                if(line MATCHES "${kind_${kind}}")
                    list(APPEND failed "${f}: ${line}   (${dir}/ may not include ${name_${kind}})")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()
if(failed)
    string(REPLACE ";" "\n" msg "${failed}")
    message(FATAL_ERROR "Layer rule broken:\n${msg}")
endif()
