// Inside the game's module (emscripten's --pre-js): the saved game's folder kept in
// IndexedDB, and the hooks of window.gatefall that reach into the game. The page's own
// script (page.js) has made window.gatefall and Module before this runs.

// The running game (a pointer the exports take), once main has set it up.
var gatefallApp = 0;

// Syncs of /save to IndexedDB, one at a time: asked while one runs, one more follows it.
// A sync covers every write asked for before it started; flush() waits for one that does.
var gatefallSync = {running: false, again: false, asked: 0, covered: 0, waiters: [], off: ''};

function gatefallStartSync() {
  var s = gatefallSync;
  s.running = true;
  s.again = false;
  var covers = s.asked;
  FS.syncfs(false, function (err) {
    s.running = false;
    if (err) {
      console.error('gatefall: the saved game could not be written to this browser\'s storage: ' + err);
    } else {
      s.covered = covers;
      window.gatefall.synced++;
    }
    s.waiters = s.waiters.filter(function (w) {
      if (w.ticket > covers) return true;
      if (err) w.reject(new Error('the saved game could not be written to IndexedDB: ' + err));
      else w.resolve();
      return false;
    });
    if (s.again) gatefallStartSync();
  });
}

function gatefallRequestSync() {
  var s = gatefallSync;
  if (s.off) return;
  s.asked++;
  if (s.running) s.again = true;
  else gatefallStartSync();
}

// Every write committed so far, then a sync of them.
function gatefallSaveNow() {
  if (gatefallApp) Module['_gf_flush_store'](gatefallApp);
  gatefallRequestSync();
}

function gatefallPaused() {
  return document.hidden || (window.gatefallPage ? window.gatefallPage.upright() : false);
}

function gatefallWithString(text, use) {
  var ptr = allocateUTF8(text);
  try {
    return use(ptr);
  } finally {
    _free(ptr);
  }
}

function gatefallAttach(app) {
  gatefallApp = app;
  var g = window.gatefall;
  g.storedText = function (key) {
    return gatefallWithString(String(key), function (k) {
      var p = Module['_gf_stored_text'](gatefallApp, k);
      return p ? UTF8ToString(p) : null;
    });
  };
  g.saveText = function () { return g.storedText('datos'); };
  g.flush = function () {
    return new Promise(function (resolve, reject) {
      if (!Module['_gf_flush_store'](gatefallApp)) {
        reject(new Error(g.error || 'the saved game could not be written'));
        return;
      }
      if (gatefallSync.off) {
        reject(new Error(gatefallSync.off));
        return;
      }
      gatefallSync.waiters.push({ticket: gatefallSync.asked + 1, resolve: resolve, reject: reject});
      gatefallRequestSync();
    });
  };
  g.uiRect = function (path) {
    var out = _malloc(32);
    try {
      return gatefallWithString(String(path), function (p) {
        if (!Module['_gf_ui_rect'](gatefallApp, p, out)) return null;
        var r = HEAPF64.subarray(out >> 3, (out >> 3) + 4);
        var c = Module['canvas'].getBoundingClientRect();
        return {x: r[0] + c.left, y: r[1] + c.top, w: r[2], h: r[3]};
      });
    } finally {
      _free(out);
    }
  };
  // The scene's drawing pixels per CSS pixel; pinning one (0: adapting again) is for
  // measuring one resolution against another.
  g.sceneRatio = function () { return Module['_gf_scene_ratio'](gatefallApp); };
  g.pinSceneRatio = function (ratio) { Module['_gf_pin_scene_ratio'](gatefallApp, Number(ratio) || 0); };
  Object.defineProperty(g, 'frameTimes', {
    configurable: true,
    enumerable: true,
    get: function () {
      var n = Module['_gf_frame_time_count'](gatefallApp);
      var p = Module['_gf_frame_times'](gatefallApp) >> 3;
      return Array.prototype.slice.call(HEAPF64.subarray(p, p + n));
    }
  });
}

// The page hidden (another tab, the phone locked, the app switched): every write reaches
// IndexedDB while the page can still run.
document.addEventListener('visibilitychange', function () {
  if (document.hidden) gatefallSaveNow();
});
window.addEventListener('pagehide', gatefallSaveNow);

// The saved game is read from IndexedDB before main runs. If it cannot be, this run plays
// on a save of its own and never writes back, so the one kept in the browser is not lost.
//
// One page at a time holds it, as one program at a time does on the desktop: each page
// plays on its own copy in memory and writes the whole file back, so a second tab would
// put its older copy over the progress made in the first. A page that finds the save
// held (the Web Locks API: the lock lives as long as the page) says so and does not start.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('gatefall-save');
  function read() {
    FS.syncfs(true, function (err) {
      if (err) {
        gatefallSync.off = 'this browser\'s storage could not be read, so this game is not being saved (' + err + ')';
        console.error('gatefall: ' + gatefallSync.off);
        if (window.gatefallPage) window.gatefallPage.showNotice(gatefallSync.off);
      }
      removeRunDependency('gatefall-save');
    });
  }
  if (!(navigator.locks && navigator.locks.request)) {
    read();
    return;
  }
  // A reload's page may ask a moment before the page it replaces has let go: a few tries.
  function take(triesLeft) {
    navigator.locks.request('gatefall-save', {ifAvailable: true}, function (lock) {
      if (!lock) {
        if (triesLeft > 0) {
          setTimeout(function () { take(triesLeft - 1); }, 250);
        } else {
          gatefallSync.off = 'another page holds the saved game';
          if (window.gatefallPage) window.gatefallPage.refuseSecondPage();
        }
        return undefined;
      }
      read();
      return new Promise(function () {});  // held until the page goes
    });
  }
  take(8);
}]);
