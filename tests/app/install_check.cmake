# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix and checks what a desktop needs:
# the two programs, the desktop entry (valid, naming the program and its icon)
# and the icon. Run by ctest as: cmake -DBUILD=... -DPREFIX=... -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

foreach(file bin/kelvane3 bin/kelvane3-cli share/applications/kelvane3.desktop
             share/icons/hicolor/scalable/apps/kelvane3.svg
             share/icons/hicolor/256x256/apps/kelvane3.png
             share/man/man1/kelvane3.1 share/man/man1/kelvane3-cli.1
             share/bash-completion/completions/kelvane3-cli)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(program kelvane3 kelvane3-cli)
  execute_process(COMMAND test -x "${PREFIX}/bin/${program}" RESULT_VARIABLE notExecutable)
  if(notExecutable)
    message(FATAL_ERROR "not executable: bin/${program}")
  endif()
endforeach()

set(entry "${PREFIX}/share/applications/kelvane3.desktop")
file(STRINGS "${entry}" lines)
foreach(expected "Name=Kelvane 3" "Exec=kelvane3" "Icon=kelvane3" "Categories=Utility;")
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

# The completion script loads in bash and completes the subcommands.
execute_process(
  COMMAND bash -c "source '${PREFIX}/share/bash-completion/completions/kelvane3-cli' && COMP_WORDS=(kelvane3-cli vo) COMP_CWORD=1 && _kelvane3_cli && echo \"\${COMPREPLY[*]}\""
  RESULT_VARIABLE status OUTPUT_VARIABLE completed ERROR_VARIABLE completed)
if(NOT status EQUAL 0 OR NOT completed STREQUAL "volume\n")
  message(FATAL_ERROR "bash completion of 'vo': ${completed}")
endif()
