#!/bin/sh
# Puts 866_8x8.psf from Debian's console-cyrillic package into the folder given.
# The package is only unpacked (dpkg-deb -x), none of its scripts run.
set -eu
out="$1"
mkdir -p "$out"
installed=/usr/share/console-cyrillic/866_8x8.psf
if [ -f "$installed" ]; then
  cp "$installed" "$out/866_8x8.psf"
  exit 0
fi
cd "$out"
rm -f console-cyrillic_*.deb
if ! apt-get download console-cyrillic >/dev/null 2>&1; then
  apt-get update >/dev/null 2>&1 || true
  apt-get download console-cyrillic >/dev/null || {
    echo "fetch_font: cannot download Debian's console-cyrillic package" >&2
    exit 1
  }
fi
rm -rf unpacked
dpkg-deb -x console-cyrillic_*.deb unpacked
cp unpacked/usr/share/console-cyrillic/866_8x8.psf 866_8x8.psf
