#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

#include "archive_test_support.hpp"
#include "common/golden.hpp"
#include "common/headless_app.hpp"
#include "platform/console.hpp"
#include "platform/game_object.hpp"
#include "platform/headless/headless_services.hpp"
#include "platform/localization.hpp"
#include "platform/ui.hpp"
#include "results/archive_results.hpp"

namespace {

using archive_testing::At;
using archive_testing::EmptySession;
using archive_testing::StartedSession;
using results::ArchiveResults;

class Archive : public ::testing::Test {
 protected:
  static std::string Path(const std::string& tag) { return "orvResultsArchive.txt?tag=" + tag; }
  [[nodiscard]] std::string Entry(int n) const {
    return store.Load<std::string>(Path(ArchiveResults::mkLogKey(n)));
  }
  [[nodiscard]] int NextIndex() const { return store.Load<int32_t>(Path("NextIndex")); }

  testing_support::TemporaryFolder folder;
  archive_testing::FixedGuids guids;
  platform::SaveStore store{folder.path()};
};

TEST(ArchiveKeys, AtLeastFourDigits) {
  EXPECT_EQ(ArchiveResults::mkLogKey(0), "ORVArchiveEntry-0000");
  EXPECT_EQ(ArchiveResults::mkLogKey(37), "ORVArchiveEntry-0037");
  EXPECT_EQ(ArchiveResults::mkLogKey(9999), "ORVArchiveEntry-9999");
  EXPECT_EQ(ArchiveResults::mkLogKey(10000), "ORVArchiveEntry-10000");
  EXPECT_EQ(ArchiveResults::mkLogKey(12345), "ORVArchiveEntry-12345");
  EXPECT_EQ(ArchiveResults::mkStorePath("orvResultsArchive.txt", "Guid"),
            "orvResultsArchive.txt?tag=Guid");
  EXPECT_EQ(ArchiveResults::dashes, std::string(27, '='));
}

TEST_F(Archive, TheSameSessionTwiceReplacesItsEntry) {
  auto session = EmptySession(At(10, 0), "A");
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *session));
  session->SessionID = "A, again";
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *session));
  EXPECT_EQ(NextIndex(), 1);
  EXPECT_EQ(Entry(0), session->SessionLog());
  EXPECT_FALSE(store.Exists(Path(ArchiveResults::mkLogKey(1))));
}

// Repeated virtual clocks (a headless game started again on its folder) give
// two sessions the same creation time; each keeps its own entry.
TEST_F(Archive, TwoSessionsWithTheSameCreationTimeAreBothKept) {
  auto first = StartedSession(At(10, 0), "A");
  auto second = StartedSession(At(10, 0), "B");
  ASSERT_EQ(first->CreationDateTimeStamp, second->CreationDateTimeStamp);
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *first));
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *second));
  EXPECT_EQ(NextIndex(), 2);
  EXPECT_EQ(Entry(0), first->SessionLog());
  EXPECT_EQ(Entry(1), second->SessionLog());

  // Archived again after its next round, the second still replaces its own.
  second->SessionID = "B, again";
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *second));
  EXPECT_EQ(NextIndex(), 2);
  EXPECT_EQ(Entry(0), first->SessionLog());
  EXPECT_EQ(Entry(1), second->SessionLog());
}

// An archive file as earlier versions wrote it (sessions A at 09:00 and B at
// 10:00): its entries load, its last session archived again is recognised,
// and another session with the same time is added.
TEST_F(Archive, AFileWrittenBeforeKeepsItsEntriesAndRecognisesItsLastSession) {
  std::filesystem::copy_file(
      std::string(HG_TESTS_SOURCE_DIR) + "/results/stored/orvResultsArchive.txt",
      folder.path() / ArchiveResults::ArchiveFileName);
  const std::string sessionA = "10111213-1415-1617-1819-1a1b1c1d1e1f";
  const std::string sessionB = "30313233-3435-3637-3839-3a3b3c3d3e3f";
  ASSERT_EQ(ArchiveResults::ResultsArchiveCount(store), 2);
  EXPECT_NE(Entry(0).find("\"Value\": \"" + sessionA + "\""), std::string::npos);
  EXPECT_NE(Entry(1).find("\"Value\": \"" + sessionB + "\""), std::string::npos);
  const auto lastTime = store.Load<ORVUtilities::DateTime>(Path("LastTimeStamp"));

  auto again = StartedSession(lastTime, "B, again");
  again->CreationDateTimeStamp = lastTime;
  again->SessionGuid = *ORVUtilities::Guid::Parse(sessionB);
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *again));
  EXPECT_EQ(NextIndex(), 2);
  EXPECT_EQ(Entry(1), again->SessionLog());

  auto other = StartedSession(lastTime, "C");
  other->CreationDateTimeStamp = lastTime;
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *other));
  EXPECT_EQ(NextIndex(), 3);
  EXPECT_EQ(Entry(1), again->SessionLog());
  EXPECT_EQ(Entry(2), other->SessionLog());
}

TEST_F(Archive, TwoSessionsTwoEntries) {
  auto first = EmptySession(At(10, 0), "A");
  auto second = EmptySession(At(10, 30), "B");
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *first));
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *second));
  EXPECT_EQ(NextIndex(), 2);
  EXPECT_EQ(ArchiveResults::ResultsArchiveCount(store), 2);
  EXPECT_EQ(Entry(0), first->SessionLog());
  EXPECT_EQ(Entry(1), second->SessionLog());
  EXPECT_EQ(store.Load<ORVUtilities::DateTime>(Path("LastTimeStamp")),
            second->CreationDateTimeStamp);
  EXPECT_FALSE(ArchiveResults::GetArchiveGuid(store).IsEmpty());
  EXPECT_EQ(ArchiveResults::GetArchiveGuid(store).ToString(),
            store.Load<std::string>(Path("Guid")));
}

TEST_F(Archive, AnAddAfterADeleteStartsAgainWithANewIdentifier) {
  EXPECT_TRUE(ArchiveResults::GetArchiveGuid(store).IsEmpty());
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *EmptySession(At(10, 0), "A")));
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *EmptySession(At(11, 0), "B")));
  const auto before = ArchiveResults::GetArchiveGuid(store);

  platform::Localization localization;
  ArchiveResults screen;
  screen.ResultsArchiveDelete(store, localization);
  EXPECT_EQ(ArchiveResults::ResultsArchiveCount(store), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "orvResultsArchive.txt"));

  auto third = EmptySession(At(12, 0), "C");
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *third));
  EXPECT_EQ(NextIndex(), 1);
  EXPECT_EQ(Entry(0), third->SessionLog());
  EXPECT_NE(ArchiveResults::GetArchiveGuid(store), before);
}

TEST_F(Archive, EntryNumbersGrowToFiveDigits) {
  store.Save(Path("NextIndex"), int32_t{10000});
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *EmptySession(At(10, 0), "A")));
  EXPECT_TRUE(store.Exists(Path("ORVArchiveEntry-10000")));
  EXPECT_EQ(NextIndex(), 10001);
}

// A session whose log cannot be made: the add fails after the identifier.
class BrokenSession : public ORVHearingHelpers::ORVAudioToneList {
 public:
  std::string SessionLog() override { throw std::runtime_error("no memory for the log"); }
};

TEST_F(Archive, AFailedAddIsReportedNotCountedAndItsNumberTakenByTheNext) {
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *EmptySession(At(9, 0), "A")));
  BrokenSession broken;
  broken.SessionID = "B";
  platform::ConsoleCapture console;
  EXPECT_FALSE(ArchiveResults::ResultsArchiveAdd(store, broken));
  const auto errors = console.Texts(platform::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("session B could not be archived"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("no memory for the log"), std::string::npos) << errors[0];
  EXPECT_EQ(NextIndex(), 1);

  auto good = EmptySession(At(10, 0), "C");
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *good));
  EXPECT_EQ(NextIndex(), 2);
  EXPECT_EQ(Entry(1), good->SessionLog());
}

TEST(ArchiveFailure, AStoreThatCannotWriteFailsTheAddAndTheNextOneWorks) {
  // No other store on this folder, so each store below reads it afresh.
  testing_support::TemporaryFolder folder;
  archive_testing::FixedGuids guids;
  // A folder where the archive file should be: every access to it fails.
  std::filesystem::create_directory(folder.path() / "orvResultsArchive.txt");
  {
    platform::SaveStore blocked(folder.path());
    platform::ConsoleCapture console;
    EXPECT_FALSE(ArchiveResults::ResultsArchiveAdd(blocked, *EmptySession(At(10, 0), "A")));
    EXPECT_EQ(console.Texts(platform::LogLevel::Error).size(), 1u);
  }
  std::filesystem::remove(folder.path() / "orvResultsArchive.txt");
  platform::SaveStore repaired(folder.path());
  auto good = EmptySession(At(11, 0), "B");
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(repaired, *good));
  EXPECT_EQ(repaired.Load<int32_t>("orvResultsArchive.txt?tag=NextIndex"), 1);
  EXPECT_EQ(repaired.Load<std::string>("orvResultsArchive.txt?tag=ORVArchiveEntry-0000"),
            good->SessionLog());
}

TEST_F(Archive, ARolledBackNextIndexNeverOverwritesAnotherSession) {
  auto a = EmptySession(At(9, 0), "A");
  auto b = EmptySession(At(10, 0), "B");
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *a));
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *b));
  // An older value read back, as a torn newest record would leave it.
  store.Save(Path("NextIndex"), int32_t{1});

  // B again still replaces only its own entry.
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *b));
  EXPECT_EQ(Entry(0), a->SessionLog());
  EXPECT_EQ(Entry(1), b->SessionLog());
  EXPECT_EQ(NextIndex(), 2);

  store.Save(Path("NextIndex"), int32_t{0});
  auto c = EmptySession(At(11, 0), "C");
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *c));
  EXPECT_EQ(Entry(0), a->SessionLog());
  EXPECT_EQ(Entry(1), b->SessionLog());
  EXPECT_EQ(Entry(2), c->SessionLog());
  EXPECT_EQ(NextIndex(), 3);
}

TEST_F(Archive, ANextIndexOfAnotherTypeLetsTheEntriesDecide) {
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *EmptySession(At(9, 0), "A")));
  store.Save(Path("NextIndex"), std::string("seven"));
  platform::ConsoleCapture console;
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *EmptySession(At(10, 0), "B")));
  EXPECT_EQ(NextIndex(), 2);
}

TEST_F(Archive, TheScreenWarnsFrom25Tests) {
  platform::Localization localization;
  localization.SetTerm("English", "ArchiveDataTextPrefix", "Stored: ");
  localization.SetTerm("English", "ArchiveDataTextSuffix", " tests.");
  localization.SetTerm("English", "ArchiveDataTextWarning", "Export, then delete.");
  ASSERT_TRUE(localization.SetLanguage("English"));

  ArchiveResults screen;
  platform::Text text;
  screen.ArchiveDataText = &text;
  screen.SetArchiveDataText(store, localization);
  EXPECT_EQ(text.text, "Stored: 0 tests.");
  store.Save(Path("NextIndex"), int32_t{24});
  screen.SetArchiveDataText(store, localization);
  EXPECT_EQ(text.text, "Stored: 24 tests.");
  store.Save(Path("NextIndex"), int32_t{25});
  screen.SetArchiveDataText(store, localization);
  EXPECT_EQ(text.text, "Stored: 25 tests.\n\rExport, then delete.");
}

TEST_F(Archive, TheShippedTermsExistInBothLanguages) {
  platform::Localization localization;
  ASSERT_EQ(localization.LoadFolder(testing_support::TestDataPath("../content/localization")), 2u);
  for (const std::string language : {"English", "Chinese"}) {
    ASSERT_TRUE(localization.SetLanguage(language));
    for (const std::string term :
         {"ArchiveDataTextPrefix", "ArchiveDataTextSuffix", "ArchiveDataTextWarning"}) {
      EXPECT_TRUE(localization.HasTerm(term)) << language << " " << term;
    }
  }
}

TEST_F(Archive, WithoutEntriesTheExportIsEmpty) {
  store.Save(Path("Guid"), std::string("00000000-0000-0000-0000-000000000001"));
  EXPECT_EQ(ArchiveResults::ResultsArchiveToJson(store), "");
  std::ostringstream streamed;
  EXPECT_EQ(ArchiveResults::ResultsArchiveWrite(store, streamed), 0);
  EXPECT_EQ(streamed.str(), "");
}

TEST_F(Archive, TheExportFramesEveryEntry) {
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *EmptySession(At(9, 0), "A")));
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *EmptySession(At(10, 0), "B")));
  const std::string text = ArchiveResults::ResultsArchiveToJson(store);
  testing_support::ExpectMatchesGolden(text, "results/golden/archive_export.txt");
  EXPECT_EQ(text.capacity(), text.size());

  std::ostringstream streamed;
  EXPECT_EQ(ArchiveResults::ResultsArchiveWrite(store, streamed), 2);
  EXPECT_EQ(streamed.str(), text);

  platform::headless::HeadlessClipboard clipboard;
  ArchiveResults screen;
  screen.ResultsArchiveLoad(store, clipboard);
  EXPECT_EQ(clipboard.GetText(), text);
}

TEST_F(Archive, AnUnreadableEntryIsLeftOutOfTheExport) {
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *EmptySession(At(9, 0), "A")));
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *EmptySession(At(10, 0), "B")));
  store.Save(Path(ArchiveResults::mkLogKey(0)), int32_t{3});
  platform::ConsoleCapture console;
  const std::string text = ArchiveResults::ResultsArchiveToJson(store);
  EXPECT_EQ(text.find("Begin-ORVArchiveEntry-0000"), std::string::npos);
  EXPECT_NE(text.find("Begin-ORVArchiveEntry-0001"), std::string::npos);
  EXPECT_FALSE(console.Texts(platform::LogLevel::Warning).empty());
}

}  // namespace

namespace {

TEST(ArchiveScreen, ShowsTheCountWhenEnabledAndAfterADelete) {
  testing_support::HeadlessApp h;
  h.app.localization().SetTerm("English", "ArchiveDataTextPrefix", "Stored: ");
  h.app.localization().SetTerm("English", "ArchiveDataTextSuffix", " tests.");
  ASSERT_TRUE(h.app.localization().SetLanguage("English"));
  h.app.store().Save("orvResultsArchive.txt?tag=NextIndex", int32_t{3});
  h.app.store().Save("orvResultsArchive.txt?tag=ORVArchiveEntry-0000", std::string("log"));

  platform::GameObject* object = h.scene().CreateObject("ArchiveScreen");
  auto* text = object->AddComponent<platform::Text>();
  auto* screen = object->AddComponent<results::ArchiveResults>();
  screen->ArchiveDataText = text;
  h.RunFrames(1);
  EXPECT_EQ(text->text, "Stored: 3 tests.");

  screen->ResultsArchiveLoad();
  EXPECT_NE(h.clipboard().GetText().find("Begin-ORVArchiveEntry-0000"), std::string::npos);
  screen->ResultsArchiveDelete();
  EXPECT_EQ(text->text, "Stored: 0 tests.");
  EXPECT_FALSE(h.app.store().Exists("orvResultsArchive.txt"));
}

}  // namespace
