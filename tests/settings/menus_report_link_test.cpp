#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/fixed_clock.hpp"
#include "common/golden.hpp"
#include "platform/core/services.hpp"
#include "platform/core/shipped_files.hpp"
#include "platform/headless/headless_services.hpp"
#include "platform/store/store.hpp"
#include "results/known_results.hpp"
#include "settings/menus.hpp"

namespace {

using settings::Menus;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReportLinkTest, OneParameterIsEscapedAsAQuotedValue) {
  const struct {
    const char* name;
    const char* value;
    bool first;
    const char* expected;
  } cases[] = {
      {"gender", "NA", false, "&gender=%22NA%22"},
      {"ver", "2", true, "?ver=%222%22"},
      {"headphonetype", "Other Headset", false, "&headphonetype=%22Other+Headset%22"},
      {"pta", "25,30", false, "&pta=%2225%2c30%22"},
      {"sessionid", "say \"hi\"", false, "&sessionid=%22say+%22hi%22%22"},
      // Names are escaped like values, without the quotation marks.
      {"a b&c=d", "x", false, "&a+b%26c%3dd=%22x%22"},
      // UTF-8 bytes in lower-case hex: e (acute), a CJK character, an emoji.
      {"sessionid", "Ren\xC3\xA9", false, "&sessionid=%22Ren%c3%a9%22"},
      {"sessionid", "\xE5\xB0\x8F\xE6\x98\x8E", false, "&sessionid=%22%e5%b0%8f%e6%98%8e%22"},
      {"x", "\xF0\x9F\x98\x80", false, "&x=%22%f0%9f%98%80%22"},
      // Control characters and DEL are escaped, the unreserved marks are not.
      {"x", "a\tb\x7f", false, "&x=%22a%09b%7f%22"},
      {"x", "-._()*~", false, "&x=%22-._()*~%22"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Menus::AddParam(c.name, c.value, c.first), c.expected) << c.name << "=" << c.value;
  }
}

TEST(ReportLinkTest, EveryReservedCharacterBecomesLowerCaseHex) {
  EXPECT_EQ(Menus::EscapeQueryText("@&;:<>=?\"'/\\!#%+$,{}|^[]`"),
            "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60");
  EXPECT_EQ(Menus::EscapeQueryText("Az09 "), "Az09+");
}

TEST(ReportLinkTest, AnEmptyValueIsLeftOutWithItsSeparator) {
  EXPECT_EQ(Menus::AddParam("sessionid", "", false), "");
  EXPECT_EQ(Menus::AddParam("ver", "", true), "");

  testing_support::ScopedTimeZone zone("Asia/Kolkata");
  auto results = testing_support::KnownMixedResults();
  results->SessionID.clear();
  results->Gender.clear();
  const std::string query = Menus::MakeDetailedReportURLFragment(*results);
  EXPECT_EQ(query.find("sessionid"), std::string::npos);
  EXPECT_EQ(query.find("gender"), std::string::npos);
  EXPECT_EQ(query.find("&&"), std::string::npos);
  EXPECT_NE(query.find("%22&age=%226%22"), std::string::npos) << query;
}

TEST(ReportLinkTest, QueryOfAKnownResultMatchesGolden) {
  testing_support::ScopedTimeZone zone("Asia/Kolkata");
  const auto results = testing_support::KnownMixedResults();
  const std::string query = Menus::MakeDetailedReportURLFragment(*results);
  EXPECT_EQ(query.rfind("?ver=%222%22&", 0), 0u);
  testing_support::ExpectMatchesGolden(query + "\n", "settings/golden/report_query.txt");
}

TEST(ReportLinkTest, AddressIsTheBaseFollowedByTheQuery) {
  testing_support::ScopedTimeZone zone("Asia/Kolkata");
  const auto results = testing_support::KnownMixedResults();
  EXPECT_EQ(Menus::MkURL("https://reports.example.org/r/", *results),
            "https://reports.example.org/r/" + Menus::MakeDetailedReportURLFragment(*results));
  EXPECT_EQ(Menus::MkURL(*results),
            Menus::DefaultDetailedReportBaseURL() + Menus::MakeDetailedReportURLFragment(*results));
}

TEST(ReportLinkTest, TheShippedPageIsTheDefaultBase) {
  // The test program sits in the build's bin/ as the programs do, so it finds
  // the build's copy of the sources' page in share/hearing-game/, wherever
  // the build folder is.
  const auto page = Menus::ShippedReportPage();
  ASSERT_TRUE(page.has_value());
  const auto program = platform::ProgramFolder();
  ASSERT_TRUE(program.has_value());
  EXPECT_TRUE(std::filesystem::equivalent(
      *page, *program / ".." / "share" / "hearing-game" / "report" / "index.html"));
  EXPECT_EQ(ReadAll(*page), ReadAll(testing_support::TestDataPath("../results/report/index.html")));
  const std::string base = Menus::DefaultDetailedReportBaseURL();
  EXPECT_EQ(base.rfind("file:///", 0), 0u) << base;
  EXPECT_EQ(base, platform::LocalPageAddress(*page, ""));
}

TEST(ReportLinkTest, OnlyWebAddressesOrTheShippedPageMayBeTheBase) {
  const std::string shipped = Menus::DefaultDetailedReportBaseURL();
  const struct {
    std::string address;
    bool accepted;
  } cases[] = {
      {"https://reports.example.org/", true},
      {"HTTPS://Reports.Example.org/", true},
      {"http://localhost:8000/report/index.html", true},
      {"http://127.0.0.1/report/", true},
      {"http://[::1]:8080/", true},
      {shipped, true},
      // The child's results in clear to another machine: refused.
      {"http://reports.example.org/", false},
      {"http://10.0.0.7/report/", false},
      {"http://localhost.example.org/", false},
      {"http://127.0.0.1.example.org/", false},
      {"http://localhost@reports.example.org/", false},
      {"file:///etc/passwd", false},
      {"file:///tmp/index.html", false},
      {"javascript:alert(1)//", false},
      {"/usr/bin/xterm", false},
      {"https://a.example/ --flag", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Menus::IsAcceptableReportBase(c.address), c.accepted) << c.address;
  }
}

TEST(ReportLinkTest, TheResultsScreenIsToldWhichHostTheReportGoesTo) {
  EXPECT_EQ(Menus::ReportHost("https://reports.example.org/r?x=1"), "reports.example.org");
  EXPECT_EQ(Menus::ReportHost("https://trusted.example@Other.Example:8443/"), "other.example:8443");
  EXPECT_EQ(Menus::ReportDestination("https://trusted.example@other.example/", nullptr),
            "The report is sent to other.example.");
  EXPECT_EQ(Menus::ReportDestination(Menus::DefaultDetailedReportBaseURL(), nullptr),
            "The report opens on this device.");
}

TEST(ReportLinkTest, TheShippedPageOpensAsALocalPageAndOthersAsWebAddresses) {
  testing_support::ScopedTimeZone zone("Asia/Kolkata");
  const auto results = testing_support::KnownMixedResults();
  const std::string query = Menus::MakeDetailedReportURLFragment(*results);

  platform::headless::HeadlessBrowser browser;
  EXPECT_TRUE(Menus::OpenDetailedReport(browser, *results));
  ASSERT_EQ(browser.Opened().size(), 1u);
  EXPECT_EQ(browser.Opened().back(), Menus::MkURL(*results));
  EXPECT_EQ(browser.Opened().back(), Menus::DefaultDetailedReportBaseURL() + query);

  EXPECT_TRUE(Menus::OpenDetailedReport(browser, *results, "https://reports.example.org/"));
  EXPECT_EQ(browser.Opened().back(), "https://reports.example.org/" + query);
}

TEST(ReportLinkTest, BaseAddressComesFromTheSettingsFile) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("report_link_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const std::string tag = std::string("orvSettings.txt?tag=") + Menus::detailedReportBaseURLTag;
  const std::string shipped = Menus::DefaultDetailedReportBaseURL();
  {
    platform::SaveStore store(folder);
    EXPECT_EQ(Menus::LoadDetailedReportBaseURL(store), shipped);  // no such setting yet
    store.Save(tag, "https://school.example.net/hearing/");
    EXPECT_EQ(Menus::LoadDetailedReportBaseURL(store), "https://school.example.net/hearing/");
    store.Save(tag, "file:///home/someone/evil.html");
    EXPECT_EQ(Menus::LoadDetailedReportBaseURL(store), shipped);
    store.Save(tag, 42);  // a value of another type is ignored too
    EXPECT_EQ(Menus::LoadDetailedReportBaseURL(store), shipped);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
