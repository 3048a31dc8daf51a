// Microphone: getUserMedia into an AudioWorklet (web/mic-worklet.js), or a
// ScriptProcessor where there is none; the samples wait in a queue on the
// page until the game takes them.
#include "platform/web/web_microphone.hpp"

#include <emscripten.h>

#include <algorithm>

namespace platform::web {

namespace {

// The page's side of the states, as numbers.
constexpr int kOff = 0, kStarting = 1, kOn = 2, kNeedsPermission = 3, kRefused = 4, kAbsent = 5,
              kFailed = 6;
// More than this waiting (a tab in the background) is dropped, oldest first.
constexpr int kMostQueuedFrames = 2 * 48000;

// clang-format off
EM_JS(void, hg_mic_start, (int userAsked, int most), {
  if (!Module.hgAudio) return;
  const audio = Module.hgAudio;
  const context = audio.context;
  const mic = Module.hgMic || (Module.hgMic = { state: 0, problem: '', name: '', queue: [], queued: 0 });
  if (mic.state === 1 || mic.state === 2) return;
  const fail = (state, problem) => {
    mic.state = state;
    mic.problem = problem;
    console.warn('Microphone: ' + problem);
  };
  const open = () => {
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
      // State 5 is kAbsent; nothing has been opened yet, so there is nothing to release.
      fail(5, 'this browser gives the page no microphone');
      return;
    }
    mic.state = 1;
    navigator.mediaDevices.getUserMedia({
      audio: { echoCancellation: false, noiseSuppression: false, autoGainControl: false, channelCount: 1 },
      video: false,
    }).then((stream) => {
      if (mic.state !== 1) {
        // The browser's prompt can stay open for long, and a stop meanwhile sets the state back to
        // 0. The stream granted afterwards must be closed here, since hg_mic_stop ran before
        // mic.stream was set.
        stream.getTracks().forEach((t) => t.stop());
        return;
      }
      mic.stream = stream;
      const track = stream.getAudioTracks()[0];
      mic.name = track && track.label ? track.label : 'Microphone';
      const source = context.createMediaStreamSource(stream);
      const silent = context.createGain();
      silent.gain.value = 0;
      silent.connect(context.destination);
      const push = (samples) => {
        mic.queue.push(samples);
        mic.queued += samples.length;
        while (mic.queued > mic.most && mic.queue.length > 1) mic.queued -= mic.queue.shift().length;
      };
      const useScript = () => {
        const node = context.createScriptProcessor(2048, 1, 1);
        node.onaudioprocess = (e) => push(e.inputBuffer.getChannelData(0).slice());
        source.connect(node);
        node.connect(silent);
        mic.nodes = [source, node, silent];
        mic.state = 2;
      };
      if (context.audioWorklet && window.AudioWorkletNode) {
        // Loading the module takes time too, so both outcomes look at the state again before
        // wiring any nodes. If the load fails, the script processor takes over. The state stays at
        // 1 until the nodes are connected.
        context.audioWorklet.addModule('mic-worklet.js').then(() => {
          if (mic.state !== 1) return;
          const node = new AudioWorkletNode(context, 'hg-capture', { numberOfInputs: 1, numberOfOutputs: 1 });
          node.port.onmessage = (e) => push(e.data.samples);
          source.connect(node);
          node.connect(silent);
          mic.nodes = [source, node, silent];
          mic.state = 2;
        }, () => {
          if (mic.state === 1) useScript();
        });
      } else {
        useScript();
      }
    }, (error) => {
      const name = error && error.name;
      if (name === 'NotAllowedError' || name === 'SecurityError') fail(4, 'the microphone was not allowed');
      else if (name === 'NotFoundError' || name === 'OverconstrainedError') fail(5, 'no microphone was found');
      else fail(6, 'the microphone did not start (' + (error && error.message) + ')');
    });
  };
  mic.most = most;
  if (userAsked) {
    // Goes straight to getUserMedia, which may show the browser's prompt.
    open();
    return;
  }
  // Not the screener's act: only where the browser would not ask again.
  mic.state = 1;
  const ask = navigator.permissions && navigator.permissions.query
    ? navigator.permissions.query({ name: 'microphone' }) : Promise.reject(new Error('no query'));
  ask.then((status) => {
    if (status.state === 'granted') {
      // Permission is already there, so no prompt is expected; open() sets the next state itself.
      mic.state = 0;
      open();
    } else if (status.state === 'denied') {
      fail(4, 'the microphone is blocked for this page');
    } else {
      // Waits for a start with userAsked. State 3 does not trip the early return at the top, so
      // that later start gets through to open().
      mic.state = 3;
    }
  }, () => { mic.state = 3; });
});

// Ends the tracks, which releases the device, then takes the nodes apart and drops the waiting
// samples. Only starting and on become off: states 3 to 6 stay, so State() and Problem() can still
// tell why there is no sound. A second call finds empty lists and changes nothing.
EM_JS(void, hg_mic_stop, (), {
  const mic = Module.hgMic;
  if (!mic) return;
  if (mic.stream) mic.stream.getTracks().forEach((t) => t.stop());
  for (const node of mic.nodes || []) {
    // Of the nodes kept here only the AudioWorkletNode has a port; the source, the gain and the
    // script processor skip this.
    if (node.port) node.port.postMessage({ stop: true });
    node.disconnect();
  }
  mic.stream = null;
  mic.nodes = [];
  mic.queue = [];
  mic.queued = 0;
  if (mic.state === 1 || mic.state === 2) mic.state = 0;
});

EM_JS(int, hg_mic_state, (), {
  return Module.hgMic ? Module.hgMic.state : 0;
});

// The rate is that of the audio context the samples pass through, and 0 unless the microphone is
// on.
EM_JS(int, hg_mic_rate, (), {
  return Module.hgMic && Module.hgMic.state === 2 && Module.hgAudio ? Module.hgAudio.context.sampleRate : 0;
});

// Copies up to `most` waiting samples to `at`; how many.
EM_JS(int, hg_mic_take, (float* at, int most), {
  const mic = Module.hgMic;
  if (!mic) return 0;
  let n = 0;
  while (mic.queue.length && n < most) {
    // Takes whole parts from the front and splits the last one if needed. With parts of 3000 and
    // 2000 samples and most = 4096, it copies 3000 + 1096 and leaves 904 at the head for the next
    // call.
    const part = mic.queue[0];
    const count = Math.min(part.length, most - n);
    // `at` is a byte address, while HEAPF32 is indexed in floats of four bytes, hence the shift by
    // 2.
    HEAPF32.set(part.subarray(0, count), (at >> 2) + n);
    n += count;
    if (count === part.length) mic.queue.shift();
    else mic.queue[0] = part.subarray(count);
  }
  mic.queued -= n;
  return n;
});

EM_JS(int, hg_mic_text, (int which, char* at, int size), {
  const mic = Module.hgMic;
  const text = !mic ? '' : which === 0 ? mic.name : mic.problem;
  stringToUTF8(text || '', at, size);
  return lengthBytesUTF8(text || '');
});
// clang-format on

std::string Text(int which) {
  // Holds up to 255 bytes and the closing zero; stringToUTF8 cuts a longer name or problem to fit.
  char text[256];
  hg_mic_text(which, text, sizeof text);
  return text;
}

}  // namespace

// The stream and nodes belong to the page, not to this object, and would go on capturing after it
// is gone.
WebMicrophone::~WebMicrophone() {
  Stop();
}

// Returns before the microphone is open; State() shows how far it has come. The wanted rate is not
// used, so callers take the real one from Info(). Without Module.hgAudio the call does nothing.
void WebMicrophone::Start(int /*sampleRate*/, bool userAsked) {
  hg_mic_start(userAsked ? 1 : 0, kMostQueuedFrames);
}

void WebMicrophone::Stop() {
  hg_mic_stop();
}

// Asks the page anew on each call, as the state changes there between frames. An unknown number
// counts as Off.
MicrophoneState WebMicrophone::State() const {
  switch (hg_mic_state()) {
    case kStarting:
      return MicrophoneState::Starting;
    case kOn:
      return MicrophoneState::On;
    case kNeedsPermission:
      return MicrophoneState::NeedsPermission;
    case kRefused:
      return MicrophoneState::Refused;
    case kAbsent:
      return MicrophoneState::Absent;
    case kFailed:
      return MicrophoneState::Failed;
    case kOff:
    default:
      return MicrophoneState::Off;
  }
}

// Empty for Off, Starting and On. Only Failed includes the page's own text, which carries the
// browser's message.
std::string WebMicrophone::Problem() const {
  switch (State()) {
    case MicrophoneState::Refused:
      return MicrophoneRefusedProblem();
    case MicrophoneState::Absent:
      return NoMicrophoneProblem();
    case MicrophoneState::NeedsPermission:
      return "Turn the noise meter off and on to allow the microphone.";
    case MicrophoneState::Failed:
      return "The microphone did not start: " + Text(1) + ".";
    default:
      return {};
  }
}

MicrophoneInfo WebMicrophone::Info() const {
  MicrophoneInfo info;
  info.name = Text(0);
  info.sampleRate = hg_mic_rate();
  // Half the sample rate is the highest frequency the samples can hold: 48000 gives 24000. While
  // the microphone is not on, both are 0.
  info.maxFreq = info.sampleRate / 2;
  return info;
}

// Appends to `out` without clearing it and returns how many samples were added, 0 if none were
// waiting.
std::size_t WebMicrophone::Take(std::vector<float>& out) {
  std::size_t total = 0;
  // The page's queue is emptied in pieces of 4096, so a full one of 96000 samples takes 24 passes
  // and one more that gets 0. New samples arrive through page events, which do not run during this
  // loop, so it comes to an end.
  buffer_.resize(4096);
  while (true) {
    const int n = hg_mic_take(buffer_.data(), static_cast<int>(buffer_.size()));
    if (n <= 0) break;
    out.insert(out.end(), buffer_.begin(), buffer_.begin() + n);
    total += static_cast<std::size_t>(n);
  }
  return total;
}

}  // namespace platform::web
