// Textures for the interface's small symbols (lives, coins, buttons), drawn
// from the symbol set in vendor/symbols.js. The game's own icon is
// assets/icon.png, which Tarnwick makes; these are the symbols inside it.
import { SYMBOL_NAMES, symbolCanvas } from '../vendor/symbols.js';

export { SYMBOL_NAMES };

/// Adds the symbol to the scene's textures once and gives the texture's key,
/// for this.add.image(x, y, key) or a physics body.
export function addIcon(scene, name, { size = 48, color = '#ffffff' } = {}) {
  const key = `icon:${name}:${size}:${color}`;
  if (!scene.textures.exists(key)) {
    scene.textures.addCanvas(key, symbolCanvas(name, size, color));
  }
  return key;
}
