// The device's class list and what its tests said about each child, in the
// file "hgClassList.txt" of the save-file store: the list as the CSV text it
// was imported from ("Csv"; read again with each day's date, so ages from a
// date of birth are those of the test's day), and per child the outcome of
// every test archived for it ("Outcomes", JSON).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "class_list/child_status.hpp"
#include "class_list/class_list.hpp"
#include "class_list/session_outcome.hpp"
#include "platform/store/store.hpp"

namespace results {

class StoredClassList {
 public:
  inline static const std::string FileName = "hgClassList.txt";

  explicit StoredClassList(platform::SaveStore& store) : store_(store) {}

  /// The imported list, read on `today`; nothing without one (or when the
  /// stored text no longer reads, with a console warning).
  [[nodiscard]] std::optional<class_list::ClassList> List(
      const class_list::CalendarDate& today) const;
  /// Reads `csv` (throws ClassListError naming the bad row, keeping the old
  /// list) and keeps it as the device's list.
  class_list::ClassList Import(const std::string& csv, const class_list::CalendarDate& today);

  /// Keeps what the session's log says for the child (the same session again
  /// replaces its outcome).
  void AddOutcome(const std::string& className, const std::string& childId,
                  const std::string& sessionGuid, const class_list::SessionOutcome& outcome);
  [[nodiscard]] std::vector<class_list::TestOutcome> Outcomes(const std::string& className,
                                                              const std::string& childId) const;
  [[nodiscard]] class_list::ChildStatus Status(const std::string& className,
                                               const std::string& childId) const;

 private:
  [[nodiscard]] std::string Path(const std::string& tag) const;
  [[nodiscard]] std::string OutcomesText() const;

  platform::SaveStore& store_;
};

/// The list as the server's class-list request body ({"children": [...]}).
[[nodiscard]] std::string ClassListRequestBody(const class_list::ClassList& list);
/// The list as CSV with a header (what Import reads back).
[[nodiscard]] std::string ClassListCsv(const class_list::ClassList& list);

}  // namespace results
