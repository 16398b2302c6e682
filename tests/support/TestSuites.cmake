# kyr_add_test_suites(TARGET [LABELS labels...] [ENVIRONMENT VAR=value...] [TIMEOUT seconds])
#   One ctest test per gtest suite of TARGET, named unit.SUITE, running
#   `TARGET --gtest_filter=SUITE.*` in a process of its own. The suites are read from the built binary
#   (--gtest_list_tests) after every link, as gtest_discover_tests does for single tests. A failed test names
#   its suite (unit.SUITE) in ctest's summary and gtest's "[  FAILED  ] SUITE.TEST" lines in its output; one test alone is
#   `TARGET --gtest_filter=SUITE.TEST`. A process per suite instead of per test: each process pays for its GL
#   context, shader compiles, fonts and sprite sheets once, which were most of the time of the shortest tests.
set(KYR_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesDiscover.cmake)

function(kyr_add_test_suites target)
    cmake_parse_arguments(S "" "TIMEOUT" "LABELS;ENVIRONMENT" ${ARGN})
    if(NOT S_TIMEOUT)
        set(S_TIMEOUT 300)
    endif()
    set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
    # Lists travel to the script joined with "|" (a ";" would split the command line).
    string(REPLACE ";" "|" labels "${S_LABELS}")
    string(REPLACE ";" "|" environment "${S_ENVIRONMENT}")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DTEST_BIN=$<TARGET_FILE:${target}> -DOUT=${suites_file} -DPREFIX=unit. -DLABELS=${labels}
                "-DENVIRONMENT=${environment}" -DTIMEOUT=${S_TIMEOUT} -P ${KYR_TEST_SUITES_SCRIPT}
        BYPRODUCTS ${suites_file}
        VERBATIM)
    file(WRITE ${include_file}
         "if(EXISTS \"${suites_file}\")\n"
         "    include(\"${suites_file}\")\n"
         "else()\n"
         "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
