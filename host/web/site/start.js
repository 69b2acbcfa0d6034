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
    showTitlePicture();
  }

  // The title picture of the pack the editions read (the one the graphics edition shows most).
  const TITLE_PICTURES = ['TN15.PCX', 'AAA6.PCX', 'TN15_3.PCX', 'PROBA3.PCX', 'AAA7.PCX', 'C1.PCX'];
  async function showTitlePicture() {
    const canvas = $('title-picture');
    try {
      const pack = await TnPacks.chosenBytes();
      canvas.hidden = !TnPackPicture.draw(canvas, pack.bytes, TITLE_PICTURES);
      canvas.dataset.drawn = pack.own ? 'own' : 'sample';  // (for the tests: the picture is there)
    } catch (e) {
      canvas.hidden = true;
    }
  }

  // The screenshots are there when the site was built with them (scripts/web_start_page.sh, which
  // also shows the link to the issue as a plain web page when it made one).
  for (const img of document.querySelectorAll('.edition img')) {
    if (img.complete && !img.naturalWidth) img.hidden = true;
    img.addEventListener('error', () => { img.hidden = true; });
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
