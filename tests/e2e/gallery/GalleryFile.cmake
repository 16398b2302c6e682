# Files a gallery test's pictures into the gallery (included by GalleryRun.cmake and GalleryUnitRun.cmake):
# each picture of `pictures`, found in WORK, is copied into GALLERY with its index entry (the picture, the test
# NAME, location_<picture>, then steps_<picture>) under ORDER; a picture name taken by another test is refused.
file(GLOB others "${GALLERY}/entries/*.txt")
set(index 0)
foreach(picture IN LISTS pictures)
    foreach(other IN LISTS others)
        get_filename_component(other_name "${other}" NAME)
        if(other_name MATCHES "^[0-9]+-(.+)-[0-9]+\\.txt$" AND NOT CMAKE_MATCH_1 STREQUAL "${NAME}")
            file(STRINGS "${other}" first LIMIT_COUNT 1)
            if(first STREQUAL "${picture}")
                message(FATAL_ERROR "the gallery picture ${picture}.png is already taken by ${other_name}")
            endif()
        endif()
    endforeach()
    math(EXPR index "${index} + 1")
    string(LENGTH "${index}" digits)
    math(EXPR zeros "3 - ${digits}")
    string(REPEAT "0" ${zeros} pad)
    file(COPY_FILE "${WORK}/${picture}.png" "${GALLERY}/${picture}.png")
    # The entry: the picture, the test and script line that took it, then its steps.
    file(WRITE "${GALLERY}/entries/${ORDER}-${NAME}-${pad}${index}.txt"
         "${picture}\n${NAME}\n${location_${picture}}\n${steps_${picture}}")
endforeach()
