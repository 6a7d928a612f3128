// The starting scene: a player to steer with the arrow keys, WASD or a
// pointer, and stars to collect. Replace it with the game's own scenes.
import { addIcon } from '../icons.js';
import { haptic } from '../haptics.js';

const PLAYER_SPEED = 260;
const STAR_COUNT = 8;

export class MainScene extends Phaser.Scene {
  constructor() {
    super('MainScene');
  }

  create() {
    const { width, height } = this.scale;
    this.score = 0;

    this.add.text(width / 2, 36, 'ProjectName', {
      fontFamily: 'system-ui, sans-serif',
      fontSize: '32px',
      color: '#ffffff',
    }).setOrigin(0.5);
    this.scoreText = this.add.text(24, 24, '', {
      fontFamily: 'system-ui, sans-serif',
      fontSize: '20px',
      color: '#ffd34d',
    });
    this.add.image(width - 40, 40, addIcon(this, 'star', { size: 32, color: '#ffd34d' }));

    this.makePlayerTexture();
    this.player = this.physics.add.image(width / 2, height / 2, 'player');
    this.player.setCollideWorldBounds(true);

    this.stars = this.physics.add.group();
    const starTexture = addIcon(this, 'star', { size: 40, color: '#ffd34d' });
    for (let index = 0; index < STAR_COUNT; index += 1) {
      this.stars.create(
        Phaser.Math.Between(40, width - 40),
        Phaser.Math.Between(100, height - 40),
        starTexture,
      );
    }
    this.physics.add.overlap(this.player, this.stars, (player, star) => this.collect(star));

    this.cursors = this.input.keyboard.createCursorKeys();
    this.wasd = this.input.keyboard.addKeys('W,A,S,D');
    this.showScore();
  }

  update() {
    const velocity = this.steering();
    this.player.setVelocity(velocity.x * PLAYER_SPEED, velocity.y * PLAYER_SPEED);
  }

  // The direction the player asks for, at most one long.
  steering() {
    const pointer = this.input.activePointer;
    if (pointer.isDown) {
      const toPointer = new Phaser.Math.Vector2(pointer.worldX - this.player.x, pointer.worldY - this.player.y);
      return toPointer.length() < 8 ? toPointer.reset() : toPointer.normalize();
    }
    const keys = this.cursors;
    const x = (keys.right.isDown || this.wasd.D.isDown ? 1 : 0) - (keys.left.isDown || this.wasd.A.isDown ? 1 : 0);
    const y = (keys.down.isDown || this.wasd.S.isDown ? 1 : 0) - (keys.up.isDown || this.wasd.W.isDown ? 1 : 0);
    return new Phaser.Math.Vector2(x, y).normalize();
  }

  collect(star) {
    star.disableBody(true, true);
    this.score += 1;
    haptic('collect');
    this.showScore();
    if (this.stars.countActive(true) === 0) {
      for (const each of this.stars.getChildren()) {
        const x = Phaser.Math.Between(40, this.scale.width - 40);
        const y = Phaser.Math.Between(100, this.scale.height - 40);
        each.enableBody(true, x, y, true, true);
      }
    }
  }

  showScore() {
    this.scoreText.setText(`Stars: ${this.score}`);
  }

  makePlayerTexture() {
    const shape = this.add.graphics();
    shape.fillStyle(0x4dd0e1, 1);
    shape.fillRoundedRect(0, 0, 48, 48, 12);
    shape.generateTexture('player', 48, 48);
    shape.destroy();
  }
}
