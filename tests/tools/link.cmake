# kyrcard-tool link: two processes linked over 127.0.0.1.
find_program(KYR_PYTHON3 python3 REQUIRED)
foreach(scenario exchange silent-friend usage)
    add_test(NAME tools.link.${scenario}
             COMMAND ${KYR_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/link_test.py ${scenario} $<TARGET_FILE:kyrcard-tool>)
    set_tests_properties(tools.link.${scenario} PROPERTIES LABELS e2e TIMEOUT 90)
endforeach()
