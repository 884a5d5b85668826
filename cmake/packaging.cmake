# The Debian package of the program: `cpack -G DEB` in a build folder, which scripts/package runs after
# the build. It holds what src/ installs (the program in /usr/games, its browser keeper in libexec, the
# dialog's small icons) and what packaging/ holds: the desktop entry, the AppStream metadata, the larger
# icons drawn from packaging/orvelin.svg, the copyright and changelog, the manual page, and the player's
# guide, which is the README's sections for players.

include(GNUInstallDirs)
set(ORVELIN_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(ORVELIN_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)
# The package's summary line, which the manual page's name line repeats.
set(ORVELIN_SUMMARY "login launcher for the online game Horizons")

# The version the program reports is written in src/res/version.h; it must be the changelog's.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/res/version.h)
file(READ ${PROJECT_SOURCE_DIR}/src/res/version.h version_header)
string(REPLACE "." ", " version_numbers "${PROJECT_VERSION}")
if(NOT version_header MATCHES "kVersionText = \"${PROJECT_VERSION}\"" OR
   NOT version_header MATCHES "kVersion\\[4\\] = {${version_numbers}}")
    message(FATAL_ERROR "src/res/version.h does not say version ${PROJECT_VERSION}, the top entry of "
        "packaging/changelog: give both the same version")
endif()

# The day of the changelog's top entry (its first trailer line) is the release's date in the metadata.
file(STRINGS ${ORVELIN_PACKAGING_DIR}/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog: the top entry has no trailer line with a date")
endif()
set(year ${CMAKE_MATCH_3})
math(EXPR day "100 + ${CMAKE_MATCH_1}")  # two digits below
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
if(month EQUAL -1)
    message(FATAL_ERROR "packaging/changelog: the top entry's date has no month '${CMAKE_MATCH_2}'")
endif()
math(EXPR month "101 + ${month}")
string(SUBSTRING ${day} 1 2 day)
string(SUBSTRING ${month} 1 2 month)
set(ORVELIN_RELEASE_DATE ${year}-${month}-${day})

configure_file(${ORVELIN_PACKAGING_DIR}/orvelin.desktop.in ${ORVELIN_PACKAGING_OUT}/${ORVELIN_APP_ID}.desktop @ONLY)
configure_file(${ORVELIN_PACKAGING_DIR}/orvelin.metainfo.xml.in
    ${ORVELIN_PACKAGING_OUT}/${ORVELIN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${ORVELIN_PACKAGING_OUT}/${ORVELIN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORVELIN_PACKAGING_OUT}/${ORVELIN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icons a desktop asks for beyond the dialog's 16 and 32 pixels, rendered from the one drawing.
find_program(ORVELIN_RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_source ${ORVELIN_PACKAGING_DIR}/orvelin.svg)
set(icons)
foreach(size 48 64 128 256)
    set(icon ${ORVELIN_PACKAGING_OUT}/icons/${size}x${size}/orvelin.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVELIN_PACKAGING_OUT}/icons/${size}x${size}
        COMMAND ${ORVELIN_RSVG_CONVERT} --width ${size} --height ${size} --output ${icon} ${icon_source}
        DEPENDS ${icon_source} COMMENT "Drawing the ${size} pixel icon" VERBATIM)
    list(APPEND icons ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${icon_source} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian keeps a package's changelog compressed, without a time stamp, so that builds are the same.
set(changelog_gz ${ORVELIN_PACKAGING_OUT}/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
    COMMAND sh -c "gzip -9n <\"$1\" >\"$2\"" sh ${ORVELIN_PACKAGING_DIR}/changelog ${changelog_gz}
    DEPENDS ${ORVELIN_PACKAGING_DIR}/changelog COMMENT "Compressing the changelog" VERBATIM)

# The player's guide: the README's sections for players, taken from it at each build.
set(guide ${ORVELIN_PACKAGING_OUT}/README.md)
add_custom_command(OUTPUT ${guide}
    COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md -DOUTPUT=${guide}
        -P ${ORVELIN_PACKAGING_DIR}/player_guide.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${ORVELIN_PACKAGING_DIR}/player_guide.cmake
    COMMENT "Taking the player's guide from the README" VERBATIM)

# The manual page, made from --help by help2man, so that the options cannot drift from the program's.
find_program(ORVELIN_HELP2MAN help2man REQUIRED)
set(manual_page ${ORVELIN_PACKAGING_OUT}/orvelin.6.gz)
add_custom_command(OUTPUT ${manual_page}
    COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${ORVELIN_HELP2MAN} -DPROGRAM=$<TARGET_FILE:orvelin>
        -DINCLUDE=${ORVELIN_PACKAGING_DIR}/orvelin.h2m -DRELEASE_DATE=${ORVELIN_RELEASE_DATE}
        -DSUMMARY=${ORVELIN_SUMMARY} -DOUTPUT=${manual_page} -P ${ORVELIN_PACKAGING_DIR}/manual_page.cmake
    DEPENDS orvelin ${ORVELIN_PACKAGING_DIR}/orvelin.h2m ${ORVELIN_PACKAGING_DIR}/manual_page.cmake
    COMMENT "Making the manual page from --help" VERBATIM)
install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

add_custom_target(orvelin_package_files ALL DEPENDS ${icons} ${changelog_gz} ${guide} ${manual_page})
install(FILES ${changelog_gz} ${guide} ${ORVELIN_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvelin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ORVELIN")
set(CPACK_PACKAGE_CONTACT "ORVELIN <${ORVELIN_SUPPORT_ADDRESS}>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${ORVELIN_SUMMARY})
# Below the summary line, which CPack puts first; lines under 80 columns, as Debian's tools want.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "ORVELIN keeps a player's game accounts and characters in one small
dialog, logs in through the account site in a Chromium or Firefox window
and starts the game, which runs under Wine. With express mode on it starts
the game directly, without the site.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # orvelin_<version>_<architecture>.deb
# A launcher of one game, filed with the games as Debian files game launchers; so its program is in
# /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# The libraries (Qt 6 widgets and what it needs) come from dpkg-shlibdeps; the rest is named here: the
# toolkit's display plugins, which its libraries only recommend, and a browser for the web login, any of
# the Chromium family the program looks for or Firefox.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, chromium | chromium-browser | google-chrome-stable | microsoft-edge-stable | brave-browser | firefox-esr | firefox")
# Wine runs the game; without it only a game client built for Linux could be started. A Secret Service
# keyring keeps the passwords of "Remember passwords".
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine, gnome-keyring | keepassxc, qt6-wayland")  # qt6-wayland: sessions without XWayland

include(CPack)
