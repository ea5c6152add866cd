#!/bin/sh
# Runs a Windows program of a mingw build under wine: wine-run.sh PROGRAM.exe [ARGUMENTS...]
#
# Each build folder has a wine prefix of its own, "wine" in it, made on first use: the build folder
# of the program (the nearest folder above it whose CMakeCache.txt names the mingw toolchain),
# else that of the working directory, else build-mingw beside this script's project; WINEPREFIX,
# when set, is used as it is. The prefix's Documents and the other user folders are folders of
# their own, not links to the real HOME's, so that no run under wine writes there or meets a lock
# there. wine's own chatter is off.
set -eu
project="$(cd "$(dirname "$0")/.." && pwd)"

mingw_build_of() {  # the mingw build folder at or above a folder, if any
  dir="$(cd "$1" 2>/dev/null && pwd -P)" || return 1
  while :; do
    if grep -qs '^CMAKE_TOOLCHAIN_FILE:.*mingw' "$dir/CMakeCache.txt"; then
      echo "$dir"
      return 0
    fi
    [ "$dir" = / ] && return 1
    dir="$(dirname "$dir")"
  done
}

if [ -z "${WINEPREFIX:-}" ]; then
  build="$(mingw_build_of "$(dirname "${1:-.}")" || mingw_build_of . || echo "$project/build-mingw")"
  WINEPREFIX="$build/wine"
fi
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# No offer to install Mono or Gecko on a first start, and no menu entries written into HOME.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"

wine=""
for candidate in wine64 /usr/lib/wine/wine64 wine; do
  if command -v "$candidate" >/dev/null 2>&1; then
    wine="$candidate"
    break
  fi
done
if [ -z "$wine" ]; then
  echo "wine-run: no wine64 found" >&2
  exit 127
fi

# A new prefix links Documents, Desktop and the rest to the HOME of the day; real folders instead.
# Checked on every start, since wine makes the links again when it updates a prefix.
own_user_folders() {
  for user in "$WINEPREFIX"/drive_c/users/*/; do
    for folder in "$user"*; do
      # (Another run starting at the same moment may have made it a folder already.)
      if [ -L "$folder" ]; then
        rm -f "$folder" 2>/dev/null || true
        mkdir -p "$folder" 2>/dev/null || true
      fi
    done
  done
}

# The first start makes the prefix, once, even when several runs begin together.
if [ ! -f "$WINEPREFIX/.made" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.made" ]; then
      "$wine" wineboot --init >/dev/null 2>&1 || true
      own_user_folders
      touch "$WINEPREFIX/.made"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
own_user_folders
exec "$wine" "$@"
