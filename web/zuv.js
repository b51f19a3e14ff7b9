// The page's script: events become calls of the module (PageModel, through PageApi.cpp), and
// what the module gives back is shown. No rule of the program lives here; the only numbers are
// the browser's (the 10 ms tick is the module's, read once).
'use strict';
(async () => {
  const TEXTS = JSON.parse(document.getElementById('texts').textContent);
  const english = !/^ru\b/i.test(navigator.language || '');
  const tr = (text) => (english && TEXTS[text]) || text;
  const $ = (id) => document.getElementById(id);
  const STORAGE_KEY = 'mirtolan.ini';

  const wasm = Uint8Array.from(atob(document.getElementById('wasm').textContent), (c) => c.charCodeAt(0));
  const zuv = await ZuvModule({ wasmBinary: wasm });
  const call = (name, ret, args, values) => zuv.ccall(name, ret, args, values);

  // --- texts and accessible names
  document.documentElement.lang = english ? 'en' : 'ru';
  document.title = tr('Зув');
  $('picture').setAttribute('aria-label', tr('Зув'));
  for (const element of document.querySelectorAll('[data-text]')) element.textContent = tr(element.dataset.text);
  for (const id of ['kr', 'zel', 'gol']) $(id).setAttribute('aria-label', tr($(id + 'Label').dataset.text).replace(/-$/, ''));
  $('driftKr').setAttribute('aria-label', tr('Изменять') + ' ' + tr('Красный-').replace(/-$/, ''));
  $('driftZel').setAttribute('aria-label', tr('Изменять') + ' ' + tr('Зеленый-').replace(/-$/, ''));
  $('driftGol').setAttribute('aria-label', tr('Изменять') + ' ' + tr('Голубой-').replace(/-$/, ''));
  $('grow').setAttribute('aria-label', tr('Размер') + ' +');
  $('shrink').setAttribute('aria-label', tr('Размер') + ' -');
  $('panel').setAttribute('aria-label', tr('Зув'));
  $('aboutText').textContent = ['Zuv developers', '', '', '', tr('Кликните чтобы перейти'), tr(' на домашнею страничку'), ''].join('\n');

  // --- bytes between the page and the module: settings files are bytes, kept in local storage as
  // one character per byte so that every byte comes back as it went in.
  const bytesToString = (bytes) => { let s = ''; for (const b of bytes) s += String.fromCharCode(b); return s; };
  const stringToBytes = (s) => Uint8Array.from(s, (c) => c.charCodeAt(0) & 0xff);
  const withBytes = (bytes, use) => {
    const p = zuv._malloc(bytes.length + 1);
    zuv.HEAPU8.set(bytes, p);
    try { return use(p, bytes.length); } finally { zuv._free(p); }
  };
  const settingsBytes = () => {
    const lengthPtr = zuv._malloc(4);
    try {
      const p = call('zuv_settings_text', 'number', ['number'], [lengthPtr]);
      const length = zuv.getValue(lengthPtr, 'i32');
      if (length < 0) throw new Error(zuv.UTF8ToString(p));
      return zuv.HEAPU8.slice(p, p + length);
    } finally { zuv._free(lengthPtr); }
  };
  const panel = () => JSON.parse(call('zuv_panel', 'string', [], []));

  // --- local storage: the page works without it, and says so once
  let storageWarned = false;
  const warnStorage = () => {
    if (storageWarned) return;
    storageWarned = true;
    notify(tr('Настройки не будут сохранены: хранилище браузера недоступно или заполнено.'));
  };
  let noticeTimer = 0;
  function notify(text) {
    $('notice').textContent = text;
    $('notice').hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { $('notice').hidden = true; }, 8000);
  }
  const readStored = () => {
    try { return localStorage.getItem(STORAGE_KEY); } catch { warnStorage(); return null; }
  };
  const keep = () => {
    let bytes;
    try { bytes = settingsBytes(); } catch (error) { notify(error.message); return; }
    try { localStorage.setItem(STORAGE_KEY, bytesToString(bytes)); } catch { warnStorage(); }
  };

  // --- the picture
  const canvas = $('picture');
  const context = canvas.getContext('2d', { alpha: false });
  let frames = 0;
  const paint = () => {
    const width = call('zuv_width', 'number', [], []), height = call('zuv_height', 'number', [], []);
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      // One canvas pixel on one device pixel.
      canvas.style.width = width / devicePixelRatio + 'px';
      canvas.style.height = height / devicePixelRatio + 'px';
    }
    const p = call('zuv_pixels', 'number', [], []);
    context.putImageData(new ImageData(new Uint8ClampedArray(zuv.HEAPU8.buffer, p, width * height * 4), width, height), 0, 0);
    ++frames;
    centrePanel();
  };
  // The panel in the middle of the part of the picture the browser shows.
  const centrePanel = () => {
    const box = $('panel');
    const width = Math.min(canvas.clientWidth, innerWidth), height = Math.min(canvas.clientHeight, innerHeight);
    box.style.left = Math.max(0, Math.trunc(width / 2 - box.offsetWidth / 2)) + 'px';
    box.style.top = Math.max(0, Math.trunc(height / 2 - box.offsetHeight / 2)) + 'px';
  };

  // --- the panel shown from the module's values
  const show = () => {
    const p = panel();
    $('variant').value = p.variant;
    for (const id of ['kr', 'zel', 'gol']) if ($(id).value !== p[id]) $(id).value = p[id];
    $('size').value = p.size;
    $(['noDrift', 'driftKr', 'driftZel', 'driftGol'][p.drift]).checked = true;
    $('fullScreen').checked = p.fullScreen;
    if (p.error) notify(p.error);
  };
  const changed = () => { show(); paint(); keep(); };

  // --- the ticks: 100 a second, each the module's; a page that cannot be seen renders none of
  // them, while the sequence goes on. Ticks are counted from the clock, so a busy or throttled
  // page catches up with the ticks it missed (at most a second's worth at once).
  let manual = false, timer = 0, started = 0, done = 0;
  const runTicks = (count) => {
    let rendered = false;
    for (let i = 0; i < count; ++i) rendered = call('zuv_tick', 'number', ['number'], [i === count - 1 && !document.hidden ? 1 : 0]) === 1;
    if (rendered) paint();
  };
  const onTimer = () => {
    const due = Math.floor((performance.now() - started) / 10);
    const count = Math.min(due - done, 100);
    done = due;
    if (count > 0) runTicks(count);
  };
  const start = () => {
    if (!call('zuv_start', 'number', [], [])) { notify(panel().error); return; }
    $('panel').hidden = true;
    $('tools').hidden = true;
    started = performance.now();
    done = 0;
    if (!manual) timer = setInterval(onTimer, 4);
    canvas.focus();
  };
  const stop = async () => {
    clearInterval(timer);
    const ask = call('zuv_stop', 'number', [], []) === 1;
    $('panel').hidden = false;
    $('tools').hidden = false;
    centrePanel();
    if (ask && await question()) call('zuv_keep_drifted', null, [], []);
    changed();
    $('start').focus();
  };
  const question = () => new Promise((resolve) => {
    const box = $('question');
    box.hidden = false;
    $('yes').focus();
    const answer = (yes) => { box.hidden = true; box.onkeydown = null; resolve(yes); };
    $('yes').onclick = () => answer(true);
    $('no').onclick = () => answer(false);
    box.onkeydown = (event) => { if (event.key === 'Escape') answer(false); };
  });

  // --- events
  for (const id of ['kr', 'zel', 'gol']) {
    let last = $(id).value;
    $(id).addEventListener('input', () => {
      if (call('zuv_set_edit', 'number', ['string', 'string'], [id, $(id).value])) last = $(id).value;
      else $(id).value = last;  // a keystroke the edit refuses
      const error = panel().error;
      if (error) notify(error);
      paint(); keep();
    });
    $(id).addEventListener('focus', () => { last = $(id).value; });
  }
  $('variant').addEventListener('input', () => { call('zuv_set_variant', null, ['string'], [$('variant').value]); keep(); });
  for (const radio of document.getElementsByName('drift')) {
    radio.addEventListener('change', () => { if (radio.checked) { call('zuv_choose_drift', null, ['number'], [+radio.value]); changed(); } });
  }
  const resize = (steps) => {
    if (!call('zuv_resize', 'number', ['number'], [steps])) notify(panel().error);
    changed();
  };
  $('grow').addEventListener('click', () => resize(1));
  $('shrink').addEventListener('click', () => resize(-1));
  $('start').addEventListener('click', start);
  // A page cannot close the tab the user opened: "Выход" keeps the settings and leaves full screen.
  $('quit').addEventListener('click', () => { keep(); if (document.fullscreenElement) document.exitFullscreen(); window.close(); });
  // As in the window, a click on the picture stops, and with a drift chosen asks, even when stopped.
  canvas.addEventListener('click', () => { if ($('question').hidden) stop(); });
  document.addEventListener('keydown', (event) => {
    if (panel().running && !event.repeat) { event.preventDefault(); stop(); }
  });
  $('aboutButton').addEventListener('click', () => { $('about').hidden = false; $('aboutClose').focus(); });
  $('aboutClose').addEventListener('click', () => { $('about').hidden = true; $('aboutButton').focus(); });
  $('about').addEventListener('keydown', (event) => { if (event.key === 'Escape') $('aboutClose').click(); });

  // Full screen: the picture takes the screen, and its side again when the browser leaves it.
  const fitPicture = () => {
    const full = document.fullscreenElement != null;
    const ok = full
      ? call('zuv_set_picture_size', 'number', ['number', 'number'], [Math.round(screen.width * devicePixelRatio), Math.round(screen.height * devicePixelRatio)])
      : call('zuv_set_picture_size', 'number', ['number', 'number'], [call('zuv_side', 'number', [], []), call('zuv_side', 'number', [], [])]);
    if (!ok) notify(panel().error);
    paint();
  };
  $('fullScreen').addEventListener('change', async () => {
    const on = $('fullScreen').checked;
    call('zuv_set_full_screen', null, ['number'], [on ? 1 : 0]);
    try {
      if (on && !document.fullscreenElement) await document.documentElement.requestFullscreen();
      if (!on && document.fullscreenElement) await document.exitFullscreen();
    } catch {
      call('zuv_set_full_screen', null, ['number'], [0]);
    }
    fitPicture();
    changed();
  });
  document.addEventListener('fullscreenchange', () => {
    call('zuv_set_full_screen', null, ['number'], [document.fullscreenElement ? 1 : 0]);
    fitPicture();
    changed();
  });
  addEventListener('resize', centrePanel);
  addEventListener('pagehide', keep);

  // Settings files in and out.
  const download = (blob, name) => {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  };
  const restore = (bytes) => {
    if (bytes === null) call('zuv_restore', null, ['number', 'number', 'number'], [0, 0, 0]);
    else withBytes(bytes, (p, n) => call('zuv_restore', null, ['number', 'number', 'number'], [p, n, 1]));
    fitPicture();
    changed();
  };
  $('import').addEventListener('click', () => $('importFile').click());
  $('importFile').addEventListener('change', async () => {
    const file = $('importFile').files[0];
    if (!file) return;
    restore(new Uint8Array(await file.arrayBuffer()));
    $('importFile').value = '';
  });
  $('export').addEventListener('click', () => {
    try { download(new Blob([settingsBytes()], { type: 'text/plain' }), 'mirtolan.ini'); } catch (error) { notify(error.message); }
  });
  $('png').addEventListener('click', () => canvas.toBlob((blob) => download(blob, 'zuv.png'), 'image/png'));
  let recorder = null;
  $('record').addEventListener('click', () => {
    if (recorder) { recorder.stop(); return; }
    const chunks = [];
    try {
      recorder = new MediaRecorder(canvas.captureStream(100), { mimeType: 'video/webm' });
    } catch (error) { notify(error.message); recorder = null; return; }
    recorder.ondataavailable = (event) => chunks.push(event.data);
    recorder.onstop = () => {
      recorder = null;
      $('recording').hidden = true;
      $('record').setAttribute('aria-pressed', 'false');
      $('record').textContent = tr('Запись WebM');
      download(new Blob(chunks, { type: 'video/webm' }), 'zuv.webm');
    };
    recorder.start();
    $('recording').hidden = false;
    $('record').setAttribute('aria-pressed', 'true');
    $('record').textContent = tr('Остановить запись');
  });

  // --- start-up: the kept settings, then the still picture
  const stored = readStored();
  restore(stored === null ? null : stringToBytes(stored));
  $('kr').focus();

  // For the page's tests: ticks run one by one, the state read after each.
  window.zuvPage = {
    manual() { manual = true; clearInterval(timer); },
    tick(count = 1) { runTicks(count); return JSON.parse(call('zuv_state', 'string', [], [])); },
    state: () => JSON.parse(call('zuv_state', 'string', [], [])),
    panel,
    settings: () => bytesToString(settingsBytes()),
    frames: () => frames,
    // For the benchmark: the picture at this size, then `count` ticks each rendered and put on
    // the canvas back to back; the milliseconds spent in the module and in putImageData.
    bench(width, height, count) {
      call('zuv_set_picture_size', 'number', ['number', 'number'], [width, height]);
      call('zuv_start', 'number', [], []);
      let render = 0, put = 0;
      const begin = performance.now();
      for (let i = 0; i < count; ++i) {
        const a = performance.now();
        call('zuv_tick', 'number', ['number'], [1]);
        const b = performance.now();
        paint();
        render += b - a;
        put += performance.now() - b;
      }
      const total = performance.now() - begin;
      call('zuv_stop', 'number', [], []);
      return { render, put, total, count };
    },
  };
  document.body.dataset.ready = 'true';
})();
