/*
 * Grades background noise band by band against a permissible level and carries the grades through
 * the log as one-line text notes. ToneNoise::ToText writes a note and FromText parses that exact
 * wording, so the two must change together. ToneNoiseNotes recovers the notes by trying to parse
 * the text of Information items, and NoiseAffectedFrequencies reduces them to the tone frequencies
 * whose own band was at least moderate.
 */
#include "audiometry/ambient_noise_limits.hpp"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "audiometry/log_item.hpp"
#include "audiometry/orv_logger.hpp"

namespace ORVHearingHelpers {

namespace {

constexpr const char* kPrefix = "Ambient noise at tone ";

// Severity order kept apart from the enumerators' own values. NA ranks 0, so a real grade outranks
// it.
int Rank(AmbientNoiseCategory category) {
  switch (category) {
    case AmbientNoiseCategory::quiet:
      return 1;
    case AmbientNoiseCategory::moderate:
      return 2;
    case AmbientNoiseCategory::noisey:
      return 3;
    case AmbientNoiseCategory::NA:
      break;
  }
  return 0;
}

// Inverts to_string by trying each category, so the spelling lives in one place. A category left
// out of this list makes FromText reject notes that use it.
std::optional<AmbientNoiseCategory> CategoryNamed(const std::string& name) {
  for (auto c : {AmbientNoiseCategory::NA, AmbientNoiseCategory::quiet,
                 AmbientNoiseCategory::moderate, AmbientNoiseCategory::noisey}) {
    if (to_string(c) == name) return c;
  }
  return std::nullopt;
}

std::string OneDecimal(float value) {
  std::ostringstream out;
  // A decimal comma would stop FromText's float read early, since it also uses the classic locale.
  out.imbue(std::locale::classic());
  out.setf(std::ios::fixed, std::ios::floatfield);
  out.precision(1);
  out << value;
  return out.str();
}

// Reads the words of a note one at a time, in the classic locale.
class Words {
 public:
  explicit Words(const std::string& text) : in_(text) { in_.imbue(std::locale::classic()); }
  bool Expect(const std::string& word) {
    std::string w;
    return static_cast<bool>(in_ >> w) && w == word;
  }
  std::optional<std::string> Next() {
    std::string w;
    if (!(in_ >> w)) return std::nullopt;
    return w;
  }
  template <class T>
  std::optional<T> Number() {
    T value{};
    if (!(in_ >> value)) return std::nullopt;
    return value;
  }
  // Consumes a word if one is left, so call it last.
  bool AtEnd() {
    std::string rest;
    return !(in_ >> rest);
  }

 private:
  std::istringstream in_;
};

// "moderate;" or "quiet," without its punctuation.
std::string Bare(std::string word) {
  while (!word.empty() && (word.back() == ';' || word.back() == ',' || word.back() == ':')) {
    word.pop_back();
  }
  return word;
}

}  // namespace

// at() throws std::out_of_range for a band beyond the table.
float AmbientNoiseLimits::PermissibleLevelDb(std::size_t band) {
  return EarsCoveredMpanlDb.at(band) + ProtectedHearingLevelDbHL;
}

// Upper edges are inclusive: 707 Hz gives band 0 and 708 Hz band 1.
std::size_t AmbientNoiseLimits::BandFor(int freqHz) {
  if (freqHz <= 707) return 0;
  if (freqHz <= 1414) return 1;
  if (freqHz <= 2828) return 2;
  return 3;
}

AmbientNoiseCategory BandCategory(std::size_t band, float levelDb, float warnDb, float tooLoudDb) {
  // Without this test a NaN would fail both comparisons below and be graded noisey.
  if (!std::isfinite(levelDb)) return AmbientNoiseCategory::NA;
  // Both thresholds are offsets from the permissible level and inclusive: with warnDb 0 and
  // tooLoudDb 10, an excess of 10 is moderate and 10.5 is noisey.
  const float over = levelDb - AmbientNoiseLimits::PermissibleLevelDb(band);
  if (over <= warnDb) return AmbientNoiseCategory::quiet;
  if (over <= tooLoudDb) return AmbientNoiseCategory::moderate;
  return AmbientNoiseCategory::noisey;
}

AmbientNoiseCategory WorseCategory(AmbientNoiseCategory a, AmbientNoiseCategory b) {
  // A tie keeps a, and NA gives way to a real grade.
  return Rank(b) > Rank(a) ? b : a;
}

std::string ToneNoise::ToText() const {
  std::string text = kPrefix + to_string(ear) + " " + std::to_string(freqHz) + " Hz " +
                     std::to_string(levelDb) + " dB: " + to_string(category) + ";";
  for (std::size_t b = 0; b < AmbientNoiseLimits::BandCount; ++b) {
    text += (b == 0 ? " " : ", ") + std::to_string(AmbientNoiseLimits::BandsHz[b]) + " Hz " +
            OneDecimal(bandLevelsDb[b]) + " dB SPL " + to_string(bandCategories[b]);
  }
  return text + (calibrated ? "; calibrated" : "; not calibrated");
}

// All or nothing: a missing, misspelt or extra word yields nullopt, never a partly filled note.
std::optional<ToneNoise> ToneNoise::FromText(const std::string& text) {
  if (text.rfind(kPrefix, 0) != 0) return std::nullopt;
  Words words(text.substr(std::string(kPrefix).size()));
  ToneNoise note;
  const auto ear = words.Next();
  if (!ear || (*ear != "Left" && *ear != "Right")) return std::nullopt;
  note.ear = *ear == "Left" ? EarSide::Left : EarSide::Right;
  const auto freq = words.Number<int>();
  if (!freq || !words.Expect("Hz")) return std::nullopt;
  const auto level = words.Number<int>();
  if (!level || !words.Expect("dB:")) return std::nullopt;
  note.freqHz = *freq;
  note.levelDb = *level;
  const auto category = words.Next();
  if (!category || category->back() != ';') return std::nullopt;
  const auto worst = CategoryNamed(Bare(*category));
  if (!worst) return std::nullopt;
  note.category = *worst;
  for (std::size_t b = 0; b < AmbientNoiseLimits::BandCount; ++b) {
    const auto band = words.Number<int>();
    // Bands must come in table order with the same frequencies, so levels cannot land in the wrong
    // slot.
    if (!band || *band != AmbientNoiseLimits::BandsHz[b] || !words.Expect("Hz")) {
      return std::nullopt;
    }
    const auto levelDb = words.Number<float>();
    if (!levelDb || !words.Expect("dB") || !words.Expect("SPL")) return std::nullopt;
    const auto bandWord = words.Next();
    if (!bandWord) return std::nullopt;
    // Bare drops the comma between bands and the semicolon after the last one.
    const auto bandCategory = CategoryNamed(Bare(*bandWord));
    if (!bandCategory) return std::nullopt;
    note.bandLevelsDb[b] = *levelDb;
    note.bandCategories[b] = *bandCategory;
  }
  const auto first = words.Next();
  // If the text has ended, first is empty and equals neither word, so the note is rejected.
  if (first == "calibrated") {
    note.calibrated = true;
  } else if (first != "not" || !words.Expect("calibrated")) {
    return std::nullopt;
  }
  if (!words.AtEnd()) return std::nullopt;
  return note;
}

bool ToneNoise::MayHaveMasked() const {
  // Looks only at the band holding the tone, not at the overall category; an NA band counts as not
  // masked.
  return Rank(bandCategories[AmbientNoiseLimits::BandFor(freqHz)]) >=
         Rank(AmbientNoiseCategory::moderate);
}

std::vector<ToneNoise> ToneNoiseNotes(const ORVLogger& log) {
  std::vector<ToneNoise> notes;
  for (const auto& item : log.Items()) {
    if (item->Name() != LogItemName::Information) continue;
    const std::string* text = item->Value().GetORVValue().As<std::string>();
    if (text == nullptr) continue;
    if (auto note = ToneNoise::FromText(*text)) notes.push_back(*note);
  }
  return notes;
}

std::vector<int> NoiseAffectedFrequencies(const ORVLogger& log) {
  std::vector<int> freqs;
  for (const ToneNoise& note : ToneNoiseNotes(log)) {
    if (note.MayHaveMasked()) freqs.push_back(note.freqHz);
  }
  std::sort(freqs.begin(), freqs.end());
  // unique drops only adjacent repeats, hence the sort first: 2000, 500, 2000 becomes 500, 2000.
  // Both ears share the one list.
  freqs.erase(std::unique(freqs.begin(), freqs.end()), freqs.end());
  return freqs;
}

}  // namespace ORVHearingHelpers
