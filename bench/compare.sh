#!/bin/bash
# The program against the tight floor (bench/floor.cc: only the durable file calls of a finished
# run, one write a file, linked statically), side by side with the same files in the same places:
# - a single run, figures from a file, on a disk and on a tmpfs: wall time (median of 60 runs,
#   hyperfine, no shell between) and peak resident memory (/usr/bin/time -v), as ratios;
# - a batch of SETS sets on every processor (ekonomik --batch) against SETS floors, as many at a
#   time, on the disk: wall time (median of 5) as a ratio, and the sets a second.
# Usage: bench/compare.sh BUILD-WITH-BENCH [SETS]
set -eu
build="$(cd "$1" && pwd)"
sets="${2:-400}"
jobs=$(nproc)
export LC_ALL=C.UTF-8
scratch=()
trap 'rm -rf "${scratch[@]}"' EXIT
figures=(1000 5 2 2 2 2 2 2 2 2 2 2 2 200 400 50 10000 120 60 0 24 12 0 36 0 48 150)

# work_in FOLDER: a new working folder under FOLDER, removed at the end, in $work.
work_in() {
  work=$(mktemp -d -p "$1" ekonomik-bench.XXXXXX)
  scratch+=("$work")
  mkdir -p "$work/run/home" "$work/reference"
  cp "$build/8x8.fnt" "$build/hd.dat" "$work/run/"
  { echo i; printf '%s\n' "${figures[@]}"; } >"$work/in"
}

# reference: the eight files of one real run into $work/reference. Exit.txt lives only during a
# run: its deletion is made to succeed without deleting it.
reference() {
  (cd "$work/run" && HOME="$work/run/home" strace -f -o /dev/null -P Exit.txt \
    -e trace=unlink,unlinkat -e inject=unlink,unlinkat:retval=0 \
    "$build/ekonomik" "$work/in" >/dev/null)
  mv "$work/run/Exit.txt" "$work/reference/"
  cp "$work/run/home/Documents/Экономик/"* "$work/reference/"
  [ "$(ls "$work/reference" | wc -l)" -eq 8 ] || { echo "compare.sh: no reference run" >&2; exit 1; }
}

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }

# single PLACE FOLDER [WALL-TARGET]: the single run against the floor in FOLDER.
single() {
  work_in "$2"
  reference
  (cd "$work/run" && HOME="$work/run/home" hyperfine -N --style basic --runs 60 --warmup 5 \
    --export-json "$work/times.json" \
    --command-name ekonomik "$build/ekonomik $work/in" \
    --command-name floor "$build/floor $work/reference" >&2)
  local rss_program rss_floor
  rss_program=$(cd "$work/run" && HOME="$work/run/home" peak "$build/ekonomik" "$work/in")
  rss_floor=$(cd "$work/run" && HOME="$work/run/home" peak "$build/floor" "$work/reference")
  python3 - "$1" "$3" "$work/times.json" "$rss_program" "$rss_floor" <<'PY'
import json, sys
place, target = sys.argv[1], sys.argv[2]
results = {r["command"]: r for r in json.load(open(sys.argv[3]))["results"]}
program, floor = results["ekonomik"]["median"], results["floor"]["median"]
rss_program, rss_floor = int(sys.argv[4]), int(sys.argv[5])
print(f"single run on {place}, median wall time: ekonomik {program * 1000:.2f} ms, "
      f"floor {floor * 1000:.2f} ms, ratio {program / floor:.2f} (target at most {target})")
print(f"single run on {place}, peak resident memory: ekonomik {rss_program} KiB, floor "
      f"{rss_floor} KiB (target at most 4096 KiB)")
PY
}

# batch FOLDER: the batch against as many floors, each pair of runs into a fresh output folder.
batch() {
  work_in "$1"
  if ! "$build/ekonomik" --batch-template >"$work/template" 2>/dev/null; then
    echo "batch: this ekonomik has no --batch"
    return
  fi
  reference
  { head -n 1 "$work/template"
    for i in $(seq "$sets"); do
      (IFS=';'; echo "s$i;i;${figures[*]}")
    done
  } >"$work/sets.csv"
  # Each makes every set.
  local program
  for program in "$build/ekonomik --batch $work/sets.csv -o $work/out -j $jobs" \
    "$build/floor $work/reference $sets $jobs $work/out"; do
    rm -rf "$work/out"
    (cd "$work/run" && HOME="$work/run/home" $program >/dev/null)
    [ "$(ls "$work/out/s$sets" | wc -l)" -eq 7 ] || { echo "compare.sh: a batch fell short" >&2; exit 1; }
  done
  (cd "$work/run" && HOME="$work/run/home" hyperfine -N --style basic --runs 5 --warmup 1 \
    --prepare "rm -rf $work/out" --export-json "$work/batch.json" \
    --command-name ekonomik "$build/ekonomik --batch $work/sets.csv -o $work/out -j $jobs" \
    --command-name floor "$build/floor $work/reference $sets $jobs $work/out" >&2)
  python3 - "$work/batch.json" "$sets" "$jobs" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
program, floor = results["ekonomik"]["median"], results["floor"]["median"]
sets, jobs = int(sys.argv[2]), sys.argv[3]
print(f"batch of {sets} sets, {jobs} at a time, on a disk, median wall time: ekonomik "
      f"{program * 1000:.0f} ms ({sets / program:.0f} sets a second), floor {floor * 1000:.0f} ms "
      f"({sets / floor:.0f} sets a second), ratio {program / floor:.2f}")
PY
}

# The disk: where the build lives. The tmpfs: /dev/shm, where the system has one there.
single "a disk ($(findmnt -n -o FSTYPE -T "$build" 2>/dev/null || stat -f -c %T "$build"))" \
  "$build" 1.00
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ]; then
  single "tmpfs" /dev/shm 1.50
else
  echo "single run on tmpfs: no tmpfs at /dev/shm"
fi
batch "$build"
