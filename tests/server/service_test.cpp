// The HTTP service on both engines, through real connections: 30 devices
// sending a class each at once, a test sent twice, a revoked token, a wrong
// login, changes without the dashboard's header, plain HTTP off loopback,
// HTTPS with the operator's certificate, and logs the server cannot keep.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server_test_support.hpp"

namespace {

using nlohmann::json;
using server_test::GuidFor;
using server_test::LogOf;
using server_test::RunningService;
using server_test::TestRequest;

// Runs once per database engine, with a new database and a new service for each test. The members
// are declared in the order they are needed and destroyed in the reverse order, so the service
// goes before the folder.
class ServiceTest : public ::testing::TestWithParam<server_test::EngineCase> {
 protected:
  void SetUp() override {
    std::string why;
    url_ = server_test::NewDatabase(GetParam().name, folder_, why);
    // An empty address means that this engine has no database to offer here. The skip returns from
    // SetUp and keeps the test body from running, so no body meets a null running_.
    if (url_.empty()) GTEST_SKIP() << why;
    running_ = std::make_unique<RunningService>(url_);
  }

  static httplib::Headers Bearer(const std::string& token) {
    return {{"Authorization", "Bearer " + token}};
  }

  server_test::TempFolder folder_;
  std::string url_;
  std::unique_ptr<RunningService> running_;
};

TEST_P(ServiceTest, ThirtyDevicesSendAClassEachAtOnce) {
  // 30 devices with 25 children each make 750 tests, the number the store must hold at the end.
  constexpr int kDevices = 30;
  constexpr int kChildren = 25;
  std::vector<std::string> tokens;
  // Enrolment is done on this thread before the others start. From then on tokens is only read, so
  // the threads can index it without a lock.
  for (int d = 0; d < kDevices; ++d)
    tokens.push_back(running_->EnrolDevice("tablet " + std::to_string(d)));
  // Atomic because the sending threads share it. They count failures here and the main thread
  // checks the sum once they are joined.
  std::atomic<int> failures{0};
  std::vector<std::thread> devices;
  for (int d = 0; d < kDevices; ++d) {
    // The loop variable d is copied since it changes while the threads run. What is captured by
    // reference outlives them because of the join below.
    devices.emplace_back([&, d] {
      auto client = running_->Client();
      const std::string className = "Class " + std::to_string(d);
      json children = json::array();
      for (int c = 0; c < kChildren; ++c)
        children.push_back({{"id", "C" + std::to_string(c)},
                            {"name", "Child"},
                            {"className", className},
                            {"age", 7}});
      // The class list goes up before the tests of the same class, under the same class name, so
      // both must meet in one row of the dashboard.
      auto put = client->Put("/api/v1/classes", Bearer(tokens[d]),
                             json{{"children", children}}.dump(), "application/json");
      // A result without an answer is empty, so it is tested before its status is read.
      if (!put || put->status != 200) ++failures;
      for (int c = 0; c < kChildren; ++c) {
        // Every fifth child does not pass.
        const std::string log = LogOf(c % 5 == 0 ? "quick_refer" : "quick_pass",
                                      GuidFor(d * 100 + c), "C" + std::to_string(c));
        auto sent =
            client->Post("/api/v1/tests", Bearer(tokens[d]),
                         TestRequest(GuidFor(d * 100 + c), className, log), "application/json");
        // 201 is asked for, not just success: 200 is the answer to a test already stored, and
        // would mean that two ids had collided.
        if (!sent || sent->status != 201) ++failures;
      }
    });
  }
  for (auto& device : devices) device.join();
  EXPECT_EQ(failures.load(), 0);
  const auto classes = running_->DashboardGet("/api/v1/dashboard/classes");
  ASSERT_TRUE(classes);
  const json body = json::parse(classes->body);
  // This must hold before the loop below, which would pass without checking anything on an empty
  // list.
  ASSERT_EQ(body["classes"].size(), static_cast<std::size_t>(kDevices));
  for (const json& c : body["classes"]) {
    EXPECT_EQ(c["children"], kChildren) << c.dump();
    // Children 0, 5, 10, 15 and 20 were sent as quick_refer, which leaves 20 of the 25 as passes.
    EXPECT_EQ(c["byStatus"]["pass"], 20) << c.dump();
    EXPECT_EQ(c["byStatus"]["rescreen"], 5) << c.dump();
  }
  // Counts in the database itself, through a connection borrowed from the service's pool, so a
  // wrong sum in the dashboard's answer cannot hide a lost test.
  auto lease = running_->service().pool().Acquire();
  EXPECT_EQ(server::ScreeningStore(*lease).TestCount(), kDevices * kChildren);
}

TEST_P(ServiceTest, TheSameTestSentTwiceIsStoredOnce) {
  const std::string token = running_->EnrolDevice("tablet");
  const std::string log = LogOf("quick_pass", GuidFor(7), "A7");
  auto client = running_->Client();
  const auto first = client->Post("/api/v1/tests", Bearer(token), TestRequest(GuidFor(7), "", log),
                                  "application/json");
  const auto second = client->Post("/api/v1/tests", Bearer(token), TestRequest(GuidFor(7), "", log),
                                   "application/json");
  // Both results are dereferenced below, so a lost connection has to end the test here.
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->status, 201);
  // A repeat is still a success, told from a first arrival by 200 in place of 201 and by the
  // receipt in the body.
  EXPECT_EQ(second->status, 200);
  EXPECT_EQ(json::parse(second->body)["receipt"], "duplicate");
  auto lease = running_->service().pool().Acquire();
  EXPECT_EQ(server::ScreeningStore(*lease).TestCount(), 1);
}

TEST_P(ServiceTest, EveryRequestIsAuthenticated) {
  const std::string token = running_->EnrolDevice("tablet");
  auto client = running_->Client();
  // One valid body serves all the uploads of this test, so the differing credentials alone decide
  // the status.
  const std::string body = TestRequest(GuidFor(1), "", LogOf("quick_pass", GuidFor(1), "A1"));
  EXPECT_EQ(client->Post("/api/v1/tests", body, "application/json")->status, 401);
  EXPECT_EQ(client->Post("/api/v1/tests", Bearer(token + "x"), body, "application/json")->status,
            401);
  // The dashboard revokes the device: its token no longer sends.
  const auto devices = json::parse(running_->DashboardGet("/api/v1/dashboard/devices")->body);
  // The database is new and one device was enrolled, so the first entry is that device.
  const std::string id = devices["devices"][0]["id"];
  EXPECT_EQ(
      running_->DashboardPost("/api/v1/dashboard/devices/revoke", json{{"id", id}}.dump())->status,
      200);
  // The same token and body as before, refused now that the device is revoked.
  EXPECT_EQ(client->Post("/api/v1/tests", Bearer(token), body, "application/json")->status, 401);
  // A wrong login, the dashboard without a login, a change without the dashboard's header.
  const httplib::Headers header{{"X-Requested-With", "hearing-dashboard"}};
  // The dashboard's header is present here, so the 401 comes from the password and not from the
  // header check, which answers 403.
  const auto wrong = client->Post("/api/v1/login", header,
                                  json{{"name", "nurse"}, {"password", "wrong password!"}}.dump(),
                                  "application/json");
  EXPECT_EQ(wrong->status, 401);
  EXPECT_TRUE(wrong->get_header_value("Set-Cookie").empty());
  // The reverse case: the right password without the header gives 403.
  EXPECT_EQ(client
                ->Post("/api/v1/login",
                       json{{"name", "nurse"}, {"password", server_test::kPassword}}.dump(),
                       "application/json")
                ->status,
            403);
  EXPECT_EQ(client->Get("/api/v1/dashboard/classes")->status, 401);
  EXPECT_EQ(client->Get("/api/v1/dashboard/classes", {{"Cookie", "hg_login=0000"}})->status, 401);
  // A valid login cookie alone is not enough for a change. Another site's form could cause a
  // request but could not add this header.
  EXPECT_EQ(client
                ->Post("/api/v1/dashboard/enrolment-codes", {{"Cookie", running_->cookie()}}, "{}",
                       "application/json")
                ->status,
            403);
  // The cookie is the server's only: script cannot read it, other sites do not send it.
  const auto login = client->Post(
      "/api/v1/login", header, json{{"name", "nurse"}, {"password", server_test::kPassword}}.dump(),
      "application/json");
  const std::string cookie = login->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  // The pages may load nothing from elsewhere.
  const auto page = client->Get("/dashboard/index.html");
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'self'"),
            std::string::npos);
}

TEST_P(ServiceTest, LogsTheServerCannotKeepAreRefused) {
  const std::string token = running_->EnrolDevice("tablet");
  auto client = running_->Client();
  // Enrolled and authorised as usual, so the status depends on the body alone.
  const auto post = [&](const std::string& body) {
    return client->Post("/api/v1/tests", Bearer(token), body, "application/json")->status;
  };
  // The answers fall in two groups: 400 when the request around the log is wrong, 422 when the log
  // itself cannot be used. The device's sender drops a test on 422.
  EXPECT_EQ(post("not json"), 400);
  EXPECT_EQ(post(TestRequest(GuidFor(1), "", "no session log")), 422);
  // The request names test 2 while its log is that of test 1.
  EXPECT_EQ(post(TestRequest(GuidFor(2), "", LogOf("quick_pass", GuidFor(1), "A1"))), 400);
  EXPECT_EQ(post(TestRequest(GuidFor(1), "a\nb", LogOf("quick_pass", GuidFor(1), "A1"))), 400);
  // The control character sits in the child's id inside the log, hence 422, while the line break
  // in the class name above is in the request and gives 400.
  EXPECT_EQ(post(TestRequest(GuidFor(3), "", LogOf("quick_pass", GuidFor(3), "A\x01"))), 422);
}

TEST_P(ServiceTest, TheDashboardExportsAClassAsCsvAndImportsAClassList) {
  // The import takes the formula-like name as it is; it is changed on export. The quoted field
  // holds apostrophes but no comma.
  const auto imported = running_->DashboardPost(
      "/api/v1/dashboard/class-list",
      "id,name,age,class\nA1,\"=cmd|' /C calc'!A0\",7,3B\nA2,Bo,8,3B\n", "text/csv");
  ASSERT_EQ(imported->status, 200) << imported->body;
  const auto bad = running_->DashboardPost("/api/v1/dashboard/class-list",
                                           "id,name,age,class\nA1,Ann,seven,3B\n", "text/csv");
  EXPECT_EQ(bad->status, 400);
  // The header line counts as row 1, so the first child is row 2, as a spreadsheet would number
  // it.
  EXPECT_NE(bad->body.find("row 2"), std::string::npos) << bad->body;
  const std::string token = running_->EnrolDevice("tablet");
  ASSERT_EQ(running_->Client()
                ->Post("/api/v1/tests", Bearer(token),
                       TestRequest(GuidFor(1), "3B", LogOf("quick_refer", GuidFor(1), "A1")),
                       "application/json")
                ->status,
            201);
  const auto csv = running_->DashboardGet("/api/v1/dashboard/export.csv?class=3B");
  ASSERT_EQ(csv->status, 200);
  // A name a spreadsheet would run as a formula is led by an apostrophe.
  EXPECT_NE(csv->body.find("3B,A1,'=cmd|' /C calc'!A0,,7,rescreen,1,"), std::string::npos)
      << csv->body;
  // A listed child without a test still gets a row, with a count of 0. It also shows that the
  // refused import left the earlier list in place.
  EXPECT_NE(csv->body.find("3B,A2,Bo,,8,notTested,0"), std::string::npos) << csv->body;
  // What devices fetch: the listed children.
  const auto fetched = running_->Client()->Get("/api/v1/classes", Bearer(token));
  EXPECT_EQ(json::parse(fetched->body)["children"].size(), 2u);
  // The audiogram of a letter speaks the letter's language.
  const struct {
    // An empty language gives the English labels.
    const char* lang;
    std::vector<std::string> labels;
  } drawings[] = {
      {"", {"Frequency (Hz)", "Hearing level (dB HL)", "Right ear: did not pass"}},
      {"zh",
       {"\xE9\xA2\x91\xE7\x8E\x87\xEF\xBC\x88Hz\xEF\xBC\x89",  // 频率（Hz）
        "\xE5\x90\xAC\xE5\x8A\x9B\xE7\xBA\xA7",                // 听力级
        "\xE5\x8F\xB3\xE8\x80\xB3\xEF\xBC\x9A\xE6\x9C\xAA"}},  // 右耳：未
  };
  for (const auto& drawing : drawings) {
    SCOPED_TRACE(drawing.lang);
    const auto svg = running_->DashboardGet("/api/v1/dashboard/audiogram.svg?test=" + GuidFor(1) +
                                            "&lang=" + drawing.lang);
    ASSERT_EQ(svg->status, 200);
    EXPECT_NE(svg->body.find("<svg"), std::string::npos);
    for (const std::string& label : drawing.labels)
      EXPECT_NE(svg->body.find(label), std::string::npos) << label << "\n" << svg->body;
  }
}

// The engine's name becomes the end of each test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Engines, ServiceTest, ::testing::ValuesIn(server_test::kEngines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceListening, PlainHttpOnlyOnLoopbackAndHttpsWithTheOperatorsCertificate) {
  server_test::TempFolder folder;
  server::ServiceOptions options;
  options.databaseUrl = (folder.path() / "db.sqlite").string();
  server::Service service(options);
  server::ListenOptions open;
  open.host = "0.0.0.0";
  // Port 0 lets the system pick a free port.
  open.port = 0;
  EXPECT_THROW(server::RunningServer(service, open), std::runtime_error);
  const std::string cert = (folder.path() / "cert.pem").string();
  const std::string key = (folder.path() / "key.pem").string();
  // The certificate names the address as a subjectAltName because the client below connects by
  // address. The key is written without a passphrase, so the server can load it unattended.
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "the openssl command is missing";
  server::ListenOptions secure;
  secure.port = 0;
  secure.certificate = cert;
  // A key file that does not exist must stop the server from starting, not make it fall back to
  // plain HTTP.
  secure.privateKey = key + ".missing";
  EXPECT_THROW(server::RunningServer(service, secure), std::runtime_error);
  secure.privateKey = key;
  server::RunningServer https(service, secure);
  EXPECT_TRUE(https.https());
  httplib::SSLClient trusting("127.0.0.1", https.port());
  // The certificate is self-signed, so it serves as its own authority.
  trusting.set_ca_cert_path(cert.c_str());
  trusting.enable_server_certificate_verification(true);
  const auto answer = trusting.Get("/api/v1/device");
  ASSERT_TRUE(answer) << httplib::to_string(answer.error());
  // No token was sent. The 401 shows that the TLS handshake succeeded and that the request reached
  // the service.
  EXPECT_EQ(answer->status, 401);
  // A client that does not know the certificate refuses the server.
  httplib::SSLClient stranger("127.0.0.1", https.port());
  stranger.enable_server_certificate_verification(true);
  EXPECT_FALSE(stranger.Get("/api/v1/device"));
}

}  // namespace
