"use strict";
// The page's sound output (index.html), on the browser's audio thread: plays the blocks of
// interleaved stereo samples that the page posts as the demo mixes them, silence when none is
// waiting, and tells the page every few render quanta how many frames it has taken and at which
// frame of the context's clock, so that the page knows how much is queued without shared memory.
// Where no worklet can run (a page served over plain http), the page loads this file as a plain
// script and plays the same queue through the older ScriptProcessorNode on its own thread.
const reportEvery = 8;  // quanta of 128 frames: 1024 frames, 21 ms at 48 kHz

// The blocks waiting to be played, and how many frames have been taken from them since the start.
class SoundQueue {
  constructor() {
    this.blocks = [];
    this.offset = 0;  // samples of blocks[0] already played
    this.taken = 0;
  }

  push(block) { this.blocks.push(block); }

  // Fills both channels from the waiting blocks, and with silence once none is left.
  fill(left, right) {
    let i = 0;
    while (i < left.length && this.blocks.length) {
      const block = this.blocks[0];
      for (; i < left.length && this.offset < block.length; this.offset += 2, ++i) {
        left[i] = block[this.offset];
        right[i] = block[this.offset + 1];
      }
      if (this.offset >= block.length) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    left.fill(0, i);
    right.fill(0, i);
    this.taken += i;
  }
}

if (typeof registerProcessor === "function") {
  class QuendralisSound extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new SoundQueue();
      this.quanta = 0;
      this.open = true;
      this.port.onmessage = e => { if (e.data) this.queue.push(e.data); else this.open = false; };
    }

    process(inputs, outputs) {
      const [left, right] = outputs[0];
      this.queue.fill(left, right);
      if (++this.quanta % reportEvery === 0) this.port.postMessage({ taken: this.queue.taken, frame: currentFrame + left.length });
      return this.open;
    }
  }

  registerProcessor("quendralis-sound", QuendralisSound);
}
