// The reader's own TN15.DAT, kept in the browser's IndexedDB beside the site's sample pack, and
// which of the two the editions read. Shared by the start page and the edition pages.
'use strict';

const TnPacks = (() => {
  const DB = 'tavir-nolke-packs';
  const STORE = 'packs';
  const CHOICE = 'tavir-nolke-pack';  // localStorage: "own" or "sample"

  function open() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(DB, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(STORE);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  async function run(mode, work) {
    const db = await open();
    try {
      return await new Promise((resolve, reject) => {
        const tx = db.transaction(STORE, mode);
        const request = work(tx.objectStore(STORE));
        tx.oncomplete = () => resolve(request ? request.result : undefined);
        tx.onerror = () => reject(tx.error);
        tx.onabort = () => reject(tx.error);
      });
    } finally {
      db.close();
    }
  }

  // What the programs check before they read a pack (docs/pack-format.md, "Packs the readers
  // refuse"): the signature, and a directory whose every entry lies within the file. Returns why
  // the bytes cannot be used, or '' when they can.
  const SIGNATURE = 'Tavir Nolke 15.';
  const HEADER_BYTES = 17;
  const ENTRY_BYTES = 21;
  const MAX_ENTRIES = 100;
  const COUNT_MASK = 0x5a;
  const MAX_NAME = 12;
  function packProblem(bytes) {
    if (bytes.length < HEADER_BYTES || String.fromCharCode(...bytes.subarray(0, SIGNATURE.length)) !== SIGNATURE) {
      return 'wrong signature, it is not a Tavir Nolke 15 pack';
    }
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const count = view.getUint16(15, true) ^ COUNT_MASK;
    if (count > MAX_ENTRIES) return 'its directory claims ' + count + ' members, more than ' + MAX_ENTRIES;
    if (HEADER_BYTES + ENTRY_BYTES * count > bytes.length) return 'its directory runs past the end of the file';
    for (let i = 1; i <= count; ++i) {
      const entry = HEADER_BYTES + ENTRY_BYTES * (i - 1);
      if (bytes[entry] > MAX_NAME) return 'directory entry ' + i + ' has a name longer than 12';
      const offset = view.getUint32(entry + 13, true);
      const size = view.getUint32(entry + 17, true);
      if (offset + size > bytes.length) return 'member ' + i + ' lies beyond the end of the file (the file is cut short or damaged)';
    }
    return '';
  }

  return {
    // {name, size, added} of the reader's own pack, or null.
    async ownInfo() {
      const own = await run('readonly', (store) => store.get('own'));
      return own ? { name: own.name, size: own.size, added: own.added } : null;
    },
    // Keeps `file` as the reader's own pack when the programs can read it; otherwise throws,
    // and the pack read so far stays.
    async keepOwn(file) {
      const data = await file.arrayBuffer();
      const problem = packProblem(new Uint8Array(data));
      if (problem) {
        const kept = await this.ownInfo().catch(() => null);
        const still = kept && this.choice() === 'own' ? 'your pack ' + kept.name : 'the sample issue';
        const what = problem.startsWith('wrong signature')
          ? ' is not a TN15.DAT pack (it does not start with "' + SIGNATURE + '")'
          : ' cannot be used: ' + problem;
        throw new Error(file.name + what + '. It was not kept; ' + still + ' is read as before.');
      }
      await run('readwrite', (store) =>
        store.put({ name: file.name, size: file.size, added: Date.now(), data }, 'own'));
      localStorage.setItem(CHOICE, 'own');
    },
    async forgetOwn() {
      await run('readwrite', (store) => store.delete('own'));
      localStorage.setItem(CHOICE, 'sample');
    },
    choice() {
      return localStorage.getItem(CHOICE) === 'own' ? 'own' : 'sample';
    },
    choose(which) {
      localStorage.setItem(CHOICE, which);
    },
    // The address of the site's sample pack: a page names it in data-sample (its file name carries
    // a content hash, see scripts/web_site.py).
    sampleUrl() {
      return document.body.dataset.sample || 'TN15.DAT';
    },
    // The bytes of the chosen pack: the own one when chosen, kept and readable, else the site's
    // sample; `problem` says why an own pack was passed over.
    async chosenBytes(sampleUrl = this.sampleUrl()) {
      let problem = '';
      if (this.choice() === 'own') {
        const own = await run('readonly', (store) => store.get('own')).catch(() => null);
        if (own) {
          const bytes = new Uint8Array(own.data);
          problem = packProblem(bytes);
          if (!problem) return { bytes, own: true, problem };
          problem = 'your pack ' + own.name + ' cannot be used (' + problem + '); the sample issue is read instead';
        }
      }
      const response = await fetch(sampleUrl);
      if (!response.ok) throw new Error('the sample pack ' + sampleUrl + ' could not be loaded (' + response.status + ')');
      return { bytes: new Uint8Array(await response.arrayBuffer()), own: false, problem };
    },
    packProblem,
  };
})();
