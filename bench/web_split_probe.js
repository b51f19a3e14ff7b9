// A probe of a split the page does not make (yet): the main thread renders one part of each frame
// in its own module instance while one worker renders the other, and puts both; one frame in
// flight. Beside it, in the same run, the main thread alone (the whole frame, then its put) and
// two workers with the main thread only putting (one frame in flight here, where the page keeps
// two). Headless chromium, on the page's own module:
//   taskset -c 10,11 node bench/web_split_probe.js build-web/zuv.html
// (npm ci in web/tests first). Frames rendered and put per second at 1920 x 1080 and 3840 x 2160,
// the busy frame's state (Mult 2500), 3 s each after a warm-up. Not a test.
'use strict';
const path = require('path');
const puppeteer = require(path.join(__dirname, '../web/tests/node_modules/puppeteer-core'));

(async () => {
  const args = ['--force-device-scale-factor=1', '--window-size=3900,2300'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args,
                                           defaultViewport: { width: 3900, height: 2300 } });
  const page = await browser.newPage();
  await page.goto('file://' + path.resolve(process.argv[2]) + '?workers=0');
  await page.waitForSelector('body[data-ready=true]');
  const result = await page.evaluate(async () => {
    const wasm = Uint8Array.from(atob(document.getElementById('wasm').textContent), (c) => c.charCodeAt(0));
    const main = await ZuvModule({ wasmBinary: wasm });
    const workerMain = () => {
      let module = null;
      onmessage = async (event) => {
        const m = event.data;
        if (m.wasm) { module = await ZuvModule({ wasmBinary: m.wasm }); postMessage({ ready: true }); return; }
        const p = module.ccall('zuv_render_part', 'number', Array(9).fill('number'), [m.w, m.h, m.part, m.parts, m.phase, 2500, 0, 250, 1]);
        const r = module.ccall('zuv_part_rows', 'number', [], []);
        const rows = [0, 1, 2, 3].map((i) => module.getValue(r + 4 * i, 'i32'));
        const length = m.w * (rows[1] + rows[3]) * 4;
        const bytes = m.buffer && m.buffer.byteLength === length ? new Uint8Array(m.buffer) : new Uint8Array(length);
        bytes.set(module.HEAPU8.subarray(p, p + length));
        postMessage({ rows, buffer: bytes.buffer }, [bytes.buffer]);
      };
    };
    const code = document.getElementById('module').textContent + '\n(' + workerMain.toString() + ')();\n';
    const url = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
    const workers = [];
    for (let i = 0; i < 2; ++i) {
      const worker = new Worker(url);
      await new Promise((resolve) => { worker.onmessage = resolve; worker.postMessage({ wasm }); });
      workers.push({ worker, spare: null });
    }
    const canvas = document.createElement('canvas');
    document.body.prepend(canvas);
    const context = canvas.getContext('2d', { alpha: false });
    const putRows = (buffer, offset, w, rows) => {
      const [upperTop, upperRows, lowerTop, lowerRows] = rows;
      const upper = w * upperRows * 4;
      if (upperRows > 0) context.putImageData(new ImageData(new Uint8ClampedArray(buffer, offset, upper), w, upperRows), 0, upperTop);
      if (lowerRows > 0) context.putImageData(new ImageData(new Uint8ClampedArray(buffer, offset + upper, w * lowerRows * 4), w, lowerRows), 0, lowerTop);
    };
    const partRows = (m) => { const r = m.ccall('zuv_part_rows', 'number', [], []); return [0, 1, 2, 3].map((i) => m.getValue(r + 4 * i, 'i32')); };
    const mainPart = (w, h, part, parts, phase) => {
      const p = main.ccall('zuv_render_part', 'number', Array(9).fill('number'), [w, h, part, parts, phase, 2500, 0, 250, 1]);
      putRows(main.HEAPU8.buffer, p, w, partRows(main));
    };
    const workerPart = (entry, w, h, part, parts, phase) => new Promise((resolve) => {
      entry.worker.onmessage = (event) => { entry.spare = event.data.buffer; resolve(event.data); };
      const buffer = entry.spare;
      entry.spare = null;
      entry.worker.postMessage({ w, h, part, parts, phase, buffer }, buffer ? [buffer] : []);
    });
    const ways = {
      mainAlone: async (w, h, phase) => mainPart(w, h, 0, 1, phase),
      mainAndOneWorker: async (w, h, phase) => {
        const other = workerPart(workers[0], w, h, 1, 2, phase);
        mainPart(w, h, 0, 2, phase);
        const m = await other;
        putRows(m.buffer, 0, w, m.rows);
      },
      twoWorkers: async (w, h, phase) => {
        const parts = await Promise.all([0, 1].map((i) => workerPart(workers[i], w, h, i, 2, phase)));
        for (const m of parts) putRows(m.buffer, 0, w, m.rows);
      },
    };
    const out = {};
    for (const [w, h] of [[1920, 1080], [3840, 2160]]) {
      canvas.width = w;
      canvas.height = h;
      for (let round = 0; round < 2; ++round) {
        for (const [name, way] of Object.entries(ways)) {
          for (let i = 0; i < 10; ++i) await way(w, h, 50 + i * 0.01);
          const begin = performance.now();
          let n = 0;
          while (performance.now() - begin < 3000) await way(w, h, 50 + (n++) * 0.01);
          (out[`${w}x${h} ${name}`] ??= []).push((n / (performance.now() - begin) * 1000).toFixed(1));
        }
      }
    }
    return out;
  });
  for (const [name, fps] of Object.entries(result)) console.log(name.padEnd(30), fps.join('  '), 'fps');
  await browser.close();
})();
