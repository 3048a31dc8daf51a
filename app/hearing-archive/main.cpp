// hearing-archive: the game's archive of finished tests, for screeners.
//   count          how many tests are archived
//   export [FILE]  the game's export text, to standard output or FILE
//   list           one line per test: number, time, session ID, age, method, category
//   show N         the full text report of test N, made again from its session log
//   delete --yes   deletes the archive
// It works on the game's data folder ($XDG_DATA_HOME/hearing-game or
// ~/.local/share/hearing-game).
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>

#include "archive_commands.hpp"
#include "platform/store.hpp"

int main(int argc, char** argv) {
  CLI::App app{"The hearing game's archive of finished tests"};
  app.require_subcommand(1);

  std::string exportFile;
  int number = 0;
  bool confirmed = false;
  CLI::App* count = app.add_subcommand("count", "print how many tests are archived");
  CLI::App* exporting =
      app.add_subcommand("export", "write the archive's export text (as the game copies it)");
  exporting->add_option("file", exportFile, "write to this file instead of standard output");
  CLI::App* list =
      app.add_subcommand("list", "one line per archived test (exit status 3 when one is damaged)");
  CLI::App* show = app.add_subcommand("show", "the full text report of one test");
  show->add_option("number", number, "the test's number, as list shows it")->required();
  CLI::App* remove = app.add_subcommand("delete", "delete the whole archive");
  remove->add_flag("--yes", confirmed, "confirm that every archived test is to be deleted");

  CLI11_PARSE(app, argc, argv);
  try {
    platform::SaveStore store(platform::UserDataFolder("hearing-game"));
    if (count->parsed()) {
      hearing_archive::CountCommand(store, std::cout);
    } else if (exporting->parsed()) {
      std::optional<std::filesystem::path> file;
      if (!exportFile.empty()) file = exportFile;
      hearing_archive::ExportCommand(store, file, std::cout);
    } else if (list->parsed()) {
      // Damaged entries are listed, and make the exit status say so.
      if (hearing_archive::ListCommand(store, std::cout) > 0) return 3;
    } else if (show->parsed()) {
      hearing_archive::ShowCommand(store, number, std::cout);
    } else if (remove->parsed()) {
      hearing_archive::DeleteCommand(store, confirmed, std::cout);
    }
  } catch (const std::exception& e) {
    std::cerr << "hearing-archive: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
