#include "voice_bundle.hpp"

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/core/console.hpp"

namespace {

constexpr int kLines = 2 * assets::kVoiceLineCount;  // English, then Mandarin
// Process-wide by nature: the page hands the clips in as they arrive, without a context.
std::vector<std::shared_ptr<const platform::AudioClip>> arrived(kLines);
int firstSlot = -1;  // line 0 of the first language asked for
bool askedFor[2] = {false, false};

std::string LineName(int slot) {
  char name[32];
  std::snprintf(name, sizeof name, "vo_%s_%02d", slot < assets::kVoiceLineCount ? "en" : "zh",
                slot % assets::kVoiceLineCount);
  return name;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void hg_voice_arrived(int slot, const float* samples, int frames, int rate) {
  if (slot < 0 || slot >= kLines || arrived[static_cast<std::size_t>(slot)]) return;
  try {
    arrived[static_cast<std::size_t>(slot)] =
        platform::AudioClip::Create("voices/" + LineName(slot) + ".mp3",
                                    std::vector<float>(samples, samples + frames), 1, rate);
  } catch (const std::exception& e) {
    platform::Console::LogError("Voices: " + LineName(slot) + ".mp3: " + e.what());
  }
}
}

namespace hearing_web {

namespace {

// The order the game speaks them in: the tutorial's lines, then the
// too-slow, early-touch and praise lines of the first round, the round's
// end, then the rest.
constexpr int kFirstLines[] = {0,  1,  3,  10, 11, 6,  12, 20, 21, 27, 16, 18, 19, 26,
                               28, 29, 30, 31, 34, 35, 36, 40, 41, 42, 38, 39, 43};

// Fetched from the language's folder of this version (index.html's
// hgVoiceFolders). Decoded at 16 kHz, the rate they were encoded at (a quarter of the memory
// of the device's rate; the mixer converts), where the browser allows it;
// four fetches at a time, in the order given.
// clang-format off
EM_JS(void, hg_voices_load, (const char* languageCode, int firstSlot, const int* order, int count), {
  const code = UTF8ToString(languageCode);
  // Named by the version's lines, so that a newer version's never come in.
  const folder = (window.hgVoiceFolders || {})[code] || 'voices/';
  const slots = Array.from(HEAP32.subarray(order >> 2, (order >> 2) + count), (line) => firstSlot + line);
  const voices = Module.hgVoices || (Module.hgVoices = { queue: [], running: 0 });
  if (!voices.context) {
    const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    try { voices.context = new Offline(1, 1, 16000); } catch (e) { voices.context = new Offline(1, 1, 44100); }
  }
  const decode = (bytes) => new Promise((resolve, reject) => {
    const promise = voices.context.decodeAudioData(bytes, resolve, reject);
    if (promise && promise.then) promise.then(resolve, reject);
  });
  const next = () => {
    while (voices.running < 4 && voices.queue.length) {
      const [slot, name] = voices.queue.shift();
      ++voices.running;
      fetch(folder + name)
        .then((response) => {
          if (!response.ok) throw new Error('HTTP ' + response.status);
          return response.arrayBuffer();
        })
        .then(decode)
        .then((buffer) => {
          const samples = buffer.getChannelData(0);
          const at = _malloc(samples.length * 4);
          HEAPF32.set(samples, at >> 2);
          _hg_voice_arrived(slot, at, samples.length, buffer.sampleRate);
          _free(at);
        })
        .catch((error) => console.error('Voices: ' + name + ' could not be loaded: ' + error))
        .finally(() => {
          --voices.running;
          next();
        });
    }
  };
  for (const slot of slots) {
    voices.queue.push([slot, 'vo_' + code + '_' + String(slot - firstSlot).padStart(2, '0') + '.mp3']);
  }
  next();
});
// clang-format on

}  // namespace

void StartLoadingVoices(const std::string& language) {
  const int set = language == "Chinese" ? 1 : 0;
  if (askedFor[set]) return;
  askedFor[set] = true;
  const int first = set * assets::kVoiceLineCount;
  if (firstSlot < 0) firstSlot = first;
  std::vector<int> order(std::begin(kFirstLines), std::end(kFirstLines));
  for (int line = 0; line < assets::kVoiceLineCount; ++line) {
    bool listed = false;
    for (const int l : kFirstLines) listed = listed || l == line;
    if (!listed) order.push_back(line);
  }
  hg_voices_load(set == 1 ? "zh" : "en", first, order.data(), static_cast<int>(order.size()));
}

std::optional<assets::VoiceLines> ArrivedVoices() {
  if (firstSlot < 0) return std::nullopt;
  assets::VoiceLines lines;
  lines.english.assign(arrived.begin(), arrived.begin() + assets::kVoiceLineCount);
  lines.chinese.assign(arrived.begin() + assets::kVoiceLineCount, arrived.end());
  return lines;
}

}  // namespace hearing_web
