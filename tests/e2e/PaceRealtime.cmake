# --pace realtime: a headless run of T seconds of game time takes at least T seconds of wall time.
#   GAME, ASSETS, WORK, SECONDS
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND date +%s%N OUTPUT_VARIABLE start OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND "${GAME}" --headless --data-dir "${WORK}/data" --assets "${ASSETS}" --seed 1 --pace realtime
                        --run-seconds ${SECONDS} RESULT_VARIABLE code ERROR_VARIABLE err TIMEOUT 60)
execute_process(COMMAND date +%s%N OUTPUT_VARIABLE end OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "kyrcard --pace realtime exited with ${code}:\n${err}")
endif()
math(EXPR elapsed_ms "(${end} - ${start}) / 1000000")
math(EXPR wanted_ms "${SECONDS} * 1000 - 50")
if(elapsed_ms LESS wanted_ms)
    message(FATAL_ERROR "${SECONDS} s of game time took only ${elapsed_ms} ms of wall time")
endif()
message("${SECONDS} s of game time took ${elapsed_ms} ms of wall time")
