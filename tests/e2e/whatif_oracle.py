"""The questions' numbers checked against single runs of the program with the same figures.

Every single run's indicators.csv gives each quantity as the fewest digits that read back as its
Real; the year's results are worked out from them here with exact fractions, rounded as the
program's working precision rounds (64 bits, to nearest, ties to even) after every operation and
read back as a Real does (40 bits, the first dropped bit deciding). A question's number and the
single runs' agree when both read back as the same Real: then they are written with the same
digits.

Usage: whatif_oracle.py PROGRAM WORK  (WORK holds the resource files and the example's figures.txt
and the questions' outputs, as whatif_test.sh leaves them); prints a line a failure, exits with
their count.
"""
import csv
import os
import subprocess
import sys
from fractions import Fraction

program, work = sys.argv[1], sys.argv[2]
failures = []


def fail(message):
    failures.append(message)
    if len(failures) <= 20:
        print("FAIL: " + message)


def rounded(x, bits, ties_even):
    if x == 0:
        return Fraction(0)
    sign, a = (-1, -x) if x < 0 else (1, x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    while Fraction(2) ** e > a:
        e -= 1
    while Fraction(2) ** (e + 1) <= a:
        e += 1
    scaled = a * Fraction(2) ** (bits - 1 - e)
    q, rest = divmod(scaled.numerator, scaled.denominator)
    rest = Fraction(rest, scaled.denominator)
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and (not ties_even or q % 2 == 1)):
        q += 1
    return sign * Fraction(q) / Fraction(2) ** (bits - 1 - e)


def ext(x):  # an operation's result at working precision
    return rounded(x, 64, True)


def real(x):  # a value stored
    return rounded(x, 40, False)


def read_back(text):  # a number cell as the program reads it back
    return real(ext(Fraction(text.replace(",", "."))))


def cells_of(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        return list(csv.reader(f, delimiter=";"))


RESULT_ROWS = ["Полная себестоимость", "Валовая прибыль", "Выручка от реализации",
               "Чистая прибыль", "Рентабельность производства"]


def year_results(indicators):
    """The five results from a single run's indicators.csv."""
    rows = {row[0]: row[2:14] for row in cells_of(indicators)[1:]}
    results = []
    for r, name in enumerate(RESULT_ROWS):
        total = Fraction(0)
        for text in rows[name]:
            total = ext(total + read_back(text))
        if r == 4:
            total = ext(ext(total / 12) * 100)
        results.append(real(total))
    return results


# The figures' lines in figures.txt: the browser key, then the dialogue's order.
INDEX = {"raw": [0], "waste": list(range(1, 13)), "bought": [13], "wages": [14], "prep": [15],
         "assets": [16], "in3": [17], "in6": [18], "in7": [19], "in8": [20], "out2": [21],
         "out4": [22], "out9": [23], "out10": [24], "out12": [25], "overhead": [26]}
for month in range(1, 13):
    INDEX["waste%d" % month] = [month]

with open(os.path.join(work, "figures.txt"), encoding="utf-8") as f:
    START = [line.split()[0] for line in f.read().splitlines()[1:]]


def single_run(figures):
    """The five results of a single run on the figures (texts as figures.txt holds them), or its
    exit status when it stopped."""
    with open(os.path.join(work, "single.txt"), "w") as f:
        f.write("i\n" + "\n".join(figures) + "\n")
    out = os.path.join(work, "single")
    done = subprocess.run([program, "-o", out, os.path.join(work, "single.txt")], cwd=work,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if done.returncode != 0:
        return done.returncode
    return year_results(os.path.join(out, "indicators.csv"))


def with_values(values):  # {figure index: text}
    figures = list(START)
    for i, text in values.items():
        figures[i] = text.replace(",", ".")
    return figures


def check_row(what, cells, expected):
    if isinstance(expected, int):
        fail("%s: the single run stopped with %d" % (what, expected))
        return
    for r in range(5):
        if read_back(cells[r]) != expected[r]:
            fail("%s: result %d is %s, a single run gives %s" %
                 (what, r, cells[r], float(expected[r])))


def check_sweep(name, key):
    rows = cells_of(os.path.join(work, name))
    if len(rows) < 3:
        fail(name + ": no rows")
    for row in rows[1:]:
        expected = single_run(with_values({i: row[0] for i in INDEX[key]}))
        if row[6] != "0":
            # A point that stops is the run that stops: its code, and no results.
            if expected != int(row[6]) or any(row[1:6]):
                fail("%s: %s stopped with %s, a single run: %s" % (name, row[0], row[6], expected))
            continue
        check_row("%s %s=%s" % (name, key, row[0]), row[1:6], expected)
    return rows


def check_sensitivity():
    rows = cells_of(os.path.join(work, "sensitivity.csv"))
    keyed = {row[1]: row for row in rows[1:]}
    if sorted(keyed) != sorted(INDEX):
        fail("sensitivity: the keys are " + " ".join(sorted(keyed)))
        return
    # The twelve shares together take each share's own ends.
    for end, column in (("low", 3), ("high", 4)):
        for key, row in keyed.items():
            values = {i: (keyed["waste%d" % i][column] if key == "waste" else row[column])
                      for i in INDEX[key]}
            expected = single_run(with_values(values))
            cells = [row[5 + 4 * r + (column - 3)] for r in range(5)]
            check_row("sensitivity %s %s" % (key, end), cells, expected)
    # Ordered by the larger change of the profitability at either end, largest first.
    swings = [max(abs(read_back(row[23])), abs(read_back(row[24]))) for row in rows[1:]]
    if swings != sorted(swings, reverse=True):
        fail("sensitivity: not ordered by the change of profitability")


def check_comparison(a_folder, b_folder):
    rows = cells_of(os.path.join(work, "compare.csv"))
    a_rows = cells_of(os.path.join(work, a_folder, "indicators.csv"))
    b_rows = cells_of(os.path.join(work, b_folder, "indicators.csv"))
    months = a_rows[0][2:14]
    by_place = {(row[0], row[2]): row for row in rows[1:]}
    for a_row, b_row in zip(a_rows[1:], b_rows[1:]):
        for m, month in enumerate(months):
            row = by_place.get((a_row[0], month))
            if row is None:
                fail("compare: no row for %s, %s" % (a_row[0], month))
                continue
            a, b = a_row[2 + m], b_row[2 + m]
            if (row[3], row[4]) != (a, b):
                fail("compare: %s %s: A %s B %s, indicators.csv %s %s" %
                     (a_row[0], month, row[3], row[4], a, b))
            change = ext(read_back(b) - read_back(a))
            if read_back(row[5]) != real(change):
                fail("compare: %s %s: B - A %s, from indicators.csv %s" %
                     (a_row[0], month, row[5], float(change)))
            if read_back(a) != 0 and read_back(row[6]) != real(ext(ext(change / read_back(a)) * 100)):
                fail("compare: %s %s: change %s %%" % (a_row[0], month, row[6]))
    for side, folder in ((3, a_folder), (4, b_folder)):
        check_row("compare year, " + folder, [row[side] for row in rows[1:6]],
                  year_results(os.path.join(work, folder, "indicators.csv")))


def check_seek(line_file, key):
    line = open(os.path.join(work, line_file), encoding="utf-8").read().strip()
    figure, result = line.split(": ")
    value = figure.split(" = ")[1]
    name, got = result.split(" = ")
    r = ["fullcost", "grossprofit", "revenue", "netprofit", "profitability"].index(name)
    expected = single_run(with_values({i: value for i in INDEX[key]}))
    if isinstance(expected, int) or read_back(got) != expected[r]:
        fail("seek: %s, a single run with %s gives %s" % (line, value, expected))


check_sweep("sweep_wages.csv", "wages")
check_sweep("sweep_waste.csv", "waste")
stops = check_sweep("sweep_overflow.csv", "raw")
if [row[6] for row in stops[1:]] != ["0", "0", "205"]:
    fail("the sweep across an overflow: codes " + " ".join(row[6] for row in stops[1:]))
check_sensitivity()
check_comparison("a", "b")
check_seek("seek_wages.txt", "wages")
check_seek("seek_waste.txt", "waste")
sys.exit(len(failures))
