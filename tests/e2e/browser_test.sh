#!/bin/bash
# Opens the page of a real run in headless Chromium from file:// and reads back what the browser
# made of it: the character set it guessed, the text, and the four pictures.
set -u
. "$(dirname "$0")/common.sh" "$@"

browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "FAIL: no chromium on PATH"; exit 1; }

make_run_dir "$work/run"
example_figures >"$work/in"
(cd "$work/run" && HOME="$work/run/home" "$program" <"$work/in" >/dev/null) || fail "the run failed"
page_dir="$work/run/home/Documents/Экономик"

# The page itself names no character set; a frame around it reports what the browser chose.
page_url="file://$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$page_dir/index.html")"
cat >"$work/frame.html" <<HTML
<html><body><iframe id="f" src="$page_url" onload="
  const d = this.contentDocument;
  const sizes = Array.from(d.images).map(i => i.naturalWidth + 'x' + i.naturalHeight).join(' ');
  document.getElementById('out').textContent =
    'charset=' + d.characterSet + '\npictures=' + sizes + '\n' + d.body.innerText;
"></iframe><pre id="out"></pre></body></html>
HTML

flags=(--headless --disable-gpu --user-data-dir="$work/profile" --disable-background-networking
  --disable-component-update --disable-sync --no-first-run --allow-file-access-from-files
  --virtual-time-budget=5000)
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)  # Chromium will not start as root without it
timeout 120 "$browser" "${flags[@]}" --dump-dom "file://$work/frame.html" 2>/dev/null |
  python3 -c 'import html, sys; print(html.unescape(sys.stdin.read()))' >"$work/dom"

grep -qF "charset=windows-1251" "$work/dom" || fail "character set: $(grep -o 'charset=[^ ]*' "$work/dom")"
grep -qF "pictures=680x300 680x300 680x300 680x300" "$work/dom" ||
  fail "pictures: $(grep -o 'pictures=.*' "$work/dom")"
for text in "Расчет экономических показателей производства помесячно." \
  "Расчет ведется в тысячах рублей." "Расчет за январь." "Расчет за декабрь." \
  "Сс.м\`=1000,0*(1+0,025)=1025,0" "ЗПпр=100,0*(1-0,42)=58,0" \
  "Графики помесячного изменения некоторых показателей." "График 3. Выручка от реализации"; do
  grep -qF -- "$text" "$work/dom" || fail "the page does not read \"$text\""
done

finish "browser test passed"
