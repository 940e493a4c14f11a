# Installs the program as a desktop application (menu entry, AppStream metainfo, scalable icon)
# and packs the same tree as a Debian package: `cpack -G DEB` in a build directory.

set(VORTENA_APP_ID org.vortena.Vortena)

install(FILES ${PROJECT_SOURCE_DIR}/data/${VORTENA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${VORTENA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/vortena.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vortena)
set(CPACK_PACKAGE_VENDOR "Vortena")
set(CPACK_PACKAGE_CONTACT "Vortena maintainers <maintainers@users.noreply.c-seed-ac524ba4.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching program for descriptive geometry, in Italian")
set(CPACK_PACKAGE_DESCRIPTION
    "Vortena draws the surface made by rotating a hyperbola about the z axis, as a cloud of dots
in an axonometric projection set by two viewing angles. Successive figures pile up in seven
cycling colours, so that a teacher can compare them on top of one another.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps (Qt 6 Widgets, Gui, Core and what they need); the
# faces the texts are set in and the toolkit's Italian texts are loaded at run time, so their
# packages are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")

include(CPack)
