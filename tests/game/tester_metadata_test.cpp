// What a screener types into the ID and gender fields, as a browser or a
// keyboard may hand it over: ill-formed UTF-8 becomes U+FFFD, invisible
// characters that make one ID look like another go, and the test it names is
// archived whatever was typed.
#include "game/tester_metadata.hpp"

#include <gtest/gtest.h>

#include "gameflow_scene_fixture.hpp"
#include "platform/store/store.hpp"
#include "results/archive_results.hpp"

namespace {

using gameflow_testing::GameSceneTest;

const std::string kFffd = "\xEF\xBF\xBD";

struct TypedCase {
  const char* what;
  std::string typed;
  std::string kept;
};

void PrintTo(const TypedCase& c, std::ostream* out) {
  *out << c.what;
}

class TesterMetadataTest : public testing::TestWithParam<TypedCase> {};

TEST_P(TesterMetadataTest, IsValidVisibleTextForTheLog) {
  EXPECT_EQ(game::CleanTesterMetadata(GetParam().typed), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, TesterMetadataTest,
    testing::Values(TypedCase{"plain", "A-17", "A-17"},
                    TypedCase{"a lone high surrogate (CESU-8)", "ID\xED\xA0\xBD",
                              "ID" + kFffd + kFffd + kFffd},
                    TypedCase{"a lone low surrogate", "\xED\xBF\xBFx", kFffd + kFffd + kFffd + "x"},
                    TypedCase{"an overlong slash",
                              "a\xC0\xAF"
                              "b",
                              "a" + kFffd + kFffd + "b"},
                    TypedCase{"an overlong three-byte form", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
                    TypedCase{"a stray continuation byte", "\x80pupil", kFffd + "pupil"},
                    TypedCase{"a sequence cut at the end", "pupil\xE2\x82", "pupil" + kFffd},
                    TypedCase{"above U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
                    TypedCase{"a byte never in UTF-8", "\xFF\xFE", kFffd + kFffd},
                    TypedCase{"a right-to-left override",
                              "ID\xE2\x80\xAE"
                              "71",
                              "ID71"},
                    TypedCase{"isolates and marks",
                              "\xE2\x81\xA7"
                              "A\xE2\x81\xA9\xE2\x80\x8F"
                              "B",
                              "AB"},
                    TypedCase{"zero-width space, joiners, BOM",
                              "A\xE2\x80\x8B\xE2\x80\x8C\xE2\x80\x8D\xEF\xBB\xBF"
                              "1",
                              "A1"},
                    TypedCase{"control characters", "line\nbreak\ttab\x1b\xC2\x85", "linebreaktab"},
                    TypedCase{"valid letters of other scripts",
                              "\xC3\xA9l\xC3\xA8ve \xE5\xAD\xA6\xE7\x94\x9F \xF0\x9F\x90\x9E",
                              "\xC3\xA9l\xC3\xA8ve \xE5\xAD\xA6\xE7\x94\x9F \xF0\x9F\x90\x9E"},
                    TypedCase{"cut at 64 characters, replacements counted", std::string(70, '\x80'),
                              [] {
                                std::string kept;
                                for (int i = 0; i < 64; ++i) kept += kFffd;
                                return kept;
                              }()}),
    [](const testing::TestParamInfo<TypedCase>& info) {
      std::string name;
      for (const char c : std::string(info.param.what)) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) name += c;
      }
      return name;
    });

class TypedMetadataArchiveTest : public GameSceneTest {};

// Typed as it came, the test is archived: the store refuses no log.
TEST_F(TypedMetadataArchiveTest, ATestWithIllFormedTypedTextIsArchived) {
  flow().setTlSessionID("pupil\xED\xA0\xBD-\xC0\xAF");
  flow().setTlGender(
      "\x80"
      "F\xE2\x80\xAE");
  flow().setClassicMode();
  flow().updateResults();
  platform::SaveStore& store = h.app.store();
  ASSERT_EQ(results::ArchiveResults::ResultsArchiveCount(store), 1);
  const std::string log =
      store.Load<std::string>(results::ArchiveResults::Key(results::ArchiveResults::mkLogKey(0)));
  EXPECT_NE(log.find("pupil" + kFffd + kFffd + kFffd + "-" + kFffd + kFffd), std::string::npos);
  EXPECT_EQ(flow().tlGender, kFffd + "F");
}

}  // namespace
