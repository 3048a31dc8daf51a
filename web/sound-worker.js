// Makes the game's test tones, music and effects away from the page's main
// thread (hearing-sounds.wasm, app/hearing-web/sound_worker.cpp) and posts
// each clip to the page. The page asks with {rate}: the audio context's.
let ready = false;
const asked = [];
self.Module = {
  onRuntimeInitialized: () => {
    ready = true;
    for (const rate of asked.splice(0)) Module._hg_make_sounds(rate);
  },
  printErr: (text) => console.warn('Sound worker: ' + text),
  onAbort: (what) => postMessage({ error: 'the sound worker stopped: ' + what }),
};
self.onmessage = (e) => {
  if (ready) Module._hg_make_sounds(e.data.rate);
  else asked.push(e.data.rate);
};
importScripts('hearing-sounds.js');
