# Writes GALLERY/index.html after the gallery tests: every picture in the order its tests were registered
# and its script took it, with its name, the test and script line that took it, and the steps leading to it.
cmake_minimum_required(VERSION 3.25)
file(GLOB entries "${GALLERY}/entries/*.txt")
list(SORT entries)
file(GLOB size_dirs RELATIVE "${GALLERY}" "${GALLERY}/*x*")
list(FILTER size_dirs INCLUDE REGEX "^[0-9]+x[0-9]+$")
list(SORT size_dirs COMPARE NATURAL)
set(figures "")
set(count 0)
foreach(entry IN LISTS entries)
    file(READ "${entry}" content)
    # First three lines: picture, test, script line; the rest are the steps (already escaped for HTML).
    if(NOT content MATCHES "^([^\n]*)\n([^\n]*)\n([^\n]*)\n(.*)$")
        message(WARNING "skipping a damaged gallery entry ${entry}")
        continue()
    endif()
    set(picture "${CMAKE_MATCH_1}")
    set(test "${CMAKE_MATCH_2}")
    set(location "${CMAKE_MATCH_3}")
    set(steps "${CMAKE_MATCH_4}")
    if(NOT EXISTS "${GALLERY}/${picture}.png")
        message(WARNING "the gallery entry ${entry} has no picture ${picture}.png")
        continue()
    endif()
    math(EXPR count "${count} + 1")
    # Gallery tests name themselves; other tests that file pictures (the two-process friend match) give their
    # whole test name.
    if(NOT test MATCHES "\\.")
        set(test "gallery.${test}")
    endif()
    # The same screen at the other sizes of the sweep (scripts/test --slow), where they were taken.
    set(sizes "")
    foreach(size_dir IN LISTS size_dirs)
        if(EXISTS "${GALLERY}/${size_dir}/${picture}.png")
            string(APPEND sizes " <a href=\"${size_dir}/${picture}.png\">${size_dir}</a>")
        endif()
    endforeach()
    if(sizes)
        set(sizes "<br>also at${sizes}")
    endif()
    string(APPEND figures
           "<figure id=\"${picture}\"><a href=\"${picture}.png\"><img src=\"${picture}.png\" alt=\"${picture}\"></a>"
           "<figcaption><b>${picture}</b><br>${test}, ${location}${sizes}<pre>${steps}</pre></figcaption></figure>\n")
endforeach()
string(TIMESTAMP generated "%Y-%m-%d %H:%M:%S")
file(WRITE "${GALLERY}/index.html" "<!DOCTYPE html>
<html lang=\"en\"><head><meta charset=\"utf-8\"><title>KYRCard screen gallery</title>
<style>
body { font-family: sans-serif; background: #f4f4f4; margin: 1em; }
main { display: flex; flex-wrap: wrap; gap: 1em; align-items: flex-start; }
figure { background: #fff; margin: 0; padding: .5em; width: 340px; box-shadow: 0 1px 3px #0003; }
img { width: 320px; display: block; margin: auto; }
pre { white-space: pre-wrap; font-size: 11px; color: #444; }
</style></head>
<body><h1>KYRCard screen gallery</h1>
<p>${count} pictures taken by the gallery tests on ${generated}, in the order the tests and their scripts took them.</p>
<main>
${figures}</main>
</body></html>
")
message("gallery: ${count} pictures indexed in ${GALLERY}/index.html")
