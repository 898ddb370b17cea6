#!/bin/sh
# SPDX-License-Identifier: MIT
# Starts the desktop program on Qt's offscreen platform with a temporary
# folder and a runtime folder of its own, sends it SIGTERM once its event
# loop runs, and checks that it ended by that signal and left nothing in the
# temporary folder. Run by ctest as: terminated_check.sh PROGRAM OUT
program=$1 out=$2
rm -rf "$out"
mkdir -p "$out/tmp" "$out/runtime"
chmod 700 "$out/runtime"
env -u KELVANE_TEST_HOOKS -u KELVANE_QUIT_AFTER_START -u KELVANE_SCREENSHOT QT_QPA_PLATFORM=offscreen \
  TMPDIR="$out/tmp" XDG_RUNTIME_DIR="$out/runtime" "$program" &
pid=$!
# Its windows are up once it waits in the event loop (state S, sleeping).
for _ in $(seq 100); do
  state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$pid/status" 2>/dev/null)
  [ "$state" = S ] && break
  sleep 0.1
done
sleep 0.5
kill -TERM "$pid"
wait "$pid"
status=$?
left=$(ls -A "$out/tmp")
rm -rf "$out"
if [ "$status" -ne 143 ]; then
  echo "kelvane3 ended with status $status, not by SIGTERM (143)"
  exit 1
fi
if [ -n "$left" ]; then
  echo "kelvane3 left in its TMPDIR: $left"
  exit 1
fi
