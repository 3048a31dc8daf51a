#include "server_test_support.hpp"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace server_test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  char pattern[] = "/tmp/hg-server-test-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code error;
  fs::remove_all(path_, error);
}

std::string NewDatabase(const std::string& engine, const TempFolder& folder, std::string& why) {
  if (engine == "sqlite") {
    static int files = 0;
    return (folder.path() / ("screening" + std::to_string(++files) + ".sqlite")).string();
  }
  PostgresServer& postgres = PostgresServer::Shared();
  if (!postgres.Problem().empty()) {
    why = postgres.Problem();
    return {};
  }
  return postgres.NewDatabase();
}

const std::string& Log(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, std::string> logs;
  std::lock_guard lock(mutex);
  auto& text = logs[name];
  if (text.empty()) {
    std::ifstream file(fs::path(HG_SERVER_TEST_LOGS) / (name + ".txt"), std::ios::binary);
    std::ostringstream read;
    read << file.rdbuf();
    text = read.str();
    if (text.empty()) throw std::runtime_error("no session log " + name);
  }
  return text;
}

namespace {

/// Replaces the value of every typed entry `key` ("Value": "...") in the log.
std::string ReplaceValues(std::string log, const std::string& key, const std::string& value) {
  const std::string keyText = "\"" + key + "\": {";
  std::size_t at = 0;
  while ((at = log.find(keyText, at)) != std::string::npos) {
    const std::size_t open = log.find("\"Value\": \"", at);
    const std::size_t start = open + 10;
    const std::size_t end = log.find('"', start);
    log.replace(start, end - start, value);
    at = start + value.size();
  }
  return log;
}

}  // namespace

std::string LogOf(const std::string& name, const std::string& guid, const std::string& childId) {
  return ReplaceValues(ReplaceValues(Log(name), "SessionGUID", guid), "SessionID", childId);
}

std::string GuidFor(int number) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", number);
  return text;
}

std::string Unfinished(const std::string& log, int rounds) {
  // Up to the entry that checks round `rounds` - 1, then the log's own end.
  const std::string check =
      "\"RoundNum\": {\n                    \"Type\": \"Int\",\n"
      "                    \"Value\": " +
      std::to_string(rounds - 1);
  std::size_t at = log.find(check);
  at = log.find("\n    },", at);
  const std::size_t end = log.find(" -------------------------- End Log");
  return log.substr(0, at) + "\n    }\n]\n" + log.substr(end);
}

RunningService::RunningService(const std::string& databaseUrl, int port) {
  server::ServiceOptions options;
  options.databaseUrl = databaseUrl;
  service_ = std::make_unique<server::Service>(options);
  {
    auto lease = service_->pool().Acquire();
    server::ScreeningStore store(*lease);
    if (store.ScreenerCount() == 0) store.AddScreener("nurse", kPassword, service_->Now());
  }
  server::ListenOptions listen;
  listen.port = port;
  http_ = std::make_unique<server::RunningServer>(*service_, listen);
  auto client = Client();
  const auto result = client->Post(
      "/api/v1/login", {{"X-Requested-With", "hearing-dashboard"}},
      nlohmann::json{{"name", "nurse"}, {"password", kPassword}}.dump(), "application/json");
  if (!result || result->status != 200) throw std::runtime_error("the screener cannot log in");
  const std::string header = result->get_header_value("Set-Cookie");
  cookie_ = header.substr(0, header.find(';'));
}

RunningService::~RunningService() {
  Stop();
}

void RunningService::Stop() {
  if (http_) http_.reset();
}

std::unique_ptr<httplib::Client> RunningService::Client() const {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", http_->port());
  client->set_read_timeout(60, 0);
  client->set_write_timeout(60, 0);
  return client;
}

std::string RunningService::EnrolDevice(const std::string& name) {
  const auto code = DashboardPost("/api/v1/dashboard/enrolment-codes", "{}");
  if (!code || code->status != 201) throw std::runtime_error("no enrolment code");
  const std::string text = nlohmann::json::parse(code->body)["code"];
  const auto enrolled = Client()->Post(
      "/api/v1/enrol", nlohmann::json{{"code", text}, {"name", name}}.dump(), "application/json");
  if (!enrolled || enrolled->status != 201) throw std::runtime_error("not enrolled");
  return nlohmann::json::parse(enrolled->body)["token"];
}

httplib::Result RunningService::DashboardGet(const std::string& path) {
  return Client()->Get(path, {{"Cookie", cookie_}});
}

httplib::Result RunningService::DashboardPost(const std::string& path, const std::string& body,
                                              const std::string& type) {
  return Client()->Post(path, {{"Cookie", cookie_}, {"X-Requested-With", "hearing-dashboard"}},
                        body, type);
}

std::string TestRequest(const std::string& guid, const std::string& className,
                        const std::string& log) {
  return nlohmann::json{{"sessionGuid", guid}, {"className", className}, {"sessionLog", log}}
      .dump();
}

}  // namespace server_test
