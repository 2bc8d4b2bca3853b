#!/usr/bin/env bash
# Runs every fuzz target listed in BUILD/fuzz-targets.txt (cmake/fuzz.cmake) for
# SECONDS each under libFuzzer, one after the other, and prints per target and
# in all the executions and the findings (inputs that crashed, leaked, hung or
# tripped a sanitizer; kept under BUILD/fuzz-work/<target>/findings/).
#
#   scripts/fuzz.sh BUILD [SECONDS] [TARGET...]
set -uo pipefail
build=${1:?usage: scripts/fuzz.sh BUILD [SECONDS] [TARGET...]}
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))
list="$build/fuzz-targets.txt"
[ -s "$list" ] || { echo "fuzz: no targets listed in $list" >&2; exit 2; }

total_runs=0
total_findings=0
printf '%-24s %14s %9s %8s\n' target executions findings seconds
while read -r name program corpus; do
    if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
    work="$build/fuzz-work/$name"
    mkdir -p "$work/corpus" "$work/findings"
    before=$(find "$work/findings" -type f | wc -l)
    log="$work/last-run.log"
    start=$(date +%s)
    "$program" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
        -timeout=10 -artifact_prefix="$work/findings/" "$work/corpus" "$corpus" >"$log" 2>&1
    status=$?
    end=$(date +%s)
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    runs=${runs:-0}
    after=$(find "$work/findings" -type f | wc -l)
    findings=$((after - before))
    if [ "$status" -ne 0 ] && [ "$findings" -eq 0 ]; then findings=1; fi
    printf '%-24s %14d %9d %8d\n' "$name" "$runs" "$findings" "$((end - start))"
    [ "$findings" -gt 0 ] && { echo "  see $log"; tail -n 30 "$log" | sed 's/^/  | /'; }
    total_runs=$((total_runs + runs))
    total_findings=$((total_findings + findings))
done <"$list"
printf '%-24s %14d %9d\n' "in all" "$total_runs" "$total_findings"
[ "$total_findings" -eq 0 ]
