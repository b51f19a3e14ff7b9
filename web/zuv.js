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
  // The module's count of pictures drawn that the canvas shows, or a newer one (a workers' frame).
  let canvasDrawn = -1;
  const fitCanvas = (width, height) => {
    if (canvas.width === width && canvas.height === height) return;
    canvas.width = width;
    canvas.height = height;
    // One canvas pixel on one device pixel.
    canvas.style.width = width / devicePixelRatio + 'px';
    canvas.style.height = height / devicePixelRatio + 'px';
  };
  const paint = () => {
    const drawn = call('zuv_drawn', 'number', [], []);
    if (drawn !== canvasDrawn) {
      canvasDrawn = drawn;
      const width = call('zuv_width', 'number', [], []), height = call('zuv_height', 'number', [], []);
      fitCanvas(width, height);
      const p = call('zuv_pixels', 'number', [], []);
      context.putImageData(new ImageData(new Uint8ClampedArray(zuv.HEAPU8.buffer, p, width * height * 4), width, height), 0, 0);
      ++frames;
    }
    centrePanel();
  };

  // --- workers: each runs its own instance of the module and renders a part of the frame the
  // ticks chose (two bands of rows); the bands come back as transferred buffers. Nothing is shared, so
  // this works from file:// too, where a page cannot be cross-origin isolated. Without them
  // (none started, one failed) the frames are drawn here, as before.
  const bands = (() => {
    const asked = new URLSearchParams(location.search).get('workers');
    const cores = navigator.hardwareConcurrency || 1;
    // Each worker keeps a cache of the whole frame (about 5 bytes a pixel): a few are enough.
    const count = asked !== null && /^\d+$/.test(asked) ? Math.min(+asked, 8) : cores >= 2 ? Math.min(cores, 4) : 0;
    const workers = [];
    let ready = 0, settled = 0;
    let settle;
    const allSettled = new Promise((resolve) => { settle = resolve; });
    const settleOne = () => { if (++settled === count) settle(); };
    if (count === 0) settle();
    // What a worker runs, after the module's code in the same blob.
    const workerMain = () => {
      let module = null;
      onmessage = async (event) => {
        const m = event.data;
        if (m.wasm) {
          try {
            module = await ZuvModule({ wasmBinary: m.wasm });
            postMessage({ ready: true });
          } catch (error) { postMessage({ ready: false }); }
          return;
        }
        const begin = performance.now();
        const p = module.ccall('zuv_render_part', 'number', ['number', 'number', 'number', 'number', 'number', 'number', 'number', 'number', 'number'],
                               [m.width, m.height, m.part, m.parts, ...m.state]);
        if (!p) { postMessage({ id: m.id, failed: true }); return; }
        const r = module.ccall('zuv_part_rows', 'number', [], []);
        const [upperTop, upperRows, lowerTop, lowerRows] = [0, 1, 2, 3].map((i) => module.getValue(r + 4 * i, 'i32'));
        const length = m.width * (upperRows + lowerRows) * 4;
        const bytes = m.buffer && m.buffer.byteLength === length ? new Uint8Array(m.buffer) : new Uint8Array(length);
        bytes.set(module.HEAPU8.subarray(p, p + length));
        postMessage({ id: m.id, part: m.part, upperTop, upperRows, lowerTop, lowerRows, buffer: bytes.buffer, ms: performance.now() - begin },
                    [bytes.buffer]);
      };
    };
    let url = null;
    try {
      if (count > 0) {
        const code = document.getElementById('module').textContent + '\n(' + workerMain.toString() + ')();\n';
        url = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
      }
      for (let i = 0; i < count; ++i) {
        const worker = new Worker(url);
        const entry = { worker, ok: false, spares: [] };
        worker.onmessage = (event) => {
          if ('ready' in event.data) {
            entry.ok = event.data.ready;
            if (entry.ok) ++ready;
            settleOne();
          } else arrived(event.data);
        };
        worker.onerror = () => {
          if (!entry.ok) settleOne();
          else abandon();  // its parts will not come: the frames in flight are given up
          entry.failed = true;
        };
        worker.postMessage({ wasm });
        workers.push(entry);
      }
    } catch {
      // A browser or a policy that refuses workers: the frames are drawn here.
      for (const entry of workers) entry.worker.terminate();
      workers.length = 0;
      settle();
    }

    // Two frames in flight, so that a worker done with its part of one goes on with the next while
    // the others finish, and at most one waiting (the latest). Each worker answers in order, so
    // the frames complete in order. A frame that comes back after the module drew a picture of
    // its own (the still after a stop, a new size) or after a new Start is dropped; otherwise it
    // is shown, a stop or not, as the main thread's would be.
    const IN_FLIGHT = 2;
    let flight = [], waiting = null, id = 0, generation = 0;
    let idleWaiters = [], roomWaiters = [];
    const stats = { putMs: 0, workerMs: 0 };  // for the benchmark
    // A size a worker had no memory for is drawn here from then on.
    let refused = null;
    const usable = () => ready > 0 && workers.every((e) => !e.failed) &&
      !(refused && refused[0] === call('zuv_width', 'number', [], []) && refused[1] === call('zuv_height', 'number', [], []));
    const send = (frame) => {
      const active = workers.filter((e) => e.ok);
      const rows = frame.height;
      const sent = { ...frame, id: ++id, generation, drawnAt: call('zuv_drawn', 'number', [], []), parts: [], due: 0,
                     failed: false };
      flight.push(sent);
      // A part for each worker (the module's PartOfFrame: rows as far below the centre as above it).
      const parts = Math.min(active.length, rows);
      for (let part = 0; part < parts; ++part) {
        const entry = active[part];
        const buffer = entry.spares.pop() ?? null;
        ++sent.due;
        entry.worker.postMessage({ id, width: frame.width, height: frame.height, part, parts, state: frame.state, buffer },
                                 buffer ? [buffer] : []);
      }
    };
    // A worker lost while running: the main thread draws the frames from the next tick on.
    const abandon = () => {
      flight = [];
      waiting = null;
      for (const resolve of [...idleWaiters, ...roomWaiters]) resolve();
      idleWaiters = [];
      roomWaiters = [];
    };
    const arrived = (message) => {
      const frame = flight.find((f) => f.id === message.id);
      if (!frame) return;
      if (message.failed) frame.failed = true;
      else frame.parts.push(message);
      if (--frame.due > 0) return;
      flight = flight.filter((f) => f !== frame);
      if (waiting) {
        const next = waiting;
        waiting = null;
        send(next);
        const waiters = roomWaiters;
        roomWaiters = [];
        for (const resolve of waiters) resolve();
      }
      const current = frame.generation === generation && frame.drawnAt === call('zuv_drawn', 'number', [], []);
      if (frame.failed) refused = [frame.width, frame.height];
      if (current && frame.failed) {
        // A worker without memory for its part: this frame drawn here.
        call('zuv_draw_frame', null, [], []);
        paint();
      } else if (current) {
        const begin = performance.now();
        fitCanvas(frame.width, frame.height);
        for (const part of frame.parts) {
          const upper = frame.width * part.upperRows * 4;
          if (part.upperRows > 0) {
            context.putImageData(new ImageData(new Uint8ClampedArray(part.buffer, 0, upper), frame.width, part.upperRows), 0, part.upperTop);
          }
          if (part.lowerRows > 0) {
            context.putImageData(new ImageData(new Uint8ClampedArray(part.buffer, upper), frame.width, part.lowerRows), 0, part.lowerTop);
          }
        }
        ++frames;
        canvasDrawn = call('zuv_drawn', 'number', [], []);
        stats.putMs += performance.now() - begin;
        stats.workerMs += Math.max(...frame.parts.map((part) => part.ms));
      }
      // The buffers back to their workers with later frames (three each: two frames in flight,
      // one put on the canvas).
      const active = workers.filter((e) => e.ok);
      for (const part of frame.parts) {
        if (active[part.part] && active[part.part].spares.length < IN_FLIGHT + 1) active[part.part].spares.push(part.buffer);
      }
      if (flight.length === 0) { const waiters = idleWaiters; idleWaiters = []; for (const resolve of waiters) resolve(); }
    };
    return {
      usable,
      count: () => (usable() ? ready : 0),
      settled: () => allSettled,
      stats,
      // The frame of the tick just run, from the module's state.
      render() {
        const p = call('zuv_frame_state', 'number', [], []);
        const frame = { width: call('zuv_width', 'number', [], []), height: call('zuv_height', 'number', [], []),
                        state: [0, 1, 2, 3, 4].map((i) => zuv.getValue(p + 8 * i, 'double')) };
        if (flight.length >= IN_FLIGHT) waiting = frame;
        else send(frame);
      },
      // Resolves when no frame waits for those in flight.
      room: () => (waiting ? new Promise((resolve) => roomWaiters.push(resolve)) : Promise.resolve()),
      // Resolves when no frame is in flight.
      idle: () => (flight.length ? new Promise((resolve) => idleWaiters.push(resolve)) : Promise.resolve()),
      drop() { ++generation; waiting = null; },  // a new run: what the last one left is not shown
    };
  })();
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
    const shown = bands.usable() ? 2 : 1;  // by the workers, or here
    let rendered = false;
    for (let i = 0; i < count; ++i) rendered = call('zuv_tick', 'number', ['number'], [i === count - 1 && !document.hidden ? shown : 0]) === 1;
    if (rendered && shown === 2) bands.render();
    else if (rendered) paint();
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
    bands.drop();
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
    // Resolves when the last tick's frame, if it was shown, is on the canvas.
    async tick(count = 1) { runTicks(count); await bands.idle(); return JSON.parse(call('zuv_state', 'string', [], [])); },
    // The workers drawing the frames, once each has started or failed to.
    workers: async () => { await bands.settled(); return bands.count(); },
    state: () => JSON.parse(call('zuv_state', 'string', [], [])),
    panel,
    settings: () => bytesToString(settingsBytes()),
    frames: () => frames,
    // For the benchmark: the picture at this size, then `count` ticks each rendered and put on
    // the canvas back to back; the milliseconds spent rendering (the module's tick here, or the
    // slowest worker's part of each frame, copied out of its module) and in putImageData. With
    // workers, two frames are in flight while the last one is put on the canvas.
    async bench(width, height, count) {
      call('zuv_set_picture_size', 'number', ['number', 'number'], [width, height]);
      call('zuv_start', 'number', [], []);
      let render = 0, put = 0;
      const shownBefore = frames;
      const begin = performance.now();
      if (bands.usable()) {
        const s = bands.stats;
        s.putMs = s.workerMs = 0;
        for (let i = 0; i < count; ++i) {
          await bands.room();
          if (call('zuv_tick', 'number', ['number'], [2])) bands.render();
        }
        await bands.idle();
        render = s.workerMs;  // the slowest part's, each frame
        put = s.putMs;
      } else {
        for (let i = 0; i < count; ++i) {
          const a = performance.now();
          call('zuv_tick', 'number', ['number'], [1]);
          const b = performance.now();
          paint();
          render += b - a;
          put += performance.now() - b;
        }
      }
      const total = performance.now() - begin;
      call('zuv_stop', 'number', [], []);
      return { render, put, total, count: frames - shownBefore, workers: bands.count() };
    },
  };
  document.body.dataset.ready = 'true';
})();
