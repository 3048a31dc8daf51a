#include "assets/game_sounds.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

#include "sound_synthesis.hpp"

namespace assets {

namespace {

using namespace synthesis;

constexpr double kTau = 2.0 * std::numbers::pi;

// Peaks of the effects (full scale 1). The sounds of one catch come together
// (the swoosh, the child's effort, a ping or two) and the count-up's pips
// overlap; at the default effects level (-5 dB) they stay below -6 dBFS
// together, so nothing clips and nothing startles before a soft tone.
constexpr float kSwooshPeak = 0.25f;
constexpr float kEffortPeak = 0.2f;
constexpr float kPingPeak = 0.3f;
constexpr float kPipPeak = 0.12f;
constexpr float kChordPeak = 0.45f;
constexpr float kSpecialPeak = 0.35f;
// The music's loops, spread across the ears, stay below -6 dBFS even before
// the settings' music level (-3 dB) applies.
constexpr float kMusicPeak = 0.45f;

// One chord of the loops: its MIDI notes.
using Chord = std::vector<int>;

struct MelodyNote {
  double beat;
  int note;
  double beats;
};

// Pad chords, one per `beatsPerChord`, and a mallet melody, on a circle.
Clip MakeLoop(const std::string& name, int rate, double beatSeconds, int beatsPerChord,
              const std::vector<Chord>& chords, const std::vector<MelodyNote>& melody,
              bool arpeggio, float level) {
  const double seconds = beatSeconds * beatsPerChord * static_cast<double>(chords.size());
  StereoBuffer out(rate, seconds, /*circular=*/true);
  for (std::size_t c = 0; c < chords.size(); ++c) {
    const double start = beatSeconds * beatsPerChord * static_cast<double>(c);
    const double length = beatSeconds * beatsPerChord;
    for (std::size_t n = 0; n < chords[c].size(); ++n) {
      const double pan = (static_cast<double>(n) - 1.0) * 0.4;
      out.Add(start, length + 0.6, pan, [&, v = Pad(rate, MidiHz(chords[c][n]))](double t) mutable {
        return 0.05 * v.Next() * AttackRelease(t, 0.5, length, 0.6);
      });
    }
    const int root = chords[c].front() - 12;
    for (int b = 0; b < beatsPerChord; b += 2) {
      out.Add(
          start + b * beatSeconds, 1.2, 0.0,
          [v = Tone(rate, MidiHz(root), 0.45, 0.004)](double) mutable { return 0.12 * v.Next(); });
    }
    if (arpeggio) {
      const int steps = beatsPerChord * 2;
      for (int s = 0; s < steps; ++s) {
        static constexpr int kPattern[] = {0, 1, 2, 1};
        const int note =
            chords[c][static_cast<std::size_t>(kPattern[s % 4]) % chords[c].size()] + 12;
        out.Add(start + s * beatSeconds / 2, 0.6, s % 2 ? 0.35 : -0.35,
                [v = Pluck(rate, MidiHz(note))](double) mutable { return 0.06 * v.Next(); });
      }
    }
  }
  for (const MelodyNote& m : melody) {
    const double length = m.beats * beatSeconds;
    out.Add(m.beat * beatSeconds, length + 1.5, 0.1,
            [v = Mallet(rate, MidiHz(m.note))](double) mutable { return 0.16 * v.Next(); });
  }
  return out.ToClip(name, level);
}

Clip MakeTitleMusic(int rate) {
  // C, Am, F, G, C, Am, Dm, G: slow, in a music box's register.
  const std::vector<Chord> chords = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                                     {60, 64, 67}, {57, 60, 64}, {50, 53, 57}, {55, 59, 62}};
  const std::vector<MelodyNote> melody = {
      {0, 76, 2},  {2, 79, 1},  {3, 81, 1},  {4, 79, 2},  {6, 76, 2},  {8, 72, 2},
      {10, 74, 1}, {11, 76, 1}, {12, 74, 4}, {16, 76, 2}, {18, 79, 1}, {19, 81, 1},
      {20, 84, 2}, {22, 81, 2}, {24, 79, 2}, {26, 76, 1}, {27, 74, 1}, {28, 72, 4}};
  return MakeLoop("TitleMusic", rate, 0.5, 4, chords, melody, false, kMusicPeak);
}

Clip MakeGameMusic(int rate) {
  // F, Dm, Bb, C, F, Dm, Gm, C with a plucked arpeggio: a little livelier.
  const std::vector<Chord> chords = {{53, 57, 60}, {50, 53, 57}, {58, 62, 65}, {60, 64, 67},
                                     {53, 57, 60}, {50, 53, 57}, {55, 58, 62}, {60, 64, 67}};
  const std::vector<MelodyNote> melody = {
      {0, 77, 2},  {2, 81, 2},  {4, 77, 2},  {6, 74, 2},  {8, 70, 2},  {10, 74, 2}, {12, 72, 4},
      {16, 77, 2}, {18, 81, 2}, {20, 84, 2}, {22, 81, 2}, {24, 79, 2}, {26, 77, 2}, {28, 76, 4}};
  return MakeLoop("GameMusic", rate, 0.4, 4, chords, melody, true, kMusicPeak);
}

Clip MakeSuccessChord(int rate, int index) {
  static constexpr int kRoots[] = {72, 74, 76, 77, 79, 69};
  const int root = kRoots[index];
  StereoBuffer out(rate, 2.2);
  const int notes[] = {root, root + 4, root + 7, root + 12};
  for (int n = 0; n < 4; ++n) {
    out.Add(0.07 * n, 2.0, -0.45 + 0.3 * n,
            [v = Bell(rate, MidiHz(notes[n]), 0.9)](double) mutable { return 0.22 * v.Next(); });
  }
  return out.ToClip("SuccessChord" + std::to_string(index + 1), kChordPeak);
}

// A child's voice: harmonics of a gliding pitch shaped by the vowel's formants,
// with a breathy "h" in front.
struct Effort {
  Vowel vowel;
  double pitchHz;
  double glide;  // relative pitch change over the sound
  double seconds;
  bool breathy;
};

Clip MakeEffort(int rate, int index, const Effort& e) {
  StereoBuffer out(rate, e.seconds + 0.1);
  Noise noise(0x5eed0000u + static_cast<uint32_t>(index));
  const double onset = e.breathy ? 0.045 : 0.0;
  if (e.breathy) {
    HighPass hp(rate, 900.0);
    out.Add(0.0, onset + 0.03, 0.0,
            [&](double t) { return 0.10 * hp(noise()) * AttackRelease(t, 0.01, onset, 0.03); });
  }
  const double dt = 1.0 / rate;
  out.Add(onset, e.seconds, 0.0, [&, phase = 0.0](double t) mutable {
    const double progress = t / e.seconds;
    const double f0 = e.pitchHz * (1.0 + e.glide * Sin(std::numbers::pi * progress));
    phase += f0 * dt;
    return 0.5 * VoicedSample(e.vowel, f0, phase) *
           AttackRelease(t, 0.015, e.seconds * 0.55, e.seconds * 0.45);
  });
  return out.ToClip("Effort" + std::string(index < 9 ? "0" : "") + std::to_string(index + 1),
                    kEffortPeak);
}

Clip MakeSwoosh(int rate) {
  StereoBuffer out(rate, 0.45);
  Noise noise(0x5005u);
  BandPass bp(rate);
  out.AddStereo(0.0, 0.42, [&](double t) {
    const double progress = t / 0.42;
    bp.Tune(500.0 + 2600.0 * Sin(std::numbers::pi * std::min(1.0, progress * 1.3)), 1.2);
    const double s = bp(noise()) * AttackRelease(t, 0.12, 0.1, 0.2);
    return std::pair{s * (1.0 - progress), s * progress};
  });
  return out.ToClip("NetSwoosh", kSwooshPeak);
}

Clip MakeCapturePing(int rate) {
  StereoBuffer out(rate, 0.6);
  out.Add(0.0, 0.6, 0.0, [v = Bell(rate, 1760.0, 0.25)](double) mutable { return 0.4 * v.Next(); });
  out.Add(0.03, 0.5, 0.0, [v = Bell(rate, 2637.0, 0.2)](double) mutable { return 0.2 * v.Next(); });
  return out.ToClip("CapturePing", kPingPeak);
}

Clip MakeScorePip(int rate) {
  StereoBuffer out(rate, 0.08);
  out.Add(0.0, 0.07, 0.0,
          [v = Tone(rate, 1320.0, 0.018, 0.003)](double) mutable { return v.Next(); });
  return out.ToClip("ScorePip", kPipPeak);
}

Clip MakeSparkle(int rate) {
  StereoBuffer out(rate, 1.4);
  static constexpr int kNotes[] = {72, 74, 76, 79, 81, 84, 86, 88, 91};
  for (int n = 0; n < 9; ++n) {
    out.Add(0.06 * n, 0.9, -0.8 + 0.2 * n,
            [v = Bell(rate, MidiHz(kNotes[n]), 0.35)](double) mutable { return 0.2 * v.Next(); });
  }
  return out.ToClip("Special1", kSpecialPeak);
}

Clip MakeWhoop(int rate) {
  StereoBuffer out(rate, 0.8);
  const double dt = 1.0 / rate;
  out.Add(0.0, 0.7, 0.0, [&, phase = 0.0](double t) mutable {
    const double f =
        420.0 * std::pow(4.0, std::min(1.0, t / 0.5)) * (1.0 + 0.02 * Sin(kTau * 7.0 * t));
    phase += f * dt;
    return 0.35 * (Sin(kTau * phase) + 0.3 * Sin(2 * kTau * phase)) *
           AttackRelease(t, 0.03, 0.45, 0.22);
  });
  return out.ToClip("Special2", kSpecialPeak);
}

Clip MakeFallingChimes(int rate) {
  StereoBuffer out(rate, 1.8);
  static constexpr int kNotes[] = {96, 93, 91, 88, 86, 84};
  for (int n = 0; n < 6; ++n) {
    out.Add(0.11 * n, 1.2, n % 2 ? 0.5 : -0.5,
            [v = Bell(rate, MidiHz(kNotes[n]), 0.5)](double) mutable { return 0.2 * v.Next(); });
  }
  return out.ToClip("Special3", kSpecialPeak);
}

Clip MakeNightAmbience(int rate) {
  constexpr double kSeconds = 20.0;
  StereoBuffer out(rate, kSeconds, /*circular=*/true);
  std::mt19937 random(0x0a1b2c3du);
  const auto uniform = [&](double a, double b) {
    return a + (b - a) * ((random() >> 8) / 16777216.0);
  };
  // Crickets: pulse trains of a high carrier, each cricket at its own pace and place.
  struct Cricket {
    double hz, pan, period, level;
    int pulses;
  };
  const Cricket crickets[] = {
      {4300, -0.6, 0.75, 0.05, 3}, {4800, 0.25, 1.05, 0.035, 4}, {5200, 0.7, 0.6, 0.025, 2}};
  for (const Cricket& c : crickets) {
    for (double t0 = uniform(0, c.period); t0 < kSeconds; t0 += c.period * uniform(0.85, 1.15)) {
      for (int p = 0; p < c.pulses; ++p) {
        out.Add(t0 + p * 0.028, 0.02, c.pan, [&c](double t) {
          return c.level * Sin(kTau * c.hz * t) * Sin(std::numbers::pi * std::min(1.0, t / 0.018));
        });
      }
    }
  }
  // Water: slowly breathing low noise over the whole loop, and a few drips.
  Noise noise(0x3a7e4u);
  LowPass lpLeft(rate, 500.0);
  LowPass lpRight(rate, 450.0);
  out.AddStereo(0.0, kSeconds, [&](double t) {
    const double swell = 0.6 + 0.4 * Sin(kTau * t / kSeconds * 3.0);
    return std::pair{0.22 * swell * lpLeft(noise()), 0.22 * swell * lpRight(noise())};
  });
  for (int d = 0; d < 6; ++d) {
    const double at = uniform(0, kSeconds);
    const double pan = uniform(-0.8, 0.8);
    out.Add(at, 0.08, pan, [phase = 0.0, rate](double t) mutable {
      phase += (700.0 + 9000.0 * t) / rate;
      return 0.08 * Sin(kTau * phase) * Decay(t, 0.002, 0.02);
    });
  }
  return out.ToClip("NightAmbience", 0.35f);
}

}  // namespace

std::vector<Clip> GameSounds::All() const {
  std::vector<Clip> all = {titleMusic, gameMusic, netSwoosh, capturePing, scorePip, nightAmbience};
  all.insert(all.end(), successChords.begin(), successChords.end());
  all.insert(all.end(), effortClips.begin(), effortClips.end());
  all.insert(all.end(), specialClips.begin(), specialClips.end());
  return all;
}

GameSounds GameSounds::FromAll(const std::vector<Clip>& all) {
  GameSounds s;
  const std::size_t expected =
      6 + s.successChords.size() + s.effortClips.size() + s.specialClips.size();
  if (all.size() != expected) {
    throw std::invalid_argument("GameSounds: " + std::to_string(all.size()) + " clips, not " +
                                std::to_string(expected));
  }
  auto next = all.begin();
  for (Clip* single :
       {&s.titleMusic, &s.gameMusic, &s.netSwoosh, &s.capturePing, &s.scorePip, &s.nightAmbience})
    *single = *next++;
  std::copy_n(next, s.successChords.size(), s.successChords.begin());
  next += static_cast<std::ptrdiff_t>(s.successChords.size());
  std::copy_n(next, s.effortClips.size(), s.effortClips.begin());
  next += static_cast<std::ptrdiff_t>(s.effortClips.size());
  std::copy_n(next, s.specialClips.size(), s.specialClips.begin());
  return s;
}

GameSounds SynthesizeGameSounds(int sampleRate) {
  GameSounds s;
  s.titleMusic = MakeTitleMusic(sampleRate);
  s.gameMusic = MakeGameMusic(sampleRate);
  for (int i = 0; i < 6; ++i)
    s.successChords[static_cast<std::size_t>(i)] = MakeSuccessChord(sampleRate, i);
  const Effort efforts[13] = {
      {Vowel::a, 330, 0.18, 0.22, true},  {Vowel::u, 360, 0.12, 0.18, true},
      {Vowel::e, 390, 0.2, 0.2, false},   {Vowel::a, 300, 0.25, 0.3, false},
      {Vowel::o, 340, 0.15, 0.24, true},  {Vowel::i, 420, 0.1, 0.16, false},
      {Vowel::a, 380, -0.1, 0.2, true},   {Vowel::u, 310, 0.22, 0.26, false},
      {Vowel::e, 350, -0.12, 0.22, true}, {Vowel::o, 400, 0.18, 0.18, false},
      {Vowel::a, 360, 0.3, 0.34, true},   {Vowel::i, 440, -0.08, 0.15, true},
      {Vowel::u, 395, 0.16, 0.2, true}};
  for (int i = 0; i < 13; ++i)
    s.effortClips[static_cast<std::size_t>(i)] = MakeEffort(sampleRate, i, efforts[i]);
  s.netSwoosh = MakeSwoosh(sampleRate);
  s.capturePing = MakeCapturePing(sampleRate);
  s.scorePip = MakeScorePip(sampleRate);
  s.specialClips = {MakeSparkle(sampleRate), MakeWhoop(sampleRate), MakeFallingChimes(sampleRate)};
  s.nightAmbience = MakeNightAmbience(sampleRate);
  return s;
}

}  // namespace assets
