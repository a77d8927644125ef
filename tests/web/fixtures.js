// Files the web tests drop on the page: a small level that stands still without keys, a texture pack, and files
// that break one rule each.
'use strict';

const HEADER_SIZE = 38;
const GRID_CELLS = 32 * 32;

// A version-1 level: a hall with pillars of several kinds, a glass pane, a wall with a door at the far end, and
// the start looking along it (+x). Nothing in it moves or changes without keys.
function hallLevel({ magic = 'TAVK', startX = 3, startY = 16, angle = 0, size = null } = {}) {
  const grid = new Uint8Array(GRID_CELLS);
  const set = (x, y, kind) => (grid[y * 32 + x] = kind);
  for (let y = 0; y < 32; ++y) for (let x = 0; x < 32; ++x) set(x, y, 1);
  for (let y = 9; y <= 23; ++y) for (let x = 1; x <= 22; ++x) set(x, y, 0);
  set(8, 12, 2);
  set(12, 20, 4);
  set(16, 13, 9);
  set(14, 19, 3);
  set(11, 11, 8);
  for (let y = 9; y <= 23; ++y) set(23, y, 7);
  set(23, 16, 5);
  const file = Buffer.alloc(HEADER_SIZE + GRID_CELLS);
  file.write(magic, 0, 'latin1');
  file.writeUInt16LE(1, 4);
  file.writeUInt16LE(32, 6);
  file.writeUInt16LE(32, 8);
  file.writeUInt16LE(startX, 10);
  file.writeUInt16LE(startY, 12);
  file.writeUInt16LE(angle, 14);
  file.writeUInt16LE(0, 16);
  file.writeUInt32LE(0x203040, 18);
  file.writeUInt32LE(0x504030, 22);
  Buffer.from(grid).copy(file, HEADER_SIZE);
  return size === null ? file : file.subarray(0, size);
}

// A texture pack of count textures: slot 0 a checkerboard, the others stripes of their own colour.
function texturePack(count = 2, version = 1) {
  const file = Buffer.alloc(8 + count * 128 * 128 * 4);
  file.write('TVTX', 0, 'latin1');
  file.writeUInt16LE(version, 4);
  file.writeUInt16LE(count, 6);
  for (let slot = 0; slot < count; ++slot) {
    for (let v = 0; v < 128; ++v) {
      for (let u = 0; u < 128; ++u) {
        let colour;
        if (slot === 0) colour = ((u >> 4) ^ (v >> 4)) & 1 ? 0xc0c0c0 : 0x404040;
        else colour = (v >> 3) & 1 ? 0x30a050 + slot * 0x101010 : 0x602010;
        file.writeUInt32LE(colour, 8 + (slot * 128 * 128 + v * 128 + u) * 4);
      }
    }
  }
  return file;
}

// Files that break one rule each; the page must give tavik-check's reason and keep the game it has.
const REFUSED = [
  { name: 'magic.dat', bytes: () => hallLevel({ magic: 'TAVX' }) },
  { name: 'in-a-wall.dat', bytes: () => hallLevel({ startX: 0, startY: 0 }) },
  { name: 'short.dat', bytes: () => hallLevel({ size: 1000 }) },
  { name: 'texturepack.bin', bytes: () => texturePack(1, 2) },
];

module.exports = { hallLevel, texturePack, REFUSED };
