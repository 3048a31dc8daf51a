// hearing-archive merge, the built program: another device's data folder or
// export file joined into this archive, each session once, every merged
// entry stored as the game stores one (its session GUID and summary beside it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "archive_cli_support.hpp"
#include "results/archive_results.hpp"

namespace {

using archive_testing::At;
using archive_testing::PlayedSession;
using archive_testing::ProgramRun;
using results::ArchiveResults;

class HearingArchiveMerge : public archive_testing::HearingArchive {
 protected:
  void SetUp() override {
    HearingArchive::SetUp();
    if (IsSkipped()) return;
    // Both devices screened pupil-2; only the other one screened pupil-3.
    const auto shared = PlayedSession(At(9, 40), "pupil-2", 9);
    {
      platform::SaveStore ours(Data());
      ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(ours, *PlayedSession(At(9, 5), "pupil-1", 7)));
      ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(ours, *shared));
    }
    platform::SaveStore theirs(Other());
    ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(theirs, *shared));
    ASSERT_TRUE(
        ArchiveResults::ResultsArchiveAdd(theirs, *PlayedSession(At(10, 15), "pupil-3", 8)));
    exportText_ = ArchiveResults::ResultsArchiveToJson(theirs);
  }

  [[nodiscard]] std::filesystem::path Other() const {
    return home.path() / "other" / "hearing-game";
  }

  std::string exportText_;
};

TEST_F(HearingArchiveMerge, AnotherFolderAddsOnlyTheSessionsThisArchiveLacks) {
  const ProgramRun merged = Invoke("merge '" + Other().string() + "'");
  EXPECT_EQ(merged.status, 0) << merged.output;
  EXPECT_NE(merged.output.find("1 tests added"), std::string::npos) << merged.output;
  EXPECT_NE(merged.output.find("the archive holds 3 tests"), std::string::npos) << merged.output;

  const ProgramRun again = Invoke("merge '" + Other().string() + "'");
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_NE(again.output.find("0 tests added"), std::string::npos) << again.output;

  const ProgramRun list = Invoke("list");
  EXPECT_EQ(list.status, 0) << list.output;
  // Listed as the third test (its wall time follows the zone).
  const std::size_t third = list.output.find("\n0002  ");
  ASSERT_NE(third, std::string::npos) << list.output;
  EXPECT_NE(list.output.find("  pupil-3  age 8  classic", third), std::string::npos) << list.output;
  EXPECT_EQ(list.output.find("pupil-2"), list.output.rfind("pupil-2")) << list.output;

  // The merged entry reads as one the game archived: a listing needs no replay.
  const platform::SaveStore ours(Data());
  const auto summary = ArchiveResults::EntrySummary(ours, 2);
  ASSERT_TRUE(summary.has_value());
  EXPECT_EQ(summary->sessionID, "pupil-3");
  EXPECT_EQ(ArchiveResults::EntrySessionGuid(ours, 2), summary->sessionGuid);
}

TEST_F(HearingArchiveMerge, AnExportFileAddsTheSameWayAndAnyOtherFileIsRefused) {
  const auto exportFile = home.path() / "theirs.txt";
  std::ofstream(exportFile, std::ios::binary) << exportText_;
  const ProgramRun merged = Invoke("merge '" + exportFile.string() + "'");
  EXPECT_EQ(merged.status, 0) << merged.output;
  EXPECT_NE(merged.output.find("the archive holds 3 tests"), std::string::npos) << merged.output;
  EXPECT_NE(Invoke("list").output.find("pupil-3  age 8"), std::string::npos);

  const auto notes = home.path() / "notes.txt";
  std::ofstream(notes, std::ios::binary) << "pupil-4 heard everything\n";
  const ProgramRun refused = Invoke("merge '" + notes.string() + "'");
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("neither a data folder nor an archive's export text"),
            std::string::npos)
      << refused.output;
  EXPECT_EQ(Invoke("count").output, "3\n");
}

}  // namespace
