# SPDX-License-Identifier: MIT
# Starts the real program on Qt's offscreen platform with the screenshot hook:
# start-up must build the main window, wire the tank dialog so that "Edit this
# tank" opens it, "Print chart" the preview and its Print button Qt's print
# dialog, and end with status 0 having saved every window.
# Run by ctest as: cmake -DPROGRAM=... -DOUT=... -P startup_check.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen
                        "KELVANE_TEST_HOOKS=1" "KELVANE_SCREENSHOT=${OUT}" "${PROGRAM}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "kelvane3 ended with ${status}: ${out}${err}")
endif()
foreach(shot main-window.png define-tank.png preview-full-page.png print-dialog.png)
  if(NOT EXISTS "${OUT}/${shot}")
    message(FATAL_ERROR "kelvane3 did not save ${shot}: ${out}${err}")
  endif()
  file(SIZE "${OUT}/${shot}" size)
  if(size LESS 1000)
    message(FATAL_ERROR "${shot} is nearly empty (${size} bytes)")
  endif()
endforeach()
