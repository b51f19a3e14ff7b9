// What the page's tests compare against: zuv-render's pictures and the PNG of a screenshot, each
// as plain RGB bytes row by row, and the canvas's RGB bytes, digested in the page.
'use strict';
const { execFileSync } = require('child_process');
const zlib = require('zlib');

// The P6 pictures of a PPM stream, in order.
function ReadPpmStream(bytes) {
  const pictures = [];
  let at = 0;
  const token = () => {
    while (/\s/.test(String.fromCharCode(bytes[at]))) ++at;
    const start = at;
    while (!/\s/.test(String.fromCharCode(bytes[at]))) ++at;
    return bytes.toString('latin1', start, at);
  };
  while (at < bytes.length) {
    if (token() !== 'P6') throw new Error('not a P6 picture at byte ' + at);
    const width = +token(), height = +token(), max = +token();
    if (max !== 255) throw new Error('unexpected PPM maximum ' + max);
    ++at;  // the one blank after the header
    pictures.push({ width, height, rgb: bytes.subarray(at, at + width * height * 3) });
    at += width * height * 3;
  }
  return pictures;
}

// zuv-render with these arguments, its pictures on standard output.
function Render(zuvRender, args) {
  const out = execFileSync(zuvRender, [...args, '-o', '-', '--quiet'], { maxBuffer: 1 << 30 });
  return ReadPpmStream(out);
}

// An 8-bit RGB or RGBA PNG, not interlaced (what Chromium writes for a screenshot), as RGB.
function DecodePng(png) {
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unsupported PNG');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error('unsupported PNG colour type ' + body[9]);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0, b = up[i], c = i >= channels ? up[i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = (line[i] + predicted) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < rows.length; i += channels, j += 3) rows.copy(rgb, j, i, i + 3);
  return { width, height, rgb };
}

// The digest of the canvas's RGB bytes, worked out in the page (a frame a tick is too much to ship).
const CanvasDigest = (page) => page.evaluate(async () => {
  const canvas = document.getElementById('picture');
  const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const rgb = new Uint8Array(rgba.length / 4 * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) { rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2]; }
  return [...new Uint8Array(await crypto.subtle.digest('SHA-256', rgb))].map((b) => b.toString(16).padStart(2, '0')).join('');
});

module.exports = { CanvasDigest, ReadPpmStream, Render, DecodePng };
