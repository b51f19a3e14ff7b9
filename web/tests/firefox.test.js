// The page in Debian's firefox-esr, headless, driven through WebDriver BiDi (puppeteer-core 23
// drives Firefox 129 and later that way): the frames of a run with a drift equal zuv-render's,
// drawn by workers and by the main thread. Skipped where no firefox-esr is installed. Run by
// CTest (see web/CMakeLists.txt) as
//   ZUV_PAGE=build-web/zuv.html ZUV_RENDER=build/tools/zuv-render node --test firefox.test.js
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { CanvasDigest, Render } = require('./Frames');

const PAGE = path.resolve(process.env.ZUV_PAGE || '../../build-web/zuv.html');
const ZUV_RENDER = path.resolve(process.env.ZUV_RENDER || '../../build/tools/zuv-render');
const FIREFOX = process.env.ZUV_FIREFOX || '/usr/bin/firefox-esr';
const sha = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

test('in Firefox from file://, the still picture and each frame of a run with a drift equal zuv-render\'s',
     { skip: !fs.existsSync(FIREFOX) && 'no firefox-esr here' }, async () => {
  const browser = await puppeteer.launch({ browser: 'firefox', protocol: 'webDriverBiDi', executablePath: FIREFOX, headless: true });
  try {
    const ticks = 120;
    const [still] = Render(ZUV_RENDER, ['still', '--size', '600x600', '--kr', '0', '--zel', '1', '--gol', '250']);
    const expected = Render(ZUV_RENDER, ['frames', '--size', '600x600', '--kr', '10', '--zel', '1', '--gol', '250',
                                         '--variant', '3', '--drift', 'kr', '--count', String(ticks), '--format', 'ppm']);
    for (const workers of [{ query: '?workers=3', count: 3 }, { query: '?workers=0', count: 0 }]) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const problems = [];
      page.on('pageerror', (error) => problems.push(error.message));
      await page.goto('file://' + PAGE + workers.query);
      await page.waitForSelector('body[data-ready=true]', { timeout: 30000 });
      await page.evaluate(() => zuvPage.manual());
      assert.equal(await page.evaluate(() => zuvPage.workers()), workers.count);
      assert.equal(await CanvasDigest(page), sha(still.rgb), `still ${workers.query}`);
      await page.evaluate(() => {
        const variant = document.getElementById('variant');
        variant.value = '3';
        variant.dispatchEvent(new Event('input'));
      });
      await page.click('#driftKr');
      await page.click('#start');
      for (let tick = 0; tick < ticks; ++tick) {
        await page.evaluate(() => zuvPage.tick(1));
        assert.equal(await CanvasDigest(page), sha(expected[tick].rgb), `tick ${tick} ${workers.query}`);
      }
      assert.deepEqual(problems, []);
      await context.close();
    }
  } finally {
    await browser.close();
  }
});
