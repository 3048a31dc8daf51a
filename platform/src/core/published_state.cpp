#include "platform/core/published_state.hpp"

namespace platform::web {

namespace {
// Process-wide by nature: the one page the state is published to.
StatePublisher publisher = nullptr;
bool published = false;
}  // namespace

void PublishState(std::string_view name) {
  published = true;
  if (publisher != nullptr) publisher(name);
}

bool StatePublished() {
  return published;
}

void SetStatePublisher(StatePublisher p) {
  publisher = p;
  published = false;
}

}  // namespace platform::web
