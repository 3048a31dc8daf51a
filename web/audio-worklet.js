// Plays the blocks the page's main thread renders from the game's mixer
// (interleaved stereo Float32Arrays posted to the port) and reports every
// `block` frames played, so that the main thread renders as many again.
// A block that has not arrived in time is played as silence (an underrun).
class HgOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.block = (options.processorOptions && options.processorOptions.block) || 256;
    this.queue = [];
    this.offset = 0;
    this.played = 0;
    this.underruns = 0;
    this.stopped = false;
    this.port.onmessage = (e) => {
      if (e.data.samples) this.queue.push(e.data.samples);
      if (e.data.stop) this.stopped = true;
    };
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    const frames = left.length;
    let i = 0;
    while (i < frames && this.queue.length) {
      const chunk = this.queue[0];
      const chunkFrames = chunk.length / 2;
      while (i < frames && this.offset < chunkFrames) {
        left[i] = chunk[2 * this.offset];
        right[i] = chunk[2 * this.offset + 1];
        ++i;
        ++this.offset;
      }
      if (this.offset >= chunkFrames) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    this.played += i;
    if (i < frames) {
      left.fill(0, i);
      right.fill(0, i);
      ++this.underruns;
    }
    if (this.played >= this.block) {
      this.port.postMessage({ consumed: this.played, underruns: this.underruns });
      this.played = 0;
    }
    return !this.stopped;
  }
}
registerProcessor('hg-output', HgOutput);
