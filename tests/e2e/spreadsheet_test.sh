#!/bin/bash
# indicators.csv opened by a real spreadsheet: LibreOffice Calc, headless, reads it with the
# Russian conventions (";", decimal comma, UTF-8 with a byte-order mark) and converts it to a
# flat OpenDocument sheet; every cell read back must be the program's own name, label or number.
set -u
. "$(dirname "$0")/common.sh" "$@"
export HOME="$work/home"  # LibreOffice's profile too
mkdir -p "$HOME"

check() {  # check NAME FIGURES...
  local name="$1"
  shift
  make_run_dir "$work/run"
  printf '%s\n' "$@" >"$work/in"
  (cd "$work/run" && HOME="$work/run/home" "$program" <"$work/in" >/dev/null 2>&1) ||
    { fail "$name: the run failed"; return; }
  local csv="$work/run/home/Documents/Экономик/indicators.csv"
  rm -rf "$work/sheet"
  soffice --headless "-env:UserInstallation=file://$work/profile" --infilter="CSV:59,34,76,1,,1049" \
    --convert-to fods --outdir "$work/sheet" "$csv" >/dev/null 2>&1
  [ -f "$work/sheet/indicators.fods" ] || { fail "$name: LibreOffice did not read the file"; return; }
  python3 - "$csv" "$work/sheet/indicators.fods" <<'PY' || fail "$name: the sheet differs"
import sys, xml.etree.ElementTree as ET
ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0"}
csv = open(sys.argv[1], encoding="utf-8-sig").read().split("\r\n")[:-1]
rows = []
for row in ET.parse(sys.argv[2]).findall(".//table:table-row", ns):
    cells = []
    for cell in row.findall("table:table-cell", ns):
        repeat = int(cell.get("{%s}number-columns-repeated" % ns["table"], "1"))
        kind = cell.get("{%s}value-type" % ns["office"])
        value = cell.get("{%s}value" % ns["office"])
        text = "".join(cell.itertext()).strip()
        cells += [(kind, value, text)] * min(repeat, 14)
    rows.append(cells[:14])
bad = 0
if len(rows) < len(csv):
    print("rows:", len(rows), "of", len(csv)); sys.exit(1)
for i, line in enumerate(csv):
    fields = line.split(";")
    for j, field in enumerate(fields):
        kind, value, text = rows[i][j] if j < len(rows[i]) else (None, None, "")
        if i > 0 and j >= 2:  # a number, with a decimal comma
            if kind != "float" or float(value) != float(field.replace(",", ".")):
                print("row", i, "column", j, repr(field), "read as", kind, value); bad += 1
        elif text != field:
            print("row", i, "column", j, repr(field), "read as", repr(text)); bad += 1
sys.exit(1 if bad else 0)
PY
}

check "the example" i 1000 5 2 2 2 2 2 2 2 2 2 2 2 200 400 50 10000 120 60 0 24 12 0 36 0 48 150
check "negatives, fractions and exponents" o -1000 -5 7.25 0 100 -3.6 1e2 .5 +7 33.3333 2.5e-1 \
  0.001 99 -200 400.125 -50 1e6 -120 60 0.000001 24 12 -0 36 1e-30 -48 -150
check "large amounts" i 1e30 1 2 3 4 5 6 7 8 9 10 11 12 3e29 7e28 1e25 1e33 1e31 2e31 3e31 4e31 \
  5e31 6e31 7e31 8e31 9e31 35.6
finish "LibreOffice Calc reads indicators.csv as the program wrote it"
