// Tarnwick's symbol set for game interfaces: hearts for lives, coins and stars
// to collect, buttons to pause or mute. Each symbol is an SVG path on a 24 by
// 24 grid, filled with the even-odd rule so that inner shapes cut holes.
// src/icons.js turns them into the engine's textures; this file stays as it is.

export const SYMBOLS = {
  heart: 'M12 20 4 12a4.5 4.5 0 0 1 8-5.5A4.5 4.5 0 0 1 20 12z',
  star: 'M12 2.6 14.47 9.2 21.51 9.51 15.99 13.9 17.88 20.69 12 16.8 6.12 20.69 8.01 13.9 2.49 9.51 9.53 9.2z',
  coin: 'M12 2a10 10 0 1 0 0 20 10 10 0 1 0 0-20zM12 6a6 6 0 1 1 0 12 6 6 0 1 1 0-12z',
  gem: 'M6 3h12l4 6-10 12L2 9z',
  bolt: 'M13 2 4 14h7l-1 8 9-12h-7z',
  shield: 'M12 2 4 5v6c0 5 3.4 9.4 8 11 4.6-1.6 8-6 8-11V5z',
  flag: 'M5 3h2v18H5zM8 4h11l-3 4 3 4H8z',
  trophy: 'M7 3h10v2h4v3a4 4 0 0 1-4 4h-.5a5 5 0 0 1-3.5 3.9V18h3v3H8v-3h3v-2.1A5 5 0 0 1 7.5 12H7a4 4 0 0 1-4-4V5h4zM5 7v1a2 2 0 0 0 2 2V7zm14 0h-2v3a2 2 0 0 0 2-2z',
  lock: 'M7 10V7a5 5 0 0 1 10 0v3h1a1 1 0 0 1 1 1v9a1 1 0 0 1-1 1H6a1 1 0 0 1-1-1v-9a1 1 0 0 1 1-1zm2 0h6V7a3 3 0 0 0-6 0z',
  home: 'M12 3 2 12h3v9h5v-6h4v6h5v-9h3z',
  play: 'M8 5v14l11-7z',
  pause: 'M6 5h4v14H6zM14 5h4v14h-4z',
  restart: 'M12 4a8 8 0 1 0 8 8h-2.5A5.5 5.5 0 1 1 12 6.5v3l4.5-4.25L12 1z',
  sound: 'M3 9v6h4l5 5V4L7 9zM16 8.5a5 5 0 0 1 0 7l-1.4-1.4a3 3 0 0 0 0-4.2z',
  mute: 'M3 9v6h4l5 5V4L7 9zM15 9.4l1.4-1.4 2.1 2.1 2.1-2.1 1.4 1.4-2.1 2.1 2.1 2.1-1.4 1.4-2.1-2.1-2.1 2.1-1.4-1.4 2.1-2.1z',
  close: 'M6.4 5 12 10.6 17.6 5 19 6.4 13.4 12 19 17.6 17.6 19 12 13.4 6.4 19 5 17.6 10.6 12 5 6.4z',
  check: 'M9 16.2 4.8 12l-1.4 1.4L9 19 21 7l-1.4-1.4z',
  plus: 'M11 5h2v6h6v2h-6v6h-2v-6H5v-2h6z',
  minus: 'M5 11h14v2H5z',
  arrowUp: 'M12 4 4 12h5v8h6v-8h5z',
  arrowDown: 'M12 20l8-8h-5V4H9v8H4z',
  arrowLeft: 'M4 12l8 8v-5h8V9h-8V4z',
  arrowRight: 'M20 12 12 4v5H4v6h8v5z',
};

export const SYMBOL_NAMES = Object.keys(SYMBOLS);

function pathOf(name) {
  const path = SYMBOLS[name];
  if (!path) throw new Error(`Unknown symbol "${name}". The symbols are: ${SYMBOL_NAMES.join(', ')}.`);
  return new Path2D(path);
}

/// Draws the symbol into a 2D canvas context, its top left corner at x, y.
export function drawSymbol(context, name, x, y, size, color) {
  const path = pathOf(name);
  context.save();
  context.translate(x, y);
  context.scale(size / 24, size / 24);
  context.fillStyle = color;
  context.fill(path, 'evenodd');
  context.restore();
}

/// A square canvas of the given size in pixels holding the symbol.
export function symbolCanvas(name, size = 64, color = '#ffffff') {
  const canvas = document.createElement('canvas');
  canvas.width = size;
  canvas.height = size;
  drawSymbol(canvas.getContext('2d'), name, 0, 0, size, color);
  return canvas;
}
