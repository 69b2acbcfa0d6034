// The sound output of the browser edition: plays what the program's page sends, at the
// synthesizer's own rate, and asks for more when its queue runs low. It also measures
// the level of what it plays (the tests compare it with a recording of the headless host).
'use strict';

// Below LOW waiting samples (about 10 ms at 49,716 Hz) it asks for enough to reach HIGH (31 ms):
// that covers the page's busy moments and keeps the sound within 100 ms of the program.
const LOW = 512;
const HIGH = 1536;
const LEVEL_BLOCK = 4096; // samples per level report

class TnOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.pieces = [];
    this.offset = 0;      // into pieces[0]
    this.queued = 0;
    this.asked = false;
    this.squares = 0;
    this.counted = 0;
    this.underruns = 0;
    this.started = false;
    this.port.onmessage = (e) => {
      this.started = true;
      this.pieces.push(e.data);
      this.queued += e.data.length;
      this.asked = false;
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
      this.queued -= n;
      if (this.offset === piece.length) {
        this.pieces.shift();
        this.offset = 0;
      }
    }
    if (i < out.length) {
      out.fill(0, i);
      if (this.started) ++this.underruns;
    }
    for (let k = 0; k < out.length; ++k) this.squares += out[k] * out[k];
    this.counted += out.length;
    if (this.counted >= LEVEL_BLOCK) {
      this.port.postMessage({ squares: this.squares, samples: this.counted, underruns: this.underruns });
      this.squares = 0;
      this.counted = 0;
      this.underruns = 0;
    }
    if (!this.asked && this.queued < LOW) {
      this.port.postMessage({ need: HIGH - this.queued });
      this.asked = true;
    }
    return true;
  }
}

registerProcessor('tn-output', TnOutput);
