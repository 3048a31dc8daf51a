// The commands of hearing-archive on the game's store. Each writes its
// output to `out` and throws CommandError, whose text names the file and the
// reason, when it cannot do its work.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/store/store.hpp"

namespace hearing_archive {

class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A test's number as typed: decimal digits only (leading zeros as list
/// prints them), no sign, no other base; a CommandError otherwise.
[[nodiscard]] int ParseTestNumber(const std::string& text);

/// What the archive holds that could not be read: its damaged lines, those
/// set aside beside it, a NextIndex past the entries it holds. Each is said
/// on `err` with its file; returns how many there are.
int ReportArchiveDamage(const platform::SaveStore& store, std::ostream& err);

void CountCommand(const platform::SaveStore& store, std::ostream& out);
/// Exactly the game's export text, to `file` (created with `mode`, see
/// output_file.hpp) or to `out`, entry by entry. Returns the number of
/// counted tests that could not be read and were left out (as the game
/// leaves them out).
int ExportCommand(const platform::SaveStore& store,
                  const std::optional<std::filesystem::path>& file, std::ostream& out, mode_t mode);
/// Every counted entry (and any found past the count), damaged ones with
/// what is wrong; each entry's record is checked whole, its line made from
/// the summary kept beside it (the log is read only for entries without
/// one). Returns the number of damaged entries.
int ListCommand(const platform::SaveStore& store, std::ostream& out);
/// Entry `number`, made again from its session log: the outcome in plain
/// words, the categories and pass marks per frequency, then the full text
/// report.
void ShowCommand(const platform::SaveStore& store, int number, std::ostream& out);
/// The drawn audiogram of entry `number`, as an SVG document, into `file`
/// (created with `mode`).
void ShowSvgCommand(const platform::SaveStore& store, int number, const std::filesystem::path& file,
                    std::ostream& out, mode_t mode);
/// The address of entry `number`'s detailed report, on the report page the
/// settings file names (the game's own page without one).
void ShowUrlCommand(const platform::SaveStore& store, int number, std::ostream& out);
/// Deletes the archive file, the damaged lines set aside from it, and the
/// last test's summary and session log in the settings file, and says what
/// it deleted; refused unless `confirmed`. `store` must be a writer.
void DeleteCommand(platform::SaveStore& store, bool confirmed, std::ostream& out);

}  // namespace hearing_archive
