#include "postgres_server.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "server/database.hpp"

namespace server_test {

namespace fs = std::filesystem;

namespace {

/// Debian's newest installed server binaries, or "".
std::string ServerBinaries() {
  const fs::path root = "/usr/lib/postgresql";
  std::string best;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(root, error)) {
    const fs::path bin = entry.path() / "bin";
    if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") &&
        (best.empty() ||
         entry.path().filename().string() > fs::path(best).parent_path().filename().string()))
      best = bin.string();
  }
  return best;
}

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

}  // namespace

PostgresServer::PostgresServer() {
  bin_ = ServerBinaries();
  if (bin_.empty()) {
    problem_ =
        "PostgreSQL's server is not installed (apt-get install postgresql; tools/bootstrap does)";
    return;
  }
  char pattern[] = "/tmp/hg-postgres-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    problem_ = "no temporary folder";
    return;
  }
  folder_ = pattern;
  if (::geteuid() == 0) {
    // PostgreSQL will not run as root: the cluster is nobody's.
    runAs_ = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    if (!Run("chown nobody:nogroup " + folder_)) {
      problem_ = "cannot give the cluster's folder to the user nobody";
      return;
    }
  }
  if (!Run(runAs_ + bin_ + "/initdb -D " + folder_ + "/data -U hg --auth=trust -E UTF8 " +
           "--no-locale --no-sync >" + folder_ + "/initdb.log 2>&1")) {
    problem_ = "initdb failed (see " + folder_ + "/initdb.log)";
    return;
  }
  if (!Start()) problem_ = "the server did not start (see " + folder_ + "/server.log)";
}

PostgresServer::~PostgresServer() {
  Stop();
  if (!folder_.empty()) {
    std::error_code error;
    fs::remove_all(folder_, error);
  }
}

bool PostgresServer::Run(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

bool PostgresServer::Start() {
  if (running_) return true;
  for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
    if (port_ == 0 || attempt > 0) port_ = FreePort();
    // Only on loopback, its socket in the cluster's folder; fsync off: the
    // tests' data need not survive a power loss.
    running_ = Run(runAs_ + bin_ + "/pg_ctl -D " + folder_ + "/data -l " + folder_ +
                   "/server.log -w -t 30 -o \"-p " + std::to_string(port_) +
                   " -c listen_addresses=127.0.0.1 -k " + folder_ +
                   " -c fsync=off -c max_connections=200\" start >/dev/null 2>&1");
  }
  return running_;
}

void PostgresServer::Stop() {
  if (!running_) return;
  Run(runAs_ + bin_ + "/pg_ctl -D " + folder_ + "/data -m fast -w stop >/dev/null 2>&1");
  running_ = false;
}

void PostgresServer::Restart() {
  Stop();
  Start();
}

std::string PostgresServer::Url(const std::string& database) const {
  if (!problem_.empty()) return {};
  return "postgresql://hg@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string PostgresServer::NewDatabase() {
  const std::string name = "test" + std::to_string(++databases_);
  auto db = server::OpenDatabase(Url());
  db->ExecuteScript("CREATE DATABASE " + name);
  return Url(name);
}

PostgresServer& PostgresServer::Shared() {
  static PostgresServer server;
  return server;
}

}  // namespace server_test
