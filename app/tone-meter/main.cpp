// tone-meter: measures the synthesized test tones as they leave the mixer, or
// a raw recording of what left the audio device.
//
//   tone-meter                       the table of all 35 clips (pan -1 and +1)
//   tone-meter --clip 25 --pan 1 --master 56
//   tone-meter --raw out.raw [--rate 48000]   float32 stereo, e.g. a disk-driver file
//   tone-meter --bits 16 --clip 29 --master 48  as a 16-bit output would play it
//
// Reports frequency, level (dBFS of the sine's peak), THD, 10-90 % ramp times
// and the level in the opposite channel.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "assets/calibrated_tones.hpp"
#include "platform/audio/audio_gain.hpp"
#include "tone_analysis/tone_analysis.hpp"

namespace {

constexpr int kRate = 48000;

struct Options {
  std::optional<int> clip;
  float pan = -1;
  float master = 100;
  std::string raw;
  int rate = kRate;
  /// Quantize to this many bits (round to nearest, no dither) before measuring.
  std::optional<int> bits;
};

constexpr const char* kUsage =
    "usage: tone-meter [--clip INDEX] [--pan -1..1] [--master 0..100] [--bits 8..24]\n"
    "       tone-meter --raw FILE [--rate HZ] [--bits 8..24]   (float32 interleaved stereo)\n";
constexpr const char* kHelp =
    "Measures the synthesized test tones as they leave the mixer (all 35, or one\n"
    "with --clip), or a raw recording of what left the audio device (--raw):\n"
    "frequency, level in dBFS of the sine's peak, THD, 10-90 % ramp times and the\n"
    "level in the opposite channel.\n"
    "  --clip INDEX     one clip (0..34: 8000 Hz 60 dB HL .. 500 Hz 20 dB HL)\n"
    "  --pan P          the clip's stereo pan, -1 (left) .. 1 (right); default -1\n"
    "  --master M       the master level setting 0..100 (gain M x 0.8 - 80 dB); default 100\n"
    "  --raw FILE       a float32 interleaved stereo recording, e.g. SDL's disk driver's\n"
    "  --rate HZ        the recording's sample rate; default 48000\n"
    "  --bits B         measure the output as a B-bit device plays it: each sample\n"
    "                   rounded to the nearest of its steps (no dither), as many phones\n"
    "                   and sound cards convert; a tone below one step is silent\n"
    "  --help           this text\n";

bool Parse(int argc, char** argv, Options& o, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    char* end = nullptr;
    if (arg == "--help" || arg == "-h") {
      help = true;
      continue;
    }
    if (arg == "--clip" && hasValue) {
      o.clip = static_cast<int>(std::strtol(argv[++i], &end, 10));
    } else if (arg == "--pan" && hasValue) {
      o.pan = std::strtof(argv[++i], &end);
    } else if (arg == "--master" && hasValue) {
      o.master = std::strtof(argv[++i], &end);
    } else if (arg == "--raw" && hasValue) {
      o.raw = argv[++i];
      continue;
    } else if (arg == "--rate" && hasValue) {
      o.rate = static_cast<int>(std::strtol(argv[++i], &end, 10));
    } else if (arg == "--bits" && hasValue) {
      o.bits = static_cast<int>(std::strtol(argv[++i], &end, 10));
    } else {
      return false;
    }
    if (end == nullptr || *end != '\0') return false;
  }
  if (o.clip && (*o.clip < 0 || *o.clip >= assets::kTestToneCount)) return false;
  if (o.bits && (*o.bits < 8 || *o.bits > 24)) return false;
  return o.rate > 0;
}

std::string Db(double db) {
  if (std::isinf(db)) return "silent";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", db);
  return text;
}

std::string OppositePeak(double linear) {
  return linear == 0 ? "0 (exactly silent)" : Db(tone_analysis::ToDb(linear)) + " dBFS";
}

void PrintMeasurement(const char* what, const tone_analysis::ToneMeasurement& m, double opposite) {
  if (!m.found) {
    std::printf("%s: no tone found\n", what);
    return;
  }
  std::printf(
      "%s: %.4f Hz, level %.3f dBFS, peak %.3f dBFS, THD %.5f %%, rise %.2f ms, fall %.2f ms,\n"
      "  onset at %.4f s, duration %.4f s, opposite channel peak %s\n",
      what, m.frequencyHz, m.levelDbfs, m.peakDbfs, m.thdPercent, m.riseSeconds * 1000,
      m.fallSeconds * 1000, m.onsetSeconds, m.durationSeconds, OppositePeak(opposite).c_str());
}

// What a `bits`-bit output makes of the samples: the nearest of its steps.
void Quantize(std::vector<float>& samples, std::optional<int> bits) {
  if (!bits) return;
  const double steps = std::pow(2.0, *bits - 1);
  for (float& s : samples) {
    const double q = std::clamp(std::round(s * steps), -steps, steps - 1);
    s = static_cast<float>(q / steps);
  }
}

int MeasureRaw(const Options& o) {
  std::ifstream in(o.raw, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tone-meter: cannot read %s\n", o.raw.c_str());
    return 1;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> stereo(bytes.size() / sizeof(float) / 2 * 2);
  std::copy_n(bytes.data(), stereo.size() * sizeof(float), reinterpret_cast<char*>(stereo.data()));
  Quantize(stereo, o.bits);
  std::printf("%s: %zu frames at %d Hz (%.3f s)\n", o.raw.c_str(), stereo.size() / 2, o.rate,
              static_cast<double>(stereo.size()) / 2 / o.rate);
  const std::vector<float> channels[2] = {tone_analysis::ChannelOf(stereo, 0),
                                          tone_analysis::ChannelOf(stereo, 1)};
  for (int ear = 0; ear < 2; ++ear) {
    const tone_analysis::ToneMeasurement m = tone_analysis::MeasureTone(channels[ear], o.rate);
    // The other channel while this tone sounds (the recording may hold more tones).
    const std::vector<float>& other = channels[1 - ear];
    const auto from = static_cast<std::size_t>(std::max(0.0, m.onsetSeconds * o.rate));
    const auto to = std::min(
        other.size(), static_cast<std::size_t>((m.onsetSeconds + m.durationSeconds) * o.rate));
    const std::vector<float> during(other.begin() + static_cast<std::ptrdiff_t>(std::min(from, to)),
                                    other.begin() + static_cast<std::ptrdiff_t>(to));
    PrintMeasurement(ear == 0 ? "left" : "right", m, tone_analysis::PeakOf(during));
  }
  return 0;
}

struct Row {
  tone_analysis::ToneMeasurement tone;
  double opposite = 0;
};

Row MeasureClip(const std::shared_ptr<const platform::AudioClip>& clip, float pan, float master,
                std::optional<int> bits = std::nullopt) {
  tone_analysis::MixerRun run;
  run.pan = pan;
  run.masterSetting = master;
  std::vector<float> out = tone_analysis::RenderThroughMixer(clip, run, kRate);
  Quantize(out, bits);
  const int ear = pan > 0 ? 1 : 0;
  return {tone_analysis::MeasureTone(tone_analysis::ChannelOf(out, ear), kRate),
          tone_analysis::PeakOf(tone_analysis::ChannelOf(out, 1 - ear))};
}

int MeasureTable(const Options& o) {
  const auto clips = assets::SynthesizeTestTones();
  if (o.bits)
    std::printf("as a %d-bit output plays it (one step %.2f dBFS)\n", *o.bits,
                20 * std::log10(std::pow(2.0, -(*o.bits - 1))));
  std::printf(
      "master setting %.1f (%.2f dB); levels are dBFS of the sine's peak at the left ear\n"
      "index   Hz  dB HL  measured Hz  error %%    level dBFS  expected  step dB  THD %%      "
      "rise ms  fall ms  right at -1  left at +1\n",
      o.master, platform::MasterGainDbFromSetting(o.master));
  const double masterDb = platform::MasterGainDbFromSetting(o.master);
  double previous = 0;
  for (int i = 0; i < assets::kTestToneCount; ++i) {
    const assets::TestTone tone = *assets::TestToneAt(i);
    const Row left = MeasureClip(clips[static_cast<std::size_t>(i)], -1, o.master, o.bits);
    const Row right = MeasureClip(clips[static_cast<std::size_t>(i)], 1, o.master, o.bits);
    const double expected = *assets::TestTonePeakDbfs(tone.frequencyHz, tone.levelDb) + masterDb;
    const bool firstOfFrequency = tone.levelDb == assets::kTestToneLevelsDb.front();
    char step[32] = "";
    if (!firstOfFrequency) std::snprintf(step, sizeof step, "%.4f", previous - left.tone.levelDbfs);
    std::printf(
        "%5d %5d %5d  %11.4f  %+9.1e  %10.3f  %8.3f  %7s  %9.6f  %7.2f  %7.2f  %11s  %10s\n", i,
        tone.frequencyHz, tone.levelDb, left.tone.frequencyHz,
        100 * (left.tone.frequencyHz - tone.frequencyHz) / tone.frequencyHz, left.tone.levelDbfs,
        expected, step, left.tone.thdPercent, left.tone.riseSeconds * 1000,
        left.tone.fallSeconds * 1000, Db(tone_analysis::ToDb(left.opposite)).c_str(),
        Db(tone_analysis::ToDb(right.opposite)).c_str());
    previous = left.tone.levelDbfs;
  }
  // The calibration path: the same clip at master 100 and 56.
  const auto& reference = clips[static_cast<std::size_t>(*assets::TestToneIndex(1000, 60))];
  const double full = MeasureClip(reference, -1, 100).tone.levelDbfs;
  const double at56 = MeasureClip(reference, -1, 56).tone.levelDbfs;
  std::printf("master 56 vs 100 (1000 Hz 60 dB): %.4f dB (mapping %.4f dB)\n", at56 - full,
              platform::MasterGainDbFromSetting(56));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  bool help = false;
  if (!Parse(argc, argv, o, help)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (help) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (!o.raw.empty()) return MeasureRaw(o);
  if (o.clip) {
    const auto clips = assets::SynthesizeTestTones();
    const assets::TestTone tone = *assets::TestToneAt(*o.clip);
    const Row row = MeasureClip(clips[static_cast<std::size_t>(*o.clip)], o.pan, o.master, o.bits);
    std::printf("clip %d: %d Hz at %d dB HL, pan %.2f, master setting %.1f%s\n", *o.clip,
                tone.frequencyHz, tone.levelDb, o.pan, o.master,
                o.bits ? (", " + std::to_string(*o.bits) + "-bit output").c_str() : "");
    PrintMeasurement(o.pan > 0 ? "right" : "left", row.tone, row.opposite);
    return 0;
  }
  return MeasureTable(o);
}
