// Typed values, log objects, entries and the log: the exact JSON of each.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audiometry/log_item.hpp"
#include "audiometry/orv_logger.hpp"
#include "audiometry/orv_object.hpp"
#include "audiometry/orv_value.hpp"
#include "audiometry/property_name.hpp"
#include "base/clock.hpp"
#include "base/date_time.hpp"
#include "base/guid.hpp"
#include "common/fixed_clock.hpp"
#include "common/golden.hpp"

namespace {

using namespace ORVHearingHelpers;
using detail::ORVHearingLossCategory;
using detail::ToneListType;
using ORVUtilities::Clock;
using ORVUtilities::DateTime;
using ORVUtilities::DateTimeKind;
using ORVUtilities::Guid;
using ORVUtilities::JsonDuplicateKeyError;

DateTime Utc(int h, int mi, int s, int64_t fraction = 0) {
  return DateTime::FromParts(2019, 10, 8, h, mi, s, fraction, DateTimeKind::Utc);
}

TEST(ORVValueTest, EachConstructorWritesItsTypeAndPayload) {
  ORVObject nested;
  nested.Add(PropertyName::FreqHz, ORVValue(1000));
  struct Case {
    const char* name;
    ORVValue value;
    const char* json;
  };
  const std::vector<Case> cases = {
      {"string", ORVValue(std::string("hi")), R"({"Type":"String","Value":"hi"})"},
      {"literal", ORVValue("lit"), R"({"Type":"String","Value":"lit"})"},
      {"null string", ORVValue(static_cast<const char*>(nullptr)),
       R"({"Type":"String","Value":null})"},
      {"int", ORVValue(-2147483647 - 1), R"({"Type":"Int","Value":-2147483648})"},
      {"bool", ORVValue(false), R"({"Type":"Bool","Value":false})"},
      {"date-time", ORVValue(Utc(21, 23, 5, 1234567)),
       R"({"Type":"DateTime","Value":"2019-10-08T21:23:05.1234567Z"})"},
      {"whole second", ORVValue(Utc(21, 23, 5)),
       R"({"Type":"DateTime","Value":"2019-10-08T21:23:05Z"})"},
      {"guid", ORVValue(*Guid::Parse("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9")),
       R"({"Type":"Guid","Value":"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"})"},
      {"object", ORVValue(nested),
       R"({"Type":"Object","Value":{"FreqHz":{"Type":"Int","Value":1000}}})"},
      {"absent object", ORVValue(std::shared_ptr<ORVObject>()),
       R"({"Type":"Object","Value":null})"},
      {"ear", ORVValue(EarSide::Right), R"({"Type":"Earside","Value":"Right"})"},
      {"ear 0", ORVValue(static_cast<EarSide>(0)), R"({"Type":"Earside","Value":"0"})"},
      {"tone list type", ORVValue(ToneListType::DynamicList),
       R"({"Type":"ToneListType","Value":"DynamicList"})"},
      {"ambient noise", ORVValue(AmbientNoiseCategory::noisey),
       R"({"Type":"AmbientNoise","Value":"noisey"})"},
      {"category", ORVValue(ORVHearingLossCategory::normal_age_adjusted),
       R"({"Type":"HearingLossCategory","Value":"normal_age_adjusted"})"},
      {"int list", ORVValue(std::vector<int>{500, 1000}),
       R"({"Type":"ArrayInt","Value":[500,1000]})"},
      {"ear list",
       ORVValue(std::vector<EarSide>{EarSide::Left, EarSide::Right, static_cast<EarSide>(0)}),
       R"({"Type":"ArrayEarSide","Value":["Left","Right","0"]})"},
      {"category list",
       ORVValue(std::vector<ORVHearingLossCategory>{ORVHearingLossCategory::not_set,
                                                    ORVHearingLossCategory::severe}),
       R"({"Type":"ArrayHearingLossCategory","Value":["not_set","severe"]})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.ToString(), c.json) << c.name;
  EXPECT_EQ(ORVValue(EarSide::Left).GetORVType(), ORVType::Earside);
}

TEST(ORVValueTest, SettersReplaceInPlace) {
  ORVValue v(1);
  v.SetORVValue(ORVUtilities::JsonValue("x"));
  v.SetORVType(ORVType::String);
  EXPECT_EQ(v.ToString(), R"({"Type":"String","Value":"x"})");
  EXPECT_EQ(v.Count(), 2u);
  EXPECT_EQ(v.GetORVType(), ORVType::String);
}

TEST(ORVValueTest, HeldReferencesShowLaterChanges) {
  auto freqs = std::make_shared<std::vector<int>>(std::vector<int>{500});
  auto obj = std::make_shared<ORVObject>();
  const ORVValue heldList(freqs);
  const ORVValue copiedList(*freqs);
  const ORVValue heldObject(obj);
  freqs->push_back(1000);
  obj->Add(PropertyName::Age, ORVValue(7));
  EXPECT_EQ(heldList.ToString(), R"({"Type":"ArrayInt","Value":[500,1000]})");
  EXPECT_EQ(copiedList.ToString(), R"({"Type":"ArrayInt","Value":[500]})");
  EXPECT_EQ(heldObject.ToString(), R"({"Type":"Object","Value":{"Age":{"Type":"Int","Value":7}}})");
}

TEST(EnumNamesTest, TypeTagsAndKeys) {
  const std::vector<std::string> types = {"Null",
                                          "Bool",
                                          "Int",
                                          "String",
                                          "Object",
                                          "DateTime",
                                          "Earside",
                                          "ToneListType",
                                          "ArrayInt",
                                          "ArrayEarSide",
                                          "ArrayString",
                                          "Guid",
                                          "AmbientNoise",
                                          "HearingLossCategory",
                                          "ArrayHearingLossCategory"};
  for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(to_string(static_cast<ORVType>(i)), types[i]);
  EXPECT_EQ(to_string(static_cast<ORVType>(15)), "15");
  EXPECT_EQ(to_string(ORVValueFields::Type), "Type");
  EXPECT_EQ(to_string(ORVValueFields::Value), "Value");

  const std::vector<std::string> items = {"Null",
                                          "Debug",
                                          "Information",
                                          "InitSession",
                                          "InitTonesForRound",
                                          "GetNextToneForRound",
                                          "LogCurrentTonePlay",
                                          "LogTouch",
                                          "ValidateRound",
                                          "ORVResults",
                                          "AmbientNoise"};
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(to_string(static_cast<LogItemName>(i)), items[i]);
  EXPECT_EQ(to_string(ORVLogItemProperty::CreationTime), "CreationTime");
}

TEST(EnumNamesTest, PropertyNamesAreDistinctAndSpelledAsKeys) {
  std::set<std::string> seen;
  for (int i = 0; i < 62; ++i) {
    const std::string name = to_string(static_cast<PropertyName>(i));
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find(' '), std::string::npos) << name;
    EXPECT_TRUE(seen.insert(name).second) << name;
  }
  const std::vector<std::pair<PropertyName, const char*>> spotChecks = {
      {PropertyName::Version, "Version"},
      {PropertyName::bResult, "bResult"},
      {PropertyName::msg, "msg"},
      {PropertyName::SessionGUID, "SessionGUID"},
      {PropertyName::ORVDeviceType, "ORVDeviceType"},
      {PropertyName::PlatformDeviceType, "PlatformDeviceType"},
      {PropertyName::PTA4Left, "PTA4Left"},
      {PropertyName::MinMinFreq, "MinMinFreq"},
      {PropertyName::RMSList, "RMSList"},
      {PropertyName::AmbientNoiseCategory, "AmbientNoiseCategory"},
      {PropertyName::HLStateRightThresholds, "HLStateRightThresholds"},
  };
  for (const auto& [p, name] : spotChecks) EXPECT_EQ(to_string(p), name);
  EXPECT_EQ(static_cast<int>(PropertyName::PlatformDeviceType), 31);
  EXPECT_EQ(static_cast<int>(PropertyName::HLStateRightThresholds), 61);
  EXPECT_EQ(to_string(static_cast<PropertyName>(68)), "68");
}

TEST(ORVObjectTest, AddChainsAndRefusesADuplicate) {
  ORVObject obj;
  obj.Add(PropertyName::RoundNum, ORVValue(2)).Add(PropertyName::bResult, ORVValue(true));
  EXPECT_THROW(obj.Add(PropertyName::RoundNum, ORVValue(3)), JsonDuplicateKeyError);
  EXPECT_EQ(obj.ToString(),
            R"({"RoundNum":{"Type":"Int","Value":2},"bResult":{"Type":"Bool","Value":true}})");
  ASSERT_NE(obj.Find(PropertyName::bResult), nullptr);
  EXPECT_EQ(obj.Find(PropertyName::bResult)->GetORVType(), ORVType::Bool);
  EXPECT_EQ(obj.Find(PropertyName::msg), nullptr);
}

class LogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::Set([] { return Utc(21, 23, 6, 5000000); });
  }
  void TearDown() override { Clock::Reset(); }
};

TEST_F(LogFixture, EntryHasItsFourKeysInOrderAndVersion2) {
  testing_support::ScopedTimeZone zone("Asia/Kolkata");
  const ORVLogItem item(LogItemName::LogTouch, ORVValue(Utc(21, 23, 5, 1234567).ToLocalTime()));
  EXPECT_EQ(
      item.ToString(),
      R"({"Name":"LogTouch","Value":{"Type":"DateTime","Value":"2019-10-08T21:23:05.1234567Z"},)"
      R"("CreationTime":"2019-10-08T21:23:06.5Z","Version":2})");
  EXPECT_EQ(item.Name(), LogItemName::LogTouch);
  EXPECT_EQ(item.Version(), 2);
  EXPECT_EQ(item.CreationTime().Kind(), DateTimeKind::Local);  // stamped in local time
  EXPECT_EQ(item.Value().GetORVType(), ORVType::DateTime);
}

TEST_F(LogFixture, EmptyLog) {
  const ORVLogger log;
  EXPECT_EQ(log.ToCompactJson(), "[]");
  EXPECT_EQ(log.ToJson(), "[\n    \n]");
  EXPECT_EQ(log.Last(), nullptr);
}

TEST_F(LogFixture, LogTextShowsSharedValuesWhenProducedAndIsStable) {
  auto levels = std::make_shared<std::vector<int>>(std::vector<int>{20});
  ORVLogger log;
  log.Add(ORVLogItem(LogItemName::InitSession,
                     ORVValue(ORVObject().Add(PropertyName::SoundLevelList, ORVValue(levels)))));
  log.Add(std::shared_ptr<ORVLogItem>());  // an absent entry is not added
  levels->push_back(30);
  EXPECT_EQ(log.Count(), 1u);
  const std::string first = log.ToJson();
  const std::string indent(24, ' ');
  EXPECT_NE(first.find(indent + "20,\n" + indent + "30\n"), std::string::npos) << first;
  EXPECT_EQ(log.ToJson(), first);
  EXPECT_EQ(log.Last()->Name(), LogItemName::InitSession);
}

TEST_F(LogFixture, SmallSessionLogMatchesGolden) {
  // Entries of the kinds a tone list writes, with text that stresses the
  // escaping and the formatter: quotes, a trailing backslash, colons, commas
  // and non-ASCII letters inside strings.
  ORVLogger log;
  log.Add(ORVLogItem(LogItemName::InitTonesForRound, ORVValue(0)));
  ORVObject tone;
  tone.Add(PropertyName::Version, ORVValue(2))
      .Add(PropertyName::Ear, ORVValue(EarSide::Left))
      .Add(PropertyName::FreqHz, ORVValue(1000))
      .Add(PropertyName::LevelDB, ORVValue(30))
      .Add(PropertyName::ToneDurationMS, ORVValue(734))
      .Add(PropertyName::TimeToNextToneMS, ORVValue(2456));
  log.Add(ORVLogItem(LogItemName::GetNextToneForRound, ORVValue(tone)));
  log.Add(ORVLogItem(LogItemName::LogCurrentTonePlay, ORVValue(Utc(21, 23, 5, 1234567))));
  log.Add(ORVLogItem(LogItemName::LogTouch, ORVValue(Utc(21, 23, 5, 6580000))));
  log.Add(ORVLogItem(LogItemName::Debug,
                     ORVValue("say \"hi\" at 12:30, J\u00FCrgen \u00BDk C:\\temp\\")));
  log.Add(ORVLogItem(LogItemName::ValidateRound,
                     ORVValue(ORVObject()
                                  .Add(PropertyName::RoundNum, ORVValue(0))
                                  .Add(PropertyName::bResult, ORVValue(true))
                                  .Add(PropertyName::msg, ORVValue(std::string()))
                                  .Add(PropertyName::Ear, ORVValue(static_cast<EarSide>(0))))));
  testing_support::ExpectMatchesGolden(log.ToJson(), "audiometry/golden/session_log_small.txt");
}

}  // namespace
