// The database layer: one interface over two engines, SQLite (one file, the
// embedded default) and PostgreSQL (a district's server), each through its
// own well-kept client library (SQLite's C API, libpqxx).
//
// Statements are written once for both engines, with numbered parameters
// $1, $2, ... that are always bound, never pasted into the text; the SQL
// keeps to what both engines read alike (TEXT, BIGINT, INTEGER; ON CONFLICT).
//
// Threads: a Database is one connection, used by one thread at a time; a
// DatabasePool hands a connection to each request.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

/// Any failure of the database: what() names the engine and the reason.
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A bound parameter: null, a whole number or a text.
using SqlValue = std::variant<std::nullptr_t, int64_t, std::string>;
using SqlParams = std::vector<SqlValue>;

/// One result row; each cell is its text, or nothing for NULL.
struct SqlRow {
  std::vector<std::optional<std::string>> cells;

  [[nodiscard]] bool IsNull(std::size_t i) const { return !cells.at(i).has_value(); }
  /// The cell's text; "" for NULL.
  [[nodiscard]] const std::string& Text(std::size_t i) const;
  /// The cell as a whole number; `otherwise` for NULL or a cell that is none.
  [[nodiscard]] int64_t Int(std::size_t i, int64_t otherwise = 0) const;
};

enum class Engine { sqlite, postgresql };

class Database {
 public:
  virtual ~Database() = default;
  [[nodiscard]] virtual Engine engine() const = 0;
  /// Rows of a statement (any statement: the rows it returns, if any).
  virtual std::vector<SqlRow> Query(std::string_view sql, const SqlParams& params = {}) = 0;
  /// Runs a statement; returns the rows it changed.
  virtual int64_t Execute(std::string_view sql, const SqlParams& params = {}) = 0;
  /// Runs several statements without parameters (the migrations).
  virtual void ExecuteScript(std::string_view sql) = 0;
  /// A transaction that writes: SQLite takes its write lock at once, so that
  /// two writers wait for each other instead of failing half-way.
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  /// " FOR UPDATE" where the engine locks rows that a transaction read
  /// (PostgreSQL); "" where a writing transaction locks the whole database.
  [[nodiscard]] virtual std::string_view LockRows() const = 0;
  /// False once the connection is lost (the server went away): the pool
  /// then opens a new one.
  [[nodiscard]] virtual bool Healthy() const { return true; }
};

/// Opens one connection. `url`: "postgresql://..." or "postgres://..." (a
/// libpq connection address), "sqlite:PATH", or a plain file path for
/// SQLite. The SQLite file is created (owner-only) when missing.
[[nodiscard]] std::unique_ptr<Database> OpenDatabase(const std::string& url);

/// `url` without its password, for messages.
[[nodiscard]] std::string RedactedUrl(const std::string& url);

/// Commits on Commit(); rolls back when left otherwise (an exception).
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Database& db_;
  bool done_ = false;
};

/// A fixed number of connections to one database, opened at once.
class DatabasePool {
 public:
  DatabasePool(const std::string& url, int connections);

  /// A connection for the caller alone until the lease ends.
  class Lease {
   public:
    Lease(DatabasePool& pool, std::unique_ptr<Database> db) : pool_(&pool), db_(std::move(db)) {}
    ~Lease();
    Lease(Lease&& other) noexcept = default;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;
    Database& operator*() const { return *db_; }
    Database* operator->() const { return db_.get(); }

   private:
    DatabasePool* pool_;
    std::unique_ptr<Database> db_;
  };
  /// Waits for a free connection; reopens one that was lost. Throws
  /// DatabaseError when the database cannot be reached.
  [[nodiscard]] Lease Acquire();
  [[nodiscard]] Engine engine() const { return engine_; }

 private:
  void Return(std::unique_ptr<Database> db);

  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Database>> free_;
  Engine engine_ = Engine::sqlite;
  std::string url_;
};

}  // namespace server
