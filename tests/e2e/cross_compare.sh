#!/bin/bash
# The same bytes on another processor or system: 200 random figure sets through the program
# under test (through EMULATOR, when set) and through the reference build of this machine, the
# page and the four pictures compared. Usage: cross_compare.sh PROGRAM BUILD REFERENCE-PROGRAM
set -u
. "$(dirname "$0")/common.sh" "$(realpath "$1")" "$(realpath "$2")"
reference="$(realpath "$3")"
count="${CROSS_COMPARE_SETS:-200}"

outputs_of() {  # outputs_of PROGRAM DIR: runs it on $work/in in DIR, prints its status and sums
  make_run_dir "$2"
  mkdir -p "$2/home/Documents"
  (cd "$2" && HOME="$2/home" "$1" -o "$2/home/Documents/Экономик" <"$work/in" >"$2/said" 2>&1
    echo "status $?")
  for f in index.html spol.bmp pv.bmp vr.bmp rp.bmp; do
    echo "$f $(sha256sum 2>/dev/null <"$2/home/Documents/Экономик/$f" | cut -c1-16)"
  done
}

# Figures of every size the users type: small and large amounts, fractions, percents around the
# border of 3.6, negatives, exponents; one set a line, the browser key first.
awk -v n="$count" 'BEGIN {
  srand(20261222)
  for (s = 0; s < n; s++) {
    line = (rand() < 0.5) ? "i" : "o"
    for (f = 1; f <= 27; f++) {
      r = rand()
      if (r < 0.3) v = sprintf("%.3f", rand() * 10000)
      else if (r < 0.5) v = sprintf("%.1f", 2 + rand() * 3)
      else if (r < 0.6) v = sprintf("%d", int(rand() * 1000000))
      else if (r < 0.7) v = sprintf("-%.2f", rand() * 500)
      else if (r < 0.8) v = sprintf("%.6fe%d", rand() * 9, int(rand() * 60) - 30)
      else if (r < 0.9) v = "3.6"
      else v = sprintf("%.12f", rand())
      line = line " " v
    }
    print line
  }
}' >"$work/sets"

set_number=0
while read -r -a figures; do
  set_number=$((set_number + 1))
  printf '%s\n' "${figures[@]}" >"$work/in"
  got=$(outputs_of "$program" "$work/a")
  want=$(outputs_of "$reference" "$work/b")
  # An emulator may now and then fail to start a program (a set under wine once differed and not
  # again in 600 runs): a run that ended otherwise than the reference's is run once more, its first
  # ending told. Bytes that differ after the same ending are a failure at once.
  if [ "${got%%$'\n'*}" != "${want%%$'\n'*}" ]; then
    echo "NOTE: set $set_number: this build's run ended with ${got%%$'\n'*}, the reference's" \
      "with ${want%%$'\n'*}; run again. It said: $(tail -n 2 "$work/a/said" | tr '\n' ' ')"
    got=$(outputs_of "$program" "$work/a")
  fi
  if [ "$got" != "$want" ]; then
    fail "set $set_number (${figures[*]}): the outputs differ (the reference's, then this build's):"
    diff <(echo "$want") <(echo "$got") | grep '^[<>]'
    echo "what this build said:" && tail -n 3 "$work/a/said"
  fi
done <"$work/sets"
finish "$count random figure sets give the same bytes"
