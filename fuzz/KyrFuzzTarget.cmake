# kyr_fuzz_target(NAME SOURCE): a libFuzzer program from one fuzz source, for builds configured with
# -DKYR_FUZZ=ON and clang (scripts/fuzz configures such a build with coverage and AddressSanitizer on
# every library). The same sources also run in the normal test run through tests/fuzz-smoke.
function(kyr_fuzz_target name source)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(WARNING "fuzz target ${name} needs clang (configure with CXX=clang++); skipped")
        return()
    endif()
    add_executable(${name} ${source})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE kyr_game kyr_engine)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()
