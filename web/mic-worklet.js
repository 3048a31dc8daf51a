// The room's sound for the game's noise meter: every block the microphone
// gives is posted to the page (mono, the first channel), a few blocks at a
// time. Nothing is played: the output stays silent.
class HgCapture extends AudioWorkletProcessor {
  constructor() {
    super();
    this.parts = [];
    this.frames = 0;
    this.stopped = false;
    this.port.onmessage = (e) => {
      if (e.data.stop) this.stopped = true;
    };
  }

  process(inputs) {
    const input = inputs[0] && inputs[0][0];
    if (input && input.length) {
      this.parts.push(input.slice());
      this.frames += input.length;
    }
    // About 23 ms at 44.1 kHz: the meter's 50 ms sub-samples see the room
    // within a frame or two.
    if (this.frames >= 1024) {
      const samples = new Float32Array(this.frames);
      let at = 0;
      for (const p of this.parts) {
        samples.set(p, at);
        at += p.length;
      }
      this.port.postMessage({ samples }, [samples.buffer]);
      this.parts = [];
      this.frames = 0;
    }
    return !this.stopped;
  }
}
registerProcessor('hg-capture', HgCapture);
