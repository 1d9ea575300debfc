# Fails when code whose results may reach play, a dump or a file the game keeps calls the C
# library's transcendental functions (sin, atan2, exp, pow, ... in any of their forms), whose
# last bit differs from one library and processor to the next. engine/, Classes/, bridge/,
# desktop/ and jni/ call engine/PortableMath.h instead, which says where the C library may
# still be used (the renderer in platform/, the asset tools). sqrt, fmod, remainder, floor,
# round and fabs are exact and stay allowed.
#
# Run as: cmake -DROOT=<source tree> -P MathCheck.cmake
set(names "sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|exp|exp2|expm1|log|log2|log10|log1p|pow|hypot|cbrt|erf|erfc|tgamma|lgamma")
# Bare, every float and long double form; and the double forms but for log and exp, which
# are also names of our own (engine::log writes the log). After "::", "." or "->" a name is
# someone else's (engine::portable::sin, a member).
set(bare_names "sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|exp2|expm1|log2|log10|log1p|pow|hypot|cbrt|erf|erfc|tgamma|lgamma")
set(call_regex
    "std::(${names})[fl]?[ \t]*\\(|(^|[^A-Za-z0-9_:.>])((${names})[fl]|${bare_names})[ \t]*\\(")

set(failed "")
foreach(dir engine Classes bridge desktop jni)
    file(GLOB_RECURSE files ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
    list(FILTER files EXCLUDE REGEX "/engine/PortableMath\\.(h|cpp)$")
    foreach(f ${files})
        # One list item a line: the semicolons of the code must not split it.
        file(READ ${f} text)
        string(REPLACE ";" "<semicolon>" text "${text}")
        string(REPLACE "\n" ";" lines "${text}")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "//.*$" "" code "${line}")
            if(code MATCHES "${call_regex}")
                string(STRIP "${line}" shown)
                string(REPLACE "<semicolon>" ";" shown "${shown}")
                string(APPEND failed "\n  ${f}: ${shown}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(failed)
    message(FATAL_ERROR "Portable maths rule broken: these call the C library's "
        "transcendental functions, which round differently on other processors; use "
        "engine/PortableMath.h (engine::portable) instead:${failed}")
endif()
