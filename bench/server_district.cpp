// A district's year on the screening server, in PostgreSQL: 100,000 tests
// (about 80,000 children in 2,700 classes of 30), then, with hearing-server
// running as its own process, the dashboard's class page and referral list
// and the receipt of tests while 50 devices send at once; at the end the
// server's peak memory. Not a Google Benchmark: it measures a server from
// the outside and prints percentiles (tools/server-bench runs it).
//   bench_server_district HEARING_SERVER LOGS_DIR [--tests N] [--database URL]
// The devices send twice: each one test a second (already far more than a
// school sends: a test takes minutes), and then all at once as fast as the
// server answers, as when every device's queue empties together.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "class_list/session_outcome.hpp"
#include "server/database.hpp"
#include "server/migrations.hpp"
#include "server/postgres_server.hpp"
#include "server/screening_store.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kChildrenPerClass = 30;
const std::string kPassword = "district benchmark password";

std::string Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Guid(int64_t n) {
  char text[64];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012lld",
                static_cast<long long>(n % 1000000000000));
  return text;
}

/// The log with its session GUID, child ID and start replaced.
std::string LogOf(const std::string& log, const std::string& guid, const std::string& child) {
  std::string out = log;
  for (const auto& [key, value] :
       {std::pair{std::string("SessionGUID"), guid}, std::pair{std::string("SessionID"), child}}) {
    const std::string keyText = "\"" + key + "\": {";
    std::size_t at = 0;
    while ((at = out.find(keyText, at)) != std::string::npos) {
      const std::size_t start = out.find("\"Value\": \"", at) + 10;
      const std::size_t end = out.find('"', start);
      out.replace(start, end - start, value);
      at = start + value.size();
    }
  }
  return out;
}

struct Figures {
  double p50 = 0, p90 = 0, p99 = 0, max = 0;
  std::size_t n = 0;
};
Figures Percentiles(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) {
    return ms[std::min(ms.size() - 1,
                       static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
  };
  return {at(0.5), at(0.9), at(0.99), ms.back(), ms.size()};
}
void Print(const char* what, const Figures& f) {
  std::printf("%-44s n=%5zu  p50 %7.2f ms  p90 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", what, f.n,
              f.p50, f.p90, f.p99, f.max);
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

long PeakKilobytes(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s HEARING_SERVER LOGS_DIR [--tests N] [--database URL]\n",
                 argv[0]);
    return 2;
  }
  const std::string serverPath = argv[1];
  const std::string logsDir = argv[2];
  int64_t tests = 100000;
  std::string url;
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--tests") tests = std::stoll(argv[i + 1]);
    if (option == "--database") url = argv[i + 1];
  }
  std::unique_ptr<server_test::PostgresServer> postgres;
  if (url.empty()) {
    postgres = std::make_unique<server_test::PostgresServer>();
    if (!postgres->Problem().empty()) {
      std::fprintf(stderr, "no PostgreSQL: %s\n", postgres->Problem().c_str());
      return 77;
    }
    url = postgres->NewDatabase();
  }
  const std::string pass = Read(logsDir + "/quick_pass.txt");
  const std::string refer = Read(logsDir + "/quick_refer.txt");

  // --- a district's year -----------------------------------------------------
  const int64_t children = tests * 4 / 5;
  const int64_t classes = (children + kChildrenPerClass - 1) / kChildrenPerClass;
  const auto className = [](int64_t c) {
    return "School " + std::to_string(c / 12) + " class " + std::to_string(c % 12);
  };
  {
    auto db = server::OpenDatabase(url);
    server::Migrate(*db);
    server::ScreeningStore store(*db);
    store.AddScreener("bench", kPassword, 0);
    class_list::ClassList list;
    for (int64_t k = 0; k < children; ++k)
      list.children.push_back({"K" + std::to_string(k), "Child " + std::to_string(k),
                               className(k / kChildrenPerClass), std::nullopt, 7});
    store.PutClassList(list, 0);
  }
  std::printf(
      "filling %lld tests of %lld children in %lld classes (session logs of %zu and %zu bytes)\n",
      static_cast<long long>(tests), static_cast<long long>(children),
      static_cast<long long>(classes), pass.size(), refer.size());
  const auto fillStart = Clock::now();
  std::atomic<int64_t> next{0};
  std::vector<std::thread> fillers;
  for (int t = 0; t < 8; ++t) {
    fillers.emplace_back([&] {
      auto db = server::OpenDatabase(url);
      server::ScreeningStore store(*db);
      for (int64_t n; (n = next++) < tests;) {
        // Every child once, a fifth of them twice (their rescreen); one in eight does not pass.
        const int64_t child = n < children ? n : (n - children) * 4 % children;
        const std::string log =
            LogOf(child % 8 == 0 ? refer : pass, Guid(n), "K" + std::to_string(child));
        store.ReceiveTest(className(child / kChildrenPerClass), class_list::ReadSessionOutcome(log),
                          log, "bench", n);
      }
    });
  }
  for (auto& f : fillers) f.join();
  std::printf("filled in %.0f s\n",
              std::chrono::duration<double>(Clock::now() - fillStart).count());

  // --- hearing-server on it, as its own process -------------------------------
  const int port = 20000 + static_cast<int>(getpid() % 20000);
  const pid_t serverPid = fork();
  if (serverPid == 0) {
    execl(serverPath.c_str(), "hearing-server", "--database", url.c_str(), "--listen",
          ("127.0.0.1:" + std::to_string(port)).c_str(), nullptr);
    _exit(127);
  }
  httplib::Client client("127.0.0.1", port);
  for (int i = 0; i < 200 && !client.Get("/dashboard/index.html"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto login = client.Post("/api/v1/login", {{"X-Requested-With", "hearing-dashboard"}},
                                 nlohmann::json{{"name", "bench"}, {"password", kPassword}}.dump(),
                                 "application/json");
  if (!login || login->status != 200) {
    std::fprintf(stderr, "cannot log in to hearing-server\n");
    kill(serverPid, SIGTERM);
    return 1;
  }
  const std::string setCookie = login->get_header_value("Set-Cookie");
  const httplib::Headers cookie = {{"Cookie", setCookie.substr(0, setCookie.find(';'))}};
  httplib::Headers change = cookie;
  change.emplace("X-Requested-With", "hearing-dashboard");

  std::vector<double> classPage;
  for (int i = 0; i < 300; ++i) {
    const std::string name = className((i * 7919) % classes);
    const auto start = Clock::now();
    const auto page = client.Get(
        "/api/v1/dashboard/class?" + httplib::detail::params_to_query_str({{"name", name}}),
        cookie);
    classPage.push_back(Ms(Clock::now() - start));
    if (!page || page->status != 200) std::fprintf(stderr, "class page failed\n");
  }
  Print("dashboard class page (30 children)", Percentiles(classPage));
  std::vector<double> referrals;
  std::size_t referred = 0;
  for (int i = 0; i < 30; ++i) {
    const auto start = Clock::now();
    const auto page = client.Get("/api/v1/dashboard/referrals", cookie);
    referrals.push_back(Ms(Clock::now() - start));
    if (page && page->status == 200)
      referred = nlohmann::json::parse(page->body)["children"].size();
  }
  char label[80];
  std::snprintf(label, sizeof label, "dashboard referral list (%zu children)", referred);
  Print(label, Percentiles(referrals));

  // 50 devices, each enrolled, sending tests one after another as fast as the server answers.
  constexpr int kDevices = 50;
  constexpr int kPerDevice = 40;
  std::vector<std::string> tokens;
  for (int d = 0; d < kDevices; ++d) {
    const auto code =
        client.Post("/api/v1/dashboard/enrolment-codes", change, "{}", "application/json");
    const auto device = client.Post(
        "/api/v1/enrol",
        nlohmann::json{{"code", nlohmann::json::parse(code->body)["code"]}, {"name", "tablet"}}
            .dump(),
        "application/json");
    tokens.push_back(nlohmann::json::parse(device->body)["token"]);
  }
  std::atomic<int> failed{0};
  int64_t sentSoFar = 0;
  const auto load = [&](const char* what, double secondsBetween) {
    std::vector<std::vector<double>> perDevice(kDevices);
    std::vector<std::thread> devices;
    const auto loadStart = Clock::now();
    for (int d = 0; d < kDevices; ++d) {
      devices.emplace_back([&, d] {
        httplib::Client device("127.0.0.1", port);
        device.set_read_timeout(60, 0);
        const httplib::Headers bearer = {{"Authorization", "Bearer " + tokens[d]}};
        // Spread over the first interval, as devices are.
        const auto first =
            loadStart + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(secondsBetween * d / kDevices));
        for (int k = 0; k < kPerDevice; ++k) {
          if (secondsBetween > 0)
            std::this_thread::sleep_until(first +
                                          std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(secondsBetween * k)));
          const int64_t n = tests + sentSoFar + d * kPerDevice + k;
          const std::string guid = Guid(n);
          const std::string body =
              nlohmann::json{
                  {"sessionGuid", guid},
                  {"className", className(d)},
                  {"sessionLog", LogOf(k % 8 == 0 ? refer : pass, guid, "N" + std::to_string(n))}}
                  .dump();
          const auto start = Clock::now();
          const auto sent = device.Post("/api/v1/tests", bearer, body, "application/json");
          perDevice[d].push_back(Ms(Clock::now() - start));
          if (!sent || sent->status != 201) ++failed;
        }
      });
    }
    for (auto& t : devices) t.join();
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
    std::vector<double> receipts;
    for (const auto& d : perDevice) receipts.insert(receipts.end(), d.begin(), d.end());
    char line[96];
    std::snprintf(line, sizeof line, "test received and stored, %d devices, %s", kDevices, what);
    Print(line, Percentiles(receipts));
    std::printf("  %zu tests in %.1f s (%.0f a second), %d failed so far\n", receipts.size(),
                loadSeconds, static_cast<double>(receipts.size()) / loadSeconds, failed.load());
    sentSoFar += kDevices * kPerDevice;
  };
  load("one a second each", 1.0);
  load("all at once", 0.0);
  std::printf("hearing-server peak memory (VmHWM) %.1f MB, now (VmRSS) %.1f MB\n",
              static_cast<double>(PeakKilobytes(serverPid, "VmHWM:")) / 1024.0,
              static_cast<double>(PeakKilobytes(serverPid, "VmRSS:")) / 1024.0);
  kill(serverPid, SIGTERM);
  int status = 0;
  waitpid(serverPid, &status, 0);
  return failed.load() == 0 ? 0 : 1;
}
