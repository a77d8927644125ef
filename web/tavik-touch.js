// On-screen controls for touch screens: a stick that walks (up and down) and turns (left and right), and buttons
// for fire, use, the three weapons, the pause menu and restart. They press and release the very keys a keyboard
// would, on the canvas, so the game sees one key state whichever way it is played. They appear only on a touch
// screen.
'use strict';

window.TavikTouch = (function () {
  // How far from the middle, as a part of the stick's radius, before a direction counts.
  const DEAD_ZONE = 0.3;
  const STICK_KEYS = {
    forward: { code: 'KeyW', key: 'w' },
    back: { code: 'KeyS', key: 's' },
    left: { code: 'ArrowLeft', key: 'ArrowLeft' },
    right: { code: 'ArrowRight', key: 'ArrowRight' },
  };

  function attach(canvas, stage) {
    const held = new Set();

    function send(type, code, key) {
      canvas.dispatchEvent(new KeyboardEvent(type, { code: code, key: key, bubbles: true, cancelable: true }));
    }
    // The keys act while the canvas has the focus; a touch gives it back before the key goes down.
    function down(code, key) {
      if (document.activeElement !== canvas) canvas.focus({ preventScroll: true });
      if (held.has(code)) return;
      held.add(code);
      send('keydown', code, key);
    }
    function up(code, key) {
      if (!held.delete(code)) return;
      send('keyup', code, key);
    }
    // The focus leaving the canvas lets every key go, in the game and here alike.
    canvas.addEventListener('blur', () => held.clear());

    function show() {
      document.body.classList.add('touch');
    }
    if (navigator.maxTouchPoints > 0 || (window.matchMedia && matchMedia('(pointer: coarse)').matches)) show();
    window.addEventListener('touchstart', show, { passive: true, once: true });

    const touch = stage.querySelector('#touch');
    // A touch on the controls neither scrolls, zooms nor takes the focus from the canvas.
    touch.addEventListener('touchstart', (event) => event.preventDefault(), { passive: false });
    touch.addEventListener('contextmenu', (event) => event.preventDefault());

    for (const button of touch.querySelectorAll('.touch-key')) {
      const code = button.dataset.code;
      const key = button.dataset.key;
      const release = () => {
        button.classList.remove('down');
        up(code, key);
      };
      button.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        button.setPointerCapture(event.pointerId);
        button.classList.add('down');
        down(code, key);
      });
      button.addEventListener('pointerup', release);
      button.addEventListener('pointercancel', release);
    }

    const stick = touch.querySelector('#stick');
    const knob = touch.querySelector('#knob');
    let stickPointer = null;
    function steer(event) {
      const box = stick.getBoundingClientRect();
      const radius = box.width / 2;
      let x = (event.clientX - (box.left + radius)) / radius;
      let y = (event.clientY - (box.top + radius)) / radius;
      const length = Math.hypot(x, y);
      if (length > 1) {
        x /= length;
        y /= length;
      }
      knob.style.transform = `translate(${x * radius * 0.6}px, ${y * radius * 0.6}px)`;
      const wanted = new Set();
      if (y < -DEAD_ZONE) wanted.add('forward');
      if (y > DEAD_ZONE) wanted.add('back');
      if (x < -DEAD_ZONE) wanted.add('left');
      if (x > DEAD_ZONE) wanted.add('right');
      for (const [name, key] of Object.entries(STICK_KEYS)) {
        if (wanted.has(name)) down(key.code, key.key);
        else up(key.code, key.key);
      }
    }
    function letGo() {
      stickPointer = null;
      knob.style.transform = '';
      for (const key of Object.values(STICK_KEYS)) up(key.code, key.key);
    }
    stick.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      stickPointer = event.pointerId;
      stick.setPointerCapture(event.pointerId);
      steer(event);
    });
    stick.addEventListener('pointermove', (event) => {
      if (event.pointerId === stickPointer) steer(event);
    });
    stick.addEventListener('pointerup', (event) => {
      if (event.pointerId === stickPointer) letGo();
    });
    stick.addEventListener('pointercancel', (event) => {
      if (event.pointerId === stickPointer) letGo();
    });
    return { held: held };
  }

  return { attach: attach };
})();
