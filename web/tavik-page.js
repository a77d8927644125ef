// The page around the game: the URL's level and switches become the command line, files dropped on the page or
// chosen with the file button are checked by the engine's own loaders and played at once, and the status line
// says what happens. Every game is a fresh instance of the module (createTavik, from tavik.js), compiled once; the
// module and its data are fetched at once, side by side. The picture is fitted to the window, touch screens get
// on-screen controls, and the campaign's progress and the saved games stay in the browser's storage.
'use strict';

(function () {
  const SWITCHES = ['noweapons', 'adventure', 'action', 'debug-hud', 'clean-hud', 'english'];
  const PACK_PATH = '/assets/textures/texturepack.bin';
  const FRAME_WIDTH = 320;
  const FRAME_HEIGHT = 240;

  // Both downloads start before anything else happens on the page.
  const modulePromise = compileModule();
  const packagePromise = fetchBytes('tavik.data');
  packagePromise.catch(() => {});
  modulePromise.catch(() => {});

  async function fetchBytes(name) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ': ' + response.status);
    return response.arrayBuffer();
  }

  async function compileModule() {
    if (WebAssembly.compileStreaming) {
      try {
        return await WebAssembly.compileStreaming(fetch('tavik.wasm'));
      } catch (error) {
        // A server that names the file's type otherwise: compiled from its bytes below.
      }
    }
    return WebAssembly.compile(await fetchBytes('tavik.wasm'));
  }

  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const statusLine = document.getElementById('status');
  const messages = document.getElementById('messages');
  const form = document.getElementById('start');
  const fileButton = document.getElementById('file');
  const continueButton = document.getElementById('continue');

  // What the next game starts with: the URL's choices, then whatever files were dropped since.
  const params = new URLSearchParams(location.search);
  // A level's link (#level=...&english) may carry switches too.
  const linkWords = location.hash.startsWith('#level=') ? location.hash.split('&').slice(1) : [];
  const setup = {
    level: params.get('level') || '',
    builtin: params.has('builtin') || params.get('level') === 'builtin',
    switches: SWITCHES.filter((word) => params.has(word) || linkWords.includes(word)),
    droppedLevel: null, // { name, bytes }
    droppedPack: null, // bytes
  };
  if (setup.builtin) setup.level = '';

  let packageBytes = null; // tavik.data, fetched once and given to every instance
  let compiled = null; // tavik.wasm, compiled once
  let game = null;
  let checker = null;
  let replacing = false;
  const page = (window.tavikPage = { game: null, ended: null, lines: [] });

  // Written only when it changes: the line is looked at every second, and a page at rest should cost nothing.
  function setStatus(text) {
    if (statusLine.textContent !== text) statusLine.textContent = text;
  }

  function addMessage(text, refused) {
    page.lines.push(text);
    const item = document.createElement('li');
    item.textContent = text;
    if (refused) item.className = 'refused';
    messages.appendChild(item);
  }

  // The level the running game plays, as the engine opened it: a refused name plays the built-in level, an exit
  // another level.
  function levelPlayed() {
    if (!game) return null;
    let path = '';
    try {
      path = game.ccall('tavik_level_path', 'string', [], []);
    } catch (error) {
      return null;
    }
    return path.split(/[\\/]/).pop();
  }

  function levelShown() {
    const played = levelPlayed();
    if (played === null) return 'the game';
    if (played === '') return 'the built-in level';
    if (setup.droppedLevel && played === setup.droppedLevel.name) return played + ' (your file)';
    return played;
  }

  let levelInStatus = null;
  function describeFocus() {
    if (!game || page.ended !== null) return;
    levelInStatus = levelPlayed();
    setStatus(
      document.activeElement === canvas
        ? 'Playing ' + levelShown() + '. Esc pauses; 5 in the pause menu quits.'
        : 'Playing ' + levelShown() + ' - click the picture to give it the keys.',
    );
  }
  canvas.addEventListener('focus', describeFocus);
  canvas.addEventListener('blur', describeFocus);

  // A name that is safe as a file name in the module's file system: letters, digits, '.', '-' and '_' only.
  function safeName(name) {
    let safe = String(name).replace(/[^A-Za-z0-9._-]/g, '_').replace(/^[.-]+/, '');
    if (safe.length > 64) safe = safe.slice(safe.length - 64);
    return safe || 'dropped.dat';
  }

  async function loadPackage() {
    if (!packageBytes) [packageBytes, compiled] = await Promise.all([packagePromise, modulePromise]);
    if (!soundsPromise) soundsPromise = fetchSounds();
    return packageBytes;
  }

  // The sounds come after the module and the data, so as not to share the line with them: the first frame does not
  // wait for them. null when they cannot be had (the game is then silent).
  let soundsPromise = null;
  let sounds = null;
  page.soundsIn = () => sounds !== null;
  async function fetchSounds() {
    try {
      const [index, data] = await Promise.all([fetch('tavik-sounds.json').then((r) => (r.ok ? r.json() : null)),
        fetchBytes('tavik-sounds.data')]);
      const bytes = new Uint8Array(data);
      sounds = (index || []).filter((entry) => entry.offset + entry.size <= bytes.length)
        .map((entry) => [entry.path, bytes.subarray(entry.offset, entry.offset + entry.size)]);
    } catch (error) {
      sounds = [];
    }
    return sounds;
  }

  function writeSounds(FS, list) {
    for (const [path, bytes] of list) {
      try {
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, bytes);
      } catch (error) {}
    }
  }

  // Every instance from the one compiled module.
  function instantiateWasm(imports, receive) {
    WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
    return {};
  }

  // The first word is always the level, as on the command line: without one, an empty word (the default level)
  // keeps a switch from being taken for a level's name.
  function commandLine() {
    let level = '';
    if (setup.droppedLevel) level = setup.droppedLevel.name;
    else if (setup.level) level = setup.level;
    return level || setup.switches.length > 0 ? [level].concat(setup.switches) : [];
  }

  // Ends the running game, if any, without telling the player it ended: a new one takes its place.
  function endGame() {
    if (!game || page.ended !== null) return;
    replacing = true;
    try {
      game.ccall('tavik_end', null, [], []);
    } catch (error) {
      // The module ends by unwinding; that is its normal way out.
    }
    replacing = false;
  }

  async function startGame() {
    endGame();
    const bytes = await loadPackage();
    page.ended = null;
    const kept = await store.savedGames();
    page.arguments = commandLine();
    const started = createTavik({
      canvas: canvas,
      thisProgram: 'tavik',
      arguments: commandLine(),
      instantiateWasm: instantiateWasm,
      getPreloadedPackage: () => bytes.slice(0),
      onFileWritten: keepFile,
      print: (text) => addMessage(text, false),
      printErr: (text) => addMessage(text, /rejected/.test(text)),
      preRun: [
        (module) => {
          const FS = module.FS;
          if (setup.builtin && !setup.droppedLevel) {
            try {
              FS.unlink('/assets/map.dat');
            } catch (error) {}
          }
          // The names were checked against the file system before; a write that fails anyway leaves the file out.
          try {
            if (setup.droppedLevel) FS.writeFile('/assets/' + setup.droppedLevel.name, setup.droppedLevel.bytes);
            if (setup.droppedPack) FS.writeFile(PACK_PATH, setup.droppedPack);
          } catch (error) {
            addMessage('your file could not be stored: ' + error.message, true);
          }
          // The sounds, or the promise of them: the sound layer waits for a file asked for before they are in.
          if (sounds) {
            writeSounds(FS, sounds);
          } else {
            module.tavikLateFiles = soundsPromise.then((list) => {
              writeSounds(FS, list);
              module.tavikLateFiles = null;
            });
          }
          for (const [name, data] of kept) {
            try {
              FS.writeFile('/' + name, data);
            } catch (error) {}
          }
        },
      ],
      onExit: (code) => {
        if (replacing) return;
        page.ended = code;
        game = null;
        setStatus(
          code === 0
            ? 'The game has ended. Press Start to play again.'
            : 'The game has ended with exit code ' + code +
                (code === 2 ? ': the editor preview link cannot attach in a browser.' : '.'),
        );
      },
    });
    // A game can end inside its start (a preview request): it is then no running game.
    const instance = await started;
    if (page.ended === null) {
      game = page.game = instance;
      startLevel = null;
      reachedNoted = null;
      canvas.focus();
      describeFocus();
      noteProgress();
    }
  }

  // A module instance that never runs the game, for the engine's own checks of dropped files.
  async function checkerInstance() {
    if (checker) return checker;
    const bytes = await loadPackage();
    checker = await createTavik({ noInitialRun: true, instantiateWasm: instantiateWasm,
      getPreloadedPackage: () => bytes.slice(0) });
    checker.FS.mkdirTree('/check');
    // The sounds' folder comes with the sounds, after the data: a dropped file must not take its name either.
    checker.FS.mkdirTree('/assets/sounds');
    return checker;
  }

  function kindOf(name, bytes) {
    const magic = String.fromCharCode.apply(null, bytes.subarray(0, 4));
    if (magic === 'TAVK') return 0;
    if (magic === 'TVTX') return 1;
    return /\.bin$/i.test(name) ? 1 : 0;
  }

  // What keeps a dropped file from being checked at all, in tavik-check's form; null when it can be. Its first
  // bytes are read to tell its kind; a folder cannot be read. A file larger than any its kind can be is refused
  // before it is read whole, and a name the game's data gives to a folder would hide the file.
  async function refusalBeforeReading(file, check, folder) {
    const name = file.name;
    if (folder) return [name + ': rejected: a folder, not a file', 0];
    let head;
    try {
      head = new Uint8Array(await file.slice(0, 4).arrayBuffer());
    } catch (error) {
      return [name + ': rejected: the file cannot be opened', 0];
    }
    const kind = kindOf(name, head);
    const largest = check.ccall('tavik_largest_file', 'number', ['number'], [kind]);
    if (file.size > largest) {
      return [name + ': rejected: ' + file.size + ' bytes; a ' + (kind === 1 ? 'texture pack' : 'level file') +
        ' has at most ' + largest, kind];
    }
    const target = kind === 1 ? PACK_PATH : '/assets/' + safeName(name);
    const found = check.FS.analyzePath(target);
    if (found.exists && found.object && check.FS.isDir(found.object.mode)) {
      return [name + ': rejected: the game has a folder of that name', kind];
    }
    return [null, kind];
  }

  // Each file is judged by the loaders' rules before anything changes; the accepted ones start a new game.
  // folders: the names among files that are folders, where the drop tells.
  async function takeFiles(files, folders = new Set()) {
    const check = await checkerInstance();
    let level = null;
    let pack = null;
    for (const file of files) {
      let [line, kind] = await refusalBeforeReading(file, check, folders.has(file.name));
      let bytes = null;
      if (line === null) {
        const path = '/check/' + safeName(file.name);
        try {
          bytes = new Uint8Array(await file.arrayBuffer());
          check.FS.writeFile(path, bytes);
          // The engine's line has room for a name of a usual length: the name is put back in front of it here, so
          // that a very long one cannot cut the verdict off.
          const verdict = check.ccall('tavik_check_file', 'string', ['string', 'string', 'number'], [path, '', kind]);
          line = file.name + verdict;
          check.FS.unlink(path);
        } catch (error) {
          line = file.name + ': rejected: the file cannot be opened';
        }
      }
      const refused = / rejected: /.test(line);
      addMessage(line, refused);
      if (refused) continue;
      if (kind === 1) pack = bytes;
      else level = { name: safeName(file.name), bytes: bytes };
    }
    if (!level && !pack) {
      setStatus('Not played: ' + page.lines[page.lines.length - 1] +
        (game && page.ended === null ? ' - still playing ' + levelShown() + '.' : ''));
      return;
    }
    if (level) {
      setup.droppedLevel = level;
      setup.builtin = false;
    }
    if (pack) setup.droppedPack = pack;
    await startGame();
  }

  fileButton.addEventListener('change', () => {
    const files = Array.from(fileButton.files);
    fileButton.value = '';
    if (files.length > 0) takeFiles(files);
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const files = Array.from(event.dataTransfer.files);
    // A dropped folder comes as a file that cannot be read; the drop's entries say which it is.
    const folders = new Set();
    for (const item of Array.from(event.dataTransfer.items || [])) {
      const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      if (entry && entry.isDirectory) folders.add(entry.name);
    }
    if (files.length > 0) takeFiles(files, folders);
  });

  // The form's choices go into the URL, so that a game can be passed on as a link.
  document.getElementById('level').value = setup.builtin ? 'builtin' : setup.level;
  for (const word of setup.switches) form.elements[word].checked = true;
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const next = new URLSearchParams();
    const level = form.elements.level.value;
    if (level === 'builtin') next.set('builtin', '');
    else if (level) next.set('level', level);
    for (const word of SWITCHES) if (form.elements[word].checked) next.append(word, '');
    const query = next.toString().replace(/=(&|$)/g, '$1');
    if ('?' + query === location.search && page.ended === null && !setup.droppedLevel && !setup.droppedPack) {
      canvas.focus();
      return;
    }
    history.replaceState(null, '', query ? '?' + query : location.pathname);
    setup.level = level === 'builtin' ? '' : level;
    setup.builtin = level === 'builtin';
    setup.switches = SWITCHES.filter((word) => form.elements[word].checked);
    setup.droppedLevel = null;
    startGame();
  });

  // Ctrl with W closes a tab in most browsers before a page can keep it; a player who fires with Ctrl while
  // walking is asked first.
  window.addEventListener('beforeunload', (event) => {
    if (game && page.ended === null) {
      event.preventDefault();
      event.returnValue = '';
    }
  });

  // A level in the address (#level=, from the editor's "Copy link" or its F5) is taken as a dropped file is; a
  // link that does not decode is refused with its reason and the game starts as without it. "&pack=opener" asks
  // the editor's tab that opened this one for the level's texture pack.
  function packFromOpener() {
    return new Promise((resolve) => {
      if (!window.opener) return resolve(null);
      const timer = setTimeout(() => resolve(null), 3000);
      window.addEventListener('message', function answer(event) {
        if (event.origin !== location.origin || !event.data || event.data.tavik !== 'pack') return;
        window.removeEventListener('message', answer);
        clearTimeout(timer);
        resolve(event.data.bytes || null);
      });
      window.opener.postMessage({ tavik: 'pack?' }, location.origin);
    });
  }

  async function startFromLink() {
    const [fragment, ...options] = location.hash.split('&');
    const bytes = await decodeLevelLink(fragment);
    if (typeof bytes === 'string') {
      addMessage('link.dat: rejected: ' + bytes, true);
      return startGame();
    }
    const files = [new File([bytes], 'link.dat')];
    const pack = options.includes('pack=opener') ? await packFromOpener() : null;
    if (pack) files.push(new File([pack], 'texturepack.bin'));
    await takeFiles(files);
    if (!game && page.ended === null) await startGame();
  }

  // The browser's storage: the last level of the package a game reached, and the saved games (F6, the save slots),
  // which the engine writes as files and finds again in its file system at the next start. Without storage (a
  // private window that refuses it) nothing is kept and the game plays as ever.
  const store = (function () {
    let opened = null;
    function database() {
      if (!opened) {
        opened = new Promise((resolve) => {
          try {
            const request = indexedDB.open('tavik', 1);
            request.onupgradeneeded = () => request.result.createObjectStore('files');
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => resolve(null);
          } catch (error) {
            resolve(null);
          }
        });
      }
      return opened;
    }
    async function run(mode, work) {
      const db = await database();
      if (!db) return null;
      return new Promise((resolve) => {
        const transaction = db.transaction('files', mode);
        const request = work(transaction.objectStore('files'));
        transaction.oncomplete = () => resolve(request ? request.result : null);
        transaction.onerror = transaction.onabort = () => resolve(null);
      });
    }
    return {
      put: (key, value) => run('readwrite', (files) => files.put(value, key)),
      get: (key) => run('readonly', (files) => files.get(key)),
      async savedGames() {
        const keys = (await run('readonly', (files) => files.getAllKeys())) || [];
        const found = [];
        for (const key of keys) {
          if (typeof key === 'string' && key.startsWith('save:')) found.push([key.slice(5), await this.get(key)]);
        }
        return found;
      },
    };
  })();
  page.store = store;

  // Another tab of the game shares the storage but has a file system of its own, filled at its start: without
  // word of a save made since, its F9 would say there is no save, or load an older one than the browser keeps.
  const saveNews = typeof BroadcastChannel === 'function' ? new BroadcastChannel('tavik-saves') : null;
  if (saveNews) {
    saveNews.onmessage = (event) => {
      const { name, data } = event.data || {};
      if (typeof name !== 'string' || !/^[A-Za-z0-9_-]+\.sav$/.test(name) || !(data instanceof Uint8Array)) return;
      if (game) {
        try {
          game.FS.writeFile('/' + name, data);
        } catch (error) {}
      }
      showContinue();
    };
  }

  // A saved game the engine has written is kept in the browser's storage, not downloaded; other files (F12's
  // screenshot) are downloads.
  function keepFile(name, data) {
    if (!/\.sav$/i.test(name)) return false;
    const bytes = new Uint8Array(data);
    store.put('save:' + name, bytes).then(() => {
      showContinue();
      if (saveNews) saveNews.postMessage({ name: name, data: bytes });
    });
    return true;
  }

  // The level reached, while a game plays the package's own levels (not a dropped file, nor the built-in level).
  // A new game at the campaign's first level does not undo the progress kept: only a level an exit leads to, or
  // another level started on purpose, moves it.
  let reachedNoted = null;
  let startLevel = null;
  function noteProgress() {
    if (!game || page.ended !== null || setup.droppedLevel) return;
    const played = levelPlayed();
    if (startLevel === null) startLevel = played;
    if (!played || played === reachedNoted) return;
    if (played === startLevel && played === 'map.dat') return;
    reachedNoted = played;
    store.put('reached', played).then(() => showContinue());
  }
  // An exit changes the level: the status line follows (and otherwise keeps what it says, a refusal too).
  setInterval(() => {
    noteProgress();
    if (game && levelPlayed() !== levelInStatus) describeFocus();
  }, 1000);

  // "Continue" plays on from the level reached, with the quick save at hand for F9.
  async function showContinue() {
    const reached = await store.get('reached');
    const saves = await store.savedGames();
    const worth = (typeof reached === 'string' && reached !== '' && reached !== 'map.dat') || saves.length > 0;
    continueButton.hidden = !worth;
    continueButton.dataset.level = typeof reached === 'string' ? reached : '';
    continueButton.textContent = reached ? 'Continue (' + reached + ')' : 'Continue';
  }
  continueButton.addEventListener('click', () => {
    const level = continueButton.dataset.level || '';
    form.elements.level.value = '';
    setup.level = level;
    setup.builtin = false;
    setup.droppedLevel = null;
    const next = new URLSearchParams();
    if (level) next.set('level', level);
    for (const word of setup.switches) next.append(word, '');
    const query = next.toString().replace(/=(&|$)/g, '$1');
    history.replaceState(null, '', query ? '?' + query : location.pathname);
    startGame();
  });
  showContinue();

  // The picture at the largest whole multiple of 320 by 240 that fits the window (or the screen), counted in the
  // device's pixels so that every frame pixel is a square of whole device pixels; the browser enlarges it without
  // smoothing.
  function fitPicture() {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === stage;
    // The layout viewport: on a phone the window can be larger than what is seen.
    const seenWidth = Math.min(window.innerWidth, document.documentElement.clientWidth || window.innerWidth);
    const seenHeight = Math.min(window.innerHeight, document.documentElement.clientHeight || window.innerHeight);
    const width = Math.floor(seenWidth * ratio) - (full ? 0 : Math.ceil(16 * ratio));
    const height = Math.floor(seenHeight * ratio);
    const scale = Math.max(1, Math.min(Math.floor(width / FRAME_WIDTH), Math.floor(height / FRAME_HEIGHT)));
    canvas.style.width = (scale * FRAME_WIDTH) / ratio + 'px';
    canvas.style.height = (scale * FRAME_HEIGHT) / ratio + 'px';
    // Centred, the picture may start between two device pixels, and each of its columns would then be drawn a
    // little blurred or a pixel off: it is moved onto the nearest whole device pixel.
    canvas.style.left = canvas.style.top = '0px';
    const box = canvas.getBoundingClientRect();
    const snap = (at) => (Math.round(at * ratio) - at * ratio) / ratio;
    canvas.style.left = snap(box.left) + 'px';
    canvas.style.top = snap(box.top + window.scrollY) + 'px';
    page.scale = scale;
  }
  window.addEventListener('resize', fitPicture);
  document.addEventListener('fullscreenchange', fitPicture);
  fitPicture();

  if (window.TavikTouch) window.TavikTouch.attach(canvas, stage);

  // After one visit the page plays without a network.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  }

  // A page opened from file:// may not read the files beside it (Chromium refuses the fetch): say what works.
  (location.hash.startsWith('#level=') ? startFromLink() : startGame()).catch((error) =>
    setStatus('The game could not start: ' + error.message +
      (location.protocol === 'file:' ? ' - this browser does not let a page opened from a file read tavik.data ' +
        'beside it; serve the folder (python3 -m http.server) and open http://localhost:8000/' : '')));
})();
