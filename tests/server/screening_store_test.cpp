// The screening data on both engines: migrations, a test received twice,
// statuses as tests come in, enrolment codes and tokens, logins, and hostile
// text kept as it was given.
#include <gtest/gtest.h>

#include "class_list/session_outcome.hpp"
#include "server/database.hpp"
#include "server/migrations.hpp"
#include "server/screening_store.hpp"
#include "server/secrets.hpp"
#include "server_test_support.hpp"

namespace {

using server::NormalizeEnrolmentCode;
using server::Receipt;
using server_test::GuidFor;
using server_test::LogOf;

class ScreeningStoreTest : public ::testing::TestWithParam<server_test::EngineCase> {
 protected:
  void SetUp() override {
    std::string why;
    url_ = server_test::NewDatabase(GetParam().name, folder_, why);
    if (url_.empty()) GTEST_SKIP() << why;
    db_ = server::OpenDatabase(url_);
    server::Migrate(*db_);
    store_ = std::make_unique<server::ScreeningStore>(*db_);
  }

  Receipt Receive(const std::string& name, int number, const std::string& child,
                  const std::string& className = "3B", int64_t now = 1000) {
    const std::string log = LogOf(name, GuidFor(number), child);
    return store_->ReceiveTest(className, class_list::ReadSessionOutcome(log), log, "device", now);
  }

  server_test::TempFolder folder_;
  std::string url_;
  std::unique_ptr<server::Database> db_;
  std::unique_ptr<server::ScreeningStore> store_;
};

TEST_P(ScreeningStoreTest, MigratesOnceAndRefusesANewerSchema) {
  EXPECT_EQ(server::SchemaVersion(*db_), 1);
  EXPECT_EQ(server::Migrate(*db_), 0);
  db_->Execute("INSERT INTO schema_migrations (version, name, applied_at) VALUES (99, 'x', 0)");
  EXPECT_THROW(server::Migrate(*db_), server::DatabaseError);
  EXPECT_THROW(db_->Execute("SELECT $1", {std::string("a\0b", 3)}), server::DatabaseError);
}

TEST_P(ScreeningStoreTest, TheSameTestSentTwiceIsStoredOnceAndALongerLogReplacesIt) {
  const std::string full = LogOf("quick_refer", GuidFor(1), "A1");
  const std::string part = server_test::Unfinished(full, 2);
  const auto outcome = class_list::ReadSessionOutcome(part);
  EXPECT_FALSE(outcome.finished);
  EXPECT_EQ(store_->ReceiveTest("3B", outcome, part, "d", 1), Receipt::stored);
  EXPECT_EQ(store_->ReceiveTest("3B", outcome, part, "d", 2), Receipt::duplicate);
  EXPECT_EQ(store_->Child("3B", "A1")->status, "notFinished");
  EXPECT_EQ(store_->ReceiveTest("3B", class_list::ReadSessionOutcome(full), full, "d", 3),
            Receipt::replaced);
  // The earlier state again changes nothing.
  EXPECT_EQ(store_->ReceiveTest("3B", outcome, part, "d", 4), Receipt::duplicate);
  EXPECT_EQ(store_->TestCount(), 1);
  EXPECT_EQ(store_->Child("3B", "A1")->status, "rescreen");
  EXPECT_EQ(store_->SessionLog(GuidFor(1)), full);
}

TEST_P(ScreeningStoreTest, StatusesFollowTheTestsAndTheReferralListHoldsTwiceFailed) {
  class_list::ClassList list;
  list.children = {{"A1", "Ann", "3B", std::nullopt, 7},
                   {"A2", "Bo", "3B", std::nullopt, 8},
                   {"A3", "Cy", "3B", class_list::CalendarDate{2017, 1, 2}, std::nullopt}};
  store_->PutClassList(list, 1);
  EXPECT_EQ(Receive("quick_refer", 1, "A1"), Receipt::stored);
  EXPECT_EQ(store_->Child("3B", "A1")->status, "rescreen");
  EXPECT_EQ(Receive("quick_refer", 2, "A1"), Receipt::stored);
  EXPECT_EQ(Receive("quick_pass", 3, "A2"), Receipt::stored);
  const auto children = store_->ClassChildren("3B");
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0].status, "refer");
  EXPECT_EQ(children[0].tests, 2);
  EXPECT_EQ(children[1].status, "pass");
  EXPECT_EQ(children[2].status, "notTested");
  EXPECT_EQ(children[2].birthDate, "2017-01-02");
  const auto referrals = store_->Referrals();
  ASSERT_EQ(referrals.size(), 1u);
  EXPECT_EQ(referrals[0].childId, "A1");
  const auto classes = store_->Classes();
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0].children, 3);
  ASSERT_EQ(store_->Search("A").size(), 3u);
  EXPECT_EQ(store_->Search("A2").size(), 1u);
  // A LIKE pattern's characters are searched as themselves.
  EXPECT_TRUE(store_->Search("%").empty());
  const auto tests = store_->TestsOfChild("3B", "A1");
  ASSERT_EQ(tests.size(), 2u);
  EXPECT_FALSE(tests[0].passed);
  EXPECT_EQ(tests[0].frequencies.size(), tests[0].thresholdsLeft.size());
}

TEST_P(ScreeningStoreTest, EnrolmentCodesEnrolOneDeviceOnceAndTokensCanBeRevoked) {
  const std::string code = store_->NewEnrolmentCode("nurse", 100, 60);
  EXPECT_FALSE(store_->Enrol("WRONG-CODE0", "tablet", 110));
  const auto device = store_->Enrol(NormalizeEnrolmentCode(code), "tablet", 110);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->token.size(), 64u);
  EXPECT_FALSE(store_->Enrol(code, "another", 111)) << "a code enrols one device";
  const std::string late = store_->NewEnrolmentCode("nurse", 100, 60);
  EXPECT_FALSE(store_->Enrol(late, "tablet", 161)) << "an expired code";
  ASSERT_TRUE(store_->DeviceOfToken(device->token, 120));
  EXPECT_FALSE(store_->DeviceOfToken(device->token + "0", 120));
  EXPECT_TRUE(store_->RevokeDevice(device->device.id, 130));
  EXPECT_FALSE(store_->DeviceOfToken(device->token, 131));
  EXPECT_FALSE(store_->RevokeDevice(device->device.id, 132));
  // Only the token's hash is kept.
  EXPECT_TRUE(db_->Query("SELECT 1 FROM devices WHERE token_hash = $1", {device->token}).empty());
}

TEST_P(ScreeningStoreTest, LoginsNeedTheRightPasswordAndExpire) {
  EXPECT_THROW(store_->AddScreener("nurse", "short", 1), server::StoreRefusal);
  store_->AddScreener("nurse", server_test::kPassword, 1);
  EXPECT_THROW(store_->AddScreener("nurse", server_test::kPassword, 1), server::StoreRefusal);
  EXPECT_FALSE(store_->Login("nurse", "correct horse batterY", 10, 100));
  EXPECT_FALSE(store_->Login("nobody", server_test::kPassword, 10, 100));
  const auto secret = store_->Login("nurse", server_test::kPassword, 10, 100);
  ASSERT_TRUE(secret);
  EXPECT_EQ(store_->ScreenerOfLogin(*secret, 50), "nurse");
  EXPECT_FALSE(store_->ScreenerOfLogin(*secret, 110));
  const auto stored = db_->Query("SELECT password_hash FROM screeners");
  EXPECT_EQ(stored.front().Text(0).rfind("$argon2id$", 0), 0u);
  store_->SetPassword("nurse", "another long password");
  EXPECT_FALSE(store_->ScreenerOfLogin(*secret, 50)) << "a new password ends the old logins";
}

TEST_P(ScreeningStoreTest, HostileTextIsKeptAsItWasGiven) {
  const std::string className = "'; DROP TABLE tests; --";
  const std::string id = "<img src=x onerror=alert(1)>";
  class_list::ClassList list;
  list.children = {{id, "\"Robert'); DROP TABLE children;--", className, std::nullopt, 7}};
  store_->PutClassList(list, 1);
  EXPECT_EQ(Receive("quick_pass", 1, id, className), Receipt::stored);
  const auto child = store_->Child(className, id);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->name, "\"Robert'); DROP TABLE children;--");
  EXPECT_EQ(child->status, "pass");
  EXPECT_EQ(store_->Classes().front().name, className);
  EXPECT_EQ(store_->TestCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ScreeningStoreTest, ::testing::ValuesIn(server_test::kEngines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
