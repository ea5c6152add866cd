#!/bin/bash
# The program installed as a user installs it: cmake --install into a fresh prefix, run from /
# with nothing in the working directory, gives the very bytes of the build's own run; the .deb
# holds the program, its two resource files and the man page, and names the libraries it needs.
set -u
. "$(dirname "$0")/common.sh" "$@"
prefix="$work/prefix"
outputs="index.html spol.bmp pv.bmp vr.bmp rp.bmp figures.txt indicators.csv"
example_figures >"$work/in"

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for f in bin/ekonomik share/ekonomik/8x8.fnt share/ekonomik/hd.dat share/man/man1/ekonomik.1; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
man -l "$prefix/share/man/man1/ekonomik.1" 2>/dev/null | grep -q "КОДЫ ЗАВЕРШЕНИЯ" ||
  fail "the man page does not render"

make_run_dir "$work/build-run"
(cd "$work/build-run" && HOME="$work/build-run/home" "$program" <"$work/in" >/dev/null 2>&1) ||
  fail "the build's run failed"
mkdir -p "$work/installed-home"
(cd / && HOME="$work/installed-home" "$prefix/bin/ekonomik" <"$work/in" >/dev/null 2>"$work/err") ||
  fail "the installed program run from / failed: $(cat "$work/err")"
for f in $outputs; do
  cmp -s "$work/build-run/home/Documents/Экономик/$f" "$work/installed-home/Documents/Экономик/$f" ||
    fail "the installed program's $f differs"
done

if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$work/package" >/dev/null 2>"$work/cpack.err") ||
    fail "cpack failed: $(cat "$work/cpack.err")"
  deb=$(ls "$work/package"/ekonomik_*.deb 2>/dev/null | head -n 1)
  if [ -n "$deb" ]; then
    files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
    for f in ./usr/bin/ekonomik ./usr/share/ekonomik/8x8.fnt ./usr/share/ekonomik/hd.dat \
      ./usr/share/man/man1/ekonomik.1; do
      grep -qxF "$f" <<<"$files" || fail ".deb: no $f"
    done
    dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail ".deb: the dependencies were not read off the binary"
  else
    fail "cpack made no .deb"
  fi
else
  skip "the .deb needs dpkg-dev"
fi
finish "installed and packaged as it should be"
