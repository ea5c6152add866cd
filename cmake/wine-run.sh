#!/bin/sh
# Runs a Windows program of the mingw build under wine, with a wine prefix of its own inside the
# build folder (made on first use) and wine's own chatter off.
here="$(cd "$(dirname "$0")/.." && pwd)"
: "${WINEPREFIX:=$here/build-mingw/wine}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# No offer to install Mono or Gecko on a first start: nothing here needs them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
for wine in wine64 /usr/lib/wine/wine64 wine; do
  if command -v "$wine" >/dev/null 2>&1; then exec "$wine" "$@"; fi
done
echo "wine-run: no wine64 found" >&2
exit 127
