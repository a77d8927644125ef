// The editor's page: tavik-edit's model in the module (createTavikEdit, from tavik-edit.js), the map and the
// engine's 3D view drawn on canvases, the records in HTML panels. Every edit is one call of the model; the view
// is drawn again in the same frame.

interface EditModule {
  FS: {
    writeFile(path: string, data: Uint8Array | string): void;
    readFile(path: string): Uint8Array;
    mkdirTree(path: string): void;
    unlink(path: string): void;
  };
  ccall(name: string, returns: string | null, types: string[], args: unknown[]): unknown;
  HEAPU8: Uint8Array;
  HEAPU32: Uint32Array;
  [name: string]: unknown;
}
declare function createTavikEdit(options: object): Promise<EditModule>;

interface ObjectRecord { x: number; y: number; sprite: number; scale: number; behaviour: string; door: number; doorX?: number; doorY?: number; }
interface ExitRecord { x: number; y: number; destination: string; spawnX: number; spawnY: number; angle: number; fade: number; }
interface LightRecord { x: number; y: number; radius: number; intensity: number; type: number; flags: number; colour: number; }
interface EventRecord { time: number; type: number; name: string; flags: number; args: number[]; duration: number; }
interface ProblemRecord { text: string; x: number; y: number; record: string; index: number; warning: number; }
interface LevelState {
  version: number; opened: number; start: number[]; ceiling: number; floor: number; flags: number;
  objects: ObjectRecord[]; exits: ExitRecord[]; lights: LightRecord[]; lighting: number[];
  events: EventRecord[]; texts: string[]; problems: ProblemRecord[]; history: string[]; current: number;
  canUndo: number; canRedo: number; dirty: number; sceneLength: number;
}

type Tool = 'pencil' | 'rectangle' | 'line' | 'fill' | 'eyedropper' | 'select' | 'objects' | 'lights' | 'exits' | 'lightmap' | 'start';
type Focus = 'map' | 'view' | 'panels';
interface Rect { x: number; y: number; w: number; h: number; }

const GRID = 32;
const KIND_NAMES = ['floor', 'wall slot 1', 'wall slot 2', 'wall slot 3', 'wall slot 4', 'door closed', 'door open',
  'wall slot 7', 'glass', 'wall slot 9', 'portal', 'wall slot 11', 'wall slot 12', 'wall slot 13', 'wall slot 14', 'wall slot 15'];
const TOOLS: [Tool, string, string][] = [
  ['pencil', 'Pencil', 'P'], ['rectangle', 'Rectangle', 'R'], ['line', 'Line', 'L'], ['fill', 'Flood fill', 'G'],
  ['eyedropper', 'Eyedropper', 'I'], ['select', 'Select', 'M'], ['objects', 'Objects', 'O'], ['lights', 'Lights', 'T'],
  ['exits', 'Exits', 'X'], ['lightmap', 'Lightmap brush', 'H'], ['start', 'Start', 'N'],
];
const TABS = ['Objects', 'Exits', 'Lights', 'Lightmap', 'Scene', 'Level', 'Problems', 'History', 'Help'];
const AUTOSAVE_MS = 3000;
// A full texture pack: its 8-byte header and 16 textures of 128 by 128 texels; levels are smaller.
const MOST_FILE_BYTES = 8 + 16 * 128 * 128 * 4;
// The game's page: beside the one-file page (tavik-edit.html), one folder up from edit/index.html.
const GAME_PAGE = /tavik-edit\.html$/.test(location.pathname) ? 'index.html' : '../index.html';
const WORK = '/work';
// The game's assets/ for the warnings: the package's levels and the levels opened here, where exits lead.
const GAME_ASSETS = '/game/assets';

function byId<T extends HTMLElement>(id: string): T {
  const element = document.getElementById(id);
  if (!element) throw new Error('the page lacks #' + id);
  return element as T;
}

function element<K extends keyof HTMLElementTagNameMap>(tag: K, props: Partial<Record<string, string>> = {}, text = ''): HTMLElementTagNameMap[K] {
  const e = document.createElement(tag);
  for (const [key, value] of Object.entries(props)) if (value !== undefined) e.setAttribute(key, value);
  if (text) e.textContent = text;
  return e;
}

function hex6(v: number): string {
  return '#' + (v & 0xffffff).toString(16).padStart(6, '0');
}

function downloadBytes(name: string, bytes: Uint8Array | string): void {
  const blob = new Blob([bytes], { type: 'application/octet-stream' });
  const a = element('a', { href: URL.createObjectURL(blob), download: name });
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// The autosave's store: one record, the level's text form, its name and when.
const autosaveStore = {
  open(): Promise<IDBDatabase> {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open('tavik-edit', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('autosave');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  },
  async put(value: { name: string; text: string; at: number } | null): Promise<void> {
    const db = await this.open();
    await new Promise<void>((resolve, reject) => {
      const t = db.transaction('autosave', 'readwrite');
      if (value) t.objectStore('autosave').put(value, 'level');
      else t.objectStore('autosave').delete('level');
      t.oncomplete = () => resolve();
      t.onerror = () => reject(t.error);
    });
    db.close();
  },
  async get(): Promise<{ name: string; text: string; at: number } | null> {
    const db = await this.open();
    const value = await new Promise<{ name: string; text: string; at: number } | null>((resolve, reject) => {
      const request = db.transaction('autosave').objectStore('autosave').get('level');
      request.onsuccess = () => resolve(request.result || null);
      request.onerror = () => reject(request.error);
    });
    db.close();
    return value;
  },
};

class Editor {
  m: EditModule;
  state!: LevelState;
  tool: Tool = 'pencil';
  kind = 1;
  cursor = { x: 2, y: 2 };
  selection: Rect | null = null;
  camera = { x: 160, y: 160, angle: 0 };
  viewMode = -1;
  flashlight = -1;
  animate = false;
  tick = 0;
  sceneTick = -1;
  scenePlaying = false;
  lightmapColour = 0xffffff;
  selectedObject = -1;
  selectedLight = -1;
  selectedExit = -1;
  selectedEvent = -1;
  pickingDoor = false;
  pickingTarget = false;
  spriteForNew = 0;
  clipboardByEvent = false;
  tab = 'Objects';
  name = 'untitled.dat';
  handle: FileSystemFileHandle | null = null;
  packBytes: Uint8Array | null = null;
  packageLevels: string[] = [];
  thumbs: HTMLCanvasElement[] = [];
  cell = 18;
  zoom = 1;
  pan: { x: number; y: number; left: number; top: number } | null = null;
  drag: { x0: number; y0: number; x1: number; y1: number; button: number; moving: boolean; obj: number; light: number } | null = null;
  keysDown = new Set<string>();
  lastEditAt = 0;
  autosavedStep = -1;
  autosaveTimer = 0;
  lastFrameMs = 0;
  flyTimer = 0;
  status = '';
  readonly mapCanvas = byId<HTMLCanvasElement>('map');
  readonly viewCanvas = byId<HTMLCanvasElement>('view');
  readonly viewImage: ImageData;
  readonly page = ((window as unknown as { tavikEdit: object }).tavikEdit = { editor: this, lines: [] as string[], frames: 0, frameAt: 0 });

  constructor(m: EditModule) {
    this.m = m;
    this.viewImage = new ImageData(320, 240);
    m.FS.mkdirTree(WORK + '/textures');
    m.FS.mkdirTree(GAME_ASSETS);
    this.fn('ed_init');
  }

  // The model's calls.
  fn(name: string, ...args: number[]): number {
    const f = this.m['_' + name] as (...a: number[]) => number;
    return f(...args);
  }
  str(name: string, types: string[], args: unknown[]): string {
    return this.call(name, 'string', types, args) as string;
  }
  // A call with texts: each goes to the module through its heap, not through ccall's stack, which holds a
  // megabyte; a long text pasted or typed (a few hundred kilobytes) ran past it and wrecked the module's memory.
  call(name: string, returns: string, types: string[], args: unknown[]): unknown {
    const malloc = this.m['_malloc'] as (size: number) => number;
    const free = this.m['_free'] as (at: number) => void;
    const held: number[] = [];
    try {
      const plain = args.map((arg, i) => {
        if (types[i] !== 'string') return arg;
        const bytes = new TextEncoder().encode(String(arg));
        const at = malloc(bytes.length + 1);
        if (at === 0) throw new Error(`no room in the module for a text of ${bytes.length} bytes`);
        held.push(at);
        this.m.HEAPU8.set(bytes, at);
        this.m.HEAPU8[at + bytes.length] = 0;
        return at;
      });
      return this.m.ccall(name, returns, types.map((t) => (t === 'string' ? 'number' : t)), plain);
    } finally {
      for (const at of held) free(at);
    }
  }
  heap8(): Uint8Array {
    return this.m.HEAPU8;
  }
  heap32(): Uint32Array {
    return this.m.HEAPU32;
  }
  grid(): Uint8Array {
    const at = this.fn('ed_grid');
    return this.heap8().subarray(at, at + GRID * GRID);
  }

  say(text: string, refused = false): void {
    this.status = text;
    this.page.lines.push(text);
    const s = byId('status');
    s.textContent = text;
    s.className = refused ? 'refused' : '';
  }

  // After every edit: the view's new frame at once, then the map and the panels.
  edited(changed: number | boolean = true): void {
    if (!changed) return;
    this.lastEditAt = performance.now();
    this.refresh();
    this.scheduleAutosave();
  }

  refresh(): void {
    this.renderView();
    this.state = JSON.parse(this.str('ed_state', [], [])) as LevelState;
    this.drawMap();
    this.updatePanels();
    this.updateTitle();
  }

  // The 3D view.
  renderView(): void {
    const t0 = performance.now();
    const at = this.fn('ed_render', this.camera.x, this.camera.y, this.camera.angle, this.viewMode, this.flashlight, this.tick, this.sceneTick);
    if (at === 0) return;
    const frame = this.heap32().subarray(at / 4, at / 4 + 320 * 240);
    const data = this.viewImage.data;
    for (let i = 0; i < frame.length; ++i) {
      const p = frame[i];
      data[i * 4] = (p >> 16) & 255;
      data[i * 4 + 1] = (p >> 8) & 255;
      data[i * 4 + 2] = p & 255;
      data[i * 4 + 3] = 255;
    }
    const context = this.viewCanvas.getContext('2d');
    if (context) context.putImageData(this.viewImage, 0, 0);
    this.page.frames++;
    this.page.frameAt = performance.now();
    this.lastFrameMs = performance.now() - t0;
    byId('view-camera').textContent = `camera ${this.camera.x}, ${this.camera.y}, angle ${this.camera.angle}`;
  }

  cameraToStart(): void {
    const s = this.state ? this.state.start : [2, 2, 0];
    this.camera = { x: s[0] * 64 + 32, y: s[1] * 64 + 32, angle: s[2] };
  }

  // Textures for the map and the palette: 32 by 32 means of the 128 by 128 texels; slot 16 the portal's.
  buildThumbnails(): void {
    this.thumbs = [];
    for (let slot = 0; slot <= 16; ++slot) {
      const at = this.fn('ed_texture', slot) / 4;
      const texels = this.heap32().subarray(at, at + 128 * 128);
      const c = element('canvas');
      c.width = c.height = 32;
      const image = new ImageData(32, 32);
      for (let y = 0; y < 32; ++y) {
        for (let x = 0; x < 32; ++x) {
          let r = 0, g = 0, b = 0, n = 0;
          for (let v = 0; v < 4; ++v) {
            for (let u = 0; u < 4; ++u) {
              const p = texels[(y * 4 + v) * 128 + x * 4 + u] & 0xffffff;
              if (p === 0xff00ff) continue;
              r += p >> 16; g += (p >> 8) & 255; b += p & 255; ++n;
            }
          }
          const o = (y * 32 + x) * 4;
          if (n > 0) {
            image.data[o] = r / n; image.data[o + 1] = g / n; image.data[o + 2] = b / n; image.data[o + 3] = (n * 255) / 16;
          }
        }
      }
      c.getContext('2d')?.putImageData(image, 0, 0);
      this.thumbs.push(c);
    }
    this.buildPalette();
  }

  // The map.
  // The map fits its panel at 100 %; zoomed in, the panel scrolls (the wheel, a middle-button drag).
  layoutMap(): void {
    const panel = byId('map-scroll');
    const room = Math.min(panel.clientWidth - 8, panel.clientHeight - 8);
    this.cell = Math.max(8, Math.floor((room / GRID) * this.zoom));
    this.mapCanvas.width = this.mapCanvas.height = this.cell * GRID;
    byId('zoom-level').textContent = Math.round(this.zoom * 100) + ' %';
  }

  // A zoomed map scrolls to keep the cell cursor in sight.
  cursorInSight(): void {
    const scroll = byId('map-scroll');
    const x = this.mapCanvas.offsetLeft + this.cursor.x * this.cell, y = this.mapCanvas.offsetTop + this.cursor.y * this.cell;
    if (x < scroll.scrollLeft) scroll.scrollLeft = x;
    if (y < scroll.scrollTop) scroll.scrollTop = y;
    if (x + this.cell > scroll.scrollLeft + scroll.clientWidth) scroll.scrollLeft = x + this.cell - scroll.clientWidth;
    if (y + this.cell > scroll.scrollTop + scroll.clientHeight) scroll.scrollTop = y + this.cell - scroll.clientHeight;
  }

  setZoom(zoom: number, around?: { x: number; y: number }): void {
    const scroll = byId('map-scroll');
    const box = this.mapCanvas.getBoundingClientRect();
    const at = around ?? { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    const fx = (at.x - box.left) / box.width, fy = (at.y - box.top) / box.height;
    this.zoom = Math.max(1, Math.min(6, zoom));
    this.layoutMap();
    this.drawMap();
    // The point under the mouse stays where it was.
    const after = this.mapCanvas.getBoundingClientRect();
    scroll.scrollLeft += after.left + fx * after.width - at.x;
    scroll.scrollTop += after.top + fy * after.height - at.y;
  }

  drawMap(): void {
    const c = this.mapCanvas.getContext('2d');
    if (!c || !this.state) return;
    const s = this.cell;
    const grid = this.grid();
    c.fillStyle = '#26262a';
    c.fillRect(0, 0, s * GRID, s * GRID);
    c.imageSmoothingEnabled = true;
    const lightmapShown = this.tool === 'lightmap';
    const lm = this.fn('ed_lightmap') / 4;
    for (let y = 0; y < GRID; ++y) {
      for (let x = 0; x < GRID; ++x) {
        const kind = grid[y * GRID + x];
        if (kind === 6) { c.globalAlpha = 0.3; c.drawImage(this.thumbs[5], x * s, y * s, s, s); }
        else if (kind === 10) c.drawImage(this.thumbs[16], x * s, y * s, s, s);
        else if (kind === 8) { c.globalAlpha = 0.65; c.drawImage(this.thumbs[8], x * s, y * s, s, s); }
        else if (kind !== 0) c.drawImage(this.thumbs[kind], x * s, y * s, s, s);
        c.globalAlpha = 1;
        if (kind === 6 || kind === 5) {
          c.strokeStyle = kind === 6 ? '#00ff00' : '#e0a000';
          c.lineWidth = 2;
          c.strokeRect(x * s + 1, y * s + 1, s - 2, s - 2);
        }
        if (lightmapShown) {
          c.fillStyle = hex6(this.heap32()[lm + y * GRID + x]);
          c.globalAlpha = 0.45;
          c.fillRect(x * s, y * s, s, s);
          c.globalAlpha = 1;
        }
      }
    }
    c.strokeStyle = 'rgba(255,255,255,0.06)';
    c.lineWidth = 1;
    for (let i = 0; i <= GRID; ++i) {
      c.beginPath(); c.moveTo(i * s + 0.5, 0); c.lineTo(i * s + 0.5, GRID * s); c.stroke();
      c.beginPath(); c.moveTo(0, i * s + 0.5); c.lineTo(GRID * s, i * s + 0.5); c.stroke();
    }
    const unit = s / 64;
    this.state.exits.forEach((e, i) => {
      c.strokeStyle = i === this.selectedExit ? '#ffffff' : '#ff40ff';
      c.lineWidth = 2;
      c.strokeRect(e.x * s + 3, e.y * s + 3, s - 6, s - 6);
    });
    this.state.lights.forEach((l, i) => {
      c.strokeStyle = hex6(l.colour);
      c.globalAlpha = 0.8;
      c.beginPath(); c.arc(l.x * unit, l.y * unit, l.radius * unit, 0, Math.PI * 2); c.stroke();
      c.globalAlpha = 1;
      c.fillStyle = i === this.selectedLight ? '#ffffff' : '#ffe066';
      c.beginPath(); c.arc(l.x * unit, l.y * unit, Math.max(3, s / 4), 0, Math.PI * 2); c.fill();
    });
    this.state.objects.forEach((o, i) => {
      const size = s * 0.8;
      c.drawImage(this.thumbs[o.sprite & 15], o.x * unit - size / 2, o.y * unit - size / 2, size, size);
      if (i === this.selectedObject) { c.strokeStyle = '#ffffff'; c.strokeRect(o.x * unit - size / 2, o.y * unit - size / 2, size, size); }
      if (o.door && o.doorX !== undefined && o.doorY !== undefined) {
        c.strokeStyle = '#e0a000';
        c.setLineDash([3, 3]);
        c.beginPath(); c.moveTo(o.x * unit, o.y * unit); c.lineTo((o.doorX + 0.5) * s, (o.doorY + 0.5) * s); c.stroke();
        c.setLineDash([]);
      }
    });
    for (const p of this.state.problems) {
      if (p.x < 0) continue;
      c.strokeStyle = p.warning ? '#ffb030' : '#ff3030';
      c.lineWidth = 2;
      c.strokeRect(p.x * s + 1, p.y * s + 1, s - 2, s - 2);
      if (p.warning) continue;
      c.beginPath(); c.moveTo(p.x * s, p.y * s); c.lineTo((p.x + 1) * s, (p.y + 1) * s); c.stroke();
    }
    // The scene's camera moves as a path from the start.
    let from = { x: (this.state.start[0] + 0.5) * s, y: (this.state.start[1] + 0.5) * s };
    this.state.events.forEach((e, i) => {
      if (e.type !== 2) return;
      const to = { x: e.args[0] * unit, y: e.args[1] * unit };
      c.strokeStyle = i === this.selectedEvent ? '#ffe600' : 'rgba(255,255,255,0.8)';
      c.lineWidth = 2;
      c.beginPath(); c.moveTo(from.x, from.y); c.lineTo(to.x, to.y); c.stroke();
      c.fillStyle = '#ffffff';
      c.beginPath(); c.arc(to.x, to.y, 4, 0, Math.PI * 2); c.fill();
      from = to;
    });
    // The start, then the 3D camera and its field of view.
    const [sx, sy, sa] = this.state.start;
    this.arrow(c, (sx + 0.5) * s, (sy + 0.5) * s, sa, s * 0.45, '#30d030');
    const cx = this.camera.x * unit, cy = this.camera.y * unit, ca = (this.camera.angle * Math.PI * 2) / 512;
    c.strokeStyle = '#40e0ff';
    c.lineWidth = 1.5;
    c.beginPath();
    c.moveTo(cx + Math.cos(ca - 0.55) * s * 2, cy + Math.sin(ca - 0.55) * s * 2);
    c.lineTo(cx, cy);
    c.lineTo(cx + Math.cos(ca + 0.55) * s * 2, cy + Math.sin(ca + 0.55) * s * 2);
    c.stroke();
    if (this.selection) {
      const r = this.selection;
      c.strokeStyle = '#ffffff';
      c.setLineDash([4, 3]);
      c.strokeRect(r.x * s + 0.5, r.y * s + 0.5, r.w * s - 1, r.h * s - 1);
      c.setLineDash([]);
    }
    if (this.drag && ['rectangle', 'line', 'select'].includes(this.tool) && !this.drag.moving) {
      const d = this.drag;
      c.strokeStyle = '#ffd54a';
      c.lineWidth = 2;
      if (this.tool === 'line') {
        c.beginPath(); c.moveTo((d.x0 + 0.5) * s, (d.y0 + 0.5) * s); c.lineTo((d.x1 + 0.5) * s, (d.y1 + 0.5) * s); c.stroke();
      } else {
        const x = Math.min(d.x0, d.x1), y = Math.min(d.y0, d.y1);
        c.strokeRect(x * s, y * s, (Math.abs(d.x1 - d.x0) + 1) * s, (Math.abs(d.y1 - d.y0) + 1) * s);
      }
    }
    c.strokeStyle = '#ffd54a';
    c.lineWidth = 2;
    c.strokeRect(this.cursor.x * s + 1, this.cursor.y * s + 1, s - 2, s - 2);
    byId('cursor-at').textContent = `cell (${this.cursor.x}, ${this.cursor.y}) kind ${grid[this.cursor.y * GRID + this.cursor.x].toString(16).toUpperCase()}`;
  }

  arrow(c: CanvasRenderingContext2D, x: number, y: number, angle: number, r: number, colour: string): void {
    const a = (angle * Math.PI * 2) / 512;
    c.fillStyle = colour;
    c.beginPath();
    c.moveTo(x + Math.cos(a) * r, y + Math.sin(a) * r);
    c.lineTo(x + Math.cos(a + 2.5) * r, y + Math.sin(a + 2.5) * r);
    c.lineTo(x + Math.cos(a - 2.5) * r, y + Math.sin(a - 2.5) * r);
    c.fill();
  }

  // Where a mouse event falls: the cell and the map units.
  mapPoint(event: MouseEvent): { cx: number; cy: number; ux: number; uy: number } {
    const box = this.mapCanvas.getBoundingClientRect();
    const fx = ((event.clientX - box.left - 2) / (box.width - 4)) * GRID;
    const fy = ((event.clientY - box.top - 2) / (box.height - 4)) * GRID;
    const clamp = (v: number, hi: number) => Math.max(0, Math.min(hi, v));
    return { cx: clamp(Math.floor(fx), GRID - 1), cy: clamp(Math.floor(fy), GRID - 1), ux: clamp(Math.floor(fx * 64), 2047), uy: clamp(Math.floor(fy * 64), 2047) };
  }

  mouseDown(event: MouseEvent): void {
    event.preventDefault();
    if (event.button === 1) {
      const scroll = byId('map-scroll');
      this.pan = { x: event.clientX, y: event.clientY, left: scroll.scrollLeft, top: scroll.scrollTop };
      return;
    }
    this.mapCanvas.focus();
    const p = this.mapPoint(event);
    this.cursor = { x: p.cx, y: p.cy };
    const right = event.button === 2;
    const kind = right ? 0 : this.kind;
    if (event.altKey) {
      this.camera.x = p.ux; this.camera.y = p.uy;
      this.renderView(); this.drawMap();
      return;
    }
    if (this.pickingTarget && this.selectedEvent >= 0) {
      // A camera move's target: its first two arguments, as one step.
      this.pickingTarget = false;
      this.fn('ed_begin_stroke');
      let at = this.fn('ed_set_event_field', this.selectedEvent, 1, p.ux);
      if (at >= 0) this.selectedEvent = at;
      at = this.fn('ed_set_event_field', this.selectedEvent, 2, p.uy);
      if (at >= 0) this.selectedEvent = at;
      this.call('ed_end_stroke', 'number', ['string'], ['Camera target']);
      this.edited();
      return;
    }
    if (this.pickingDoor && this.selectedObject >= 0) {
      const k = this.grid()[p.cy * GRID + p.cx];
      this.pickingDoor = false;
      if (k === 5 || k === 6) this.edited(this.fn('ed_link_door', this.selectedObject, p.cx, p.cy));
      else this.say('a link goes to a door (kind 5 or 6)', true);
      return;
    }
    // The right button paints floor (or the ambient level); it places no object, light or exit.
    if (right && (this.tool === 'objects' || this.tool === 'lights' || this.tool === 'exits')) return;
    this.drag = { x0: p.cx, y0: p.cy, x1: p.cx, y1: p.cy, button: event.button, moving: false, obj: -1, light: -1 };
    switch (this.tool) {
      case 'pencil':
        this.fn('ed_begin_stroke');
        this.fn('ed_set_cell', p.cx, p.cy, kind);
        this.refresh();
        break;
      case 'lightmap':
        this.fn('ed_begin_stroke');
        this.fn('ed_paint_lightmap', p.cx, p.cy, right ? this.ambientColour() : this.lightmapColour);
        this.refresh();
        break;
      case 'fill':
        this.drag = null;
        this.edited(this.fn('ed_fill', p.cx, p.cy, kind));
        break;
      case 'eyedropper':
        this.drag = null;
        this.pickKind(this.grid()[p.cy * GRID + p.cx]);
        this.setTool('pencil');
        break;
      case 'select':
        if (this.selection && p.cx >= this.selection.x && p.cy >= this.selection.y && p.cx < this.selection.x + this.selection.w && p.cy < this.selection.y + this.selection.h) this.drag.moving = true;
        break;
      case 'objects': {
        const near = this.fn('ed_object_near', p.ux, p.uy, Math.max(16, 64 * 0.5));
        if (near >= 0) { this.selectedObject = near; this.drag.obj = near; this.fn('ed_begin_stroke'); }
        else { this.drag = null; const i = this.fn('ed_add_object', p.ux, p.uy, this.spriteForNew); if (i >= 0) this.selectedObject = i; else this.say('32 objects are placed: no more fit', true); this.edited(); }
        this.showTab('Objects');
        this.refresh();
        break;
      }
      case 'lights': {
        const near = this.fn('ed_light_near', p.ux, p.uy, 32);
        if (near >= 0) { this.selectedLight = near; this.drag.light = near; this.fn('ed_begin_stroke'); }
        else { this.drag = null; const i = this.fn('ed_add_light', p.ux, p.uy); if (i >= 0) this.selectedLight = i; else this.say('13 lights are placed: no more fit', true); this.edited(); }
        this.showTab('Lights');
        this.refresh();
        break;
      }
      case 'exits': {
        this.drag = null;
        const at = this.fn('ed_exit_at', p.cx, p.cy);
        if (at >= 0) this.selectedExit = at;
        else {
          const index = this.call('ed_add_exit', 'number', ['number', 'number', 'string'], [p.cx, p.cy, 'map.dat']) as number;
          if (index >= 0) this.selectedExit = index; else this.say('16 exits are placed, or the cell has one', true);
          this.lastEditAt = performance.now();
          this.scheduleAutosave();
        }
        this.showTab('Exits');
        this.refresh();
        break;
      }
      case 'start':
        this.drag = null;
        if (right) this.edited(this.fn('ed_set_start', this.state.start[0], this.state.start[1], this.angleTo(p)));
        else this.edited(this.fn('ed_set_start', p.cx, p.cy, this.state.start[2]));
        break;
      default:
        this.drawMap();
    }
  }

  angleTo(p: { ux: number; uy: number }): number {
    const [sx, sy] = this.state.start;
    const a = Math.atan2(p.uy - (sy * 64 + 32), p.ux - (sx * 64 + 32));
    return ((Math.round((a * 512) / (Math.PI * 2)) % 512) + 512) % 512;
  }

  mouseMove(event: MouseEvent): void {
    if (this.pan) {
      const scroll = byId('map-scroll');
      scroll.scrollLeft = this.pan.left - (event.clientX - this.pan.x);
      scroll.scrollTop = this.pan.top - (event.clientY - this.pan.y);
      return;
    }
    if (!this.drag) return;
    const p = this.mapPoint(event);
    const d = this.drag;
    const kind = d.button === 2 ? 0 : this.kind;
    if (this.tool === 'pencil' && (p.cx !== d.x1 || p.cy !== d.y1)) {
      this.fn('ed_line', d.x1, d.y1, p.cx, p.cy, kind);
      this.refresh();
    } else if (this.tool === 'lightmap') {
      this.fn('ed_paint_lightmap', p.cx, p.cy, d.button === 2 ? this.ambientColour() : this.lightmapColour);
      this.refresh();
    } else if (this.tool === 'objects' && d.obj >= 0) {
      this.fn('ed_move_object', d.obj, p.ux, p.uy);
      this.refresh();
    } else if (this.tool === 'lights' && d.light >= 0) {
      this.fn('ed_move_light', d.light, p.ux, p.uy);
      this.refresh();
    }
    d.x1 = p.cx;
    d.y1 = p.cy;
    this.drawMap();
  }

  mouseUp(event: MouseEvent): void {
    this.pan = null;
    const d = this.drag;
    if (!d) return;
    this.drag = null;
    const kind = d.button === 2 ? 0 : this.kind;
    switch (this.tool) {
      case 'pencil': this.endStroke('Pencil'); break;
      case 'lightmap': this.endStroke('Paint lightmap'); break;
      case 'objects': this.endStroke('Move object'); break;
      case 'lights': this.endStroke('Move light'); break;
      case 'rectangle': this.edited(this.fn('ed_rectangle', d.x0, d.y0, d.x1, d.y1, kind, event.shiftKey ? 1 : 0)); break;
      case 'line': this.edited(this.fn('ed_line', d.x0, d.y0, d.x1, d.y1, kind) || 1); break;
      case 'select':
        if (d.moving && this.selection) {
          const dx = d.x1 - d.x0, dy = d.y1 - d.y0;
          if (dx !== 0 || dy !== 0) {
            const r = this.selection;
            this.edited(this.fn('ed_move_cells', r.x, r.y, r.w, r.h, dx, dy));
            this.selection = { x: r.x + dx, y: r.y + dy, w: r.w, h: r.h };
          }
        } else {
          this.selection = { x: Math.min(d.x0, d.x1), y: Math.min(d.y0, d.y1), w: Math.abs(d.x1 - d.x0) + 1, h: Math.abs(d.y1 - d.y0) + 1 };
        }
        this.drawMap();
        break;
      default: break;
    }
  }

  endStroke(label: string): void {
    // The stroke's label goes through ccall: the model names the step.
    this.call('ed_end_stroke', 'number', ['string'], [label]);
    this.edited();
  }

  ambientColour(): number {
    const a = this.state.lighting[1] & 255;
    return (a << 16) | (a << 8) | a;
  }


  // Keys. The map has them when the page opens; F6 moves them on (map, 3D view, panels), Esc brings them back.
  focusWhere(): Focus {
    const a = document.activeElement;
    if (a === this.viewCanvas) return 'view';
    if (a === this.mapCanvas || a === document.body || a === null) return 'map';
    return 'panels';
  }
  giveKeys(to: Focus): void {
    if (to === 'map') this.mapCanvas.focus();
    else if (to === 'view') this.viewCanvas.focus();
    else byId('panels').focus();
    this.describeFocus();
  }
  describeFocus(): void {
    const where = this.focusWhere();
    byId('focus-where').textContent = 'keys: ' + (where === 'map' ? 'map' : where === 'view' ? '3D view' : 'panels');
  }

  keyDown(event: KeyboardEvent): void {
    const ctrl = event.ctrlKey || event.metaKey;
    const key = event.key;
    const inField = event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement || event.target instanceof HTMLTextAreaElement;
    // The editor's own keys anywhere: the browser's save, reload and help keys would lose the level's work.
    if (ctrl && !event.altKey && (key === 's' || key === 'S')) { event.preventDefault(); this.save(event.shiftKey); return; }
    if (ctrl && (key === 'o' || key === 'O')) { event.preventDefault(); byId<HTMLInputElement>('open-file').click(); return; }
    if (key === 'F5') { event.preventDefault(); this.play(event.shiftKey); return; }
    if (key === 'F12') { event.preventDefault(); this.writeViewShot(); return; }
    // The autosave's offer, as the desktop editor asks it: Enter restores, D discards, Esc keeps it for later.
    if (!byId('offer').hidden) {
      const choice = key === 'Enter' ? 'offer-restore' : key === 'd' || key === 'D' ? 'offer-discard' : key === 'Escape' ? 'offer-later' : '';
      if (choice) { event.preventDefault(); byId(choice).click(); }
      return;
    }
    if (key === 'F6') { event.preventDefault(); const order: Focus[] = ['map', 'view', 'panels']; const i = order.indexOf(this.focusWhere()); this.giveKeys(order[(i + (event.shiftKey ? 2 : 1)) % 3]); return; }
    if (inField) {
      if (key === 'Escape') { (event.target as HTMLElement).blur(); this.giveKeys('map'); }
      return;
    }
    if (ctrl && (key === 'z' || key === 'Z')) { event.preventDefault(); this.edited(event.shiftKey ? this.fn('ed_redo') : this.fn('ed_undo')); return; }
    if (ctrl && (key === 'y' || key === 'Y')) { event.preventDefault(); this.edited(this.fn('ed_redo')); return; }
    const where = this.focusWhere();
    if (where === 'view') {
      if (key === 'Escape') { event.preventDefault(); this.giveKeys('map'); return; }
      if (key === 'Home') { event.preventDefault(); this.cameraToStart(); this.renderView(); this.drawMap(); return; }
      if (key === 'p' || key === 'P') {
        // P plays the lights' animation in the view, or stops it.
        event.preventDefault();
        const box = byId<HTMLInputElement>('view-animate');
        box.checked = !box.checked;
        box.dispatchEvent(new Event('change'));
        return;
      }
      if (['w', 'a', 's', 'd', 'W', 'A', 'S', 'D', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Shift'].includes(key)) {
        event.preventDefault();
        this.keysDown.add(key.length === 1 ? key.toLowerCase() : key);
        this.startFlying();
      }
      return;
    }
    if (where === 'panels') {
      if (key === 'Escape') { event.preventDefault(); this.giveKeys('map'); }
      return;
    }
    this.mapKey(event, ctrl);
  }

  mapKey(event: KeyboardEvent, ctrl: boolean): void {
    const key = event.key;
    if (ctrl) {
      const pans: Record<string, [number, number]> = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
      if (key in pans) {
        event.preventDefault();
        const scroll = byId('map-scroll');
        scroll.scrollLeft += pans[key][0] * this.cell * 4;
        scroll.scrollTop += pans[key][1] * this.cell * 4;
        return;
      }
      // Copy, cut and paste go through the browser's own commands, so that the piece also travels on the system
      // clipboard as a text level (the copy, cut and paste events); where a browser runs no command for the key,
      // the piece in the page is used all the same.
      const command = { c: 'copy', x: 'cut', v: 'paste' }[key.toLowerCase()];
      if (command) {
        this.clipboardByEvent = false;
        setTimeout(() => { if (!this.clipboardByEvent) this.clipboardCommand(command); }, 0);
      } else if ((key === 'd' || key === 'D') && this.selectedObject >= 0) {
        event.preventDefault();
        const copy = this.fn('ed_duplicate_object', this.selectedObject);
        if (copy >= 0) { this.selectedObject = copy; this.edited(); }
      }
      return;
    }
    if (event.altKey) return;
    if (key === '=' || key === '+' || key === '-') { event.preventDefault(); this.setZoom(this.zoom * (key === '-' ? 0.8 : 1.25)); return; }
    const moves: Record<string, [number, number]> = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
    if (key in moves) {
      event.preventDefault();
      const [dx, dy] = moves[key];
      this.cursor = { x: Math.max(0, Math.min(GRID - 1, this.cursor.x + dx)), y: Math.max(0, Math.min(GRID - 1, this.cursor.y + dy)) };
      this.drawMap();
      this.cursorInSight();
      return;
    }
    if (key === ' ' || key === 'Enter') {
      event.preventDefault();
      if (this.tool === 'lightmap') this.edited(this.fn('ed_paint_lightmap', this.cursor.x, this.cursor.y, this.lightmapColour));
      else this.edited(this.fn('ed_set_cell', this.cursor.x, this.cursor.y, this.kind));
      return;
    }
    if (key === 'Delete' || key === 'Backspace') {
      event.preventDefault();
      if (this.tool === 'objects' && this.selectedObject >= 0) { this.fn('ed_delete_object', this.selectedObject); this.selectedObject = -1; this.edited(); }
      else if (this.tool === 'lights' && this.selectedLight >= 0) { this.fn('ed_delete_light', this.selectedLight); this.selectedLight = -1; this.edited(); }
      else if (this.tool === 'exits' && this.selectedExit >= 0) { this.fn('ed_delete_exit', this.selectedExit); this.selectedExit = -1; this.edited(); }
      else if (this.selection) { const r = this.selection; this.edited(this.fn('ed_clear_cells', r.x, r.y, r.w, r.h)); }
      return;
    }
    if (key === 'Escape') { this.selection = null; this.pickingDoor = this.pickingTarget = false; this.drawMap(); return; }
    // Digits and A-F pick the kind; the other letters are the tools' keys.
    if (/^[0-9a-fA-F]$/.test(key)) { this.pickKind(parseInt(key, 16)); return; }
    const tool = TOOLS.find((t) => t[2] === key.toUpperCase());
    if (tool) this.setTool(tool[0]);
  }

  pasteAtCursor(): void {
    if (!this.fn('ed_paste', this.cursor.x, this.cursor.y)) return;
    this.selection = { x: this.cursor.x, y: this.cursor.y, w: this.fn('ed_clipboard_width'), h: this.fn('ed_clipboard_height') };
    this.edited();
    this.say('pasted ' + this.str('ed_paste_report', [], []));
  }

  // Copy and cut take the selection's piece; paste puts the piece down at the cursor.
  clipboardCommand(command: string): void {
    const r = this.selection;
    if (command === 'paste') this.pasteAtCursor();
    else if (r && command === 'copy') { this.fn('ed_copy', r.x, r.y, r.w, r.h); this.say(`copied ${r.w} by ${r.h}`); }
    else if (r) this.edited(this.fn('ed_cut', r.x, r.y, r.w, r.h));
  }

  // The system clipboard's side: the piece written as a text level, and a text level read back.
  clipboardEvent(event: ClipboardEvent): void {
    if (this.focusWhere() !== 'map' || !event.clipboardData) return;
    this.clipboardByEvent = true;
    event.preventDefault();
    if (event.type === 'paste') {
      const text = event.clipboardData.getData('text/plain');
      if (text) {
        const error = this.str('ed_take_piece_text', ['string'], [text]);
        // Text of another program is what the user means to paste, not the piece copied here before it.
        if (error) { this.say('nothing to paste: the clipboard holds no level: ' + error, true); return; }
      }
      this.pasteAtCursor();
      return;
    }
    this.clipboardCommand(event.type);
    const text = this.str('ed_piece_text', [], []);
    if (text) event.clipboardData.setData('text/plain', text);
  }

  pickKind(kind: number): void {
    this.kind = kind;
    this.say('kind ' + KIND_NAMES[kind]);
    document.querySelectorAll('#palette button').forEach((b, i) => b.classList.toggle('on', i === kind));
  }

  setTool(tool: Tool): void {
    this.tool = tool;
    document.querySelectorAll<HTMLInputElement>('#tools input').forEach((input) => {
      input.checked = input.value === tool;
      input.parentElement?.classList.toggle('on', input.checked);
    });
    const panel: Partial<Record<Tool, string>> = { objects: 'Objects', lights: 'Lights', exits: 'Exits', lightmap: 'Lightmap', start: 'Level' };
    const tab = panel[tool];
    if (tab) this.showTab(tab);
    this.drawMap();
  }

  startFlying(): void {
    if (this.flyTimer) return;
    let last = performance.now();
    const step = (now: number) => {
      const seconds = Math.min(0.1, (now - last) / 1000);
      last = now;
      if (this.keysDown.size === 0 || this.focusWhere() !== 'view') { this.flyTimer = 0; this.keysDown.clear(); return; }
      const run = this.keysDown.has('Shift');
      const speed = (run ? 360 : 180) * seconds, turn = 240 * seconds;
      let forward = 0, strafe = 0, spin = 0;
      if (this.keysDown.has('w') || this.keysDown.has('ArrowUp')) forward += speed;
      if (this.keysDown.has('s') || this.keysDown.has('ArrowDown')) forward -= speed;
      if (this.keysDown.has('d')) strafe += speed;
      if (this.keysDown.has('a')) strafe -= speed;
      if (this.keysDown.has('ArrowRight')) spin += turn;
      if (this.keysDown.has('ArrowLeft')) spin -= turn;
      this.camera.angle = (((this.camera.angle + Math.round(spin)) % 512) + 512) % 512;
      const a = (this.camera.angle * Math.PI * 2) / 512;
      this.camera.x = Math.max(0, Math.min(2047, Math.round(this.camera.x + forward * Math.cos(a) - strafe * Math.sin(a))));
      this.camera.y = Math.max(0, Math.min(2047, Math.round(this.camera.y + forward * Math.sin(a) + strafe * Math.cos(a))));
      this.renderView();
      this.drawMap();
      this.flyTimer = requestAnimationFrame(step);
    };
    this.flyTimer = requestAnimationFrame(step);
  }

  // The animation and the scene run only while they are switched on: at rest the page draws nothing.
  runClock(): void {
    let last = performance.now();
    const step = (now: number) => {
      if (!this.animate && !this.scenePlaying) return;
      const ticks = Math.floor(((now - last) * 60) / 1000);
      if (ticks > 0) {
        last += (ticks * 1000) / 60;
        if (this.animate) this.tick = (this.tick + ticks) >>> 0;
        if (this.scenePlaying) {
          this.sceneTick += ticks;
          if (this.sceneTick >= this.state.sceneLength) { this.scenePlaying = false; this.sceneTick = -1; }
          this.updateScrubber();
        }
        this.renderView();
      }
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  }

  updateScrubber(): void {
    const scrub = document.getElementById('scene-scrub') as HTMLInputElement | null;
    if (scrub) scrub.value = String(Math.max(0, this.sceneTick));
  }

  // F12: the view's frame in the engine's screenshot format.
  writeViewShot(): void {
    const size = 54 + 320 * 240 * 4;
    const bytes = new Uint8Array(size);
    const v = new DataView(bytes.buffer);
    bytes[0] = 0x42; bytes[1] = 0x4d;
    v.setUint32(2, size, true); v.setUint32(10, 54, true); v.setUint32(14, 40, true);
    v.setInt32(18, 320, true); v.setInt32(22, -240, true); v.setUint16(26, 1, true); v.setUint16(28, 32, true);
    v.setUint32(34, 320 * 240 * 4, true);
    const d = this.viewImage.data;
    for (let i = 0; i < 320 * 240; ++i) {
      bytes[54 + i * 4] = d[i * 4 + 2]; bytes[54 + i * 4 + 1] = d[i * 4 + 1]; bytes[54 + i * 4 + 2] = d[i * 4];
    }
    downloadBytes('editor-view.bmp', bytes);
    this.say('editor-view.bmp downloaded');
  }

  // Files.
  levelBytes(from?: { x: number; y: number; angle: number }): Uint8Array | string {
    const path = WORK + '/export.dat';
    const error = from
      ? this.str('ed_export_from', ['string', 'number', 'number', 'number'], [path, from.x, from.y, from.angle])
      : this.str('ed_export', ['string'], [path]);
    if (error) return error;
    const bytes = this.m.FS.readFile(path);
    this.m.FS.unlink(path);
    return bytes;
  }

  // handles: the dropped files' own handles, where the browser gives them, for Ctrl+S to write back into.
  async openFiles(files: File[], handles: (FileSystemFileHandle | null)[] = []): Promise<void> {
    let level: File | null = null;
    let handle: FileSystemFileHandle | null = null;
    let pack: Uint8Array | null = null;
    for (const [i, file] of files.entries()) {
      // Nothing bigger than the largest level or pack is read at all.
      if (file.size > MOST_FILE_BYTES) { this.say(`${file.name}: rejected: the file has ${file.size} bytes; no level or texture pack is larger than ${MOST_FILE_BYTES}`, true); continue; }
      const bytes = new Uint8Array(await file.arrayBuffer());
      const magic = String.fromCharCode(...Array.from(bytes.subarray(0, 4)));
      if (magic === 'TVTX' || /\.bin$/i.test(file.name)) pack = bytes;
      else { level = file; handle = handles[i] ?? null; }
    }
    if (pack) this.loadPack(pack);
    if (level) await this.openLevel(level.name, new Uint8Array(await level.arrayBuffer()), handle);
  }

  // own: a pack of the user's, which a link cannot carry (the package's own pack is the game's too).
  loadPack(bytes: Uint8Array, own = true): boolean {
    this.m.FS.writeFile(WORK + '/textures/texturepack.bin', bytes);
    const note = this.str('ed_load_textures', ['string'], [WORK]);
    if (note) {
      this.m.FS.unlink(WORK + '/textures/texturepack.bin');
      this.str('ed_load_textures', ['string'], [WORK]);
      this.buildThumbnails();
      this.refresh();
      this.say('texturepack.bin: rejected: ' + note.replace(/^.*?: refused, the generated textures are shown: /, ''), true);
      return false;
    }
    this.packBytes = own ? bytes : null;
    this.buildThumbnails();
    this.refresh();
    this.say('texture pack loaded');
    return true;
  }

  // A name that is safe as a file name in the module's file system: letters, digits, '.', '-' and '_' only.
  safeFileName(name: string): string {
    return name.replace(/[^A-Za-z0-9._-]/g, '_').replace(/^[.-]+/, '').slice(-64) || 'level.dat';
  }

  // A level by its name's ending: .txt is the text form, anything else a level file the engine checks.
  async openLevel(name: string, bytes: Uint8Array, handle: FileSystemFileHandle | null): Promise<boolean> {
    if (this.state && this.state.dirty && !confirm('The level has unsaved changes. Open ' + name + ' anyway?')) return false;
    const safe = this.safeFileName(name);
    const path = WORK + '/' + (/\.txt$/i.test(safe) ? safe : safe.replace(/\.[^.]*$/, '') + '.dat');
    this.m.FS.writeFile(path, bytes);
    const error = this.str('ed_open', ['string'], [path]);
    this.m.FS.unlink(path);
    if (error) {
      this.say(name + ': rejected: ' + error.split(path).join(name), true);
      return false;
    }
    if (!/\.txt$/i.test(safe)) this.m.FS.writeFile(GAME_ASSETS + '/' + safe, bytes);
    this.name = name;
    this.handle = handle;
    this.selection = null;
    this.selectedObject = this.selectedLight = this.selectedExit = -1;
    this.refresh();
    this.cursor = { x: this.state.start[0], y: this.state.start[1] };
    this.cameraToStart();
    this.refresh();
    this.autosavedStep = this.fn('ed_step_id');
    this.say('opened ' + name);
    return true;
  }

  newLevel(): void {
    if (this.state && this.state.dirty && !confirm('The level has unsaved changes. Start a new one anyway?')) return;
    this.fn('ed_new');
    this.name = 'untitled.dat';
    this.handle = null;
    this.refresh();
    this.cursor = { x: this.state.start[0], y: this.state.start[1] };
    this.cameraToStart();
    this.refresh();
  }

  // Ctrl+S: back into the opened file where the browser lets a page write one, else a download.
  async save(asText = false): Promise<void> {
    const name = asText ? this.name.replace(/\.[^.]*$/, '') + '.txt' : this.name;
    const path = WORK + '/' + (/\.txt$/i.test(name) ? 'save.txt' : 'save.dat');
    const result = this.str('ed_save', ['string'], [path]);
    if (result && !result.startsWith('note: ')) { this.say(result, true); return; }
    const bytes = this.m.FS.readFile(path);
    this.m.FS.unlink(path);
    let where = 'downloaded ' + name;
    if (this.handle && !asText) {
      try {
        const writable = await this.handle.createWritable();
        await writable.write(bytes);
        await writable.close();
        where = 'saved into ' + name;
      } catch (error) {
        downloadBytes(name, bytes);
      }
    } else {
      downloadBytes(name, bytes);
    }
    this.say(where + (result ? ' (' + result.slice(6) + ')' : ''));
    this.page.lines.push('saved ' + name);
    await autosaveStore.put(null).catch(() => undefined);
    this.refresh();
  }

  async copyLink(): Promise<string> {
    if (this.packBytes) {
      this.say('the level has its own texture pack, too big for a link: download the level and the pack instead', true);
      byId('download-both').hidden = false;
      return '';
    }
    const bytes = this.levelBytes();
    if (typeof bytes === 'string') { this.say('no link: ' + bytes, true); return ''; }
    const url = new URL(GAME_PAGE, location.href).href + (await encodeLevelLink(bytes));
    try { await navigator.clipboard.writeText(url); this.say('link copied (' + url.length + ' characters)'); }
    catch (error) { this.say('link: ' + url); }
    (this.page as { link?: string }).link = url;
    return url;
  }

  // F5: the game's page in a new tab with the level (and the pack, handed over when it asks for it).
  play(fromCamera: boolean): void {
    const from = fromCamera ? { x: this.camera.x >> 6, y: this.camera.y >> 6, angle: this.camera.angle } : undefined;
    const bytes = this.levelBytes(from);
    if (typeof bytes === 'string') { this.say('not played: ' + bytes, true); return; }
    encodeLevelLink(bytes).then((fragment) => {
      const url = new URL(GAME_PAGE, location.href).href + fragment + (this.packBytes ? '&pack=opener' : '');
      const tab = window.open(url, '_blank');
      if (!tab) this.say('the browser kept the game from opening a tab', true);
      else if (location.protocol === 'file:') {
        // From the disk the game's page is looked for beside this file, and it runs only from a server.
        this.say('the game\'s page (index.html beside this file) runs only from a server; on Windows save the level into assets\\ and start tavik.exe with its name');
      } else this.say('playing ' + this.name + (fromCamera ? ' from the 3D camera' : ''));
    });
  }

  // Autosave: the text form into IndexedDB a few seconds after the last edit.
  scheduleAutosave(): void {
    clearTimeout(this.autosaveTimer);
    this.autosaveTimer = window.setTimeout(() => this.autosave(), AUTOSAVE_MS);
  }
  async autosave(): Promise<void> {
    const step = this.fn('ed_step_id');
    if (!this.fn('ed_dirty') || step === this.autosavedStep) return;
    await autosaveStore.put({ name: this.name, text: this.str('ed_text_form', [], []), at: Date.now() });
    this.autosavedStep = step;
    this.page.lines.push('autosaved');
    this.say('autosaved in the browser');
  }
  async offerAutosave(): Promise<void> {
    const saved = await autosaveStore.get().catch(() => null);
    if (!saved) return;
    const offer = byId('offer');
    byId('offer-text').textContent = `Unsaved work on ${saved.name} from ${new Date(saved.at).toLocaleString()} is kept in this browser.`;
    offer.hidden = false;
    byId('offer-restore').focus();
    const close = () => { offer.hidden = true; this.giveKeys('map'); };
    byId('offer-restore').onclick = () => {
      const error = this.str('ed_restore_text', ['string'], [saved.text]);
      if (error) this.say('the autosave could not be read: ' + error, true);
      else { this.name = saved.name; this.say('restored the autosave of ' + saved.name); }
      close();
      this.refresh();
      this.cursor = { x: this.state.start[0], y: this.state.start[1] };
      this.drawMap();
    };
    byId('offer-discard').onclick = () => { autosaveStore.put(null).catch(() => undefined); close(); };
    byId('offer-later').onclick = close;
  }

  updateTitle(): void {
    const s = this.state;
    byId('title').textContent = `${this.name}${s.dirty ? ' (changed)' : ''} - version ${s.version}`;
    document.title = (s.dirty ? '* ' : '') + this.name + ' - tavik-edit';
    byId<HTMLButtonElement>('undo').disabled = !s.canUndo;
    byId<HTMLButtonElement>('redo').disabled = !s.canRedo;
    const verdict = byId('verdict');
    const errors = s.problems.filter((p) => !p.warning), warnings = s.problems.filter((p) => p.warning);
    verdict.className = errors.length ? 'bad' : '';
    verdict.textContent = (errors.length
      ? errors.length + (errors.length === 1 ? ' problem: ' : ' problems: ') + errors.map((p) => p.text).join('; ')
      : 'The engine accepts this level.') +
      (warnings.length ? ' Warnings: ' + warnings.map((p) => p.text).join('; ') : '');
  }

  // The palette and the tools.
  buildPalette(): void {
    const palette = byId('palette');
    palette.textContent = '';
    KIND_NAMES.forEach((name, kind) => {
      const b = element('button', { type: 'button', title: name, 'data-kind': String(kind) });
      const thumb = element('canvas');
      thumb.width = thumb.height = 32;
      const source = kind === 10 ? this.thumbs[16] : kind === 6 ? this.thumbs[5] : this.thumbs[kind];
      if (kind !== 0) thumb.getContext('2d')?.drawImage(source, 0, 0);
      b.appendChild(thumb);
      b.appendChild(document.createTextNode(kind.toString(16).toUpperCase() + ' ' + name));
      b.addEventListener('click', () => { this.pickKind(kind); this.mapCanvas.focus(); });
      palette.appendChild(b);
    });
    palette.querySelectorAll('button').forEach((b, i) => b.classList.toggle('on', i === this.kind));
  }
  buildTools(): void {
    const tools = byId('tools');
    for (const [tool, label, key] of TOOLS) {
      const l = element('label');
      const input = element('input', { type: 'radio', name: 'tool', value: tool });
      input.addEventListener('change', () => { this.setTool(tool); this.mapCanvas.focus(); });
      l.appendChild(input);
      l.appendChild(document.createTextNode(` ${label} (${key})`));
      tools.appendChild(l);
    }
    const tabs = byId('tabs');
    for (const name of TABS) {
      const b = element('button', { type: 'button', role: 'tab', 'data-tab': name }, name);
      b.addEventListener('click', () => this.showTab(name));
      tabs.appendChild(b);
    }
    this.setTool('pencil');
  }

  showTab(name: string): void {
    this.tab = name;
    document.querySelectorAll('#tabs button').forEach((b) => b.setAttribute('aria-selected', String(b.getAttribute('data-tab') === name)));
    if (this.state) this.updatePanels();
  }

  // The record panels, rebuilt from the model's state after each edit (unless a field of them is being typed in).
  updatePanels(): void {
    const panels = byId('panels');
    const typing = document.activeElement instanceof HTMLTextAreaElement || (document.activeElement instanceof HTMLInputElement && document.activeElement.type !== 'range');
    if (panels.contains(document.activeElement) && typing) return;
    panels.textContent = '';
    const s = this.state;
    const add = (e: HTMLElement) => { panels.appendChild(e); return e; };
    const numberField = (label: string, value: number, change: (v: number) => void, min = 0, max = 65535) => {
      const l = element('label', {}, label + ' ');
      const input = element('input', { type: 'number', value: String(value), min: String(min), max: String(max) });
      input.addEventListener('change', () => change(Number(input.value)));
      l.appendChild(input);
      return l;
    };
    const textField = (label: string, value: string, change: (v: string) => string, size = '30') => {
      const l = element('label', {}, label + ' ');
      const input = element('input', { type: 'text', value: value, size: size });
      input.addEventListener('change', () => { const error = change(input.value); if (error) this.say(error, true); });
      l.appendChild(input);
      return l;
    };
    const colourField = (label: string, value: number, change: (v: number) => void) => {
      const l = element('label', {}, label + ' ');
      const input = element('input', { type: 'color', value: hex6(value) });
      input.addEventListener('change', () => change(parseInt(input.value.slice(1), 16)));
      l.appendChild(input);
      return l;
    };
    const button = (label: string, click: () => void) => {
      const b = element('button', { type: 'button' }, label);
      b.addEventListener('click', click);
      return b;
    };
    const row = (...items: HTMLElement[]) => { const p = element('p'); items.forEach((i) => p.appendChild(i)); return add(p); };
    const list = <T>(items: T[], selected: number, describe: (t: T, i: number) => string, pick: (i: number) => void) => {
      const ol = element('ol', { start: '0' });
      items.forEach((item, i) => {
        const li = element('li', {}, describe(item, i));
        if (i === selected) li.className = 'on';
        li.addEventListener('click', () => { pick(i); this.refresh(); });
        ol.appendChild(li);
      });
      return add(ol);
    };
    switch (this.tab) {
      case 'Objects': {
        // The sprites by their textures: one row for new objects, one for the selected object.
        const sprites = (chosen: number, pick: (slot: number) => void) => {
          const strip = element('span', { class: 'sprites' });
          for (let slot = 0; slot < 16; ++slot) {
            const b = element('button', { type: 'button', title: 'sprite ' + slot, class: slot === chosen ? 'on' : '' });
            const thumb = element('canvas');
            thumb.width = thumb.height = 32;
            thumb.getContext('2d')?.drawImage(this.thumbs[slot], 0, 0);
            b.appendChild(thumb);
            b.addEventListener('click', () => pick(slot));
            strip.appendChild(b);
          }
          return strip;
        };
        row(element('span', {}, 'sprite for new objects '), sprites(this.spriteForNew, (slot) => { this.spriteForNew = slot; this.updatePanels(); }));
        list(s.objects, this.selectedObject, (o) => `(${o.x}, ${o.y}) sprite ${o.sprite} ${o.behaviour || 'default behaviour'}`, (i) => (this.selectedObject = i));
        const o = s.objects[this.selectedObject];
        if (o) {
          const i = this.selectedObject;
          // The model's object fields: X, Y, Sprite, Scale (edit_ops.h).
          const set = (field: number, v: number) => this.edited(this.fn('ed_set_object_field', i, field, v));
          row(numberField('x', o.x, (v) => set(0, v), 0, 2047), numberField('y', o.y, (v) => set(1, v), 0, 2047));
          row(numberField('sprite', o.sprite, (v) => set(2, v), 0, 15), numberField('scale (16.16, 0 is 1.0)', o.scale, (v) => set(3, v), 0, 1048576));
          row(element('span', {}, 'sprite '), sprites(o.sprite, (slot) => set(2, slot)));
          if (o.door) {
            const key = element('label', {}, ' the door needs a key');
            const box = element('input', { type: 'checkbox' });
            box.checked = /\bkey\b/.test(o.behaviour);
            box.addEventListener('change', () => this.edited(this.fn('ed_door_needs_key', i, box.checked ? 1 : 0)));
            key.prepend(box);
            row(key);
          }
          row(textField('behaviour', o.behaviour, (v) => { const e = this.str('ed_set_behaviour', ['number', 'string'], [i, v]); this.edited(); return e; }, '40'));
          row(button('Link to a door: click it', () => { this.pickingDoor = true; this.say('click a door cell'); this.mapCanvas.focus(); }),
            button('Duplicate (Ctrl+D)', () => { const c = this.fn('ed_duplicate_object', i); if (c >= 0) this.selectedObject = c; this.edited(); }),
            button('Delete', () => { this.fn('ed_delete_object', i); this.selectedObject = -1; this.edited(); }));
        }
        break;
      }
      case 'Exits': {
        list(s.exits, this.selectedExit, (e) => `cell (${e.x}, ${e.y}) to ${e.destination} at (${e.spawnX}, ${e.spawnY})`, (i) => (this.selectedExit = i));
        const e = s.exits[this.selectedExit];
        if (e) {
          const i = this.selectedExit;
          // The model's exit fields: ArrivalX, ArrivalY, ArrivalAngle, Fade (edit_ops.h).
          const set = (field: number, v: number) => this.edited(this.fn('ed_set_exit_field', i, field, v));
          const destination = textField('destination', e.destination, (v) => { const r = this.str('ed_set_exit_destination', ['number', 'string'], [i, v]); this.edited(); return r; });
          const choices = element('datalist', { id: 'destinations' });
          for (const name of this.packageLevels) choices.appendChild(element('option', { value: name }));
          destination.querySelector('input')?.setAttribute('list', 'destinations');
          row(destination, choices);
          row(numberField('arrival x', e.spawnX, (v) => set(0, v), 0, 31), numberField('y', e.spawnY, (v) => set(1, v), 0, 31),
            numberField('angle', e.angle, (v) => set(2, v), 0, 511));
          const facing = [['east', 0], ['south', 128], ['west', 256], ['north', 384]] as [string, number][];
          row(element('span', {}, 'arrival facing '), ...facing.map(([name, angle]) => button(name, () => set(2, angle))));
          // The destination's own grid, when it is among the levels the page knows: a click there is the arrival.
          const at = this.call('ed_peek_grid', 'number', ['string'], [GAME_ASSETS + '/' + this.safeFileName(e.destination)]) as number;
          if (at) {
            const cells = this.heap8().slice(at, at + GRID * GRID);
            const pick = element('canvas', { width: String(GRID * 6), height: String(GRID * 6), title: 'click the arrival cell', id: 'arrival-grid' });
            const c = pick.getContext('2d');
            if (c) {
              for (let y = 0; y < GRID; ++y) {
                for (let x = 0; x < GRID; ++x) {
                  const k = cells[y * GRID + x];
                  c.fillStyle = x === e.spawnX && y === e.spawnY ? '#30d030' : k === 0 || k === 6 || k === 10 ? '#2c2f35' : '#8a6a5a';
                  c.fillRect(x * 6, y * 6, 6, 6);
                }
              }
            }
            pick.addEventListener('click', (event) => {
              const box = pick.getBoundingClientRect();
              const x = Math.floor(((event.clientX - box.left) / box.width) * GRID), y = Math.floor(((event.clientY - box.top) / box.height) * GRID);
              this.fn('ed_begin_stroke');
              this.fn('ed_set_exit_field', i, 0, x);
              this.fn('ed_set_exit_field', i, 1, y);
              this.call('ed_end_stroke', 'number', ['string'], ['Exit arrival']);
              this.edited();
            });
            row(element('span', {}, 'arrival on ' + e.destination + ': '), pick);
          }
          const fade = element('label', {}, 'fade ');
          const box = element('input', { type: 'checkbox' });
          box.checked = e.fade !== 0;
          box.addEventListener('change', () => set(3, box.checked ? 1 : 0));
          fade.appendChild(box);
          row(fade, button('Delete', () => { this.fn('ed_delete_exit', i); this.selectedExit = -1; this.edited(); }));
        }
        break;
      }
      case 'Lights': {
        list(s.lights, this.selectedLight, (l) => `(${l.x}, ${l.y}) radius ${l.radius} intensity ${l.intensity} ${hex6(l.colour)}`, (i) => (this.selectedLight = i));
        const l = s.lights[this.selectedLight];
        if (l) {
          const i = this.selectedLight;
          // The model's light fields: X, Y, Radius, Intensity, Colour, Type, Flags (edit_ops.h).
          const set = (field: number, v: number) => this.edited(this.fn('ed_set_light_field', i, field, v));
          row(numberField('x', l.x, (v) => set(0, v), 0, 2047), numberField('y', l.y, (v) => set(1, v), 0, 2047));
          row(numberField('radius', l.radius, (v) => set(2, v), 1, 2048), numberField('intensity', l.intensity, (v) => set(3, v), 0, 255),
            colourField('colour', l.colour, (v) => set(4, v)));
          const type = element('select');
          for (const [value, label] of [[0, 'none'], [1, 'steady'], [4, 'pulsing']] as [number, string][]) {
            const option = element('option', { value: String(value) }, label);
            if (value === l.type) option.selected = true;
            type.appendChild(option);
          }
          type.addEventListener('change', () => set(5, Number(type.value)));
          const flags = ['on', 'shadows', 'flicker'].map((name, bit) => {
            const f = element('label', {}, ' ' + name);
            const box = element('input', { type: 'checkbox' });
            box.checked = (l.flags & (1 << bit)) !== 0;
            box.addEventListener('change', () => set(6, l.flags ^ (1 << bit)));
            f.prepend(box);
            return f;
          });
          row(element('span', {}, 'type '), type, ...flags, button('Delete', () => { this.fn('ed_delete_light', i); this.selectedLight = -1; this.edited(); }));
        }
        add(element('h3', {}, 'The level\'s lighting'));
        const names = ['mode (0 unlit, 1 lightmap, 2 dynamic)', 'ambient', 'flashlight on', 'flashlight range', 'flashlight strength', 'flashlight half angle'];
        names.forEach((name, k) => row(numberField(name, s.lighting[k], (v) => this.edited(this.fn('ed_set_lighting', k, v)), 0, 4095)));
        break;
      }
      case 'Lightmap':
        row(colourField('brush colour', this.lightmapColour, (v) => { this.lightmapColour = v; }), button('Use the brush (H)', () => this.setTool('lightmap')));
        row(button('Bake the lightmap', () => { this.edited(this.fn('ed_bake', -1, 0)); this.viewMode = 1; byId<HTMLSelectElement>('view-mode').value = '1'; this.renderView(); this.say('baked'); }));
        break;
      case 'Scene': {
        const length = s.sceneLength;
        const scrub = element('input', { type: 'range', min: '0', max: String(Math.max(1, length)), value: String(Math.max(0, this.sceneTick)), id: 'scene-scrub' });
        scrub.addEventListener('input', () => { this.sceneTick = Number(scrub.value); this.renderView(); });
        row(button('Play', () => { if (this.sceneTick < 0) this.sceneTick = 0; this.scenePlaying = true; this.runClock(); }),
          button('Pause', () => { this.scenePlaying = false; }),
          button('Stop', () => { this.scenePlaying = false; this.sceneTick = -1; this.renderView(); }), scrub);
        list(s.events, this.selectedEvent, (e) => `${e.time}: ${e.name} ${e.args.join(' ')} (${e.duration} ticks)`, (i) => (this.selectedEvent = i));
        const type = element('select');
        for (let t = 0; t < 16; ++t) {
          const name = this.str('ed_event_name', ['number'], [t]);
          if (name !== 'unknown') type.appendChild(element('option', { value: String(t) }, t + ' ' + name));
        }
        row(element('span', {}, 'new event at the scrubber: '), type,
          button('Insert', () => { const i = this.fn('ed_add_event', Number(type.value), Math.max(0, this.sceneTick)); if (i >= 0) this.selectedEvent = i; this.edited(); }),
          button('Delete event', () => { if (this.selectedEvent >= 0) { this.fn('ed_delete_event', this.selectedEvent); this.selectedEvent = -1; this.edited(); } }));
        const ev = s.events[this.selectedEvent];
        if (ev) {
          // The model's event fields: Time, Arg0, Arg1, Arg2, Looping (edit_ops.h); a new time moves the event.
          const set = (field: number, v: number) => { const at = this.fn('ed_set_event_field', this.selectedEvent, field, v); if (at >= 0) this.selectedEvent = at; this.edited(); };
          row(numberField('time', ev.time, (v) => set(0, v), 0, 65535), numberField('argument 1', ev.args[0], (v) => set(1, v), 0, 65535),
            numberField('2', ev.args[1], (v) => set(2, v), 0, 65535), numberField('3', ev.args[2], (v) => set(3, v), 0, 65535));
          if (ev.type === 2) row(button('Target: click the map', () => { this.pickingTarget = true; this.say('click the camera\'s target on the map'); this.mapCanvas.focus(); }));
        }
        // The timeline: a bar per event over the scene's length.
        const line = element('canvas', { width: '600', height: String(8 + 6 * s.events.length), id: 'timeline' });
        const c = line.getContext('2d');
        if (c && length > 0) {
          s.events.forEach((e, i) => {
            c.fillStyle = i === this.selectedEvent ? '#ffd54a' : '#6a9bd8';
            c.fillRect((e.time / length) * 600, 4 + i * 6, Math.max(2, (e.duration / length) * 600), 4);
          });
          if (this.sceneTick >= 0) { c.fillStyle = '#ff5050'; c.fillRect((this.sceneTick / length) * 600, 0, 2, line.height); }
        }
        add(line);
        add(element('h3', {}, 'Texts'));
        // Texts keep their line breaks: a subtitle of two lines is two lines here.
        s.texts.concat(['']).forEach((t, i) => {
          const l = element('label', {}, (i < s.texts.length ? 'text ' + i : 'new text') + ' ');
          const area = element('textarea', { rows: String(Math.max(1, t.split('\n').length)), cols: '60' });
          area.value = t;
          area.addEventListener('change', () => { const e = this.str('ed_set_text', ['number', 'string'], [i, area.value]); if (e) this.say(e, true); this.edited(); });
          l.appendChild(area);
          row(l);
        });
        break;
      }
      case 'Level': {
        const [sx, sy, sa] = s.start;
        // The model's level fields: StartX, StartY, StartAngle, Ceiling, Floor, SceneOnStart (edit_ops.h).
        const set = (field: number, v: number) => this.edited(this.fn('ed_set_level_field', field, v));
        row(numberField('start x', sx, (v) => set(0, v), 0, 31), numberField('y', sy, (v) => set(1, v), 0, 31),
          numberField('angle', sa, (v) => set(2, v), 0, 511));
        row(colourField('ceiling', s.ceiling, (v) => set(3, v)), colourField('floor', s.floor, (v) => set(4, v)));
        const auto = element('label', {}, ' play the scene when the level starts');
        const box = element('input', { type: 'checkbox' });
        box.checked = (s.flags & 1) !== 0;
        box.addEventListener('change', () => set(5, box.checked ? 1 : 0));
        auto.prepend(box);
        row(auto);
        row(element('span', {}, `opened as version ${s.opened || 'none (new)'}, saved as version ${s.version}`));
        row(button('Load a texture pack...', () => byId<HTMLInputElement>('open-file').click()));
        break;
      }
      case 'Problems':
        if (s.problems.every((p) => p.warning)) add(element('p', {}, 'The engine accepts this level.'));
        s.problems.forEach((p) => {
          const line = add(element('p', { class: p.warning ? 'problem warning' : 'problem' }, (p.warning ? 'warning: ' : '') + p.text));
          line.addEventListener('click', () => {
            if (p.x >= 0) this.cursor = { x: p.x, y: p.y };
            if (p.record === 'o') { this.selectedObject = p.index; this.setTool('objects'); }
            if (p.record === 'l') { this.selectedLight = p.index; this.setTool('lights'); }
            if (p.record === 'e') { this.selectedExit = p.index; this.setTool('exits'); }
            if (p.record === 'v') { this.selectedEvent = p.index; this.showTab('Scene'); }
            this.drawMap();
          });
        });
        break;
      case 'History':
        list(s.history, s.current, (label) => label, (i) => { this.fn('ed_go_to_step', i); this.lastEditAt = performance.now(); this.scheduleAutosave(); });
        break;
      default:
        add(element('pre', {}, HELP));
    }
  }

  wire(): void {
    const map = this.mapCanvas;
    map.addEventListener('mousedown', (e) => this.mouseDown(e));
    window.addEventListener('mousemove', (e) => this.mouseMove(e));
    window.addEventListener('mouseup', (e) => this.mouseUp(e));
    map.addEventListener('contextmenu', (e) => e.preventDefault());
    // The wheel zooms the map (not the page) about the mouse, as in the desktop editor.
    map.addEventListener('wheel', (e) => {
      e.preventDefault();
      this.setZoom(this.zoom * (e.deltaY < 0 ? 1.25 : 0.8), { x: e.clientX, y: e.clientY });
    }, { passive: false });
    byId('zoom-in').addEventListener('click', () => this.setZoom(this.zoom * 1.25));
    byId('zoom-out').addEventListener('click', () => this.setZoom(this.zoom * 0.8));
    this.viewCanvas.addEventListener('mousedown', () => this.viewCanvas.focus());
    document.addEventListener('keydown', (e) => this.keyDown(e));
    for (const type of ['copy', 'cut', 'paste']) document.addEventListener(type, (e) => this.clipboardEvent(e as ClipboardEvent));
    document.addEventListener('keyup', (e) => this.keysDown.delete(e.key.length === 1 ? e.key.toLowerCase() : e.key));
    document.addEventListener('focusin', () => this.describeFocus());
    window.addEventListener('blur', () => this.keysDown.clear());
    const open = byId<HTMLInputElement>('open-file');
    open.addEventListener('change', () => { const files = Array.from(open.files || []); open.value = ''; this.openFiles(files); });
    byId('open-file').parentElement?.addEventListener('click', (event) => {
      // Where the browser offers it, the file chooser that lets Ctrl+S write back into the file.
      const picker = (window as unknown as { showOpenFilePicker?: (o: object) => Promise<FileSystemFileHandle[]> }).showOpenFilePicker;
      if (!picker || event.target !== open.parentElement) return;
      event.preventDefault();
      picker({ types: [{ description: 'Levels', accept: { 'application/octet-stream': ['.dat', '.txt'] } }] })
        .then(async ([handle]) => { const file = await handle.getFile(); await this.openLevel(file.name, new Uint8Array(await file.arrayBuffer()), handle); })
        .catch(() => undefined);
    });
    byId('new-level').addEventListener('click', () => this.newLevel());
    byId('save').addEventListener('click', () => this.save(false));
    byId('save-text').addEventListener('click', () => this.save(true));
    byId('undo').addEventListener('click', () => this.edited(this.fn('ed_undo')));
    byId('redo').addEventListener('click', () => this.edited(this.fn('ed_redo')));
    byId('play').addEventListener('click', (e) => this.play(e.shiftKey));
    byId('copy-link').addEventListener('click', () => this.copyLink());
    byId('download-both').addEventListener('click', () => {
      const bytes = this.levelBytes();
      if (typeof bytes === 'string') { this.say('not downloaded: ' + bytes, true); return; }
      downloadBytes(this.name.replace(/\.txt$/i, '.dat'), bytes);
      if (this.packBytes) downloadBytes('texturepack.bin', this.packBytes);
      byId('download-both').hidden = true;
      this.say('downloaded ' + this.name + ' and texturepack.bin: the pack goes into textures/ beside the level');
    });
    byId('view-mode').addEventListener('change', (e) => { this.viewMode = Number((e.target as HTMLSelectElement).value); this.renderView(); });
    byId('view-flash').addEventListener('change', (e) => { this.flashlight = Number((e.target as HTMLSelectElement).value); this.renderView(); });
    byId('view-animate').addEventListener('change', (e) => { this.animate = (e.target as HTMLInputElement).checked; if (this.animate) this.runClock(); });
    byId('view-home').addEventListener('click', () => { this.cameraToStart(); this.renderView(); this.drawMap(); });
    document.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', (e) => {
      e.preventDefault();
      document.body.classList.remove('dragging');
      const items = Array.from(e.dataTransfer?.items || []).filter((item) => item.kind === 'file');
      const files = Array.from(e.dataTransfer?.files || []);
      // The handles are asked for during the event, while the browser still lets the page have them.
      type Handled = DataTransferItem & { getAsFileSystemHandle?: () => Promise<FileSystemHandle | null> };
      const asked = items.map((item) => ((item as Handled).getAsFileSystemHandle ? (item as Handled).getAsFileSystemHandle!().catch(() => null) : Promise.resolve(null)));
      Promise.all(asked).then((handles) => {
        const fileHandles = handles.map((h) => (h && h.kind === 'file' ? (h as FileSystemFileHandle) : null));
        if (files.length) this.openFiles(files, files.length === fileHandles.length ? fileHandles : []);
      });
    });
    window.addEventListener('beforeunload', (e) => { if (this.state && this.state.dirty) { e.preventDefault(); e.returnValue = ''; } });
    window.addEventListener('resize', () => { this.layoutMap(); this.drawMap(); });
    // The game's tab opened by F5 asks for the level's texture pack, which is too big for its address.
    window.addEventListener('message', (event) => {
      if (event.origin !== location.origin || !event.data || event.data.tavik !== 'pack?' || !event.source) return;
      (event.source as Window).postMessage({ tavik: 'pack', bytes: this.packBytes }, location.origin);
    });
  }

  // The package's levels, for exits' destinations (none from file://, where the page may not fetch).
  async fetchPackageLevels(): Promise<void> {
    if (location.protocol === 'file:') return;
    const list = await fetch('levels/levels.txt').then((r) => (r.ok ? r.text() : '')).catch(() => '');
    for (const name of list.split('\n').filter((n) => /^[A-Za-z0-9_-]+\.dat$/.test(n))) {
      const bytes = await fetch('levels/' + name).then((r) => (r.ok ? r.arrayBuffer() : null)).catch(() => null);
      if (!bytes) continue;
      this.m.FS.writeFile(GAME_ASSETS + '/' + name, new Uint8Array(bytes));
      this.packageLevels.push(name);
    }
  }

  // What the page opens with: a link's level, ?level=NAME of the package's levels, else a new level.
  async start(): Promise<void> {
    this.buildTools();
    this.buildThumbnails();
    this.wire();
    this.layoutMap();
    this.refresh();
    this.cameraToStart();
    this.cursor = { x: this.state.start[0], y: this.state.start[1] };
    await this.fetchPackageLevels();
    const params = new URLSearchParams(location.search);
    const levelName = params.get('level');
    if (location.hash.startsWith('#level=')) {
      // The game's links may carry its switches after the level (#level=...&english); the level is before them.
      const bytes = await decodeLevelLink(location.hash.split('&')[0]);
      if (typeof bytes === 'string') this.say('link.dat: rejected: ' + bytes, true);
      else await this.openLevel('link.dat', bytes, null);
    } else if (levelName) {
      if (!/^[A-Za-z0-9_-]+\.(dat|txt)$/.test(levelName)) this.say(levelName + ': rejected: not a level of the package', true);
      else {
        const pack = await fetch('levels/textures/texturepack.bin').catch(() => null);
        if (pack && pack.ok) this.loadPack(new Uint8Array(await pack.arrayBuffer()), false);
        const response = await fetch('levels/' + levelName).catch(() => null);
        if (!response || !response.ok) this.say(levelName + ': rejected: the package has no such level', true);
        else await this.openLevel(levelName, new Uint8Array(await response.arrayBuffer()), null);
      }
    }
    this.refresh();
    this.mapCanvas.focus();
    this.describeFocus();
    await this.offerAutosave();
    (this.page as { ready?: boolean }).ready = true;
  }
}

const HELP = `Keys (the map has them when the page opens; a click gives them to what was clicked)
F6 / Shift+F6      move the keys on: map, 3D view, panels      Esc   back to the map
Map:   arrows move the cell cursor; 0-9, A-F pick the kind; Space or Enter paints
       Ctrl+C, Ctrl+X, Ctrl+V copy, cut, paste at the cursor; Delete removes; Ctrl+D duplicates
       P R L G I M O T X H N  pencil, rectangle, line, fill, eyedropper, select, objects, lights, exits,
       lightmap brush, start;  Alt+click puts the 3D camera there
       the wheel, = and - zoom the map; a middle-button drag or Ctrl+arrows pan it
3D view:  W/S or Up/Down, A/D, Left/Right, Shift: fly; Home: to the start; P plays the lights
Anywhere: Ctrl+S save, Ctrl+Shift+S save as text, Ctrl+O open, Ctrl+Z undo, Ctrl+Y redo,
       F5 play, Shift+F5 play from the 3D camera, F12 the view as editor-view.bmp`;

createTavikEdit({})
  .then((m) => new Editor(m).start())
  .catch((error: Error) => {
    const s = document.getElementById('status');
    if (s) s.textContent = 'The editor could not start: ' + error.message;
  });
