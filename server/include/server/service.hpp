// hearing-server's HTTP service: the device API (enrolment, tests, class
// lists), the screeners' dashboard and its API, and the browser build of the
// game with its report page, over cpp-httplib.
//
// Every request is authenticated but enrolment, login and the pages
// themselves: a device by its token ("Authorization: Bearer ..."), a
// screener by the login cookie, whose changes must also carry the header
// "X-Requested-With: hearing-dashboard" (a page of another site cannot send
// it without the server's leave, which it never gives). Plain HTTP is only
// served on a loopback address; anything else needs the operator's
// certificate and key (HTTPS).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "server/database.hpp"

namespace httplib {
class Server;
}

namespace server {

struct ServiceOptions {
  std::string databaseUrl;
  int databaseConnections = 8;
  /// The browser build (index.html, report/, ...), served at "/"; empty: none.
  std::filesystem::path webRoot;
  /// Cookies only over HTTPS (set when the server has a certificate).
  bool secureCookies = false;
  /// Seconds since 1970; the system clock when empty.
  std::function<int64_t()> clock;
  int64_t loginLifetimeSeconds = 12 * 3600;
  int64_t enrolmentCodeLifetimeSeconds = 24 * 3600;
};

/// The routes on a database; migrates it when made.
class Service {
 public:
  explicit Service(ServiceOptions options);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  /// Installs every route on `http`.
  void Mount(httplib::Server& http);
  [[nodiscard]] DatabasePool& pool() { return *pool_; }
  [[nodiscard]] int64_t Now() const;

  struct Impl;

 private:
  ServiceOptions options_;
  std::unique_ptr<DatabasePool> pool_;
  std::unique_ptr<Impl> impl_;
};

struct ListenOptions {
  std::string host = "127.0.0.1";
  /// 0: any free port (see RunningServer::port).
  int port = 8080;
  std::filesystem::path certificate;
  std::filesystem::path privateKey;
  /// Request threads; a device's kept-alive connection holds one.
  int threads = 64;
};

/// Whether `host` is a loopback address ("127.x.x.x", "::1", "localhost").
[[nodiscard]] bool IsLoopbackHost(const std::string& host);

/// A service listening on a thread of its own until Stop() or destruction.
class RunningServer {
 public:
  /// Throws std::runtime_error when plain HTTP is asked for off loopback,
  /// when the certificate cannot be loaded, or when the address cannot be bound.
  RunningServer(Service& service, const ListenOptions& listen);
  ~RunningServer();
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;

  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] bool https() const { return https_; }
  /// Blocks until the server stops.
  void Wait();
  void Stop();

 private:
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
  bool https_ = false;
};

}  // namespace server
