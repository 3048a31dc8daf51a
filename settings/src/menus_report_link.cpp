// The detailed-report link of Menus: escaping, the query and the page address.
#include <array>
#include <exception>
#include <string_view>
#include <system_error>

#include "platform/core/console.hpp"
#include "platform/core/services.hpp"
#include "platform/store/store.hpp"
#include "settings/menus.hpp"
#include "settings/settings_store.hpp"

namespace settings {

namespace {

constexpr std::string_view kShippedRelativePage = "report/index.html";

// Bytes that leave the query as they are: letters, digits and - . _ ( ) * ~.
bool IsUnreservedByte(unsigned char c) {
  if (c < 0x21 || c > 0x7e) return false;
  constexpr std::string_view reserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
  return reserved.find(static_cast<char>(c)) == std::string_view::npos;
}

void AppendPercentByte(std::string& out, unsigned char c) {
  static constexpr std::array<char, 16> hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                            '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  out += '%';
  out += hex[c >> 4];
  out += hex[c & 0x0f];
}

std::optional<std::filesystem::path> ProgramFolder() {
#if defined(__linux__)
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) return exe.parent_path();
#endif
  return std::nullopt;
}

}  // namespace

std::string Menus::EscapeQueryText(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (c == ' ') {
      out += '+';
    } else if (IsUnreservedByte(c)) {
      out += static_cast<char>(c);
    } else {
      AppendPercentByte(out, c);
    }
  }
  return out;
}

std::string Menus::AddParam(const std::string& paramName, const std::string& paramValue,
                            bool QnotAmp) {
  if (paramValue.empty()) return {};
  return std::string(QnotAmp ? "?" : "&") + EscapeQueryText(paramName) + "=" +
         EscapeQueryText("\"" + paramValue + "\"");
}

std::string Menus::MakeDetailedReportURLFragment(const ORVHearingHelpers::ORVResults& orvResults) {
  std::string query;
  bool first = true;
  for (const auto& [name, value] : orvResults.MakeDetailedReportParameterCollection()) {
    query += AddParam(name, value, first);
    first = false;
  }
  return query;
}

std::string Menus::MkURL(const ORVHearingHelpers::ORVResults& orvResults) {
  return MkURL(DefaultDetailedReportBaseURL(), orvResults);
}

std::string Menus::MkURL(const std::string& base, const ORVHearingHelpers::ORVResults& orvResults) {
  return base + MakeDetailedReportURLFragment(orvResults);
}

std::string Menus::LoadDetailedReportBaseURL(const platform::SaveStore& store) {
  const platform::StoreKey path = SettingsStore::Key(detailedReportBaseURLTag);
  std::string address;
  try {
    if (store.Exists(path)) address = store.Load<std::string>(path);
  } catch (const std::exception& e) {
    platform::Console::LogWarning(std::string("Settings: ") + detailedReportBaseURLTag + ": " +
                                  e.what());
  }
  if (address.empty()) return DefaultDetailedReportBaseURL();
  if (!IsAcceptableReportBase(address)) {
    platform::Console::LogWarning(std::string("Settings: ") + detailedReportBaseURLTag +
                                  " is not a web address; the report page of the game is used");
    return DefaultDetailedReportBaseURL();
  }
  return address;
}

std::string Menus::DefaultDetailedReportBaseURL() {
#if defined(__EMSCRIPTEN__)
  return std::string(kShippedRelativePage);
#else
  if (const auto page = ShippedReportPage()) {
    if (auto address = platform::LocalPageAddress(*page, "")) return *address;
  }
  return std::string(kShippedRelativePage);
#endif
}

std::optional<std::filesystem::path> Menus::ShippedReportPage() {
  const auto start = ProgramFolder();
  if (!start) return std::nullopt;
  // Installed beside the program's share folder, or, in a build tree inside
  // the sources, the sources' own page.
  const std::array<std::filesystem::path, 2> candidates{
      std::filesystem::path("share/hearing-game/report/index.html"),
      std::filesystem::path("results/report/index.html")};
  // A few levels only (a build tree's programs sit at most four below the
  // sources), so no unrelated page further up is taken for ours.
  constexpr int kLevels = 5;
  std::error_code ec;
  auto folder = *start;
  for (int level = 0; level < kLevels && !folder.empty(); ++level) {
    for (const auto& relative : candidates) {
      const auto page = folder / relative;
      if (std::filesystem::is_regular_file(page, ec)) {
        return std::filesystem::weakly_canonical(page, ec);
      }
    }
    if (folder == folder.root_path()) break;
    folder = folder.parent_path();
  }
  return std::nullopt;
}

bool Menus::IsAcceptableReportBase(const std::string& address) {
  if (platform::IsWebAddress(address)) return true;
  return address == DefaultDetailedReportBaseURL();
}

bool Menus::OpenDetailedReport(platform::Browser& browser,
                               const ORVHearingHelpers::ORVResults& orvResults,
                               const std::string& base) {
  const std::string address = base.empty() ? DefaultDetailedReportBaseURL() : base;
  const std::string query = MakeDetailedReportURLFragment(orvResults);
  const auto page = ShippedReportPage();
  if (page && address == platform::LocalPageAddress(*page, "")) {
    return browser.OpenLocalPage(*page, query);
  }
  return browser.OpenURL(address + query);
}

}  // namespace settings
