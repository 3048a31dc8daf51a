// The schema's versions, kept in the repository as server/migrations/
// NNNN_name.sql and built into the program. Each one is applied once, in
// number order, in a transaction of its own, and recorded in the table
// schema_migrations (version, name, applied_at).
#pragma once

#include <string>
#include <vector>

#include "server/database.hpp"

namespace server {

struct Migration {
  int version = 0;
  std::string name;
  std::string sql;
};

/// The built-in migrations in version order.
[[nodiscard]] std::vector<Migration> BuiltInMigrations();

/// Applies the migrations the database lacks; returns how many. Throws
/// DatabaseError when one fails (that one is rolled back) or when the
/// database has a version this program does not know (a newer program's).
int Migrate(Database& db, const std::vector<Migration>& migrations = BuiltInMigrations());

/// The highest applied version, 0 for a new database.
[[nodiscard]] int SchemaVersion(Database& db);

}  // namespace server
