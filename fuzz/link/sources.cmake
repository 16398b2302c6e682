# The code the link fuzz target exercises, compiled into the target itself so that it carries the
# sanitizer and coverage instrumentation (the libraries are built without).
set(KYR_LINK_FUZZ_SOURCES
    ${CMAKE_SOURCE_DIR}/fuzz/link/LinkFrameFuzzer.cpp
    ${CMAKE_SOURCE_DIR}/src/link/BluetoothManager.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/CommonFunction.cpp
    ${CMAKE_SOURCE_DIR}/src/app/GameRandom.cpp)
set(KYR_LINK_FUZZ_CORPUS ${CMAKE_SOURCE_DIR}/fuzz/link/corpus)
