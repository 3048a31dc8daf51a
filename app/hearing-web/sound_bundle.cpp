/*
 * Collects clips synthesized in a Web Worker and hands them over through two shared futures, one
 * for the test tones and one for the game sounds. StartMakingSounds sets up the shared `arrival`
 * state and starts the worker, whose messages wait in a JavaScript queue until TakeArrivedSounds
 * drains it. For each clip the script gets room from hg_sound_buffer, writes the samples, then
 * calls hg_sound_arrived, which moves that same buffer into a clip, so the two calls must stay
 * paired and in that order.
 */
#include "sound_bundle.hpp"

#include <emscripten.h>

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "assets/calibrated_tones.hpp"
#include "platform/core/console.hpp"

namespace {

struct Arrival {
  std::promise<assets::GameSounds> sounds;
  std::promise<hearing_web::Clips> testTones;
  // Sized up front with empty slots, so a tone can be stored by its index whatever the order of
  // arrival.
  hearing_web::Clips toneClips = hearing_web::Clips(assets::kTestToneCount);
  hearing_web::Clips soundClips;
  int tones = 0;
  int soundsHere = 0;
  int expectedSounds = 0;
  int rate = 0;
  bool done = false;
  std::vector<float> buffer;
};
// Null until StartMakingSounds first runs; the exported functions check for that.
Arrival* arrival = nullptr;

void MakeHere() {
  if (arrival == nullptr || arrival->done) return;
  // Set first, so that clips still queued are ignored from here on.
  arrival->done = true;
  platform::Console::LogWarning("Sounds: made on the page's main thread (no worker)");
  assets::TestToneShape shape = assets::DefaultTestToneShape();
  shape.sampleRate = arrival->rate;
  arrival->testTones.set_value(assets::SynthesizeTestTones(shape));
  arrival->sounds.set_value(assets::SynthesizeGameSounds(arrival->rate));
}

}  // namespace

extern "C" {

// Room for one clip's samples, which the page then writes.
EMSCRIPTEN_KEEPALIVE float* hg_sound_buffer(int count) {
  if (arrival == nullptr || count <= 0) return nullptr;
  arrival->buffer.assign(static_cast<std::size_t>(count), 0.0f);
  return arrival->buffer.data();
}

// kind 0: test tone `index`; 1: sound `index` of GameSounds::All().
EMSCRIPTEN_KEEPALIVE void hg_sound_arrived(int kind, int index, const char* name, int channels,
                                           int rate) {
  if (arrival == nullptr || arrival->done) return;
  try {
    auto clip = platform::AudioClip::Create(name, std::move(arrival->buffer), channels, rate);
    // A moved-from vector has unspecified contents; this leaves it definitely empty.
    arrival->buffer = {};
    if (kind == 0 && index >= 0 && index < assets::kTestToneCount) {
      auto& slot = arrival->toneClips[static_cast<std::size_t>(index)];
      // Only the first clip in a slot counts, so a repeated index cannot make the set look
      // complete.
      if (!slot) ++arrival->tones;
      slot = std::move(clip);
      // The tones are released as soon as the last is in, without waiting for the sounds.
      if (arrival->tones == assets::kTestToneCount)
        arrival->testTones.set_value(arrival->toneClips);
    } else if (kind == 1 && index >= 0 && index < arrival->expectedSounds) {
      auto& slot = arrival->soundClips[static_cast<std::size_t>(index)];
      if (!slot) ++arrival->soundsHere;
      slot = std::move(clip);
    }
  } catch (const std::exception& e) {
    platform::Console::LogError(std::string("Sounds: ") + name + ": " + e.what());
  }
}

EMSCRIPTEN_KEEPALIVE void hg_sounds_done(int failed) {
  if (arrival == nullptr || arrival->done) return;
  if (failed != 0 || arrival->tones < assets::kTestToneCount ||
      arrival->soundsHere < arrival->expectedSounds) {
    MakeHere();
    return;
  }
  arrival->done = true;
  try {
    arrival->sounds.set_value(assets::GameSounds::FromAll(arrival->soundClips));
  } catch (const std::exception& e) {
    platform::Console::LogError(std::string("Sounds: ") + e.what());
  }
}
}

namespace hearing_web {

namespace {

// clang-format off
EM_JS(int, hg_sounds_start, (int rate), {
  const queue = [];
  Module.hgSounds = { queue, failed: false, ended: false };
  if (!window.Worker) return 0;
  let worker;
  try {
    // The constructor can throw, which returns 0; a script that fails later is reported through
    // onerror and the queue instead.
    worker = new Worker('sound-worker.js');
  } catch (e) {
    console.warn('Sounds: no worker (' + e + ')');
    return 0;
  }
  worker.onmessage = (e) => {
    if (e.data.error) {
      console.warn('Sounds: ' + e.data.error);
      Module.hgSounds.failed = true;
    }
    queue.push(e.data);
    if (e.data.done || e.data.error) worker.terminate();
  };
  worker.onerror = (e) => {
    console.warn('Sounds: the worker failed: ' + (e.message || e));
    queue.push({ error: String(e.message || e) });
    worker.terminate();
  };
  worker.postMessage({ rate });
  return 1;
});

// Takes clips off the queue until about `budget` samples were copied
// (always at least one clip); 1 once the worker has ended.
EM_JS(int, hg_sounds_take, (int budget), {
  const s = Module.hgSounds;
  if (!s) return 0;
  let copied = 0;
  while (s.queue.length && (copied === 0 || copied < budget)) {
    // The budget is checked before a clip is taken: of three clips of 600,000 samples, the second
    // still goes in at 600,000 copied, and the third waits because 1,200,000 exceeds 1,048,576.
    const m = s.queue.shift();
    // The end message queues behind the clips, so those posted earlier have been taken by now.
    if (m.done || m.error) {
      _hg_sounds_done(m.error ? 1 : 0);
      s.ended = true;
      return 1;
    }
    const at = _hg_sound_buffer(m.samples.length);
    if (!at) continue;
    // `at` is a byte address and HEAPF32 counts four-byte floats: 4096 becomes index 1024.
    HEAPF32.set(m.samples, at >> 2);
    const bytes = lengthBytesUTF8(m.name) + 1;
    const name = _malloc(bytes);
    stringToUTF8(m.name, name, bytes);
    _hg_sound_arrived(m.kind === 'tone' ? 0 : 1, m.index, name, m.channels, m.rate);
    _free(name);
    copied += m.samples.length;
  }
  return s.ended ? 1 : 0;
});
// clang-format on

// About 20 ms of copying on a slow phone's main thread.
constexpr int kSamplesPerFrame = 1 << 20;

}  // namespace

ArrivingSounds StartMakingSounds(int sampleRate) {
  delete arrival;
  arrival = new Arrival();
  arrival->rate = sampleRate;
  // An empty GameSounds already lists its slots, so their number is taken from there.
  arrival->expectedSounds = static_cast<int>(assets::GameSounds{}.All().size());
  arrival->soundClips.resize(static_cast<std::size_t>(arrival->expectedSounds));
  ArrivingSounds out{arrival->sounds.get_future().share(), arrival->testTones.get_future().share()};
  if (hg_sounds_start(sampleRate) == 0) MakeHere();
  return out;
}

void TakeArrivedSounds() {
  if (arrival == nullptr || arrival->done) return;
  (void)hg_sounds_take(kSamplesPerFrame);
}

}  // namespace hearing_web
