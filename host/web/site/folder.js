// The programs' folder in the browser: one IndexedDB record a file, shared by every tab of the
// site. A page reads the whole folder when it starts and writes back, file by file, only what its
// program changed, so that a tab never removes or overwrites what another tab saved. Of the tabs of
// one edition only one saves (it holds the edition's lock); the others run read-only.
'use strict';

const TnFolder = (() => {
  // The database and record layout of Emscripten's IDBFS, which kept the folder before: the files
  // a reader saved with an older page are read as they are.
  const DB = '/store';
  const DB_VERSION = 21;
  const FILES = 'FILE_DATA';
  const PREFIX = '/store/';
  const FILE_MODE = 0o100666;
  // localStorage: files written while a page closed, until IndexedDB has them.
  const BACKUP = 'tavir-nolke-dir-backup';
  const LOCK = 'tavir-nolke-writer-';

  function open() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(DB, DB_VERSION);
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains(FILES)) {
          db.createObjectStore(FILES).createIndex('timestamp', 'timestamp', { unique: false });
        }
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('another page holds an older copy of the storage open'));
    });
  }

  // Runs `work(store)` in one transaction; resolves when it is committed.
  async function transaction(mode, work) {
    const db = await open();
    try {
      return await new Promise((resolve, reject) => {
        const tx = db.transaction(FILES, mode);
        let result;
        Promise.resolve(work(tx.objectStore(FILES))).then((r) => { result = r; }, (e) => { tx.abort(); reject(e); });
        tx.oncomplete = () => resolve(result);
        tx.onerror = () => reject(tx.error);
        tx.onabort = () => reject(tx.error || new Error('the browser gave up writing'));
      });
    } finally {
      db.close();
    }
  }

  const ask = (request) => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });

  const time = (record) => (record && record.timestamp ? new Date(record.timestamp).getTime() : 0);
  const plainName = (name) => typeof name === 'string' && name !== '' && !name.includes('/');

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

  function readBackup() {
    try {
      const backup = JSON.parse(localStorage.getItem(BACKUP) || '{}');
      return backup && typeof backup === 'object' ? backup : {};
    } catch {
      return {};
    }
  }

  // What a closing page could not finish in IndexedDB: each file taken over where it is newer
  // than the record, then dropped from the backup.
  async function takeBackup() {
    const backup = readBackup();
    const names = Object.keys(backup).filter(plainName);
    if (!names.length) return;
    await transaction('readwrite', async (store) => {
      for (const name of names) {
        // (An older page kept the bare bytes, or null for a removed file.)
        const entry = typeof backup[name] === 'object' && backup[name] !== null ? backup[name]
          : { time: Date.now(), data: backup[name] };
        if (typeof entry.time !== 'number' || (entry.data !== null && typeof entry.data !== 'string')) continue;
        const record = await ask(store.get(PREFIX + name));
        if (time(record) >= entry.time) continue;
        if (entry.data === null) store.delete(PREFIX + name);
        else store.put({ timestamp: new Date(entry.time), mode: FILE_MODE, contents: fromBase64(entry.data) }, PREFIX + name);
      }
    });
    const left = readBackup();
    for (const name of names) {
      if (left[name] && backup[name] && left[name].time === backup[name].time) delete left[name];
    }
    if (Object.keys(left).length) localStorage.setItem(BACKUP, JSON.stringify(left));
    else localStorage.removeItem(BACKUP);
  }

  // The edition's writer lock: resolves to true when this page holds it (until the page goes),
  // false when another tab has it. Without Web Locks (a page not from https:// or localhost)
  // every tab saves, and the later save of a file wins.
  function tryLock(program) {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks.request(LOCK + program, { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;
      });
    });
  }

  // Resolves once the other tab has let the lock go; this page holds it from then on. Rejects
  // when `signal` gives up the wait.
  function waitLock(program, signal) {
    return new Promise((resolve, reject) => {
      navigator.locks.request(LOCK + program, { signal }, () => {
        resolve();
        return new Promise(() => {});
      }).catch(reject);
    });
  }

  return {
    tryLock,
    waitLock,

    // Every file of the folder: Map name -> {bytes, time}. A closing page's backup is taken first.
    async readAll() {
      try {
        await takeBackup();
      } catch (e) {
        console.warn('the files kept while a page closed could not be taken back: ' + e.message);
      }
      return transaction('readonly', async (store) => {
        const files = new Map();
        const [keys, values] = await Promise.all([ask(store.getAllKeys()), ask(store.getAll())]);
        keys.forEach((key, i) => {
          const record = values[i];
          if (typeof key !== 'string' || !key.startsWith(PREFIX) || !record || !record.contents) return;
          const name = key.slice(PREFIX.length);
          if (plainName(name)) files.set(name, { bytes: new Uint8Array(record.contents), time: time(record) });
        });
        return files;
      });
    },

    // Writes the changed files ({name: bytes, or null for a removed one}) in one transaction.
    // `known` has the time of each file as this page last read or wrote it; a file another page
    // wrote since is still replaced (the later save wins) and named in the result.
    async write(changes, known) {
      const when = Date.now();
      const overwritten = await transaction('readwrite', async (store) => {
        const others = [];
        for (const [name, bytes] of Object.entries(changes)) {
          const record = await ask(store.get(PREFIX + name));
          if (record && time(record) !== (known.get(name) || 0)) others.push(name);
          if (bytes === null) store.delete(PREFIX + name);
          else store.put({ timestamp: new Date(when), mode: FILE_MODE, contents: bytes }, PREFIX + name);
        }
        return others;
      });
      for (const name of Object.keys(changes)) known.set(name, changes[name] === null ? 0 : when);
      return overwritten;
    },

    // While the page closes: the changed files into localStorage, which the browser keeps at once
    // (a transaction begun now may never finish). The next page to start takes them over.
    backUp(changes) {
      const backup = readBackup();
      const when = Date.now();
      for (const [name, bytes] of Object.entries(changes)) {
        backup[name] = { time: when, data: bytes === null ? null : toBase64(bytes) };
      }
      localStorage.setItem(BACKUP, JSON.stringify(backup));
    },
  };
})();
