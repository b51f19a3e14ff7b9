// What a put of a frame on the page's canvas costs the browser, by how the page could hand it
// the pixels, in headless chromium on a blank page:
//   taskset -c 10,11 node bench/web_put_variants.js
// (npm ci in web/tests first). Each variant puts an opaque 1920 x 1080 or 3840 x 2160 picture
// back to back for 0.7 s, three rounds; ms a put. The variants: the same ImageData each time;
// a new ImageData each frame over a buffer of its size, over a part of a larger buffer, over a
// WebAssembly.Memory (as the page's main thread does); the same with a layout of a panel after
// each put (as the page's paint does); four bands of rows (as two workers' parts). Not a test.
'use strict';
const path = require('path');
const puppeteer = require(path.join(__dirname, '../web/tests/node_modules/puppeteer-core'));
(async () => {
  const args = ['--force-device-scale-factor=1', '--window-size=3900,2300'];
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args, defaultViewport: { width: 3900, height: 2300 } });
  const page = await browser.newPage();
  await page.setContent('<!DOCTYPE html><body style="margin:0"><canvas></canvas><div id=box style="position:absolute">x</div></body>');
  for (const [w, h] of [[1920, 1080], [3840, 2160]]) {
    const r = await page.evaluate((w, h) => {
      const canvas = document.querySelector('canvas');
      canvas.width = w; canvas.height = h;
      const ctx = canvas.getContext('2d', { alpha: false });
      const n = w * h * 4;
      const fill = (u8) => { const words = new Uint32Array(u8.buffer, u8.byteOffset, n / 4); for (let i = 0; i < words.length; ++i) words[i] = (i >> 3) % 3 === 0 ? 0xFF0000FF : 0xFF01FA00; };
      const image = new ImageData(w, h); fill(image.data);
      const plain = new ArrayBuffer(n); fill(new Uint8Array(plain));
      const big = new ArrayBuffer(n + (64 << 20)); fill(new Uint8Array(big, 1 << 20, n));
      const mem = new WebAssembly.Memory({ initial: Math.ceil((n + (2 << 20)) / 65536) }); fill(new Uint8Array(mem.buffer, 1 << 20, n));
      const box = document.getElementById('box');
      const variants = {
        same: () => ctx.putImageData(image, 0, 0),
        newOverPlain: () => ctx.putImageData(new ImageData(new Uint8ClampedArray(plain, 0, n), w, h), 0, 0),
        newOverBig: () => ctx.putImageData(new ImageData(new Uint8ClampedArray(big, 1 << 20, n), w, h), 0, 0),
        newOverWasm: () => ctx.putImageData(new ImageData(new Uint8ClampedArray(mem.buffer, 1 << 20, n), w, h), 0, 0),
        sameThenLayout: () => { ctx.putImageData(image, 0, 0); box.style.left = (box.offsetWidth & 7) + 'px'; },
        fourBands: () => { const q = h / 4; for (let b = 0; b < 4; ++b) ctx.putImageData(new ImageData(new Uint8ClampedArray(plain, b * q * w * 4, q * w * 4), w, q), 0, b * q); },
      };
      const out = {};
      for (let round = 0; round < 3; ++round) {
        for (const [name, f] of Object.entries(variants)) {
          for (let i = 0; i < 5; ++i) f();
          const t = performance.now(); let k = 0;
          while (performance.now() - t < 700) { f(); ++k; }
          (out[name] ??= []).push(((performance.now() - t) / k).toFixed(2));
        }
      }
      return out;
    }, w, h);
    console.log(w + 'x' + h, JSON.stringify(r));
  }
  await browser.close();
})();
