#include "simulation/session_replay.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "audiometry/audio_tone.hpp"
#include "audiometry/clock.hpp"

namespace simulation {
namespace {

using ORVHearingHelpers::EarSide;
using ORVHearingHelpers::ORVAudioTone;
using ORVHearingHelpers::ORVAudioToneList;
using ORVUtilities::DateTime;
using ORVUtilities::DateTimeKind;
using Json = nlohmann::json;

const std::string kSeparator = " -------------------------- ";

// The JSON between the framing lines; the summary in front is ignored.
std::string ExtractJson(const std::string& text) {
  const std::string begin = kSeparator + ORVAudioToneList::LogBeginJSON + kSeparator;
  const std::string end = kSeparator + ORVAudioToneList::LogEndID + kSeparator;
  const size_t b = text.find(begin);
  if (b == std::string::npos)
    throw ReplayError("no \"" + ORVAudioToneList::LogBeginJSON + "\" line in the log");
  const size_t e = text.find(end, b + begin.size());
  if (e == std::string::npos)
    throw ReplayError("the log has no \"" + ORVAudioToneList::LogEndID + "\" line");
  return text.substr(b + begin.size(), e - b - begin.size());
}

// "yyyy-MM-ddTHH:mm:ss[.FFFFFFF]Z", as the log writes every date-time.
DateTime ParseUtc(const std::string& text) {
  int y, mo, d, h, mi, s;
  int consumed = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &consumed) !=
      6) {
    throw ReplayError("not a date-time of the log: " + text);
  }
  int64_t fraction = 0;
  size_t i = static_cast<size_t>(consumed);
  if (i < text.size() && text[i] == '.') {
    int64_t scale = 1'000'000;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) {
      if (scale == 0) throw ReplayError("too many fraction digits: " + text);
      fraction += (text[i] - '0') * scale;
    }
  }
  if (i + 1 != text.size() || text[i] != 'Z')
    throw ReplayError("not a date-time of the log: " + text);
  const DateTime dt = DateTime::FromParts(y, mo, d, h, mi, s, fraction, DateTimeKind::Utc);
  if (dt == DateTime::MinValue() && y != 1) throw ReplayError("not a valid date: " + text);
  return dt;
}

const Json& Payload(const Json& entry, const char* type) {
  const Json& value = entry.at("Value");
  if (value.at("Type").get<std::string>() != type) {
    throw ReplayError("entry " + entry.at("Name").get<std::string>() + " does not carry a " + type);
  }
  return value.at("Value");
}

const Json& Field(const Json& object, const char* key) {
  if (!object.contains(key)) throw ReplayError(std::string("the settings have no ") + key);
  return object.at(key).at("Value");
}

std::vector<int> Ints(const Json& object, const char* key) {
  return Field(object, key).get<std::vector<int>>();
}

EarSide ParseEar(const Json& value) {
  const std::string name =
      value.is_string() ? value.get<std::string>() : std::to_string(value.get<int>());
  if (name == "Left") return EarSide::Left;
  if (name == "Right") return EarSide::Right;
  return static_cast<EarSide>(std::stoi(name));
}

class Replayer {
 public:
  std::shared_ptr<ORVAudioToneList> Run(const Json& log) {
    if (!log.is_array()) throw ReplayError("the log is not a list of entries");
    for (const Json& entry : log) Apply(entry);
    if (!list_) throw ReplayError("the log holds no InitSession entry");
    return list_;
  }

 private:
  void Apply(const Json& entry) {
    const std::string name = entry.at("Name").get<std::string>();
    now_ = ParseUtc(entry.at("CreationTime").get<std::string>());
    ORVUtilities::Clock::Set([t = now_] { return t; });
    if (name == "InitSession") {
      InitSession(Payload(entry, "Object"));
      return;
    }
    if (name == "ORVResults" || name == "Debug" || name == "Information")
      return;  // derived, not input
    if (!list_) throw ReplayError("entry " + name + " comes before the session's InitSession");
    if (name == "InitTonesForRound") {
      round_ = Payload(entry, "Int").get<int>();
      if (!list_->InitTonesForRound(round_))
        throw ReplayError("round " + std::to_string(round_) + " is out of range");
    } else if (name == "GetNextToneForRound") {
      const Json& t = Payload(entry, "Object");
      auto tone = std::make_shared<ORVAudioTone>(
          ParseEar(t.at("Ear").at("Value")), t.at("FreqHz").at("Value").get<int>(),
          t.at("LevelDB").at("Value").get<int>(), t.at("ToneDurationMS").at("Value").get<int>(),
          t.at("TimeToNextToneMS").at("Value").get<int>());
      current_ = list_->GetNextToneForRound(tone);
      if (!current_) throw ReplayError("the list gave no tone where the log has one");
    } else if (name == "LogCurrentTonePlay") {
      if (!current_) throw ReplayError("a tone play before any tone was handed out");
      list_->LogTonePlay(current_,
                         ParseUtc(Payload(entry, "DateTime").get<std::string>()).ToLocalTime());
    } else if (name == "LogTouch") {
      list_->LogTouch(ParseUtc(Payload(entry, "DateTime").get<std::string>()).ToLocalTime());
    } else if (name == "ValidateRound") {
      std::string msg;
      (void)list_->ValidateRound(Payload(entry, "Object").at("RoundNum").at("Value").get<int>(),
                                 msg);
    } else {
      throw ReplayError("unknown entry " + name);
    }
  }

  void InitSession(const Json& settings) {
    const std::string type = Field(settings, "MyToneListType").get<std::string>();
    ORVAudioToneList::ToneListType kind;
    if (type == "StaticRandomList")
      kind = ORVAudioToneList::ToneListType::StaticRandomList;
    else if (type == "DynamicList")
      kind = ORVAudioToneList::ToneListType::DynamicList;
    else
      throw ReplayError("unknown kind of tone list " + type);
    list_ = ORVAudioToneList::ORVAudioToneListFactory(kind);
    const auto archive =
        ORVUtilities::Guid::Parse(Field(settings, "ArchiveGUID").get<std::string>());
    list_->SetMetaData(
        Field(settings, "SessionID").get<std::string>(), Field(settings, "Age").get<int>(),
        Field(settings, "Gender").get<std::string>(), archive.value_or(ORVUtilities::Guid()),
        Field(settings, "PlatformDeviceType").get<std::string>(),
        Field(settings, "ORVDeviceType").get<std::string>(),
        Field(settings, "HeadphoneType").get<std::string>());
    if (auto guid = ORVUtilities::Guid::Parse(Field(settings, "SessionGUID").get<std::string>())) {
      list_->SessionGuid = *guid;
    }
    list_->CreationDateTimeStamp =
        ParseUtc(Field(settings, "CreationDateTimeStamp").get<std::string>()).ToLocalTime();
    list_->FreqList = Ints(settings, "FreqList");
    list_->SoundLevelList = Ints(settings, "SoundLevelList");
    list_->NumTimesForEachFreqLevelPair =
        Field(settings, "NumTimesForEachFreqLevelPair").get<int>();
    list_->NumRounds = Field(settings, "NumRounds").get<int>();
    list_->InitSession();
  }

  std::shared_ptr<ORVAudioToneList> list_;
  std::shared_ptr<ORVAudioTone> current_;
  DateTime now_;
  int round_ = 0;
};

}  // namespace

std::shared_ptr<ORVAudioToneList> ReplaySessionLog(const std::string& sessionLogText) {
  Json log;
  try {
    log = Json::parse(ExtractJson(sessionLogText));
  } catch (const Json::exception& e) {
    throw ReplayError(std::string("the log's JSON cannot be read: ") + e.what());
  }
  try {
    return Replayer().Run(log);
  } catch (const Json::exception& e) {
    throw ReplayError(std::string("the log does not have the expected shape: ") + e.what());
  }
}

}  // namespace simulation
