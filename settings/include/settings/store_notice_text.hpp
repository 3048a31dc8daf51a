// StoreNoticeText: a text of the title screen that says what the person
// must know about the game's data folder (nothing can be saved there; the
// settings file could not be read whole), empty while all is well, so that
// a game whose saves fail never looks like one that keeps its results.
#pragma once

#include "platform/scene/component.hpp"

namespace platform {
class Text;
}

namespace settings {

class StoreNoticeText : public platform::Component {
 public:
  /// The text on this object when left empty.
  platform::Text* noticeText = nullptr;

  void Start() override;
  void LateUpdate() override;
  void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace settings
