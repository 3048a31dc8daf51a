#include "audiometry/log_item.hpp"

#include <memory>

namespace ORVHearingHelpers {

std::string to_string(LogItemName name) {
  switch (name) {
    case LogItemName::Null:
      return "Null";
    case LogItemName::Debug:
      return "Debug";
    case LogItemName::Information:
      return "Information";
    case LogItemName::InitSession:
      return "InitSession";
    case LogItemName::InitTonesForRound:
      return "InitTonesForRound";
    case LogItemName::GetNextToneForRound:
      return "GetNextToneForRound";
    case LogItemName::LogCurrentTonePlay:
      return "LogCurrentTonePlay";
    case LogItemName::LogTouch:
      return "LogTouch";
    case LogItemName::ValidateRound:
      return "ValidateRound";
    case LogItemName::ORVResults:
      return "ORVResults";
    case LogItemName::AmbientNoise:
      return "AmbientNoise";
  }
  return std::to_string(static_cast<int>(name));
}

std::string to_string(ORVLogItemProperty property) {
  switch (property) {
    case ORVLogItemProperty::Name:
      return "Name";
    case ORVLogItemProperty::Value:
      return "Value";
    case ORVLogItemProperty::CreationTime:
      return "CreationTime";
    case ORVLogItemProperty::Version:
      return "Version";
  }
  return std::to_string(static_cast<int>(property));
}

ORVLogItem::ORVLogItem(LogItemName name, ORVValue value)
    : ORVLogItem(name, std::move(value), ORVUtilities::DateTime::Now(), CurrentVersion) {}

ORVLogItem::ORVLogItem(LogItemName name, ORVValue value, ORVUtilities::DateTime now, int ver) {
  Init(name, std::move(value), now, ver);
}

void ORVLogItem::Init(LogItemName name, ORVValue value, ORVUtilities::DateTime now, int ver) {
  using ORVUtilities::JsonValue;
  name_ = name;
  creationTime_ = now;
  version_ = ver;
  auto shared = std::make_shared<ORVValue>(std::move(value));
  value_ = shared;
  Add(to_string(ORVLogItemProperty::Name), JsonValue(to_string(name)));
  Add(to_string(ORVLogItemProperty::Value),
      JsonValue(std::shared_ptr<ORVUtilities::JsonObject>(std::move(shared))));
  Add(to_string(ORVLogItemProperty::CreationTime), JsonValue(now));
  Add(to_string(ORVLogItemProperty::Version), JsonValue(static_cast<int32_t>(ver)));
}

}  // namespace ORVHearingHelpers
