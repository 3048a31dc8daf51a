#include "settings/orv_defaults.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace settings {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

DefaultsError Unparsable(ORVTags tag, const std::string& text, const char* type) {
  return DefaultsError("Default of Tag = " + to_string(tag) + " is not " + type + ": " + text);
}

}  // namespace

const std::map<ORVTags, std::string>& ORVDefaults::DictDefault() {
  static const std::map<ORVTags, std::string> table = {
      {ORVTags::AmbientNoiseToggleSetting, "true"},
  };
  return table;
}

std::string ORVDefaults::GetStr(ORVTags tag) {
  const auto found = DictDefault().find(tag);
  if (found == DictDefault().end()) {
    throw DefaultsError("Defaults Dictionary does not contain value for Tag = " + to_string(tag));
  }
  return found->second;
}

bool ORVDefaults::GetBool(ORVTags tag) {
  const std::string text = GetStr(tag);
  const std::string lower = Lower(text);
  if (lower == "true") return true;
  if (lower == "false") return false;
  throw Unparsable(tag, text, "a boolean");
}

int32_t ORVDefaults::GetInt(ORVTags tag) {
  const std::string text = GetStr(tag);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw Unparsable(tag, text, "an integer");
  }
  return value;
}

float ORVDefaults::GetFloat(ORVTags tag) {
  const std::string text = GetStr(tag);
  // The defaults are culture-neutral texts; strtof follows the "C" locale here.
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size()) throw Unparsable(tag, text, "a float");
  return value;
}

}  // namespace settings
