// Starts the game: Phaser 4 is the global `Phaser`, loaded by index.html from
// vendor/phaser.min.js before this module runs.
import { MainScene } from './scenes/MainScene.js';

export const game = new Phaser.Game({
  type: Phaser.AUTO,
  parent: 'game',
  backgroundColor: '#10141f',
  banner: false,
  scale: {
    mode: Phaser.Scale.FIT,
    autoCenter: Phaser.Scale.CENTER_BOTH,
    width: 800,
    height: 600,
  },
  physics: {
    default: 'arcade',
    arcade: { gravity: { x: 0, y: 0 } },
  },
  scene: [MainScene],
});
