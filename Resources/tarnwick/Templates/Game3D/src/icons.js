// Textures and sprites for the interface's small symbols (lives, coins,
// markers), drawn from the symbol set in vendor/symbols.js. The game's own
// icon is assets/icon.png, which Tarnwick makes; these are the symbols inside it.
import * as THREE from 'three';
import { SYMBOL_NAMES, symbolCanvas } from '../vendor/symbols.js';

export { SYMBOL_NAMES };

/// The symbol as a texture, for a material's map.
export function iconTexture(name, { size = 128, color = '#ffffff' } = {}) {
  const texture = new THREE.CanvasTexture(symbolCanvas(name, size, color));
  texture.colorSpace = THREE.SRGBColorSpace;
  return texture;
}

/// The symbol as a sprite that always faces the camera, one unit wide.
export function iconSprite(name, options) {
  return new THREE.Sprite(new THREE.SpriteMaterial({ map: iconTexture(name, options), transparent: true }));
}

/// The symbol as an image element, for HTML drawn over the game.
export function iconImage(name, { size = 32, color = '#ffffff' } = {}) {
  const image = new Image(size, size);
  image.src = symbolCanvas(name, size * window.devicePixelRatio, color).toDataURL();
  return image;
}
