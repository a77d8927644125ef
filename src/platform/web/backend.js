// The web backend's JavaScript side, inside the module: the canvas copy, the scene sound, effects and music through
// Web Audio, the gamepad, and downloads of the files the engine writes.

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
  // Effects: each file decoded once (a promise of its buffer, or of null), a new source for every play.
  effects: new Map(),
  music: null,
  musicGain: null,
  musicVolume: 1,
  musicGeneration: 0,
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
    // The music goes through its own gain, then through the one every sound goes through.
    this.musicGain = this.context.createGain();
    this.musicGain.gain.value = this.musicVolume;
    this.musicGain.connect(this.gain);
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
    this.read(path).then((bytes) => {
      if (!bytes || generation !== this.generation) return;
      this.playBytes(context, bytes, name, loop, generation);
    });
  },
  // The file's bytes, or null. The page may hand the sounds over after the game has started (Module.tavikLateFiles,
  // settled once they are in the file system): a file asked for before then is read once they are, unless it should
  // not wait (an effect is of its moment).
  read(path, wait = true) {
    try {
      return Promise.resolve(FS.readFile(path));
    } catch (error) {}
    const late = Module['tavikLateFiles'];
    if (!late || !wait) return Promise.resolve(null);
    return late.then(() => {
      try {
        return FS.readFile(path);
      } catch (error) {
        return null;
      }
    });
  },
  playBytes(context, bytes, name, loop, generation) {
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
  decode(context, path, wait = true) {
    return this.read(path, wait).then((bytes) => {
      if (!bytes) return null;
      const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      return context.decodeAudioData(copy).then(
        (buffer) => buffer,
        () => null,
      );
    });
  },
  // Plays the file once beside everything else. Before the player's first key press or click the browser keeps the
  // context suspended: an effect then is dropped, not saved up to sound late.
  playEffect(path) {
    const name = path.split('/').pop();
    this.note({ event: 'effect', name: name });
    const context = this.ensure();
    if (!context || context.state !== 'running') return;
    let decoded = this.effects.get(path);
    if (!decoded) {
      decoded = this.decode(context, path, false);
      decoded.then((buffer) => {
        // A file that could not be read is looked for again next time.
        if (!buffer) this.effects.delete(path);
      });
      this.effects.set(path, decoded);
    }
    decoded.then((buffer) => {
      if (!buffer || this.context !== context) return;
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.connect(this.gain);
      source.onended = () => source.disconnect();
      source.start();
      this.note({ event: 'effect-started', name: name });
    });
  },
  // Loops the file as the music, in place of any before; it waits for the first key press as the scene sound does.
  playMusic(path) {
    this.stopMusic();
    const generation = this.musicGeneration;
    const name = path.split('/').pop();
    this.note({ event: 'music', name: name });
    const context = this.ensure();
    if (!context) return;
    this.decode(context, path).then((buffer) => {
      if (!buffer || generation !== this.musicGeneration || this.context !== context) return;
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = true;
      source.connect(this.musicGain);
      source.start();
      this.music = source;
      this.note({ event: 'music-started', name: name });
    });
  },
  stopMusic() {
    this.musicGeneration++;
    if (this.music) {
      try {
        this.music.stop();
      } catch (error) {}
      this.music.disconnect();
      this.music = null;
      this.note({ event: 'music-stop' });
    }
  },
  setMusicVolume(volume) {
    this.musicVolume = volume;
    if (this.musicGain) this.musicGain.gain.value = volume;
    this.note({ event: 'music-volume', volume: volume });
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
    this.stopMusic();
    this.effects.clear();
    if (this.context) this.context.close().catch(() => {});
    this.context = null;
    this.gain = null;
  },
};

// The gamepad through the browser's Gamepad API, in its standard layout: every connected pad's state as one mask,
// a bit per pad key from A (bit 0) to the right stick's right (bit 23); the C++ side asks once a millisecond.
// Pads come and go as the browser reports them; a browser shows a pad to the page only after one of its buttons
// was pressed.
Module['tavikPad'] = {
  // The standard layout's button for each pad key up to the d-pad, then the triggers.
  buttons: [0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 6, 7],
  poll(deadZone, triggerThreshold) {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    let mask = 0;
    for (const pad of pads) {
      if (!pad || !pad.connected) continue;
      this.buttons.forEach((index, bit) => {
        const button = pad.buttons[index];
        if (!button) return;
        const down = bit >= 14 ? button.value > triggerThreshold || (button.value === 0 && button.pressed) : button.pressed;
        if (down) mask |= 1 << bit;
      });
      // Up, down, left, right of the left stick, then of the right; the layout's y grows downwards.
      for (let stick = 0; stick < 2; ++stick) {
        const x = pad.axes[stick * 2] || 0;
        const y = pad.axes[stick * 2 + 1] || 0;
        const base = 16 + stick * 4;
        if (y < -deadZone) mask |= 1 << base;
        if (y > deadZone) mask |= 1 << (base + 1);
        if (x < -deadZone) mask |= 1 << (base + 2);
        if (x > deadZone) mask |= 1 << (base + 3);
      }
    }
    return mask;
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
