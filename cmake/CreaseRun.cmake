# crease_run_path(VAR TARGET): the path by which another program starts the executable TARGET.
# In a native build that is the executable itself. In a cross build it is a small launcher,
# build/run/TARGET, that starts it through CMAKE_CROSSCOMPILING_EMULATOR: tests that spawn the
# game (std::system, popen, execv) then run it under the emulator as they would natively, with
# no binfmt registration.
function(crease_run_path var target)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
        return()
    endif()
    set(launcher ${CMAKE_BINARY_DIR}/run/${target})
    get_property(made GLOBAL PROPERTY CREASE_LAUNCHER_${target})
    if(NOT made)
        list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
        file(GENERATE OUTPUT ${launcher}
            CONTENT "#!/bin/sh\nexec ${emulator} \"$<TARGET_FILE:${target}>\" \"$@\"\n"
            FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                WORLD_READ WORLD_EXECUTE)
        set_property(GLOBAL PROPERTY CREASE_LAUNCHER_${target} TRUE)
    endif()
    set(${var} ${launcher} PARENT_SCOPE)
endfunction()
