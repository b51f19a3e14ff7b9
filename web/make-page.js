// Builds the one-file page: node make-page.js <module.js> <module.wasm> <zuv_en.ts> <out.html>
// The template zuv.html gets its style, the module (the wasm inside it), the script and the
// texts inline, and a Content-Security-Policy that allows exactly these and nothing else.
'use strict';
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');

const [moduleFile, wasmFile, tsFile, outFile] = process.argv.slice(2);
const here = __dirname;
const read = (file) => fs.readFileSync(file, 'utf8');

// The desktop's English translation, source text to translation, and the page's own texts.
const texts = {};
const unescape = (s) => s.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&apos;/g, "'").replace(/&amp;/g, '&');
for (const m of read(tsFile).matchAll(/<source>([\s\S]*?)<\/source>\s*<translation>([\s\S]*?)<\/translation>/g)) {
  texts[unescape(m[1])] = unescape(m[2]);
}
Object.assign(texts, JSON.parse(read(path.join(here, 'page_en.json'))));

const style = read(path.join(here, 'zuv.css'));
const moduleCode = read(moduleFile);
const script = read(path.join(here, 'zuv.js'));
for (const [name, code] of [['module', moduleCode], ['script', script]]) {
  if (/<\/script/i.test(code)) throw new Error(name + ' holds </script');
}
const hash = (text) => "'sha256-" + crypto.createHash('sha256').update(text, 'utf8').digest('base64') + "'";
const csp = [
  "default-src 'none'",
  `script-src ${hash(moduleCode)} ${hash(script)} 'wasm-unsafe-eval'`,
  `style-src ${hash(style)}`,
  'img-src blob: data:', 'media-src blob:', 'worker-src blob:', "base-uri 'none'", "form-action 'none'",
].join('; ');
const textsJson = JSON.stringify(texts).replace(/</g, '\\u003c');

let page = read(path.join(here, 'zuv.html'));
const put = (mark, text) => {
  if (!page.includes(mark)) throw new Error('template lacks ' + mark);
  page = page.split(mark).join(text);
};
put('@CSP@', csp);
put('@STYLE@', style);
put('<script>@MODULE@</script>', '<script type="application/json" id="texts">' + textsJson + '</script>\n' +
    '<script type="application/octet-stream" id="wasm">' + fs.readFileSync(wasmFile).toString('base64') + '</script>\n' +
    '<script id="module">@MODULE@</script>');
put('@MODULE@', moduleCode);
put('@SCRIPT@', script);
fs.writeFileSync(outFile, page);
