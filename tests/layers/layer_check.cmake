cmake_minimum_required(VERSION 3.25)
# Checks one layer's library against the facts tests/layers/CMakeLists.txt wrote of it (FACTS), with
# probe sources in SCRATCH.
include(${FACTS})
set(failures)

if(qt_free)
    foreach(link IN LISTS links)
        if(link MATCHES "(^|[/:])(Qt[0-9]*::|libQt[0-9])")
            list(APPEND failures "links Qt: ${link}")
        endif()
    endforeach()

    # Qt's classes and functions, as the linker sees them demangled: QString::..., QList<...>, qFatal(...).
    execute_process(COMMAND ${nm} -C ${archive} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(APPEND failures "nm could not read ${archive}")
    endif()
    string(REGEX MATCHALL "[ \t][UTWVuvw] (Q[A-Z][A-Za-z0-9_]*(::|<)|q[A-Z][A-Za-z]*\\(|qt_)[^\n]*" qt_symbols
        "${symbols}")
    foreach(symbol IN LISTS qt_symbols)
        list(APPEND failures "uses a Qt symbol:${symbol}")
    endforeach()
endif()

set(command ${compiler})
separate_arguments(flag_list UNIX_COMMAND "${flags}")
list(APPEND command ${flag_list} ${standard} ${options} -fsyntax-only)
list(REMOVE_ITEM definitions "")
foreach(definition IN LISTS definitions)
    list(APPEND command -D${definition})
endforeach()
list(REMOVE_ITEM includes "" ${implicit_includes})
foreach(folder IN LISTS includes)
    list(APPEND command -I${folder})
endforeach()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
# Compiles `content` as a source of the library's own; sets result and output.
function(probe name content)
    file(WRITE ${SCRATCH}/${name}.cpp "${content}")
    execute_process(COMMAND ${command} ${SCRATCH}/${name}.cpp RESULT_VARIABLE status OUTPUT_VARIABLE out
        ERROR_VARIABLE out)
    set(result ${status} PARENT_SCOPE)
    set(output "${out}" PARENT_SCOPE)
endfunction()

# A header counts as out of reach only when the compiler says it is missing, not for any other error.
function(expect_missing name header shown)
    probe(${name} "#include ${header}\n")
    if(result EQUAL 0)
        set(failures ${failures} "${header} compiles" PARENT_SCOPE)
    elseif(NOT output MATCHES "${shown}: No such file or directory|'${shown}' file not found")  # GCC, Clang
        set(failures ${failures} "${header} fails otherwise than as missing:\n${output}" PARENT_SCOPE)
    endif()
endfunction()

if(qt_free)
    expect_missing(qt_class "<QString>" "QString")
    expect_missing(qt_module "<QtWidgets/QWidget>" "QtWidgets/QWidget")
endif()

set(all_reachable)
foreach(header IN LISTS reachable)
    string(APPEND all_reachable "#include \"${header}\"\n")
endforeach()
if(all_reachable)
    probe(reachable "${all_reachable}")
    if(NOT result EQUAL 0)
        list(APPEND failures "what it may include does not compile:\n${output}")
    endif()
endif()
set(index 0)
foreach(header IN LISTS unreachable)
    math(EXPR index "${index} + 1")
    expect_missing(unreachable_${index} "\"${header}\"" "${header}")
endforeach()

# Neither Qt nor the system: among the <...> headers its own sources include, only the C++ standard
# library's.
set(standard_library algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
    chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp
    csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution
    filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
    iterator latch limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
    random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
    stdexcept stop_token streambuf string string_view syncstream system_error thread tuple type_traits typeindex
    typeinfo unordered_map unordered_set utility valarray variant vector version)
if(standard_library_only)
    foreach(source IN LISTS sources)
        file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE ".*<([^>]*)>.*" "\\1" header "${line}")
            if(NOT header IN_LIST standard_library)
                list(APPEND failures "${source} includes <${header}>, which is not of the C++ standard library")
            endif()
        endforeach()
    endforeach()
endif()

if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${archive}:\n${text}")
endif()
list(LENGTH unreachable out_of_reach)
message(STATUS "${archive}: ${out_of_reach} headers of other layers out of its reach")
