// The commands of hearing-archive on the game's store. Each writes its
// output to `out` and throws CommandError, whose text names the file and the
// reason, when it cannot do its work.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>

#include "platform/store.hpp"

namespace hearing_archive {

class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void CountCommand(const platform::SaveStore& store, std::ostream& out);
/// Exactly the game's export text, to `file` or to `out`, entry by entry.
void ExportCommand(const platform::SaveStore& store,
                   const std::optional<std::filesystem::path>& file, std::ostream& out);
/// Every counted entry (and any found past the count), damaged ones with
/// what is wrong. Returns the number of damaged entries.
int ListCommand(const platform::SaveStore& store, std::ostream& out);
/// The full text report of entry `number`, made again from its session log.
void ShowCommand(const platform::SaveStore& store, int number, std::ostream& out);
/// Deletes the archive file; refused unless `confirmed`.
void DeleteCommand(platform::SaveStore& store, bool confirmed, std::ostream& out);

}  // namespace hearing_archive
