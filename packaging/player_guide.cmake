# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the player's guide that the package ships: the README's sections for players, word for word,
# so that the two never differ.
#   cmake -DREADME=README.md -DOUTPUT=guide.md -P player_guide.cmake
set(sections "Playing Horizons with ORVELIN" "When something goes wrong")

file(READ ${README} readme)
set(guide "# ORVELIN: the player's guide\n\n")
foreach(section IN LISTS sections)
    # From the section's heading to the next heading of its level.
    string(FIND "${readme}" "\n## ${section}\n" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "${README} has no section '## ${section}'")
    endif()
    math(EXPR start "${start} + 1")
    string(SUBSTRING "${readme}" ${start} -1 rest)
    string(LENGTH "## ${section}\n" heading)
    string(SUBSTRING "${rest}" ${heading} -1 body)
    string(FIND "${body}" "\n## " end)
    if(NOT end EQUAL -1)
        math(EXPR end "${end} + ${heading} + 1")
        string(SUBSTRING "${rest}" 0 ${end} rest)
    endif()
    string(APPEND guide "${rest}")
endforeach()
string(REGEX REPLACE "\n+$" "\n" guide "${guide}")
file(WRITE ${OUTPUT} "${guide}")
