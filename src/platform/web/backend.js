// The web backend's JavaScript side, inside the module: the canvas copy, the one scene sound through Web Audio,
// and downloads of the files the engine writes.

// Copies the backend's frame (red, green, blue, alpha bytes) onto the canvas, 320 by 240; the page's style enlarges it.
Module['tavikPresent'] = function (pointer, width, height) {
  const canvas = Module['canvas'];
  if (!canvas) return;
  if (!Module.tavikContext) Module.tavikContext = canvas.getContext('2d', { alpha: false });
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4);
  Module.tavikContext.putImageData(new ImageData(bytes, width, height), 0, 0);
};

// The picture fills the screen, or leaves it: the page's stage (the canvas with the touch controls over it) where
// it has one, else the canvas. The browser allows it within a moment of the player's key.
Module['tavikToggleFullScreen'] = function () {
  const canvas = Module['canvas'];
  if (!canvas) return;
  const stage = canvas.parentElement && canvas.parentElement.id === 'stage' ? canvas.parentElement : canvas;
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (stage.requestFullscreen) {
    stage.requestFullscreen().catch(() => {});
  }
};

// One sound at a time: a new one replaces the old, loops on request, stops on request, and stays silent when the
// file cannot be decoded. Browsers start an audio context only after the player's first key press or click
// (unlock); a sound started before that waits, silent, and plays from its start once it may.
Module['tavikSound'] = {
  context: null,
  gain: null,
  volume: 1,
  source: null,
  generation: 0,
  // What was asked and what played, the latest 64 entries, for the tests.
  log: [],
  note(entry) {
    this.log.push(entry);
    if (this.log.length > 64) this.log.shift();
  },
  ensure() {
    if (this.context) return this.context;
    const AudioContextClass = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!AudioContextClass) return null;
    try {
      this.context = new AudioContextClass();
    } catch (error) {
      return null;
    }
    this.gain = this.context.createGain();
    this.gain.gain.value = this.volume;
    this.gain.connect(this.context.destination);
    return this.context;
  },
  unlock() {
    const context = this.ensure();
    if (context && context.state === 'suspended') context.resume().catch(() => {});
  },
  play(path, loop) {
    this.stop();
    const generation = this.generation;
    const name = path.split('/').pop();
    this.note({ event: 'play', name: name, loop: loop });
    const context = this.ensure();
    if (!context) return;
    let bytes;
    try {
      bytes = FS.readFile(path);
    } catch (error) {
      return;
    }
    const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    context.decodeAudioData(copy).then(
      (buffer) => {
        if (generation !== this.generation) return;
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.loop = loop;
        source.connect(this.gain);
        source.start();
        this.source = source;
        this.note({ event: 'started', name: name, loop: loop });
      },
      () => this.note({ event: 'undecodable', name: name }),
    );
  },
  stop() {
    this.generation++;
    if (this.source) {
      try {
        this.source.stop();
      } catch (error) {}
      this.source.disconnect();
      this.source = null;
      this.note({ event: 'stop' });
    }
  },
  // The volume of every sound from now on, the one playing too: 0 to 1.
  setVolume(volume) {
    this.volume = volume;
    if (this.gain) this.gain.gain.value = volume;
    this.note({ event: 'volume', volume: volume });
  },
  // At the end of the game: silence, and the audio context handed back to the browser.
  close() {
    this.stop();
    if (this.context) this.context.close().catch(() => {});
    this.context = null;
    this.gain = null;
  },
};

// A file the engine has written and closed goes to the browser's downloads under its own name (the F12
// screenshot), unless the page keeps it itself (onFileWritten answers true: the saved games).
Module['tavikDownload'] = function (path) {
  let data;
  try {
    data = FS.readFile(path);
  } catch (error) {
    return;
  }
  const name = path.split('/').pop();
  if (Module['onFileWritten'] && Module['onFileWritten'](name, data)) return;
  const type = name.toLowerCase().endsWith('.bmp') ? 'image/bmp' : 'application/octet-stream';
  const url = URL.createObjectURL(new Blob([data], { type: type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
  if (Module['onDownload']) Module['onDownload'](name, data);
};
