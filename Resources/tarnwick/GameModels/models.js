// The game's generated 3D models: load them once with preloadModels, place
// copies with createModel, and advance animated characters with updateModels.
// Written by Tarnwick each time a model is installed; edits are overwritten.
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
import { clone as cloneWithSkeleton } from 'three/addons/utils/SkeletonUtils.js';

const loader = new GLTFLoader();
const loaded = new Map();
const mixers = new Set();

function modelAddress(file) {
  return new URL(`../assets/models/${file}`, import.meta.url).href;
}

function loadFile(file) {
  return new Promise((resolve, reject) => {
    loader.load(modelAddress(file), resolve, undefined, reject);
  });
}

// An animated character's further clips (its walking clip among them) live
// in its walking file; a model without one simply has none.
async function loadWalkingClips(name) {
  const response = await fetch(modelAddress(`${name}.walking.glb`), { method: 'HEAD' }).catch(() => null);
  if (!response || !response.ok) {
    return [];
  }
  const walking = await loadFile(`${name}.walking.glb`);
  return walking.animations;
}

async function loadModel(name) {
  const gltf = await loadFile(`${name}.glb`);
  const clips = [...gltf.animations];
  if (clips.length > 0) {
    for (const clip of await loadWalkingClips(name)) {
      if (!clips.some((known) => clipName(known.name) === clipName(clip.name))) {
        clips.push(clip);
      }
    }
  }
  loaded.set(name, { scene: gltf.scene, clips });
}

// "Armature|Running|BaseLayer" plays as "running", a walk as "walking" and
// any other clip of that form by its middle part in lower case with hyphens;
// other names as they are.
function clipName(name) {
  const parts = name.split('|');
  if (parts.length !== 3 || parts[0] !== 'Armature') {
    return name;
  }
  const lower = parts[1].toLowerCase();
  if (lower === 'running') {
    return 'running';
  }
  if (lower.startsWith('walking')) {
    return 'walking';
  }
  return lower.replace(/[^a-z0-9]+/g, '-').replace(/^-+|-+$/g, '');
}

export async function preloadModels(names) {
  await Promise.all(names.filter((name) => !loaded.has(name)).map(loadModel));
}

function scaleFor(box, options) {
  const size = new THREE.Vector3();
  box.getSize(size);
  const wanted = [
    ['height', size.y],
    ['width', size.x],
    ['length', size.z],
    ['size', Math.max(size.x, size.y, size.z)],
  ].find(([key]) => typeof options[key] === 'number');
  const [key, measured] = wanted ?? ['height', size.y];
  const target = wanted ? options[key] : 1;
  return measured > 0 ? target / measured : 1;
}

function paint(object, color) {
  object.traverse((child) => {
    if (child.isMesh) {
      child.material = new THREE.MeshStandardMaterial({ color });
    }
  });
}

function addPlayer(group, copy, clips) {
  const mixer = new THREE.AnimationMixer(copy);
  const byName = new Map(clips.map((clip) => [clipName(clip.name), clip]));
  let current = null;
  group.userData.play = (name, { speed = 1, once = false } = {}) => {
    if (current) {
      current.stop();
      current = null;
    }
    const clip = name ? byName.get(name) : null;
    if (!clip) {
      return;
    }
    current = mixer.clipAction(clip);
    current.reset();
    current.timeScale = speed;
    current.setLoop(once ? THREE.LoopOnce : THREE.LoopRepeat, once ? 1 : Infinity);
    current.clampWhenFinished = once;
    current.play();
  };
  group.userData.clipDuration = (name) => byName.get(name)?.duration ?? 0;
  group.userData.clips = [...byName.keys()];
  // Only characters in a scene advance; one added again moves on.
  mixers.add(mixer);
  group.addEventListener('removed', () => mixers.delete(mixer));
  group.addEventListener('added', () => mixers.add(mixer));
}

// A copy of the model, standing on y = 0 and centred on x and z, sized by one
// of height, width (x), length (z) or size (longest side).
export function createModel(name, options = {}) {
  const model = loaded.get(name);
  if (!model) {
    throw new Error(`The model '${name}' was not preloaded: add it to preloadModels first.`);
  }
  const copy = cloneWithSkeleton(model.scene);
  if (options.color !== undefined) {
    paint(copy, options.color);
  }
  copy.updateMatrixWorld(true);
  const box = new THREE.Box3().setFromObject(copy);
  const scale = scaleFor(box, options);
  const center = new THREE.Vector3();
  box.getCenter(center);
  copy.scale.multiplyScalar(scale);
  copy.position.set(-center.x * scale, -box.min.y * scale, -center.z * scale);

  const group = new THREE.Group();
  group.name = name;
  group.add(copy);
  if (model.clips.length > 0) {
    addPlayer(group, copy, model.clips);
    if (options.animation) {
      group.userData.play(options.animation);
    }
  }
  return group;
}

// Advances every animated character by dt seconds; call it once per frame.
export function updateModels(dt) {
  for (const mixer of mixers) {
    mixer.update(dt);
  }
}
