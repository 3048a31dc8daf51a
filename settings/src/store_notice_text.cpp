#include "settings/store_notice_text.hpp"

#include "platform/core/app.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/store/store.hpp"
#include "platform/ui/ui.hpp"

namespace settings {

void StoreNoticeText::Start() {
  if (noticeText == nullptr) noticeText = gameObject().GetComponent<platform::Text>();
}

void StoreNoticeText::LateUpdate() {
  if (noticeText == nullptr) return;
  std::string text;
  for (const std::string& notice : app().store().Notices()) {
    if (!text.empty()) text += "\n";
    text += notice;
  }
  noticeText->text = text;
}

void StoreNoticeText::RemapReferences(const platform::CloneMap& map) {
  noticeText = map(noticeText);
}

}  // namespace settings
