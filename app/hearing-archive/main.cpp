// hearing-archive: the game's archive of finished tests, for screeners.
//   count          how many tests are archived
//   export [FILE]  the game's export text, to standard output or FILE
//   list           one line per test: number, time, session ID, age, method, category
//   show N         test N in plain words, its pass marks per frequency and its
//                  full text report, made again from its session log
//   show N --svg FILE   its drawn audiogram, as SVG, into FILE
//   show N --url   the address of its detailed report
//   delete --yes   deletes the archive
//   push --server URL [--code CODE]   sends the archive to a screening server
//   merge OTHER    joins another archive (a data folder or an export file) into this one
// It works on the game's data folder ($XDG_DATA_HOME/hearing-game or
// ~/.local/share/hearing-game). The reading commands open it read-only and
// take no lock, so they work while the game runs; delete needs the folder to
// itself and is refused while the game holds it. A reading command that
// finds damage says what and where on standard error and exits 3; one whose
// output cannot be written exits 1 with the reason. Files it writes (FILE)
// are never one of the game's, are put in place only when complete, and are
// the user's alone (0600) unless --mode says otherwise.
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "archive_commands.hpp"
#include "output_file.hpp"
#include "platform/store/store.hpp"
#include "push_merge.hpp"
#include "results/archive_results.hpp"

// Outside the try below only CLI11's set-up can throw, on a programming error
// (an option added twice) that the first run shows.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
  CLI::App app{"The hearing game's archive of finished tests"};
  app.require_subcommand(1);

  std::string exportFile;
  std::string numberText;
  std::string modeText;
  bool confirmed = false;
  const std::string modeHelp =
      "permissions of the file written, in octal (default 600: the user's alone, whatever the "
      "umask)";
  CLI::App* count = app.add_subcommand("count", "print how many tests are archived");
  CLI::App* exporting =
      app.add_subcommand("export",
                         "write the archive's export text, as the game copies it (exit status 3 "
                         "when a damaged test is left out)");
  exporting->add_option("file", exportFile,
                        "write to this file instead of standard output (put in place only when "
                        "complete; never one of the game's files)");
  exporting->add_option("--mode", modeText, modeHelp);
  CLI::App* list =
      app.add_subcommand("list", "one line per archived test (exit status 3 when one is damaged)");
  app.footer(
      "Exit status: 0 done; 1 failed (the reason on standard error, also when the output cannot "
      "be written); 2 bad usage; 3 the archive holds damage (said on standard error: the damaged "
      "lines and where those set aside are); 4 push: some tests wait to be sent.");
  std::string svgFile;
  bool url = false;
  CLI::App* show = app.add_subcommand(
      "show", "one test: plain words, pass marks per frequency, the full text report");
  show->add_option("number", numberText, "the test's number, as list shows it (decimal)")
      ->required();
  CLI::Option* svg =
      show->add_option("--svg", svgFile, "write the test's audiogram (SVG) to this file instead");
  show->add_option("--mode", modeText, modeHelp)->needs(svg);
  show->add_flag("--url", url, "print the address of the test's detailed report instead")
      ->excludes(svg);
  CLI::App* remove = app.add_subcommand("delete", "delete the whole archive");
  remove->add_flag("--yes", confirmed, "confirm that every archived test is to be deleted");

  hearing_archive::PushOptions push;
  CLI::App* pushing = app.add_subcommand(
      "push",
      "send every archived test to a screening server, as the game does (exit status 4 "
      "when some could not be sent yet)");
  pushing->add_option("--server", push.serverUrl, "the server's address, https://host:port")
      ->required();
  pushing->add_option("--code", push.code,
                      "an enrolment code from the server's dashboard (needed the first time)");
  pushing->add_option("--name", push.deviceName, "this device's name on the dashboard");
  std::string caFile;
  pushing->add_option("--ca-file", caFile,
                      "certificate authorities (PEM) for a server the system does not know");
  pushing->add_option("--wait", push.patienceSeconds, "give up after this many seconds (120)");
  std::string other;
  CLI::App* merging = app.add_subcommand(
      "merge",
      "add the tests of another archive (a data folder or an export file) that this "
      "one lacks");
  merging->add_option("other", other, "the other data folder, or an export text file")->required();

  CLI11_PARSE(app, argc, argv);
  mode_t mode = hearing_archive::kDefaultOutputMode;
  if (!modeText.empty()) {
    const auto parsed = hearing_archive::ParseOutputMode(modeText);
    if (!parsed) {
      std::cerr << "hearing-archive: --mode must be octal permissions up to 777, not \"" << modeText
                << "\"\n";
      return 2;
    }
    mode = *parsed;
  }
  int status = 0;
  try {
    platform::StoreOptions options = platform::DefaultStoreOptions();
    if (!remove->parsed() && !pushing->parsed() && !merging->parsed())
      options.access = platform::StoreAccess::ReadOnly;
    platform::SaveStore store(platform::UserDataFolder("hearing-game"), options);
    // ">> orvResultsArchive.txt" would write into the game's own file.
    hearing_archive::RefuseStoreFileOutput(STDOUT_FILENO, store.Folder());
    if (count->parsed()) {
      hearing_archive::CountCommand(store, std::cout);
    } else if (exporting->parsed()) {
      std::optional<std::filesystem::path> file;
      if (!exportFile.empty()) file = exportFile;
      // Left-out tests are named on standard error, and make the exit status say so.
      if (const int leftOut = hearing_archive::ExportCommand(store, file, std::cout, mode);
          leftOut > 0) {
        std::cerr << "hearing-archive: "
                  << (store.Folder() / results::ArchiveResults::ArchiveFileName).string() << ": "
                  << leftOut << (leftOut == 1 ? " test is" : " tests are")
                  << " damaged and left out of the export\n";
        status = 3;
      }
    } else if (list->parsed()) {
      // Damaged entries are listed, and make the exit status say so.
      if (hearing_archive::ListCommand(store, std::cout) > 0) status = 3;
    } else if (show->parsed()) {
      const int number = hearing_archive::ParseTestNumber(numberText);
      if (!svgFile.empty()) {
        hearing_archive::ShowSvgCommand(store, number, svgFile, std::cout, mode);
      } else if (url) {
        hearing_archive::ShowUrlCommand(store, number, std::cout);
      } else {
        hearing_archive::ShowCommand(store, number, std::cout);
      }
    } else if (remove->parsed()) {
      hearing_archive::DeleteCommand(store, confirmed, std::cout);
    } else if (pushing->parsed()) {
      push.caFile = caFile;
      if (hearing_archive::PushCommand(store, push, std::cout) > 0) status = 4;
    } else if (merging->parsed()) {
      hearing_archive::MergeCommand(store, other, std::cout);
    }
    if (!remove->parsed() && hearing_archive::ReportArchiveDamage(store, std::cerr) > 0) {
      status = 3;
    }
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "hearing-archive: " << e.what() << "\n";
    return 1;
  }
  // What could not be written is a failure, whatever the command found (a
  // failed write leaves its errno: nothing after it clears errno).
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    const int error = errno;
    std::cerr << "hearing-archive: the output cannot be written"
              << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
    return 1;
  }
  return status;
}
