// A picture member of a pack, for the start page: the pack's directory read as the pack reader
// reads it (pack/pack.h: the signature, the masked count, the names stored reversed and
// substituted) and the member's PCX decoded (8 bits, one plane, the palette after the 0Ch mark),
// with the colours as the adapter's 6-bit DAC shows them.
'use strict';

const TnPackPicture = (() => {
  const SIGNATURE = 'Tavir Nolke 15.';
  const COUNT_MASK = 0x5a;
  const ENTRY_BYTES = 21;
  const MAX_ENTRIES = 100;

  // Stored byte -> plain byte: the 254 values other than 0Ah and 0Dh in an affine order, as
  // MakeScrambleTable in pack/pack.h builds it.
  const SCRAMBLE = (() => {
    const others = [];
    for (let v = 0; v < 256; ++v) if (v !== 0x0a && v !== 0x0d) others.push(v);
    const table = new Uint8Array(256);
    table[0x0a] = 0x0a;
    table[0x0d] = 0x0d;
    others.forEach((v, i) => { table[v] = others[(i * 73 + 41) % 254]; });
    return table;
  })();

  // name -> {offset, size}; the later of equal names wins. Null for a pack that is foreign or
  // whose directory does not fit the file.
  function directory(bytes) {
    if (bytes.length < SIGNATURE.length + 2) return null;
    if (String.fromCharCode(...bytes.subarray(0, SIGNATURE.length)) !== SIGNATURE) return null;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const count = view.getUint16(15, true) ^ COUNT_MASK;
    if (count > MAX_ENTRIES || 17 + count * ENTRY_BYTES > bytes.length) return null;
    const members = new Map();
    for (let i = 0; i < count; ++i) {
      const at = 17 + i * ENTRY_BYTES;
      const length = bytes[at];
      if (length > 12) return null;
      let name = '';
      for (let k = length; k >= 1; --k) name += String.fromCharCode(SCRAMBLE[bytes[at + k]]);
      const offset = view.getUint32(at + 13, true);
      const size = view.getUint32(at + 17, true);
      if (offset + size > bytes.length) return null;
      members.set(name, { offset, size });
    }
    return members;
  }

  // {width, height, rgba} of an 8-bit PCX, or null.
  function decodePcx(file) {
    if (file.length < 128 + 769 || file[3] !== 8 || file[65] !== 1 || file[file.length - 769] !== 0x0c) return null;
    const view = new DataView(file.buffer, file.byteOffset, file.byteLength);
    const width = view.getUint16(8, true) - view.getUint16(4, true) + 1;
    const height = view.getUint16(10, true) - view.getUint16(6, true) + 1;
    const perLine = view.getUint16(66, true);
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || perLine < width) return null;
    const palette = file.subarray(file.length - 768);
    // The DAC keeps 6 bits of each component; they show scaled to 8 as the machine's frames do.
    const dac = (v) => ((v >> 2) << 2) | (v >> 6);
    const rgba = new Uint8ClampedArray(width * height * 4);
    const end = file.length - 769;
    let pos = 128;
    let run = 0;  // a run that passes a row's end goes on in the next row
    let value = 0;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < perLine; ++x) {
        if (run === 0) {
          if (pos >= end) return { width, height, rgba };
          value = file[pos++];
          run = 1;
          if (value > 192) {
            run = value - 192;
            value = pos < end ? file[pos++] : 0;
          }
        }
        --run;
        if (x >= width) continue;
        const o = (y * width + x) * 4;
        rgba[o] = dac(palette[value * 3]);
        rgba[o + 1] = dac(palette[value * 3 + 1]);
        rgba[o + 2] = dac(palette[value * 3 + 2]);
        rgba[o + 3] = 255;
      }
    }
    return { width, height, rgba };
  }

  return {
    // Draws the first of `names` that the pack holds and decodes into `canvas`; false when none.
    draw(canvas, packBytes, names) {
      const members = directory(packBytes);
      if (!members) return false;
      for (const name of names) {
        const member = members.get(name);
        if (!member) continue;
        const picture = decodePcx(packBytes.subarray(member.offset, member.offset + member.size));
        if (!picture) continue;
        canvas.width = picture.width;
        canvas.height = picture.height;
        canvas.getContext('2d').putImageData(new ImageData(picture.rgba, picture.width, picture.height), 0, 0);
        return true;
      }
      return false;
    },
  };
})();
