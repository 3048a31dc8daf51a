#include "server/migrations.hpp"

#include <algorithm>
#include <chrono>
#include <set>

#include "server/embedded_files.hpp"

namespace server {

namespace {

int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void EnsureTable(Database& db) {
  db.ExecuteScript(
      "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
      "name TEXT NOT NULL, applied_at BIGINT NOT NULL)");
}

}  // namespace

std::vector<Migration> BuiltInMigrations() {
  std::vector<Migration> migrations;
  for (const EmbeddedFile& file : EmbeddedFolder("migrations")) {
    // "migrations/0001_screening.sql"
    const std::string name = std::string(file.name).substr(11);
    const std::size_t underscore = name.find('_');
    if (underscore != 4 || name.size() < 9 || name.substr(name.size() - 4) != ".sql") continue;
    migrations.push_back(
        {std::stoi(name.substr(0, 4)), name.substr(5, name.size() - 9), std::string(file.Text())});
  }
  std::sort(migrations.begin(), migrations.end(),
            [](const Migration& a, const Migration& b) { return a.version < b.version; });
  return migrations;
}

int SchemaVersion(Database& db) {
  EnsureTable(db);
  const auto rows = db.Query("SELECT MAX(version) FROM schema_migrations");
  return rows.empty() ? 0 : static_cast<int>(rows.front().Int(0, 0));
}

int Migrate(Database& db, const std::vector<Migration>& migrations) {
  EnsureTable(db);
  std::set<int> known;
  for (const Migration& m : migrations) known.insert(m.version);
  std::set<int> applied;
  for (const SqlRow& row : db.Query("SELECT version FROM schema_migrations"))
    applied.insert(static_cast<int>(row.Int(0)));
  for (const int version : applied) {
    if (!known.count(version))
      throw DatabaseError("the database has schema version " + std::to_string(version) +
                          ", which this program does not know: it was made by a newer one");
  }
  int count = 0;
  for (const Migration& m : migrations) {
    if (applied.count(m.version)) continue;
    Transaction transaction(db);
    // Recorded first: a second server migrating at the same moment fails on
    // the key instead of applying the same version twice.
    db.Execute("INSERT INTO schema_migrations (version, name, applied_at) VALUES ($1, $2, $3)",
               {int64_t{m.version}, m.name, UnixNow()});
    try {
      db.ExecuteScript(m.sql);
    } catch (const DatabaseError& e) {
      throw DatabaseError("migration " + std::to_string(m.version) + " (" + m.name +
                          ") failed: " + e.what());
    }
    transaction.Commit();
    ++count;
  }
  return count;
}

}  // namespace server
