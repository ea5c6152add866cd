#!/bin/bash
# A soak of random but valid figure sets: negative, zero, huge, tiny, shares above 100 per cent.
# Each run ends with 0 or 205; each normal run leaves the whole page, four pictures, no Exit.txt.
set -u
. "$(dirname "$0")/common.sh" "$@"
runs="${3:-300}"

python3 - "$work" "$runs" <<'PY'
import random, sys
work, runs = sys.argv[1], int(sys.argv[2])
random.seed(20261222)
def figure():
    kind = random.random()
    if kind < 0.1: return "0"
    if kind < 0.2: return random.choice(["1e37", "-1e37", "1.5e38", "1e-39", "-3e-38", "1e30"])
    if kind < 0.3: return "%.6g" % random.uniform(-1e6, 1e6)
    if kind < 0.4: return "%de%d" % (random.randint(-9, 9), random.randint(-40, 38))
    return "%.3f" % random.uniform(0, 5000)
for i in range(runs):
    with open(f"{work}/in{i}", "w") as f:
        f.write(random.choice(["i", "o", "I", "x"]) + "\n")
        f.write("\n".join(figure() for _ in range(27)) + "\n")
PY

make_run_dir "$work/run"
ok=0
for i in $(seq 0 $((runs - 1))); do
  rm -rf "$work/run/home" "$work/run/Exit.txt" && mkdir "$work/run/home"
  (cd "$work/run" && HOME="$work/run/home" "$program" <"$work/in$i" >/dev/null 2>"$work/err")
  status=$?
  out="$work/run/home/Documents/Экономик"
  case "$status" in
    0)
      ok=$((ok + 1))
      [ -e "$work/run/Exit.txt" ] && fail "run $i: Exit.txt left"
      [ "$(grep -c '<h5>' "$out/index.html")" -eq 12 ] || fail "run $i: page without 12 months"
      [ "$(grep -c $'\r$' "$out/index.html")" -ge 400 ] || fail "run $i: page too short"
      tail -c 9 "$out/index.html" | grep -q '</html>' || fail "run $i: page not complete"
      for p in spol pv vr rp; do
        [ "$(stat -c %s "$out/$p.bmp")" = 26462 ] || fail "run $i: $p.bmp not 26,462 bytes"
      done
      ;;
    205) grep -q '^Runtime error 205 at ' "$work/err" || fail "run $i: 205 without its line" ;;
    *) fail "run $i: status $status: $(cat "$work/err")"; cp "$work/in$i" "/tmp/ekonomik-soak-$i" ;;
  esac
done
[ "$ok" -ge $((runs / 10)) ] || fail "too few normal ends ($ok) for the soak to mean much"
finish "$runs runs, $ok normal ends"
