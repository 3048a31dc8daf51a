/*
 * Turns the text of a session log back into a tone list: the framed JSON is cut out, checked for
 * size and nesting, parsed, and its entries are applied one by one to a list built from the logged
 * settings. ReplaySessionLog seeds the thread's generator from the text and lets a Replayer walk
 * the entries. InitSession makes the list; later entries hand it rounds, tones, plays and touches
 * through its own methods. Order matters, because a play belongs to the tone handed out last and
 * the library's clock is set to an entry's time before that entry takes effect. SessionLogNotes
 * shares the parsing but builds no list.
 */
#include "audiometry/session_replay.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "audiometry/ambient_noise_limits.hpp"
#include "audiometry/audio_tone.hpp"
#include "audiometry/tone_list_screening.hpp"
#include "base/clock.hpp"
#include "base/thread_safe_random.hpp"

namespace ORVHearingHelpers {
namespace {

using ORVHearingHelpers::EarSide;
using ORVHearingHelpers::ORVAudioTone;
using ORVHearingHelpers::ORVAudioToneList;
using ORVUtilities::DateTime;
using ORVUtilities::DateTimeKind;
using Json = nlohmann::json;

// Stands on both sides of the begin and end markers; ExtractJson matches it character for
// character, blanks included.
const std::string kSeparator = " -------------------------- ";

// What a log's settings may ask for: far beyond any test the game sets up, and
// small enough that the plan they make fits in memory and time.
constexpr int64_t kMaxRounds = 1000;
// Bounds the repeats per pair and also PassResponses.
constexpr int64_t kMaxRepeatsOfAPair = 1000;
constexpr size_t kMaxListedValues = 64;  // frequencies, levels
// The product needs a cap of its own: 64 frequencies x 64 levels x 1000 repeats pass their
// separate limits, yet would plan 4,096,000 tones per ear.
constexpr int64_t kMaxPlannedTones = 20'000;
constexpr int64_t kMinLevelDB = -200, kMaxLevelDB = 200;
constexpr int64_t kMinFreqHz = 1, kMaxFreqHz = 100'000;
// One hour, for a tone's duration as well as for the time to the next tone.
constexpr int64_t kMaxMilliseconds = 3'600'000;
// For fields that may take the whole int range, such as Age; BoundedInt still refuses what would
// wrap in the cast to int.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
// A log nests six deep; the JSON reader keeps a node per level, so a text of
// brackets alone would otherwise cost memory far beyond its length.
constexpr int kMaxNesting = 32;

// A short quotation of a value for a message.
std::string Quote(const Json& value) {
  // Dumps on one line; the replace handler substitutes invalid UTF-8, where the default handler
  // would throw while the error message is being built.
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  // 37 bytes and three dots, so a quotation is never longer than 40 bytes.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// A whole number within [min, max]; a fraction, an exponent form or a value
// beyond the range refuses the log (read as an int they would be undefined or
// wrap around).
int BoundedInt(const Json& value, const std::string& field, int64_t min, int64_t max) {
  // Stays empty for a fraction, a text or a number too large for int64_t, so that one test below
  // refuses them all with the same message.
  std::optional<int64_t> n;
  // Must be tested before is_number_integer, which is true for unsigned numbers as well; the JSON
  // parser stores non-negative whole numbers as unsigned.
  if (value.is_number_unsigned()) {
    const uint64_t u = value.get<uint64_t>();
    // 9223372036854775808 (2^63) would turn negative in the cast, so it leaves n empty instead.
    if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      n = static_cast<int64_t>(u);
  } else if (value.is_number_integer()) {
    n = value.get<int64_t>();
  }
  if (!n || *n < min || *n > max) {
    throw ReplayError("the log's " + field + " is " + Quote(value) + ", not a whole number from " +
                      std::to_string(min) + " to " + std::to_string(max));
  }
  // Loses nothing, because the callers pass bounds that lie within int.
  return static_cast<int>(*n);
}

std::string Text(const Json& value, const std::string& field) {
  if (!value.is_string())
    throw ReplayError("the log's " + field + " is " + Quote(value) + ", not a text");
  return value.get<std::string>();
}

// Counts open brackets in one pass without building anything, so it has to run before the parser.
// Surplus or mismatched closing brackets are not judged here; the parser refuses them.
void RefuseDeepNesting(std::string_view json) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : json) {
    // Brackets inside a text are no nesting: a note holding "[[[" leaves the depth as it was.
    if (inString) {
      // The character after a backslash is skipped whatever it is, so an escaped quote does not
      // end the text, and in a doubled backslash the second one does not escape what follows.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting)
        throw ReplayError("the log's JSON nests deeper than " + std::to_string(kMaxNesting));
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

// The JSON between the framing lines; the summary in front is ignored.
std::string ExtractJson(const std::string& text) {
  const std::string begin = kSeparator + ORVAudioToneList::LogBeginJSON + kSeparator;
  const std::string end = kSeparator + ORVAudioToneList::LogEndID + kSeparator;
  const size_t b = text.find(begin);
  if (b == std::string::npos)
    throw ReplayError("no \"" + ORVAudioToneList::LogBeginJSON + "\" line in the log");
  // Searched for only behind the begin line, so an end line in the summary in front is not taken
  // for the real one.
  const size_t e = text.find(end, b + begin.size());
  if (e == std::string::npos)
    throw ReplayError("the log has no \"" + ORVAudioToneList::LogEndID + "\" line");
  return text.substr(b + begin.size(), e - b - begin.size());
}

// "yyyy-MM-ddTHH:mm:ss[.FFFFFFF]Z", as the log writes every date-time.
DateTime ParseUtc(const std::string& text) {
  int y, mo, d, h, mi, s;
  // Set by %n to the number of characters read. %n does not count towards sscanf's result, so a
  // full match is 6.
  int consumed = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &consumed) !=
      6) {
    throw ReplayError("not a date-time of the log: " + text);
  }
  int64_t fraction = 0;
  size_t i = static_cast<size_t>(consumed);
  if (i < text.size() && text[i] == '.') {
    // The fraction is counted in ten-millionths of a second: ".25" gives 2 x 1,000,000 + 5 x
    // 100,000 = 2,500,000, a quarter of a second. Left-out trailing zeros thus need no padding.
    int64_t scale = 1'000'000;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) {
      // The scale reaches 0 after seven digits, so an eighth is refused rather than silently
      // dropped.
      if (scale == 0) throw ReplayError("too many fraction digits: " + text);
      fraction += (text[i] - '0') * scale;
    }
  }
  // Exactly one character, the Z, may remain. The length is compared first, which keeps text[i]
  // from being read past the end.
  if (i + 1 != text.size() || text[i] != 'Z')
    throw ReplayError("not a date-time of the log: " + text);
  const DateTime dt = DateTime::FromParts(y, mo, d, h, mi, s, fraction, DateTimeKind::Utc);
  // MinValue is taken as the mark of parts that form no date; year 1 is exempt, since MinValue
  // itself lies there.
  if (dt == DateTime::MinValue() && y != 1) throw ReplayError("not a valid date: " + text);
  return dt;
}

// The inner value of an entry shaped {"Name", "CreationTime", "Value": {"Type", "Value"}}, once
// its Type is the expected one. The result refers into `entry`, which must outlive it. A missing
// key throws the JSON library's exception, which ReplaySessionLog turns into a ReplayError.
const Json& Payload(const Json& entry, const char* type) {
  const Json& value = entry.at("Value");
  if (Text(value.at("Type"), "entry Type") != type) {
    throw ReplayError("entry " + Text(entry.at("Name"), "entry Name") + " does not carry a " +
                      type);
  }
  return value.at("Value");
}

// Members of a logged object are wrapped too: for "NumRounds": {"Value": 3} this gives the 3. The
// result refers into `object`.
const Json& Field(const Json& object, const char* key) {
  if (!object.contains(key))
    throw ReplayError(std::string("the log has no ") + key + " where one belongs");
  return object.at(key).at("Value");
}

int IntField(const Json& object, const char* key, int64_t min, int64_t max) {
  return BoundedInt(Field(object, key), key, min, max);
}

std::string TextField(const Json& object, const char* key) {
  return Text(Field(object, key), key);
}

// A Bool that only some records carry; `absent` where it is left out.
bool OptionalFlag(const Json& object, const char* key, bool absent = false) {
  if (!object.contains(key)) return absent;
  const Json& value = Field(object, key);
  if (!value.is_boolean())
    throw ReplayError("the log's " + std::string(key) + " is " + Quote(value) +
                      ", not true or false");
  return value.get<bool>();
}

std::vector<int> IntsField(const Json& object, const char* key, int64_t min, int64_t max) {
  const Json& list = Field(object, key);
  // The length is checked before an element is read. The elements are bare numbers, not wrapped in
  // a "Value" as the fields are, and an empty list is accepted here.
  if (!list.is_array() || list.size() > kMaxListedValues) {
    throw ReplayError("the log's " + std::string(key) + " is not a list of at most " +
                      std::to_string(kMaxListedValues) + " numbers");
  }
  std::vector<int> values;
  for (const Json& value : list) values.push_back(BoundedInt(value, key, min, max));
  return values;
}

// By name, as the log writes an ear, or by number.
EarSide ParseEar(const Json& value) {
  if (value.is_string()) {
    const std::string name = value.get<std::string>();
    if (name == "Left") return EarSide::Left;
    if (name == "Right") return EarSide::Right;
    throw ReplayError("the log's Ear is " + Quote(value) + ", not Left or Right");
  }
  return static_cast<EarSide>(
      BoundedInt(value, "Ear", static_cast<int>(EarSide::Left), static_cast<int>(EarSide::Right)));
}

// Holds the state of one replay: the list made by InitSession, the tone handed out last and the
// latest results entry. Made for a single log, since a second InitSession is refused.
class Replayer {
 public:
  std::shared_ptr<ORVAudioToneList> Run(const Json& log) {
    if (!log.is_array()) throw ReplayError("the log is not a list of entries");
    for (const Json& entry : log) Apply(entry);
    // Reached without a list by an empty log, or by one holding only notes, debug and results
    // entries.
    if (!list_) throw ReplayError("the log holds no InitSession entry");
    // The tester may type the child's ID, age or gender after the session
    // began: the list's results then use them, and the log keeps them only
    // in its results entries. The last one says what the game showed.
    if (lastResults_) {
      list_->SessionID = TextField(*lastResults_, "SessionID");
      list_->Age = IntField(*lastResults_, "Age", kInt32Min, kInt32Max);
      list_->Gender = TextField(*lastResults_, "Gender");
    }
    return list_;
  }

 private:
  void Apply(const Json& entry) {
    const std::string name = Text(entry.at("Name"), "entry Name");
    // The time is read and the clock set before the kind of entry is looked at, so entries that
    // are otherwise skipped move the clock too.
    now_ = ParseUtc(Text(entry.at("CreationTime"), "CreationTime"));
    // The lambda keeps a copy of the time, not a reference to now_: the clock stays set after this
    // Replayer is gone.
    ORVUtilities::Clock::Set([t = now_] { return t; });
    if (name == "InitSession") {
      // One list, one set-up; more would each plan a whole list again.
      if (list_) throw ReplayError("the log holds a second InitSession entry");
      InitSession(Payload(entry, "Object"));
      return;
    }
    if (name == "ORVResults") {
      // Copied, and overwritten by each later results entry, so the last one remains for Run to
      // read.
      lastResults_ = Payload(entry, "Object");
      return;  // derived, but for the metadata typed later
    }
    if (name == "Information") {
      // Both look at the note's text and pass over what is not theirs, so other notes change
      // nothing in the replay.
      KeepNoteOnTheRoom(entry);
      WithdrawAnInterruptedTone(entry);
      return;
    }
    if (name == "Debug") return;
    // From here on an entry acts on the list; the kinds handled above may also come before it
    // exists.
    if (!list_) throw ReplayError("entry " + name + " comes before the session's InitSession");
    if (name == "InitTonesForRound") {
      // Takes the whole int range, because the list itself decides whether it has such a round.
      round_ = BoundedInt(Payload(entry, "Int"), "InitTonesForRound", kInt32Min, kInt32Max);
      if (!list_->InitTonesForRound(round_))
        throw ReplayError("round " + std::to_string(round_) + " is out of range");
    } else if (name == "GetNextToneForRound") {
      const Json& t = Payload(entry, "Object");
      auto tone = std::make_shared<ORVAudioTone>(
          ParseEar(Field(t, "Ear")), IntField(t, "FreqHz", kMinFreqHz, kMaxFreqHz),
          IntField(t, "LevelDB", kMinLevelDB, kMaxLevelDB),
          IntField(t, "ToneDurationMS", 0, kMaxMilliseconds),
          IntField(t, "TimeToNextToneMS", 0, kMaxMilliseconds));
      tone->CatchRelease = OptionalFlag(t, "CatchRelease");
      tone->Rescreen = OptionalFlag(t, "Rescreen");
      // The logged tone replaces the list's own choice. What the list gives back is kept, since
      // plays and withdrawals must refer to that object.
      current_ = list_->GetNextToneForRound(tone);
      if (!current_) throw ReplayError("the list gave no tone where the log has one");
    } else if (name == "LogCurrentTonePlay") {
      if (!current_) throw ReplayError("a tone play before any tone was handed out");
      // The log holds UTC, while the list is handed local times.
      list_->LogTonePlay(current_, ParseUtc(Text(Payload(entry, "DateTime"), name)).ToLocalTime());
    } else if (name == "LogTouch") {
      list_->LogTouch(ParseUtc(Text(Payload(entry, "DateTime"), name)).ToLocalTime());
    } else if (name == "ValidateRound") {
      // Verdict and message are dropped: the entries that follow already show how the session went
      // on.
      std::string msg;
      (void)list_->ValidateRound(
          IntField(Payload(entry, "Object"), "RoundNum", kInt32Min, kInt32Max), msg);
    } else {
      throw ReplayError("unknown entry " + name);
    }
  }

  // Puts the logged settings on a fresh list before the list's own InitSession runs. The order is
  // essential, because the list plans or prepares its tones from the settings it finds at that
  // moment.
  void InitSession(const Json& settings) {
    const std::string type = TextField(settings, "MyToneListType");
    ORVAudioToneList::ToneListType kind;
    if (type == "StaticRandomList")
      kind = ORVAudioToneList::ToneListType::StaticRandomList;
    else if (type == "DynamicList")
      kind = ORVAudioToneList::ToneListType::DynamicList;
    else if (type == "ScreeningList")
      kind = ORVAudioToneList::ToneListType::ScreeningList;
    else
      throw ReplayError("unknown kind of tone list " + type);
    list_ = ORVAudioToneList::ORVAudioToneListFactory(kind);
    // An ArchiveGUID that does not parse becomes a default Guid, whereas an unreadable SessionGUID
    // below leaves the new list's own in place.
    const auto archive = ORVUtilities::Guid::Parse(TextField(settings, "ArchiveGUID"));
    list_->SetMetaData(TextField(settings, "SessionID"),
                       IntField(settings, "Age", kInt32Min, kInt32Max),
                       TextField(settings, "Gender"), archive.value_or(ORVUtilities::Guid()),
                       TextField(settings, "PlatformDeviceType"),
                       TextField(settings, "ORVDeviceType"), TextField(settings, "HeadphoneType"));
    if (auto guid = ORVUtilities::Guid::Parse(TextField(settings, "SessionGUID"))) {
      list_->SessionGuid = *guid;
    }
    list_->CreationDateTimeStamp =
        ParseUtc(TextField(settings, "CreationDateTimeStamp")).ToLocalTime();
    list_->FreqList = IntsField(settings, "FreqList", kMinFreqHz, kMaxFreqHz);
    list_->SoundLevelList = IntsField(settings, "SoundLevelList", kMinLevelDB, kMaxLevelDB);
    // Zero repeats are let through here, but at least one round is required.
    list_->NumTimesForEachFreqLevelPair =
        IntField(settings, "NumTimesForEachFreqLevelPair", 0, kMaxRepeatsOfAPair);
    list_->NumRounds = IntField(settings, "NumRounds", 1, kMaxRounds);
    // Multiplied in 64 bits and checked before the list plans anything. With 2 ears, 8
    // frequencies, 10 levels and 4 repeats it comes to 640.
    const int64_t planned =
        static_cast<int64_t>(list_->EarList.size()) * static_cast<int64_t>(list_->FreqList.size()) *
        static_cast<int64_t>(list_->SoundLevelList.size()) * list_->NumTimesForEachFreqLevelPair;
    if (planned > kMaxPlannedTones) {
      throw ReplayError("the settings plan " + std::to_string(planned) +
                        " tones (FreqList x SoundLevelList x NumTimesForEachFreqLevelPair x "
                        "ears), more than " +
                        std::to_string(kMaxPlannedTones));
    }
    // Gives null for the other kinds of list, which have no such settings.
    if (auto* screening =
            dynamic_cast<ORVHearingHelpersScreening::ORVAudioToneListScreening*>(list_.get())) {
      ScreeningSettings(settings, *screening);
    }
    list_->InitSession();
  }

  // The screening's own settings; a key left out keeps its default.
  static void ScreeningSettings(const Json& settings,
                                ORVHearingHelpersScreening::ORVAudioToneListScreening& list) {
    if (settings.contains("ScreeningLevelDB"))
      list.ScreeningLevelDB = IntField(settings, "ScreeningLevelDB", kMinLevelDB, kMaxLevelDB);
    if (settings.contains("LowFrequencyLevelDB")) {
      list.LowFrequencyLevelDB =
          IntField(settings, "LowFrequencyLevelDB", kMinLevelDB, kMaxLevelDB);
    }
    if (settings.contains("PassResponses"))
      list.PassResponses = IntField(settings, "PassResponses", 1, kMaxRepeatsOfAPair);
    // The list's present value serves as the fallback, so this one needs no contains test.
    list.ThresholdSearch = OptionalFlag(settings, "ThresholdSearch", list.ThresholdSearch);
  }

  // The room at a tone's start, as the game noted it: kept in the list's log,
  // where the results find it, and its category in the test's worst.
  // A presentation the game withdrew counts for nothing here either.
  void WithdrawAnInterruptedTone(const Json& entry) {
    // A note that comes before the first tone has nothing to withdraw.
    if (!list_ || !current_) return;
    const Json& value = entry.at("Value");
    // A note of another shape is passed over, not refused.
    if (!value.is_object() || !value.contains("Value") || !value.at("Value").is_string()) return;
    const std::string text = value.at("Value").get<std::string>();
    const std::string prefix = ORVAudioToneList::ToneInterruptedText;
    // rfind from position 0 can match only at the start, so this is a starts-with test.
    if (text.rfind(prefix, 0) != 0) return;
    // The reason starts after the first ": " behind the prefix: a remainder of " 7: noise: loud"
    // gives "noise: loud". Without a colon the whole remainder is the reason.
    const std::size_t colon = text.find(": ", prefix.size());
    list_->LogToneInterrupted(
        current_, colon == std::string::npos ? text.substr(prefix.size()) : text.substr(colon + 2));
  }

  void KeepNoteOnTheRoom(const Json& entry) {
    if (!list_) return;
    const Json& value = entry.at("Value");
    if (!value.is_object() || !value.contains("Value") || !value.at("Value").is_string()) return;
    const std::string text = value.at("Value").get<std::string>();
    // Empty when the text is not a noise note, and then the list is left alone.
    const auto note = ToneNoise::FromText(text);
    if (!note) return;
    // Added as the original text straight to the log, because no method of the list used here
    // would write it during the replay.
    list_->ListLog.Add(ORVLogItem(LogItemName::Information, ORVValue(text)));
    list_->ANCat = WorseCategory(list_->ANCat, note->category);
  }

  std::shared_ptr<ORVAudioToneList> list_;
  // Null until the first GetNextToneForRound entry; a play before that is refused.
  std::shared_ptr<ORVAudioTone> current_;
  std::optional<Json> lastResults_;
  DateTime now_;
  int round_ = 0;
};

}  // namespace

std::string ReadSessionLogFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ReplayError("cannot open " + path);
  std::string text;
  std::vector<char> chunk(1u << 16);
  // The last read usually comes up short and ends the loop, but its bytes are still counted by
  // gcount and appended first.
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    text.append(chunk.data(), static_cast<size_t>(in.gcount()));
    // Checked after each chunk of 64 KiB, so no more than one chunk beyond the limit is ever held.
    if (text.size() > kMaxSessionLogBytes) {
      throw ReplayError(path + " is longer than " + std::to_string(kMaxSessionLogBytes >> 20) +
                        " MiB: not a session log");
    }
  }
  // Reaching the end of the file also sets the fail bit, so only bad() tells a true read error
  // from the normal end.
  if (in.bad()) throw ReplayError("cannot read " + path);
  return text;
}

namespace {

Json ParseSessionLog(const std::string& sessionLogText) {
  // Checked again here, since the text may come from elsewhere than ReadSessionLogFile.
  if (sessionLogText.size() > kMaxSessionLogBytes) {
    throw ReplayError("the log is longer than " + std::to_string(kMaxSessionLogBytes >> 20) +
                      " MiB");
  }
  try {
    const std::string json = ExtractJson(sessionLogText);
    RefuseDeepNesting(json);
    return Json::parse(json);
  } catch (const Json::exception& e) {
    throw ReplayError(std::string("the log's JSON cannot be read: ") + e.what());
  }
}

}  // namespace

// More lenient than the replay: once the JSON parses, entries of an unexpected shape are skipped,
// and a log that is not a list gives no notes.
std::vector<std::string> SessionLogNotes(const std::string& sessionLogText) {
  const Json log = ParseSessionLog(sessionLogText);
  std::vector<std::string> notes;
  if (!log.is_array()) return notes;
  for (const Json& entry : log) {
    if (!entry.is_object()) continue;
    const auto name = entry.find("Name");
    if (name == entry.end() || !name->is_string() || *name != "Information") continue;
    const auto value = entry.find("Value");
    if (value == entry.end() || !value->is_object()) continue;
    const auto text = value->find("Value");
    if (text != value->end() && text->is_string()) notes.push_back(text->get<std::string>());
  }
  return notes;
}

std::shared_ptr<ORVAudioToneList> ReplaySessionLog(const std::string& sessionLogText) {
  const Json log = ParseSessionLog(sessionLogText);
  // The lists shuffle with the thread's generator: seeded from the log
  // itself, one log gives the same results in every run, and the caller's
  // generator goes on where it was.
  ORVUtilities::Random& shuffles = ORVUtilities::ThreadSafeRandom::ThisThreadsRandom();
  // A full copy of the generator's state, taken before Seed overwrites it.
  const ORVUtilities::Random callers = shuffles;
  struct Restore {
    ORVUtilities::Random& generator;
    const ORVUtilities::Random& saved;
    // Runs on a normal return and on an exception alike. `restore` is declared after `callers` and
    // so destroyed before it, which keeps the saved state valid here.
    ~Restore() { generator = saved; }
  } restore{shuffles, callers};
  uint64_t seed = 0xcbf29ce484222325ULL;  // FNV-1a of the log's text
  // Read as unsigned char so that bytes above 127 are not sign-extended and give the same seed on
  // each platform; the multiplication wraps modulo 2^64 by definition.
  for (const unsigned char c : sessionLogText) seed = (seed ^ c) * 0x100000001b3ULL;
  shuffles.Seed(seed);
  try {
    return Replayer().Run(log);
  } catch (const ReplayError&) {
    // Passed on unchanged. ReplayError is itself a std::exception, so without this handler the
    // last one would wrap its message a second time; the JSON handler precedes that one for the
    // same reason.
    throw;
  } catch (const Json::exception& e) {
    throw ReplayError(std::string("the log does not have the expected shape: ") + e.what());
  } catch (const std::exception& e) {
    // The tone list refuses settings it cannot test with (e.g. one level only).
    throw ReplayError(std::string("the log cannot be played again: ") + e.what());
  }
}

}  // namespace ORVHearingHelpers
