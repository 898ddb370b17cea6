# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in the build folder (or `make deb`) makes
# kelvane3_<version>_<arch>.deb from the install rules. Its Depends are what
# dpkg-shlibdeps finds the binaries linked against, plus what they load or
# read at run time and no link shows: libcups2 (loaded when a printer is first
# looked up) and the Liberation fonts the drawing and the font metrics are made
# for.

include(GNUInstallDirs)

# Packing builds nothing: `make deb` builds first, and the package test packs
# what the suite was built from instead of relinking, while other tests run
# them, programs whose sources changed since.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The package's documentation: the copyright file and the changelog,
# compressed as Debian wants them (best compression, no name or time stamp).
set(KELVANE_PACKAGE_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/kelvane3")
set(changelog_gz "${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(
  OUTPUT "${changelog_gz}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/packaging"
  COMMAND sh -c "gzip -9n -c '${PROJECT_SOURCE_DIR}/packaging/debian/changelog' > '${changelog_gz}'"
  DEPENDS "${PROJECT_SOURCE_DIR}/packaging/debian/changelog"
  VERBATIM)
add_custom_target(kelvane_package_docs ALL DEPENDS "${changelog_gz}")
# These and the lintian overrides belong to the package alone: their own
# component, which a plain `cmake --install` leaves out and the package takes
# in beside everything else (CPACK_INSTALL_CMAKE_PROJECTS below).
install(FILES packaging/debian/copyright "${changelog_gz}" DESTINATION "${KELVANE_PACKAGE_DOCDIR}"
        COMPONENT debian EXCLUDE_FROM_ALL)
# Words lintian takes for misspellings that are the program's own messages.
install(FILES packaging/debian/lintian-overrides DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
        RENAME kelvane3 COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kelvane3")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Kelvane 3 developers")
set(CPACK_PACKAGE_CONTACT "The Kelvane 3 developers <maintainers@kelvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "capacity charts for heating-oil tanks")
# The synopsis is the summary above; this is the extended description.
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvane 3 turns the depth of oil a dipstick gives into gallons. For the
tank chosen from a list it shows a chart of the actual gallons worked out
from the inside dimensions and the nominal gallons scaled to the capacity on
the label. A tank is an oval standing on end or lying flat, a cylinder lying
on its side (with flat ends or hemispherical, 2:1 ellipsoidal, F&D, cone or
dished heads), a cylinder standing on end or a box, level or pitched. The
chart has a row per inch or per 1/2 to 1/16 inch, or is metric, with
percent-full and room-to-fill columns if wished. Tanks can be edited, added
and deleted, and are kept in a tank book (an SQLite file, or a shared book on
a PostgreSQL server) with their readings and deliveries, from which the burn
rate, the K-factor and the days to the reorder point and to empty are worked
out and drawn.
.
The chart prints through the program's own print preview, with paging, zoom
and a one-inch grid, whole or by page range, and its pages can be saved to
and loaded from a page file. A gauge reads a stick reading as a volume and
what can be ordered, a delivery check holds a ticket against the chart, and a
tank's dimensions can be fitted to a maker's chart or to deliveries. The
command-line tool kelvane3-cli does the same as text, CSV or JSON, and
renders and prints page files.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kelvane.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, libcups2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Only what the install rules name: no folders of the build machine.
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# One package of the install rules without a component and of the package's
# own files.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
include(CPack)
