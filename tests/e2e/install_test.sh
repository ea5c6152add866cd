#!/bin/bash
# The program installed as a user installs it: cmake --install into a fresh prefix, run from /
# with nothing in the working directory, gives the very bytes of the build's own run; the .deb
# holds the program (with its libraries inside), its two resource files, the man pages, the
# licence and the changelog, and lintian finds nothing to say against it.
set -u
. "$(dirname "$0")/common.sh" "$@"
prefix="$work/prefix"
example_figures >"$work/in"

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
installed="bin/ekonomik share/ekonomik/8x8.fnt share/ekonomik/hd.dat share/man/man1/ekonomik.1.gz
  share/man/ru/man1/ekonomik.1.gz share/doc/ekonomik/copyright share/doc/ekonomik/changelog.gz"
for f in $installed; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
man -l "$prefix/share/man/man1/ekonomik.1.gz" 2>/dev/null | grep -q "EXIT STATUS" ||
  fail "the English man page does not render"
LANG=C.UTF-8 man -l "$prefix/share/man/ru/man1/ekonomik.1.gz" 2>/dev/null |
  grep -q "КОДЫ ЗАВЕРШЕНИЯ" || fail "the Russian man page does not render"
zcat "$prefix/share/doc/ekonomik/changelog.gz" | head -n 1 | grep -q '^ekonomik (' ||
  fail "the changelog is not a Debian changelog"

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
    for f in $installed; do
      grep -qxF "./usr/$f" <<<"$files" || fail ".deb: no $f"
    done
    dpkg-deb -x "$deb" "$work/unpacked"
    # The program carries its libraries inside: it names none, and the package depends on none.
    readelf -d "$work/unpacked/usr/bin/ekonomik" 2>/dev/null | grep -q NEEDED &&
      fail ".deb: the program needs shared libraries"
    [ -z "$(dpkg-deb -f "$deb" Depends)" ] || fail ".deb: depends on $(dpkg-deb -f "$deb" Depends)"
    readelf -S "$work/unpacked/usr/bin/ekonomik" | grep -q '\.symtab' &&
      fail ".deb: the program is not stripped"
    readelf -S "$work/unpacked/usr/bin/ekonomik" | grep -q '\.comment' &&
      fail ".deb: the program keeps its compilers' .comment"
    if command -v lintian >/dev/null; then
      # Pedantic, with the informational tags: nothing at all to say, beyond the overrides.
      lintian --pedantic --display-info --tag-display-limit 0 "$deb" >"$work/lintian" 2>/dev/null
      grep -E '^[EWIPX]: ' "$work/lintian" && fail ".deb: lintian has something to say"
    else
      skip "lintian is not installed"
    fi
  else
    fail "cpack made no .deb"
  fi
else
  skip "the .deb needs dpkg-dev"
fi
finish "installed and packaged as it should be"
