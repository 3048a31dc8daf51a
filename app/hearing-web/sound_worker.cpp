// hearing-sounds: the game's synthesized test tones, music and effects,
// made in a Web Worker (web/sound-worker.js loads this program) so that the
// page's main thread never stops for them: the page has no threads, and
// making them there held one frame for a quarter of a second and more.
// hg_make_sounds(rate) posts every clip to the page as it is made, the test
// tones first (a round waits for them), then the sounds in the order of
// assets::GameSounds::All(), then {done: true}.
#include <emscripten.h>

#include <exception>
#include <string>

#include "assets/calibrated_tones.hpp"
#include "assets/game_sounds.hpp"

namespace {

// clang-format off
EM_JS(void, hg_post_clip, (int kind, int index, const char* name, const float* samples, int count,
                           int channels, int rate), {
  const copy = HEAPF32.slice(samples >> 2, (samples >> 2) + count);
  postMessage({ kind: kind === 0 ? 'tone' : 'sound', index, name: UTF8ToString(name), channels, rate,
                samples: copy }, [copy.buffer]);
});
EM_JS(void, hg_post_end, (const char* error), {
  postMessage(error ? { error: UTF8ToString(error) } : { done: true });
});
// clang-format on

void Post(int kind, int index, const platform::AudioClip& clip) {
  hg_post_clip(kind, index, clip.Name().c_str(), clip.Samples().data(),
               static_cast<int>(clip.Samples().size()), clip.Channels(), clip.SampleRate());
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void hg_make_sounds(int rate) {
  try {
    assets::TestToneShape shape = assets::DefaultTestToneShape();
    shape.sampleRate = rate;
    const auto tones = assets::SynthesizeTestTones(shape);
    for (std::size_t i = 0; i < tones.size(); ++i) Post(0, static_cast<int>(i), *tones[i]);
    const auto sounds = assets::SynthesizeGameSounds(rate).All();
    for (std::size_t i = 0; i < sounds.size(); ++i) Post(1, static_cast<int>(i), *sounds[i]);
    hg_post_end(nullptr);
  } catch (const std::exception& e) {
    hg_post_end(e.what());
  }
}
