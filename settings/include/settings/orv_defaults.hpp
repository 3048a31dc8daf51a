// Defaults of the enumerated settings tags, as texts parsed on request.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "settings/orv_tags.hpp"

namespace settings {

/// A default asked for a tag that has none, or one that does not parse.
class DefaultsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ORVDefaults {
  /// Only AmbientNoiseToggleSetting has a default ("true").
  [[nodiscard]] static const std::map<ORVTags, std::string>& DictDefault();

  /// Throws DefaultsError "Defaults Dictionary does not contain value for
  /// Tag = <name>" for a tag without default.
  [[nodiscard]] static std::string GetStr(ORVTags tag);
  /// "true" / "false" in any letter case.
  [[nodiscard]] static bool GetBool(ORVTags tag);
  [[nodiscard]] static int32_t GetInt(ORVTags tag);
  [[nodiscard]] static float GetFloat(ORVTags tag);
};

}  // namespace settings
