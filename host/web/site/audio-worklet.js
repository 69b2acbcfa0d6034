// The sound output of the browser edition: plays what the program's page sends, at the
// synthesizer's own rate (the page keeps its queue filled, see tn.js), and measures the level of
// what it plays (the tests compare it with a recording of the headless host).
'use strict';

const LEVEL_BLOCK = 16384; // samples per level report

class TnOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.pieces = [];
    this.offset = 0;      // into pieces[0]
    this.squares = 0;
    this.counted = 0;
    this.underruns = 0;
    this.started = false;
    this.silent = false;   // told that silence follows: running dry is no gap then
    this.port.onmessage = (e) => {
      this.started = true;
      this.silent = e.data.silence === true;
      if (!this.silent) this.pieces.push(e.data);
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let i = 0;
    while (i < out.length && this.pieces.length) {
      const piece = this.pieces[0];
      const n = Math.min(out.length - i, piece.length - this.offset);
      out.set(piece.subarray(this.offset, this.offset + n), i);
      i += n;
      this.offset += n;
      if (this.offset === piece.length) {
        this.pieces.shift();
        this.offset = 0;
      }
    }
    if (i < out.length) {
      out.fill(0, i);
      if (this.started && !this.silent) ++this.underruns;
    }
    for (let k = 0; k < out.length; ++k) this.squares += out[k] * out[k];
    this.counted += out.length;
    if (this.counted >= LEVEL_BLOCK) {
      this.port.postMessage({ squares: this.squares, samples: this.counted, underruns: this.underruns });
      this.squares = 0;
      this.counted = 0;
      this.underruns = 0;
    }
    return true;
  }
}

registerProcessor('tn-output', TnOutput);
