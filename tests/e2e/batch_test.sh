#!/bin/bash
# ekonomik --batch: every set's seven files byte for byte those of a single run with the same key
# and figures; bad rows told in the summary with their code and line while the rest goes on; the
# summary read as a spreadsheet reads it; a batch killed at a random instant leaves only whole
# sets, and the next one finishes.
# Usage: batch_test.sh PROGRAM BUILD [SETS]: SETS random sets besides the golden ones (40).
set -u
. "$(dirname "$0")/common.sh" "$(realpath "$1")" "$(realpath "$2")"
here="$(dirname "$0")"
random_sets="${3:-40}"
make_run_dir "$work/run"
export HOME="$work/run/home"

# A batch starts its workers as the system starts any program: under qemu's user mode that needs
# the kernel to know the processor's programs (binfmt_misc), which a cross build's host may not.
case "${EMULATOR:-}" in
  *qemu-*)
    processor="${EMULATOR##*qemu-}"
    processor="${processor%% *}"
    if ! grep -qs '^enabled' "/proc/sys/fs/binfmt_misc/qemu-$processor"; then
      skip "no binfmt_misc entry for $processor: the emulated program cannot start workers"
      finish "skipped"
    fi ;;
esac

# variants SEED OUT.csv EXPECT.tsv: a variants' file of the golden cases, random sets (with
# decimal points and commas, quoted names, Russian names) and bad rows; EXPECT.tsv says, for each
# row, its line, its name, the code it must end with, its key and the figures a single run is
# given (apart by the unit separator, which no name holds).
variants() {
  python3 - "$here/golden_cases.tsv" "$random_sets" "$@" <<'PY'
import random, sys
cases, count, seed, out, expect = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
rnd = random.Random(seed)
US = "\x1f"  # between the fields of EXPECT.tsv: a name may hold anything a file name may
rows = []  # (fields, code, key, figures in the reader's form)
for line in open(cases, encoding="utf-8"):
    name, answers = line.rstrip("\n").split("\t")
    key, *figures = answers.split()
    rows.append(([name, key] + figures, 0, key, figures))
def number():
    kind = rnd.randrange(6)
    if kind == 0: return str(rnd.randint(-500, 5000))
    if kind == 1: return "%.*f" % (rnd.randint(1, 4), rnd.uniform(-100, 10000))
    if kind == 2: return "%de%d" % (rnd.randint(1, 9), rnd.randint(-3, 6))
    return "%.2f" % rnd.uniform(0, 60)
names = ["set;%d" % seed, "Иванов И. И.x", "a&b#c %41", "  lead", "Ёлка", "x'y"]
for i in range(count):
    key = rnd.choice("ioIO")
    figures = [number() for _ in range(27)]
    written = [f.replace(".", ",") if rnd.random() < 0.5 else f for f in figures]
    name = names[i] if i < len(names) else "r%03d" % i
    rows.append(([name, key] + written, 0, key.lower(), figures))
ok = ["b"] + ["1"] * 27
bad = [
    (["bad-abc", "i", "abc"] + ok[2:], 106),
    (["bad-large", "o", "3e38"] + ok[2:], 205),
    (["bad-comma", "i"] + ok[2:] + ["1,5,2"], 106),
    (["bad-key", "x"] + ok[1:], 64),
    (["bad-short", "i"] + ok[1:26], 100),
    (["CON", "i"] + ok[1:], 64),
    (["../escape", "i"] + ok[1:], 64),
    (["a/b", "i"] + ok[1:], 64),
    (["..", "i"] + ok[1:], 64),
    (["", "i"] + ok[1:], 64),
    (["trailing.", "i"] + ok[1:], 64),
    (["q?", "i"] + ok[1:], 64),
    (["summary.csv", "i"] + ok[1:], 64),
]
# Figures a Real holds, with results it does not: the worker's own stop, 205.
rows.insert(rnd.randrange(len(rows) + 1), (["calc-large", "i"] + ["1e38"] * 27, 0, "i", ["1e38"] * 27))
for fields, code in bad:
    at = rnd.randrange(len(rows) + 1)
    rows.insert(at, (fields, code, None, None))
# After the row whose name they take again: the same name, and the same in another case.
taken = "r%03d" % (count - 1) if count > len(names) else "example"
rows.append(([taken, "i"] + ok[1:], 64, None, None))
rows.append(([taken.upper(), "i"] + ok[1:], 64, None, None))
def field(text):
    return '"' + text.replace('"', '""') + '"' if any(c in text for c in ';"') else text
with open(out, "w", encoding="utf-8-sig", newline="") as f, open(expect, "w", encoding="utf-8") as e:
    f.write("Имя;Браузер;" + ";".join("ч%d" % i for i in range(27)) + "\r\n")
    for n, (fields, code, key, figures) in enumerate(rows, start=2):
        f.write(";".join(field(x) for x in fields) + "\r\n")
        e.write(US.join([str(n), fields[0], str(code), key or "-", " ".join(figures or [])]) + "\n")
    f.write(";;;\r\n")  # the empty row a spreadsheet leaves
PY
}

# A line of the summary split as a spreadsheet splits it.
cat >"$work/csvfields.py" <<'PY'
def fields(line):
    out, cur, quoted, i = [], "", False, 0
    while i < len(line):
        c = line[i]
        if quoted and c == '"' and line[i + 1:i + 2] == '"': cur += '"'; i += 1
        elif c == '"': quoted = not quoted
        elif c == ";" and not quoted: out.append(cur); cur = ""
        else: cur += c
        i += 1
    return out + [cur]
PY

# batch OUT CSV [ARGS...]: a batch in the run folder; its status in $status, its output in
# $work/stdout and $work/stderr.
batch() {
  local out="$1" csv="$2"
  shift 2
  (cd "$work/run" && "$program" --batch "$csv" -o "$out" "$@" >"$work/stdout" 2>"$work/stderr")
  status=$?
}

# reference EXPECT.tsv DIR: each set of EXPECT that must succeed made by a single run into
# DIR/<line>; the sets the calculation refuses are told by the single run's status.
reference() {
  local line name code key figures
  mkdir -p "$2"
  while IFS=$'\x1f' read -r line name code key figures; do
    [ "$key" = "-" ] && continue
    # shellcheck disable=SC2086
    printf '%s\n' "$key" $figures >"$work/figures"
    (cd "$work/run" && "$program" -o "$2/$line" "$work/figures" >/dev/null 2>&1)
    echo "$?" >"$2/$line.status"
  done <"$1"
}

# same_set A B: whether the two folders hold the same outputs: each of the seven files byte for
# byte the same, or missing from both.
same_set() {
  local f
  for f in $outputs; do
    # A file neither has is the same: a set whose figures failed has no outputs at all.
    [ -e "$1/$f" ] || [ -e "$2/$f" ] || continue
    cmp -s "$1/$f" "$2/$f" || return 1
  done
}

# whole_set DIR OLD NEW: whether DIR holds the set of OLD or that of NEW, once the next start of
# the program there has finished or undone a commit a kill broke off (one that then stops at
# once, for want of figures).
whole_set() {
  same_set "$1" "$2" || same_set "$1" "$3" && return 0
  (cd "$work/run" && "$program" -o "$1" </dev/null >/dev/null 2>&1)
  same_set "$1" "$2" || same_set "$1" "$3"
}

# check_sets EXPECT.tsv OUT REF: every good set in OUT as its single run made it.
check_sets() {
  local line name code key figures
  while IFS=$'\x1f' read -r line name code key figures; do
    [ "$key" = "-" ] && continue
    if [ "$(cat "$3/$line.status")" = 0 ]; then
      same_set "$2/$name" "$3/$line" || fail "line $line ($name): not the single run's files"
    elif [ -e "$2/$name/index.html" ]; then
      fail "line $line ($name): a page although its single run failed"
    fi
  done <"$1"
}

# check_summary EXPECT.tsv OUT REF: summary.csv in the spreadsheet's convention, a row a set with
# its line, name and code, the yearly results the sums of indicators.csv; summary.html linking
# every page made.
check_summary() {
  PYTHONPATH="$work" python3 - "$@" <<'PY'
import html.parser, os, sys, urllib.parse
from csvfields import fields
expect, out, ref = sys.argv[1:4]
bad = 0
def fail(*what):
    global bad; bad += 1; print("FAIL: summary:", *what)
raw = open(os.path.join(out, "summary.csv"), "rb").read()
if not raw.startswith(b"\xef\xbb\xbf"): fail("no byte-order mark")
text = raw[3:].decode("utf-8")
if not text.endswith("\r\n") or "\n" in text.replace("\r\n", ""): fail("lines not ended by CR LF")
lines = text.split("\r\n")[:-1]
heading, rows = fields(lines[0]), [fields(l) for l in lines[1:]]
wanted = [l.rstrip("\n").split("\x1f") for l in open(expect, encoding="utf-8")]
if len(rows) != len(wanted): fail(len(rows), "rows for", len(wanted), "sets")
def indicator_sums(folder):
    sums = {}
    for l in open(os.path.join(folder, "indicators.csv"), encoding="utf-8-sig", newline="").read().split("\r\n")[1:-1]:
        f = l.split(";")
        sums[f[0]] = sum(float(x.replace(",", ".")) for x in f[2:])
    return sums
quantity = {"Полная себестоимость за год": "Полная себестоимость", "Валовая прибыль за год":
            "Валовая прибыль", "Выручка за год": "Выручка от реализации",
            "Чистая прибыль за год": "Чистая прибыль",
            "Рентабельность за год, %": "Рентабельность производства"}
for row, (line, name, code, key, figures) in zip(rows, wanted):
    if len(row) != len(heading): fail("line", line, "has", len(row), "fields"); continue
    status_file = os.path.join(ref, line + ".status")
    want = int(open(status_file).read()) if key != "-" else int(code)
    if row[0] != line or row[1] != name: fail("row", row[:2], "for line", line, name)
    if int(row[2]) != want: fail("line", line, name, "code", row[2], "wanted", want)
    if want == 0:
        sums = indicator_sums(os.path.join(ref, line))
        for column, value in zip(heading[4:], row[4:]):
            got, expected = float(value.replace(",", ".")), sums[quantity[column]]
            if column.endswith("%"): expected = expected / 12 * 100  # the months' mean, in per cent
            if abs(got - expected) > 1e-9 * max(1.0, abs(expected)):
                fail("line", line, column, value, "not the sum", expected)
    elif any(row[4:]) or not row[3]:
        fail("line", line, "failed, yet", row[3:])
class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(); self.links = []; self.charset = False
    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "meta" and attrs.get("charset", "").lower() == "utf-8": self.charset = True
        if tag == "a": self.links.append(attrs["href"])
page = Links()
page.feed(open(os.path.join(out, "summary.html"), encoding="utf-8").read())
if not page.charset: fail("summary.html declares no UTF-8")
made = sorted(name for line, name, code, key, figures in wanted
              if key != "-" and open(os.path.join(ref, line + ".status")).read().strip() == "0")
linked = sorted(urllib.parse.unquote(l)[:-len("/index.html")] for l in page.links)
if linked != made: fail("links", linked, "for the sets made", made)
for l in page.links:
    if not os.path.isfile(os.path.join(out, urllib.parse.unquote(l))): fail("a link to nothing:", l)
sys.exit(1 if bad else 0)
PY
}

# The whole batch against single runs, then the summary, the status and the last line.
variants 1 "$work/v.csv" "$work/v.tsv"
reference "$work/v.tsv" "$work/ref"
started=$(date +%s.%N)
batch "$work/out" "$work/v.csv" -j 3
took=$(echo "$(date +%s.%N) - $started" | bc)
failed=$(awk -F'\037' '$4 == "-"' "$work/v.tsv" | wc -l)
failed=$((failed + $(cat "$work"/ref/*.status | grep -vc '^0$')))
grep -qx 205 "$work"/ref/*.status || fail "no set the calculation refuses"
[ "$status" = 1 ] || fail "status $status with $failed sets failed"
last=$(tail -n 1 "$work/stdout")
case "$last" in *"с ошибкой $failed."*) ;; *) fail "last line: $last ($failed failed)" ;; esac
[ -s "$work/stderr" ] && fail "stderr not a terminal, yet: $(head -c 300 "$work/stderr")"
check_sets "$work/v.tsv" "$work/out" "$work/ref"
check_summary "$work/v.tsv" "$work/out" "$work/ref" || fail "summary"
# No name leaves the folder: nothing beside it; in it only the sets, the summary, the workers'
# folder and the lock.
[ -e "$work/escape" ] || [ -e "$work/run/escape" ] && fail "a name left the output folder"
[ -e "$work/out/a" ] && fail "a/b made a folder"
extra=$(cd "$work/out" && for f in * .*; do
  case "$f" in . | .. | .ekonomik-batch | .ekonomik.lock | summary.csv | summary.html) ;; *)
    grep -qxF "$f" <(cut -d$'\x1f' -f2 "$work/v.tsv") || echo "$f" ;; esac
done)
[ -n "$extra" ] && fail "in the output folder, not a set: $extra"

# A spreadsheet reads summary.csv: every yearly result a number, as indicators.csv is read.
if command -v soffice >/dev/null && [ -z "${EMULATOR:-}" ]; then
  soffice --headless "-env:UserInstallation=file://$work/profile" \
    --infilter="CSV:59,34,76,1,,1049" --convert-to fods --outdir "$work/sheet" \
    "$work/out/summary.csv" >/dev/null 2>&1
  python3 - "$work/out/summary.csv" "$work/sheet/summary.fods" <<'PY' || fail "LibreOffice read summary.csv otherwise"
import sys, xml.etree.ElementTree as ET
ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0"}
lines = open(sys.argv[1], encoding="utf-8-sig").read().split("\r\n")[1:-1]
sheet = ET.parse(sys.argv[2]).findall(".//table:table-row", ns)[1:]
bad = 0
for line, row in zip(lines, sheet):
    cells = []
    for cell in row.findall("table:table-cell", ns):
        repeat = int(cell.get("{%s}number-columns-repeated" % ns["table"], "1"))
        cells += [(cell.get("{%s}value-type" % ns["office"]), cell.get("{%s}value" % ns["office"]))] * min(repeat, 8)
    numbers = line.rsplit(";", 5)[1:]
    for (kind, value), field in zip(cells[4:9], numbers):
        if field and (kind != "float" or abs(float(value) - float(field.replace(",", "."))) >
                      1e-12 * abs(float(field.replace(",", ".")))):
            print("read", kind, value, "for", field); bad += 1
sys.exit(1 if bad or len(sheet) < len(lines) else 0)
PY
fi

# Killed at a random instant (the batch and its workers at once), a batch over whole sets of
# other figures leaves each set whole: all seven files of the old figures or all of the new.
# The next batch then finishes.
if [ -z "${EMULATOR:-}" ] && command -v setsid >/dev/null; then
  variants 2 "$work/w.csv" "$work/w.tsv"
  # The same names with the other figures: the rows of w in the order of v's names.
  python3 - "$work/v.tsv" "$work/w.tsv" "$work/w.csv" <<'PY'
import sys
v = [l.split("\x1f") for l in open(sys.argv[1], encoding="utf-8")]
w = [l.split("\x1f") for l in open(sys.argv[2], encoding="utf-8")]
good_v = [r for r in v if r[3] != "-" and r[1] != "calc-large"]
good_w = [r for r in w if r[3] != "-" and r[1] != "calc-large"]
with open(sys.argv[3], "w", encoding="utf-8-sig", newline="") as f, open(sys.argv[2], "w", encoding="utf-8") as e:
    f.write("Имя;Браузер;" + ";".join("ч%d" % i for i in range(27)) + "\r\n")
    for n, (a, b) in enumerate(zip(good_v, good_w), start=2):
        name = a[1]
        q = '"' + name.replace('"', '""') + '"' if any(c in name for c in ';"') else name
        f.write(";".join([q, b[3]] + b[4].split()) + "\r\n")
        e.write("\x1f".join([str(n), name, "0", b[3], b[4]]))
PY
  reference "$work/w.tsv" "$work/ref-w"
  # SIGKILL to the batch and its workers at once, twice; Ctrl-C's SIGINT to all of them; SIGTERM
  # to the batch alone, whose workers then finish the sets they have begun.
  for stop in "KILL -" "KILL -" "INT -" "TERM "; do
    rm -rf "$work/k" && cp -a "$work/out" "$work/k"
    # Within the time a whole batch takes, so that most stops fall in the middle of one.
    delay=$(python3 -c "import random; print('%.3f' % random.uniform(0.005, $took))")
    (cd "$work/run" && exec setsid "$program" --batch "$work/w.csv" -o "$work/k" -j 3 \
      >/dev/null 2>&1) &
    leader=$!
    sleep "$delay"
    kill "-${stop% *}" -- "${stop#* }$leader" 2>/dev/null
    wait "$leader"
    status=$?
    signal=$(kill -l "${stop% *}")
    [ "$status" = 0 ] || [ "$status" = $((128 + signal)) ] ||
      fail "SIG${stop% *} after ${delay}s: status $status"
    while pgrep -s "$leader" >/dev/null 2>&1; do sleep 0.05; done
    delay="SIG${stop% *} after $delay"
    # The summary left says what was done: every set it calls made is the new one.
    PYTHONPATH="$work" python3 - "$work/k/summary.csv" >"$work/listed" <<'PY'
import sys, csvfields
for line in open(sys.argv[1], encoding="utf-8-sig", newline="").read().split("\r\n")[1:-1]:
    row = csvfields.fields(line)
    if row[2] == "0": print(row[0])
PY
    [ -s "$work/k/summary.csv" ] || fail "$delay s: no summary"
    # A stop before the batch's first summary (it is put in place before any set is begun) leaves
    # the last batch's, which still tells the sets as they are.
    if cmp -s "$work/k/summary.csv" "$work/out/summary.csv"; then
      for set in "$work/out"/*/; do
        same_set "$set" "$work/k/$(basename "$set")" || fail "$delay s: an old set changed"
      done
      : >"$work/listed"
    fi
    while read -r line; do
      name=$(awk -F'\037' -v n="$line" '$1 == n { print $2 }' "$work/w.tsv")
      same_set "$work/k/$name" "$work/ref-w/$line" ||
        fail "$delay s: the summary calls line $line ($name) made, yet it is not"
    done <"$work/listed"
    while IFS=$'\x1f' read -r line name code key figures; do
      old=$(awk -F'\037' -v n="$name" '$2 == n && $4 != "-" { print $1 }' "$work/v.tsv")
      whole_set "$work/k/$name" "$work/ref/$old" "$work/ref-w/$line" ||
        fail "$delay s: $name is neither the old set nor the new one"
    done <"$work/w.tsv"
    batch "$work/k" "$work/w.csv" -j 2
    [ "$status" = 0 ] ||
      fail "the batch after the kill: status $status: $(tail -n 1 "$work/stdout") $(cat "$work/stderr")"
    check_sets "$work/w.tsv" "$work/k" "$work/ref-w"
    check_summary "$work/w.tsv" "$work/k" "$work/ref-w" || fail "summary after the kill"
  done

  # A worker's server killed from outside, alone, while its set runs: that set is told as
  # failed, the worker goes on with a new one, and every set the summary calls made is right.
  # The batch after it makes them all.
  rm -rf "$work/s"
  (cd "$work/run" && exec setsid "$program" --batch "$work/w.csv" -o "$work/s" -j 2 \
    >"$work/stdout" 2>"$work/stderr") &
  leader=$!
  servers=""
  for _ in $(seq 400); do
    servers=$(pgrep -P "$leader" -f -- --serve-batch-worker) && break
    sleep 0.002
  done
  # shellcheck disable=SC2086
  [ -n "$servers" ] && kill -KILL $servers
  wait "$leader"
  status=$?
  if [ -z "$servers" ]; then
    skip "no worker's server seen to kill"
  else
    [ "$status" = 0 ] || [ "$status" = 1 ] || fail "a server killed: the batch's status $status"
    grep -q "^Наборов: " "$work/stdout" || fail "a server killed: no last line"
    PYTHONPATH="$work" python3 - "$work/s/summary.csv" >"$work/listed" <<'PY'
import sys, csvfields
for line in open(sys.argv[1], encoding="utf-8-sig", newline="").read().split("\r\n")[1:-1]:
    row = csvfields.fields(line)
    if row[2] == "0": print(row[0])
PY
    while read -r line; do
      name=$(awk -F'\037' -v n="$line" '$1 == n { print $2 }' "$work/w.tsv")
      same_set "$work/s/$name" "$work/ref-w/$line" ||
        fail "a server killed: the summary calls line $line ($name) made, yet it is not"
    done <"$work/listed"
    # Every process of the batch gone (a killed server's run dies with it) before the next.
    while pgrep -s "$leader" >/dev/null 2>&1; do sleep 0.05; done
    batch "$work/s" "$work/w.csv" -j 2
    [ "$status" = 0 ] || fail "the batch after a server was killed: status $status"
    check_sets "$work/w.tsv" "$work/s" "$work/ref-w"
  fi
fi

# On a terminal, a progress line on stderr, redrawn in place a few times a second and cleared at
# the end; the standard output keeps only the last line.
if command -v script >/dev/null && [ -z "${EMULATOR:-}" ]; then
  python3 - "$work/v.csv" "$work/long.csv" <<'PY'
import sys
lines = open(sys.argv[1], encoding="utf-8-sig", newline="").read().split("\r\n")
good = [l for l in lines[1:] if l.startswith("r0")]
with open(sys.argv[2], "w", encoding="utf-8-sig", newline="") as f:
    f.write(lines[0] + "\r\n")
    for i in range(400):
        f.write("p%03d" % i + good[i % len(good)][4:] + "\r\n")
PY
  start=$(date +%s.%N)
  (cd "$work/run" && script -qefc "'$program' --batch '$work/long.csv' -o '$work/p' -j 2 2>&1" \
    /dev/null >"$work/tty")
  elapsed=$(echo "$(date +%s.%N) - $start" | bc)
  python3 - "$work/tty" "$elapsed" <<'PY' || fail "the progress line"
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace", newline="").read()
draws = re.findall(r"\r(\d+) из 400 наборов, \d+ в секунду(, осталось \d+ с)?", text)
if not draws: print("no progress line in", repr(text[-300:])); sys.exit(1)
if len(draws) > 4 * float(sys.argv[2]) + 2: print(len(draws), "draws in", sys.argv[2], "s"); sys.exit(1)
done = [int(d[0]) for d in draws]
if done != sorted(done): print("the count goes back:", done); sys.exit(1)
last = text.rstrip("\r\n").split("\n")[-1]
tail = last.split("\r")
# The line cleared before the last line: blanks over it, then the last line from the start.
if not tail[-1].startswith("Наборов: 400, готово 400") or tail[-2].strip():
    print("the end:", repr(last[-200:])); sys.exit(1)
PY
fi

# A variants' file that is missing is error 2, with advice about that file rather than the
# resources; one that is a folder is 5.
batch "$work/m" "$work/missing.csv"
[ "$status" = 2 ] || fail "a missing variants' file: status $status"
grep -q "8x8.fnt" "$work/stderr" && fail "a missing variants' file: advice about the resources"
batch "$work/m" "$work"
[ "$status" = 5 ] || fail "a folder as the variants' file: status $status"

# The template is a file the batch takes.
(cd "$work/run" && "$program" --batch-template >"$work/t.csv") || fail "--batch-template: $?"
batch "$work/t" "$work/t.csv"
[ "$status" = 0 ] || fail "the template's row: status $status: $(cat "$work/stdout")"

# rows FILE ENDING LINE...: a variants' file of the lines given, each a name and its key for the
# example's figures unless it has a ";" of its own.
rows() {
  python3 - "$@" <<'PY'
import sys
out, end, lines = sys.argv[1], sys.argv[2].encode().decode("unicode_escape"), sys.argv[3:]
figures = ";1000;5;2;2;2;2;2;2;2;2;2;2;2;200;400;50;10000;120;60;0;24;12;0;36;0;48;35,6"
with open(out, "wb") as f:
    for l in lines:
        l = l.encode("utf-8", "surrogateescape").decode("unicode_escape").encode("latin-1")
        f.write(l + (figures.encode() if l.count(b";") == 1 else b"") + end.encode())
PY
}
heading="Имя;Браузер;ч"

# No set is lost: a first line that is a set is run, and so are lines ended by CR alone; a file
# without a set, or whose first line is neither a heading nor a set, stops before any set.
rows "$work/r.csv" '\r\n' 'first;i' 'second;o'
batch "$work/r" "$work/r.csv"
[ "$status" = 0 ] || fail "no heading: status $status: $(cat "$work/stderr")"
[ -f "$work/r/first/index.html" ] && [ -f "$work/r/second/index.html" ] || fail "no heading: a set lost"
rows "$work/cr.csv" '\r' "$heading" 'one;i' 'two;o'
batch "$work/cr" "$work/cr.csv"
[ "$status" = 0 ] || fail "CR alone: status $status"
[ -f "$work/cr/one/index.html" ] && [ -f "$work/cr/two/index.html" ] || fail "CR alone: a set lost"
grep -q '^3;two;0;' "$work/cr/summary.csv" || fail "CR alone: two is not line 3"
: >"$work/empty.csv"
rows "$work/heading.csv" '\r\n' "$heading"
rows "$work/neither.csv" '\r\n' 'x;i;1;abc;;;;;;;;;;;;;;;;;;;;;;;;;' 'two;o'
for csv in empty heading neither; do
  batch "$work/$csv" "$work/$csv.csv"
  case "$csv" in neither) want=106 ;; *) want=100 ;; esac
  [ "$status" = "$want" ] || fail "$csv: status $status, not $want"
  grep -q "line [12]" "$work/stderr" || fail "$csv: no line named: $(cat "$work/stderr")"
  [ -e "$work/$csv/two" ] || [ -e "$work/$csv/summary.csv" ] && fail "$csv: a set begun"
done

# Names that would share a folder where case is ignored, or take a file the program keeps in
# its folder: bad rows, and the program runs in the folder afterwards as before.
make_run_dir "$work/own"
rows "$work/own.csv" '\r\n' "$heading" 'Київ;i' 'КИЇВ;i' '8x8.fnt;i' 'HD.DAT;i' 'exit.txt;i' \
  'Summary.csv;o' 'ok;o'
(cd "$work/own" && "$program" --batch "$work/own.csv" -o . >"$work/stdout" 2>"$work/stderr")
status=$?
[ "$status" = 1 ] || fail "own names: status $status"
for line in 3 4 5 6 7; do
  grep -q "^$line;[^;]*;64;" "$work/own/summary.csv" || fail "own names: line $line not refused"
done
cmp -s "$work/own/8x8.fnt" "$work/run/8x8.fnt" && cmp -s "$work/own/hd.dat" "$work/run/hd.dat" ||
  fail "own names: a resource replaced"
[ -d "$work/own/Київ" ] && [ -f "$work/own/ok/index.html" ] || fail "own names: a set lost"
example_figures >"$work/own-figures"
(cd "$work/own" && HOME="$work/own/home" "$program" -o . "$work/own-figures" >/dev/null 2>&1) ||
  fail "own names: a single run in the folder afterwards: status $?"

# A bad row's name with NUL, ESC, other controls or bytes that are no UTF-8 leaves both summaries
# valid UTF-8 without a control character; names that begin as formulas are text in a
# spreadsheet that evaluates formulas, and the numbers stay numbers.
rows "$work/odd.csv" '\r\n' "$heading" 'nul\x00;x' 'esc\x1b[31m;x' 'bad\xff\xc0;x' 'del\x7f\xc2\x85;x' \
  '=1+2;i' '+3;o' '-2+5;i' '@SUM(1);o' '"=HYPERLINK(""http://x"";""y"")";x'
batch "$work/odd" "$work/odd.csv"
[ "$status" = 1 ] || fail "odd names: status $status"
python3 - "$work/odd/summary.csv" "$work/odd/summary.html" <<'PY' || fail "odd names: a summary"
import sys, unicodedata
for path in sys.argv[1:]:
    text = open(path, "rb").read().decode("utf-8")  # strict: any byte that is no UTF-8 fails
    controls = [hex(ord(c)) for c in text.replace("\r\n", "") if unicodedata.category(c) == "Cc"]
    if controls: print(path, "holds controls", controls); sys.exit(1)
PY
if command -v soffice >/dev/null && [ -z "${EMULATOR:-}" ]; then
  # Token 13 of the filter: formulas evaluated, as Excel always does.
  soffice --headless "-env:UserInstallation=file://$work/profile" \
    --infilter="CSV:59,34,76,1,,1049,false,false,false,false,false,-1,true" --convert-to fods \
    --outdir "$work/oddsheet" "$work/odd/summary.csv" >/dev/null 2>&1
  python3 - "$work/oddsheet/summary.fods" <<'PY' || fail "odd names: a spreadsheet ran a cell"
import sys, xml.etree.ElementTree as ET
ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0"}
names = {"=1+2": "i", "+3": "o", "-2+5": "i", "@SUM(1)": "o", '=HYPERLINK("http://x";"y")': "x"}
bad, seen = 0, set()
for row in ET.parse(sys.argv[1]).findall(".//table:table-row", ns)[1:]:
    cells = row.findall("table:table-cell", ns)
    if any(c.get("{%s}formula" % ns["table"]) for c in cells):
        print("a formula in", ["".join(c.itertext()).strip() for c in cells]); bad += 1
    kind = cells[1].get("{%s}value-type" % ns["office"])
    shown = "".join(cells[1].itertext()).strip()
    if kind != "string": print("name", shown, "read as", kind); bad += 1
    if shown.startswith("'") and shown[1:] in names:
        seen.add(shown[1:])
        made = names[shown[1:]] != "x"
        kinds = [c.get("{%s}value-type" % ns["office"]) for c in cells[4:8]]
        if made and kinds != ["float"] * 4: print(shown, "results read as", kinds); bad += 1
if seen != set(names): print("rows missing:", set(names) - seen); bad += 1
sys.exit(1 if bad else 0)
PY
fi

# 10^5 rows are read and checked in well under the time the sets take: the summary, put in place
# before the first set, is there within seconds.
python3 - "$work/many.csv" <<'PY'
import sys
figures = ";1000;5;2;2;2;2;2;2;2;2;2;2;2;200;400;50;10000;120;60;0;24;12;0;36;0;48;35,6"
with open(sys.argv[1], "w", encoding="utf-8", newline="") as f:
    f.write("Имя;Браузер;ч\r\n" + "".join("s%06d;i%s\r\n" % (i, figures) for i in range(100000)))
PY
if command -v setsid >/dev/null; then
  (cd "$work/run" && exec setsid "$program" --batch "$work/many.csv" -o "$work/many" -j 1 \
    >/dev/null 2>&1) &
  leader=$!
  started=$(date +%s.%N)
  while [ ! -s "$work/many/summary.csv" ] && kill -0 "$leader" 2>/dev/null; do sleep 0.02; done
  took=$(echo "$(date +%s.%N) - $started" | bc)
  kill -KILL -- "-$leader" 2>/dev/null
  wait "$leader"
  [ -s "$work/many/summary.csv" ] || fail "10^5 rows: no summary"
  [ "$(echo "$took < 4" | bc)" = 1 ] || fail "10^5 rows: ${took}s before the first set"
fi

finish "every set of a batch is its single run's, and a killed batch leaves whole sets"
