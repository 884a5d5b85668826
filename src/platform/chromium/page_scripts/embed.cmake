# Writes the page functions as C++ string constants: cmake -DOUTPUT=<header> -P embed.cmake <script.js>...
# Each file holds comments for its reader, then one parenthesised function expression; the comments stay
# behind, as the page has no use for them. read_markup.js becomes kReadMarkup.
#
# Besides each function alone, the header holds the library: one function that, run once in a document,
# answers an object of all of them by name (readMarkup), so that a call sends the name and its arguments
# only (kCallInLibrary). In it a function reaches the others by their names, as search_input.js does.
# The actions of act.js come from element_actions.txt, as ElementAction and the names the page knows.
set(text "#pragma once\n\n// Made from src/platform/chromium/page_scripts/ when they change; edit those.\n")
math(EXPR last "${CMAKE_ARGC} - 1")
set(first 0)
foreach(i RANGE ${last})
    if(CMAKE_ARGV${i} STREQUAL "-P")
        math(EXPR first "${i} + 2")
    endif()
endforeach()

# The actions: one "LauncherName page-name" a line; act.js must handle exactly these.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/element_actions.txt" rows REGEX "^[^#]")
set(enumerators "")
set(pageNames "")
set(wanted "")
foreach(row IN LISTS rows)
    if(NOT row MATCHES "^([A-Za-z]+) ([a-z]+)$")
        message(FATAL_ERROR "element_actions.txt: \"${row}\" is no \"Name name\" row")
    endif()
    list(APPEND enumerators "${CMAKE_MATCH_1}")
    list(APPEND pageNames "\"${CMAKE_MATCH_2}\"")
    list(APPEND wanted "${CMAKE_MATCH_2}")
endforeach()
list(JOIN enumerators ", " enumerators)
list(JOIN pageNames ", " pageNames)
string(APPEND text "namespace chromium {\n\n"
    "// What act.js does to an element (page_scripts/element_actions.txt); the Set ones take a value.\n"
    "enum class ElementAction { ${enumerators} };\n"
    "// The name act.js knows each action by.\n"
    "constexpr const char* ActionName(ElementAction action) {\n"
    "    constexpr const char* kNames[] = {${pageNames}};\n"
    "    return kNames[static_cast<int>(action)];\n"
    "}\n\n")

string(APPEND text "namespace scripts {\n")
set(members "")
set(library "")
set(names "")
foreach(i RANGE ${first} ${last})
    set(file "${CMAKE_ARGV${i}}")
    file(READ "${file}" script)
    string(REGEX REPLACE "^(//[^\n]*\n)+" "" script "${script}")
    string(STRIP "${script}" script)
    if(script MATCHES "\\)js\"")
        message(FATAL_ERROR "${file} holds the text that ends the literal")
    endif()
    get_filename_component(stem "${file}" NAME_WE)
    if(stem STREQUAL "act")
        string(REGEX MATCHALL "case '[a-z]+'" cases "${script}")
        string(REGEX REPLACE "case '([a-z]+)'" "\\1" cases "${cases}")
        list(SORT cases)
        set(sorted "${wanted}")
        list(SORT sorted)
        if(NOT cases STREQUAL sorted)
            message(FATAL_ERROR "act.js handles \"${cases}\", element_actions.txt lists \"${sorted}\"")
        endif()
    endif()
    string(REPLACE "_" ";" parts "${stem}")
    set(name "")
    foreach(part IN LISTS parts)
        if(part)
            string(SUBSTRING "${part}" 0 1 head)
            string(SUBSTRING "${part}" 1 -1 tail)
            string(TOUPPER "${head}" head)
            string(APPEND name "${head}${tail}")
        endif()
    endforeach()
    string(SUBSTRING "${name}" 0 1 head)
    string(SUBSTRING "${name}" 1 -1 tail)
    string(TOLOWER "${head}" head)
    set(member "${head}${tail}")
    string(APPEND text "inline constexpr const char* k${name} = R\"js(${script})js\";\n")
    set(script_${member} "${script}")
    list(APPEND members "${member}")
    string(APPEND names "inline constexpr const char* k${name} = \"${member}\";\n")
endforeach()
# A function that names others (search_input.js) reaches them by those names. One that two of them name
# is made once for each: a function called from both searches learns the ways of both, and in a browser
# that had each search's copies to itself the element search of a 300,000-element page after the input
# search took a sixth less time. A name in a comment or a string, or a parameter, is no use of a function.
set(used "")
foreach(member IN LISTS members)
    string(REGEX REPLACE "//[^\n]*" "" code "${script_${member}}")
    set(parameters "")
    if(code MATCHES "^\\(function[ A-Za-z]*\\(([^)]*)\\)")
        string(REPLACE ", " ";" parameters "${CMAKE_MATCH_1}")
    endif()
    set(uses_${member} "")
    foreach(other IN LISTS members)
        list(FIND parameters "${other}" parameter)
        if(NOT other STREQUAL member AND parameter EQUAL -1 AND
           code MATCHES "(^|[^.'\"A-Za-z0-9_])${other}([^'\"A-Za-z0-9_]|$)")
            list(APPEND uses_${member} "${other}")
            list(APPEND used "${other}")
        endif()
    endforeach()
endforeach()
foreach(member IN LISTS members)
    set(own "")
    foreach(other IN LISTS uses_${member})
        set(count 0)
        foreach(name IN LISTS used)
            if(name STREQUAL other)
                math(EXPR count "${count} + 1")
            endif()
        endforeach()
        if(count GREATER 1)
            string(APPEND own "const ${other} = ${script_${other}};\n")
        endif()
    endforeach()
    if(own STREQUAL "")
        string(APPEND library "const ${member} = ${script_${member}};\n")
    else()
        string(APPEND library "const ${member} = (() => {\n${own}return ${script_${member}};\n})();\n")
    endif()
endforeach()
list(JOIN members ", " members)
string(APPEND text "// Run on any object of a document, it answers the object of all the functions above.\n"
    "inline constexpr const char* kLibrary = R\"js((function() {\n${library}return {${members}};\n}))js\";\n"
    "// this: the object the function runs on; the library, then the function's name, then its arguments.\n"
    "inline constexpr const char* kCallInLibrary =\n"
    "    R\"js(function(library, name, ...values) { return library[name].call(this, ...values); })js\";\n")
string(APPEND text "// The names of the functions in the library.\nnamespace name {\n${names}}  // namespace name\n")
string(APPEND text "}  // namespace scripts\n}  // namespace chromium\n")
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
