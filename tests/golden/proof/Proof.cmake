# Rewrites the golden daily challenge proof: plays its script headless in a fresh data folder
# and keeps the proof the game wrote.
#
# Run as: cmake -DCREASE=<exe> -DSCRIPT=<script> -DOUT=<proof> -DWORK=<folder> -P Proof.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
        ${CREASE} --headless --script ${SCRIPT} --seed 4 --clock 1798873200 --data-dir ${WORK}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/challenge-2027-01-02.proof)
    message(FATAL_ERROR "the challenge script made no proof (status ${status})")
endif()
file(COPY_FILE ${WORK}/challenge-2027-01-02.proof ${OUT})
file(REMOVE_RECURSE ${WORK})
message(STATUS "wrote ${OUT}")
