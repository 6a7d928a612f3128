// Starts the game: a three.js scene with a player to steer with the arrow
// keys, WASD or a pointer, and stars to collect. Replace it with the game.
// "three" and "three/addons/..." resolve through the import map in index.html.
import * as THREE from 'three';
import { iconSprite } from './icons.js';
import { haptic } from './haptics.js';

const PLAYER_SPEED = 6;
const STAR_COUNT = 8;
const ARENA = 12;

const container = document.getElementById('game');
const hud = document.getElementById('hud');

function hasWebGL2() {
  return Boolean(window.WebGL2RenderingContext && document.createElement('canvas').getContext('webgl2'));
}

function randomSpot() {
  return new THREE.Vector3((Math.random() * 2 - 1) * (ARENA - 1), 0.8, (Math.random() * 2 - 1) * (ARENA - 1));
}

function makeWorld() {
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(0x0d1220);
  scene.add(new THREE.HemisphereLight(0xbfd9ff, 0x202030, 1.2));
  const sun = new THREE.DirectionalLight(0xffffff, 2);
  sun.position.set(6, 12, 4);
  scene.add(sun);

  const ground = new THREE.Mesh(
    new THREE.PlaneGeometry(ARENA * 2, ARENA * 2),
    new THREE.MeshStandardMaterial({ color: 0x24324f }),
  );
  ground.rotation.x = -Math.PI / 2;
  scene.add(ground);

  const player = new THREE.Mesh(new THREE.BoxGeometry(1, 1, 1), new THREE.MeshStandardMaterial({ color: 0x4dd0e1 }));
  player.position.y = 0.5;
  scene.add(player);

  const stars = [];
  for (let index = 0; index < STAR_COUNT; index += 1) {
    const star = iconSprite('star', { color: '#ffd34d' });
    star.position.copy(randomSpot());
    scene.add(star);
    stars.push(star);
  }
  return { scene, player, stars };
}

// The keys held down and where a pointer presses, read by each frame.
function makeControls() {
  const held = new Set();
  const pointer = { down: false, x: 0, y: 0 };
  window.addEventListener('keydown', (event) => held.add(event.code));
  window.addEventListener('keyup', (event) => held.delete(event.code));
  container.addEventListener('pointerdown', (event) => Object.assign(pointer, { down: true, x: event.clientX, y: event.clientY }));
  container.addEventListener('pointermove', (event) => Object.assign(pointer, { x: event.clientX, y: event.clientY }));
  window.addEventListener('pointerup', () => { pointer.down = false; });

  return function steering() {
    const direction = new THREE.Vector3();
    if (pointer.down) {
      direction.set(pointer.x - window.innerWidth / 2, 0, pointer.y - window.innerHeight / 2);
    } else {
      const pressed = (...codes) => codes.some((code) => held.has(code));
      direction.x = (pressed('ArrowRight', 'KeyD') ? 1 : 0) - (pressed('ArrowLeft', 'KeyA') ? 1 : 0);
      direction.z = (pressed('ArrowDown', 'KeyS') ? 1 : 0) - (pressed('ArrowUp', 'KeyW') ? 1 : 0);
    }
    return direction.lengthSq() > 0 ? direction.normalize() : direction;
  };
}

function start() {
  const renderer = new THREE.WebGLRenderer({ antialias: true });
  renderer.setPixelRatio(window.devicePixelRatio);
  container.appendChild(renderer.domElement);
  const camera = new THREE.PerspectiveCamera(60, 1, 0.1, 200);
  const { scene, player, stars } = makeWorld();
  const steering = makeControls();
  let score = 0;
  let last = performance.now();

  function resize() {
    renderer.setSize(window.innerWidth, window.innerHeight);
    camera.aspect = window.innerWidth / window.innerHeight;
    camera.updateProjectionMatrix();
  }
  window.addEventListener('resize', resize);
  resize();

  function collect(star) {
    star.position.copy(randomSpot());
    score += 1;
    haptic('collect');
    hud.textContent = `Stars: ${score}`;
  }

  renderer.setAnimationLoop((now) => {
    const seconds = Math.min((now - last) / 1000, 0.1);
    last = now;
    player.position.addScaledVector(steering(), PLAYER_SPEED * seconds);
    player.position.clamp(new THREE.Vector3(-ARENA, 0.5, -ARENA), new THREE.Vector3(ARENA, 0.5, ARENA));
    player.rotation.y += seconds;
    for (const star of stars) {
      if (star.position.distanceTo(player.position) < 1) collect(star);
    }
    camera.position.set(player.position.x, 9, player.position.z + 10);
    camera.lookAt(player.position);
    renderer.render(scene, camera);
  });
}

if (hasWebGL2()) {
  start();
} else {
  hud.textContent = 'This game needs WebGL 2, which this browser does not offer.';
}
