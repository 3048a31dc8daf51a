#include "simulation/screening_method.hpp"

namespace simulation {

std::string to_string(Method method) {
  switch (method) {
    case Method::Classic:
      return "classic";
    case Method::Quick:
      return "quick";
    case Method::Functional:
      return "functional";
  }
  return std::to_string(static_cast<int>(method));
}

std::optional<Method> ParseMethod(const std::string& name) {
  for (Method m : {Method::Classic, Method::Quick, Method::Functional}) {
    if (to_string(m) == name) return m;
  }
  return std::nullopt;
}

MethodSettings DefaultSettings(Method method) {
  using Type = ORVHearingHelpers::ORVAudioToneList::ToneListType;
  MethodSettings s;
  s.method = method;
  s.levels = {20, 30, 40, 50};
  switch (method) {
    case Method::Classic:
      s.listType = Type::StaticRandomList;
      s.freqs = {500, 1000, 2000, 4000, 6000, 8000};
      s.repetitions = 3;
      s.rounds = 5;
      break;
    case Method::Quick:
      s.listType = Type::DynamicList;
      s.freqs = {500, 1000, 2000, 4000, 6000, 8000};
      s.repetitions = 2;
      s.rounds = 4;
      break;
    case Method::Functional:
      s.listType = Type::DynamicList;
      s.freqs = {2000, 4000};
      s.repetitions = 2;
      s.rounds = 3;
      break;
  }
  return s;
}

}  // namespace simulation
