#include "audiometry/touch_reliability.hpp"

#include "audiometry/log_item.hpp"
#include "audiometry/msg_strings.hpp"
#include "audiometry/orv_object.hpp"
#include "base/string_ext.hpp"

namespace ORVHearingHelpers {
namespace {

// Whether a tone's log record marks a release without a tone.
bool MarksCatchRelease(const ORVValue& value) {
  const auto* object = value.GetORVValue().As<std::shared_ptr<ORVUtilities::JsonObject>>();
  const auto* tone = object ? dynamic_cast<const ORVObject*>(object->get()) : nullptr;
  if (!tone) return false;
  const ORVValue* mark = tone->Find(PropertyName::CatchRelease);
  const bool* set = mark ? mark->GetORVValue().As<bool>() : nullptr;
  return set && *set;
}

std::string Replaced(std::string text, const std::string& placeholder, const std::string& with) {
  if (const auto at = text.find(placeholder); at != std::string::npos)
    text.replace(at, placeholder.size(), with);
  return text;
}

}  // namespace

double TouchReliability::FalseTouchRate() const {
  return releases > 0 ? static_cast<double>(falseTouches) / releases : 0.0;
}

double TouchReliability::MaxFalseTouchesPerRelease(int age) {
  if (age <= 4) return 0.5;
  if (age <= 6) return 0.35;
  if (age <= 8) return 0.3;
  return 0.25;
}

bool TouchReliability::Reliable() const {
  return !Judged() || FalseTouchRate() <= MaxFalseTouchesPerRelease(age);
}

TouchReliability TouchReliabilityOf(const ORVLogger& log, int age) {
  TouchReliability r;
  r.age = age;
  // Where the play stood at each touch: the log is in time order.
  enum class Stage { beforeAnyRelease, waiting, tone, catchRelease };
  Stage stage = Stage::beforeAnyRelease;
  bool handedOutCatch = false;
  bool catchTouched = false;
  for (const auto& item : log.Items()) {
    switch (item->Name()) {
      case LogItemName::GetNextToneForRound:
        // The next release: its bugs fly and its tone is awaited.
        handedOutCatch = MarksCatchRelease(item->Value());
        stage = Stage::waiting;
        break;
      case LogItemName::LogCurrentTonePlay:
        ++r.releases;
        if (handedOutCatch) {
          ++r.catchReleases;
          catchTouched = false;
          stage = Stage::catchRelease;
        } else {
          stage = Stage::tone;
        }
        break;
      case LogItemName::LogTouch:
        ++r.touches;
        // From a tone's start to the next release a touch answers it (in its
        // window), answers it late, or chases its bugs again; elsewhere no
        // tone explains it.
        if (stage == Stage::tone) break;
        ++r.falseTouches;
        if (stage == Stage::catchRelease && !catchTouched) {
          catchTouched = true;
          ++r.catchReleasesTouched;
        }
        break;
      case LogItemName::InitTonesForRound:
        stage = Stage::beforeAnyRelease;
        break;
      default:
        break;
    }
  }
  return r;
}

std::string UnreliableTestNote(const TouchReliability& reliability) {
  if (reliability.Reliable()) return {};
  std::string text = AudiometryLibrary::Properties::MsgStrings::GetString("NotReliableMsg");
  text = Replaced(std::move(text), "{0}", std::to_string(reliability.falseTouches));
  text = Replaced(std::move(text), "{1}", std::to_string(reliability.releases));
  return ORVUtilities::StringExt::Wrap(text, 34, "");
}

}  // namespace ORVHearingHelpers
