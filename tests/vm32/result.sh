#!/usr/bin/env bash
# One scenario's result from the emulated machine's run (run.sh):
#
#   result.sh OUT_DIR NAME                      prints its output, exits with its status
#   result.sh OUT_DIR NAME --fails-with TEXT    passes when it failed, saying TEXT
#
# No result at all (the machine failed or did not get there) is a failure; a skipped
# machine (emulation impossible) skips, with the reason.
set -euo pipefail
out=$1 name=$2
if [ -f "$out/skipped" ]; then
    echo "SKIP: $(cat "$out/skipped")"
    exit 77
fi
log=$out/results/$name.log
[ -f "$out/results/$name.rc" ] || { echo "FAIL: the emulated machine gave no result for $name (see $out/console.log)"; exit 1; }
rc=$(cat "$out/results/$name.rc")
cat "$log"
if [ "${3:-}" = --fails-with ]; then
    [ "$rc" != 0 ] || { echo "FAIL: $name passed; the faulty file went unnoticed"; exit 1; }
    grep -qF -- "$4" "$log" || { echo "FAIL: $name failed, but not by saying: $4"; exit 1; }
    echo "ok: $name failed (exit $rc), saying: $4"
    exit 0
fi
exit "$rc"
