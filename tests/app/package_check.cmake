# SPDX-License-Identifier: MIT
# Builds the Debian package from the build folder's install rules into a
# folder of its own and checks it as a packager would: lintian reports no
# error and no warning, the package carries everything a desktop and a
# terminal need, and its relations name what the programs load at run time.
# Run by ctest as: cmake -DBUILD=... -DOUT=... -DAPP_ID=... -DVERSION=... -P package_check.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND cpack --config "${BUILD}/CPackConfig.cmake" -G DEB -B "${OUT}"
                WORKING_DIRECTORY "${BUILD}" RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
file(GLOB debs "${OUT}/kelvane3_${VERSION}_*.deb")
list(LENGTH debs count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no kelvane3_${VERSION}_<arch>.deb: ${out}")
endif()
list(GET debs 0 deb)

execute_process(COMMAND lintian --fail-on error,warning "${deb}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lintian: ${out}${err}")
endif()

execute_process(COMMAND dpkg-deb --contents "${deb}" OUTPUT_VARIABLE contents)
set(expected
    usr/bin/kelvane3 usr/bin/kelvane3-cli
    usr/share/applications/${APP_ID}.desktop
    usr/share/metainfo/${APP_ID}.metainfo.xml
    usr/share/mime/packages/${APP_ID}.xml
    usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg
    usr/share/man/man1/kelvane3.1.gz usr/share/man/man1/kelvane3-cli.1.gz
    usr/share/bash-completion/completions/kelvane3-cli
    usr/share/doc/kelvane3/copyright usr/share/doc/kelvane3/changelog.gz)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(file ${expected})
  string(FIND "${contents}" " ./${file}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${file}:\n${contents}")
  endif()
endforeach()

# libcups is loaded when a printer is first looked up and the fonts are read
# by name: no link shows either, so the package must name them.
foreach(field Depends Recommends)
  execute_process(COMMAND dpkg-deb --field "${deb}" ${field} OUTPUT_VARIABLE value)
  set(${field} "${value}")
endforeach()
foreach(needed fonts-liberation2 libcups2 libqt6widgets6)
  string(FIND "${Depends}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Depends lacks ${needed}: ${Depends}")
  endif()
endforeach()
string(FIND "${Recommends}" "qt6-wayland" at)
if(at EQUAL -1)
  message(FATAL_ERROR "Recommends lacks qt6-wayland: ${Recommends}")
endif()
