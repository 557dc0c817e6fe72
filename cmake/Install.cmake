# Installing as a desktop program: `cmake --install build --prefix P` lays out
#   P/bin/trundlings
#   P/share/trundlings/characters/          the shipped characters, seeded into each user's store
#   P/share/applications/, P/share/icons/hicolor/, P/share/metainfo/
#   P/share/doc/trundlings/                 copyright and changelog
# and `cpack -G DEB` in the build folder packs the same under /usr.
# bin/ and share/ are fixed: an installed program finds its characters at ../share/trundlings.
set(TRUNDLE_APP_ID app.trundle.trundlings)
set(TRUNDLE_MAINTAINER "The Trundlings developers <maintainers@trundle.app>"
    CACHE STRING "Maintainer named in the package")
set(pkg ${PROJECT_SOURCE_DIR}/packaging/linux)

install(TARGETS trundlings RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/characters/ DESTINATION share/trundlings/characters)
install(FILES ${pkg}/${TRUNDLE_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${pkg}/${TRUNDLE_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(n 16 24 32 48 64 128 256)
    install(FILES ${pkg}/icons/${n}x${n}/${TRUNDLE_APP_ID}.png
            DESTINATION share/icons/hicolor/${n}x${n}/apps)
endforeach()

# The copyright file carries the embedded font's licence; the changelog is compressed as Debian
# expects.
file(READ ${pkg}/copyright copyright_head)
file(READ ${PROJECT_SOURCE_DIR}/fonts/OFL.txt font_licence)
file(WRITE ${PROJECT_BINARY_DIR}/doc/copyright "${copyright_head}${font_licence}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pkg}/copyright
             ${PROJECT_SOURCE_DIR}/fonts/OFL.txt)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
    COMMAND gzip -9 -n -c ${pkg}/changelog > ${PROJECT_BINARY_DIR}/doc/changelog.gz
    DEPENDS ${pkg}/changelog VERBATIM)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/trundlings.1.gz
    COMMAND gzip -9 -n -c ${pkg}/trundlings.1 > ${PROJECT_BINARY_DIR}/doc/trundlings.1.gz
    DEPENDS ${pkg}/trundlings.1 VERBATIM)
add_custom_target(trundle_doc ALL
    DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz ${PROJECT_BINARY_DIR}/doc/trundlings.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION share/doc/trundlings)
install(FILES ${PROJECT_BINARY_DIR}/doc/trundlings.1.gz DESTINATION share/man/man1)

# The .deb: trundlings_<version>_<arch>.deb, dependencies read from the linked libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trundlings)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TRUNDLE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TRUNDLE_MAINTAINER}")
# Not "games": Debian keeps that section for programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://trundle.app/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opens the characters folder in the file manager.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "small animated characters that live on your desktop
Each pet walks along the bottom of the screen and on top of other windows,
climbs the screen edges, falls, can be picked up and thrown, follows the
mouse, greets the other pets and now and then says something. A tray icon,
a menu on each pet, two global hotkeys and a control panel manage them;
character packs in the Trundle-ee layout can be imported. Every text is in
English and Spanish.")
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
include(CPack)
