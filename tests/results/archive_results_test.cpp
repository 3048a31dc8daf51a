#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "archive_test_support.hpp"
#include "common/golden.hpp"
#include "common/headless_app.hpp"
#include "platform/core/console.hpp"
#include "platform/headless/headless_services.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/store/store_posix_medium.hpp"
#include "platform/text/localization.hpp"
#include "platform/ui/ui.hpp"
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
  EXPECT_EQ(ArchiveResults::mkSessionGuidKey(37), "SessionGUID-0037");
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
  // Without tags of their own, the entries' logs name their sessions.
  EXPECT_FALSE(store.Exists(Path(ArchiveResults::mkSessionGuidKey(0))));
  EXPECT_EQ(ArchiveResults::EntrySessionGuid(store, 0), sessionA);
  EXPECT_EQ(ArchiveResults::EntrySessionGuid(store, 1), sessionB);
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
  EXPECT_EQ(store.Load<std::string>(Path(ArchiveResults::mkSessionGuidKey(2))),
            other->SessionGuid.ToString());
}

// The session's GUID is kept beside its entry, so that an entry whose log can
// no longer be read still belongs to its session: the same session archived
// again replaces it rather than taking a second number.
TEST_F(Archive, EachEntryKeepsItsSessionGuidBesideIt) {
  auto session = StartedSession(At(10, 0), "A");
  auto other = StartedSession(At(11, 0), "B");
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *session));
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *other));
  EXPECT_EQ(store.Load<std::string>(Path(ArchiveResults::mkSessionGuidKey(0))),
            session->SessionGuid.ToString());
  EXPECT_EQ(ArchiveResults::EntrySessionGuid(store, 1), other->SessionGuid.ToString());

  store.Save(Path(ArchiveResults::mkLogKey(0)), std::string("not a session log"));
  store.Save(Path("NextIndex"), int32_t{0});  // rolled back: the entries decide
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *session));
  EXPECT_EQ(Entry(0), session->SessionLog());
  EXPECT_EQ(Entry(1), other->SessionLog());
  EXPECT_EQ(NextIndex(), 2) << "the entry past the session's own stays counted";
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
  store.Save(Path(ArchiveResults::mkLogKey(9999)), std::string("log"));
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

/// POSIX files whose appends fail while they hold `failOn`: a save that
/// fails part-way through an add.
class FailingMedium final : public platform::StoreMedium {
 public:
  std::string failOn;

  std::filesystem::path DataFolder(std::string_view name) override {
    return platform::PosixStoreMedium().DataFolder(name);
  }
  std::unique_ptr<platform::StoreFolder> OpenFolder(const std::filesystem::path& path,
                                                    platform::StoreAccess access) override {
    return std::make_unique<Folder>(*this, platform::PosixStoreMedium().OpenFolder(path, access));
  }

 private:
  class File final : public platform::StoreFile {
   public:
    File(const FailingMedium& medium, std::unique_ptr<platform::StoreFile> file)
        : medium_(medium), file_(std::move(file)) {}
    uint64_t Size() override { return file_->Size(); }
    std::size_t ReadAt(uint64_t offset, char* buffer, std::size_t size) override {
      return file_->ReadAt(offset, buffer, size);
    }
    uint64_t Append(std::string_view bytes) override {
      if (!medium_.failOn.empty() && bytes.find(medium_.failOn) != std::string_view::npos) {
        throw platform::StoreError("no space left on the device");
      }
      return file_->Append(bytes);
    }
    void Sync() override { file_->Sync(); }
    uint64_t Identity() override { return file_->Identity(); }

   private:
    const FailingMedium& medium_;
    std::unique_ptr<platform::StoreFile> file_;
  };

  class Folder final : public platform::StoreFolder {
   public:
    Folder(const FailingMedium& medium, std::unique_ptr<platform::StoreFolder> folder)
        : medium_(medium), folder_(std::move(folder)) {}
    std::unique_ptr<platform::StoreFile> Open(const std::string& name) override {
      return Wrap(folder_->Open(name));
    }
    std::unique_ptr<platform::StoreFile> OpenOrCreate(const std::string& name) override {
      return Wrap(folder_->OpenOrCreate(name));
    }
    std::unique_ptr<platform::StoreFile> CreateFresh(const std::string& name) override {
      return Wrap(folder_->CreateFresh(name));
    }
    void Rename(const std::string& from, const std::string& to, bool durable) override {
      folder_->Rename(from, to, durable);
    }
    bool Remove(const std::string& name) override { return folder_->Remove(name); }

   private:
    std::unique_ptr<platform::StoreFile> Wrap(std::unique_ptr<platform::StoreFile> file) const {
      if (!file) return nullptr;
      return std::make_unique<File>(medium_, std::move(file));
    }
    const FailingMedium& medium_;
    std::unique_ptr<platform::StoreFolder> folder_;
  };
};

TEST(ArchiveFailure, AnAddThatFailsAfterItsEntryLeavesOneEntryPerSession) {
  testing_support::TemporaryFolder folder;
  archive_testing::FixedGuids guids;
  FailingMedium medium;
  platform::StoreOptions options = platform::DefaultStoreOptions();
  options.medium = &medium;
  platform::SaveStore store(folder.path(), options);
  const auto entry = [&](int n) {
    return "orvResultsArchive.txt?tag=" + ArchiveResults::mkLogKey(n);
  };
  const auto count = [&] { return ArchiveResults::ResultsArchiveCount(store); };
  auto a = StartedSession(At(9, 0), "A");
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *a));

  // B's entry is stored, its time stamp is not: not counted.
  auto b = StartedSession(At(10, 0), "B");
  medium.failOn = "\"LastTimeStamp\"";
  platform::ConsoleCapture console;
  EXPECT_FALSE(ArchiveResults::ResultsArchiveAdd(store, *b));
  EXPECT_EQ(count(), 1);
  ASSERT_TRUE(store.Exists(entry(1)));
  // B archived again at its next round: the same number, no second entry.
  medium.failOn.clear();
  b->SessionID = "B, next round";
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *b));
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(store.Load<std::string>(entry(1)), b->SessionLog());
  EXPECT_FALSE(store.Exists(entry(2)));

  // C's count is not stored; D keeps C's entry and counts it.
  auto c = StartedSession(At(11, 0), "C");
  medium.failOn = "\"NextIndex\"";
  EXPECT_FALSE(ArchiveResults::ResultsArchiveAdd(store, *c));
  EXPECT_EQ(count(), 2);
  medium.failOn.clear();
  auto d = StartedSession(At(12, 0), "D");
  ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *d));
  EXPECT_EQ(store.Load<std::string>(entry(0)), a->SessionLog());
  EXPECT_EQ(store.Load<std::string>(entry(2)), c->SessionLog());
  EXPECT_EQ(store.Load<std::string>(entry(3)), d->SessionLog());
  EXPECT_EQ(count(), 4);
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

// A summary keeps a screening's type and the reliability mark; one written
// before the mark (no "reliable") reads as reliable, an unknown type as none.
TEST(ArchiveSummary, KeepsTheScreeningTypeAndTheReliabilityMark) {
  results::ArchiveEntrySummary summary;
  summary.sessionGuid = "00000000-0000-0000-0000-000000000001";
  summary.created = At(9, 5);
  summary.type = ORVHearingHelpers::ORVAudioToneList::ToneListType::ScreeningList;
  summary.freqs = {1000, 2000, 4000};
  summary.category = "normal";
  summary.reliable = false;
  const std::string text = ArchiveResults::EncodeSummary(summary);
  const auto decoded = ArchiveResults::DecodeSummary(text);
  ASSERT_TRUE(decoded) << text;
  EXPECT_EQ(decoded->type, summary.type);
  EXPECT_FALSE(decoded->reliable);

  std::string before = text;
  before.erase(before.find(R"(,"reliable":false)"),
               std::string_view(R"(,"reliable":false)").size());
  const auto old = ArchiveResults::DecodeSummary(before);
  ASSERT_TRUE(old) << before;
  EXPECT_TRUE(old->reliable);

  std::string unknown = text;
  unknown.replace(unknown.find(R"("type":3)"), 8, R"("type":2)");
  EXPECT_FALSE(ArchiveResults::DecodeSummary(unknown)) << unknown;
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
  for (int i = 0; i < 25; ++i) store.Save(Path(ArchiveResults::mkLogKey(i)), std::string("log"));
  store.Save(Path("NextIndex"), int32_t{24});
  screen.SetArchiveDataText(store, localization);
  EXPECT_EQ(text.text, "Stored: 24 tests.");
  store.Save(Path("NextIndex"), int32_t{25});
  screen.SetArchiveDataText(store, localization);
  EXPECT_EQ(text.text, "Stored: 25 tests.\n\rExport, then delete.");
}

TEST_F(Archive, TheShippedTermsExistInBothLanguages) {
  platform::Localization localization;
  ASSERT_EQ(localization.LoadFolder(testing_support::TestDataPath("../assets/localization")), 2u);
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
  for (int i = 0; i < 3; ++i) {
    h.app.store().Save(results::ArchiveResults::Key(results::ArchiveResults::mkLogKey(i)),
                       std::string("log"));
  }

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
