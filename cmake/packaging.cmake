# The Debian package of the program: `cpack -G DEB` in a build folder, which scripts/package runs after
# the build. It holds what src/ installs (the program, its browser keeper in libexec, its desktop entry and
# icons) and the README.

include(GNUInstallDirs)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvelin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ORVELIN")
set(CPACK_PACKAGE_CONTACT "ORVELIN <${ORVELIN_SUPPORT_ADDRESS}>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "login launcher for the online game Horizons")
# Below the summary line, which CPack puts first.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "ORVELIN keeps a player's game accounts and characters in one small dialog, logs in
through the account site in a Chromium window and starts the game, which runs under
Wine. With express mode on it starts the game directly, without the site.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # orvelin_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# The libraries (Qt 6 widgets and what it needs) come from dpkg-shlibdeps; the rest is named here: the
# toolkit's display plugins, which its libraries only recommend, and a browser for the web login, any of
# the Chromium family the program looks for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, chromium | chromium-browser | google-chrome-stable | microsoft-edge-stable | brave-browser")
# Wine runs the game; without it only a game client built for Linux could be started. A Secret Service
# keyring keeps the passwords of "Remember passwords".
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine, gnome-keyring | keepassxc, qt6-wayland")  # qt6-wayland: sessions without XWayland

include(CPack)
