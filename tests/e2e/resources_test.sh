#!/bin/bash
# The two resource files the build makes, and the font tool's refusal of fonts of another shape.
set -u
. "$(dirname "$0")/common.sh" "$1" "$2"
make_font="$build/make_font"
psf="$3"

[ "$(stat -c %s "$build/8x8.fnt")" = 2048 ] || fail "8x8.fnt is not 2,048 bytes"
cmp -s "$build/8x8.fnt" <(tail -c +5 "$psf" | head -c 2048) || fail "8x8.fnt is not the PSF's glyphs"

# hd.dat: the fields of a 680 x 300 picture of one bit per pixel, ink black, ground white.
header=$(od -An -tx1 -v "$build/hd.dat" | tr -d ' \n')
[ "${#header}" = 124 ] || fail "hd.dat is not 62 bytes"
expected="424d"                 # BM
expected+="5e670000"            # file size 26,462
expected+="00000000"            # reserved
expected+="3e000000"            # pixel rows at 62
expected+="28000000"            # information header of 40 bytes
expected+="a8020000"            # width 680
expected+="2c010000"            # height 300, bottom row first
expected+="0100" expected+="0100"  # one plane, one bit per pixel
expected+="00000000"            # no compression
expected+="20670000"            # 26,400 bytes of pixel rows
expected+="130b0000130b0000"    # 2835 pixels per metre both ways
expected+="0200000000000000"    # two palette entries, none important
expected+="00000000ffffff00"    # entry 0 black (ink), entry 1 white
[ "$header" = "$expected" ] || fail "hd.dat: $header"

# make_font refuses what is not a PSF1 font of 256 glyphs 8 pixels high.
bad() {  # bad NAME BYTES MESSAGE
  printf "$2" >"$work/$1.psf"
  head -c 2048 /dev/zero >>"$work/$1.psf"
  if ${EMULATOR:-} "$make_font" "$work/$1.psf" "$work/$1.fnt" 2>"$work/err"; then
    fail "make_font accepted $1"
  else
    grep -qF "$3" "$work/err" || fail "make_font on $1 said: $(cat "$work/err")"
  fi
}
bad magic '\x37\x04\x02\x08' "bad magic"
bad glyphs512 '\x36\x04\x01\x08' "512 glyphs"
bad height16 '\x36\x04\x02\x10' "not 8 pixels high"
printf '\x36\x04\x00\x08' >"$work/short.psf"
${EMULATOR:-} "$make_font" "$work/short.psf" "$work/short.fnt" 2>/dev/null && fail "make_font accepted a short font"

finish "resource files as they should be"
