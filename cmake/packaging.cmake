# Installs the program as a desktop application (menu entry, AppStream metainfo, scalable icon)
# with its manual pages, copyright and changelog, and packs the same tree as a Debian package:
# `cpack -G DEB` in a build directory.

set(VORTENA_APP_ID org.vortena.Vortena)

install(FILES ${PROJECT_SOURCE_DIR}/data/${VORTENA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${VORTENA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/vortena.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual pages and the changelog are installed compressed, as Debian has them, by gzip -9n:
# no name or time in the header, so the same source always gives the same bytes. They are
# compressed when the project is configured rather than built, so that `cmake --install` after
# building the program alone (`make run`) finds them; a changed source configures again.
set(VORTENA_DOC_BINARY_DIR ${PROJECT_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${VORTENA_DOC_BINARY_DIR})
function(vortena_gzip source compressed)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    execute_process(COMMAND gzip -9n -c ${source} OUTPUT_FILE ${compressed} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip could not compress ${source}")
    endif()
endfunction()
vortena_gzip(${PROJECT_SOURCE_DIR}/data/man/vortena.1 ${VORTENA_DOC_BINARY_DIR}/vortena.1.gz)
vortena_gzip(${PROJECT_SOURCE_DIR}/data/man/vortena.it.1 ${VORTENA_DOC_BINARY_DIR}/vortena.it.1.gz)
vortena_gzip(${PROJECT_SOURCE_DIR}/data/changelog ${VORTENA_DOC_BINARY_DIR}/changelog.gz)

install(FILES ${VORTENA_DOC_BINARY_DIR}/vortena.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VORTENA_DOC_BINARY_DIR}/vortena.it.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/it/man1
        RENAME vortena.1.gz)
# Debian's place for them (/usr/share/doc/vortena), whatever the package: the copyright in the
# machine-readable format, and the changelog in Debian's own, which the package's version follows.
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${VORTENA_DOC_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vortena)
set(CPACK_PACKAGE_VENDOR "Vortena")
set(CPACK_PACKAGE_CONTACT "Vortena maintainers <maintainers@users.noreply.c-seed-ac524ba4.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching program for descriptive geometry, in Italian")
# Lines within 80 columns, as a terminal shows them (lintian: extended-description-line-too-long).
set(CPACK_PACKAGE_DESCRIPTION
    "Vortena draws the surface made by rotating a hyperbola about the z axis, as a
cloud of dots in an axonometric projection set by two viewing angles. The
screen is calibrated first, so that circles stay round. Successive figures
pile up in seven cycling colours, so that a teacher can compare them on top
of one another.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps (Qt 6 Widgets, Gui, Core and what they need); the
# faces the texts are set in, the first face of the fallback for characters they lack (what a
# user types into a field) and the toolkit's Italian texts are loaded at run time, so their
# packages are named here; FreeFont, the rest of the fallback, is suggested.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-freefont-ttf")

include(CPack)
