// Where the cores go while the page draws 4K frames on its main thread (?workers=0): each of
// chromium's threads' CPU, from /proc/<pid>/task/*/stat, over 250 frames of zuvPage.bench:
//   taskset -c 10,11 node bench/web_thread_cpu.js build-web/zuv.html
// (npm ci in web/tests first). Prints the frames a second and the threads at 1 % of a core or
// more. Not a test.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require(path.join(__dirname, '../web/tests/node_modules/puppeteer-core'));
const tasks = (root) => {
  const pids = new Set([root]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const d of fs.readdirSync('/proc')) {
      if (!/^\d+$/.test(d) || pids.has(+d)) continue;
      try { const ppid = +fs.readFileSync(`/proc/${d}/stat`, 'utf8').split(') ')[1].split(' ')[1]; if (pids.has(ppid)) { pids.add(+d); grew = true; } } catch {}
    }
  }
  const out = {};
  for (const pid of pids) {
    let type = '';
    try { const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'); type = (cmd.match(/--type=([a-z-]+)/) || [, 'browser'])[1]; } catch { continue; }
    for (const t of fs.readdirSync(`/proc/${pid}/task`)) {
      try {
        const s = fs.readFileSync(`/proc/${pid}/task/${t}/stat`, 'utf8');
        const name = s.slice(s.indexOf('(') + 1, s.lastIndexOf(')'));
        const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
        out[`${type}:${pid}:${t}:${name}`] = +f[11] + +f[12];
      } catch {}
    }
  }
  return out;
};
(async () => {
  const args = ['--force-device-scale-factor=1', '--window-size=3900,2300'];
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args, defaultViewport: { width: 3900, height: 2300 } });
  const page = await browser.newPage();
  await page.goto('file://' + path.resolve(process.argv[2]) + '?workers=0');
  await page.waitForSelector('body[data-ready=true]');
  await page.evaluate(() => zuvPage.manual());
  await page.evaluate(() => zuvPage.bench(3840, 2160, 20));
  const before = tasks(browser.process().pid);
  const t0 = Date.now();
  const r = await page.evaluate(() => zuvPage.bench(3840, 2160, 250));
  const secs = (Date.now() - t0) / 1000;
  const after = tasks(browser.process().pid);
  const hz = 100;
  const rows = Object.keys(after).map((k) => [k, ((after[k] - (before[k] || 0)) / hz / secs * 100)]).filter(([, p]) => p >= 1).sort((a, b) => b[1] - a[1]);
  console.log(`${r.count} frames in ${secs.toFixed(1)} s: ${(r.count / secs).toFixed(1)} fps; render ${(r.render / r.count).toFixed(2)} put ${(r.put / r.count).toFixed(2)} ms a frame`);
  for (const [k, p] of rows) console.log(p.toFixed(0).padStart(4) + ' %  ' + k);
  await browser.close();
})();
