# SPDX-License-Identifier: MIT
# The desktop program where no window can be shown: it says so and ends with
# status 1 (never Qt's abort), a usage error is still one (status 2), --help
# and --version answer, Qt's own options are passed on to Qt, and Qt's other
# messages come behind the program's name.
# Run by ctest as: cmake -DPROGRAM=... -DOUT=... -P no_display_check.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/runtime")
file(CHMOD "${OUT}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(noDisplay "kelvane3: there is no display to show the windows on")
set(usage "Try 'kelvane3 --help' for more information.")
# name|status|output (a regular expression)|environment|arguments. No X
# server is at display 9999, no Wayland socket in the runtime folder.
set(cases
  "nothing set|1|^${noDisplay} \\(DISPLAY and WAYLAND_DISPLAY are not set\\)[^\n]*\n$||"
  "an unknown option|2|^kelvane3: Unknown option 'bogus'.\n${usage}\n$||--bogus"
  "two files|2|^kelvane3: Only one page file can be opened: a b\n||a,b"
  "a desktop session's platform|1|^${noDisplay} \\(nothing answers at DISPLAY=:9999\\)[^\n]*\n$|QT_QPA_PLATFORM=xcb,DISPLAY=:9999|"
  "X11 asked for by Qt's option|1|^${noDisplay}|DISPLAY=:9999|-platform,xcb,-reverse,-style,Fusion"
  "Wayland|1|^${noDisplay} \\(nothing answers at WAYLAND_DISPLAY=no-such-socket\\)|QT_QPA_PLATFORM=wayland,WAYLAND_DISPLAY=no-such-socket|"
  # The Wayland library's own complaint, which bypasses Qt, is ours too, and
  # kept as the reason.
  "Wayland without a runtime folder|1|^kelvane3: error: XDG_RUNTIME_DIR is invalid[^\n]*\n${noDisplay} \\(nothing answers at WAYLAND_DISPLAY=wayland-9\\)[^\n]*\n$|QT_QPA_PLATFORM=wayland,WAYLAND_DISPLAY=wayland-9,XDG_RUNTIME_DIR=|"
  "a usage error beside Qt's options|2|^kelvane3: Unknown option 'bogus'.\n|QT_QPA_PLATFORM=xcb|-platform,xcb,-qwindowgeometry,100x100,--bogus"
  "--help|0|^Usage: kelvane3||--help"
  "--version|0|^kelvane3 [0-9.]+\n$||--version"
  # Qt's options reach Qt: the offscreen platform it was given shows the
  # windows, and Qt's warning about the style it was given is ours.
  "Qt's options passed on|0|^kelvane3: QApplication: invalid style override 'NoSuchStyle'|KELVANE_TEST_HOOKS=1,KELVANE_QUIT_AFTER_START=1|-platform,offscreen,-style,NoSuchStyle,-reverse")

foreach(case IN LISTS cases)
  # Fields split by hand: empty ones must survive. Environment entries and
  # arguments are separated by commas within their field.
  string(FIND "${case}" "|" at)
  string(SUBSTRING "${case}" 0 ${at} name)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${case}" ${at} -1 rest)
  string(FIND "${rest}" "|" at)
  string(SUBSTRING "${rest}" 0 ${at} expectedStatus)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${rest}" ${at} -1 rest)
  string(FIND "${rest}" "|" at)
  string(SUBSTRING "${rest}" 0 ${at} expectedOutput)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${rest}" ${at} -1 rest)
  string(FIND "${rest}" "|" at)
  string(SUBSTRING "${rest}" 0 ${at} environment)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${rest}" ${at} -1 arguments)
  string(REPLACE "," ";" environment "${environment}")
  string(REPLACE "," ";" arguments "${arguments}")

  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            --unset=KELVANE_TEST_HOOKS --unset=KELVANE_QUIT_AFTER_START --unset=KELVANE_SCREENSHOT "XDG_RUNTIME_DIR=${OUT}/runtime"
            ${environment} "${PROGRAM}" ${arguments}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
  if(NOT status STREQUAL expectedStatus OR NOT out MATCHES "${expectedOutput}")
    message(SEND_ERROR "${name}: kelvane3 ${arguments} ended with ${status} (expected ${expectedStatus}):\n${out}")
  endif()
endforeach()

# Wayland tried first and failing, the offscreen platform taking over: every
# line said while connecting, the Wayland library's among them, is ours. (The
# platform list's semicolon cannot stand in the table above.)
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=KELVANE_SCREENSHOT "XDG_RUNTIME_DIR="
          "QT_QPA_PLATFORM=wayland;offscreen" WAYLAND_DISPLAY=wayland-9 KELVANE_TEST_HOOKS=1
          KELVANE_QUIT_AFTER_START=1 "${PROGRAM}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
if(NOT status STREQUAL "0" OR NOT out MATCHES "^(kelvane3: [^\n]*\n)+$"
   OR NOT out MATCHES "kelvane3: error: XDG_RUNTIME_DIR is invalid")
  message(SEND_ERROR "Wayland, then offscreen: kelvane3 ended with ${status} (expected 0, every line ours):\n${out}")
endif()

# Too few descriptors for Qt to open its platform plugins: Qt's reason, not
# "no display", and status 1, never the abort. The limit is set by the shell
# that starts the program, once every descriptor but 0-2 is closed.
set(fewDescriptors [=[
for fd in /proc/self/fd/*; do
  fd=${fd##*/}
  if [ "$fd" -gt 2 ] 2>/dev/null; then eval "exec $fd>&-" 2>/dev/null; fi
done
unset DISPLAY WAYLAND_DISPLAY KELVANE_SCREENSHOT
export QT_QPA_PLATFORM=offscreen KELVANE_TEST_HOOKS=1 KELVANE_QUIT_AFTER_START=1 XDG_RUNTIME_DIR="$1"
shift
ulimit -n 4 && exec "$@"
]=])
execute_process(
  COMMAND bash -c "${fewDescriptors}" few "${OUT}/runtime" "${PROGRAM}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
if(NOT status STREQUAL "1" OR NOT out MATCHES "Too many open files" OR out MATCHES "${noDisplay}")
  message(SEND_ERROR "too few descriptors: kelvane3 ended with ${status} (expected 1 and Qt's reason):\n${out}")
endif()
file(REMOVE_RECURSE "${OUT}")
