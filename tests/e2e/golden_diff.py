#!/usr/bin/env python3
"""Tells where an output differs from the kept one, for a person to read.

  golden_diff.py page EXPECTED OBSERVED     two pages in cp1251: the first differing line, both
                                            ways, as UTF-8 text
  golden_diff.py picture EXPECTED OBSERVED  two monochrome BMPs: the first differing pixel, x
                                            from the left and y from the bottom, and how many

Prints the rest of a sentence "... differs from the x87 build's" (several lines for a page) and
exits 0, or exits 1 when the files are the same bytes: then there is nothing to tell.
"""

import collections
import struct
import sys

# A page line wider than this is shown as a window around its first difference.
SHOWN_WIDTH = 120


def first_difference(a, b):
    """The index of the first element where the sequences differ, or None."""
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return None if len(a) == len(b) else min(len(a), len(b))


def shown(line, column):
    """A page line as text, its control characters visible, cut around column when wide."""
    text = line.decode("cp1251", errors="backslashreplace")
    if text.endswith("\r"):  # every line of the page ends in CR LF; the CR is no news
        text = text[:-1]
    text = "".join(c if c >= " " or c == "\t" else "^" + chr(ord(c) + 64) for c in text)
    if len(text) <= SHOWN_WIDTH:
        return text
    start = max(0, min(column - SHOWN_WIDTH // 2, len(text) - SHOWN_WIDTH))
    return ("..." if start else "") + text[start : start + SHOWN_WIDTH] + "..."


def page_line(lines, n):
    """Line n of a page split at its line feeds, or None past its last line."""
    if n >= len(lines) or (n == len(lines) - 1 and lines[n] == b""):
        return None
    return lines[n]


def describe_page(expected, observed):
    want, got = expected.split(b"\n"), observed.split(b"\n")
    n = first_difference(want, got)
    a, b = page_line(want, n), page_line(got, n)
    column = first_difference(a, b) if a is not None and b is not None else 0
    past_end = "(past the end of the page)"
    a_text = shown(a, column) if a is not None else past_end
    b_text = shown(b, column) if b is not None else past_end
    if a_text == b_text:  # they differ in what shown() leaves out: the bytes themselves
        a_text, b_text = repr(a), repr(b)
    return f"at line {n + 1}, column {column + 1}\n  expected: {a_text}\n  observed: {b_text}"


# An uncompressed 1-bit BMP: where its rows start, its size, the bytes a row takes.
Bmp = collections.namedtuple("Bmp", "data offset width height bottom_up stride")


def read_bmp(data):
    if len(data) < 62 or data[:2] != b"BM":
        raise ValueError("not a BMP")
    (offset,) = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 1:
        raise ValueError(f"{bits} bits a pixel, not 1")
    stride = (width + 31) // 32 * 4
    if len(data) < offset + stride * abs(height):
        raise ValueError(f"{len(data)} bytes, too few for {width} x {abs(height)}")
    # A positive height stores the rows bottom up: file row r is y = r, as the charts count.
    return Bmp(data, offset, width, abs(height), height > 0, stride)


def row_bytes(bmp, y):
    row = y if bmp.bottom_up else bmp.height - 1 - y
    start = bmp.offset + bmp.stride * row
    return bmp.data[start : start + (bmp.width + 7) // 8]


def is_ink(row, x):
    return (row[x // 8] >> (7 - x % 8)) & 1 == 0  # colour 0 of the palette, black


def differing_pixels(want, got):
    """(x, y, expected ink) of each pixel that differs, the bottom row first, left to right."""
    for y in range(want.height):
        a, b = row_bytes(want, y), row_bytes(got, y)
        if a != b:
            for x in range(want.width):
                if is_ink(a, x) != is_ink(b, x):
                    yield x, y, is_ink(a, x)


def describe_picture(expected, observed):
    try:
        want, got = read_bmp(expected), read_bmp(observed)
    except ValueError as error:
        offset = first_difference(expected, observed)
        return f"from byte {offset} (not a picture to compare: {error})"
    head = first_difference(expected[: want.offset], observed[: got.offset])
    if head is not None:
        return f"in its header, from byte {head}"
    pixels = list(differing_pixels(want, got))
    if not pixels:
        offset = first_difference(expected, observed)
        return f"in no pixel but in byte {offset} (the padding of a row or past the rows)"
    x, y, ink = pixels[0]
    xs, ys = [p[0] for p in pixels], [p[1] for p in pixels]
    count = f"{len(pixels)} pixels" if len(pixels) > 1 else "1 pixel"
    colours = ("ink", "background") if ink else ("background", "ink")
    return (
        f"in {count}, the first (bottom row up, left to right) at x {x}, y {y}: expected "
        f"{colours[0]}, observed {colours[1]}; all within x {min(xs)}..{max(xs)}, "
        f"y {min(ys)}..{max(ys)} of {want.width} x {want.height}"
    )


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("page", "picture"):
        sys.exit(__doc__)
    with open(sys.argv[2], "rb") as f:
        expected = f.read()
    with open(sys.argv[3], "rb") as f:
        observed = f.read()
    if expected == observed:
        print("the same bytes")
        sys.exit(1)
    describe = describe_page if sys.argv[1] == "page" else describe_picture
    print(describe(expected, observed))


if __name__ == "__main__":
    main()
