#!/bin/bash
# The program against the tight floor (bench/floor.cc: only the durable file calls of a finished
# run, one write a file, linked statically), side by side with the same files in the same places:
# - a single run, figures from a file, on a disk and on a tmpfs: wall time and peak resident
#   memory (/usr/bin/time -v), as ratios; and the run's own system calls replayed alone
#   (bench/replay.py), which tells the cost of its calls from that of its work;
# - a batch of SETS sets on every processor (ekonomik --batch) against SETS floors, as many at a
#   time, on the disk and on the tmpfs: wall time as a ratio, and the sets a second;
# - a batch of SINGLE-SETS sets against the same sets as single runs one after another, and on the
#   disk beside them the I/O peer (bench/io_peer.py: the same files written by as many processes,
#   each made durable on its own, computing nothing), the cache flushes each of them asks for
#   (strace's count of fsync, fdatasync and syncfs), and the bytes the batch writes for its
#   summaries against their final size;
# - the instructions of a single run and of the floor (callgrind), where valgrind is installed.
# The wall times are medians of rounds that take turns (hyperfine, no shell between): a shared
# machine's disk changes pace by the minute, and a ratio of two spans minutes apart would say so.
# Usage: bench/compare.sh BUILD-WITH-BENCH [SETS [SINGLE-SETS]]
set -eu
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
sets="${2:-400}"
single_sets="${3:-2000}"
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

# in_run COMMAND...: run in the working folder with its own HOME.
in_run() { (cd "$work/run" && HOME="$work/run/home" "$@"); }

# taking_turns ROUNDS RUNS [HYPERFINE-OPTIONS...] -- COMMAND...: the median wall time in seconds
# of each command, in their order on one line, over ROUNDS rounds of RUNS runs each.
taking_turns() {
  local rounds=$1 runs=$2 round
  shift 2
  local options=()
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  for round in $(seq "$rounds"); do
    in_run hyperfine -N --style none --runs "$runs" --warmup 1 "${options[@]}" \
      --export-json "$work/round$round.json" "$@" >/dev/null
  done
  python3 - "$work" "$rounds" "$@" <<'PY'
import json, statistics, sys
work, rounds, commands = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
times = {command: [] for command in commands}
for r in range(1, rounds + 1):
    for result in json.load(open(f"{work}/round{r}.json"))["results"]:
        times[result["command"]] += result["times"]
print(*(statistics.median(times[command]) for command in commands))
PY
}

peak() { in_run /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }

# replay: the system calls of one run as a program of their own ($work/replay, bench/replay.py),
# made where the runs are made; none without strace or a C compiler.
replay() {
  command -v strace >/dev/null && command -v cc >/dev/null || return 1
  in_run strace -o "$work/trace" "$build/ekonomik" "$work/in" >/dev/null
  python3 "$here/replay.py" "$work/trace" >"$work/replay.c"
  cc -O2 -static -w -o "$work/replay" "$work/replay.c"
}

# single PLACE FOLDER WALL-TARGET: the single run against the floor in FOLDER, and its own system
# calls replayed alone against the floor: what is left between them is the program's own work.
single() {
  work_in "$2"
  reference
  local commands=("$build/ekonomik $work/in" "$build/floor $work/reference")
  if replay; then commands+=("$work/replay"); fi
  local medians
  medians=$(taking_turns 6 10 -- "${commands[@]}")
  python3 - "$1" "$3" "$(peak "$build/ekonomik" "$work/in")" \
    "$(peak "$build/floor" "$work/reference")" $medians <<'PY'
import sys
place, target = sys.argv[1], sys.argv[2]
rss_program, rss_floor = int(sys.argv[3]), int(sys.argv[4])
program, floor = float(sys.argv[5]), float(sys.argv[6])
print(f"single run on {place}, median wall time: ekonomik {program * 1000:.2f} ms, "
      f"floor {floor * 1000:.2f} ms, ratio {program / floor:.2f} (target at most {target})")
if len(sys.argv) > 7:
    calls = float(sys.argv[7])
    print(f"single run on {place}, its system calls replayed alone: {calls * 1000:.2f} ms, "
          f"ratio {calls / floor:.2f} to the floor; the program's own work "
          f"{(program - calls) * 1000:.2f} ms")
print(f"single run on {place}, peak resident memory: ekonomik {rss_program} KiB, floor "
      f"{rss_floor} KiB (target at most 4096 KiB)")
PY
}

# batch PLACE FOLDER: the batch against as many floors in FOLDER, each run into a fresh output
# folder.
batch() {
  work_in "$2"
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
  local program="$build/ekonomik --batch $work/sets.csv -o $work/out -j $jobs"
  local floor="$build/floor $work/reference $sets $jobs $work/out"
  local command
  for command in "$program" "$floor"; do  # each makes every set
    rm -rf "$work/out"
    # shellcheck disable=SC2086
    in_run $command >/dev/null
    [ "$(ls "$work/out/s$sets" | wc -l)" -eq 7 ] || { echo "compare.sh: a batch fell short" >&2; exit 1; }
  done
  local medians
  medians=$(taking_turns 3 2 --prepare "rm -rf $work/out" -- "$program" "$floor")
  python3 - "$1" "$sets" "$jobs" $medians <<'PY'
import sys
place, sets, jobs = sys.argv[1], int(sys.argv[2]), sys.argv[3]
program, floor = float(sys.argv[4]), float(sys.argv[5])
print(f"batch of {sets} sets, {jobs} at a time, on {place}, median wall time: ekonomik "
      f"{program * 1000:.0f} ms ({sets / program:.0f} sets a second), floor {floor * 1000:.0f} ms "
      f"({sets / floor:.0f} sets a second), ratio {program / floor:.2f}")
PY
}

# one_by_one PLACE FOLDER [peer]: a batch of SINGLE_SETS sets on every processor against the same
# sets run as single processes one after another (each `ekonomik -o OUT/sN FIGURES`, started
# without a shell between), each into a fresh output folder; twice, taking turns. With peer, also
# the I/O peer taking turns with them, and the flushes and summary bytes (see the head).
one_by_one() {
  work_in "$2"
  "$build/ekonomik" --batch-template >"$work/template" 2>/dev/null || return 0
  reference
  mkdir "$work/peer-reference"
  for name in index.html spol.bmp pv.bmp vr.bmp rp.bmp figures.txt indicators.csv; do
    cp "$work/reference/$name" "$work/peer-reference/"
  done
  { head -n 1 "$work/template"
    for i in $(seq "$single_sets"); do
      (IFS=';'; echo "s$i;i;${figures[*]}")
    done
  } >"$work/sets.csv"
  { head -n 1 "$work/template"
    for i in $(seq 3000); do
      (IFS=';'; echo "s$i;i;${figures[*]}")
    done
  } >"$work/sets3000.csv"
  python3 - "$1" "$build/ekonomik" "$work" "$single_sets" "$jobs" "${3:-}" "$here/io_peer.py" <<'PY'
import os, re, shutil, statistics, subprocess, sys, time
place, program, work, sets, jobs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
with_peer, io_peer = sys.argv[6] == "peer", sys.argv[7]
run, env = f"{work}/run", dict(os.environ, HOME=f"{work}/run/home")
null = os.open(os.devnull, os.O_RDWR)
def batch(wrap=()):
    shutil.rmtree(f"{work}/out", ignore_errors=True)
    start = time.perf_counter()
    subprocess.run([*wrap, program, "--batch", f"{work}/sets.csv", "-o", f"{work}/out", "-j", jobs],
                   cwd=run, env=env, stdin=null, stdout=null, stderr=null, check=True)
    return time.perf_counter() - start
def peer():
    shutil.rmtree(f"{work}/out", ignore_errors=True)
    done = subprocess.run([sys.executable, io_peer, f"{work}/peer-reference", f"{work}/out",
                           str(sets), jobs], check=True, capture_output=True, text=True)
    return float(done.stdout)
# flushes(command...): the fsync, fdatasync and syncfs calls of a command and its processes.
def flushes(*command):
    shutil.rmtree(f"{work}/out", ignore_errors=True)
    log = f"{work}/strace.log"
    subprocess.run(["strace", "-f", "-c", "-o", log, "-e", "trace=fsync,fdatasync,syncfs",
                    *command], cwd=run, env=env, stdin=null, stdout=null, stderr=null, check=True)
    return sum(int(m.group(1)) for m in re.finditer(r"^\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)",
                                                  open(log).read(), re.M))
# The bytes the batch itself writes (its summaries, records and workers' resources), against the
# summaries' final size.
def summary_bytes():
    shutil.rmtree(f"{work}/out", ignore_errors=True)
    log = f"{work}/strace.log"
    subprocess.run(["strace", "-o", log, "-e", "trace=write,pwrite64", "-e", "signal=none",
                    program, "--batch", f"{work}/sets3000.csv", "-o", f"{work}/out", "-j", jobs],
                   cwd=run, env=env, stdin=null, stdout=null, stderr=null, check=True)
    written = sum(int(m.group(1)) for m in re.finditer(r"= (\d+)$", open(log).read(), re.M))
    final = sum(os.path.getsize(f"{work}/out/{n}") for n in ("summary.csv", "summary.html"))
    return written, final
def singles():
    shutil.rmtree(f"{work}/out", ignore_errors=True)
    os.mkdir(f"{work}/out")
    os.chdir(run)
    actions = [(os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, null, 1),
               (os.POSIX_SPAWN_DUP2, null, 2)]
    start = time.perf_counter()
    for i in range(1, sets + 1):
        pid = os.posix_spawn(program, [program, "-o", f"{work}/out/s{i}", f"{work}/in"], env,
                             file_actions=actions)
        _, status = os.waitpid(pid, 0)
        if status != 0: sys.exit(f"compare.sh: a single run failed ({status})")
    return time.perf_counter() - start
b, s, p = [], [], []
for _ in range(2):
    b.append(batch()); s.append(singles())
    if with_peer: p.append(peer())
b, s = statistics.median(b), statistics.median(s)
target = "0.20" if with_peer else "0.07"
print(f"{sets} sets on {place}: the batch ({jobs} at a time) {b:.2f} s, single runs one after "
      f"another {s:.2f} s: ratio {b / s:.3f} (target at most {target}), {sets / b:.0f} sets a second")
if with_peer:
    p = statistics.median(p)
    print(f"{sets} sets on {place}, the I/O peer (each file fsync'd, {jobs} processes): {p:.2f} s, "
          f"ratio {p / s:.3f} to the single runs")
    print(f"cache flushes asked for: the batch {flushes(program, '--batch', f'{work}/sets.csv', '-o', f'{work}/out', '-j', jobs)}, "
          f"the I/O peer {flushes(sys.executable, io_peer, f'{work}/peer-reference', f'{work}/out', str(sets), jobs)}")
    written, final = summary_bytes()
    print(f"the batch's own writes for 3000 sets: {written} bytes for summaries of {final} bytes "
          f"({written / final:.2f} times; target at most 4)")
PY
}

# what_if PLACE FOLDER: a sweep of 10,000 values and a sensitivity ranking against a single run on
# the same folder, taking turns, with the sweep's peak resident memory.
what_if() {
  work_in "$2"
  in_run "$build/ekonomik" -o "$work/out" "$work/in" >/dev/null 2>&1 || return 0
  local sweep="$build/ekonomik -o $work/out --sweep wages 0 20000 10000 $work/in"
  local sensitivity="$build/ekonomik -o $work/out --sensitivity $work/in"
  local medians
  medians=$(taking_turns 3 5 -- "$build/ekonomik -o $work/out $work/in" "$sweep" "$sensitivity")
  # shellcheck disable=SC2086
  python3 - "$1" "$(peak $sweep)" $medians <<'PY'
import sys
place, rss = sys.argv[1], int(sys.argv[2])
single, sweep, sensitivity = map(float, sys.argv[3:6])
print(f"what if on {place}: a sweep of 10,000 values {sweep * 1000:.0f} ms, {sweep / single:.0f} "
      f"single runs (target at most 100), peak {rss / 1024:.1f} MiB (at most 64); a sensitivity "
      f"ranking {sensitivity * 1000:.1f} ms, {sensitivity / single:.2f} single runs (at most 2)")
PY
}

# instructions: of a whole single run and of the floor, counted by callgrind: steadier than any
# time on a shared machine.
instructions() {
  work_in "$1"
  reference
  count() {
    in_run valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
      awk '/Collected/ {print $4}'
  }
  echo "instructions of a single run (callgrind): ekonomik $(count "$build/ekonomik" "$work/in")," \
    "floor $(count "$build/floor" "$work/reference")"
}

# The disk: where the build lives. The tmpfs: /dev/shm, where the system has one there.
disk="a disk ($(findmnt -n -o FSTYPE -T "$build" 2>/dev/null || stat -f -c %T "$build"))"
tmpfs=""
[ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && tmpfs=/dev/shm
# EKONOMIK_BENCH_STAGES: the stages to run, of single batch one_by_one what_if instructions (all
# of them when unset).
stages=" ${EKONOMIK_BENCH_STAGES:-single batch one_by_one what_if instructions} "
stage() { case "$stages" in *" $1 "*) return 0 ;; *) return 1 ;; esac; }
if stage single; then
  single "$disk" "$build" 1.00
  if [ -n "$tmpfs" ]; then single tmpfs "$tmpfs" 1.50; else echo "single run on tmpfs: none"; fi
fi
if stage batch; then
  batch "$disk" "$build"
  [ -z "$tmpfs" ] || batch tmpfs "$tmpfs"
fi
if stage one_by_one; then
  one_by_one "$disk" "$build" peer
  [ -z "$tmpfs" ] || one_by_one tmpfs "$tmpfs"
fi
if stage what_if; then what_if "$disk" "$build"; fi
if stage instructions && command -v valgrind >/dev/null; then instructions "$build"; fi
