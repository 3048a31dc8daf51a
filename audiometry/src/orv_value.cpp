#include "audiometry/orv_value.hpp"

#include <array>

#include "audiometry/orv_object.hpp"

namespace ORVHearingHelpers {
namespace {

using ORVUtilities::JsonValue;

constexpr std::array<const char*, 15> kTypeNames = {"Null",
                                                    "Bool",
                                                    "Int",
                                                    "String",
                                                    "Object",
                                                    "DateTime",
                                                    "Earside",
                                                    "ToneListType",
                                                    "ArrayInt",
                                                    "ArrayEarSide",
                                                    "ArrayString",
                                                    "Guid",
                                                    "AmbientNoise",
                                                    "HearingLossCategory",
                                                    "ArrayHearingLossCategory"};

const std::string kTypeKey = "Type";
const std::string kValueKey = "Value";

}  // namespace

std::string to_string(ORVType type) {
  const auto i = static_cast<int>(type);
  if (i < 0 || i >= static_cast<int>(kTypeNames.size())) return std::to_string(i);
  return kTypeNames[static_cast<std::size_t>(i)];
}

std::string to_string(ORVValueFields field) {
  switch (field) {
    case ORVValueFields::Type:
      return kTypeKey;
    case ORVValueFields::Value:
      return kValueKey;
  }
  return std::to_string(static_cast<int>(field));
}

ORVValue::ORVValue(std::string s) {
  SetORVType(ORVType::String);
  SetORVValue(JsonValue(std::move(s)));
}

ORVValue::ORVValue(const char* s) {
  SetORVType(ORVType::String);
  SetORVValue(JsonValue(s));
}

ORVValue::ORVValue(int i) {
  SetORVType(ORVType::Int);
  SetORVValue(JsonValue(static_cast<int32_t>(i)));
}

ORVValue::ORVValue(bool b) {
  SetORVType(ORVType::Bool);
  SetORVValue(JsonValue(b));
}

ORVValue::ORVValue(ORVUtilities::DateTime dt) {
  SetORVType(ORVType::DateTime);
  SetORVValue(JsonValue(dt));
}

ORVValue::ORVValue(ORVUtilities::Guid g) {
  SetORVType(ORVType::Guid);
  SetORVValue(JsonValue(g));
}

ORVValue::ORVValue(ORVObject obj) : ORVValue(std::make_shared<ORVObject>(std::move(obj))) {}

ORVValue::ORVValue(std::shared_ptr<ORVObject> obj) {
  SetORVType(ORVType::Object);
  SetORVValue(JsonValue(std::shared_ptr<ORVUtilities::JsonObject>(std::move(obj))));
}

ORVValue::ORVValue(EarSide ear) {
  SetORVType(ORVType::Earside);
  SetORVValue(JsonValue(to_string(ear)));
}

ORVValue::ORVValue(detail::ToneListType type) {
  SetORVType(ORVType::ToneListType);
  SetORVValue(JsonValue(detail::to_string(type)));
}

ORVValue::ORVValue(AmbientNoiseCategory category) {
  SetORVType(ORVType::AmbientNoise);
  SetORVValue(JsonValue(to_string(category)));
}

ORVValue::ORVValue(detail::ORVHearingLossCategory category) {
  SetORVType(ORVType::HearingLossCategory);
  SetORVValue(JsonValue(detail::to_string(category)));
}

ORVValue::ORVValue(std::vector<int> list) {
  SetORVType(ORVType::ArrayInt);
  SetORVValue(JsonValue(std::move(list)));
}

ORVValue::ORVValue(std::shared_ptr<std::vector<int>> list) {
  SetORVType(ORVType::ArrayInt);
  SetORVValue(JsonValue(std::move(list)));
}

ORVValue::ORVValue(const std::vector<EarSide>& list) {
  SetORVType(ORVType::ArrayEarSide);
  SetORVValue(JsonValue(ConvertListEarsideToListString(list)));
}

ORVValue::ORVValue(const std::vector<detail::ORVHearingLossCategory>& list) {
  SetORVType(ORVType::ArrayHearingLossCategory);
  SetORVValue(JsonValue(ConvertListORVHearingLossCategoryToListString(list)));
}

void ORVValue::SetORVType(ORVType type) {
  type_ = type;
  Set(kTypeKey, JsonValue(to_string(type)));
}

void ORVValue::SetORVValue(ORVUtilities::JsonValue obj) {
  Set(kValueKey, std::move(obj));
}

const ORVUtilities::JsonValue& ORVValue::GetORVValue() const {
  static const JsonValue kNull;
  const JsonValue* v = Find(kValueKey);
  return v != nullptr ? *v : kNull;
}

std::vector<std::string> ORVValue::ConvertListEarsideToListString(
    const std::vector<EarSide>& list) {
  std::vector<std::string> names;
  names.reserve(list.size());
  for (EarSide ear : list) names.push_back(to_string(ear));
  return names;
}

std::vector<std::string> ORVValue::ConvertListORVHearingLossCategoryToListString(
    const std::vector<detail::ORVHearingLossCategory>& list) {
  std::vector<std::string> names;
  names.reserve(list.size());
  for (auto category : list) names.push_back(detail::to_string(category));
  return names;
}

}  // namespace ORVHearingHelpers
