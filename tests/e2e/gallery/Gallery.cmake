# The screenshot gallery: every screen of the game pictured by an e2e script into build/gallery/, with an
# index.html a designer opens. One fixture around all gallery tests: gallery.prepare empties the folder
# first, gallery.index writes the index after the last of them.
#
# kyr_add_gallery_test(NAME SCRIPT [ARGS game args...] [PLAYER kyrcard-tool player args...]
#                      [CONTAINS TREE_FILE=TEXT...] [LACKS TREE_FILE=TEXT...] [REFERENCES picture names...]
#                      [NEEDS asset files...] [RELAUNCH scripts...])
#   Runs the game headless with SCRIPT (its `screenshot NAME.png` lines name the gallery's pictures) on the
#   virtual clock of KYR_GALLERY_CLOCK unless ARGS give a --clock,
#   after preparing the player with `kyrcard-tool player` when PLAYER is given (write a ";" inside a value,
#   such as the ranking's record separator, as "%3B"). Every picture must not be
#   blank; the pictures named in REFERENCES must match tests/e2e/gallery/references/NAME.png within the
#   tolerance of GL rasterisers' rounding (use them only where any difference is a fault). The structure of
#   the others is checked through the script's `dump-tree` files: each CONTAINS TREE_FILE must hold TEXT, each
#   LACKS TREE_FILE must not (what must be gone). Each RELAUNCH script runs afterwards in a new launch of the
#   game on the same data directory (what survives a restart); its pictures and dumps join the first script's.
#   Every picture's screen is also checked at rest by layout_check.py (buttons on the usable area and apart).
#   The same script runs again at the other frame sizes of KYR_GALLERY_SIZES (label slow), with the same
#   layout check; those pictures go to build/gallery/WxH/ and the index links them.
#
# kyr_add_gallery_unit_test(NAME TARGET FILTER PICTURES picture names...)
#   For widgets that no screen opens yet: runs the unit tests of TARGET matching FILTER with KYR_GALLERY_DIR
#   set (they save each picture there, see galleryPicture in tests/game/ui/UiTestWorld.h) and files the named
#   pictures, none of which may be blank or missing.
set(KYR_GALLERY_DIR ${CMAKE_BINARY_DIR}/gallery)
# Every gallery run starts on this day (unless its ARGS give a --clock of their own), so that a player prepared
# with a login on KYR_GALLERY_DAY gets no login bonus popup over the screen being pictured.
set(KYR_GALLERY_DAY 2026-03-10)
set(KYR_GALLERY_CLOCK "${KYR_GALLERY_DAY} 10:00:00")
set(KYR_GALLERY_SOURCE ${CMAKE_CURRENT_LIST_DIR})
set_property(GLOBAL PROPERTY KYR_GALLERY_COUNT 0)
# The sizes of the sweep, each WxH, then after a ":" the game arguments that go with it ("|" between them): the short
# 2:3 screen, a tablet (the host reports one) and a tall phone whose usable area is capped.
set(KYR_GALLERY_SIZES 640x960 "768x1024:--set|host.tablet=1" 1080x2400)

# One entry of KYR_GALLERY_SIZES: its frame size WxH into size_out and the game arguments that go with it into
# args_out (a list, empty for none). Every test of the sweep reads its sizes through this.
function(kyr_gallery_size entry size_out args_out)
    string(REGEX REPLACE ":.*$" "" size "${entry}")
    set(args "")
    if(entry MATCHES ":(.+)$")
        string(REPLACE "|" ";" args "${CMAKE_MATCH_1}")
    endif()
    set(${size_out} ${size} PARENT_SCOPE)
    set(${args_out} "${args}" PARENT_SCOPE)
endfunction()
if(Python3_FOUND)
    set(KYR_LAYOUT_CHECK "${Python3_EXECUTABLE}|${CMAKE_CURRENT_LIST_DIR}/layout_check.py")
    add_test(NAME e2e.layout_check COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/layout_check_test.py)
    set_tests_properties(e2e.layout_check PROPERTIES LABELS e2e TIMEOUT 30)
endif()

add_executable(kyr_png_compare ${CMAKE_CURRENT_LIST_DIR}/PngCompare.cpp)
target_link_libraries(kyr_png_compare PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_IMAGE)

add_test(NAME gallery.prepare COMMAND ${CMAKE_COMMAND} -DGALLERY=${KYR_GALLERY_DIR}
                                      -P ${CMAKE_CURRENT_LIST_DIR}/GalleryPrepare.cmake)
add_test(NAME gallery.index COMMAND ${CMAKE_COMMAND} -DGALLERY=${KYR_GALLERY_DIR}
                                    -P ${CMAKE_CURRENT_LIST_DIR}/GalleryIndex.cmake)
set_tests_properties(gallery.prepare PROPERTIES LABELS gallery FIXTURES_SETUP kyr_gallery)
set_tests_properties(gallery.index PROPERTIES LABELS gallery FIXTURES_CLEANUP kyr_gallery)

# The next place in the index, as a three-digit text.
function(kyr_next_gallery_order out)
    get_property(count GLOBAL PROPERTY KYR_GALLERY_COUNT)
    math(EXPR count "${count} + 1")
    set_property(GLOBAL PROPERTY KYR_GALLERY_COUNT ${count})
    string(LENGTH "${count}" digits)
    math(EXPR zeros "3 - ${digits}")
    string(REPEAT "0" ${zeros} pad)
    set(${out} ${pad}${count} PARENT_SCOPE)
endfunction()

function(kyr_add_gallery_unit_test name target filter)
    cmake_parse_arguments(G "" "" "PICTURES" ${ARGN})
    if(NOT G_PICTURES)
        message(FATAL_ERROR "kyr_add_gallery_unit_test(${name}): give PICTURES")
    endif()
    kyr_next_gallery_order(order)
    string(REPLACE ";" "|" pictures "${G_PICTURES}")
    add_test(NAME gallery.${name}
             COMMAND ${CMAKE_COMMAND} -DTEST_BIN=$<TARGET_FILE:${target}> -DFILTER=${filter} -DPICTURES=${pictures}
                     -DNAME=${name} -DORDER=${order} -DWORK=${KYR_E2E_WORK}/gallery-${name} -DGALLERY=${KYR_GALLERY_DIR}
                     -DPNG_CHECK=$<TARGET_FILE:kyr_png_check> -P ${KYR_GALLERY_SOURCE}/GalleryUnitRun.cmake)
    set_tests_properties(gallery.${name} PROPERTIES LABELS "gallery;e2e" ENVIRONMENT "${KYR_TEST_ENV}" TIMEOUT 150
                                                     FIXTURES_REQUIRED kyr_gallery)
endfunction()

function(kyr_add_gallery_test name script)
    cmake_parse_arguments(G "" "" "ARGS;PLAYER;CONTAINS;LACKS;REFERENCES;NEEDS;RELAUNCH" ${ARGN})
    if(NOT G_CONTAINS AND NOT G_REFERENCES)
        message(FATAL_ERROR "kyr_add_gallery_test(${name}): give CONTAINS (tree checks) or REFERENCES")
    endif()
    if(NOT "--clock" IN_LIST G_ARGS)
        list(PREPEND G_ARGS --clock "${KYR_GALLERY_CLOCK}")
    endif()
    # The order of registration is the order of the index.
    kyr_next_gallery_order(order)
    get_filename_component(script_path "${script}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(defs -DGAME=$<TARGET_FILE:kyrcard> -DTOOL=$<TARGET_FILE:kyrcard-tool> -DNAME=${name}
             -DORDER=${order} -DSCRIPT=${script_path} -DWORK=${KYR_E2E_WORK}/gallery-${name}
             -DGALLERY=${KYR_GALLERY_DIR} -DASSETS=${KYR_ASSET_DIR} -DPNG_CHECK=$<TARGET_FILE:kyr_png_check>
             -DPNG_COMPARE=$<TARGET_FILE:kyr_png_compare> -DREFERENCE_DIR=${KYR_GALLERY_SOURCE}/references)
    set(relaunch "")
    foreach(again IN LISTS G_RELAUNCH)
        get_filename_component(again_path "${again}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND relaunch "${again_path}")
    endforeach()
    set(G_RELAUNCH ${relaunch})
    foreach(list ARGS PLAYER CONTAINS LACKS REFERENCES NEEDS RELAUNCH)
        if(G_${list})
            string(REPLACE ";" "|" joined "${G_${list}}")
            list(APPEND defs "-D${list}=${joined}")
        endif()
    endforeach()
    if(KYR_LAYOUT_CHECK)
        list(APPEND defs "-DLAYOUT_CHECK=${KYR_LAYOUT_CHECK}")
    endif()
    add_test(NAME gallery.${name} COMMAND ${CMAKE_COMMAND} ${defs} -P ${KYR_GALLERY_SOURCE}/GalleryRun.cmake)
    set_tests_properties(gallery.${name} PROPERTIES LABELS "gallery;e2e" ENVIRONMENT "${KYR_TEST_ENV}" TIMEOUT 150
                                                     FIXTURES_REQUIRED kyr_gallery
                                                     SKIP_REGULAR_EXPRESSION "KYR_E2E_SKIPPED")
    # The size sweep: the same screens at the other frame sizes, in working folders of their own.
    if(KYR_LAYOUT_CHECK)
        foreach(size_entry IN LISTS KYR_GALLERY_SIZES)
            kyr_gallery_size("${size_entry}" size size_args)
            set(size_defs ${defs})
            list(FILTER size_defs EXCLUDE REGEX "^-DWORK=")
            list(APPEND size_defs -DWORK=${KYR_E2E_WORK}/gallery-${name}-${size} -DSIZE=${size})
            if(size_args)
                string(REPLACE ";" "|" size_args "${size_args}")
                list(APPEND size_defs "-DSIZE_ARGS=${size_args}")
            endif()
            add_test(NAME gallery.${name}.${size}
                     COMMAND ${CMAKE_COMMAND} ${size_defs} -P ${KYR_GALLERY_SOURCE}/GalleryRun.cmake)
            set_tests_properties(gallery.${name}.${size} PROPERTIES LABELS "gallery;e2e;slow"
                                 ENVIRONMENT "${KYR_TEST_ENV}" TIMEOUT 150 FIXTURES_REQUIRED kyr_gallery
                                 SKIP_REGULAR_EXPRESSION "KYR_E2E_SKIPPED")
        endforeach()
    endif()
endfunction()
