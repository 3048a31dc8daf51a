// What the server's tests share: the two engines (a SQLite file in a
// temporary folder, a database on the test program's PostgreSQL server),
// session logs of real tests made unique per child, and a running service
// with a screener logged in.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "postgres_server.hpp"
#include "server/screening_store.hpp"
#include "server/service.hpp"

namespace server_test {

/// A temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// "sqlite" or "postgresql".
struct EngineCase {
  const char* name;
};
inline const EngineCase kEngines[] = {{"sqlite"}, {"postgresql"}};

/// A new empty database of the engine; "" when the engine is not there
/// (`why` says why).
[[nodiscard]] std::string NewDatabase(const std::string& engine, const TempFolder& folder,
                                      std::string& why);

/// A session log of tests/server/logs ("quick_pass", "quick_refer").
[[nodiscard]] const std::string& Log(const std::string& name);
/// The log with another session GUID and child ID (every place they are named).
[[nodiscard]] std::string LogOf(const std::string& name, const std::string& guid,
                                const std::string& childId);
/// A session GUID made from a number, unique per number.
[[nodiscard]] std::string GuidFor(int number);
/// The log cut after its round checks of `rounds` rounds: a test left unfinished.
[[nodiscard]] std::string Unfinished(const std::string& log, int rounds);

/// The service on a free loopback port, with a screener "nurse" logged in.
class RunningService {
 public:
  explicit RunningService(const std::string& databaseUrl, int port = 0);
  ~RunningService();

  [[nodiscard]] int port() const { return http_->port(); }
  [[nodiscard]] server::Service& service() { return *service_; }
  [[nodiscard]] std::unique_ptr<httplib::Client> Client() const;
  /// The login cookie's header value, for the dashboard's requests.
  [[nodiscard]] const std::string& cookie() const { return cookie_; }
  /// A new device's token, enrolled with a new code.
  [[nodiscard]] std::string EnrolDevice(const std::string& name);
  /// The dashboard's GET, logged in.
  httplib::Result DashboardGet(const std::string& path);
  httplib::Result DashboardPost(const std::string& path, const std::string& body,
                                const std::string& type = "application/json");
  /// Stops serving (the database stays).
  void Stop();

 private:
  std::unique_ptr<server::Service> service_;
  std::unique_ptr<server::RunningServer> http_;
  std::string cookie_;
};

/// The body of a test's request.
[[nodiscard]] std::string TestRequest(const std::string& guid, const std::string& className,
                                      const std::string& log);

inline const std::string kPassword = "correct horse battery";

}  // namespace server_test
