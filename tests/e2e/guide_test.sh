#!/bin/bash
# The Russian user's guide says what the program does: its ```sh examples run as written, on a
# Russian desktop (documents in ~/Документы), with the program on PATH, and make what it says.
set -u
. "$(dirname "$0")/common.sh" "$@"
guide="$(dirname "$0")/../../doc/guide.ru.md"
cp "$build/8x8.fnt" "$build/hd.dat" "$(dirname "${native_program:-$program}")/"
mkdir -p "$work/path"
printf '#!/bin/sh\nexec "%s" "$@"\n' "$program" >"$work/path/ekonomik"
chmod +x "$work/path/ekonomik"
export HOME="$work/home" PATH="$work/path:$PATH"
mkdir -p "$HOME/.config"
echo 'XDG_DOCUMENTS_DIR="$HOME/Документы"' >"$HOME/.config/user-dirs.dirs"
documents="$HOME/Документы/Экономик"

# A first run at the keyboard, as the guide describes it, leaves figures.txt behind.
example_figures | (cd "$work" && ekonomik >/dev/null 2>"$work/err") ||
  fail "the first run failed: $(cat "$work/err")"
[ -f "$documents/figures.txt" ] || fail "the first run left no $documents/figures.txt"

# Every ```sh block of the guide, in order, from the documents folder.
awk '/^```sh$/ {inside = 1; next} /^```$/ {if (inside) print "#--"; inside = 0} inside' "$guide" \
  >"$work/blocks"
[ "$(grep -c '^#--$' "$work/blocks")" -ge 2 ] || fail "the guide has fewer examples than expected"
n=0
while IFS= read -r -d '' block; do
  n=$((n + 1))
  (cd "$documents" && bash -euc "$block") >"$work/out.$n" 2>&1 ||
    fail "example $n failed: $(cat "$work/out.$n")"
done < <(awk 'BEGIN {RS = "#--\n"; ORS = "\0"} {print}' "$work/blocks")

# What they say they make: the same page from the same figures, where they say it goes.
for folder in "$HOME/Вариант 1" "$documents/Вариант"; do
  cmp -s "$folder/index.html" "$documents/index.html" ||
    fail "no page, or another page, in $folder"
done
finish "the guide's examples run as written"
