// hearing-server: one server for every device of a school or a district.
//   hearing-server [--database URL] [--listen HOST:PORT] [--cert FILE --key FILE] [--web DIR]
//       serves the device API, the screeners' dashboard (/dashboard/) and,
//       with --web, the browser build of the game and its report page
//   hearing-server add-screener NAME     a screener's login (password on standard input)
//   hearing-server set-password NAME     a new password (ends the screener's logins)
//   hearing-server migrate               brings the database's schema up to date
// The database is SQLite in $XDG_DATA_HOME/hearing-server/hearing-server.sqlite
// unless --database names another file or a PostgreSQL server
// ("postgresql://user@host/dbname"). Plain HTTP is served on a loopback
// address only; anything else needs --cert and --key.
#include <malloc.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "server/database.hpp"
#include "server/migrations.hpp"
#include "server/screening_store.hpp"
#include "server/service.hpp"

namespace {

namespace fs = std::filesystem;

std::string DefaultDatabase() {
  const char* data = std::getenv("XDG_DATA_HOME");
  fs::path folder;
  if (data != nullptr && fs::path(data).is_absolute()) {
    folder = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    folder = fs::path(home) / ".local" / "share";
  } else {
    throw std::runtime_error("no home folder is known: name the database with --database");
  }
  folder /= "hearing-server";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
  return (folder / "hearing-server.sqlite").string();
}

/// A line of standard input, without echo when it is a terminal.
std::string ReadSecret(const std::string& prompt) {
  const bool terminal = isatty(STDIN_FILENO) != 0;
  termios saved{};
  if (terminal) {
    std::cerr << prompt << std::flush;
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::cerr << "\n";
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string NewPassword() {
  std::string password = ReadSecret("Password: ");
  if (isatty(STDIN_FILENO) != 0 && ReadSecret("The same password again: ") != password)
    throw std::runtime_error("the two passwords differ");
  return password;
}

int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Outside the try below only CLI11's set-up can throw, on a programming error
// (an option added twice) that the first run shows.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
  // glibc gives each request thread a heap of its own, each keeping the
  // memory of the session logs it read: four shared heaps keep the server
  // under half its memory (measured: 48 MB against 113 MB for 50 devices
  // sending at once), at the cost of a third of its burst throughput.
  mallopt(M_ARENA_MAX, 4);
  CLI::App app{"The hearing screening server: device API, screeners' dashboard, the browser game"};
  std::string database;
  std::string listen = "127.0.0.1:8080";
  std::string certificate;
  std::string key;
  std::string web;
  int threads = 64;
  app.add_option("--database", database,
                 "a SQLite file, or a PostgreSQL server as postgresql://user@host/dbname "
                 "(default: $XDG_DATA_HOME/hearing-server/hearing-server.sqlite)");
  app.add_option("--listen", listen, "HOST:PORT to serve on (default 127.0.0.1:8080)");
  app.add_option("--cert", certificate, "the server's certificate (PEM) for HTTPS");
  app.add_option("--key", key, "the certificate's private key (PEM)");
  app.add_option("--web", web, "the browser build to serve at / (build/web of tools/build-web)");
  app.add_option("--threads", threads, "request threads (default 64)");
  std::string name;
  CLI::App* addScreener = app.add_subcommand("add-screener",
                                             "add a screener's login; the password is read from "
                                             "standard input (at least 10 characters)");
  addScreener->add_option("name", name, "the screener's name")->required();
  CLI::App* setPassword = app.add_subcommand(
      "set-password", "give a screener a new password (read from standard input)");
  setPassword->add_option("name", name, "the screener's name")->required();
  CLI::App* migrate = app.add_subcommand("migrate", "bring the database's schema up to date");
  CLI11_PARSE(app, argc, argv);

  try {
    if (database.empty()) database = DefaultDatabase();
    if (addScreener->parsed() || setPassword->parsed() || migrate->parsed()) {
      auto db = server::OpenDatabase(database);
      const int applied = server::Migrate(*db);
      if (migrate->parsed()) {
        std::cout << "schema version " << server::SchemaVersion(*db) << " (" << applied
                  << " applied now) in " << server::RedactedUrl(database) << "\n";
        return 0;
      }
      server::ScreeningStore store(*db);
      const std::string password = NewPassword();
      if (addScreener->parsed()) {
        store.AddScreener(name, password, UnixNow());
        std::cout << "screener " << name << " added\n";
      } else if (!store.SetPassword(name, password)) {
        std::cerr << "hearing-server: there is no screener named " << name << "\n";
        return 1;
      } else {
        std::cout << "the password of " << name << " is changed\n";
      }
      return 0;
    }

    server::ListenOptions options;
    const std::size_t colon = listen.rfind(':');
    if (colon == std::string::npos) throw std::runtime_error("--listen needs HOST:PORT");
    options.host = listen.substr(0, colon);
    options.port = std::stoi(listen.substr(colon + 1));
    options.certificate = certificate;
    options.privateKey = key;
    options.threads = threads;
    server::ServiceOptions serviceOptions;
    serviceOptions.databaseUrl = database;
    serviceOptions.webRoot = web;
    serviceOptions.secureCookies = !certificate.empty();
    // Ctrl-C and a stop request end the server through a thread of its own:
    // blocked here, before any other thread starts, they reach only sigwait.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    server::Service service(serviceOptions);
    server::RunningServer http(service, options);
    std::thread([&stops, &http] {
      int signal = 0;
      sigwait(&stops, &signal);
      http.Stop();
    }).detach();
    {
      auto lease = service.pool().Acquire();
      if (server::ScreeningStore(*lease).ScreenerCount() == 0) {
        std::cerr << "hearing-server: no screener can log in yet: add one with "
                     "hearing-server add-screener NAME\n";
      }
    }
    std::cout << "hearing-server: " << (http.https() ? "https://" : "http://") << options.host
              << ":" << http.port() << "/dashboard/ on " << server::RedactedUrl(database)
              << std::endl;
    http.Wait();
  } catch (const std::exception& e) {
    std::cerr << "hearing-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
