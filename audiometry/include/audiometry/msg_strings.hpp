// Keyed message texts of the library, read from resource files compiled into
// it (audiometry/resources/msg_strings.<culture>.txt). English is always
// there; another language is one more file. A culture without a file, and a
// key missing from a translation, fall back to English.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace AudiometryLibrary::Properties {

class MissingTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MsgStrings {
 public:
  /// The culture that selects the texts ("de", "fr-CA"); none means English.
  /// "fr-CA" falls back to "fr", then to English.
  [[nodiscard]] static std::optional<std::string> Culture();
  static void SetCulture(std::optional<std::string> culture);

  /// The text of `key` in the current culture; throws MissingTextError for a
  /// key that not even the English table has.
  [[nodiscard]] static std::string GetString(std::string_view key);

  /// Cultures that have a resource file, English ("en") first.
  [[nodiscard]] static std::vector<std::string> AvailableCultures();

  /// Every key of a culture's own table (English by default), in file order;
  /// empty for a culture without a file.
  [[nodiscard]] static std::vector<std::string> Keys(std::string_view culture = "en");

  // Report texts.
  [[nodiscard]] static std::string ReportHeaderTitle() { return GetString("ReportHeaderTitle"); }
  [[nodiscard]] static std::string ReportHeaderUnderscore() {
    return GetString("ReportHeaderUnderscore");
  }
  [[nodiscard]] static std::string LabelID() { return GetString("LabelID"); }
  [[nodiscard]] static std::string LabelAge() { return GetString("LabelAge"); }
  /// Followed by the gender without a space in between.
  [[nodiscard]] static std::string LabelGender() { return GetString("LabelGender"); }
  /// The placeholder of an absent session identifier or gender: "NA".
  [[nodiscard]] static std::string NA() { return GetString("NA"); }
  [[nodiscard]] static std::string PureToneAverageHeader() {
    return GetString("PureToneAverageHeader");
  }
  [[nodiscard]] static std::string PureToneAverageUnderscore() {
    return GetString("PureToneAverageUnderscore");
  }
  [[nodiscard]] static std::string Left() { return GetString("Left"); }
  [[nodiscard]] static std::string Right() { return GetString("Right"); }
  /// Printed instead of an average that could not be computed; at most 4
  /// characters.
  [[nodiscard]] static std::string Err() { return GetString("Err"); }
  [[nodiscard]] static std::string PlotAudiogramTitle() { return GetString("PlotAudiogramTitle"); }
  [[nodiscard]] static std::string KeyHeader() { return GetString("KeyHeader"); }
  [[nodiscard]] static std::string KeyUnderscore() { return GetString("KeyUnderscore"); }

  // Whole messages.
  [[nodiscard]] static std::string DisclaimerMsg() { return GetString("DisclaimerMsg"); }
  [[nodiscard]] static std::string InsufficientDataMsg() {
    return GetString("InsufficientDataMsg");
  }
  [[nodiscard]] static std::string InsureAccuracyLowVolumeMsg() {
    return GetString("InsureAccuracyLowVolumeMsg");
  }
  [[nodiscard]] static std::string MonauralHearingLossMsg() {
    return GetString("MonauralHearingLossMsg");
  }
  [[nodiscard]] static std::string NormativeAgeAdjustedResult() {
    return GetString("NormativeAgeAdjustedResult");
  }
  [[nodiscard]] static std::string TooManyTonesMissedMsg() {
    return GetString("TooManyTonesMissedMsg");
  }
};

}  // namespace AudiometryLibrary::Properties
