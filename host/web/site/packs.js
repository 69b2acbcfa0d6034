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

  // A pack starts with the signature; anything else is refused at once, so a wrong file
  // never replaces a pack that works.
  const SIGNATURE = 'Tavir Nolke 15.';
  async function looksLikePack(file) {
    const head = new Uint8Array(await file.slice(0, SIGNATURE.length).arrayBuffer());
    return String.fromCharCode(...head) === SIGNATURE;
  }

  return {
    // {name, size, added} of the reader's own pack, or null.
    async ownInfo() {
      const own = await run('readonly', (store) => store.get('own'));
      return own ? { name: own.name, size: own.size, added: own.added } : null;
    },
    async ownBytes() {
      const own = await run('readonly', (store) => store.get('own'));
      return own ? new Uint8Array(own.data) : null;
    },
    async keepOwn(file) {
      if (!(await looksLikePack(file))) throw new Error(file.name + ' is not a TN15.DAT pack (it does not start with "' + SIGNATURE + '")');
      const data = await file.arrayBuffer();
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
    // The bytes of the chosen pack: the own one when chosen and kept, else the site's sample.
    async chosenBytes(sampleUrl) {
      if (this.choice() === 'own') {
        const own = await this.ownBytes().catch(() => null);
        if (own) return { bytes: own, own: true };
      }
      const response = await fetch(sampleUrl);
      if (!response.ok) throw new Error('the sample pack ' + sampleUrl + ' could not be loaded (' + response.status + ')');
      return { bytes: new Uint8Array(await response.arrayBuffer()), own: false };
    },
  };
})();
