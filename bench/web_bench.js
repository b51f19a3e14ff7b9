// The page's speed in headless chromium beside the native engine, both on the same two cores:
//   taskset -c 0,1 node bench/web_bench.js build-web/zuv.html build/bench/zuv_bench [workers ...]
// (npm ci in web/tests first: it uses the page tests' puppeteer-core). For each size and each
// worker count asked (default: 0, the main thread alone, and 2): frames rendered and put on the
// canvas per second back to back, ms of render per frame (the module's tick on the main thread;
// with workers, the slowest worker's part of the frame, copied out of its module) and of
// putting it on the canvas, then the native engine's frame (BM_FastFrame, 4-byte pixels, 1 and
// 2 threads, the best target the machine has; and SSE4 on one thread). Beside them the floor of
// the put: a page of nothing but a canvas of that size (opaque, as the page's) that puts one
// ready ImageData on it back to back, the browser's own cost of what the page asks of it. Not a
// test: it prints figures, it checks nothing.
'use strict';
const { execFileSync } = require('child_process');
const path = require('path');
const puppeteer = require(path.join(__dirname, '../web/tests/node_modules/puppeteer-core'));

const [pageArg, benchArg, ...workerArgs] = process.argv.slice(2);
const [pageFile, nativeBench] = [pageArg, benchArg].map((p) => path.resolve(p));
const WORKERS = workerArgs.length ? workerArgs.map(Number) : [0, 2];
const SIZES = [[600, 600], [1920, 1080], [3840, 2160]];
const SECONDS = 3;  // of frames per size, after a warm-up

const native = (w, h, threads) => {
  const out = execFileSync(nativeBench, [`--benchmark_filter=^BM_FastFrame/w:${w}/h:${h}/threads:${threads}/bgrx32:1/`,
                                         '--benchmark_format=json', '--benchmark_min_time=1'], { encoding: 'utf8' });
  return JSON.parse(out).benchmarks.find((b) => b.run_type === 'iteration').real_time;
};
// Highway's SSE4 on one thread, four float lanes as the page's SIMD128 (the busy frame in 24-bit
// pixels; zuv_bench has it at 1920 x 1080 and 3840 x 2160 only).
const nativeSse4 = (w, h) => {
  if (!(w === 1920 && h === 1080) && !(w === 3840 && h === 2160)) return NaN;
  const out = execFileSync(nativeBench, [`--benchmark_filter=^BM_FrameOnPath/SSE4/w:${w}/h:${h}/threads:1/`,
                                         '--benchmark_format=json', '--benchmark_min_time=1'], { encoding: 'utf8' });
  const run = JSON.parse(out).benchmarks.find((b) => b.run_type === 'iteration');
  return run ? run.real_time : NaN;  // a processor without SSE4
};

(async () => {
  const args = ['--force-device-scale-factor=1', '--window-size=3900,2300'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args,
                                           defaultViewport: { width: 3900, height: 2300 } });
  const pages = [];
  for (const workers of WORKERS) {
    const page = await browser.newPage();
    await page.goto('file://' + pageFile + '?workers=' + workers);
    await page.waitForSelector('body[data-ready=true]');
    await page.evaluate(() => zuvPage.manual());
    const started = await page.evaluate(() => zuvPage.workers());
    if (started !== workers) throw new Error(`${workers} workers asked, ${started} started`);
    pages.push({ workers, page });
  }
  // The floor: a blank page, its canvas and one ImageData made once (an opaque picture of stripes),
  // put `count` times; ms a put.
  const floorPage = await browser.newPage();
  await floorPage.setContent('<!DOCTYPE html><body style="margin:0"><canvas></canvas></body>');
  const floor = async (w, h) => {
    await floorPage.bringToFront();
    return floorPage.evaluate((w, h) => {
      const canvas = document.querySelector('canvas');
      canvas.width = w;
      canvas.height = h;
      const context = canvas.getContext('2d', { alpha: false });
      const image = new ImageData(w, h);
      const words = new Uint32Array(image.data.buffer);
      for (let i = 0; i < words.length; ++i) words[i] = (i >> 3) % 3 === 0 ? 0xFF0000FF : 0xFF01FA00;
      const put = (n) => {
        const begin = performance.now();
        for (let i = 0; i < n; ++i) context.putImageData(image, 0, 0);
        return (performance.now() - begin) / n;
      };
      put(5);
      const probe = put(10);
      return put(Math.max(10, Math.round(3000 / probe)));
    }, w, h);
  };
  console.log('size        workers  page fps  page render ms/frame  page put ms/frame  native ms/frame 1 thread  2 threads  SSE4 1 thread  put floor ms');
  for (const [w, h] of SIZES) {
    const nativeMs = { 1: native(w, h, 1), 2: native(w, h, 2), sse4: nativeSse4(w, h) };
    const floorMs = await floor(w, h);
    for (const { workers, page } of pages) {
      await page.bringToFront();  // a page in the background gets no frames
      await page.evaluate((w, h) => zuvPage.bench(w, h, 5), w, h);  // the angle caches built, the canvas sized
      const probe = await page.evaluate((w, h) => zuvPage.bench(w, h, 10), w, h);
      const count = Math.max(10, Math.round(SECONDS * 1000 / (probe.total / probe.count)));
      const r = await page.evaluate((w, h, n) => zuvPage.bench(w, h, n), w, h, count);
      console.log(`${(w + 'x' + h).padEnd(11)} ${String(workers).padStart(7)}  ${(r.count / r.total * 1000).toFixed(1).padStart(8)}  ` +
                  `${(r.render / r.count).toFixed(2).padStart(20)}  ${(r.put / r.count).toFixed(2).padStart(17)}  ` +
                  `${nativeMs[1].toFixed(2).padStart(24)}  ${nativeMs[2].toFixed(2).padStart(9)}  ${nativeMs.sse4.toFixed(2).padStart(13)}  ${floorMs.toFixed(2).padStart(12)}`);
    }
  }
  await browser.close();
})();
