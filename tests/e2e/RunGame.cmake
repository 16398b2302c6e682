# Runs the game once for an end-to-end test and checks what it left behind.
#   GAME         the kyrcard binary
#   WORK         a fresh working folder for this test (emptied first; holds the data directory)
#   ARGS         the game's arguments (%WORK% is replaced by the working folder)
#   NEEDS        asset files (relative to ASSETS) the test needs; without them it reports itself skipped
# The lists (ARGS, PNGS, FILES, CONTAINS, NEEDS) arrive joined with "|".
#   EXPECT_EXIT  the exit code the run must end with
#   EXPECT_ERROR text the run's standard error must contain (optional)
#   PNG_CHECK    the picture checker, and PNGS the pictures (relative to WORK) it must accept (optional)
#   FILES        further files (relative to WORK) that must exist afterwards, and CONTAINS text that the
#                first of them must contain (optional)
cmake_minimum_required(VERSION 3.25)
foreach(list ARGS PNGS FILES CONTAINS NEEDS)
    if(DEFINED ${list})
        string(REPLACE "|" ";" ${list} "${${list}}")
    endif()
endforeach()
foreach(f IN LISTS NEEDS)
    if(NOT EXISTS "${ASSETS}/${f}")
        message("KYR_E2E_SKIPPED: the asset pack ${ASSETS} has no ${f}")
        return()
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
string(REPLACE "%WORK%" "${WORK}" RUN_ARGS "${ARGS}")

execute_process(
    COMMAND "${GAME}" ${RUN_ARGS}
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE exit_code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 120)
if(NOT "${exit_code}" STREQUAL "${EXPECT_EXIT}")
    message(FATAL_ERROR "kyrcard ${RUN_ARGS}\nexited with ${exit_code}, expected ${EXPECT_EXIT}\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
if(DEFINED EXPECT_ERROR)
    string(FIND "${err}" "${EXPECT_ERROR}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "stderr lacks '${EXPECT_ERROR}':\n${err}")
    endif()
endif()
foreach(f IN LISTS FILES)
    if(NOT EXISTS "${WORK}/${f}")
        message(FATAL_ERROR "the run left no ${f}\n--- stderr\n${err}")
    endif()
endforeach()
if(DEFINED CONTAINS)
    list(GET FILES 0 first)
    file(READ "${WORK}/${first}" content)
    foreach(text IN LISTS CONTAINS)
        string(FIND "${content}" "${text}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${first} lacks '${text}':\n${content}")
        endif()
    endforeach()
endif()
if(DEFINED PNGS)
    set(paths "")
    foreach(p IN LISTS PNGS)
        list(APPEND paths "${WORK}/${p}")
    endforeach()
    execute_process(COMMAND "${PNG_CHECK}" ${paths} RESULT_VARIABLE check_code OUTPUT_VARIABLE check_out
                    ERROR_VARIABLE check_err)
    if(NOT check_code EQUAL 0)
        message(FATAL_ERROR "pictures refused:\n${check_out}${check_err}\n--- game stderr\n${err}")
    endif()
endif()
