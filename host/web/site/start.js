// The start page: which pack the editions read, and opening one of the reader's own.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);

  function sizeText(bytes) {
    return bytes >= 1048576 ? (bytes / 1048576).toFixed(1) + ' MB' : Math.ceil(bytes / 1024) + ' KB';
  }

  async function show() {
    let own = null;
    try {
      own = await TnPacks.ownInfo();
    } catch (e) {
      $('pack-error').textContent = 'This browser keeps no files for the page (' + e.message + ').';
    }
    const reading = own && TnPacks.choice() === 'own';
    $('pack-read').textContent = reading
      ? 'Reading your own pack: ' + own.name + ' (' + sizeText(own.size) + ', opened ' +
        new Date(own.added).toLocaleString() + ').'
      : 'Reading the sample issue that comes with this site.';
    $('pack-own').hidden = !own || reading;
    $('pack-sample').hidden = !reading;
    $('pack-forget').hidden = !own;
  }

  async function keep(file) {
    $('pack-error').textContent = '';
    try {
      await TnPacks.keepOwn(file);
    } catch (e) {
      $('pack-error').textContent = e.message;
    }
    await show();
  }

  $('pack-file').addEventListener('change', (e) => {
    if (e.target.files.length) keep(e.target.files[0]);
    e.target.value = '';
  });
  $('pack-own').addEventListener('click', () => { TnPacks.choose('own'); show(); });
  $('pack-sample').addEventListener('click', () => { TnPacks.choose('sample'); show(); });
  $('pack-forget').addEventListener('click', async () => { await TnPacks.forgetOwn(); show(); });

  const area = document.body;
  area.addEventListener('dragover', (e) => {
    e.preventDefault();
    $('pack').classList.add('dragging');
  });
  area.addEventListener('dragleave', () => $('pack').classList.remove('dragging'));
  area.addEventListener('drop', (e) => {
    e.preventDefault();
    $('pack').classList.remove('dragging');
    if (e.dataTransfer.files.length) keep(e.dataTransfer.files[0]);
  });
  show();
})();
