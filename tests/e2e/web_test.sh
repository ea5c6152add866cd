#!/bin/bash
# The single page in headless Chromium, opened from the disk: its form labelled and grouped with
# the native program's own prompts and headings; the golden figure sets and random ones typed into
# it as a Russian user types them (a decimal comma, thousands parted by a blank), every downloaded
# file and the zip of them all against the native build's files for the same figures and the
# golden sums; a refused figure shows the program's own words beside its field, as the native
# program says them to a person at its keyboard, and gets the focus; a failing calculation shows
# the native program's error line; the figures typed by keyboard alone; a reload and a loaded
# figures.txt give the run again; the page from a static web server gives the same files; the
# form and the results at 390x844 scroll no sideways.
# Usage: web_test.sh PAGE NATIVE_PROGRAM NATIVE_BUILD [RANDOM_SETS]
# playwright-core is looked for beside the page (web-test/node_modules) or on NODE_PATH.
set -u
page="$(realpath "$1")"
. "$(dirname "$0")/common.sh" "$(realpath "$2")" "$(realpath "$3")"
here="$(cd "$(dirname "$0")" && pwd)"
sets="${4:-20}"
export NODE_PATH="$(dirname "$page")/web-test/node_modules${NODE_PATH:+:$NODE_PATH}"

# The cases: the golden rows, then random figure sets. Each gives the figures the native program
# reads and the same figures as typed into the form.
python3 - "$here/golden.tsv" "$sets" >"$work/cases.json" <<'PY'
import json, random, sys

def typed(text):
    """The number as a Russian user types it: a comma, the whole part's thousands parted."""
    if 'e' in text or 'E' in text:
        return text.replace('.', ',')
    sign = text[0] if text[0] in '+-' else ''
    whole, _, fraction = text[len(sign):].partition('.')
    groups = []
    while len(whole) > 3:
        groups.insert(0, whole[-3:])
        whole = whole[:-3]
    groups.insert(0, whole)
    parted = (' ' if random.random() < 0.7 else '\u00a0').join(groups)
    return sign + parted + (',' + fraction if fraction else '')

def figure(rng):
    kind = rng.choice(['int', 'int', 'decimal', 'decimal', 'small', 'negative', 'exponent'])
    if kind == 'int':
        return str(rng.randint(0, 9_999_999))
    if kind == 'decimal':
        return f'{rng.randint(0, 999_999)}.{rng.randint(0, 999):03d}'.rstrip('0').rstrip('.')
    if kind == 'small':
        return f'{rng.uniform(0, 60):.2f}'
    if kind == 'negative':
        return '-' + str(rng.randint(1, 50_000))
    return f'{rng.randint(1, 9)}.{rng.randint(0, 9)}e{rng.randint(0, 4)}'

cases = []
for row in open(sys.argv[1], encoding='utf-8'):
    fields = row.rstrip('\n').split('\t')
    if len(fields) < 2:
        continue
    figures = fields[1].split(' ')
    cases.append({'name': 'golden-' + fields[0], 'browser': figures[0], 'figures': figures[1:],
                  'typed': [typed(f) for f in figures[1:]], 'sums': fields[2:7]})
rng = random.Random(20261224)
random.seed(20261224)
for n in range(int(sys.argv[2])):
    figures = [figure(rng) for _ in range(27)]
    cases.append({'name': f'random-{n}', 'browser': rng.choice('io'), 'figures': figures,
                  'typed': [typed(f) for f in figures]})
# By keyboard alone: Tab from the browser choice through the 27 figures, Enter to run.
cases.append(dict(cases[0], name='keyboard', keyboard=True))
# Refused figures, each with the line a person types (the native program is asked what it says):
refused = dict(cases[0], name='refused', typed=list(cases[0]['typed']), refused={})
for index, line in [(3, '3,6 7'),   # two numbers on one line
                    (0, '1e39'),    # beyond the largest number (the first refused gets the focus)
                    (14, '1 2345'), # a group of thousands of four digits
                    (20, '')]:      # nothing typed
    refused['typed'][index] = line
    refused['refused'][str(index)] = line
cases.append(refused)
# Figures the program takes but cannot compute with: the native program's error line is shown.
cases.append(dict(cases[0], name='failing', failing=True,
                  figures=['1.6e38'] + cases[0]['figures'][1:],
                  typed=['1,6e38'] + cases[0]['typed'][1:]))
json.dump(cases, sys.stdout, ensure_ascii=False)
PY

# The native program on each case's figures, from a file: its files, or its error line.
python3 - "$work/cases.json" "$work/native" "$program" "$build" <<'PY'
import json, os, shutil, subprocess, sys
cases, out, program, build = json.load(open(sys.argv[1])), sys.argv[2], sys.argv[3], sys.argv[4]
for c in cases:
    if c.get('refused'):
        continue
    folder = os.path.join(out, c['name'])
    run = os.path.join(out, 'run-' + c['name'])
    os.makedirs(run)
    for name in ('8x8.fnt', 'hd.dat'):
        shutil.copy(os.path.join(build, name), run)
    stdin = '\n'.join([c['browser']] + c['figures']) + '\n'
    done = subprocess.run([program, '-o', folder], input=stdin.encode(), cwd=run,
                          capture_output=True, env=dict(os.environ, HOME=run))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'status'), 'w') as f:
        f.write(f'{done.returncode}\n')
    with open(os.path.join(folder, 'error-line'), 'wb') as f:
        f.write(b''.join(l + b'\n' for l in (done.stdout + done.stderr).splitlines()
                         if l.startswith(b'Runtime error ')))
PY

# The tables of the page's own cases, each with what the native program makes of it:
#   long: a line of each length in a field, typed, pasted or in the address, against what the
#     program says to a person who types it (its terminal raw, so that no line discipline cuts it);
#   loaded: files of figures, loaded, against "ekonomik -o DIR FILE" on the same bytes: its status,
#     error lines, files, and the figures it read (its figures.txt);
#   addresses: addresses that do not decode;
#   whatif: the questions asked in the page after two runs of the first case's figures (the second
#     with its first figure changed), each with the command line that asks the same.
mkdir -p "$work/loaded"
python3 - "$work/cases.json" "$work/loaded" "$program" "$build" "$work/native" \
  >"$work/web-tables.json" <<'PY2'
import json, os, pty, select, shutil, subprocess, sys, tempfile, threading, time, tty
cases, folder, program, build = json.load(open(sys.argv[1])), sys.argv[2], sys.argv[3], sys.argv[4]
base = cases[0]

def run_dir():
    run = tempfile.mkdtemp()
    for name in ('8x8.fnt', 'hd.dat'):
        shutil.copy(os.path.join(build, name), run)
    return run

def typed_native(line):
    """What the program says after its first prompt to a person who types the line: the words
    until it asks again, or its error lines."""
    run = run_dir()
    master, slave = pty.openpty()
    tty.setraw(slave)
    child = subprocess.Popen([program, '-o', os.path.join(run, 'out')], stdin=slave,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=run,
                             env=dict(os.environ, HOME=run, TERM='dumb'))
    os.close(slave)
    def keys():
        # Each mode change of the program's flushes what is typed ahead.
        time.sleep(0.5)
        os.write(master, b'i')
        time.sleep(0.5)
        data = (line + '\n' + '0\n' * 27).encode()
        os.set_blocking(master, False)
        # Until the program has ended: the rest of a line it stopped in is read by nobody.
        while data and child.poll() is None:
            if select.select([], [master], [], 0.1)[1]:
                try:
                    data = data[os.write(master, data[:4096]):]
                except (BlockingIOError, OSError):
                    pass
    writer = threading.Thread(target=keys)
    writer.start()
    out, err = child.communicate(timeout=60)
    writer.join()
    os.close(master)
    shutil.rmtree(run)
    if child.returncode != 0:
        return '\n'.join(l for l in err.decode().split('\n') if l.strip())
    prompt = 'Введите Сырье и материалы (в fdd) '
    after = out.decode().split(prompt)[1:3]
    return '\n'.join(l for l in after[0].split('\n') if l.strip()) if len(after) == 2 else 'none'

def loaded_native(name, data):
    path = os.path.join(folder, name + '.txt')
    with open(path, 'wb') as f:
        f.write(data)
    run = run_dir()
    out = os.path.join(folder, 'native-' + name)
    done = subprocess.run([program, '-o', out, path], cwd=run, capture_output=True,
                          stdin=subprocess.DEVNULL, env=dict(os.environ, HOME=run))
    shutil.rmtree(run)
    said = '\n'.join(l for l in done.stderr.decode().split('\n') if l.strip())
    record = os.path.join(out, 'figures.txt')
    read = None
    if done.returncode == 0 and os.path.exists(record):
        lines = open(record, 'rb').read().decode().split('\r\n')
        read = {'browser': lines[0], 'figures': [l.split(' ')[0] for l in lines[1:28]]}
    return {'file': path, 'native': out, 'status': done.returncode, 'said': said, 'read': read}

lines = [base['browser']] + base['figures']
def figures_file(changes={}, start=b'', end=b'\n'):
    """Case 0's figures as a file, some of its lines changed (0 is the key's)."""
    return start + b''.join((changes.get(k, l.encode())) + end for k, l in enumerate(lines))

lengths = [4095, 4096, 4097, 4500, 10000, 100000]
said = {}
threads = [threading.Thread(target=lambda n=n: said.__setitem__(n, typed_native('1' * n)))
           for n in lengths]
for t in threads: t.start()
for t in threads: t.join()
long_rows = []
for k, n in enumerate(lengths):
    field = [0, 5, 26, 13, 0, 20][k]  # the first field, a month, the last, others
    for how in ('typed', 'pasted', 'address'):
        long_rows.append({'length': n, 'how': how, 'field': field, 'said': said[n]})

loaded = []
def loaded_row(name, data, field):
    """field: where the program stops, the index of the figure, or None (at the key)."""
    loaded.append(dict(loaded_native(name, data), name=name, field=field))

loaded_row('as-written', figures_file(end=b'\r\n'), None)            # line ends of Windows
loaded_row('blank-before-key', figures_file({0: b' i'}), None)      # the key is the blank
loaded_row('tab-before-key', figures_file({0: b'\ti'}), None)       # the key is the tab
loaded_row('comma', figures_file({4: b'1,5'}), 3)                   # no decimal comma in a file
loaded_row('byte-order-mark', figures_file(start=b'\xef\xbb\xbf'), None)  # before the key
loaded_row('byte-order-mark-figure', figures_file({2: b'\xef\xbb\xbf7'}), 1)
loaded_row('no-break-space', figures_file({5: '1\u00a0200'.encode()}), 4)
# A NUL is a blank, so a number after it is a second number on the figure's line: 106.
loaded_row('nul-then-blank', figures_file({6: b'5\x00 7'}), 5)
loaded_row('nul', figures_file({7: b'5\x007'}), 6)
loaded_row('blank-lines', figures_file({8: b'\n \n\t\n' + lines[8].encode()}), None)
loaded_row('name-after', figures_file({9: lines[9].encode() + b'   anything 1,5'}), None)
loaded_row('short', figures_file()[:-len(b''.join(l.encode() + b'\n' for l in lines[20:]))], 19)
loaded_row('empty', b'', None)
loaded_row('no-last-line-end', figures_file()[:-1], None)
for n in lengths:
    field = 1 + n % 27
    loaded_row(f'long-{n}', figures_file({field + 1: b'1' * n}), field)
    loaded_row(f'long-key-{n}', figures_file({0: b'i' * n}), None)

addresses = ['#i;%E0%A4%A', '#%', '#i;1;%zz;=', '#' + '%E0' * 3]

# The figures' names as the program's figures.txt writes them, the page's choices of a figure.
record = open(os.path.join(sys.argv[5], base['name'], 'figures.txt'), encoding='utf-8',
              newline='').read().split('\r\n')
names = [line.split(' ', 1)[1].strip() for line in record[1:28]]
RAW, WAGES = names[0], names[14]
THIS, PREVIOUS = 'этот расчет/figures.txt', 'предыдущий расчет/figures.txt'
def row(name, form, fill, native, charts=0, status=0):
    """A question: the page's fields, the command line's arguments, the charts its page draws,
    the command line's exit status."""
    return {'name': name, 'form': 'ask-' + form, 'fill': fill, 'native': native,
            'charts': charts, 'status': status}
def sweep(figure, low, high, steps):
    return {'sweep-figure': figure, 'sweep-from': low, 'sweep-to': high, 'sweep-steps': steps}
def seek(result, target, figure, low='', high=''):
    return {'seek-result': result, 'seek-target': target, 'seek-figure': figure,
            'seek-from': low, 'seek-to': high}
whatif = [
    # a figure by its name, a thousand as typed, the count by default
    row('sweep-raw', 'sweep', sweep(RAW, '0', '1 000', ''),
        ['--sweep', 'raw', '0', '1000', THIS], charts=5),
    # the twelve months' waste together, a decimal comma
    row('sweep-waste', 'sweep', sweep('waste', '0', '12,5', '6'),
        ['--sweep', 'waste', '0', '12.5', '6', THIS], charts=5),
    # a thousand values, timed
    row('sweep-1000', 'sweep', sweep(WAGES, '0', '2 000', '1000'),
        ['--sweep', 'wages', '0', '2000', '1000', THIS], charts=5),
    # past an overflow: the points that stop are rows with their code, the others drawn
    row('sweep-overflow', 'sweep', sweep(RAW, '0', '1e38', '5'),
        ['--sweep', 'raw', '0', '1e38', '5', THIS], charts=5),
    # the run before against this one
    row('compare', 'compare', {}, ['--compare', PREVIOUS, THIS], charts=4),
    # by 10 % when not told, and by a share typed with a comma
    row('sensitivity', 'sensitivity', {'sensitivity-percent': ''}, ['--sensitivity', THIS],
        charts=1),
    row('sensitivity-2.5', 'sensitivity', {'sensitivity-percent': '2,5'},
        ['--sensitivity', '2.5', THIS], charts=1),
    # a target reached over the range by default
    row('seek-reached', 'seek', seek('profitability', '1', WAGES),
        ['--seek', 'profitability=1', '--by', 'wages', THIS]),
    # a result the figure does not move, and a range that holds no answer: told in words
    row('seek-flat', 'seek', seek('netprofit', '1 000', RAW),
        ['--seek', 'netprofit=1000', '--by', 'raw', THIS], status=1),
    row('seek-out-of-range', 'seek', seek('profitability', '1', WAGES, '1', '2'),
        ['--seek', 'profitability=1', '--by', 'wages', '1', '2', THIS], status=1),
    # questions the program refuses: its words, nothing offered
    row('usage-steps', 'sweep', sweep(RAW, '0', '1000', '1'),
        ['--sweep', 'raw', '0', '1000', '1', THIS], status=64),
    row('usage-text', 'sweep', sweep(RAW, 'много', '1000', ''),
        ['--sweep', 'raw', 'много', '1000', THIS], status=64),
    row('usage-percent', 'sensitivity', {'sensitivity-percent': '0'},
        ['--sensitivity', '0', THIS], status=64),
]
json.dump({'long': long_rows, 'loaded': loaded, 'addresses': addresses, 'typed': base['typed'],
           'browser': base['browser'],
           'whatif': {'secondRaw': '1 234,5', 'rows': whatif, 'sets': [PREVIOUS, THIS]}},
          sys.stdout, ensure_ascii=False)
PY2
[ -s "$work/web-tables.json" ] || fail "no tables of the page's cases"

# What the native program says to a person who types the line at its keyboard: its standard
# input a terminal, its output read back. The first figure is answered with the line, then 0.
native_refusal() {  # native_refusal LINE
  python3 - "$program" "$build" "$1" <<'PY'
import os, pty, shutil, subprocess, sys, tempfile, time
program, build, line = sys.argv[1:]
run = tempfile.mkdtemp()
for name in ('8x8.fnt', 'hd.dat'):
    shutil.copy(os.path.join(build, name), run)
master, slave = pty.openpty()
child = subprocess.Popen([program, '-o', os.path.join(run, 'out')], stdin=slave,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=run,
                         env=dict(os.environ, HOME=run, TERM='dumb'))
os.close(slave)
# Each mode change of the program's flushes what is typed ahead: the key after the key mode is
# set, the lines after it is put back.
time.sleep(0.5)
os.write(master, b'i')
time.sleep(0.5)
os.write(master, (line + '\n' + '0\n' * 27).encode())
output = child.communicate(timeout=30)[0].decode()
shutil.rmtree(run)
# The lines after the first figure's prompt until it is asked again.
prompt = 'Введите Сырье и материалы (в fdd) '
after = output.split(prompt)[1:3]
print('\n'.join(l for l in after[0].split('\n') if l.strip()) if len(after) == 2 else 'none')
PY
}

# The same page from a static web server too, as any host would serve it.
mkdir -p "$work/served"
cp "$page" "$work/served/"
python3 -u -m http.server --bind 127.0.0.1 --directory "$work/served" 0 >"$work/server.log" 2>&1 &
server=$!
on_exit="kill $server 2>/dev/null"
port=""
for _ in $(seq 50); do
  port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "no web server for the page"

# Opened from the disk where a user keeps it: a folder with a blank and Cyrillic in its name.
mkdir -p "$work/web" "$work/Мои документы"
cp "$page" "$work/Мои документы/"
node "$here/web_test.js" "$work/Мои документы/$(basename "$page")" "$work/cases.json" \
  "$work/web-tables.json" "$work/web" \
  ${port:+"http://127.0.0.1:$port/$(basename "$page")"} >"$work/node.log" 2>&1 ||
  fail "the browser run: $(tail -n 5 "$work/node.log")"
while IFS= read -r line; do fail "$line"; done <"$work/web/checks.txt"
# The screenshots stay beside the page, to be looked at.
mkdir -p "$(dirname "$page")/web-test-screens"
cp "$work/web/"*.png "$(dirname "$page")/web-test-screens/" 2>/dev/null

# Every file the native program wrote, downloaded byte for byte alike; nothing more, nothing less.
same_files() {  # same_files NATIVE_FOLDER DOWNLOADED_FOLDER WHAT
  local f
  for f in "$1"/*; do
    [ -e "$f" ] || continue
    case "$(basename "$f")" in status | error-line) continue ;; esac
    cmp -s "$f" "$2/$(basename "$f")" || fail "$3: $(basename "$f") differs from the native build's"
  done
  for f in "$2"/*; do
    [ -e "$f" ] || continue
    case "$(basename "$f")" in ekonomik.zip) continue ;; esac
    [ -e "$1/$(basename "$f")" ] || fail "$3: $(basename "$f") is not one of the native files"
  done
  # The zip holds the same files.
  rm -rf "$work/unzipped" && mkdir "$work/unzipped"
  if python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
    "$2/ekonomik.zip" "$work/unzipped" 2>/dev/null; then
    for f in "$1"/*; do
      case "$(basename "$f")" in status | error-line) continue ;; esac
      cmp -s "$f" "$work/unzipped/$(basename "$f")" ||
        fail "$3: $(basename "$f") in the zip differs from the native build's"
    done
  else
    fail "$3: no zip to open"
  fi
}

compared=0
while IFS=$'\t' read -r name kind sums; do
  native="$work/native/$name"
  web="$work/web/$name"
  case "$kind" in
    run)
      [ "$(cat "$native/status")" = 0 ] || { fail "$name: the native run failed"; continue; }
      same_files "$native" "$web" "$name"
      compared=$((compared + 1))
      if [ -n "$sums" ]; then
        read -r -a want <<<"$sums"
        i=0
        for f in index.html spol.bmp pv.bmp vr.bmp rp.bmp; do
          [ -f "$web/$f" ] && [ "$(sha256sum <"$web/$f" | cut -c1-64)" = "${want[$i]}" ] ||
            fail "$name: $f is not the golden one"
          i=$((i + 1))
        done
      fi
      ;;
    failing)
      [ "$(cat "$native/status")" != 0 ] || fail "$name: the native run did not fail"
      shown=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["runError"])' \
        "$web/refused.json" 2>/dev/null | head -n 1)
      [ -n "$shown" ] && [ "$shown" = "$(head -n 1 "$native/error-line")" ] ||
        fail "$name: the page shows \"$shown\", the native program \"$(cat "$native/error-line")\""
      ;;
    refused)
      python3 -c 'import json, sys; print(json.dumps(json.load(open(sys.argv[1]))))' \
        "$web/refused.json" >"$work/shown.json" 2>/dev/null || { fail "$name: nothing shown"; continue; }
      python3 - "$work/cases.json" "$work/shown.json" >"$work/refused.tsv" <<'PY'
import json, sys
case = [c for c in json.load(open(sys.argv[1])) if c['name'] == 'refused'][0]
shown = json.load(open(sys.argv[2]))
first = min(int(i) for i in case['refused'])
print(f"focus\x1ffigure-{first}\x1f{shown['focused']}")
print(f"hidden\x1fTrue\x1f{shown['resultsHidden']}")
for index, line in case['refused'].items():
    print(f"figure\x1f{index}\x1f{line}\x1f{shown.get(index, '')}")
PY
      # Fields apart by the unit separator: a line typed may be empty.
      while IFS=$'\x1f' read -r what a b c; do
        case "$what" in
          focus | hidden) [ "$a" = "$b" ] || fail "refused: $what is $b, not $a" ;;
          figure)
            # An empty field is no line at all to the program: it is asked to say what it wants.
            typed="$b"
            [ -n "$typed" ] || typed="?"
            said=$(native_refusal "$typed")
            [ -n "$c" ] && [ "$c" = "$said" ] ||
              fail "refused figure $a (\"$b\"): the page shows \"$c\", the program says \"$said\""
            ;;
        esac
      done <"$work/refused.tsv"
      ;;
  esac
done < <(python3 - "$work/cases.json" <<'PY'
import json, sys
for c in json.load(open(sys.argv[1])):
    kind = 'refused' if c.get('refused') else 'failing' if c.get('failing') else 'run'
    print(f"{c['name']}\t{kind}\t{' '.join(c.get('sums', []))}")
PY
)
# The form speaks as the program does: the native program's output from a file holds each prompt
# with the figure read after it, and the heading lines before a series. Each field's label is its
# prompt; a month's field lies under its series' heading, any other field under none.
printf '%s\n' i $(seq 27) >"$work/seq.in"
make_run_dir "$work/prompts"
(cd "$work/prompts" && HOME="$work/prompts" "$program" -o "$work/prompts/out" <"$work/seq.in" \
  >"$work/prompts.out" 2>&1) || fail "the native program's prompts: $(cat "$work/prompts.out")"
python3 - "$work/prompts.out" "$work/web/labels.json" "$work/prompts/out/figures.txt" \
  >"$work/labels.check" <<'PY' ||
import json, re, sys
lines = open(sys.argv[1], encoding='utf-8').read().split('\n')
record = open(sys.argv[3], encoding='utf-8', newline='').read().split('\r\n')
shown = json.load(open(sys.argv[2]))
figures = shown['figures']
if len(figures) != 27:
    print(f'the form has {len(figures)} fields, not 27')
heading, at = '', 0
for k, field in enumerate(figures):
    typed = str(k + 1)
    while at < len(lines) and not (lines[at].endswith(' ' + typed) or lines[at].endswith(': ' + typed)):
        heading = lines[at].strip()
        at += 1
    if at == len(lines):
        print(f'figure {k}: no prompt in the native output')
        break
    prompt = lines[at][:-len(typed)]
    if k == 0 and not prompt.startswith(shown['question']):
        print(f'the browser question "{shown["question"]}" is not the program\'s')
    # The unit beside it: per cent where the program's figures file names a per cent, else
    # thousands of rubles.
    name = record[k + 1].split('  ', 1)[-1].strip() if k + 1 < len(record) else ''
    unit = '%' if '%' in name or name.startswith('Процент') else 'тыс. руб.'
    if field.get('unit') != unit:
        print(f'figure {k} ("{name}"): the unit shown "{field.get("unit")}", not "{unit}"')
    label = field['label']
    if not label or not prompt.rstrip().rstrip(':').endswith(label):
        print(f'figure {k}: labelled "{label}", the program asks "{prompt}"')
    month = re.fullmatch(r'\S+: ', prompt) is not None
    if field['legend'].strip() != (heading if month else ''):
        print(f'figure {k}: under "{field["legend"]}", the program\'s heading "{heading}"')
    at += 1
PY
  fail "the form: no labels read from the page"
while IFS= read -r line; do fail "the form: $line"; done <"$work/labels.check"

# After a reload and from a loaded figures.txt, the last run's files again.
last=$(python3 -c 'import json, sys; print([c["name"] for c in json.load(open(sys.argv[1]))
  if not c.get("refused") and not c.get("failing") and not c.get("keyboard")][-1])' \
  "$work/cases.json")
same_files "$work/native/$last" "$work/web/reloaded" "after a reload"
same_files "$work/native/$last" "$work/web/loaded" "from figures.txt"
first=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["name"])' "$work/cases.json")
same_files "$work/native/$first" "$work/web/served" "from a web server"
[ "$compared" -gt "$sets" ] || fail "only $compared runs compared"

# Each file of figures the program read: what the page offers are the native program's files.
loaded=0
while IFS=$'\t' read -r name native; do
  same_files "$native" "$work/web/loaded-$name" "the file $name"
  loaded=$((loaded + 1))
done < <(python3 -c 'import json, sys
for r in json.load(open(sys.argv[1]))["loaded"]:
    if r["status"] == 0: print(r["name"] + "\t" + r["native"])' "$work/web-tables.json")
[ "$loaded" -ge 5 ] || fail "only $loaded loaded files read by the program"

# Each question asked in the page against the same question at the command line, in a folder
# that holds the two runs' figures.txt (as the page downloaded them) at the paths the page gives
# the program: the same status, the same words or seek line, and the same files byte for byte,
# its pages included. A thousand values' sweep is answered within a second.
python3 - "$work/web-tables.json" "$work/web/whatif" "$program" "$work/whatif-native" \
  >"$work/whatif.check" <<'PY' || fail "what if: the answers not compared"
import json, os, shutil, subprocess, sys
tables, shown_at, program, native_at = json.load(open(sys.argv[1]))['whatif'], *sys.argv[2:]
os.makedirs(native_at)
for name, path in zip(('A.txt', 'B.txt'), tables['sets']):
    os.makedirs(os.path.dirname(os.path.join(native_at, path)), exist_ok=True)
    shutil.copy(os.path.join(shown_at, name), os.path.join(native_at, path))
for row in tables['rows']:
    what = f"what if {row['name']}"
    web = os.path.join(shown_at, row['name'])
    try:
        shown = json.load(open(os.path.join(web, 'shown.json')))
    except OSError:
        print(f'{what}: not asked in the page')
        continue
    native = os.path.join(native_at, 'out-' + row['name'])
    done = subprocess.run([program, '-o', native] + row['native'], cwd=native_at,
                          capture_output=True, env=dict(os.environ, HOME=native_at))
    said = [l for l in done.stdout.decode().split('\n') if l.strip()]
    errors = [l for l in done.stderr.decode().split('\n') if l.strip()]
    if done.returncode != row['status']:
        print(f"{what}: the command line's status {done.returncode}, not {row['status']}")
    # A hidden name is the folder's lock, no answer.
    wrote = sorted(f for f in os.listdir(native) if f[0] != '.') if os.path.isdir(native) else []
    offered = sorted(f for f in os.listdir(web) if f != 'shown.json')
    if offered != wrote:
        print(f'{what}: the page offers {offered}, the command line wrote {wrote}')
    for f in set(offered) & set(wrote):
        if open(os.path.join(web, f), 'rb').read() != open(os.path.join(native, f), 'rb').read():
            print(f"{what}: {f} differs from the command line's")
    if done.returncode == 64:
        if shown['error'] != errors[0] or not shown['hidden']:
            print(f"{what}: the page says \"{shown['error']}\", the command line \"{errors[0]}\"")
    elif row['form'] == 'ask-seek':
        if shown['line'] != said[0]:
            print(f"{what}: the page's line \"{shown['line']}\", the command line's \"{said[0]}\"")
    elif shown['error']:
        print(f"{what}: the page says \"{shown['error']}\"")
    if row['name'] == 'sweep-overflow' and b';205;' not in open(os.path.join(native, 'sweep.csv'), 'rb').read():
        print(f'{what}: no point stopped')
    if row['name'] == 'sweep-1000':
        print(f"time: a sweep of 1000 values in the page took {shown['ms']} ms", file=sys.stderr)
        if shown['ms'] >= 1000:
            print(f"{what}: {shown['ms']} ms, not under a second")
PY
while IFS= read -r line; do fail "$line"; done <"$work/whatif.check"

# The page printed: every line of the report, month by month in order, its four charts, and
# nothing of the form. (Blanks apart: a sheet narrower than a line wraps it.)
if command -v pdftotext >/dev/null 2>&1; then
  pdftotext -layout "$work/web/report.pdf" "$work/report.txt" 2>/dev/null || fail "printed: no PDF to read"
  pdfimages -list "$work/web/report.pdf" 2>/dev/null | awk 'NR > 2 {print $4 "x" $5}' \
    >"$work/report.images"
  python3 - "$work/loaded/native-as-written/index.html" "$work/report.txt" "$work/report.images" \
    "$work/web/labels.json" >"$work/printed.check" <<'PY' || fail "printed: not read"
import html, json, re, sys
report = open(sys.argv[1], encoding='cp1251').read()
printed = re.sub(r'\s+', '', open(sys.argv[2], encoding='utf-8').read())
at, missing = 0, 0
for line in re.sub(r'<[^>]*>', '\n', report).split('\n'):
    line = re.sub(r'\s+', '', html.unescape(line))
    if not line:
        continue
    found = printed.find(line, at)
    if found < 0:
        missing += 1
        if missing <= 3:
            print(f'the report line "{line}" is not on paper where it should be')
    else:
        at = found + len(line)
if missing:
    print(f'{missing} lines of the report not on paper')
images = open(sys.argv[3]).read().split()
if images.count('680x300') != 4:
    print(f'the charts on paper: {images}')
form = json.load(open(sys.argv[4]))
for text in [form['question']] + [f['label'] for f in form['figures']] + ['Рассчитать', 'Загрузить']:
    if len(text) > 8 and re.sub(r'\s+', '', text) in printed:
        print(f'the form is on paper: "{text}"')
PY
  while IFS= read -r line; do fail "printed: $line"; done <"$work/printed.check"
else
  echo "SKIP: the printed page (no pdftotext)"
fi

finish "web test passed: $compared figure sets, every file the native build's"
