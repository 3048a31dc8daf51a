// The library's message texts: every key has an English text that meets the
// report's needs, and a culture selects a language with English as fallback.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "audiometry/msg_strings.hpp"
#include "audiometry/orv_strings.hpp"
#include "base/string_ext.hpp"

namespace {

using AudiometryLibrary::Properties::MissingTextError;
using AudiometryLibrary::Properties::MsgStrings;

const std::vector<std::string> kKeys = {"ReportHeaderTitle",
                                        "ReportHeaderUnderscore",
                                        "LabelID",
                                        "LabelAge",
                                        "LabelGender",
                                        "NA",
                                        "PureToneAverageHeader",
                                        "PureToneAverageUnderscore",
                                        "Left",
                                        "Right",
                                        "Err",
                                        "PlotAudiogramTitle",
                                        "KeyHeader",
                                        "KeyUnderscore",
                                        "DisclaimerMsg",
                                        "InsufficientDataMsg",
                                        "InsureAccuracyLowVolumeMsg",
                                        "MonauralHearingLossMsg",
                                        "NormativeAgeAdjustedResult",
                                        "TooManyTonesMissedMsg",
                                        "NotReliableMsg",
                                        "ScreeningTitle",
                                        "ScreeningLowTitle",
                                        "ScreeningReferMsg",
                                        "ScreeningPassMsg",
                                        "ScreeningUnfinishedMsg",
                                        "ScreeningThresholdsMsg"};

class MsgStringsTest : public ::testing::Test {
 protected:
  void TearDown() override { MsgStrings::SetCulture(std::nullopt); }
};

TEST_F(MsgStringsTest, EveryKeyHasAnEnglishTextAndNoOthersExist) {
  std::vector<std::string> keys = MsgStrings::Keys();
  std::sort(keys.begin(), keys.end());
  std::vector<std::string> expected = kKeys;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keys, expected);
  for (const auto& key : kKeys) EXPECT_FALSE(MsgStrings::GetString(key).empty()) << key;

  // A translation may leave keys out (English fills in) but not misspell one.
  for (const std::string& culture : MsgStrings::AvailableCultures()) {
    for (const auto& key : MsgStrings::Keys(culture)) {
      EXPECT_NE(std::find(kKeys.begin(), kKeys.end(), key), kKeys.end()) << culture << ": " << key;
    }
  }
  EXPECT_TRUE(MsgStrings::Keys("xx").empty());
}

TEST_F(MsgStringsTest, TextsOfEveryLanguageFitTheReport) {
  using ORVUtilities::StringExt;
  for (const std::string& culture : MsgStrings::AvailableCultures()) {
    MsgStrings::SetCulture(culture);
    SCOPED_TRACE(culture);
    for (const auto& key : kKeys) EXPECT_FALSE(MsgStrings::GetString(key).empty()) << key;
    EXPECT_EQ(MsgStrings::NA(), "NA");
    EXPECT_LE(StringExt::CharCount(MsgStrings::Err()), 4u);
    EXPECT_LE(StringExt::CharCount(MsgStrings::KeyHeader()), 6u);
    EXPECT_LE(StringExt::CharCount(MsgStrings::PlotAudiogramTitle()), 19u);
    EXPECT_LE(StringExt::CharCount(MsgStrings::Left()), 12u);
    EXPECT_LE(StringExt::CharCount(MsgStrings::Right()), 12u);
    // The label runs straight into the value, so it carries its own separator.
    EXPECT_EQ(MsgStrings::LabelGender().back(), ' ');
    // Underlines as long as what they underline.
    EXPECT_EQ(StringExt::CharCount(MsgStrings::ReportHeaderUnderscore()),
              StringExt::CharCount(MsgStrings::ReportHeaderTitle()));
    EXPECT_EQ(StringExt::CharCount(MsgStrings::PureToneAverageUnderscore()),
              StringExt::CharCount(MsgStrings::PureToneAverageHeader()));
    // Whole messages are single paragraphs for Wrap: no line breaks of their own.
    for (const auto& text :
         {MsgStrings::DisclaimerMsg(), MsgStrings::InsufficientDataMsg(),
          MsgStrings::InsureAccuracyLowVolumeMsg(), MsgStrings::MonauralHearingLossMsg(),
          MsgStrings::NormativeAgeAdjustedResult(), MsgStrings::TooManyTonesMissedMsg()}) {
      EXPECT_EQ(text.find('\n'), std::string::npos) << text;
      EXPECT_EQ(text.find("  "), std::string::npos) << text;
    }
  }
}

TEST_F(MsgStringsTest, ACultureSelectsItsLanguageByFullNameOrLanguage) {
  const std::string english = MsgStrings::LabelAge();
  MsgStrings::SetCulture("de");
  const std::string german = MsgStrings::LabelAge();
  EXPECT_NE(german, english);
  for (const char* culture : {"de-AT", "DE", "de_CH"}) {
    MsgStrings::SetCulture(std::string(culture));
    EXPECT_EQ(MsgStrings::LabelAge(), german) << culture;
  }
  MsgStrings::SetCulture(std::nullopt);
  EXPECT_EQ(MsgStrings::LabelAge(), english);
}

TEST_F(MsgStringsTest, UnknownCulturesFallBackToEnglish) {
  const std::string english = MsgStrings::DisclaimerMsg();
  for (const char* culture : {"xx", "xx-YY", "", "en-GB", "EN"}) {
    MsgStrings::SetCulture(std::string(culture));
    EXPECT_EQ(MsgStrings::DisclaimerMsg(), english) << culture;
  }
  EXPECT_EQ(MsgStrings::Culture(), std::optional<std::string>("EN"));
  EXPECT_EQ(MsgStrings::AvailableCultures().front(), "en");
}

TEST_F(MsgStringsTest, UnknownKeyIsAnError) {
  EXPECT_THROW((void)MsgStrings::GetString("NoSuchKey"), MissingTextError);
}

TEST_F(MsgStringsTest, FixedMessagesComeFromTheTable) {
  using ORVHearingHelpers::ORVStrings;
  EXPECT_EQ(ORVStrings::insureAccuracyLowVolume, MsgStrings::InsureAccuracyLowVolumeMsg());
  EXPECT_EQ(ORVStrings::disclaimer, MsgStrings::DisclaimerMsg());
  EXPECT_EQ(ORVStrings::normativeAgeAdjustedResult, MsgStrings::NormativeAgeAdjustedResult());
  EXPECT_EQ(ORVStrings::tooManyTonesMissed, MsgStrings::TooManyTonesMissedMsg());
  EXPECT_EQ(ORVStrings::insufficientData, MsgStrings::InsufficientDataMsg());
  EXPECT_EQ(ORVStrings::monauralHearingLoss, MsgStrings::MonauralHearingLossMsg());
}

}  // namespace
