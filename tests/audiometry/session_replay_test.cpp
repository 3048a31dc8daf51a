// Replaying a session log that was edited by hand or damaged: every number is
// held to its range, and the log is refused with the field's name instead of
// being read with undefined or wrapped values or exhausting memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "audiometry/session_replay.hpp"
#include "base/clock.hpp"
#include "simulation/simulated_session.hpp"

namespace {

using namespace simulation;
using namespace ORVHearingHelpers;

std::string RecordedLog(Method method) {
  Listener listener(*ProfileByName("mild"), 3);
  SessionOptions options;
  options.seed = 3;
  std::string log = RunSession(DefaultSettings(method), listener, options).list->SessionLog();
  ORVUtilities::Clock::Reset();
  return log;
}

const std::string& ClassicLog() {
  static const std::string log = RecordedLog(Method::Classic);
  return log;
}

const std::string& AdaptiveLog() {
  static const std::string log = RecordedLog(Method::Quick);
  return log;
}

// The log with the value of the first `"key": {...}` replaced by `value`
// (a scalar to the end of its line, or a whole list).
std::string WithValue(std::string log, const std::string& key, const std::string& value) {
  const size_t field = log.find("\"" + key + "\": {");
  EXPECT_NE(field, std::string::npos) << key;
  const std::string marker = "\"Value\": ";
  const size_t begin = log.find(marker, field) + marker.size();
  const size_t end = log[begin] == '[' ? log.find(']', begin) + 1 : log.find('\n', begin);
  return log.replace(begin, end - begin, value);
}

// The same for every `"key": {...}` of the log.
std::string WithEveryValue(std::string log, const std::string& key, const std::string& value) {
  const std::string marker = "\"Value\": ";
  for (size_t field = log.find("\"" + key + "\": {"); field != std::string::npos;
       field = log.find("\"" + key + "\": {", field + 1)) {
    const size_t begin = log.find(marker, field) + marker.size();
    log.replace(begin, log.find('\n', begin) - begin, value);
  }
  return log;
}

std::string WithInitSessionTwice(std::string log) {
  const std::string entry = "    {\n        \"Name\": ";
  const size_t first = log.find(entry + "\"InitSession\"");
  const size_t next = log.find(entry, first + 1);
  return log.insert(next, log.substr(first, next - first));
}

struct DamagedLog {
  const char* name;
  std::string text;
  const char* reason;  // part of the refusal's message
};

void PrintTo(const DamagedLog& c, std::ostream* os) {
  *os << c.name;
}

std::vector<DamagedLog> DamagedLogs() {
  const std::string& log = ClassicLog();
  const std::string begin =
      " -------------------------- Begin ORVAudioToneList JSON 2.0 "
      "-------------------------- \n";
  const std::string end = "\n -------------------------- End Log -------------------------- ";
  return {
      {"AgeFarBeyondAnInt", WithValue(log, "Age", "1e300"), "Age"},
      {"AgeWithAFraction", WithValue(log, "Age", "8.5"), "Age"},
      {"AgeAsText", WithValue(log, "Age", "\"eight\""), "Age"},
      {"AgeBeyond32Bits", WithValue(log, "Age", "2147483648"), "Age"},
      {"NumRoundsThatWouldWrapToFive", WithValue(log, "NumRounds", "4294967301"), "NumRounds"},
      {"NegativeNumRounds", WithValue(log, "NumRounds", "-1"), "NumRounds"},
      {"NoRounds", WithValue(log, "NumRounds", "0"), "NumRounds"},
      {"MillionsOfPlannedTones", WithValue(log, "NumTimesForEachFreqLevelPair", "1000"),
       "NumTimesForEachFreqLevelPair"},
      {"RepeatsBeyondAnInt", WithValue(log, "NumTimesForEachFreqLevelPair", "18446744073709551615"),
       "NumTimesForEachFreqLevelPair"},
      {"FrequencyBeyondAnInt", WithValue(log, "FreqList", "[500, 1e12]"), "FreqList"},
      {"FrequencyListOfText", WithValue(log, "FreqList", "\"500\""), "FreqList"},
      {"LevelFarOutOfRange", WithValue(log, "SoundLevelList", "[20, -2000000000]"),
       "SoundLevelList"},
      {"SessionIDNotAText", WithValue(log, "SessionID", "17"), "SessionID"},
      {"ToneFrequencyBeyondAnInt", WithValue(log, "FreqHz", "4294968296"), "FreqHz"},
      {"ToneLevelAsAFloat", WithValue(log, "LevelDB", "30.0"), "LevelDB"},
      {"ToneDurationNegative", WithValue(log, "ToneDurationMS", "-5"), "ToneDurationMS"},
      {"UnknownEarName", WithValue(log, "Ear", "\"Middle\""), "Ear"},
      {"EarNumberOutOfRange", WithValue(log, "Ear", "7"), "Ear"},
      {"RoundNumberBeyondAnInt", WithValue(log, "RoundNum", "9007199254740993"), "RoundNum"},
      {"CreationTimeNotADate", WithValue(log, "CreationDateTimeStamp", "\"yesterday\""),
       "not a date-time"},
      {"OnlyOneLevelForTheAdaptiveList", WithValue(AdaptiveLog(), "SoundLevelList", "[20]"),
       "cannot be played again"},
      {"SetUpTwice", WithInitSessionTwice(log), "second InitSession"},
      {"TornInTheMiddle", log.substr(0, log.size() / 2), "End Log"},
      {"ZerosInsteadOfJson", begin + std::string(4096, '\0') + end, "JSON cannot be read"},
      {"NestedBeyondAnyLog", begin + std::string(100'000, '[') + end, "nests deeper"},
      {"LongerThanAnyLog", begin + std::string(kMaxSessionLogBytes, ' ') + "[]" + end, "longer"},
  };
}

class RefusedLog : public ::testing::TestWithParam<DamagedLog> {};

TEST_P(RefusedLog, NamesTheReason) {
  try {
    (void)ReplaySessionLog(GetParam().text);
    ADD_FAILURE() << "replayed a damaged log";
  } catch (const ReplayError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
  }
  ORVUtilities::Clock::Reset();
}

INSTANTIATE_TEST_SUITE_P(Damaged, RefusedLog, ::testing::ValuesIn(DamagedLogs()),
                         [](const auto& info) { return std::string(info.param.name); });

// The age typed after the session began (the set-up logged none) reaches
// the results, whose entries carry it: a replay shows the same pass level.
TEST(ReplaySessionLog, TheChildsDataComeFromTheLastResultsEntry) {
  Listener listener(*ProfileByName("mild"), 3);
  SessionOptions options;
  options.seed = 3;
  options.child.age = 7;
  const std::string log =
      RunSession(DefaultSettings(Method::Quick), listener, options).list->SessionLog();
  ORVUtilities::Clock::Reset();
  ASSERT_NE(log.find("\"Name\": \"ORVResults\""), std::string::npos);
  const auto typedLater = ReplaySessionLog(WithValue(log, "Age", "0"));
  EXPECT_EQ(typedLater->Age, 7);
  EXPECT_EQ(typedLater->GetResults()->Age, 7);
}

TEST(ReplaySessionLog, ValuesAtTheEndsOfTheirRangesAreAccepted) {
  std::string log = WithEveryValue(ClassicLog(), "Age", "-2147483648");  // age not entered
  log = WithValue(log, "TimeToNextToneMS", "3600000");
  auto list = ReplaySessionLog(log);
  EXPECT_EQ(list->Age, -2147483648);
  ORVUtilities::Clock::Reset();
}

TEST(ReadSessionLogFile, ReadsAFileWholeAndStopsAtTheCap) {
  const std::string path = ::testing::TempDir() + "replay_log.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << ClassicLog();
  }
  EXPECT_EQ(ReadSessionLogFile(path), ClassicLog());
  std::remove(path.c_str());

  // An endless input is read only up to the cap.
  EXPECT_THROW((void)ReadSessionLogFile("/dev/zero"), ReplayError);
  EXPECT_THROW((void)ReadSessionLogFile(path), ReplayError);                  // gone
  EXPECT_THROW((void)ReadSessionLogFile(::testing::TempDir()), ReplayError);  // a folder
}

}  // namespace
