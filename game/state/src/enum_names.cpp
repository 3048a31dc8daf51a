#include <string>

#include "game/gameflow_state.hpp"
#include "settings/calibration_types.hpp"

namespace {

template <class E, std::size_t N>
std::string NameOf(E value, const char* const (&names)[N]) {
  const auto index = static_cast<long long>(value);
  if (index >= 0 && index < static_cast<long long>(N)) return names[index];
  return std::to_string(index);
}

}  // namespace

namespace game {

std::string to_string(gamestate state) {
  static const char* const names[] = {"intro",      "introPart2",  "introPart3",
                                      "game",       "scoring",     "levelSelect",
                                      "scoreCount", "titleScreen", "modeSelect"};
  return NameOf(state, names);
}

std::string to_string(gamemode mode) {
  static const char* const names[] = {"classicMode", "quickMode", "speechMode"};
  return NameOf(mode, names);
}

std::string to_string(ResultScreenOptions option) {
  static const char* const names[] = {"simplified", "original"};
  return NameOf(option, names);
}

}  // namespace game

namespace settings {

std::string to_string(devicetype device) {
  static const char* const names[] = {"Fire_7_2014",        "iPad_6th_Gen",  "iPad_Air_2",
                                      "iPad_Pro",           "iPhone_7_Plus", "onn_8_inch_Tablet",
                                      "onn_10_inch_Tablet", "Galaxy_S10e",   "M5",
                                      "iPhone_8_Plus",      "Fire_7_2015",   "Fire_7_2019",
                                      "Galaxy_S10_Plus",    "Fire_HD8_2018", "Fire_HD8_2017",
                                      "onn_Tablet",         "iPhone",        "iPad",
                                      "Galaxy_S10",         "Galaxy_Note_9", "Other"};
  return NameOf(device, names);
}

std::string to_string(headphonetype headphone) {
  static const char* const names[] = {
      "Ausdom", "KOSS_UR20", "Sennheiser_HD_202_II", "Vcom_DE160M_US", "Apple_Lightning_Earpod",
      "Other"};
  return NameOf(headphone, names);
}

}  // namespace settings
