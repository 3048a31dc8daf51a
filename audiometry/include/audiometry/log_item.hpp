// One entry of the session log: "Name", "Value", "CreationTime", "Version".
#pragma once

#include <string>

#include "audiometry/orv_value.hpp"
#include "base/date_time.hpp"
#include "base/json.hpp"

namespace ORVHearingHelpers {

/// The kind of a log entry, written by name.
enum class LogItemName : int {
  Null = 0,
  Debug = 1,
  Information = 2,
  InitSession = 3,
  InitTonesForRound = 4,
  GetNextToneForRound = 5,
  LogCurrentTonePlay = 6,
  LogTouch = 7,
  ValidateRound = 8,
  ORVResults = 9,
  AmbientNoise = 10
};
[[nodiscard]] std::string to_string(LogItemName name);

/// The keys of an entry.
enum class ORVLogItemProperty : int { Name = 0, Value = 1, CreationTime = 2, Version = 3 };
[[nodiscard]] std::string to_string(ORVLogItemProperty property);

class ORVLogItem : public ORVUtilities::JsonObject {
 public:
  static constexpr int CurrentVersion = 2;

  /// An entry stamped with the current local time and version 2.
  ORVLogItem(LogItemName name, ORVValue value);
  /// An entry with a given time and version (a replayed or test entry).
  ORVLogItem(LogItemName name, ORVValue value, ORVUtilities::DateTime now, int ver);

  [[nodiscard]] LogItemName Name() const { return name_; }
  [[nodiscard]] const ORVValue& Value() const { return *value_; }
  [[nodiscard]] ORVUtilities::DateTime CreationTime() const { return creationTime_; }
  [[nodiscard]] int Version() const { return version_; }

 private:
  /// Adds the four keys in their order.
  void Init(LogItemName name, ORVValue value, ORVUtilities::DateTime now, int ver);

  LogItemName name_ = LogItemName::Null;
  std::shared_ptr<const ORVValue> value_;
  ORVUtilities::DateTime creationTime_;
  int version_ = 0;
};

}  // namespace ORVHearingHelpers
