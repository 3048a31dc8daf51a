#include "class_list/session_outcome.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

#include "audiometry/orv_const.hpp"
#include "audiometry/tone_list.hpp"
#include "base/date_time.hpp"
#include "class_list/child_status.hpp"
#include "class_list/class_list.hpp"

namespace class_list {

namespace {

using nlohmann::json;
constexpr int kNoThreshold = std::numeric_limits<int>::max();
constexpr int64_t kTicksPerMs = 10000;

/// The typed value under `key` of a log object ({"Type":..., "Value":...}).
const json* Field(const json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_object()) return nullptr;
  const auto value = it->find("Value");
  return value == it->end() ? nullptr : &*value;
}

std::string TextField(const json& object, const char* key, const std::string& otherwise = "") {
  const json* value = Field(object, key);
  return value != nullptr && value->is_string() ? value->get<std::string>() : otherwise;
}

std::optional<int> IntField(const json& object, const char* key) {
  const json* value = Field(object, key);
  if (value == nullptr || !value->is_number_integer()) return std::nullopt;
  const auto number = value->get<int64_t>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(number);
}

std::vector<int> IntsField(const json& object, const char* key) {
  std::vector<int> out;
  const json* value = Field(object, key);
  if (value == nullptr || !value->is_array()) return out;
  for (const json& item : *value) {
    if (item.is_number_integer()) out.push_back(item.get<int>());
  }
  return out;
}

/// An ID, gender or headphone name as the tables keep it; a text the class
/// lists would refuse is refused here too.
std::string Clean(const std::string& text, const char* what) {
  std::string why;
  auto clean = CleanField(text, kMaxIdLength, why);
  if (!clean) throw SessionLogError(std::string("the session's ") + what + " " + why);
  return *clean;
}

}  // namespace

std::optional<int64_t> ParseUtcTicks(std::string_view text) {
  // yyyy-MM-ddTHH:mm:ss[.fffffff]Z
  if (text.size() < 20 || text.back() != 'Z' || text[4] != '-' || text[7] != '-' ||
      text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const auto number = [&](std::size_t at, std::size_t length, int& out) {
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, first + length, out);
    return error == std::errc() && end == first + length;
  };
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day) || !number(11, 2, hour) ||
      !number(14, 2, minute) || !number(17, 2, second)) {
    return std::nullopt;
  }
  int64_t fraction = 0;
  const std::string_view rest = text.substr(19, text.size() - 20);
  if (!rest.empty()) {
    if (rest.front() != '.' || rest.size() < 2 || rest.size() > 8) return std::nullopt;
    for (std::size_t i = 1; i < 8; ++i) {
      const char c = i < rest.size() ? rest[i] : '0';
      if (c < '0' || c > '9') return std::nullopt;
      fraction = fraction * 10 + (c - '0');
    }
  }
  const auto stamp = ORVUtilities::DateTime::FromParts(year, month, day, hour, minute, second,
                                                       fraction, ORVUtilities::DateTimeKind::Utc);
  if (stamp == ORVUtilities::DateTime::MinValue() && year != 1) return std::nullopt;
  return stamp.Ticks();
}

std::string JoinNumbers(const std::vector<int>& numbers) {
  std::string out;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(numbers[i]);
  }
  return out;
}

std::vector<int> SplitNumbers(std::string_view text) {
  std::vector<int> out;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error == std::errc() && end == part.data() + part.size()) out.push_back(value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}

SessionOutcome ReadSessionOutcome(std::string_view sessionLog) {
  const std::string& beginId = ORVHearingHelpers::ORVAudioToneList::LogBeginJSON;
  const std::string& endId = ORVHearingHelpers::ORVAudioToneList::LogEndID;
  const std::size_t begin = sessionLog.find(beginId);
  if (begin == std::string_view::npos)
    throw SessionLogError("no \"" + beginId + "\" line: this is no session log");
  const std::size_t open = sessionLog.find('[', begin);
  const std::size_t end = sessionLog.find(endId, begin);
  if (open == std::string_view::npos || end == std::string_view::npos || end < open)
    throw SessionLogError("the session log has no \"" + endId + "\" line");
  const std::size_t close = sessionLog.rfind(']', end);
  if (close == std::string_view::npos || close < open)
    throw SessionLogError("the session log's entries are not closed");
  json entries;
  try {
    entries = json::parse(sessionLog.substr(open, close - open + 1));
  } catch (const json::exception& e) {
    throw SessionLogError(std::string("the session log's entries are not JSON: ") + e.what());
  }
  if (!entries.is_array()) throw SessionLogError("the session log's entries are not a list");

  SessionOutcome test;
  const json* setup = nullptr;
  const json* results = nullptr;
  std::vector<int> roundsPassed;
  std::vector<int64_t> plays;
  std::vector<int64_t> touches;
  for (const json& entry : entries) {
    if (!entry.is_object()) continue;
    const std::string name = entry.value("Name", "");
    const auto valueIt = entry.find("Value");
    if (valueIt == entry.end() || !valueIt->is_object()) continue;
    const json& value = *valueIt;
    const auto inner = value.find("Value");
    if (name == "InitSession" && setup == nullptr && inner != value.end()) {
      setup = &*inner;
    } else if (name == "ORVResults" && inner != value.end()) {
      results = &*inner;
    } else if (name == "ValidateRound" && inner != value.end()) {
      const json* ok = Field(*inner, "bResult");
      const auto round = IntField(*inner, "RoundNum");
      if (ok != nullptr && ok->is_boolean() && ok->get<bool>() && round &&
          std::find(roundsPassed.begin(), roundsPassed.end(), *round) == roundsPassed.end()) {
        roundsPassed.push_back(*round);
      }
    } else if ((name == "LogCurrentTonePlay" || name == "LogTouch") && inner != value.end() &&
               inner->is_string()) {
      if (const auto ticks = ParseUtcTicks(inner->get<std::string>()))
        (name == "LogTouch" ? touches : plays).push_back(*ticks);
    }
  }
  if (setup == nullptr) throw SessionLogError("the session log has no InitSession entry");

  const json& who = results != nullptr ? *results : *setup;
  test.sessionGuid = TextField(*setup, "SessionGUID");
  if (test.sessionGuid.size() != 36) throw SessionLogError("the session log names no SessionGUID");
  if (results != nullptr && TextField(*results, "SessionGUID") != test.sessionGuid)
    throw SessionLogError("the results entry names another session than the log's set-up");
  test.childId = Clean(TextField(who, "SessionID"), "ID");
  test.gender = Clean(TextField(who, "Gender"), "gender");
  test.headphones = Clean(TextField(*setup, "HeadphoneType"), "headphones");
  test.age = std::max(0, IntField(who, "Age").value_or(0));
  const std::string kind = TextField(*setup, "MyToneListType");
  const std::vector<int> planned = IntsField(*setup, "FreqList");
  test.method = kind == "StaticRandomList"                ? "classic"
                : planned == std::vector<int>{2000, 4000} ? "functional"
                                                          : "quick";
  test.startedAt = TextField(*setup, "CreationDateTimeStamp");
  const auto started = ParseUtcTicks(test.startedAt);
  if (!started) throw SessionLogError("the session's start \"" + test.startedAt + "\" is no time");
  test.startedTicks = *started;
  test.roundsPlanned = IntField(*setup, "NumRounds").value_or(0);
  test.roundsPassed = static_cast<int>(roundsPassed.size());
  const std::vector<int> levels = IntsField(*setup, "SoundLevelList");
  test.highestLevel = levels.empty() ? 60 : *std::max_element(levels.begin(), levels.end());

  // A touch within the response window of a tone's start hears that tone;
  // one that falls in no window follows no tone.
  std::sort(plays.begin(), plays.end());
  std::sort(touches.begin(), touches.end());
  const int64_t window = int64_t{ORVUtilities::ORVConst::maximumTouchTime} * kTicksPerMs;
  test.tonesPlayed = static_cast<int>(plays.size());
  for (const int64_t play : plays) {
    const auto first = std::lower_bound(touches.begin(), touches.end(), play);
    if (first != touches.end() && *first - play <= window) ++test.tonesHeard;
  }
  for (const int64_t touch : touches) {
    const auto after = std::upper_bound(plays.begin(), plays.end(), touch);
    const bool inWindow = after != plays.begin() && touch - *(after - 1) <= window;
    if (!inWindow) ++test.strayTouches;
  }

  if (results != nullptr) {
    test.hasResults = true;
    test.category = TextField(*results, "HLStateOverall", "not_set");
    test.categoryLeft = TextField(*results, "HLStateLeftEar", "not_set");
    test.categoryRight = TextField(*results, "HLStateRightEar", "not_set");
    for (std::string* category : {&test.category, &test.categoryLeft, &test.categoryRight})
      *category = Clean(*category, "category");
    test.ptaLeft = IntField(*results, "PTA4Left");
    test.ptaRight = IntField(*results, "PTA4Right");
    test.frequencies = IntsField(*results, "ThresholdsFreq");
    test.thresholdsLeft = IntsField(*results, "ThresholdsLeft");
    test.thresholdsRight = IntsField(*results, "ThresholdsRight");
    if (test.thresholdsLeft.size() != test.frequencies.size() ||
        test.thresholdsRight.size() != test.frequencies.size()) {
      throw SessionLogError("the results entry's threshold lists differ in length");
    }
    for (std::size_t i = 0; i < test.frequencies.size(); ++i) {
      test.missingThresholds +=
          (test.thresholdsLeft[i] == kNoThreshold) + (test.thresholdsRight[i] == kNoThreshold);
    }
  }
  test.finished = test.hasResults && test.category != "not_set" && test.roundsPlanned > 0 &&
                  test.roundsPassed >= test.roundsPlanned;
  test.reliable = IsReliable(test.missingThresholds, test.strayTouches, test.tonesHeard);
  test.passed = test.category == "normal" || test.category == "normal_age_adjusted";
  return test;
}

}  // namespace class_list
