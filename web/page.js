// The page: the program's own dialogue as a form, a run of the program for the figures typed,
// and what it writes shown and offered for download. Every rule lives in the program; this script
// only carries keys to it and files back.
'use strict';

(function() {
const kOutputFolder = '/out';
const utf8 = new TextEncoder();
const fromUtf8 = new TextDecoder('utf-8');

// The program's wasm, compiled once: each run is a fresh instance of it, in about a millisecond.
const compiled = WebAssembly.compile(Uint8Array.from(atob(ekonomikWasm), function(c) {
  return c.charCodeAt(0);
}));

// One run of the program in a fresh instance. answer(read, written) is asked for each line the
// program reads, with the count of reads before it and what the program wrote since the last
// one (UTF-8 text); it returns the line, or null for the end of the input. The result: the
// exit status, everything written to standard output and error, and the output files.
function runProgram(answer) {
  return new Promise(function(resolve, reject) {
    let reads = 0;
    let since = [];
    const output = [];
    const instance = {
      arguments: ['-o', kOutputFolder],
      readLine: function() {
        const line = answer(reads++, fromUtf8.decode(concat(since)));
        since = [];
        return line === null ? new Uint8Array(0) : utf8.encode(line);
      },
      written: function(fd, bytes) {
        since.push(bytes);
        output.push(bytes);
      },
      onExit: function(status) {
        resolve({
          status: status,
          output: fromUtf8.decode(concat(output)),
          files: readFiles(instance.FS)
        });
      },
      onAbort: reject,
      instantiateWasm: function(imports, receive) {
        compiled
            .then(function(module) {
              return WebAssembly.instantiate(module, imports);
            })
            .then(function(wasm) {
              receive(wasm);
            }, reject);
        return {};
      },
    };
    // The instance ends by exit, which emscripten throws past its promise.
    createEkonomik(instance).catch(function() {});
  });
}

function concat(chunks) {
  let size = 0;
  for (const c of chunks) size += c.length;
  const all = new Uint8Array(size);
  let at = 0;
  for (const c of chunks) {
    all.set(c, at);
    at += c.length;
  }
  return all;
}

// The files of the output folder, in the order the program made them. A hidden name is the run's
// own (the folder's lock), not a result.
function readFiles(fs) {
  let names = [];
  try {
    names = fs.readdir(kOutputFolder).filter(function(n) {
      return n[0] !== '.';
    });
  } catch (e) {
    return [];
  }
  return names.map(function(name) {
    return {name: name, bytes: fs.readFile(kOutputFolder + '/' + name)};
  });
}

// What the program wrote before a read: the lines it ended, and the prompt left open.
function splitWritten(text, first) {
  const pieces = text.split('\n');
  // Each line read ends with a line end of the program's own, which opens what follows.
  if (!first && pieces.length > 0 && pieces[0] === '') pieces.shift();
  return {lines: pieces.slice(0, -1), prompt: pieces[pieces.length - 1]};
}

// The dialogue as the program holds it: its browser question and, for each figure, the prompt
// and the heading lines written just before it. Found by one run with every figure 0.
function learnDialogue() {
  const steps = [];
  let question = '';
  return runProgram(function(read, written) {
           if (read === 0)
             question = written;
           else
             steps.push(splitWritten(written, read === 1));
           return read === 0 ? 'i' : '0\n';
         })
      .then(function(run) {
        if (run.status !== 0) throw new Error(run.output);
        return {question: question, steps: steps};
      });
}

// --- The form ----------------------------------------------------------------------------

const form = document.getElementById('figures');
const fieldsBox = document.getElementById('fields');
const results = document.getElementById('results');
const runError = document.getElementById('run-error');
let fields = [];  // one input a figure, in the order the program asks them

function element(tag, attributes, text) {
  const e = document.createElement(tag);
  for (const name in attributes) e.setAttribute(name, attributes[name]);
  if (text !== undefined) e.textContent = text;
  return e;
}

function figureField(index, prompt) {
  const id = 'figure-' + index;
  const box = element('div', {class: 'figure'});
  box.appendChild(element('label', {for: id
  }, prompt.trim().replace(/:$/, '')));
  const input = element('input', {
    id: id,
    name: id,
    type: 'text',
    inputmode: 'decimal',
    autocomplete: 'off',
    spellcheck: 'false',
    'aria-describedby': id + '-error'
  });
  box.appendChild(input);
  box.appendChild(element('p', {id: id + '-error', class: 'refusal', 'aria-live': 'polite'}));
  input.addEventListener('input', saveState);
  fields.push(input);
  return box;
}

// A heading line opens a group of figures (the months of one series); a figure without one
// stands alone, its prompt its label.
function buildForm(dialogue) {
  document.getElementById('browser-question').textContent = dialogue.question.trim();
  let group = null;
  dialogue.steps.forEach(function(step, index) {
    if (step.lines.length) {
      group = element('fieldset', {class: 'series'});
      group.appendChild(element('legend', {}, step.lines.join(' ').trim()));
      fieldsBox.appendChild(group);
    } else if (!/^\S+: $/.test(step.prompt)) {
      group = null;
    }
    (group || fieldsBox).appendChild(figureField(index, step.prompt));
  });
}

function browserKey() {
  return form.elements.browser.value === 'i' ? 'i' : 'o';
}

// --- The state, in the page's address and its storage -------------------------------------

function currentState() {
  return {
    browser: browserKey(),
    figures: fields.map(function(f) {
      return f.value;
    })
  };
}

function stateText(state, shown) {
  return [state.browser].concat(state.figures).map(encodeURIComponent).join(';') +
      (shown ? ';=' : '');
}

let lastShown = false;

function saveState() {
  const text = stateText(currentState(), lastShown);
  history.replaceState(null, '', '#' + text);
  try {
    localStorage.setItem('ekonomik', text);
  } catch (e) {
    // A page from the disk may have no storage; its address still keeps the figures.
  }
}

function restoreState() {
  let text = location.hash.slice(1);
  if (!text) {
    try {
      text = localStorage.getItem('ekonomik') || '';
    } catch (e) {
      text = '';
    }
  }
  if (!text) return false;
  const parts = text.split(';').map(decodeURIComponent);
  const shown = parts[parts.length - 1] === '=';
  if (shown) parts.pop();
  setBrowser(parts[0]);
  fields.forEach(function(f, i) {
    f.value = parts[i + 1] || '';
  });
  return shown;
}

function setBrowser(key) {
  form.elements.browser.value = key === 'i' || key === 'I' ? 'i' : 'o';
}

// --- A run --------------------------------------------------------------------------------

function clearRefusals() {
  fields.forEach(function(f) {
    f.removeAttribute('aria-invalid');
    document.getElementById(f.id + '-error').textContent = '';
  });
  runError.textContent = '';
}

// Runs the program on the form's figures. A figure it refuses is asked again, as on its
// screen; here its own words go beside the field, a 0 takes its place so that every other
// figure is still looked at, and nothing is kept of that run.
let runs = 0;  // a later run's results are the ones shown, whichever ends first

function runForm() {
  const number = ++runs;
  const state = currentState();
  const refusals = [];
  let figure = -1;
  let lastPrompt = null;
  return runProgram(function(read, written) {
           if (read === 0) return state.browser;
           const step = splitWritten(written, read === 1);
           // An empty field: the program passes a blank line over and reads on for the same figure;
           // a text that is no number has it say what it wants.
           if (!step.prompt && !step.lines.length) return '?\n';
           if (step.prompt === lastPrompt) {
             refusals[figure] = step.lines.join('\n');
             return '0\n';
           }
           figure++;
           lastPrompt = step.prompt;
           if (figure >= fields.length) return null;
           return state.figures[figure] + '\n';
         })
      .then(function(run) {
        if (number !== runs) return;
        clearRefusals();
        let first = null;
        refusals.forEach(function(text, index) {
          if (text === undefined) return;
          fields[index].setAttribute('aria-invalid', 'true');
          document.getElementById(fields[index].id + '-error').textContent = text || '';
          if (first === null) first = fields[index];
        });
        if (first) {
          lastShown = false;
          saveState();
          results.hidden = true;
          first.focus();
          return;
        }
        if (run.status !== 0) {
          // The error line and the advice after it.
          const lines = run.output.split('\n');
          const at = lines.findIndex(function(l) {
            return /^Runtime error /.test(l);
          });
          runError.textContent = lines.slice(Math.max(at, 0)).filter(Boolean).join('\n');
          lastShown = false;
          saveState();
          results.hidden = true;
          runError.focus();
          return;
        }
        lastShown = true;
        saveState();
        showResults(run.files);
      });
}

// --- The results ----------------------------------------------------------------------------

const kTypes = {
  html: 'text/html;charset=windows-1251',
  bmp: 'image/bmp',
  txt: 'text/plain;charset=utf-8',
  csv: 'text/csv;charset=utf-8',
  zip: 'application/zip'
};

function typeOf(name) {
  return kTypes[name.slice(name.lastIndexOf('.') + 1)] || 'application/octet-stream';
}

function base64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

function dataUrl(name, bytes) {
  return 'data:' + typeOf(name) + ';base64,' + base64(bytes);
}

// The page as the program wrote it, its pictures pointed at their files. From a page opened
// from the disk Chromium shows no blob: picture inside a blob: frame; data: addresses work.
function framedPage(files) {
  const byName = {};
  files.forEach(function(f) {
    byName[f.name] = f.bytes;
  });
  let text = '';
  const page = byName['index.html'] || new Uint8Array(0);
  for (let i = 0; i < page.length; i++) text += String.fromCharCode(page[i]);
  text = text.replace(/(<img[^>]*\ssrc=")([^"]+)(")/gi, function(all, before, name, after) {
    return byName[name] ? before + dataUrl(name, byName[name]) + after : all;
  });
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return dataUrl('index.html', bytes);
}

let blobUrls = [];

function downloadLink(name, bytes, text) {
  const url = URL.createObjectURL(new Blob([bytes], {type: typeOf(name)}));
  blobUrls.push(url);
  return element('a', {href: url, download: name}, text || name);
}

function showResults(files) {
  blobUrls.forEach(URL.revokeObjectURL);
  blobUrls = [];
  const list = document.getElementById('downloads');
  list.textContent = '';
  files.forEach(function(f) {
    const item = element('li');
    item.appendChild(downloadLink(f.name, f.bytes));
    item.appendChild(document.createTextNode(' (' + f.bytes.length + ' байт)'));
    list.appendChild(item);
  });
  const all = document.getElementById('download-all');
  all.textContent = '';
  all.appendChild(downloadLink('ekonomik.zip', makeZip(files), 'Все файлы одним архивом (zip)'));
  const frame = document.getElementById('page-frame');
  frame.removeAttribute('data-loaded');
  frame.onload = function() {
    frame.setAttribute('data-loaded', '');
  };
  frame.src = framedPage(files);
  results.hidden = false;
  document.getElementById('results-heading').focus();
}

// --- A zip of stored files ------------------------------------------------------------------

const crcTable = (function() {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (let i = 0; i < bytes.length; i++) c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// Each file stored as it is, dated 1 January 1980 (the first date a zip can hold), so that the
// same run gives the same archive.
function makeZip(files) {
  const parts = [];
  const directory = [];
  let offset = 0;
  files.forEach(function(f) {
    const name = utf8.encode(f.name);
    const crc = crc32(f.bytes);
    const local = new DataView(new ArrayBuffer(30));
    [[0, 0x04034B50, 4], [4, 20, 2], [6, 0x0800, 2], [8, 0, 2], [10, 0, 2], [12, 0x21, 2],
     [14, crc, 4], [18, f.bytes.length, 4], [22, f.bytes.length, 4], [26, name.length, 2],
     [28, 0, 2]]
        .forEach(put(local));
    const central = new DataView(new ArrayBuffer(46));
    [[0, 0x02014B50, 4], [4, 20, 2], [6, 20, 2], [8, 0x0800, 2], [10, 0, 2], [12, 0, 2],
     [14, 0x21, 2], [16, crc, 4], [20, f.bytes.length, 4], [24, f.bytes.length, 4],
     [28, name.length, 2], [30, 0, 2], [32, 0, 2], [34, 0, 2], [36, 0, 2], [38, 0, 4],
     [42, offset, 4]]
        .forEach(put(central));
    parts.push(new Uint8Array(local.buffer), name, f.bytes);
    directory.push(new Uint8Array(central.buffer), name);
    offset += 30 + name.length + f.bytes.length;
  });
  const size = directory.reduce(function(s, p) {
    return s + p.length;
  }, 0);
  const end = new DataView(new ArrayBuffer(22));
  [[0, 0x06054B50, 4], [4, 0, 2], [6, 0, 2], [8, files.length, 2], [10, files.length, 2],
   [12, size, 4], [16, offset, 4], [20, 0, 2]]
      .forEach(put(end));
  return concat(parts.concat(directory, [new Uint8Array(end.buffer)]));
}

function put(view) {
  return function(field) {
    if (field[2] === 4)
      view.setUint32(field[0], field[1], true);
    else
      view.setUint16(field[0], field[1], true);
  };
}

// --- figures.txt ----------------------------------------------------------------------------

// The figures file as the program reads it: the first character of its first line the key, then
// on each line that is not blank the first run of non-blank characters.
function loadFigures(text) {
  const lines = text.replace(/^\uFEFF/, '').split(/\r?\n/);
  setBrowser(lines.length ? lines[0].trim().charAt(0) : '');
  const runs = lines.slice(1)
                   .map(function(l) {
                     return l.trim().split(/\s+/)[0];
                   })
                   .filter(function(r) {
                     return r;
                   });
  fields.forEach(function(f, i) {
    f.value = runs[i] || '';
  });
  clearRefusals();
  saveState();
}

document.getElementById('figures-file').addEventListener('change', function(event) {
  const file = event.target.files[0];
  if (!file) return;
  file.text().then(function(text) {
    loadFigures(text);
    event.target.value = '';
    if (fields.length) fields[0].focus();
  });
});

form.addEventListener('submit', function(event) {
  event.preventDefault();
  results.hidden = true;  // until this run's are there
  runForm();
});
form.addEventListener('change', saveState);

const status = document.getElementById('status');
learnDialogue().then(
    function(dialogue) {
      buildForm(dialogue);
      status.textContent = '';
      form.hidden = false;
      document.body.setAttribute('data-ready', '1');
      if (restoreState()) runForm();
    },
    function(error) {
      status.textContent = 'Программа не запустилась: ' + error.message;
    });
})();
