#include <string>

#include "base/enum_name.hpp"
#include "flow_state/gameflow_state.hpp"

namespace game {

using ORVUtilities::EnumName;

std::string to_string(gamestate state) {
  static const char* const names[] = {"intro",      "introPart2",  "introPart3",
                                      "game",       "scoring",     "levelSelect",
                                      "scoreCount", "titleScreen", "modeSelect"};
  return EnumName(state, names);
}

std::string to_string(gamemode mode) {
  static const char* const names[] = {"classicMode", "quickMode", "speechMode", "screeningMode"};
  return EnumName(mode, names);
}

std::string to_string(ResultScreenOptions option) {
  static const char* const names[] = {"simplified", "original"};
  return EnumName(option, names);
}

}  // namespace game
