#include "audiometry/touch_reliability.hpp"

#include <algorithm>
#include <vector>

#include "audiometry/audio_tone.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/msg_strings.hpp"
#include "audiometry/orv_object.hpp"
#include "base/string_ext.hpp"

namespace ORVHearingHelpers {
namespace {

using ORVUtilities::DateTime;

struct Window {
  DateTime start;
  bool catchRelease = false;
};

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

bool TouchReliability::Reliable() const {
  return !Judged() || FalseTouchRate() <= MaxFalseTouchesPerRelease;
}

TouchReliability TouchReliabilityOf(const ORVLogger& log) {
  TouchReliability r;
  std::vector<Window> windows;
  std::vector<DateTime> touches;
  bool handedOutCatch = false;
  for (const auto& item : log.Items()) {
    switch (item->Name()) {
      case LogItemName::GetNextToneForRound:
        handedOutCatch = MarksCatchRelease(item->Value());
        break;
      case LogItemName::LogCurrentTonePlay:
        if (const DateTime* at = item->Value().GetORVValue().As<DateTime>()) {
          windows.push_back({*at, handedOutCatch});
        }
        break;
      case LogItemName::LogTouch:
        if (const DateTime* at = item->Value().GetORVValue().As<DateTime>()) {
          touches.push_back(*at);
        }
        break;
      default:
        break;
    }
  }
  r.releases = static_cast<int>(windows.size());
  std::vector<bool> catchTouched(windows.size(), false);
  for (const Window& w : windows) r.catchReleases += w.catchRelease ? 1 : 0;
  r.touches = static_cast<int>(touches.size());
  for (const DateTime& touch : touches) {
    bool answersATone = false;
    for (std::size_t i = 0; i < windows.size(); ++i) {
      if (!ORVAudioTone::InTouchWindow(windows[i].start, touch)) continue;
      if (windows[i].catchRelease) {
        catchTouched[i] = true;
      } else {
        answersATone = true;
      }
    }
    if (!answersATone) ++r.falseTouches;
  }
  r.catchReleasesTouched =
      static_cast<int>(std::count(catchTouched.begin(), catchTouched.end(), true));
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
