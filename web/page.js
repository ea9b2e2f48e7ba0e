// The page around the game: the hooks' first values, the address's parameters handed to
// the game as arguments, the loading bar, the "turn your phone" notice (the game waits
// while the phone is upright), full screen and sound from the first touch, and the service
// worker that lets the game start offline (registered once the game draws, so its copy
// comes from what the page has already downloaded).
(function () {
  'use strict';

  var g = window.gatefall = {
    ready: false,
    error: null,
    log: [],
    frames: 0,
    frameTimes: [],
    frameSaves: [],
    // What each copy of the save to IndexedDB took of the page's own thread (ms).
    syncTimes: [],
    synced: 0,
    lastOffered: null,
    saveText: function () { return null; },
    storedText: function () { return null; },
    flush: function () { return Promise.reject(new Error('the game has not started')); },
    uiRect: function () { return null; },
    // A touch, click or key has come: the game opens its sound then (pre.js).
    gestured: false,
    openSound: function () {}
  };

  var spanish = /^es\b/i.test(navigator.language || '');
  var texts = spanish
    ? {rotate: 'Pon el teléfono de lado', loading: 'Cargando…', starting: 'Empezando…', stopped: 'El juego se ha detenido',
       progress: 'Cargando Gatefall', reload: 'Volver a cargar',
       elsewhere: 'Gatefall ya está abierto en otra pestaña o ventana: juega allí, o ciérrala y vuelve a cargar esta página.'}
    : {rotate: 'Turn your phone sideways', loading: 'Loading…', starting: 'Starting…', stopped: 'The game has stopped',
       progress: 'Loading Gatefall', reload: 'Reload',
       elsewhere: 'Gatefall is already open in another tab or window: play there, or close it and reload this page.'};
  if (spanish) document.documentElement.lang = 'es';
  document.querySelector('#rotate .text').textContent = texts.rotate;
  var progress = document.getElementById('progress');
  var fill = progress.querySelector('.fill');
  var status = progress.querySelector('.status');
  var message = document.getElementById('message');
  status.textContent = texts.loading;
  progress.setAttribute('aria-label', texts.progress);
  var reloadButton = document.getElementById('reload');
  reloadButton.textContent = texts.reload;
  reloadButton.addEventListener('click', function () { window.location.reload(); });

  function setProgress(fraction) {
    var percent = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    fill.style.width = percent + '%';
    progress.setAttribute('aria-valuenow', String(percent));
  }

  // A phone held upright: the game waits (it reads upright() before each frame) under the
  // notice. Only where a finger is the pointer: a tall window on a computer plays on.
  var portrait = window.matchMedia('(orientation: portrait) and (pointer: coarse)');
  function upright() { return portrait.matches; }
  function showOrientation() { document.body.classList.toggle('upright', upright()); }
  if (portrait.addEventListener) portrait.addEventListener('change', showOrientation);
  else portrait.addListener(showOrientation);
  window.addEventListener('resize', showOrientation);
  showOrientation();

  function showError(text) {
    message.classList.remove('notice');
    message.textContent = texts.stopped + '\n\n' + text;
    message.classList.add('shown');
    document.body.classList.add('started');
  }
  function showNotice(text) {
    if (message.classList.contains('shown')) return;
    message.textContent = text;
    message.classList.add('notice', 'shown');
    setTimeout(function () {
      if (message.classList.contains('notice')) message.classList.remove('shown');
    }, 8000);
  }
  window.gatefallPage = {
    upright: upright,
    showError: showError,
    showNotice: showNotice,
    // The game does not start here: another page of this site holds the saved game.
    refuseSecondPage: function () {
      g.error = 'gatefall: ' + texts.elsewhere;
      message.classList.remove('notice');
      message.textContent = texts.elsewhere;
      message.classList.add('shown');
      document.body.classList.add('started');
    },
    started: function () {
      document.body.classList.add('started');
      registerWorker();
    }
  };

  // Sound may only start from a player's gesture: every audio context the game makes is
  // resumed on the first touch, click or key that lets it.
  var contexts = [];
  var NativeAudioContext = window.AudioContext || window.webkitAudioContext;
  if (NativeAudioContext) {
    var Recorded = function (options) {
      var ctx = options === undefined ? new NativeAudioContext() : new NativeAudioContext(options);
      contexts.push(ctx);
      return ctx;
    };
    Recorded.prototype = NativeAudioContext.prototype;
    window.AudioContext = Recorded;
    if (window.webkitAudioContext) window.webkitAudioContext = Recorded;
  }

  var wentFullScreen = false;
  function onGesture() {
    if (!g.gestured) {
      g.gestured = true;
      g.openSound();
    }
    contexts.forEach(function (ctx) {
      if (ctx.state === 'suspended') ctx.resume().catch(function () {});
    });
    if (wentFullScreen) return;
    wentFullScreen = true;
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || document.fullscreenElement) return;
    try {
      var asked = request.call(root, {navigationUI: 'hide'});
      var lock = function () {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
      };
      if (asked && asked.then) asked.then(lock, function () {});
      else lock();
    } catch (e) {
      // Full screen is a nicety; a browser that refuses it still plays.
    }
  }
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
    document.addEventListener(type, onGesture, {capture: true, passive: true});
  });

  // The canvas's WebGL2 context, made before the page first paints rather than once the
  // game has come down: making one waits on the browser's GPU process, the longest wait of
  // the game's start, which here overlaps the download. A canvas has one context, so the
  // game's own request (platform/html5/page_window.cpp) gets this one: the same attributes.
  try {
    document.getElementById('canvas').getContext('webgl2', {
      alpha: false, depth: true, stencil: false, antialias: false, premultipliedAlpha: true,
      preserveDrawingBuffer: false, powerPreference: 'high-performance', failIfMajorPerformanceCaveat: false
    });
  } catch (e) {
    // The game asks again and says what it could not get.
  }

  var params = [];
  new URLSearchParams(window.location.search).forEach(function (value, name) {
    params.push(name + '=' + value);
  });

  var totalDependencies = 0;
  // The build's files go by names with their hash in them (the site build writes the
  // table into the page); the game's loader asks for them by their plain names.
  var builtFiles = window.gatefallFiles || {};
  window.Module = {
    arguments: params,
    locateFile: function (name, prefix) {
      return (prefix || '') + (Object.prototype.hasOwnProperty.call(builtFiles, name) ? builtFiles[name] : name);
    },
    canvas: document.getElementById('canvas'),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      if (!text) {
        status.textContent = texts.starting;
        return;
      }
      // "Downloading data... (1234/5678)"
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m && Number(m[2]) > 0) setProgress(Number(m[1]) / Number(m[2]));
    },
    monitorRunDependencies: function (left) {
      totalDependencies = Math.max(totalDependencies, left);
      if (left === 0) {
        setProgress(1);
        status.textContent = texts.starting;
      }
    },
    onAbort: function (what) {
      var text = 'gatefall: stopped: ' + what;
      g.error = g.error || text;
      showError(g.error);
    }
  };

  window.addEventListener('error', function (e) {
    if (!g.ready && !g.error && e.message) {
      g.error = 'gatefall: ' + e.message;
      showError(g.error);
    }
  });

  // Not before the game draws: the worker's copy of the build is then taken from the
  // browser's cache instead of a second download on the same slow link.
  var workerAsked = false;
  function registerWorker() {
    if (workerAsked || !('serviceWorker' in navigator) || window.location.protocol === 'file:') return;
    workerAsked = true;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('gatefall: no offline copy: ' + e);
    });
  }
})();
