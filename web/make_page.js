// Makes the one self-contained page: page.html with its style, the program's module (its glue,
// and its wasm with the two resource files inside, as base64 for the page to compile once) and
// the page's script written into it.
// Usage: node make_page.js WEB_FOLDER MODULE_JS MODULE_WASM OUTPUT_HTML
'use strict';
const fs = require('fs');
const path = require('path');

const [webFolder, moduleFile, wasmFile, outputFile] = process.argv.slice(2);
const read = (name) => fs.readFileSync(path.join(webFolder, name), 'utf8');

// Inside a script element only "</script" ends it and "<!--" changes how it is read; in the
// module's and the page's code either can stand only in a string, where "<\/" and "<\!" are the
// same characters.
function scriptElement(code) {
  return '<script>\n' + code.replace(/<\/script/gi, '<\\/script').replace(/<!--/g, '<\\!--') +
      '\n</script>';
}

const page = read('page.html')
                 .replace('<!-- style -->', () => '<style>\n' + read('page.css') + '</style>')
                 .replace(
                     '<!-- script -->',
                     () => scriptElement(fs.readFileSync(moduleFile, 'utf8')) + '\n' +
                         scriptElement(
                               'var ekonomikWasm = \'' +
                               fs.readFileSync(wasmFile).toString('base64') + '\';') +
                         '\n' + scriptElement(read('page.js')));
if (page.includes('<!-- style -->') || page.includes('<!-- script -->'))
  throw new Error('page.html has no place for the style or the script');
fs.writeFileSync(outputFile, page);
