// The about screen's system information block: the device line, the
// calibration table's version and, when a test has results, the detailed
// report's address. Rebuilt on the first frame after each opening, replacing
// the block before it (everything from the marker on).
#pragma once

#include <string>

#include "flow_state/gameflow_state.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/ui.hpp"

namespace results {

class UpdateAboutBox : public platform::Component {
 public:
  game::GameflowState* gameflow = nullptr;
  platform::Text* AboutBoxText = nullptr;
  bool bNeedsUpdate = true;
  /// The localization term of the text above the block, read again at each
  /// opening so that it is in the language chosen since (none: the text as
  /// it is).
  std::string textTerm;
  inline static const std::string MagicText = "\r\n*** SystemInfo ***";

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void AddSystemInfoToAboutBoxText(platform::Text* my_text);
};

}  // namespace results
