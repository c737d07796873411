#!/bin/sh
# make run at rest: boots the default machine as make run does (Windows,
# Ovimon, the background application, the screen file, the web view),
# waits for it to settle, then reads the process's own CPU time over a
# stretch of real time and prints it as a share of one core.
#
#   bench/idle_cpu.sh [BUILD [SECONDS]]     (build, 60 s)
set -eu
build=${1:-build}
seconds=${2:-60}
dir=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
# stdin stays open for as long as the measurement runs.
(sleep $((seconds + 60)) | "$build/bin/ovirapc" --run-default "$dir/machine" \
    --screen "$dir/screen.png" >"$dir/out.log" 2>&1) &
sleep 1
pid=$(pgrep -n -f "$dir/machine")
sleep 30
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
t0=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks)
end=$(date +%s.%N)
awk -v t0="$t0" -v t1="$t1" -v s="$start" -v e="$end" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "make run at rest: %.2f%% of a core over %.0f s\n", (t1 - t0) / hz / (e - s) * 100, e - s }'
