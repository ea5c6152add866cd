// Drives ekonomik.html in headless Chromium (playwright-core, the browser of the system) as a
// user does, and leaves what it downloaded for web_test.sh to compare.
// Usage: node web_test.js PAGE CASES TABLES OUT [SERVED_URL]
//   CASES: a JSON list of {name, browser, typed: [27 texts], refused?: {index: line}}
//   TABLES: the page's own cases with the native program's outcome for each, as web_test.sh
//   makes them: {long: [...], loaded: [...], addresses: [...], typed, browser, whatif}
//   OUT: gets OUT/NAME/FILE for every download of a case, OUT/NAME/refused.json for the words
//   shown beside refused fields, OUT/loaded-NAME/FILE for the downloads of a loaded file,
//   OUT/whatif/NAME/FILE for those of a question with OUT/whatif/NAME/shown.json for what the
//   page showed, OUT/whatif/A.txt and B.txt for the figures.txt of the two runs asked about,
//   OUT/report.pdf for the page printed, OUT/checks.txt with one line a failed check, and the
//   screenshots.
//   SERVED_URL: the same page from a static web server, where the first case runs again as
//   "served".
'use strict';
const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');

const [pageFile, casesFile, tablesFile, out, servedUrl] = process.argv.slice(2);
const cases = JSON.parse(fs.readFileSync(casesFile, 'utf8'));
const tables = JSON.parse(fs.readFileSync(tablesFile, 'utf8'));
const pageUrl = require('url').pathToFileURL(path.resolve(pageFile)).href;
const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};

function browserPath() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no chromium on PATH');
}

async function openPage(context, url) {
  const page = await context.newPage();
  page.on('pageerror', (e) => failures.push('page error: ' + e.message));
  await page.goto(url || pageUrl);
  await page.waitForSelector('body[data-ready]', {timeout: 20000});
  return page;
}

async function fill(page, c) {
  await page.check(`input[name=browser][value=${c.browser === 'i' ? 'i' : 'o'}]`);
  for (let i = 0; i < c.typed.length; i++) await page.fill('#figure-' + i, c.typed[i]);
}

// The page shown in its frame, in the program's character set, with its four pictures.
async function checkShownPage(page, what) {
  await page.waitForSelector('#page-frame[data-loaded]');
  const frame = page.frames().find((f) => f !== page.mainFrame());
  const [charset, pictures, text] = await frame.evaluate(
      () =>
          [document.characterSet,
           Array.from(document.images).map((i) => i.naturalWidth + 'x' + i.naturalHeight).join(' '),
           document.body.innerText]);
  check(charset === 'windows-1251', `${what}: the page shown in ${charset}`);
  check(pictures === '680x300 680x300 680x300 680x300', `${what}: the pictures shown: ${pictures}`);
  check(text.includes('Расчет за декабрь.'), `${what}: the page shown has no December`);
}

// Every link of the results downloaded, by the name the page gives it.
async function downloadAll(page, folder) {
  fs.mkdirSync(folder, {recursive: true});
  await checkShownPage(page, path.basename(folder));
  const links = await page.$$('#results a[download]');
  for (const link of links) {
    const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
    await download.saveAs(path.join(folder, download.suggestedFilename()));
  }
}

// Does what starts a run and waits until that run has ended (the page's body tells its number).
async function ran(page, start) {
  const before = await page.getAttribute('body', 'data-ran');
  await start();
  await page.waitForFunction((b) => document.body.getAttribute('data-ran') !== b, before);
}

async function run(page) {
  await ran(page, () => page.click('button[type=submit]'));
}

async function noSidewaysScroll(page, what) {
  const [scroll, client] = await page.evaluate(
      () => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
  check(scroll <= client, `${what}: ${scroll} pixels wide in a window of ${client}`);
}

// A case of figures: typed in, run, every file downloaded.
async function figureCase(page, c) {
  await fill(page, c);
  await run(page);
  const folder = path.join(out, c.name);
  if (!c.refused && !c.failing) {
    check(!(await page.isHidden('#results')), `${c.name}: no results`);
    await downloadAll(page, folder);
    return;
  }
  fs.mkdirSync(folder, {recursive: true});
  const shown = {};
  for (let i = 0; i < c.typed.length; i++) {
    const input = page.locator('#figure-' + i);
    if ((await input.getAttribute('aria-invalid')) === 'true')
      shown[i] = await page.textContent(`#figure-${i}-error`);
  }
  shown.focused = await page.evaluate(() => document.activeElement.id);
  shown.runError = await page.textContent('#run-error');
  shown.resultsHidden = await page.isHidden('#results');
  fs.writeFileSync(path.join(folder, 'refused.json'), JSON.stringify(shown));
}

// The figures typed with the keyboard alone, in the order Tab takes the fields, Enter to run.
async function keyboardCase(page, c) {
  await page.focus(`input[name=browser][value=i]`);
  if (c.browser !== 'i') await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Tab');
  for (let i = 0; i < c.typed.length; i++) {
    const focused = await page.evaluate(() => document.activeElement.id);
    check(focused === 'figure-' + i, `keyboard: Tab reached ${focused} for figure ${i}`);
    await page.keyboard.type(c.typed[i]);
    if (i + 1 < c.typed.length) await page.keyboard.press('Tab');
  }
  await page.keyboard.press('Enter');
  await page.waitForSelector('#results:not([hidden])');
  await downloadAll(page, path.join(out, c.name));
}


// --- The page's own cases -------------------------------------------------------------------

async function fillBase(page) {
  await fill(page, {browser: tables.browser, typed: tables.typed});
}

async function downloadsOffered(page) {
  return (await page.$$('a[download], #open-report a')).length;
}

// What the page says at a field, or beside the button for a field of null.
async function saidAt(page, field) {
  return field === null ? page.textContent('#run-error') :
                          page.textContent(`#figure-${field}-error`);
}

// A line of each length in a field: typed (its end by the keys), pasted, or in the address the
// page opens at (which runs it); the program's words beside the field, the page still at work.
async function longLines(context) {
  const kTypedEnd = 8;
  const page = await openPage(context);
  for (const row of tables.long) {
    const what = `a line of ${row.length} characters ${row.how} in field ${row.field}`;
    const line = '1'.repeat(row.length);
    const field = '#figure-' + row.field;
    let at = page;
    if (row.how === 'address') {
      const figures = tables.typed.slice();
      figures[row.field] = line;
      at = await context.newPage();
      at.on('pageerror', (e) => failures.push(`${what}: page error: ${e.message}`));
      await ran(at, async () => {
        await at.goto(
            pageUrl + '#' + [tables.browser].concat(figures).map(encodeURIComponent).join(';') +
            ';=');
      });
    } else {
      await fillBase(page);
      if (row.how === 'typed') {
        await page.fill(field, line.slice(0, -kTypedEnd));
        await page.focus(field);
        await page.keyboard.press('End');
        await page.keyboard.type(line.slice(-kTypedEnd));
      } else {
        await page.fill(field, '');
        await page.focus(field);
        await page.keyboard.insertText(line);
      }
      check((await page.inputValue(field)).length === row.length, `${what}: the field holds less`);
      await run(page);
    }
    const said = await saidAt(at, row.field);
    check(said === row.said, `${what}: the page says "${said}", the program "${row.said}"`);
    check(await at.isHidden('#results'), `${what}: results shown`);
    check(
        (await at.evaluate(() => document.activeElement.id)) === 'figure-' + row.field,
        `${what}: the focus is not on the field`);
    // The page at work after it: the figures as they were, results.
    await at.fill(field, tables.typed[row.field]);
    await run(at);
    check(!(await at.isHidden('#results')), `${what}: no results from the next run`);
    if (at !== page) await at.close();
  }
  await page.close();
}

// Files of figures loaded: each the native program's outcome on the same file. A file the program
// refuses is loaded after a run, whose results must go with it.
async function loadedFiles(context) {
  let refusing = null;
  for (const row of tables.loaded) {
    const what = `the file ${row.name}`;
    let page;
    if (row.status === 0) {
      page = await openPage(context);
    } else {
      page = refusing = refusing || (await openPage(context));
      await fillBase(page);
      await run(page);
    }
    await ran(page, () => page.setInputFiles('#figures-file', row.file));
    if (row.status === 0) {
      check(!(await page.isHidden('#results')), `${what}: no results (the program's: 0)`);
      await downloadAll(page, path.join(out, 'loaded-' + row.name));
      check(
          (await page.evaluate(
              () => document.querySelector('input[name=browser]:checked').value)) ===
              row.read.browser,
          `${what}: the browser is not the program's "${row.read.browser}"`);
      for (let i = 0; i < row.read.figures.length; i++) {
        const value = await page.inputValue('#figure-' + i);
        check(
            value === row.read.figures[i],
            `${what}: figure ${i} is "${value}", the program read "${row.read.figures[i]}"`);
      }
      if (row.name === 'as-written') await printed(page);
      await page.close();
      continue;
    }
    check(await page.isHidden('#results'), `${what}: results shown (the program's: ${row.status})`);
    check((await downloadsOffered(page)) === 0, `${what}: downloads of the run before offered`);
    const said = await saidAt(page, row.field);
    check(
        said === row.said,
        `${what}: the page says "${said}" at ${row.field}, the program "${row.said}"`);
  }
  if (refusing) await refusing.close();
}

// The page printed: the report, for web_test.sh to read.
async function printed(page) {
  await page.emulateMedia({media: 'print'});
  const shown = await page.evaluate(
      () => Array.from(document.querySelectorAll('input, button, label, legend'))
                .filter((e) => e.getClientRects().length > 0)
                .map((e) => e.id || e.textContent));
  check(shown.length === 0, `printed: the form is on paper: ${shown.slice(0, 5).join(', ')}`);
  // As a print from the browser's menu: the print style, which no emulated medium overrides.
  await page.emulateMedia({media: null});
  await page.pdf({path: path.join(out, 'report.pdf'), format: 'A4'});
}

// Any change of the form after a run takes its results away: a figure, the browser.
async function changesAfterARun(context) {
  const page = await openPage(context);
  const changes = [
    ['a figure typed', () => page.fill('#figure-4', tables.typed[4] + '1')],
    ['a figure emptied', () => page.fill('#figure-7', '')],
    [
      'the browser chosen',
      () => page.check(`input[name=browser][value=${tables.browser === 'i' ? 'o' : 'i'}]`)
    ],
  ];
  for (const [what, change] of changes) {
    await fillBase(page);
    await run(page);
    check((await downloadsOffered(page)) > 0, `${what}: no downloads before the change`);
    await change();
    check(await page.isHidden('#results'), `${what}: the results still shown`);
    check((await downloadsOffered(page)) === 0, `${what}: downloads still offered`);
    check(
        !(await page.evaluate(() => location.hash.endsWith(';='))), `${what}: the address reruns`);
  }
  await page.close();
}

// The report in a tab of its own on a phone: laid out as a page wider than the screen is, which
// the phone zooms and scrolls; every formula line and picture inside that page's width.
async function reportAlone(browser) {
  const phone = await browser.newContext(
      {viewport: {width: 390, height: 844}, isMobile: true, hasTouch: true, deviceScaleFactor: 3});
  const page = await openPage(phone);
  await fillBase(page);
  await run(page);
  const [alone] = await Promise.all([phone.waitForEvent('page'), page.click('#open-report a')]);
  await alone.waitForLoadState();
  const [width, lines, pictures, months] = await alone.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const lines = [];
    for (const pre of document.querySelectorAll('pre')) {
      const range = document.createRange();
      range.selectNodeContents(pre);
      for (const r of range.getClientRects())
        if (r.width > 0) lines.push(r.right);
    }
    const pictures =
        Array.from(document.images).map((i) => [i.naturalWidth, i.getBoundingClientRect().right]);
    return [
      width, lines, pictures, (document.body.innerText.match(/Расчет за /g) || []).length
    ];
  });
  check(months === 12, `the report alone: ${months} months`);
  check(lines.length > 12 * 20, `the report alone: only ${lines.length} lines`);
  const outside = lines.filter((r) => r > width).length;
  check(outside === 0, `the report alone: ${outside} lines beyond its width of ${width}`);
  check(
      pictures.length === 4 && pictures.every((p) => p[0] === 680 && p[1] <= width),
      `the report alone: the pictures ${JSON.stringify(pictures)} in a width of ${width}`);
  const scalable = await alone.evaluate(
      () => !/user-scalable\s*=\s*(no|0)|maximum-scale\s*=\s*1(\D|$)/.test(
          (document.querySelector('meta[name=viewport]') || {}).content || ''));
  check(scalable, 'the report alone: a phone may not zoom it');
  await alone.screenshot({path: path.join(out, 'report-alone-390x844.png')});
  await phone.close();
}

// A new calculation: the form emptied, and the last figures gone from the address and the
// storage; after it a reload opens an empty form.
async function newCalculation(context) {
  const page = await openPage(context);
  await fillBase(page);
  await run(page);
  check(
      (await page.evaluate(() => localStorage.getItem('ekonomik'))) !== null,
      'new calculation: nothing stored before it');
  await page.click('#new-calculation');
  const [values, hash, stored] = await page.evaluate(
      () =>
          [Array.from(document.querySelectorAll('#fields input')).map((i) => i.value).join(''),
           location.hash, localStorage.getItem('ekonomik')]);
  check(
      values === '' && hash === '' && stored === null,
      `new calculation: the form "${values.slice(0, 20)}", the address "${hash.slice(0, 20)}", ` +
          `the storage "${String(stored).slice(0, 20)}"`);
  check(await page.isHidden('#results'), 'new calculation: results shown');
  check((await downloadsOffered(page)) === 0, 'new calculation: downloads offered');
  await page.reload();
  await page.waitForSelector('body[data-ready]');
  check((await page.inputValue('#figure-0')) === '', 'new calculation: a reload fills the form');
  await page.close();
}

// An address that does not decode is no figures: an empty form, no error.
async function badAddresses(context) {
  for (const address of tables.addresses) {
    const page = await openPage(context, pageUrl + address);
    const values = await page.evaluate(
        () => Array.from(document.querySelectorAll('#fields input')).map((i) => i.value).join(''));
    check(values === '', `the address ${address}: the form holds "${values.slice(0, 20)}"`);
    check(await page.isHidden('#results'), `the address ${address}: results shown`);
    await page.close();
  }
}

// A run that breaks (the program cannot start, or fails inside) is told in words, and the page
// goes on: the next run gives results.
async function brokenRuns(context) {
  const page = await openPage(context);
  const breaks = [
    [
      'the program cannot start',
      () => {
        window.keptInstantiate = WebAssembly.instantiate;
        WebAssembly.instantiate = () => Promise.reject(new Error('no memory for it'));
      },
      () => {
        WebAssembly.instantiate = window.keptInstantiate;
      }
    ],
    [
      'the program fails inside',
      () => {
        window.keptDecode = TextDecoder.prototype.decode;
        TextDecoder.prototype.decode = function() {
          throw new Error('broken inside');
        };
      },
      () => {
        TextDecoder.prototype.decode = window.keptDecode;
      }
    ],
  ];
  for (const [what, breakIt, mendIt] of breaks) {
    await fillBase(page);
    await page.evaluate(breakIt);
    await run(page);
    await page.evaluate(mendIt);
    const said = await page.textContent('#run-error');
    check(/^Расчет прервался/.test(said), `${what}: the page says "${said}"`);
    check(await page.isHidden('#results'), `${what}: results shown`);
    await run(page);
    check(!(await page.isHidden('#results')), `${what}: no results from the next run`);
  }
  await page.close();
}

// --- What if --------------------------------------------------------------------------------

// The charts of a question's page drawn: each SVG with its ink laid out (a line of at least two
// points, or the tornado's bars), counted.
async function chartsDrawn(page) {
  await page.waitForSelector('#whatif-frame[data-loaded]');
  const frame = await (await page.$('#whatif-frame')).contentFrame();
  return frame.evaluate(
      () => Array.from(document.querySelectorAll('svg'))
                .filter((svg) => {
                  const lines = Array.from(svg.querySelectorAll('path')).filter((p) => {
                    const box = p.getBBox();
                    return (p.getAttribute('d').match(/[ML]/g) || []).length >= 2 && box.width > 0;
                  });
                  const bars = Array.from(svg.querySelectorAll('rect title'))
                                   .map((t) => t.parentNode.getBBox())
                                   .filter((box) => box.width > 0 && box.height > 0);
                  return lines.length > 0 || bars.length > 0;
                })
                .length);
}

// Asks the question of the row's form with its fields filled: what the page shows (its words,
// the seek's line, the charts drawn, the time from the click to the answer on screen), its
// downloads into OUT/whatif/NAME.
async function askRow(page, row) {
  for (const [id, value] of Object.entries(row.fill)) {
    if ((await page.getAttribute('#' + id, 'type')) === 'text')
      await page.fill('#' + id, value);
    else
      await page.selectOption('#' + id, value);
  }
  const before = await page.getAttribute('body', 'data-asked');
  const started = Date.now();
  await page.click(`#${row.form} button[type=submit]`);
  try {
    await page.waitForFunction(
        (b) => document.body.getAttribute('data-asked') !== b, before, {timeout: 10000});
  } catch (e) {
    check(false, `what if ${row.name}: no answer in 10 s (the page's body at ${before})`);
    return;
  }
  const shown = {
    error: await page.textContent('#whatif-error'),
    line: await page.textContent('#whatif-line'),
    hidden: await page.isHidden('#whatif-answer'),
    charts: row.charts ? await chartsDrawn(page) : 0,
  };
  shown.ms = Date.now() - started;
  const folder = path.join(out, 'whatif', row.name);
  fs.mkdirSync(folder, {recursive: true});
  for (const link of await page.$$('#whatif-downloads a[download]')) {
    const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
    await download.saveAs(path.join(folder, download.suggestedFilename()));
  }
  fs.writeFileSync(path.join(folder, 'shown.json'), JSON.stringify(shown));
  check(
      shown.charts === (row.charts || 0),
      `what if ${row.name}: ${shown.charts} charts drawn, not ${row.charts || 0}`);
  return shown;
}

async function saveFigures(page, file) {
  const [download] = await Promise.all(
      [page.waitForEvent('download'), page.click('#downloads a[download="figures.txt"]')]);
  await download.saveAs(file);
}

// The questions of the table in one tab, after two runs (the second's figures with the first
// figure changed, so that a comparison has something to show), each answer for web_test.sh to
// hold against the command line's. A question's answer goes with any change of its fields or of
// the form; a comparison needs a run before.
async function whatIf(context) {
  const page = await openPage(context);
  const folder = path.join(out, 'whatif');
  fs.mkdirSync(folder, {recursive: true});
  await fillBase(page);
  await run(page);
  check(
      await page.isDisabled('#compare-button'),
      'what if: a comparison offered after the first run');
  await saveFigures(page, path.join(folder, 'A.txt'));
  await page.fill('#figure-0', tables.whatif.secondRaw);
  await run(page);
  check(!(await page.isDisabled('#compare-button')), 'what if: no comparison after a second run');
  await saveFigures(page, path.join(folder, 'B.txt'));
  for (const row of tables.whatif.rows) await askRow(page, row);
  await page.screenshot({path: path.join(out, 'whatif-390x844.png'), fullPage: true});

  const sweep = tables.whatif.rows.find((r) => r.form === 'ask-sweep' && r.charts);
  const stale = [
    ['a field of the question', () => page.fill('#sweep-to', '7')],
    ['a figure of the form', () => page.fill('#figure-4', tables.typed[4] + '1')],
  ];
  for (const [what, change] of stale) {
    if (!(await page.isHidden('#results')))
      await askRow(page, sweep);
    else {
      await fillBase(page);
      await run(page);
      await askRow(page, sweep);
    }
    check(!(await page.isHidden('#whatif-answer')), `what if, ${what}: no answer before it`);
    await change();
    check(await page.isHidden('#whatif-answer'), `what if, ${what}: the answer still shown`);
    check(
        (await page.$$('#whatif-downloads a')).length === 0,
        `what if, ${what}: its files still offered`);
  }
  await page.close();
}

(async () => {
  const options = {executablePath: browserPath(), args: []};
  if (process.getuid && process.getuid() === 0) options.args.push('--no-sandbox');
  const browser = await chromium.launch(options);
  const context =
      await browser.newContext({viewport: {width: 390, height: 844}, acceptDownloads: true});
  // Each tab starts from an empty form: the figures of the tab before are not in its storage.
  // A reload keeps them in the address.
  await context.addInitScript(() => {
    try {
      localStorage.clear();
    } catch (e) {
      // the page's frame, from a data: address, has no storage
    }
  });
  const first = await openPage(context);
  await noSidewaysScroll(first, 'the form at 390x844');
  // What the form says: the browser question, and each field's label and the heading of its group.
  fs.writeFileSync(
      path.join(out, 'labels.json'),
      JSON.stringify(await first.evaluate(
          () => ({
            question: document.getElementById('browser-question').textContent,
            figures: Array.from(document.querySelectorAll('#fields input')).map((input) => {
              const group = input.closest('fieldset');
              const unit = document.getElementById(input.id + '-unit');
              return {
                label: input.labels.length ? input.labels[0].textContent : '',
                unit: unit && input.getAttribute('aria-describedby').includes(unit.id) ?
                    unit.textContent :
                    '',
                legend: group ? group.querySelector('legend').textContent : ''
              };
            })
          }))));
  await first.screenshot({path: path.join(out, 'form-390x844.png')});

  // A tab of its own for each case: Chromium holds back a tab's downloads after the first few.
  let page = first;
  for (const c of cases) {
    await page.close();
    page = await openPage(context);
    if (c.keyboard)
      await keyboardCase(page, c);
    else
      await figureCase(page, c);
  }
  // The results of the last case that ran.
  const last = cases.filter((c) => !c.refused && !c.failing && !c.keyboard).pop();
  await page.close();
  page = await openPage(context);
  await figureCase(page, last);
  await noSidewaysScroll(page, 'the results at 390x844');
  await page.screenshot({path: path.join(out, 'results-390x844.png')});

  // A reload loses nothing: the figures of the last run are in the form and its results shown.
  await page.reload();
  await page.waitForSelector('#results:not([hidden])', {timeout: 20000});
  for (let i = 0; i < last.typed.length; i++)
    check(
        (await page.inputValue('#figure-' + i)) === last.typed[i],
        `reload: figure ${i} is not "${last.typed[i]}"`);
  await downloadAll(page, path.join(out, 'reloaded'));

  // figures.txt of a run, loaded into an emptied form, gives that run again.
  await page.close();
  page = await openPage(context);
  for (let i = 0; i < last.typed.length; i++) await page.fill('#figure-' + i, '');
  await ran(
      page, () => page.setInputFiles('#figures-file', path.join(out, last.name, 'figures.txt')));
  for (let i = 0; i < last.figures.length; i++)
    check(
        (await page.inputValue('#figure-' + i)) === last.figures[i],
        `figures.txt loaded: figure ${i} is not "${last.figures[i]}"`);
  await downloadAll(page, path.join(out, 'loaded'));

  if (servedUrl) {
    await page.close();
    page = await openPage(context, servedUrl);
    await figureCase(page, Object.assign({}, cases[0], {name: 'served'}));
  }

  await page.close();
  await longLines(context);
  await loadedFiles(context);
  await changesAfterARun(context);
  await newCalculation(context);
  await badAddresses(context);
  await brokenRuns(context);
  await whatIf(context);
  await reportAlone(browser);

  fs.writeFileSync(path.join(out, 'checks.txt'), failures.map((f) => f + '\n').join(''));
  await browser.close();
})().catch((e) => {
  fs.writeFileSync(path.join(out, 'checks.txt'), 'the browser run failed: ' + e.stack + '\n');
  process.exit(1);
});
