#!/bin/bash
# The whole run in stream form, figures piped in, against the floor: a program that only writes
# the same six files to the same places. Wall time (median of 30 runs each, hyperfine) and peak
# resident memory (/usr/bin/time -v), side by side, as ratios.
# Usage: bench/compare.sh BUILD-WITH-BENCH
set -eu
build="$(cd "$1" && pwd)"
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run/home" "$work/reference"
cp "$build/8x8.fnt" "$build/hd.dat" "$work/run/"
{ echo i; echo 1000; echo 5; for _ in $(seq 11); do echo 2; done
  printf '%s\n' 200 400 50 10000 120 60 0 24 12 0 36 0 48 150; } >"$work/in"

# The reference files of one real run. Exit.txt lives only during a run: a run whose first fsync
# (the page's) fails stops after the report and leaves it.
cd "$work/run"
HOME="$work/run/home" "$build/ekonomik" <"$work/in" >/dev/null
cp "$work/run/home/Documents/Экономик/"* "$work/reference/"
HOME="$work/run/home" strace -f -o /dev/null -e trace=fsync -e inject=fsync:error=EIO:when=1 \
  "$build/ekonomik" <"$work/in" >/dev/null 2>&1 || true
mv "$work/run/Exit.txt" "$work/reference/Exit.txt"

export HOME="$work/run/home"
hyperfine --style basic --runs 60 --warmup 5 --export-json "$work/times.json" \
  --command-name ekonomik "$build/ekonomik < $work/in > /dev/null" \
  --command-name floor "$build/floor $work/reference" >&2
peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }
rss_program=$(peak sh -c "exec '$build/ekonomik' < '$work/in'")
rss_floor=$(peak "$build/floor" "$work/reference")

python3 - "$work/times.json" "$rss_program" "$rss_floor" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
program, floor = results["ekonomik"]["median"], results["floor"]["median"]
rss_program, rss_floor = int(sys.argv[2]), int(sys.argv[3])
print(f"whole run, median wall time: ekonomik {program * 1000:.2f} ms, floor {floor * 1000:.2f} ms, "
      f"ratio {program / floor:.2f} (target at most 1.10)")
print(f"peak resident memory: ekonomik {rss_program} KiB, floor {rss_floor} KiB, "
      f"ratio {rss_program / rss_floor:.2f} (target at most 1.05)")
PY
