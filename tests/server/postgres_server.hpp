// A PostgreSQL server of Debian's packages for the tests: a new cluster in a
// temporary folder (initdb), on a free loopback port, stopped and removed at
// the end. The server refuses to run as root: as root, the cluster belongs
// to the user "nobody" and the server runs as it. Missing binaries skip the
// tests that need it, with the reason (tools/bootstrap installs them).
#pragma once

#include <string>

namespace server_test {

class PostgresServer {
 public:
  /// Starts the server; Url() is empty and Problem() says why when it cannot.
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  /// "postgresql://hg@127.0.0.1:PORT/" + database.
  [[nodiscard]] std::string Url(const std::string& database = "postgres") const;
  [[nodiscard]] const std::string& Problem() const { return problem_; }
  /// A new, empty database on the server; its address.
  [[nodiscard]] std::string NewDatabase();
  /// Stops and starts the server again (the same data), as a restart would.
  void Restart();
  void Stop();
  bool Start();

  /// The one server of the test program, started on first use.
  static PostgresServer& Shared();

 private:
  bool Run(const std::string& command);

  std::string bin_;
  std::string folder_;
  std::string runAs_;
  int port_ = 0;
  int databases_ = 0;
  bool running_ = false;
  std::string problem_;
};

}  // namespace server_test
