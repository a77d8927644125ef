// The page around the game: the URL's level and switches become the command line, files dropped on the page or
// chosen with the file button are checked by the engine's own loaders and played at once, and the status line
// says what happens. Every game is a fresh instance of the module (createTavik, from tavik.js).
'use strict';

(function () {
  const SWITCHES = ['noweapons', 'adventure', 'action', 'debug-hud', 'clean-hud'];
  const PACK_PATH = '/assets/textures/texturepack.bin';
  const canvas = document.getElementById('canvas');
  const statusLine = document.getElementById('status');
  const messages = document.getElementById('messages');
  const form = document.getElementById('start');
  const fileButton = document.getElementById('file');

  // What the next game starts with: the URL's choices, then whatever files were dropped since.
  const params = new URLSearchParams(location.search);
  const setup = {
    level: params.get('level') || '',
    builtin: params.has('builtin') || params.get('level') === 'builtin',
    switches: SWITCHES.filter((word) => params.has(word)),
    droppedLevel: null, // { name, bytes }
    droppedPack: null, // bytes
  };
  if (setup.builtin) setup.level = '';

  let packageBytes = null; // tavik.data, fetched once and given to every instance
  let game = null;
  let checker = null;
  let replacing = false;
  const page = (window.tavikPage = { game: null, ended: null, lines: [] });

  function setStatus(text) {
    statusLine.textContent = text;
  }

  function addMessage(text, refused) {
    page.lines.push(text);
    const item = document.createElement('li');
    item.textContent = text;
    if (refused) item.className = 'refused';
    messages.appendChild(item);
  }

  function levelShown() {
    if (setup.droppedLevel) return setup.droppedLevel.name + ' (your file)';
    if (setup.builtin) return 'the built-in level';
    return setup.level || 'the campaign';
  }

  function describeFocus() {
    if (!game || page.ended !== null) return;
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
    if (packageBytes) return packageBytes;
    const response = await fetch('tavik.data');
    if (!response.ok) throw new Error('tavik.data: ' + response.status);
    packageBytes = await response.arrayBuffer();
    return packageBytes;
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
    const started = createTavik({
      canvas: canvas,
      thisProgram: 'tavik',
      arguments: commandLine(),
      getPreloadedPackage: () => bytes.slice(0),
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
          if (setup.droppedLevel) FS.writeFile('/assets/' + setup.droppedLevel.name, setup.droppedLevel.bytes);
          if (setup.droppedPack) FS.writeFile(PACK_PATH, setup.droppedPack);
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
      canvas.focus();
      describeFocus();
    }
  }

  // A module instance that never runs the game, for the engine's own checks of dropped files.
  async function checkerInstance() {
    if (checker) return checker;
    const bytes = await loadPackage();
    checker = await createTavik({ noInitialRun: true, getPreloadedPackage: () => bytes.slice(0) });
    checker.FS.mkdirTree('/check');
    return checker;
  }

  function kindOf(name, bytes) {
    const magic = String.fromCharCode.apply(null, bytes.subarray(0, 4));
    if (magic === 'TAVK') return 0;
    if (magic === 'TVTX') return 1;
    return /\.bin$/i.test(name) ? 1 : 0;
  }

  // Each file is judged by the loaders' rules before anything changes; the accepted ones start a new game.
  async function takeFiles(files) {
    const check = await checkerInstance();
    let level = null;
    let pack = null;
    for (const file of files) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      const kind = kindOf(file.name, bytes);
      const path = '/check/' + safeName(file.name);
      check.FS.writeFile(path, bytes);
      const line = check.ccall('tavik_check_file', 'string', ['string', 'string', 'number'], [path, file.name, kind]);
      check.FS.unlink(path);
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
    if (files.length > 0) takeFiles(files);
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

  // A page opened from file:// may not read the files beside it (Chromium refuses the fetch): say what works.
  (location.hash.startsWith('#level=') ? startFromLink() : startGame()).catch((error) =>
    setStatus('The game could not start: ' + error.message +
      (location.protocol === 'file:' ? ' - this browser does not let a page opened from a file read tavik.data ' +
        'beside it; serve the folder (python3 -m http.server) and open http://localhost:8000/' : '')));
})();
