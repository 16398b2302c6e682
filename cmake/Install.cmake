# Installation in the freedesktop layout and the Debian package.
#   bin/kyrcard, bin/kyrcard-tool
#   share/kyrcard/assets/                     the asset pack (the game finds it there from bin/ with no option)
#   share/applications/kyrcard.desktop        the menu entry
#   share/icons/hicolor/256x256/apps/kyrcard.png
include(GNUInstallDirs)

install(TARGETS kyrcard kyrcard-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${KYR_ASSET_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kyrcard/assets
        PATTERN ".assetgen-fingerprint" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/hosts/desktop/kyrcard.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KYR_ASSET_DIR}/app_icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME kyrcard.png)

# cpack -G DEB (scripts/package): the libraries' packages are named by dpkg-shlibdeps; the fonts that labels
# without a font file fall back on, and the two libraries the game opens at run time (which dpkg-shlibdeps cannot
# see: the sound mixer and libcurl, engine/CMakeLists.txt), are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kyrcard)
set(CPACK_PACKAGE_VENDOR "KYRCard")
set(CPACK_PACKAGE_CONTACT "KYRCard developers <kyrcard@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Collectible card battle game")
set(CPACK_PACKAGE_DESCRIPTION
    "158 cards, card packs, a tower battle with boss floors and stories, an album, achievements and a\n"
    "two-player friend battle over the local network.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic, fonts-dejavu-core, libsdl2-mixer-2.0-0 (>= 2.6.0), libcurl4 (>= 7.85.0)")
# Mesa's EGL and drivers draw the picture where no other GL vendor is installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
