# Makes the manual page from the program's --help and --version with help2man, and the sections that
# --help has no room for from packaging/orvelin.h2m, then compresses it as Debian keeps manual pages.
#   cmake -DHELP2MAN=... -DPROGRAM=... -DINCLUDE=... -DRELEASE_DATE=YYYY-MM-DD -DSUMMARY=...
#         -DOUTPUT=NAME.6.gz -P manual_page.cmake
# The page's date is the release's, not the day of the build, so that two builds make the same page.
execute_process(COMMAND date -u -d ${RELEASE_DATE} +%s OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "\\.gz$" "" page ${OUTPUT})
# The version without the program's name before it, so that the page is named as the command is.
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "^[^ ]+ " "" version "${version}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
        ${HELP2MAN} --section=6 --no-info --version-string=${version}
        --name=${SUMMARY} --include=${INCLUDE} ${PROGRAM}
    OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
# help2man knows no exit status heading; --help's, a subsection at the end of the options, becomes the
# section that follows them.
string(REPLACE ".SS \"Exit status:\"" ".SH \"EXIT STATUS\"" text "${text}")
if(NOT text MATCHES "\n\\.SH \"EXIT STATUS\"\n")
    message(FATAL_ERROR "the manual page has no exit status: --help has no 'Exit status:' heading")
endif()
file(WRITE ${page} "${text}")
execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
