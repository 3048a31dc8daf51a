// The one place where a tone list kind is chosen.
#include "audiometry/tone_list.hpp"
#include "audiometry/tone_list_dynamic.hpp"
#include "audiometry/tone_list_screening.hpp"
#include "audiometry/tone_list_static.hpp"

namespace ORVHearingHelpers {

// Each call builds a separate list object, so two callers never share state through this function.
std::shared_ptr<ORVAudioToneList> ORVAudioToneList::ORVAudioToneListFactory(ToneListType type) {
  switch (type) {
    case ToneListType::StaticRandomList:
      return std::make_shared<ORVHearingHelpersStatic::ORVAudioToneListStatic>();
    case ToneListType::DynamicList:
      return std::make_shared<ORVHearingHelpersDynamic::ORVAudioToneListDynamic>();
    case ToneListType::ScreeningList:
      return std::make_shared<ORVHearingHelpersScreening::ORVAudioToneListScreening>();
  }
  // A type outside the three cases, such as a cast integer, ends here with a null pointer, so
  // callers have to check.
  return nullptr;
}

}  // namespace ORVHearingHelpers
