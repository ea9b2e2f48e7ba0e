// Inside the game's module (emscripten's --pre-js): the saved game's folder kept in
// IndexedDB, and the hooks of window.gatefall that reach into the game. The page's own
// script (page.js) has made window.gatefall and Module before this runs.

// The running game (a pointer the exports take), once main has set it up.
var gatefallApp = 0;

// The save's folder is copied to IndexedDB in the layout emscripten's IDBFS reads when
// the page starts (a record a file, by path), but by a copy of our own: the log emptied
// into the database first, then only the files whose bytes differ from the last copy
// that reached IndexedDB, all in one transaction made and committed within one task. A
// copy that waits on nothing of the page cannot be left holding IndexedDB when the
// browser freezes the page in its back/forward cache.
//
// Copies after frames that saved are coalesced, one per kSyncGapMs at most and never
// inside the frame; one at a time, a request made while one runs has another follow it.
// A copy covers every write asked for before it started; flush() waits for one that does.
// Hiding or leaving the page copies at once.
var gatefallSync = {running: false, again: false, urgent: false, timer: 0, last: 0, asked: 0, covered: 0,
                    waiters: [], off: '', away: false, inFlight: 0, copies: null, onIdle: null};
var kSyncGapMs = 500;
var kSaveDir = '/save';

// Every file and folder under /save: {path: {timestamp, mode, contents}} (contents for
// files only, a copy of their bytes).
function gatefallLocalEntries() {
  var entries = {};
  var check = [kSaveDir];
  while (check.length) {
    var dir = check.pop();
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = PATH.join2(dir, name);
      var stat = FS.stat(path);
      if (FS.isDir(stat.mode)) {
        check.push(path);
        entries[path] = {timestamp: stat.mtime, mode: stat.mode};
      } else if (FS.isFile(stat.mode)) {
        entries[path] = {timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)};
      }
    });
  }
  return entries;
}

// The last few thousand times (ms) of a kind, for the benchmarks.
function gatefallKeepTime(list, ms) {
  list.push(ms);
  if (list.length > 3600) list.splice(0, list.length - 3600);
}

function gatefallSameEntry(a, b) {
  if (!a || !b || a.mode !== b.mode) return false;
  if (!a.contents || !b.contents) return !a.contents && !b.contents;
  if (a.contents.length !== b.contents.length) return false;
  for (var i = 0; i < a.contents.length; i++) {
    if (a.contents[i] !== b.contents[i]) return false;
  }
  return true;
}

// Copies what changed since the last copy to IndexedDB; done(err) once it is there,
// never before this call returns (also when there is nothing to copy).
function gatefallCopyChanges(finished) {
  var s = gatefallSync;
  var done = function (err) {
    Promise.resolve().then(function () { finished(err); });
  };
  var began = performance.now();
  var local;
  try {
    // The saves made since the last copy are committed here, between frames, and the log
    // emptied into the database. A store that fails there stops the game and says so
    // itself; what it had committed is still copied.
    if (gatefallApp) Module['_gf_checkpoint_store'](gatefallApp);
    local = gatefallLocalEntries();
  } catch (e) {
    done(e);
    return;
  }
  var copies = s.copies || {};
  var puts = Object.keys(local).filter(function (path) { return !gatefallSameEntry(local[path], copies[path]); });
  var removes = Object.keys(copies).filter(function (path) { return !local[path]; });
  if (!puts.length && !removes.length) {
    done(null);
    return;
  }
  IDBFS.getDB(kSaveDir, function (err, db) {
    if (err) return done(err);
    var tx;
    try {
      tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      puts.forEach(function (path) { store.put(local[path], path); });
      removes.forEach(function (path) { store.delete(path); });
    } catch (e) {
      if (tx) try { tx.abort(); } catch (ignored) {}
      done(e);
      return;
    }
    s.inFlight++;
    gatefallKeepTime(window.gatefall.syncTimes, performance.now() - began);
    var settled = false;
    function settle(error) {
      if (settled) return;
      settled = true;
      s.inFlight--;
      if (!error) {
        var next = s.copies || {};
        puts.forEach(function (path) { next[path] = local[path]; });
        removes.forEach(function (path) { delete next[path]; });
        s.copies = next;
      }
      done(error);
      if (!s.inFlight && s.onIdle) s.onIdle();
    }
    tx.oncomplete = function () { settle(null); };
    tx.onerror = function (e) { e.preventDefault(); };
    tx.onabort = function () { settle(tx.error || new Error('the copy was aborted')); };
    if (tx.commit) tx.commit();
  });
}

function gatefallStartSync() {
  var s = gatefallSync;
  if (s.timer) clearTimeout(s.timer);
  s.timer = 0;
  s.running = true;
  s.again = false;
  s.urgent = false;
  s.last = Date.now();
  var covers = s.asked;
  gatefallCopyChanges(function (err) {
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
    if (s.again && !s.away) gatefallScheduleSync(s.urgent || s.waiters.length > 0);
  });
}

// At once when `now` (the page going, a flush), else once the gap since the last copy.
function gatefallScheduleSync(now) {
  var s = gatefallSync;
  if (now) {
    gatefallStartSync();
    return;
  }
  if (s.timer) return;
  s.timer = setTimeout(gatefallStartSync, Math.max(0, s.last + kSyncGapMs - Date.now()));
}

function gatefallRequestSync(now) {
  var s = gatefallSync;
  if (s.off || s.away) return;
  s.asked++;
  if (s.running) {
    s.again = true;
    s.urgent = s.urgent || !!now;
  } else {
    gatefallScheduleSync(!!now);
  }
}

// Every write committed so far, then a copy of them at once.
function gatefallSaveNow() {
  if (gatefallApp) Module['_gf_flush_store'](gatefallApp);
  gatefallRequestSync(true);
}

// Kept in the back/forward cache, the page may be frozen at any moment and never run
// again: what is not copied yet goes now, in a copy of its own even while another runs,
// and none follows until the page is back.
function gatefallGoAway() {
  var s = gatefallSync;
  if (s.off || s.away) return;
  if (gatefallApp) Module['_gf_flush_store'](gatefallApp);
  s.away = true;
  if (s.timer) clearTimeout(s.timer);
  s.timer = 0;
  gatefallCopyChanges(function (err) {
    if (err) console.error('gatefall: the saved game could not be written to this browser\'s storage: ' + err);
  });
}

// Back from the back/forward cache: while it was away another page of the site may have
// played on the save and may hold it still, so the game in memory is no longer the saved
// one. The page starts again from the stored save, once its own last copy is there.
function gatefallComeBack() {
  var s = gatefallSync;
  if (!s.away) return;
  if (s.inFlight) s.onIdle = function () { location.reload(); };
  else location.reload();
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
  // The sound output is made on the player's first gesture (page.js), or now if that came
  // while the game was still loading.
  g.openSound = function () { Module['_gf_open_sound'](gatefallApp); };
  if (g.gestured) g.openSound();
  // Copies asked for so far, and how many of them the last finished copy covered: a
  // write seen in the store is in IndexedDB once covered reaches what asked was then.
  g.syncTickets = function () { return {asked: gatefallSync.asked, covered: gatefallSync.covered}; };
  g.flush = function () {
    return new Promise(function (resolve, reject) {
      if (!Module['_gf_flush_store'](gatefallApp)) {
        reject(new Error(g.error || 'the saved game could not be written'));
        return;
      }
      if (gatefallSync.off || gatefallSync.away) {
        reject(new Error(gatefallSync.off || 'the page is away'));
        return;
      }
      gatefallSync.waiters.push({ticket: gatefallSync.asked + 1, resolve: resolve, reject: reject});
      gatefallRequestSync(true);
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
  Object.defineProperty(g, 'frameSaves', {
    configurable: true,
    enumerable: true,
    get: function () {
      var n = Module['_gf_frame_time_count'](gatefallApp);
      var p = Module['_gf_frame_saves'](gatefallApp) >> 3;
      return Array.prototype.slice.call(HEAPF64.subarray(p, p + n));
    }
  });
  // The scene's drawing pixels per CSS pixel; pinning one (0: adapting again) is for
  // measuring one resolution against another.
  g.sceneRatio = function () { return Module['_gf_scene_ratio'](gatefallApp); };
  g.pinSceneRatio = function (ratio) { Module['_gf_pin_scene_ratio'](gatefallApp, Number(ratio) || 0); };
  // For the benchmarks only, never called in play: saves dropped instead of kept (and so
  // never copied), and one game step a drawing, so two runs from a seed match frame by frame.
  g.discardSaves = function (on) { Module['_gf_discard_saves'](gatefallApp, on ? 1 : 0); };
  g.stepPerDrawing = function (on) { Module['_gf_step_per_drawing'](gatefallApp, on ? 1 : 0); };
  // A benchmark that needs them from the first frame sets window.gatefallMeasuring before
  // the page loads.
  var measuring = window.gatefallMeasuring;
  if (measuring) {
    if (measuring.discardSaves) g.discardSaves(true);
    if (measuring.stepPerDrawing) g.stepPerDrawing(true);
  }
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
  if (document.hidden && !gatefallSync.away) gatefallSaveNow();
});
window.addEventListener('pagehide', function (e) {
  if (e.persisted) gatefallGoAway();
  else gatefallSaveNow();
});
window.addEventListener('pageshow', function (e) {
  if (e.persisted) gatefallComeBack();
});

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
      } else {
        // What IndexedDB holds now: the first copy writes only what differs from it.
        try {
          gatefallSync.copies = gatefallLocalEntries();
        } catch (e) {
          gatefallSync.copies = null;
        }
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
