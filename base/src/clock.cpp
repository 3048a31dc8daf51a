#include "base/clock.hpp"

#include <chrono>

namespace ORVUtilities {
namespace {

DateTime SystemUtcNow() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
  return DateTime::FromTicks(DateTime::UnixEpochTicks + ticks, DateTimeKind::Utc);
}

Clock::Source& CurrentSource() {
  // Process-wide by design, like the system clock it stands for: the App
  // (one at a time) and the tests replace it through Clock::Set.
  static Clock::Source source = SystemUtcNow;
  return source;
}

}  // namespace

void Clock::Set(Source source) {
  CurrentSource() = source ? std::move(source) : SystemUtcNow;
}

void Clock::Reset() {
  CurrentSource() = SystemUtcNow;
}

DateTime Clock::Current() {
  return CurrentSource()();
}

}  // namespace ORVUtilities
