# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix as the README says, stripped, and
# checks what a desktop needs: the two programs (stripped, as the package's
# are), the desktop entry (valid, naming the program, its icon and the page
# file's type), the AppStream metainfo, the icon at every size and the MIME
# package, which must tell page files apart from other files; then takes the
# install off again by its manifest, as the README says, and checks that
# nothing of it is left.
# Run by ctest as:
#   cmake -DBUILD=... -DPREFIX=... -DAPP_ID=... -DMIME_TYPE_OF=... -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --strip --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
# The list of what was installed, kept before anything else installs from
# this build folder.
set(manifest "${PREFIX}/install_manifest.txt")
file(COPY_FILE "${BUILD}/install_manifest.txt" "${manifest}")

set(iconSizes 16 24 32 48 64 128 256)
set(pageType application/x-kelvane-pages)

set(installed bin/kelvane3 bin/kelvane3-cli share/applications/${APP_ID}.desktop
              share/metainfo/${APP_ID}.metainfo.xml share/mime/packages/${APP_ID}.xml
              share/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(size ${iconSizes})
  list(APPEND installed share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(file ${installed}
             share/man/man1/kelvane3.1.gz share/man/man1/kelvane3-cli.1.gz
             share/bash-completion/completions/kelvane3-cli)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The package's own files (its copyright file and changelog, lintian's
# overrides) are the package's alone: an install of one's own has no package
# for them to describe.
foreach(packageOnly share/doc share/lintian)
  if(EXISTS "${PREFIX}/${packageOnly}")
    file(GLOB_RECURSE found RELATIVE "${PREFIX}" "${PREFIX}/${packageOnly}/*")
    message(FATAL_ERROR "installed, but belongs to the package only: ${packageOnly} ${found}")
  endif()
endforeach()
find_program(READELF readelf REQUIRED)
foreach(program kelvane3 kelvane3-cli)
  execute_process(COMMAND test -x "${PREFIX}/bin/${program}" RESULT_VARIABLE notExecutable)
  if(notExecutable)
    message(FATAL_ERROR "not executable: bin/${program}")
  endif()
  # Stripped: neither a symbol table nor debugging information is left.
  execute_process(COMMAND "${READELF}" --section-headers --wide "${PREFIX}/bin/${program}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE sections ERROR_VARIABLE sections)
  if(NOT status EQUAL 0 OR sections MATCHES "\\.(symtab|debug_[a-z]+)")
    message(FATAL_ERROR "bin/${program} is not stripped: ${CMAKE_MATCH_0}\n${sections}")
  endif()
endforeach()

# The desktop entry starts the program on a file it is given, under the icon
# and for the type installed beside it.
set(entry "${PREFIX}/share/applications/${APP_ID}.desktop")
file(STRINGS "${entry}" lines)
foreach(expected "Name=Kelvane 3" "Exec=kelvane3 %f" "Icon=${APP_ID}" "Categories=Utility;"
                 "MimeType=${pageType};")
  list(FIND lines "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks the line ${expected}")
  endif()
endforeach()

find_program(VALIDATE desktop-file-validate REQUIRED)
execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()

# The metainfo as software centres read it from the installed tree: valid
# with no error or warning (infos are advice), and its launchable is the
# desktop entry installed beside it, which validate-tree looks up.
find_program(APPSTREAMCLI appstreamcli REQUIRED)
execute_process(COMMAND "${APPSTREAMCLI}" validate-tree --no-net "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "${APP_ID}\\.metainfo\\.xml")
  message(FATAL_ERROR "appstreamcli validate-tree: ${out}")
endif()
file(READ "${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml" metainfo)
foreach(expected "<id>${APP_ID}</id>" "<mediatype>${pageType}</mediatype>"
                 "<binary>kelvane3</binary>" "<binary>kelvane3-cli</binary>")
  string(FIND "${metainfo}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the metainfo lacks ${expected}")
  endif()
endforeach()

# Every icon is a PNG of its folder's size: the signature, then the IHDR
# chunk's width and height (big-endian, bytes 16 to 23).
foreach(size ${iconSizes})
  set(icon "share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png")
  file(READ "${PREFIX}/${icon}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 32 signature)
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a0000000d49484452" OR NOT width EQUAL size
     OR NOT height EQUAL size)
    message(FATAL_ERROR "${icon} is not a ${size} x ${size} PNG: ${header}")
  endif()
endforeach()

# The MIME package compiled with the system's own types into one database, as
# a system-wide install compiles it, and files looked up in it.
set(mimeData "${PREFIX}/mime-check")
file(COPY "${PREFIX}/share/mime/packages/${APP_ID}.xml" /usr/share/mime/packages/freedesktop.org.xml
     DESTINATION "${mimeData}/mime/packages")
set(lookup ${CMAKE_COMMAND} -E env "XDG_DATA_DIRS=${mimeData}" "XDG_DATA_HOME=${PREFIX}/no-user-data")
# Its only output would be a warning about a package (with the folder in the
# search path it has no note to make about that).
find_program(UPDATE_MIME update-mime-database REQUIRED)
execute_process(COMMAND ${lookup} "${UPDATE_MIME}" "${mimeData}/mime" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "" OR NOT EXISTS "${mimeData}/mime/mime.cache")
  message(FATAL_ERROR "update-mime-database: ${out}")
endif()

set(samples "${PREFIX}/mime-samples")
file(MAKE_DIRECTORY "${samples}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen
                        "${PREFIX}/bin/kelvane3-cli" pages "42.5x26.5x65 (275 gal Vertical)"
                        -o "${samples}/chart.stm"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "kelvane3-cli pages: ${out}")
endif()
# The same page file without a name to go by, and the first page's metafile
# on its own (the file less its 4-byte page count).
file(COPY_FILE "${samples}/chart.stm" "${samples}/chart")
execute_process(COMMAND tail -c +5 "${samples}/chart.stm" OUTPUT_FILE "${samples}/page")
file(WRITE "${samples}/notes.stm" "Not a page file: oil delivered on the 3rd, 150 gallons.\n")
# A Scream Tracker module's header: the song name, then its tag at offset 20.
string(REPEAT "\\x00" 40 zeros)
execute_process(COMMAND printf "dipstick blues\\0\\0\\0\\0\\0\\0!Scream!\\x1a\\x02\\x02${zeros}"
                OUTPUT_FILE "${samples}/song.stm")

# file, expected type
set(cases
    chart.stm ${pageType}  # a page file by content and name
    chart ${pageType}      # by content alone
    notes.stm ${pageType}  # by name alone: our glob outweighs the modules' one
    song.stm audio/x-stm   # a module's content names it
    page image/emf)        # a bare metafile has its signature 4 bytes earlier
set(files "")
set(expected "")
while(cases)
  list(POP_FRONT cases name type)
  list(APPEND files "${samples}/${name}")
  list(APPEND expected ${type})
endwhile()

# Qt's database, as Qt programs and KDE see files, and GLib's, as GNOME does. (xdg-mime is no help here: outside a
# desktop session it asks file(1), which reads no MIME packages.)
execute_process(COMMAND ${lookup} "${MIME_TYPE_OF}" ${files}
                RESULT_VARIABLE status OUTPUT_VARIABLE qtTypes ERROR_VARIABLE err)
string(STRIP "${qtTypes}" qtTypes)
string(REPLACE "\n" ";" qtTypes "${qtTypes}")
if(NOT status EQUAL 0 OR NOT qtTypes STREQUAL expected)
  message(FATAL_ERROR "Qt's types of ${files}:\n${qtTypes}${err}\nexpected: ${expected}")
endif()
find_program(GIO gio REQUIRED)
set(gioTypes "")
foreach(file ${files})
  execute_process(COMMAND ${lookup} "${GIO}" info --attributes=standard::content-type "${file}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX MATCH "standard::content-type: ([^\n]*)" found "${out}")
  list(APPEND gioTypes "${CMAKE_MATCH_1}")
endforeach()
if(NOT gioTypes STREQUAL expected)
  message(FATAL_ERROR "GIO's types of ${files}:\n${gioTypes}\nexpected: ${expected}")
endif()

# The completion script loads in bash and completes the subcommands.
execute_process(
  COMMAND bash -c "source '${PREFIX}/share/bash-completion/completions/kelvane3-cli' && COMP_WORDS=(kelvane3-cli vo) COMP_CWORD=1 && _kelvane3_cli && echo \"\${COMPREPLY[*]}\""
  RESULT_VARIABLE status OUTPUT_VARIABLE completed ERROR_VARIABLE completed)
if(NOT status EQUAL 0 OR NOT completed STREQUAL "volume\n")
  message(FATAL_ERROR "bash completion of 'vo': ${completed}")
endif()

# Taken off by the README's command: every file the install put in place is
# gone, and only folders are left.
execute_process(COMMAND bash -c "xargs -d '\\n' rm -f < \"$1\"" uninstall "${manifest}"
                RESULT_VARIABLE status ERROR_VARIABLE out)
file(GLOB_RECURSE left RELATIVE "${PREFIX}" "${PREFIX}/bin/*" "${PREFIX}/share/*")
if(NOT status EQUAL 0 OR left)
  message(FATAL_ERROR "left after the uninstall (status ${status}): ${left} ${out}")
endif()
