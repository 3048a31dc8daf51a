#include "results/upload_queue.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace results {

namespace {

std::string Number(int index) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06d", index);
  return digits;
}

}  // namespace

std::string JsonText(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string UploadQueue::Path(const std::string& tag) const {
  return FileName + "?tag=" + tag;
}

int UploadQueue::Int(const std::string& tag) const {
  const std::string path = Path(tag);
  if (!store_.Exists(path)) return 0;
  try {
    return std::max(0, store_.Load<int32_t>(path));
  } catch (const platform::StoreError&) {
    return 0;
  }
}

std::optional<ServerLink> UploadQueue::Link() const {
  if (!store_.Exists(Path("ServerUrl")) || !store_.Exists(Path("DeviceToken"))) return std::nullopt;
  try {
    ServerLink link;
    link.url = store_.Load<std::string>(Path("ServerUrl"));
    link.token = store_.Load<std::string>(Path("DeviceToken"));
    if (store_.Exists(Path("DeviceId"))) link.deviceId = store_.Load<std::string>(Path("DeviceId"));
    if (store_.Exists(Path("DeviceName")))
      link.deviceName = store_.Load<std::string>(Path("DeviceName"));
    link.revoked = store_.Exists(Path("Revoked")) && store_.Load<bool>(Path("Revoked"));
    if (link.url.empty() || link.token.empty()) return std::nullopt;
    return link;
  } catch (const platform::StoreError&) {
    return std::nullopt;
  }
}

void UploadQueue::SetLink(const ServerLink& link) {
  store_.Save(Path("ServerUrl"), link.url);
  store_.Save(Path("DeviceId"), link.deviceId);
  store_.Save(Path("DeviceName"), link.deviceName);
  store_.Save(Path("Revoked"), false);
  // Last: a link is only whole with its token.
  store_.Save(Path("DeviceToken"), link.token);
}

void UploadQueue::MarkRevoked() {
  store_.Save(Path("Revoked"), true);
}

int UploadQueue::Waiting() const {
  return std::max(0, Int("Next") - Int("Head"));
}

int UploadQueue::Refused() const {
  return Int("Refused");
}

int UploadQueue::Append(const std::string& path, const std::string& body) {
  const int index = Int("Next");
  store_.Save(Path("Path-" + Number(index)), path);
  store_.Save(Path("Item-" + Number(index)), body);
  // Last: what is counted is stored.
  store_.Save(Path("Next"), static_cast<int32_t>(index + 1));
  return index;
}

void UploadQueue::AddTest(const std::string& sessionGuid, const std::string& className,
                          const std::string& sessionLog) {
  const std::string body = "{\"sessionGuid\":" + JsonText(sessionGuid) +
                           ",\"className\":" + JsonText(className) +
                           ",\"sessionLog\":" + JsonText(sessionLog) + "}";
  const std::string slot = "Slot-" + sessionGuid;
  const int head = Int("Head");
  if (store_.Exists(Path(slot))) {
    const int index = Int(slot);
    // The first item may be on its way: it is never changed under a request.
    if (index > head && index < Int("Next")) {
      store_.Save(Path("Item-" + Number(index)), body);
      return;
    }
  }
  const int index = Append(TestsPath, body);
  store_.Save(Path(slot), static_cast<int32_t>(index));
}

void UploadQueue::AddRequest(const std::string& path, const std::string& body) {
  Append(path, body);
}

std::optional<UploadQueue::Item> UploadQueue::Front() const {
  const int head = Int("Head");
  const int next = Int("Next");
  for (int index = head; index < next; ++index) {
    try {
      Item item{index, store_.Load<std::string>(Path("Path-" + Number(index))),
                store_.Load<std::string>(Path("Item-" + Number(index)))};
      return item;
    } catch (const platform::StoreError&) {
      // A damaged item (torn by a crash) is skipped: the archive still has the test.
      continue;
    }
  }
  return std::nullopt;
}

void UploadQueue::Done(int index, bool refused) {
  if (index < Int("Head")) return;
  store_.Save(Path("Head"), static_cast<int32_t>(index + 1));
  if (refused) store_.Save(Path("Refused"), static_cast<int32_t>(Refused() + 1));
  // The sent log's room is given back at the file's next compaction.
  store_.Save(Path("Item-" + Number(index)), std::string());
}

}  // namespace results
