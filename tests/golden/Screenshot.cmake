# Runs one screenshot script of docs/screenshots/ as the README says they are made, in a fresh
# data folder, and fails unless the game exits with 0 and writes a PNG.
#
# Run as: cmake -DCREASE=<exe> -DSCRIPT=<script> -DOUT=<png> -P Screenshot.cmake
get_filename_component(out_dir ${OUT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
set(data ${out_dir}/data-${name})
file(REMOVE_RECURSE ${data})
file(MAKE_DIRECTORY ${data})
file(REMOVE ${OUT})
set(command ${CREASE} --headless --script ${SCRIPT} --seed 4 --clock 1767225600
    --data-dir ${data} --window 568x320 --screenshot ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${command}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE log)
file(REMOVE_RECURSE ${data})
string(REPLACE ";" " " shown "${command}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "The screenshot script failed (status ${status}):\n  ${shown}\n${log}")
endif()
if(NOT EXISTS ${OUT})
    message(FATAL_ERROR "The screenshot script wrote no picture:\n  ${shown}")
endif()
file(READ ${OUT} magic LIMIT 8 HEX)
if(NOT magic STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${OUT} is not a PNG (it starts ${magic}):\n  ${shown}")
endif()
message(STATUS "wrote ${OUT}")
