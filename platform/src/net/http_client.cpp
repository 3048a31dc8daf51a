#include "platform/net/http_client.hpp"

#include <algorithm>

namespace platform {

uint64_t SilentHttpClient::Send(HttpRequest /*request*/) {
  pending_.push_back(++next_);
  return next_;
}

std::optional<HttpResponse> SilentHttpClient::Take(uint64_t id) {
  const auto it = std::find(pending_.begin(), pending_.end(), id);
  if (it == pending_.end()) return std::nullopt;
  pending_.erase(it);
  return HttpResponse{0, "", "this program has no network"};
}

}  // namespace platform
