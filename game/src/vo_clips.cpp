#include "game/vo_clips.hpp"

namespace game {

VOClips::VOClips() {
  Expose("setEnglishVO", &VOClips::setEnglishVO);
  Expose("setChineseVO", &VOClips::setChineseVO);
}

void VOClips::setEnglishVO() {
  clipsToUse = voClip;
}

void VOClips::setChineseVO() {
  clipsToUse = voClipChinese;
}

std::shared_ptr<const platform::AudioClip> VOClips::Line(assets::VoiceLine line) const {
  const auto index = static_cast<int>(line);
  if (index < 0 || static_cast<std::size_t>(index) >= clipsToUse.size()) return nullptr;
  return clipsToUse[static_cast<std::size_t>(index)];
}

}  // namespace game
