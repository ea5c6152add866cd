// Drives ekonomik.html in headless Chromium (playwright-core, the browser of the system) as a
// user does, and leaves what it downloaded for web_test.sh to compare.
// Usage: node web_test.js PAGE CASES OUT [SERVED_URL]
//   CASES: a JSON list of {name, browser, typed: [27 texts], refused?: {index: line}}
//   OUT: gets OUT/NAME/FILE for every download of a case, OUT/NAME/refused.json for the words
//   shown beside refused fields, OUT/checks.txt with one line a failed check, and the screenshots.
//   SERVED_URL: the same page from a static web server, where the first case runs again as
//   "served".
'use strict';
const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');

const [pageFile, casesFile, out, servedUrl] = process.argv.slice(2);
const cases = JSON.parse(fs.readFileSync(casesFile, 'utf8'));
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

async function run(page) {
  await page.click('button[type=submit]');
  await page.waitForFunction(
      () => !document.getElementById('results').hidden ||
          document.querySelector('[aria-invalid=true]') ||
          document.getElementById('run-error').textContent);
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
              return {
                label: input.labels.length ? input.labels[0].textContent : '',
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
  await page.setInputFiles('#figures-file', path.join(out, last.name, 'figures.txt'));
  await page.waitForFunction(() => document.getElementById('figure-0').value !== '');
  await run(page);
  await downloadAll(page, path.join(out, 'loaded'));

  if (servedUrl) {
    await page.close();
    page = await openPage(context, servedUrl);
    await figureCase(page, Object.assign({}, cases[0], {name: 'served'}));
  }

  fs.writeFileSync(path.join(out, 'checks.txt'), failures.map((f) => f + '\n').join(''));
  await browser.close();
})().catch((e) => {
  fs.writeFileSync(path.join(out, 'checks.txt'), 'the browser run failed: ' + e.stack + '\n');
  process.exit(1);
});
