// Plays the blocks the page's main thread renders from the game's mixer
// (interleaved stereo Float32Arrays posted to the port) and reports every
// `block` frames played, with the audio clock's time, so that the main
// thread knows how much is still queued and when each mixer frame plays:
// {frame, at} says that mixer frame `frame` plays at context time `at`
// unless the queue runs dry first.
// A block that has not arrived in time is played as silence (an underrun),
// reported as {underrun: {frame, silent}} before any frame after it: mixer
// frame `frame` came `silent` frames late.
// For tests, {capture: 'start'} records what it plays from then on, by mixer
// frame, and {capture: 'take'} posts the recording back.
class HgOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.block = (options.processorOptions && options.processorOptions.block) || 256;
    this.queue = [];
    this.offset = 0;
    this.played = 0;
    this.underruns = 0;
    this.stopped = false;
    this.frame = 0;  // the mixer frame played next
    this.dryFrom = -1;  // the mixer frame an underrun in progress holds back
    this.drySilent = 0;
    this.capture = null;
    this.port.onmessage = (e) => {
      if (e.data.samples) this.queue.push(e.data.samples);
      if (e.data.stop) this.stopped = true;
      if (e.data.capture === 'start') this.capture = { startFrame: this.frame, left: [], right: [] };
      if (e.data.capture === 'take') this.takeCapture();
    };
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    const frames = left.length;
    let i = 0;
    if (this.dryFrom >= 0 && this.queue.length) {
      // The silence is over: said before the frames it held back.
      this.port.postMessage({ underrun: { frame: this.dryFrom, silent: this.drySilent } });
      this.dryFrom = -1;
      this.drySilent = 0;
    }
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
    this.frame += i;
    if (this.capture && i > 0) {
      this.capture.left.push(left.slice(0, i));
      this.capture.right.push(right.slice(0, i));
    }
    if (i < frames) {
      left.fill(0, i);
      right.fill(0, i);
      ++this.underruns;
      if (this.dryFrom < 0) this.dryFrom = this.frame;
      this.drySilent += frames - i;
    }
    if (this.played >= this.block) {
      const at = currentTime + frames / sampleRate;
      this.port.postMessage({
        consumed: this.played, underruns: this.underruns, at: currentTime, frame: this.frame,
        frameAt: this.dryFrom >= 0 ? -1 : at,
      });
      this.played = 0;
    }
    return !this.stopped;
  }

  takeCapture() {
    const c = this.capture;
    this.capture = null;
    const join = (parts) => {
      const all = new Float32Array(parts.reduce((n, p) => n + p.length, 0));
      let at = 0;
      for (const p of parts) {
        all.set(p, at);
        at += p.length;
      }
      return all;
    };
    this.port.postMessage({ captured: c && { startFrame: c.startFrame, left: join(c.left), right: join(c.right) } });
  }
}
registerProcessor('hg-output', HgOutput);
