// The detailed-report link of Menus: escaping, the query and the page address.
#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <string_view>
#include <system_error>

#include "platform/core/console.hpp"
#include "platform/core/services.hpp"
#include "platform/core/shipped_files.hpp"
#include "platform/store/store.hpp"
#include "platform/text/localization.hpp"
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

std::string Say(const platform::Localization* words, const std::string& term, std::string english) {
  return words != nullptr && words->HasTerm(term) ? words->GetTranslation(term)
                                                  : std::move(english);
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

std::string Menus::MakeDetailedReportURLFragment(const ORVHearingHelpers::ORVResults& orvResults,
                                                 bool byMethodRule) {
  std::string query;
  bool first = true;
  for (const auto& [name, value] : orvResults.MakeDetailedReportParameterCollection()) {
    query += AddParam(name, value, first);
    first = false;
  }
  if (byMethodRule) query += AddParam("VerdictRule", "method", first);
  return query;
}

std::string Menus::MkURL(const ORVHearingHelpers::ORVResults& orvResults, bool byMethodRule) {
  return MkURL(DefaultDetailedReportBaseURL(), orvResults, byMethodRule);
}

std::string Menus::MkURL(const std::string& base, const ORVHearingHelpers::ORVResults& orvResults,
                         bool byMethodRule) {
  return base + MakeDetailedReportURLFragment(orvResults, byMethodRule);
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
                                  " is not an https address (or one of this device); the report "
                                  "page of the game is used");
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
  const auto folder = platform::ShippedFilesFolder();
  if (!folder) return std::nullopt;
  const auto page = *folder / kShippedRelativePage;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(page, ec)) return std::nullopt;
  return page;
}

std::string Menus::ReportHost(const std::string& address) {
  const std::size_t scheme = address.find("://");
  if (scheme == std::string::npos) return {};
  const std::size_t start = scheme + 3;
  const std::size_t end = address.find_first_of("/?#", start);
  std::string authority = address.substr(start, end == std::string::npos ? end : end - start);
  // "https://trusted.example@other.example" goes to other.example.
  if (const std::size_t at = authority.rfind('@'); at != std::string::npos) {
    authority.erase(0, at + 1);
  }
  std::transform(authority.begin(), authority.end(), authority.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return authority;
}

bool Menus::IsLoopbackHost(const std::string& host) {
  std::string name = host;
  if (name.rfind("[::1]", 0) == 0) return name.size() == 5 || name[5] == ':';
  if (const std::size_t colon = name.find(':'); colon != std::string::npos) name.erase(colon);
  if (name == "localhost") return true;
  // 127.0.0.0/8, as dotted digits only.
  if (name.rfind("127.", 0) != 0) return false;
  int parts = 0;
  std::size_t at = 0;
  while (at <= name.size()) {
    const std::size_t dot = std::min(name.find('.', at), name.size());
    const std::string part = name.substr(at, dot - at);
    if (part.empty() || part.size() > 3 ||
        part.find_first_not_of("0123456789") != std::string::npos || std::stoi(part) > 255) {
      return false;
    }
    ++parts;
    at = dot + 1;
  }
  return parts == 4;
}

bool Menus::IsAcceptableReportBase(const std::string& address) {
  if (address == DefaultDetailedReportBaseURL()) return true;
  if (!platform::IsWebAddress(address)) return false;
  // The child's results go in the address: to another machine only encrypted.
  std::string scheme = address.substr(0, address.find("://"));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme == "https" || IsLoopbackHost(ReportHost(address));
}

std::string Menus::ReportDestination(const std::string& base, const platform::Localization* words) {
  const std::string host = ReportHost(base);
  if (base == DefaultDetailedReportBaseURL() || host.empty()) {
    return Say(words, "ReportOpensHere", "The report opens on this device.");
  }
  std::string text = Say(words, "ReportOpensOn", "The report is sent to {0}.");
  if (const std::size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, host);
  return text;
}

bool Menus::OpenDetailedReport(platform::Browser& browser,
                               const ORVHearingHelpers::ORVResults& orvResults,
                               const std::string& base, bool byMethodRule) {
  const std::string address = base.empty() ? DefaultDetailedReportBaseURL() : base;
  const std::string query = MakeDetailedReportURLFragment(orvResults, byMethodRule);
  const auto page = ShippedReportPage();
  if (page && address == platform::LocalPageAddress(*page, "")) {
    return browser.OpenLocalPage(*page, query);
  }
  return browser.OpenURL(address + query);
}

}  // namespace settings
