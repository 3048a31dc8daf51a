#include "audiometry/orv_object.hpp"

#include <memory>

namespace ORVHearingHelpers {

ORVObject& ORVObject::Add(PropertyName name, ORVValue value) {
  JsonObject::Add(to_string(name),
                  ORVUtilities::JsonValue(std::shared_ptr<ORVUtilities::JsonObject>(
                      std::make_shared<ORVValue>(std::move(value)))));
  return *this;
}

const ORVValue* ORVObject::Find(PropertyName name) const {
  const ORVUtilities::JsonValue* v = JsonObject::Find(NameOf(name));
  if (v == nullptr) return nullptr;
  const auto* obj = v->As<std::shared_ptr<ORVUtilities::JsonObject>>();
  return obj != nullptr ? dynamic_cast<const ORVValue*>(obj->get()) : nullptr;
}

}  // namespace ORVHearingHelpers
