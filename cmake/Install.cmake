# Installing the game: the executable under bin/, what it loads under share/crease/Resources
# (it finds that folder from its own place, so any prefix works), the desktop entry, the
# icons, the AppStream description, the manual page and the licences. `cpack -G DEB` turns
# the same rules into a Debian package whose dependencies are read off the binary.
# The Debian package puts the executable where Debian keeps games (configure it with
# -DCMAKE_INSTALL_BINDIR=games); the game finds its folder from there just the same.
include(GNUInstallDirs)

set(CREASE_HOMEPAGE "https://velmorick.com/crease" CACHE STRING
    "Home page named by the AppStream description; its screenshots/ holds the README's pictures")
set(CREASE_DATA ${PROJECT_SOURCE_DIR}/desktop/data)
set(CREASE_INSTALL_STAGE ${CMAKE_BINARY_DIR}/install-stage)

# The font's licence travels with the copy of the font, taken from its own package's text.
set(font_copyright /usr/share/doc/fonts-dejavu-core/copyright)
if(NOT EXISTS ${font_copyright})
    message(FATAL_ERROR "${font_copyright} not found: install the package fonts-dejavu-core")
endif()
file(READ ${font_copyright} font_text)
string(FIND "${font_text}" "License: bitstream-vera\n" start)
if(start LESS 0)
    message(FATAL_ERROR "${font_copyright} holds no bitstream-vera licence text")
endif()
string(SUBSTRING "${font_text}" ${start} -1 font_text)
string(FIND "${font_text}" "\n\n" stop)
if(stop GREATER 0)
    string(SUBSTRING "${font_text}" 0 ${stop} font_text)
endif()
set(CREASE_FONT_LICENSE "${font_text}")
configure_file(${CREASE_DATA}/copyright.in ${CREASE_INSTALL_STAGE}/copyright @ONLY)
configure_file(${CREASE_DATA}/com.velmorick.Crease.metainfo.xml.in
    ${CREASE_INSTALL_STAGE}/com.velmorick.Crease.metainfo.xml @ONLY)
configure_file(${CREASE_DATA}/crease.6 ${CREASE_INSTALL_STAGE}/crease.6 @ONLY)
file(WRITE ${CREASE_INSTALL_STAGE}/changelog
    "crease (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
    "  * The first release for the desktop.\n\n"
    " -- Velmorick <games@velmorick.com>  Sat, 02 Jan 2027 00:00:00 +0000\n")

# Debian keeps manual pages and changelogs compressed, without a time stamp in the header.
find_program(GZIP gzip REQUIRED)
set(compressed ${CREASE_INSTALL_STAGE}/crease.6.gz ${CREASE_INSTALL_STAGE}/changelog.gz)
add_custom_command(OUTPUT ${compressed}
    COMMAND ${GZIP} -9nkf ${CREASE_INSTALL_STAGE}/crease.6 ${CREASE_INSTALL_STAGE}/changelog
    DEPENDS ${CREASE_INSTALL_STAGE}/crease.6 ${CREASE_INSTALL_STAGE}/changelog
    COMMENT "Compressing the manual page and the changelog"
    VERBATIM)
add_custom_target(install_stage ALL DEPENDS ${compressed})

install(TARGETS crease RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The clips' video module, opened on the first clip from the executable's
# ../lib/crease/modules/ (a folder of its own: it is no library for the system's loader).
install(TARGETS crease_video LIBRARY DESTINATION lib/crease/modules)
install(DIRECTORY ${CREASE_RESOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/crease/Resources)
install(DIRECTORY ${CREASE_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/tools/assetgen/art/icon/crease.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CREASE_DATA}/com.velmorick.Crease.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CREASE_INSTALL_STAGE}/com.velmorick.Crease.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CREASE_INSTALL_STAGE}/crease.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CREASE_INSTALL_STAGE}/copyright ${CREASE_INSTALL_STAGE}/changelog.gz
    ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/crease)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME crease)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Velmorick)
set(CPACK_PACKAGE_CONTACT "Velmorick <games@velmorick.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-finger arcade cricket batting game")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A ragdoll batsman swings his bat after your finger or mouse; five kinds\n"
    "of ball come in from the right, and a struck ball scores 1, 2, 4 or 6 by\n"
    "where it leaves the field. Power-ups, achievements, a career with wagon\n"
    "wheels and a coach. An innings lasts until the first wicket.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build for the phone's processor makes the arm64 package (CPack would ask the build
# machine's dpkg); dpkg-shlibdeps reads the arm64 libraries' own package data.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${CREASE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL and SDL_image, SDL_ttf and SDL_mixer are opened by name at run time, so the binary does
# not show them (SDL_ResetHint, the newest function called, came with 2.24), and so are FreeType
# and HarfBuzz, which lay text out headless; the fallback fonts
# are read from the system's font folders (the game's own is inside).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-2.0-0 (>= 2.24), libsdl2-image-2.0-0 (>= 2.6), libsdl2-ttf-2.0-0 (>= 2.20), libsdl2-mixer-2.0-0 (>= 2.6), libfreetype6, libharfbuzz0b, fonts-dejavu-core, fonts-droid-fallback")
include(CPack)
