#!/bin/bash
# Runs every command line of a case file with kelvane3-cli and compares what
# it prints (standard output, or the digest of a page file written to it, the
# status and standard error) with the outputs kept beside the cases.
#   legacy_outputs_check.sh TOOL CASES EXPECTED [--write]
set -u
tool=$1 cases=$2 expected=$3
err=$(mktemp)
trap 'rm -f "$err"' EXIT
run_all() {
  while IFS= read -r line; do
    [[ -z $line || $line == \#* ]] && continue
    IFS='|' read -r -a args <<<"$line"
    echo "### $line"
    if [[ ${args[0]} == pages ]]; then
      CUPS_SERVER="${TMPDIR:-/tmp}/no-print-system.sock" LC_ALL=C.UTF-8 "$tool" "${args[@]}" 2>"$err" | sha256sum | cut -d' ' -f1
      status=${PIPESTATUS[0]}
    else
      CUPS_SERVER="${TMPDIR:-/tmp}/no-print-system.sock" LC_ALL=C.UTF-8 "$tool" "${args[@]}" 2>"$err"
      status=$?
    fi
    echo "status $status"
    cat "$err"
  done <"$cases"
}
if [[ ${4:-} == --write ]]; then
  run_all >"$expected"
  exit 0
fi
diff -u "$expected" <(run_all) && echo "every output as kept"
