#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a fixed number of inputs from
# its seeds in fuzz/corpus; what they find goes to a scratch folder, never
# into the seeds. Fails on the first crash, leak or sanitizer report.
#   fuzz/run.sh BUILD_DIR RUNS
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR RUNS}
runs=${2:?usage: fuzz/run.sh BUILD_DIR RUNS}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in "$build"/bin/*_fuzz; do
  name=$(basename "$target" _fuzz)
  mkdir -p "$scratch/$name"
  if ! "$target" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -artifact_prefix="$scratch/$name-" "$scratch/$name" "$here/corpus/$name" \
       > "$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log"
    echo "fuzz: $name failed; the input:"
    for crash in "$scratch/$name"-*; do od -c "$crash" | head -n 20; done
    exit 1
  fi
  echo "fuzz: $name $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$scratch/$name.log")"
done
