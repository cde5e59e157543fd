// Parses VRML files with an independent VRML loader and counts the shapes it builds: every line set
// becomes line segments and every face set a mesh. Each argument is FILE=SHAPES.
//   node vrml_peer.mjs MODULES_DIR FILE=N [FILE=N ...]
import { pathToFileURL } from 'node:url';
import { readFileSync } from 'node:fs';
import path from 'node:path';

const modules = process.argv[2];
const { VRMLLoader } = await import(pathToFileURL(path.join(modules, 'three/examples/jsm/loaders/VRMLLoader.js')).href);
let failures = 0;
for (const arg of process.argv.slice(3)) {
  const at = arg.lastIndexOf('=');
  const file = arg.slice(0, at), wanted = Number(arg.slice(at + 1));
  let shapes = 0, points = 0;
  try {
    const scene = new VRMLLoader().parse(readFileSync(file, 'utf8'), '');
    scene.traverse((o) => {
      if (o.isMesh || o.isLineSegments || o.isLine) {
        shapes += 1;
        points += o.geometry.getAttribute('position').count;
      }
    });
  } catch (e) {
    console.log(`${file}: ${e.message}`);
    failures += 1;
    continue;
  }
  console.log(`${path.basename(file)}: ${shapes} shapes (${points} positions), ${wanted} written`);
  if (shapes !== wanted || points === 0) failures += 1;
}
console.log(`${process.argv.length - 3} files parsed, ${failures} failures`);
process.exit(failures ? 1 : 0);
