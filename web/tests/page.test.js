// The page in Debian's chromium, headless, driven through the DevTools protocol: its pixels
// against zuv-render's, its panel through real clicks and keys, its settings file against the
// desktop program's. Run by CTest (see web/CMakeLists.txt) as
//   ZUV_PAGE=build-web/zuv.html ZUV_RENDER=build/tools/zuv-render node --test page.test.js
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { CanvasDigest, Render, DecodePng } = require('./Frames');

const PAGE = path.resolve(process.env.ZUV_PAGE || '../../build-web/zuv.html');
const ZUV_RENDER = path.resolve(process.env.ZUV_RENDER || '../../build/tools/zuv-render');
const FILE_URL = 'file://' + PAGE;
const sha = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

let browser;
let server;
let servedUrl;

before(async () => {
  const args = ['--force-device-scale-factor=1', '--lang=en-US', '--window-size=1000,800',
                '--allow-file-access-from-files'];
  // The sandbox needs an unprivileged user; only root goes without it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: process.env.ZUV_CHROMIUM || '/usr/bin/chromium',
                                     headless: true, args, defaultViewport: { width: 1000, height: 800 } });
  // The same page from a static host, for the comparison with file://.
  server = http.createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(fs.readFileSync(PAGE));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  servedUrl = `http://127.0.0.1:${server.address().port}/zuv.html`;
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A fresh profile (empty local storage) per test; ticks run only when the test says.
async function Open({ url = FILE_URL, context = null, language = null } = {}) {
  context ??= await browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
  if (language) await page.evaluateOnNewDocument((l) => Object.defineProperty(navigator, 'language', { get: () => l }), language);
  await page.goto(url);
  await page.waitForSelector('body[data-ready=true]', { timeout: 20000 });
  await page.evaluate(() => zuvPage.manual());
  return { page, context, problems };
}

// The canvas as RGB bytes, read back through the 2D context.
async function CanvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('picture');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = new Uint8Array(rgba.length / 4 * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) { rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2]; }
    let text = '';
    for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    return [canvas.width, canvas.height, btoa(text)];
  });
  return { width: base64[0], height: base64[1], rgb: Buffer.from(base64[2], 'base64') };
}

function AssertSamePicture(actual, expected, what) {
  assert.equal(actual.width, expected.width, what + ': width');
  assert.equal(actual.height, expected.height, what + ': height');
  assert.ok(Buffer.compare(Buffer.from(actual.rgb), Buffer.from(expected.rgb)) === 0, what + ': the pixels differ');
}

const Panel = (page) => page.evaluate(() => zuvPage.panel());

// Replaces an edit's text by keystrokes, as a user would.
async function TypeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.type(selector, text);
}

test('the still picture equals zuv-render\'s at the sizes the panel gives', async () => {
  const { page, context, problems } = await Open();
  const cases = [
    { clicks: [], side: 600 },
    { clicks: ['#shrink', '#shrink', '#shrink', '#shrink'], side: 449 },  // down to the smallest side
    { clicks: ['#grow'], side: 499 },
    { clicks: ['#grow', '#grow', '#grow', '#grow', '#grow'], side: 749 },
  ];
  for (const c of cases) {
    for (const button of c.clicks) await page.click(button);
    assert.equal((await Panel(page)).size, String(c.side));
    const [expected] = Render(ZUV_RENDER, ['still', '--size', `${c.side}x${c.side}`, '--kr', '0', '--zel', '1', '--gol', '250']);
    AssertSamePicture(await CanvasRgb(page), expected, `side ${c.side}`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('typing a multiplier redraws the still picture with it', async () => {
  const { page, context } = await Open();
  const cases = [
    { edit: '#kr', text: '37', args: ['--kr', '37', '--zel', '1', '--gol', '250'] },
    { edit: '#zel', text: '-4.25', args: ['--kr', '37', '--zel', '-4.25', '--gol', '250'] },
    { edit: '#gol', text: '', args: ['--kr', '37', '--zel', '-4.25', '--gol', '0'] },  // empty reads 0
  ];
  for (const c of cases) {
    await TypeInto(page, c.edit, c.text);
    const [expected] = Render(ZUV_RENDER, ['still', '--size', '600x600', ...c.args]);
    AssertSamePicture(await CanvasRgb(page), expected, `${c.edit} ${c.text}`);
  }
  // A keystroke the edit does not take changes nothing: a third decimal, a letter.
  await TypeInto(page, '#kr', '1.25');
  await page.type('#kr', '7x');
  assert.equal((await Panel(page)).kr, '1.25');
  await context.close();
});

test('a multiplier past 64 bits: the desktop\'s error told, the picture and the panel kept', async () => {
  const { page, context, problems } = await Open();
  await TypeInto(page, '#kr', '1e3');
  const before = await CanvasDigest(page);
  await page.type('#kr', '0');  // 1e30
  assert.equal(await page.$eval('#notice', (e) => e.hidden), false);
  assert.notEqual(await page.$eval('#notice', (e) => e.textContent), '');
  assert.equal(await CanvasDigest(page), before);
  await page.click('#start');
  assert.equal((await Panel(page)).running, false);
  assert.equal(await page.$eval('#panel', (e) => e.hidden), false);
  assert.deepEqual(problems, []);
  await context.close();
});

// The frames drawn by workers in bands (three: bands of unequal rows) and on the main thread.
const WORKERS = [{ query: '?workers=3', count: 3 }, { query: '?workers=0', count: 0 }];

test('each variant\'s frames with a drift equal zuv-render\'s, tick by tick, with workers and without', async () => {
  const ticks = 230;  // two drift steps
  for (const [variant, workers] of ['1', '2', '3', '4'].flatMap((v) => WORKERS.map((w) => [v, w]))) {
    const { page, context, problems } = await Open({ url: FILE_URL + workers.query });
    assert.equal(await page.evaluate(() => zuvPage.workers()), workers.count);
    for (let i = 0; i < 4; ++i) await page.click('#shrink');
    await TypeInto(page, '#variant', variant);
    await page.click('#driftKr');  // a blue share of 0 cannot drift: the radio makes it 10
    assert.equal((await Panel(page)).kr, '10');
    await page.click('#start');
    const expected = Render(ZUV_RENDER, ['frames', '--size', '449x449', '--kr', '10', '--zel', '1', '--gol', '250',
                                         '--variant', variant, '--drift', 'kr', '--count', String(ticks), '--format', 'ppm']);
    assert.equal(expected.length, ticks);
    for (let tick = 0; tick < ticks; ++tick) {
      const state = await page.evaluate(() => zuvPage.tick(1));
      assert.equal(state.ticks, tick + 1);
      assert.equal(await CanvasDigest(page), sha(expected[tick].rgb), `variant ${variant}, tick ${tick}, ${workers.query}`);
    }
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test('a hidden page renders no frame while the ticks go on', async () => {
  for (const workers of WORKERS) {
    const { page, context } = await Open({ url: FILE_URL + workers.query });
    await page.click('#start');
    await page.evaluate(() => zuvPage.tick(5));
    const shown = await page.evaluate(() => zuvPage.frames());
    await page.evaluate(() => Object.defineProperty(document, 'hidden', { get: () => true, configurable: true }));
    const state = await page.evaluate(() => zuvPage.tick(50));
    assert.equal(state.ticks, 55);
    assert.equal(await page.evaluate(() => zuvPage.frames()), shown, workers.query);
    await context.close();
  }
});

test('workers that cannot start leave the frames to the main thread, exact', async () => {
  const cases = [
    { name: 'no Worker', script: () => { window.Worker = function () { throw new DOMException('refused', 'SecurityError'); }; } },
    { name: 'a worker whose script fails', script: () => {
      const Real = window.Worker;
      window.Worker = function (url) { return new Real(URL.createObjectURL(new Blob(['throw new Error("broken")']))); };
    } },
  ];
  const [, expected] = Render(ZUV_RENDER, ['frames', '--size', '600x600', '--kr', '0', '--zel', '1', '--gol', '250', '--count', '2', '--format', 'ppm']);
  for (const c of cases) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(c.script);
    await page.goto(FILE_URL + '?workers=2');
    await page.waitForSelector('body[data-ready=true]');
    await page.evaluate(() => zuvPage.manual());
    assert.equal(await page.evaluate(() => zuvPage.workers()), 0, c.name);
    await page.click('#start');
    await page.evaluate(() => zuvPage.tick(2));
    assert.equal(await CanvasDigest(page), sha(expected.rgb), c.name);
    await context.close();
  }
});

test('a worker lost while running: the frame in flight given up, the next ones drawn on the main thread', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    const Real = window.Worker;
    window.startedWorkers = [];
    window.Worker = function (url) { const worker = new Real(url); window.startedWorkers.push(worker); return worker; };
  });
  await page.goto(FILE_URL + '?workers=2');
  await page.waitForSelector('body[data-ready=true]');
  await page.evaluate(() => zuvPage.manual());
  assert.equal(await page.evaluate(() => zuvPage.workers()), 2);
  const expected = Render(ZUV_RENDER, ['frames', '--size', '600x600', '--kr', '0', '--zel', '1', '--gol', '250', '--count', '3', '--format', 'ppm']);
  await page.click('#start');
  await page.evaluate(() => zuvPage.tick(1));
  assert.equal(await CanvasDigest(page), sha(expected[0].rgb));
  const state = await page.evaluate(() => {
    const ticked = zuvPage.tick(1);
    window.startedWorkers[1].dispatchEvent(new Event('error'));
    return ticked;
  });
  assert.equal(state.ticks, 2);
  assert.equal(await page.evaluate(() => zuvPage.workers()), 0);
  await page.evaluate(() => zuvPage.tick(1));
  assert.equal(await CanvasDigest(page), sha(expected[2].rgb));
  await context.close();
});

test('a screenshot shows the canvas\'s pixels unchanged', async () => {
  const { page, context } = await Open();
  await page.evaluate(() => { document.getElementById('panel').hidden = true; document.getElementById('tools').hidden = true; });
  const png = await page.screenshot({ clip: { x: 0, y: 0, width: 600, height: 600 }, type: 'png' });
  AssertSamePicture(DecodePng(Buffer.from(png)), await CanvasRgb(page), 'screenshot');
  await context.close();
});

test('Start hides the panel, a click stops and asks about drifted colours, yes keeps them', async () => {
  const { page, context } = await Open();
  await page.click('#driftGol');
  await page.click('#start');
  assert.equal(await page.$eval('#panel', (e) => e.hidden), true);
  assert.equal((await Panel(page)).running, true);
  const state = await page.evaluate(() => zuvPage.tick(150));  // past one drift step
  await page.mouse.click(20, 20);
  assert.equal((await Panel(page)).running, false);
  assert.equal(await page.$eval('#panel', (e) => e.hidden), false);
  assert.equal(await page.$eval('#question', (e) => e.hidden), false);
  await page.click('#yes');
  const panel = await Panel(page);
  assert.equal(panel.drift, 0);
  assert.equal(panel.gol, String(state.green));  // the drifted green share, into its edit
  assert.notEqual(panel.gol, '250');

  // Without a drift a click stops without asking; a key stops too.
  await page.click('#start');
  await page.mouse.click(20, 20);
  assert.equal(await page.$eval('#question', (e) => e.hidden), true);
  await page.click('#start');
  await page.keyboard.press('Escape');
  assert.equal((await Panel(page)).running, false);
  await context.close();
});

test('the keyboard reaches the controls in the desktop panel\'s order', async () => {
  const { page, context } = await Open();
  const order = [];
  for (let i = 0; i < 9; ++i) {
    if (i > 0) await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(order, ['kr', 'zel', 'gol', 'start', 'variant', 'quit', 'grow', 'shrink', 'noDrift']);
  // Arrows move the drift choice, which runs its rule; Space on "+" grows.
  await page.keyboard.press('ArrowRight');  // wraps to the first radio
  assert.equal((await Panel(page)).drift, 1);
  assert.equal((await Panel(page)).kr, '10');
  await page.focus('#grow');
  await page.keyboard.press('Space');
  assert.equal((await Panel(page)).size, '650');
  // Every control has a name a screen reader reads.
  const unnamed = await page.evaluate(() => [...document.querySelectorAll('#panel input, #panel button, #tools button')]
    .filter((e) => !e.hidden && e.type !== 'file' && !(e.labels?.[0]?.textContent || e.getAttribute('aria-label') || e.textContent).trim())
    .map((e) => e.id));
  assert.deepEqual(unnamed, []);
  await context.close();
});

test('the about panel opens and closes', async () => {
  const { page, context } = await Open({ language: 'ru-RU' });
  await page.click('#aboutButton');
  assert.match(await page.$eval('#aboutText', (e) => e.textContent), /Кликните чтобы перейти/);
  assert.equal(await page.$eval('#aboutClose', (e) => e.textContent), 'Закрыть');
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#about', (e) => e.hidden), true);
  await context.close();
});

test('captions follow the browser\'s language with the desktop\'s texts', async () => {
  const cases = [
    { language: 'ru-RU', start: 'Старт !', noDrift: 'Не изменять цвета', kr: 'Красный-' },
    { language: 'en-US', start: 'Start !', noDrift: 'Keep the colours', kr: 'Red-' },
  ];
  for (const c of cases) {
    const { page, context } = await Open({ language: c.language });
    assert.equal(await page.$eval('#start', (e) => e.textContent), c.start);
    assert.equal(await page.$eval('#noDriftBox span', (e) => e.textContent), c.noDrift);
    assert.equal(await page.$eval('#krLabel', (e) => e.textContent), c.kr);
    await context.close();
  }
});

test('full screen takes the screen and gives the side back', async () => {
  const { page, context } = await Open();
  await page.click('#fullScreen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  const screenSize = await page.evaluate(() => [screen.width, screen.height]);
  let panel = await Panel(page);
  assert.deepEqual([panel.width, panel.height], screenSize);
  assert.equal(panel.fullScreen, true);
  await page.click('#fullScreen');
  await page.waitForFunction(() => document.fullscreenElement === null);
  panel = await Panel(page);
  assert.deepEqual([panel.width, panel.height, panel.fullScreen], [600, 600, false]);
  await context.close();
});

test('settings survive a reload', async () => {
  const { page, context } = await Open();
  await TypeInto(page, '#zel', '12.5');
  await TypeInto(page, '#variant', '3');
  await page.click('#driftZel');
  await page.click('#grow');
  await page.reload();
  await page.waitForSelector('body[data-ready=true]');
  const panel = await Panel(page);
  assert.deepEqual([panel.zel, panel.variant, panel.drift, panel.size, panel.width], ['12.5', '3', 2, '650', 650]);
  await context.close();
});

// The file a first run of the desktop program writes for these values.
const DESKTOP_FILE = ['[TForm1]', 'FormVersion=0', 'Cvar_Text=2', 'kr_Value=0', 'zel_Value=12.5', 'gol_Value=250',
                      'cizmg_Checked=False', 'cizmk_Checked=False', 'cizmz_Checked=True', 'Eh_Text=650',
                      'Cves_Checked=False', ''].join('\n');

async function Downloads(page) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zuv-web-'));
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder,
                                                     browserContextId: page.browserContext().id });
  return folder;
}

async function Downloaded(folder, name) {
  const file = path.join(folder, name);
  for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 100));
  return fs.readFileSync(file);
}

test('the exported file is the desktop program\'s for the same values', async () => {
  const { page, context } = await Open();
  const folder = await Downloads(page);
  await TypeInto(page, '#zel', '12.5');
  await TypeInto(page, '#variant', '2');
  await page.click('#driftZel');
  await page.click('#grow');
  await page.click('#export');
  assert.equal((await Downloaded(folder, 'mirtolan.ini')).toString('latin1'), DESKTOP_FILE);
  await context.close();
});

test('an imported damaged file: its bad values ignored, the rest taken, its other lines kept', async () => {
  const { page, context, problems } = await Open();
  const folder = await Downloads(page);
  const cases = [
    { name: 'bad values', file: '[Other]\r\nx=1\r\n[TForm1]\r\nkr_Value=abc\r\ngol_Value=7\r\nCvar_Text=4\r\nEh_Text=lots\r\ncizmk_Checked=maybe\r\n',
      panel: { kr: '', gol: '7', variant: '4', size: 'lots', width: 600, drift: 0 }, keeps: '[Other]\r\nx=1\r\n' },
    { name: 'binary junk', file: '\u0000\u00ff\u0001[TForm1\n=\n\n==kr_Value=5\n',
      panel: { kr: '', gol: '250', variant: '1', size: '600', width: 600, drift: 0 }, keeps: '\u0000\u00ff\u0001[TForm1\n' },
    { name: 'a size past the largest', file: '[TForm1]\nEh_Text=99999\nzel_Value=3.14159\n',
      panel: { zel: '3.14', size: '99999', width: 8192 }, keeps: 'Eh_Text=99999' },
    // The window's reader of its size takes hex as "$", "x" and "0x".
    { name: 'a hex size', file: '[TForm1]\nEh_Text=$1F4\n', panel: { size: '$1F4', width: 500 }, keeps: 'Eh_Text=$1F4' },
    { name: 'a hex size after x', file: '[TForm1]\nEh_Text=x1F4\n', panel: { size: 'x1F4', width: 500 }, keeps: 'Eh_Text=x1F4' },
  ];
  for (const c of cases) {
    const input = await page.$('#importFile');
    const file = path.join(folder, c.name + '.ini');
    fs.writeFileSync(file, Buffer.from(c.file, 'latin1'));
    await input.uploadFile(file);
    await page.waitForFunction(() => document.getElementById('importFile').value === '');
    const panel = await Panel(page);
    for (const [key, value] of Object.entries(c.panel)) assert.equal(panel[key], value, `${c.name}: ${key}`);
    assert.ok((await page.evaluate(() => zuvPage.settings())).includes(c.keeps), `${c.name}: the other lines`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

// The browser refusing the module more memory, as a full machine or tab would.
test('a size the page cannot allocate is refused with the desktop\'s message, the old size and picture kept', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.evaluateOnNewDocument(() => {
    WebAssembly.Memory.prototype.grow = function () { throw new RangeError('WebAssembly.Memory.grow(): Maximum memory size exceeded'); };
  });
  await page.goto(FILE_URL);
  await page.waitForSelector('body[data-ready=true]');
  await page.evaluate(() => zuvPage.manual());
  const folder = await Downloads(page);
  const notice = () => page.$eval('#notice', (e) => (e.hidden ? '' : e.textContent));

  // An imported size past the memory the module has.
  const before = await CanvasDigest(page);
  const file = path.join(folder, 'large.ini');
  fs.writeFileSync(file, '[TForm1]\nEh_Text=4000\ngol_Value=250\n');
  await (await page.$('#importFile')).uploadFile(file);
  await page.waitForFunction(() => document.getElementById('importFile').value === '');
  assert.equal(await notice(), 'Not enough memory for a window of 4000 x 4000 pixels');
  let panel = await Panel(page);
  assert.deepEqual([panel.size, panel.width, panel.height], ['600', 600, 600]);
  assert.equal(await CanvasDigest(page), before);

  // "+" until the memory runs out: the last step refused, the size before it kept and drawn.
  let refused = null;
  for (let side = 650; side <= 8192 && !refused; side += 50) {
    const shown = await CanvasDigest(page);
    await page.click('#grow');
    panel = await Panel(page);
    if (panel.width === side) continue;
    refused = side;
    assert.equal(await notice(), `Not enough memory for a window of ${side} x ${side} pixels`);
    assert.deepEqual([panel.size, panel.width, panel.height], [String(side - 50), side - 50, side - 50]);
    assert.equal(await CanvasDigest(page), shown);
  }
  assert.ok(refused !== null, 'no size was refused');
  assert.deepEqual(problems, []);
  await context.close();
});

test('storage that cannot keep the settings: the page works and says so once', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
  });
  await page.goto(FILE_URL);
  await page.waitForSelector('body[data-ready=true]');
  await page.evaluate(() => zuvPage.manual());
  await TypeInto(page, '#kr', '5');
  await page.click('#grow');
  assert.equal(await page.$eval('#notice', (e) => !e.hidden && e.textContent), "Settings will not be kept: the browser's storage is disabled or full.");
  assert.equal((await Panel(page)).size, '650');
  await context.close();
});

test('PNG of the frame, and a WebM recording with its state shown', async () => {
  const { page, context } = await Open();
  const folder = await Downloads(page);
  await page.click('#png');
  AssertSamePicture(DecodePng(await Downloaded(folder, 'zuv.png')), await CanvasRgb(page), 'PNG');
  await page.click('#record');
  assert.equal(await page.$eval('#recording', (e) => e.hidden), false);
  assert.equal(await page.$eval('#record', (e) => e.getAttribute('aria-pressed')), 'true');
  await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
  await page.click('#record');
  const webm = await Downloaded(folder, 'zuv.webm');
  assert.equal(webm.readUInt32BE(0), 0x1a45dfa3);  // an EBML (Matroska/WebM) file
  assert.equal(await page.$eval('#recording', (e) => e.hidden), true);
  await context.close();
});

test('the page asks for nothing beyond itself, and its policy allows nothing else', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(servedUrl);
  await page.waitForSelector('body[data-ready=true]');
  // The workers' script is a blob the page makes of its own module.
  const origin = new URL(servedUrl).origin;
  assert.deepEqual(requests.filter((url) => !url.startsWith(`blob:${origin}/`)), [servedUrl]);
  // A script or an image from elsewhere is refused by the page's own policy.
  const refused = await page.evaluate(() => new Promise((resolve) => {
    document.addEventListener('securitypolicyviolation', (event) => resolve(event.violatedDirective), { once: true });
    const image = document.createElement('img');
    image.src = location.origin + '/elsewhere.png';
    document.body.append(image);
  }));
  assert.equal(refused, 'img-src');
  await context.close();
});

test('the page from file:// works as the page served', async () => {
  const results = [];
  for (const url of [FILE_URL, servedUrl]) {
    const { page, context, problems } = await Open({ url });
    await TypeInto(page, '#kr', '3');
    await page.click('#start');
    await page.evaluate(() => zuvPage.tick(120));
    results.push({ digest: await CanvasDigest(page), problems, origin: await page.evaluate(() => location.protocol) });
    await context.close();
  }
  assert.deepEqual(results.map((r) => r.origin), ['file:', 'http:']);
  assert.equal(results[0].digest, results[1].digest);
  assert.deepEqual(results.map((r) => r.problems), [[], []]);
});
