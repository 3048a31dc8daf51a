// AudioDevice: WebAudio pulling our mixer. Where the browser has an
// AudioWorklet, a processor (web/audio-worklet.js) plays blocks that the
// main thread renders ahead and posts to it, keeping a queue full;
// otherwise a ScriptProcessor renders on the main thread as it is asked.
// Either way the render callback runs on the page's main thread, between
// frames. The context runs at the browser's rate (44,100 Hz in headless
// Chromium, 48,000 Hz on many phones) and the mixer is made at that rate, so
// the device never resamples. Browsers start a context only after a user
// gesture: it is resumed on the first tap or key (web_input.cpp).
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/console.hpp"
#include "platform/web/web_backend.hpp"

namespace {
// Process-wide by nature: the page calls in without a context, and has one device.
platform::web::WebAudioDevice* playing = nullptr;
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE float* hg_web_audio_render(int frames) {
  if (playing == nullptr || frames <= 0) return nullptr;
  return playing->Render(static_cast<std::size_t>(frames));
}

EMSCRIPTEN_KEEPALIVE double hg_web_audio_frames() {
  return playing != nullptr ? static_cast<double>(playing->framesRendered()) : 0.0;
}

// The worklet played `silent` frames of silence before mixer frame `frame`.
EMSCRIPTEN_KEEPALIVE void hg_web_audio_underrun(double frame, double silent) {
  if (playing != nullptr && frame >= 0 && silent > 0)
    playing->NoteUnderrun({static_cast<uint64_t>(frame), static_cast<uint64_t>(silent)});
}
}

namespace platform::web {

namespace {

// Frames the worklet is kept ahead by: enough to ride out a long frame of
// the main thread, which renders them (about 90 ms: a gap in a test tone
// would be a different stimulus, while the touch window is 1500 ms).
constexpr int kWorkletAheadFrames = 4096;
constexpr int kWorkletMostAheadFrames = 16384;
constexpr int kScriptProcessorFrames = 1024;

// clang-format off
EM_JS(int, hg_audio_rate, (), {
  if (!Module.hgAudio) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    const context = new Context({ latencyHint: 'interactive' });
    Module.hgAudio = { context, node: null, path: 'none', underruns: 0, capture: null,
                       anchor: null, playedFrame: 0 };
    Module.hgResumeAudio = () => {
      if (context.state !== 'running') context.resume().catch(() => {});
    };
  }
  return Module.hgAudio.context.sampleRate;
});

// Renders `frames` frames from the mixer. The test capture records what the
// audio node hands on to the destination, by mixer frame (the frames of an
// underrun's silence are not in it): window.hgTest.startCapture and
// takeCapture (app/hearing-web/test_hooks.cpp).
EM_JS(void, hg_audio_define_pull, (), {
  const audio = Module.hgAudio;
  audio.pull = (frames) => {
    const at = _hg_web_audio_render(frames);
    if (!at) return new Float32Array(frames * 2);
    return HEAPF32.slice(at >> 2, (at >> 2) + frames * 2);
  };
  audio.startCapture = () => {
    if (audio.node && audio.node.port) audio.node.port.postMessage({ capture: 'start' });
    else audio.scriptCapture = { startFrame: audio.scriptFrames || 0, left: [], right: [] };
  };
  const join = (parts) => {
    const all = new Float32Array(parts.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of parts) {
      all.set(p, at);
      at += p.length;
    }
    return all;
  };
  audio.takeCapture = () => new Promise((resolve) => {
    if (audio.node && audio.node.port) {
      audio.onCaptured = resolve;
      audio.node.port.postMessage({ capture: 'take' });
      return;
    }
    const c = audio.scriptCapture;
    audio.scriptCapture = null;
    resolve(c ? { startFrame: c.startFrame, left: join(c.left), right: join(c.right) } : null);
  });
});

EM_JS(void, hg_audio_start, (int block, int ahead, int maxAhead, int scriptFrames), {
  const audio = Module.hgAudio;
  const context = audio.context;
  const useScript = () => {
    const node = context.createScriptProcessor(scriptFrames, 0, 2);
    node.onaudioprocess = (e) => {
      const out = e.outputBuffer;
      const frames = out.length;
      // These frames play from e.playbackTime on.
      audio.anchor = { frame: audio.scriptFrames || 0, at: e.playbackTime };
      const block = audio.pull(frames);
      const left = out.getChannelData(0), right = out.getChannelData(1);
      for (let i = 0; i < frames; ++i) {
        left[i] = block[2 * i];
        right[i] = block[2 * i + 1];
      }
      if (audio.scriptCapture) {
        audio.scriptCapture.left.push(left.slice());
        audio.scriptCapture.right.push(right.slice());
      }
      audio.scriptFrames = (audio.scriptFrames || 0) + frames;
      audio.playedFrame = audio.scriptFrames;
    };
    node.connect(context.destination);
    audio.node = node;
    audio.path = 'script-processor';
    audio.aheadFrames = scriptFrames;
  };
  const useWorklet = () => {
    const node = new AudioWorkletNode(context, 'hg-output', {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
      processorOptions: { block },
    });
    // The worklet's reports are tasks of the main thread, and a busy page
    // (frames, a child's touches) runs them hundreds of ms late: waiting
    // for them would let the queue run dry. So the queue is topped up in
    // every animation frame as well, from what the audio clock says was
    // played since the last report. Counting an underrun's silence as
    // played only queues more; the next report sets it right.
    let sent = 0, played = 0, reportedAt = 0;
    const topUp = () => {
      if (audio.node !== node) return;
      const sinceReport = Math.max(0, context.currentTime - reportedAt) * context.sampleRate;
      const queued = sent - Math.min(sent, played + sinceReport);
      for (let missing = audio.aheadFrames - queued; missing > 0; missing -= block) {
        const samples = audio.pull(block);
        node.port.postMessage({ samples }, [samples.buffer]);
        sent += block;
      }
    };
    const everyFrame = () => {
      if (audio.node !== node) return;
      topUp();
      requestAnimationFrame(everyFrame);
    };
    // After an underrun the main thread was too slow for the queue: it is
    // kept longer (more latency, no more gaps), up to a limit. The page's
    // first seconds (busy starting up, compiling, nothing sounding yet) do
    // not count.
    const startedAt = context.currentTime;
    node.port.onmessage = (e) => {
      if (e.data.captured) {
        if (audio.onCaptured) audio.onCaptured(e.data.captured);
        audio.onCaptured = null;
        return;
      }
      if (e.data.underrun) {
        _hg_web_audio_underrun(e.data.underrun.frame, e.data.underrun.silent);
        if (window.hgTest && window.hgTest.recordOutput)
          (audio.underrunLog = audio.underrunLog || []).push(e.data.underrun);
        return;
      }
      if (e.data.frameAt >= 0) audio.anchor = { frame: e.data.frame, at: e.data.frameAt };
      audio.playedFrame = e.data.frame;
      // For tests that ask (hgTest.recordOutput): when the reported frame
      // reaches the output, on the page's clock.
      if (window.hgTest && window.hgTest.recordOutput && e.data.frameAt >= 0 &&
          context.getOutputTimestamp) {
        const stamp = context.getOutputTimestamp();
        const history = audio.history || (audio.history = []);
        history.push({ frame: e.data.frame,
                       outMs: stamp.performanceTime + (e.data.frameAt - stamp.contextTime) * 1000 });
        if (history.length > 40000) history.splice(0, 20000);
      }
      const warm = context.currentTime - startedAt > 3;
      if (warm && e.data.underruns > audio.underruns && audio.aheadFrames < maxAhead)
        audio.aheadFrames = Math.min(maxAhead, audio.aheadFrames + 4 * block);
      audio.underruns = e.data.underruns;
      played += e.data.consumed;
      reportedAt = e.data.at;
      topUp();
    };
    audio.aheadFrames = ahead;
    audio.node = node;
    audio.path = 'audio-worklet';
    reportedAt = context.currentTime;
    topUp();
    node.connect(context.destination);
    requestAnimationFrame(everyFrame);
  };
  audio.stopped = false;
  if (context.audioWorklet && window.AudioWorkletNode) {
    audio.path = 'loading';
    context.audioWorklet.addModule('audio-worklet.js').then(() => {
      if (!audio.stopped) useWorklet();
    }, (error) => {
      console.warn('Audio: no AudioWorklet (' + error + '), using a ScriptProcessor');
      if (!audio.stopped) useScript();
    });
  } else {
    useScript();
  }
});

// When mixer frame `frame` reaches the output, in performance.now()
// milliseconds; NaN while nothing tells. The context time comes from the
// node's last report (frames are played one after the other); the output
// timestamp maps it to the page's clock with the output's delay in it. A
// browser without one (or before it has one) gets the delays added instead.
EM_JS(double, hg_audio_output_ms, (double frame), {
  const audio = Module.hgAudio;
  if (!audio || !audio.anchor || !audio.node) return NaN;
  const context = audio.context;
  const at = audio.anchor.at + (frame - audio.anchor.frame) / context.sampleRate;
  const stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
  if (stamp && stamp.performanceTime > 0)
    return stamp.performanceTime + (at - stamp.contextTime) * 1000;
  const delay = (context.outputLatency || 0) + (context.baseLatency || 0);
  return performance.now() + (at - context.currentTime + delay) * 1000;
});

EM_JS(double, hg_audio_played_frame, (), {
  const audio = Module.hgAudio;
  return audio && audio.node ? audio.playedFrame : -1;
});

EM_JS(void, hg_audio_stop, (), {
  const audio = Module.hgAudio;
  if (!audio) return;
  audio.stopped = true;
  if (audio.node) {
    if (audio.node.port) {
      audio.node.port.onmessage = null;
      audio.node.port.postMessage({ stop: true });
    } else {
      audio.node.onaudioprocess = null;
    }
    audio.node.disconnect();
  }
  audio.node = null;
  audio.path = 'none';
  audio.anchor = null;
  audio.playedFrame = 0;
  audio.scriptFrames = 0;
});
// clang-format on

}  // namespace

int WebAudioSampleRate() {
  return hg_audio_rate();
}

WebAudioDevice::~WebAudioDevice() {
  Close();
}

bool WebAudioDevice::Open(const AudioDeviceConfig& config, AudioRenderCallback render) {
  Close();
  const int rate = WebAudioSampleRate();
  if (rate <= 0 || config.bufferFrames <= 0 || !render) {
    Console::LogWarning(rate <= 0 ? "Audio: this browser has no WebAudio; the game runs silent"
                                  : "Audio: refused " + std::to_string(config.bufferFrames) +
                                        "-frame blocks");
    return false;
  }
  config_ = config;
  config_.sampleRate = rate;
  config_.channels = 2;
  render_ = std::move(render);
  buffer_.assign(
      static_cast<std::size_t>(std::max(config.bufferFrames, kScriptProcessorFrames)) * 2, 0.0f);
  framesRendered_ = 0;
  underruns_.clear();
  open_ = true;
  playing = this;
  hg_audio_define_pull();
  hg_audio_start(config.bufferFrames, kWorkletAheadFrames, kWorkletMostAheadFrames,
                 kScriptProcessorFrames);
  return true;
}

void WebAudioDevice::Close() {
  if (!open_) return;
  hg_audio_stop();
  if (playing == this) playing = nullptr;
  open_ = false;
  render_ = nullptr;
}

std::optional<double> WebAudioDevice::OutputSeconds(uint64_t frame) const {
  if (!open_) return std::nullopt;
  const double ms = hg_audio_output_ms(static_cast<double>(frame));
  if (!std::isfinite(ms)) return std::nullopt;
  return clock_ != nullptr ? clock_->SecondsAt(ms) : ms / 1000.0;
}

std::optional<uint64_t> WebAudioDevice::FramesPlayed() const {
  if (!open_) return std::nullopt;
  const double played = hg_audio_played_frame();
  if (!(played >= 0)) return std::nullopt;
  return static_cast<uint64_t>(played);
}

std::vector<AudioUnderrun> WebAudioDevice::TakeUnderruns() {
  return std::exchange(underruns_, {});
}

void WebAudioDevice::NoteUnderrun(const AudioUnderrun& underrun) {
  // Reports the main thread has not taken (a paused game) are kept in bulk.
  if (underruns_.size() >= 1024) underruns_.erase(underruns_.begin());
  underruns_.push_back(underrun);
}

float* WebAudioDevice::Render(std::size_t frames) {
  if (buffer_.size() < frames * 2) buffer_.resize(frames * 2);
  render_(buffer_.data(), frames);
  framesRendered_ += frames;
  return buffer_.data();
}

}  // namespace platform::web
