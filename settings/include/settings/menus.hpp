// Menus: the menu panels of the game and the detailed-report link.
//
// The link is the report page's address followed by a query built from the
// results' report parameters: every name and every quoted value escaped byte
// by byte (UTF-8, lower-case hex, space as "+"). The page's address is the
// setting "detailedReportBaseURL" of the settings file; without it (or when
// it holds an address that may not be opened) the link points at the report
// page that ships with the game:
//   desktop  file:// address of report/index.html, found beside the program
//            (installed: <prefix>/share/hearing-game/report/, built: the
//            source tree's results/report/)
//   browser  "report/index.html", a page of the same site
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "audiometry/results.hpp"
#include "platform/component.hpp"

namespace platform {
class Browser;
class SaveStore;
}  // namespace platform

namespace settings {

// The panel operations (opening and closing menus, the results screens'
// buttons) join this class with the menus themselves.
class Menus : public platform::Component {
 public:
  /// The settings file's tag holding the report page's address.
  static constexpr const char* detailedReportBaseURLTag = "detailedReportBaseURL";

  /// One query item: empty when `paramValue` is empty; otherwise "?" (when
  /// `QnotAmp`) or "&", the escaped name, "=" and the escaped value wrapped
  /// in double quotation marks.
  [[nodiscard]] static std::string AddParam(const std::string& paramName,
                                            const std::string& paramValue, bool QnotAmp);
  /// The query of the report parameters in their order, "?" before the first.
  [[nodiscard]] static std::string MakeDetailedReportURLFragment(
      const ORVHearingHelpers::ORVResults& orvResults);
  /// The report page's address followed by the query.
  [[nodiscard]] static std::string MkURL(const ORVHearingHelpers::ORVResults& orvResults);

  /// Escapes a name or a quoted value for the query.
  [[nodiscard]] static std::string EscapeQueryText(const std::string& text);

  /// The address MkURL starts with.
  [[nodiscard]] static const std::string& DetailedReportBaseURL();
  /// Takes the address from the settings file when it holds an acceptable
  /// one (see IsAcceptableReportBase); otherwise the shipped page, with a
  /// console warning for a refused value.
  static void LoadDetailedReportBaseURL(const platform::SaveStore& store);
  /// Sets the address (refused ones fall back to the shipped page); false when
  /// refused.
  static bool SetDetailedReportBaseURL(const std::string& address);

  /// The shipped page's address: the file:// address of ShippedReportPage()
  /// on the desktop ("report/index.html" when none is found), the same
  /// site's "report/index.html" in the browser build.
  [[nodiscard]] static std::string DefaultDetailedReportBaseURL();
  /// The shipped report page on this machine, searched from the program's
  /// folder upwards; none when it cannot be found.
  [[nodiscard]] static std::optional<std::filesystem::path> ShippedReportPage();
  /// A web address (http or https with a host), or the shipped page's own
  /// address; nothing else may start a link that a browser is handed.
  [[nodiscard]] static bool IsAcceptableReportBase(const std::string& address);

  /// Hands the report of `orvResults` to the browser: the shipped page as a
  /// local page of the game, any other address as a web address (which the
  /// browser refuses unless it is one). False when nothing was opened.
  static bool OpenDetailedReport(platform::Browser& browser,
                                 const ORVHearingHelpers::ORVResults& orvResults);
};

}  // namespace settings
