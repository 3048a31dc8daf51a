// The device's queue and its sender: the waits between tries, what each
// answer does, the queue surviving a restart of the device, the server
// restarted while the queue waits, and a device killed while it sends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <thread>

#include "class_list/session_outcome.hpp"
#include "platform/http/threaded_http_client.hpp"
#include "platform/store/store.hpp"
#include "results/archive_results.hpp"
#include "results/server_sync.hpp"
#include "results/upload_queue.hpp"
#include "server_test_support.hpp"

namespace {

using results::UploadQueue;
using results::UploadSender;
using server_test::GuidFor;
using server_test::LogOf;

// Answers each request with the next status of a script, at once.
class ScriptedHttp : public platform::HttpClient {
 public:
  std::deque<int> statuses;
  std::vector<platform::HttpRequest> sent;
  uint64_t Send(platform::HttpRequest request) override {
    sent.push_back(std::move(request));
    return sent.size();
  }
  std::optional<platform::HttpResponse> Take(uint64_t id) override {
    if (id != sent.size()) return std::nullopt;
    const int status = statuses.empty() ? 0 : statuses.front();
    if (!statuses.empty()) statuses.pop_front();
    return platform::HttpResponse{status, "{\"error\":\"said so\"}", status == 0 ? "down" : ""};
  }
};

void Enrol(UploadQueue& queue, const std::string& url, const std::string& token = "t") {
  queue.SetLink({url, token, "id", "tablet", false});
}

TEST(UploadSender, WaitsLongerAfterEachFailureAndStopsOnARefusedToken) {
  server_test::TempFolder folder;
  platform::SaveStore store(folder.path());
  UploadQueue queue(store);
  Enrol(queue, "http://127.0.0.1:1");
  queue.AddTest(GuidFor(1), "3B", "log one");
  queue.AddTest(GuidFor(2), "3B", "log two");
  queue.AddTest(GuidFor(1), "3B", "log one, longer");  // the first may be on its way: queued again
  EXPECT_EQ(queue.Waiting(), 3);
  queue.AddTest(GuidFor(2), "3B", "log two, longer");  // waits behind the first: replaced
  EXPECT_EQ(queue.Waiting(), 3);

  ScriptedHttp http;
  UploadSender sender;
  double now = 0;
  const auto half = [] { return 0.0; };  // the shortest wait of each range
  const auto step = [&] {
    sender.Step(now, queue, http, half);  // sends
    sender.Step(now, queue, http, half);  // takes the answer
  };
  http.statuses = {0, 503, 0, 429};
  const double expected[] = {1, 2, 4, 8};
  for (const double wait : expected) {
    step();
    EXPECT_EQ(sender.state(), UploadSender::State::waiting);
    EXPECT_DOUBLE_EQ(sender.nextAttempt() - now, wait);
    now = sender.nextAttempt() - 0.01;
    const std::size_t before = http.sent.size();
    sender.Step(now, queue, http, half);
    EXPECT_EQ(http.sent.size(), before) << "no try before the wait is over";
    now += 0.01;
  }
  EXPECT_EQ(queue.Waiting(), 3);
  // Waits never grow past five minutes, and the random part shortens them by half at most.
  UploadSender longRun;
  http.statuses = std::deque<int>(20, 0);
  double lastWait = 0;
  for (int i = 0; i < 20; ++i) {
    longRun.Step(now, queue, http, [] { return 0.999; });
    longRun.Step(now, queue, http, [] { return 0.999; });
    lastWait = longRun.nextAttempt() - now;
    EXPECT_LE(lastWait, UploadSender::kLongestRetrySeconds);
    now = longRun.nextAttempt();
  }
  EXPECT_GT(lastWait, 0.99 * UploadSender::kLongestRetrySeconds);

  http.statuses = {201, 422, 401};
  step();
  EXPECT_EQ(queue.Waiting(), 2);
  EXPECT_EQ(http.sent.back().headers.front().second, "Bearer t");
  EXPECT_NE(http.sent.back().body.find("log one"), std::string::npos);
  step();  // refused as unfit: dropped and counted, the rest goes on
  EXPECT_EQ(queue.Waiting(), 1);
  EXPECT_EQ(queue.Refused(), 1);
  EXPECT_NE(http.sent.back().body.find("log two, longer"), std::string::npos);
  step();
  EXPECT_EQ(sender.state(), UploadSender::State::revoked);
  EXPECT_TRUE(queue.Link()->revoked);
  const std::size_t sentBefore = http.sent.size();
  sender.Step(now + 1000, queue, http, half);
  EXPECT_EQ(http.sent.size(), sentBefore) << "a revoked device sends nothing";
  EXPECT_EQ(queue.Waiting(), 1) << "and keeps its queue for the next enrolment";
}

class DeviceQueueTest : public ::testing::Test {
 protected:
  // Sends with a real client until the queue is empty or `seconds` pass.
  static void Drain(UploadQueue& queue, UploadSender& sender, platform::HttpClient& http,
                    double seconds) {
    const auto start = std::chrono::steady_clock::now();
    const auto now = [&] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    while (queue.Waiting() > 0 && now() < seconds) {
      sender.Step(now(), queue, http, [] { return 0.0; });
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  static int64_t Tests(server_test::RunningService& running) {
    auto lease = running.service().pool().Acquire();
    return server::ScreeningStore(*lease).TestCount();
  }

  server_test::TempFolder folder_;
};

TEST_F(DeviceQueueTest, TheQueueSurvivesARestartAndWaitsOutAServerRestart) {
  auto running =
      std::make_unique<server_test::RunningService>((folder_.path() / "db.sqlite").string());
  const int port = running->port();
  const std::string token = running->EnrolDevice("tablet");
  const std::filesystem::path device = folder_.path() / "device";
  {
    platform::SaveStore store(device);
    UploadQueue queue(store);
    Enrol(queue, "http://127.0.0.1:" + std::to_string(port), token);
    for (int i = 0; i < 5; ++i)
      queue.AddTest(GuidFor(i), "3B", LogOf("quick_pass", GuidFor(i), "A" + std::to_string(i)));
  }
  // The device starts again; the server is down meanwhile.
  running->Stop();
  platform::SaveStore store(device);
  UploadQueue queue(store);
  EXPECT_EQ(queue.Waiting(), 5);
  platform::ThreadedHttpClient http;
  UploadSender sender;
  Drain(queue, sender, http, 1.5);
  EXPECT_EQ(queue.Waiting(), 5);
  EXPECT_GE(sender.failures(), 1);
  EXPECT_EQ(sender.state(), UploadSender::State::waiting);
  // The server is back, on the same address and database.
  running =
      std::make_unique<server_test::RunningService>((folder_.path() / "db.sqlite").string(), port);
  Drain(queue, sender, http, 30);
  EXPECT_EQ(queue.Waiting(), 0) << sender.lastProblem();
  EXPECT_EQ(Tests(*running), 5);
}

TEST_F(DeviceQueueTest, ADeviceKilledWhileSendingSendsTheRestOnceWhenItStartsAgain) {
  constexpr int kTests = 120;
  server_test::RunningService running((folder_.path() / "db.sqlite").string());
  const std::string url = "http://127.0.0.1:" + std::to_string(running.port());
  // The device's archive, as the game left it.
  const std::filesystem::path data = folder_.path() / "data";
  {
    platform::SaveStore store(data / "hearing-game");
    using results::ArchiveResults;
    for (int i = 0; i < kTests; ++i) {
      store.Save(
          ArchiveResults::mkStorePath(ArchiveResults::ArchiveFileName, ArchiveResults::mkLogKey(i)),
          LogOf(i % 3 == 0 ? "quick_refer" : "quick_pass", GuidFor(i), "K" + std::to_string(i)));
    }
    store.Save(ArchiveResults::mkStorePath(ArchiveResults::ArchiveFileName,
                                           ArchiveResults::ArchivekeyNextIndex),
               int32_t{kTests});
    UploadQueue queue(store);
    Enrol(queue, url, running.EnrolDevice("desktop"));
  }
  const auto push = [&] {
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv("XDG_DATA_HOME", data.c_str(), 1);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::execl(HG_ARCHIVE_PATH, "hearing-archive", "push", "--server", url.c_str(), nullptr);
      ::_exit(127);
    }
    return child;
  };
  // Killed at once once some tests have arrived, in the middle of sending.
  const pid_t first = push();
  const auto start = std::chrono::steady_clock::now();
  while (Tests(running) < 10 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::kill(first, SIGKILL);
  int status = 0;
  ::waitpid(first, &status, 0);
  const int64_t atKill = Tests(running);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the push ended before it was killed";
  EXPECT_LT(atKill, kTests);
  {
    platform::StoreOptions options = platform::DefaultStoreOptions();
    options.access = platform::StoreAccess::ReadOnly;
    platform::SaveStore store(data / "hearing-game", options);
    EXPECT_GE(UploadQueue(store).Waiting(), kTests - atKill) << "what was not received still waits";
  }
  // The device starts again and sends the rest: each test once.
  const pid_t second = push();
  ::waitpid(second, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Tests(running), kTests);
  platform::SaveStore store(data / "hearing-game");
  EXPECT_EQ(UploadQueue(store).Waiting(), 0);
}

}  // namespace
