#!/bin/bash
# The batch's group commit made durable two ways, side by side on the disk where the build lives:
# one syncfs of the file system (the program as it is), and every file of the group synced on its
# own, every fsync issued at once from threads and waited for together (the program with
# bench/group_sync_by_files.patch, which syncs only the batch's own files). Prints each round's wall
# time and the cache flushes the device was asked for (/proc/diskstats), which tell why.
# Usage: bench/group_sync.sh [SETS [ROUNDS]] (2000 and 3)
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
sets="${1:-2000}"
rounds="${2:-3}"
work=$(mktemp -d -p "$here/.." group-sync.XXXXXX)
trap 'git -C "$here/.." worktree remove --force "$work/tree" 2>/dev/null; rm -rf "$work"' EXIT
git -C "$here/.." worktree add -q --detach "$work/tree" HEAD
git -C "$work/tree" apply "$here/group_sync_by_files.patch"
cmake -S "$work/tree" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DEKONOMIK_TESTS=OFF >/dev/null
cmake --build "$work/build" -j"$(nproc)" >/dev/null
program="$work/build/ekonomik"
mkdir -p "$work/run/home"
cp "$work/build/8x8.fnt" "$work/build/hd.dat" "$work/run/"
figures="1000;5;2;2;2;2;2;2;2;2;2;2;2;200;400;50;10000;120;60;0;24;12;0;36;0;48;150"
{ "$program" --batch-template | head -n 1
  for i in $(seq "$sets"); do echo "s$i;i;$figures"; done
} >"$work/run/sets.csv"
device=$(basename "$(findmnt -n -o SOURCE -T "$work")")
flushes() { awk -v d="$device" '$3 == d {print $19}' /proc/diskstats; }
for round in $(seq "$rounds"); do
  for mode in syncfs files; do
    rm -rf "$work/run/out"
    sync
    before=$(flushes)
    start=$(date +%s.%N)
    (cd "$work/run" && HOME="$work/run/home" EKONOMIK_GROUP_SYNC=$mode \
      "$program" --batch sets.csv -o out -j "$(nproc)" >/dev/null)
    end=$(date +%s.%N)
    after=$(flushes)
    echo "round $round, $sets sets, $mode: $(echo "$end - $start" | bc) s," \
      "${before:+$((after - before)) device flushes}"
  done
done
