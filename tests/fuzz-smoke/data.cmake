# Fuzz smoke: every fuzz target (fuzz/<name>/*Fuzz.cpp) built with the usual compiler, AddressSanitizer
# and UndefinedBehaviorSanitizer on the target and the data code it exercises, linked with the
# standalone driver instead of libFuzzer, and run for a few seconds over its corpus and random
# mutations of it. Coverage-guided runs with clang's libFuzzer: scripts/fuzz.
set(KYR_FUZZ_SMOKE_SECONDS 3 CACHE STRING "Seconds of random mutations per fuzz target in the test run")
set(KYR_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

# The data code under test, sanitized; everything else comes from the normal libraries.
file(GLOB KYR_FUZZ_DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/data/*.cpp)
list(APPEND KYR_FUZZ_DATA_SOURCES ${CMAKE_SOURCE_DIR}/src/app/TextUtils.cpp ${CMAKE_SOURCE_DIR}/src/app/StringSplit.cpp)
add_library(kyr_fuzz_smoke_data OBJECT ${KYR_FUZZ_DATA_SOURCES})
target_include_directories(kyr_fuzz_smoke_data PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(kyr_fuzz_smoke_data PRIVATE ${KYR_SANITIZE})

file(GLOB KYR_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*/*Fuzz.cpp)
foreach(source ${KYR_FUZZ_SOURCES})
    get_filename_component(dir ${source} DIRECTORY)
    get_filename_component(name ${dir} NAME)
    set(target fuzz_smoke_${name})
    add_executable(${target} ${source} ${CMAKE_SOURCE_DIR}/fuzz/StandaloneFuzzMain.cpp
                   $<TARGET_OBJECTS:kyr_fuzz_smoke_data>)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${KYR_SANITIZE})
    target_link_options(${target} PRIVATE ${KYR_SANITIZE})
    target_link_libraries(${target} PRIVATE kyr_game kyr_engine)
    # The PNG decoder is engine code: its target compiles the decoder itself, sanitized.
    if(name STREQUAL "png_decoder")
        target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/engine/renderer/PngDecoder.cpp)
    endif()
    add_test(NAME fuzz-smoke.${name}
             COMMAND ${target} --seconds ${KYR_FUZZ_SMOKE_SECONDS} --seed 1 ${dir}/corpus)
    set_tests_properties(fuzz-smoke.${name} PROPERTIES LABELS fuzz-smoke TIMEOUT 120
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1;UBSAN_OPTIONS=print_stacktrace=1")
endforeach()
