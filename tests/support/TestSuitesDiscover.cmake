# Writes OUT: one add_test named PREFIX + SUITE per gtest suite of TEST_BIN (see TestSuites.cmake). LABELS and ENVIRONMENT arrive
# joined with "|".
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${TEST_BIN}" --gtest_list_tests RESULT_VARIABLE code OUTPUT_VARIABLE listing
                ERROR_VARIABLE err TIMEOUT 60)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "${TEST_BIN} --gtest_list_tests failed (${code}):\n${err}")
endif()
string(REPLACE "|" ";" labels "${LABELS}")
string(REPLACE "|" ";" environment "${ENVIRONMENT}")
# Suite lines start at the first column and end with "." (a parameterised one has a comment after it).
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
set(count 0)
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        set(name "${PREFIX}${suite}")
        string(APPEND content "add_test([=[${name}]=] [==[${TEST_BIN}]==] [==[--gtest_filter=${suite}.*]==])\n"
                              "set_tests_properties([=[${name}]=] PROPERTIES LABELS [==[${labels}]==]"
                              " ENVIRONMENT [==[${environment}]==] TIMEOUT ${TIMEOUT})\n")
        math(EXPR count "${count} + 1")
    endif()
endforeach()
if(count EQUAL 0)
    message(FATAL_ERROR "${TEST_BIN} lists no test suite")
endif()
file(WRITE "${OUT}.new" "${content}")
file(RENAME "${OUT}.new" "${OUT}")
