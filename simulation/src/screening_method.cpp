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
    case Method::Screening:
      return "screening";
  }
  return std::to_string(static_cast<int>(method));
}

std::optional<Method> ParseMethod(const std::string& name) {
  for (Method m : {Method::Classic, Method::Quick, Method::Functional, Method::Screening}) {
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
    case Method::Screening:
      // Up to four presentations a frequency; every level, the search's ladder.
      s.listType = Type::ScreeningList;
      s.freqs = {1000, 2000, 4000};
      s.levels = {20, 30, 40, 50, 60};
      s.repetitions = 4;
      s.rounds = 1;
      break;
  }
  return s;
}

}  // namespace simulation
