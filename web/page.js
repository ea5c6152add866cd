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

// One run of the program in a fresh instance, with the arguments after its output folder.
// answer(read, written) is asked for each line the program reads, with the count of reads before
// it and what the program wrote since the last one (UTF-8 text); it returns the line (a text or
// bytes), or null for the end of the input. The result: the exit status, everything written to
// standard output and error, the output files, and whether the run ended inside a line it was
// reading. A run that ends otherwise than by exit (the module aborted, or could not start) is a
// rejection with the reason. inputs: files put into the module's file system before main, each
// {path, bytes}, a path relative to its working directory.
function runProgram(answer, programArguments, inputs) {
  return new Promise(function(resolve, reject) {
    let reads = 0;
    let since = [];
    const output = [];
    const instance = {
      arguments: ['-o', kOutputFolder].concat(programArguments || []),
      readLine: function() {
        const line = answer(reads++, fromUtf8.decode(concat(since)));
        since = [];
        if (line === null) return new Uint8Array(0);
        return typeof line === 'string' ? utf8.encode(line) : line;
      },
      written: function(fd, bytes) {
        since.push(bytes);
        output.push(bytes);
      },
      onRuntimeInitialized: function() {
        (inputs || []).forEach(function(f) {
          const folder = f.path.slice(0, f.path.lastIndexOf('/'));
          if (folder) instance.FS.mkdirTree(folder);
          instance.FS.writeFile(f.path, f.bytes);
        });
      },
      onExit: function(status) {
        resolve({
          status: status,
          output: fromUtf8.decode(concat(output)),
          files: readFiles(instance.FS),
          insideLine: instance.insideLine()
        });
      },
      onAbort: function(reason) {
        reject(new Error(String(reason)));
      },
      instantiateWasm: function(imports, receive) {
        compiled
            .then(function(module) {
              return WebAssembly.instantiate(module, imports);
            })
            .then(function(wasm) {
              receive(wasm);
            })
            .catch(reject);
        return {};
      },
    };
    // The instance ends by exit, which emscripten throws past its promise; any other failure of
    // its start is this run's.
    createEkonomik(instance).catch(function(error) {
      if (!(error && error.name === 'ExitStatus')) reject(error);
    });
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

// The unit of each figure, which the program's prompts do not say: the waste of each month (the
// 2nd to the 13th figure) and the overhead rate (the last) are per cent, every other figure
// thousands of rubles.
const kPerCent = '%';
const kThousandsOfRubles = 'тыс. руб.';

function unitOf(index, count) {
  return (index >= 1 && index <= 12) || index === count - 1 ? kPerCent : kThousandsOfRubles;
}

// The prompt is the label as the program asks it; the unit stands beside it, never in its place.
function figureField(index, prompt, count) {
  const id = 'figure-' + index;
  const box = element('div', {class: 'figure'});
  const asked = element('div', {class: 'asked'});
  asked.appendChild(element('label', {for: id
  }, prompt.trim().replace(/:$/, '')));
  asked.appendChild(element('span', {id: id + '-unit', class: 'unit'}, unitOf(index, count)));
  box.appendChild(asked);
  const input = element('input', {
    id: id,
    name: id,
    type: 'text',
    inputmode: 'decimal',
    autocomplete: 'off',
    spellcheck: 'false',
    'aria-describedby': id + '-unit ' + id + '-error'
  });
  box.appendChild(input);
  box.appendChild(element('p', {id: id + '-error', class: 'refusal', 'aria-live': 'polite'}));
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
    (group || fieldsBox).appendChild(figureField(index, step.prompt, dialogue.steps.length));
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
const kStorageKey = 'ekonomik';

function saveState() {
  const text = stateText(currentState(), lastShown);
  history.replaceState(null, '', '#' + text);
  try {
    localStorage.setItem(kStorageKey, text);
  } catch (e) {
    // A page from the disk may have no storage; its address still keeps the figures.
  }
}

function readStored() {
  try {
    return localStorage.getItem(kStorageKey) || '';
  } catch (e) {
    return '';
  }
}

// The figures of the address, else of the storage; whether their results were shown. An address
// that does not decode (cut short, or made by hand) is no figures: the form stays empty.
function restoreState() {
  const text = location.hash.slice(1) || readStored();
  if (!text) return false;
  let parts;
  try {
    parts = text.split(';').map(decodeURIComponent);
  } catch (e) {
    return false;
  }
  const shown = parts[parts.length - 1] === '=';
  if (shown) parts.pop();
  setBrowser(parts[0]);
  fields.forEach(function(f, i) {
    f.value = parts[i + 1] || '';
  });
  return shown;
}

// A new calculation: an empty form, and nothing of the last one kept in the address or the
// storage, for the next person at the same computer.
function forgetState() {
  lastShown = false;
  history.replaceState(null, '', location.pathname + location.search);
  try {
    localStorage.removeItem(kStorageKey);
  } catch (e) {
    // no storage: nothing kept there
  }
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

function refuse(field, text) {
  field.setAttribute('aria-invalid', 'true');
  document.getElementById(field.id + '-error').textContent = text;
}

// Which figure the program is asking for, followed read by read: a prompt it writes opens the
// next one, and a read after nothing but a line end (a blank line passed over) is for the same.
function figureTracker() {
  return {
    figure: -1,
    prompt: null,
    // Whether this read opens a figure: its prompt a new one.
    next: function(read, written) {
      const step = splitWritten(written, read === 1);
      if (read === 0 || !step.prompt || step.prompt === this.prompt) return false;
      this.figure++;
      this.prompt = step.prompt;
      return true;
    }
  };
}

// The figures typed in the form, as the program reads them at its keyboard. A figure it refuses
// is asked again, as on its screen; here its own words go beside the field (refusals), a 0 takes
// its place so that every other figure is still looked at, and nothing is kept of that run.
function typedAnswers(state, tracker, refusals) {
  return function(read, written) {
    if (read === 0) return state.browser;
    const step = splitWritten(written, read === 1);
    // An empty field: the program passes a blank line over and reads on for the same figure;
    // a text that is no number has it say what it wants.
    if (!step.prompt && !step.lines.length) return '?\n';
    if (!tracker.next(read, written)) {
      refusals[tracker.figure] = step.lines.join('\n');
      return '0\n';
    }
    if (tracker.figure >= fields.length) return null;
    return state.figures[tracker.figure] + '\n';
  };
}

// A loaded file's bytes, a line at a time: the program reads them from its file of figures as
// it reads any file, and the page only follows which figure it is at.
function fileAnswers(bytes, tracker) {
  let at = 0;
  return function(read, written) {
    tracker.next(read, written);
    if (at === bytes.length) return null;
    const end = bytes.indexOf(10, at);
    const line = bytes.subarray(at, end < 0 ? bytes.length : end + 1);
    at += line.length;
    return line;
  };
}

// The error line and the advice after it.
function errorText(output) {
  const lines = output.split('\n');
  const at = lines.findIndex(function(l) {
    return /^Runtime error /.test(l);
  });
  return lines.slice(Math.max(at, 0)).filter(Boolean).join('\n');
}

// A run that ended in an error stop. One that stopped while the program read a figure (inside its
// line, or on what it read, which its error line names as the figure) has its words beside the
// figure's field; any other beside the button.
function showStop(run, tracker) {
  const text = errorText(run.output);
  const reading = run.insideLine || / at figure /.test(text.split('\n')[0]);
  if (reading && tracker.figure >= 0 && tracker.figure < fields.length) {
    refuse(fields[tracker.figure], text);
    fields[tracker.figure].focus();
  } else {
    runError.textContent = text;
    runError.focus();
  }
}

// A run that did not end by the program's exit: told in words, and the page goes on.
function showBroken(error) {
  clearRefusals();
  runError.textContent = 'Расчет прервался: программа в странице остановилась аварийно (' +
      (error && error.message ? error.message : String(error)) +
      '). Введенные числа на месте; можно исправить их и рассчитать снова.';
  runError.focus();
}

// Each run that ends is told on the page's body (data-ran, its number), for those who wait on it.
function settled(number) {
  if (number === runs) document.body.setAttribute('data-ran', String(number));
}

let runs = 0;  // a later run's results are the ones shown, whichever ends first; a change of the
               // form counts as one too, so that a run under way shows nothing for old figures

function runForm() {
  const number = ++runs;
  const state = currentState();
  const tracker = figureTracker();
  const refusals = [];
  return endOfRun(runProgram(typedAnswers(state, tracker, refusals))
      .then(function(run) {
        if (number !== runs) return;
        clearRefusals();
        let first = null;
        refusals.forEach(function(text, index) {
          if (text === undefined) return;
          refuse(fields[index], text || '');
          if (first === null) first = fields[index];
        });
        if (first) {
          first.focus();
        } else if (run.status !== 0) {
          showStop(run, tracker);
        } else {
          showResults(run.files);
        }
        saveState();
      }), number);
}

// The end of run number's chain: a run that broke is told while it is still the last one asked
// for, and the run is settled whatever became of it.
function endOfRun(chain, number) {
  return chain
      .catch(function(error) {
        if (number === runs) showBroken(error);
      })
      .then(function() {
        settled(number);
      });
}

// A loaded file is the program's file of figures, as "ekonomik FILE" reads it: its results, or
// its error stop, and the form filled with the figures the program read, from the figures.txt
// it wrote (the key of the page, then a figure a line, the figure up to the first blank).
function runFile(bytes) {
  const number = ++runs;
  const tracker = figureTracker();
  return endOfRun(runProgram(fileAnswers(bytes, tracker), ['/figures.txt'])
      .then(function(run) {
        if (number !== runs) return;
        clearRefusals();
        fields.forEach(function(f) {
          f.value = '';
        });
        setBrowser('i');
        if (run.status !== 0) {
          showStop(run, tracker);
          saveState();
          return;
        }
        const record = run.files.find(function(f) {
          return f.name === 'figures.txt';
        });
        const lines = record ? fromUtf8.decode(record.bytes).split('\r\n') : [];
        setBrowser(lines[0]);
        fields.forEach(function(f, i) {
          f.value = (lines[i + 1] || '').split(' ')[0];
        });
        showResults(run.files);
        saveState();
      }), number);
}

// --- The results ----------------------------------------------------------------------------

const kTypes = {
  html: 'text/html;charset=windows-1251',
  bmp: 'image/bmp',
  txt: 'text/plain;charset=utf-8',
  csv: 'text/csv;charset=utf-8',
  zip: 'application/zip'
};

// The pages of the questions are UTF-8, unlike the report's.
const kUtf8Page = 'text/html;charset=utf-8';

function typeOf(name) {
  return kTypes[name.slice(name.lastIndexOf('.') + 1)] || 'application/octet-stream';
}

function base64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

function dataUrl(name, bytes, type) {
  return 'data:' + (type || typeOf(name)) + ';base64,' + base64(bytes);
}

// The page as the program wrote it, its pictures pointed at their files. From a page opened
// from the disk Chromium shows no blob: picture inside a blob: frame; data: addresses work.
function reportPage(files) {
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
  return bytes;
}

let blobUrls = [];

function blobLink(name, bytes, text, attributes, type, urls) {
  const url = URL.createObjectURL(new Blob([bytes], {type: type || typeOf(name)}));
  (urls || blobUrls).push(url);
  return element('a', Object.assign({href: url}, attributes), text || name);
}

function downloadLink(name, bytes, text, type, urls) {
  return blobLink(name, bytes, text, {download: name}, type, urls);
}

const frame = document.getElementById('page-frame');
const openReport = document.getElementById('open-report');
const printedReport = document.getElementById('printed-report');

// Results that are no longer those of the form: nothing of them left to see or save.
function hideResults() {
  hideAnswer();
  results.hidden = true;
  lastShown = false;
  blobUrls.forEach(URL.revokeObjectURL);
  blobUrls = [];
  document.getElementById('downloads').textContent = '';
  document.getElementById('download-all').textContent = '';
  openReport.textContent = '';
  frame.removeAttribute('data-loaded');
  frame.onload = null;
  frame.removeAttribute('src');
  if (printedReport.shadowRoot) printedReport.shadowRoot.innerHTML = '';
}

// The print of the page is the report alone, its every line and picture: a copy of it in the
// page itself (a frame prints only the part of it in view), kept apart from the page's style.
// Its 95 columns fit the width of an A4 sheet, and a line is wrapped where a sheet is narrower.
const kPrintedStyle =
    '<style>pre { font-size: 9pt; white-space: pre-wrap; } img { max-width: 100%; }</style>';

function showResults(files) {
  hideResults();
  const list = document.getElementById('downloads');
  files.forEach(function(f) {
    const item = element('li');
    item.appendChild(downloadLink(f.name, f.bytes));
    item.appendChild(document.createTextNode(' (' + f.bytes.length + ' байт)'));
    list.appendChild(item);
  });
  document.getElementById('download-all')
      .appendChild(downloadLink('ekonomik.zip', makeZip(files), 'Все файлы одним архивом (zip)'));
  // The report in a tab of its own, the whole window for it, where a phone zooms and scrolls it
  // as any page. (A tab is not let open a data: address; a blob: one it is.)
  const pageBytes = reportPage(files);
  openReport.appendChild(blobLink(
      'index.html', pageBytes, 'Открыть страницу расчета отдельно',
      {target: '_blank', rel: 'noopener'}));
  const printed = printedReport.shadowRoot || printedReport.attachShadow({mode: 'open'});
  printed.innerHTML = kPrintedStyle + new TextDecoder('windows-1251').decode(pageBytes);
  frame.onload = function() {
    frame.setAttribute('data-loaded', '');
  };
  frame.src = dataUrl('index.html', pageBytes);
  offerQuestions(files);
  results.hidden = false;
  lastShown = true;
  document.getElementById('results-heading').focus();
}

// --- What if: the program's questions asked of the figures shown ------------------------------

// The figures of the run shown and of the one before it in this tab, as the figures.txt each
// wrote: the sets the questions start from. The paths are the ones their pages name.
const kThisSet = 'этот расчет/figures.txt';
const kPreviousSet = 'предыдущий расчет/figures.txt';
let thisSet = null;
let previousSet = null;

// The command line's results of the year, by their keys there.
const kResults = [
  ['profitability', 'рентабельность за год, %'], ['netprofit', 'чистая прибыль за год'],
  ['grossprofit', 'валовая прибыль за год'], ['revenue', 'выручка за год'],
  ['fullcost', 'полная себестоимость за год']
];
// The command line's key for the twelve months' waste shares moved together; each figure alone
// is named by its Russian name, as figures.txt writes it after the figure.
const kAllWaste = 'waste';
const kAllWasteText = 'Возвратные отходы, %, все месяцы вместе';

const questions = document.getElementById('whatif-questions');
const whatIfError = document.getElementById('whatif-error');
const answer = document.getElementById('whatif-answer');
const answerLine = document.getElementById('whatif-line');
const answerFrame = document.getElementById('whatif-frame');
let answerUrls = [];
let asks = 0;  // as runs: the answer shown is the last question's, and a change makes it stale

function valueOf(id) {
  return document.getElementById(id).value;
}

function hideAnswer() {
  asks++;
  answer.hidden = true;
  whatIfError.textContent = '';
  answerLine.textContent = '';
  answerUrls.forEach(URL.revokeObjectURL);
  answerUrls = [];
  document.getElementById('whatif-downloads').textContent = '';
  answerFrame.removeAttribute('data-loaded');
  answerFrame.onload = null;
  answerFrame.removeAttribute('src');
}

// The questions for the run's figures: its figures.txt names each figure, the run before it is
// the one to compare with.
function offerQuestions(files) {
  const record = files.find(function(f) {
    return f.name === 'figures.txt';
  });
  if (!record) return;
  if (thisSet) previousSet = thisSet;
  thisSet = record.bytes;
  const names =
      fromUtf8.decode(record.bytes).split('\r\n').slice(1, fields.length + 1).map(function(line) {
        return line.replace(/^\S*\s+/, '');
      });
  document.querySelectorAll('.figure-choice').forEach(function(choice) {
    const kept = choice.value;
    choice.textContent = '';
    names.forEach(function(name, index) {
      choice.appendChild(element('option', {value: name}, name));
      if (index === 0) choice.appendChild(element('option', {value: kAllWaste}, kAllWasteText));
    });
    if (kept) choice.value = kept;
    if (!choice.value) choice.selectedIndex = 0;
  });
  const result = document.getElementById('seek-result');
  if (!result.options.length)
    kResults.forEach(function(r) {
      result.appendChild(element('option', {value: r[0]}, r[1]));
    });
  document.getElementById('compare-button').disabled = !previousSet;
  document.getElementById('compare-about').textContent = previousSet ?
      'A — предыдущий расчет, B — этот: результаты года и каждое число расчета за каждый месяц.' :
      'В этой вкладке еще не было расчета до этого: сравнивать не с чем.';
}

// The program's arguments for a question, and the sets it reads.
function question(form) {
  const inputs = [{path: kThisSet, bytes: thisSet}];
  switch (form) {
    case 'ask-sweep': {
      const steps = valueOf('sweep-steps').trim();
      return {
        args:
            ['--sweep', valueOf('sweep-figure'), valueOf('sweep-from'), valueOf('sweep-to')].concat(
                steps ? [steps] : [], [kThisSet]),
        inputs: inputs
      };
    }
    case 'ask-compare':
      return {
        args: ['--compare', kPreviousSet, kThisSet],
        inputs: inputs.concat([{path: kPreviousSet, bytes: previousSet}])
      };
    case 'ask-sensitivity': {
      const percent = valueOf('sensitivity-percent').trim();
      return {args: ['--sensitivity'].concat(percent ? [percent] : [], [kThisSet]), inputs: inputs};
    }
    case 'ask-seek': {
      const from = valueOf('seek-from'), to = valueOf('seek-to');
      return {
        args: [
          '--seek', valueOf('seek-result') + '=' + valueOf('seek-target'), '--by',
          valueOf('seek-figure')
        ].concat(from.trim() || to.trim() ? [from, to] : [], [kThisSet]),
        inputs: inputs
      };
    }
  }
  return null;
}

// Each question that ends is told on the page's body (data-asked, its number).
function answered(number) {
  if (number === asks) document.body.setAttribute('data-asked', String(number));
}

// A question asked: the program's own words for one it refuses (a usage error) or a stop; else
// its line (a seek's, which writes no file) and the files it wrote, its page shown with its
// charts.
function ask(form) {
  hideAnswer();
  const number = asks;
  const run = runs;
  const asked = question(form);
  return runProgram(
             function() {
               return null;
             },
             asked.args, asked.inputs)
      .then(function(done) {
        if (number !== asks || run !== runs) return;
        const lines = done.output.split('\n').filter(Boolean);
        const csv = done.files.find(function(f) {
          return /\.csv$/.test(f.name);
        });
        const page = done.files.find(function(f) {
          return /\.html$/.test(f.name);
        });
        if (form === 'ask-seek' && (done.status === 0 || done.status === 1) && lines.length) {
          answerLine.textContent = lines[0];
        } else if (done.status !== 0 || !csv || !page) {
          whatIfError.textContent = /^Runtime error /m.test(done.output) ?
              errorText(done.output) :
              lines[0] || ('Вопрос не принят: код ' + done.status);
          whatIfError.focus();
          return;
        }
        const list = document.getElementById('whatif-downloads');
        done.files.forEach(function(f) {
          const item = element('li');
          item.appendChild(downloadLink(
              f.name, f.bytes, undefined, /\.html$/.test(f.name) ? kUtf8Page : undefined,
              answerUrls));
          item.appendChild(document.createTextNode(' (' + f.bytes.length + ' байт)'));
          list.appendChild(item);
        });
        if (page) {
          answerFrame.onload = function() {
            answerFrame.setAttribute('data-loaded', '');
          };
          answerFrame.src = dataUrl(page.name, page.bytes, kUtf8Page);
        }
        answerFrame.hidden = !page;
        answer.hidden = false;
        (form === 'ask-seek' ? answerLine : answerFrame).focus();
      })
      .catch(function(error) {
        if (number !== asks) return;
        whatIfError.textContent = 'Вопрос прервался: программа в странице остановилась аварийно (' +
            (error && error.message ? error.message : String(error)) + ').';
        whatIfError.focus();
      })
      .then(function() {
        answered(number);
      });
}

questions.addEventListener('submit', function(event) {
  event.preventDefault();
  ask(event.target.id);
});
// A question changed: its answer shown is another's.
questions.addEventListener('input', hideAnswer);
questions.addEventListener('change', hideAnswer);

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

// --- The controls ---------------------------------------------------------------------------

// Any change of the form makes the results shown those of other figures: they go until the next
// run. (A file loaded is a run of its own.)
function formChanged(event) {
  if (event.target.id === 'figures-file') return;
  runs++;
  hideResults();
  saveState();
}
form.addEventListener('input', formChanged);
form.addEventListener('change', formChanged);

document.getElementById('figures-file').addEventListener('change', function(event) {
  const file = event.target.files[0];
  if (!file) return;
  runs++;
  hideResults();
  file.arrayBuffer().then(
      function(buffer) {
        event.target.value = '';
        return runFile(new Uint8Array(buffer));
      },
      function(error) {
        runError.textContent = 'Файл не прочитан: ' + error.message;
        runError.focus();
      });
});

document.getElementById('new-calculation').addEventListener('click', function() {
  runs++;
  hideResults();
  clearRefusals();
  fields.forEach(function(f) {
    f.value = '';
  });
  setBrowser('i');
  forgetState();
  if (fields.length) fields[0].focus();
});

form.addEventListener('submit', function(event) {
  event.preventDefault();
  hideResults();  // until this run's are there
  runForm();
});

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
