#!/usr/bin/env bash
# Runs one fuzz target for a bounded time on its seed corpus in tests/fuzz/corpus/.
# New inputs go to a work corpus in the build tree; the seeds are only read.
# Usage: tests/fuzz/run_fuzzer.sh FUZZ_BUILD_DIR TARGET SECONDS
set -euo pipefail
build=$1 target=$2 seconds=$3
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/fuzz_$target"
if [ ! -x "$bin" ]; then
    echo "fuzz target $bin is not built (it needs clang++ and libclang-rt-14-dev: scripts/setup.sh)" >&2
    exit 1
fi
work="$build/work/$target"
mkdir -p "$work" "$build/artifacts"
exec "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=131072 \
    -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 "$work" "$here/corpus/$target"
