// The device's link to a screening server and its queue of what waits to be
// sent there, in the file "hgServer.txt" of the save-file store, so that it
// survives restarts and kills: an item leaves the queue only once the server
// has answered that it has it.
//
// File tags: "ServerUrl", "DeviceToken", "DeviceId", "DeviceName" (texts),
// "Revoked" (bool: the server refused the token), "Head" and "Next" (int32:
// the first waiting item, the next item's number), "Item-000000", ...
// (texts: a request's body), "Path-000000", ... (texts: "POST /api/v1/tests"),
// "Slot-<session GUID>" (int32: the item that holds the session), "Refused"
// (int32: items the server refused as unfit, dropped).
#pragma once

#include <optional>
#include <string>

#include "platform/store/store.hpp"

namespace results {

struct ServerLink {
  /// "https://school.example:8443" (no path).
  std::string url;
  std::string token;
  std::string deviceId;
  std::string deviceName;
  /// The server answered that the token is not (or no longer) valid.
  bool revoked = false;
};

class UploadQueue {
 public:
  inline static const std::string FileName = "hgServer.txt";
  inline static const std::string TestsPath = "POST /api/v1/tests";
  inline static const std::string ClassesPath = "PUT /api/v1/classes";

  explicit UploadQueue(platform::SaveStore& store) : store_(store) {}

  /// The server this device is enrolled with, if any.
  [[nodiscard]] std::optional<ServerLink> Link() const;
  /// A new enrolment (the queue stays: it goes to the new server).
  void SetLink(const ServerLink& link);
  void MarkRevoked();

  /// How many items wait to be sent.
  [[nodiscard]] int Waiting() const;
  /// How many the server refused as unfit and were dropped.
  [[nodiscard]] int Refused() const;

  /// Queues a test (its session log, and the class it was chosen from). A
  /// session that waits behind the first item gets the newer log in its
  /// place; otherwise the newer log is queued after the rest.
  void AddTest(const std::string& sessionGuid, const std::string& className,
               const std::string& sessionLog);
  /// Queues a request body for `path` ("PUT /api/v1/classes").
  void AddRequest(const std::string& path, const std::string& body);

  struct Item {
    int index = 0;
    /// "POST /api/v1/tests"
    std::string path;
    std::string body;
  };
  /// The first waiting item.
  [[nodiscard]] std::optional<Item> Front() const;
  /// The server has item `index` (or refused it: `refused`); it leaves the queue.
  void Done(int index, bool refused = false);

 private:
  [[nodiscard]] std::string Path(const std::string& tag) const;
  [[nodiscard]] int Int(const std::string& tag) const;
  int Append(const std::string& path, const std::string& body);

  platform::SaveStore& store_;
};

/// `text` as a JSON string (quotes and escapes included).
[[nodiscard]] std::string JsonText(const std::string& text);

}  // namespace results
