# Runs the unit tests that draw pictures for the gallery (see kyr_add_gallery_unit_test in Gallery.cmake) and
# files their pictures into it.
#   TEST_BIN, FILTER   the unit test binary and the gtest filter of the tests that draw the pictures
#   PICTURES           the picture names they draw (joined with "|"), each saved as WORK/NAME.png
#   NAME, ORDER, WORK, GALLERY, PNG_CHECK   as for GalleryRun.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" pictures "${PICTURES}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "KYR_GALLERY_DIR=${WORK}" "${TEST_BIN}" "--gtest_filter=${FILTER}"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE exit_code OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 120)
if(NOT exit_code EQUAL 0)
    message(FATAL_ERROR "${TEST_BIN} --gtest_filter=${FILTER}\nexited with ${exit_code}\n${out}\n${err}")
endif()
set(paths "")
get_filename_component(binary "${TEST_BIN}" NAME)
foreach(picture IN LISTS pictures)
    if(NOT EXISTS "${WORK}/${picture}.png")
        message(FATAL_ERROR "${binary} --gtest_filter=${FILTER} drew no ${picture}.png\n${out}")
    endif()
    list(APPEND paths "${WORK}/${picture}.png")
    set(location_${picture} "${binary} --gtest_filter=${FILTER}")
    set(steps_${picture} "unit test ${FILTER} (drawn on the real asset pack and game data)\n")
endforeach()
execute_process(COMMAND "${PNG_CHECK}" ${paths} RESULT_VARIABLE check_code OUTPUT_VARIABLE check_out
                ERROR_VARIABLE check_err)
if(NOT check_code EQUAL 0)
    message(FATAL_ERROR "pictures refused:\n${check_out}${check_err}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/GalleryFile.cmake)
