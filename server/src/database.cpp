#include "server/database.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <pqxx/pqxx>

namespace server {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

/// Neither engine keeps a NUL inside a text alike (PostgreSQL refuses it,
/// SQLite cuts it off on reading): refused here for both.
void RefuseNul(const SqlParams& params) {
  for (const SqlValue& value : params) {
    if (const auto* text = std::get_if<std::string>(&value);
        text != nullptr && text->find('\0') != std::string::npos) {
      throw DatabaseError("a text parameter holds a NUL character");
    }
  }
}

// ---- SQLite -----------------------------------------------------------------

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(const std::string& path) {
    // Created owner-only before SQLite opens it: it holds the children's results.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw DatabaseError("sqlite: cannot open " + path);
    ::close(fd);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw DatabaseError("sqlite: cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 10000);
    ExecuteScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  }
  ~SqliteDatabase() override { sqlite3_close(db_); }
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  Engine engine() const override { return Engine::sqlite; }

  std::vector<SqlRow> Query(std::string_view sql, const SqlParams& params) override {
    std::vector<SqlRow> rows;
    Run(sql, params, &rows);
    return rows;
  }

  int64_t Execute(std::string_view sql, const SqlParams& params) override {
    Run(sql, params, nullptr);
    return sqlite3_changes(db_);
  }

  void ExecuteScript(std::string_view sql) override {
    char* error = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string why = error != nullptr ? error : "unknown error";
      sqlite3_free(error);
      throw DatabaseError("sqlite: " + why);
    }
  }

  void Begin() override { ExecuteScript("BEGIN IMMEDIATE"); }
  void Commit() override { ExecuteScript("COMMIT"); }
  void Rollback() override {
    if (!sqlite3_get_autocommit(db_)) ExecuteScript("ROLLBACK");
  }
  std::string_view LockRows() const override { return ""; }

 private:
  void Run(std::string_view sql, const SqlParams& params, std::vector<SqlRow>* rows) {
    RefuseNul(params);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
      throw DatabaseError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    struct Finalize {
      sqlite3_stmt* s;
      ~Finalize() { sqlite3_finalize(s); }
    } finalize{statement};
    // "$n" is a named parameter to SQLite: bound by its name, in any order.
    for (std::size_t i = 0; i < params.size(); ++i) {
      const std::string name = "$" + std::to_string(i + 1);
      const int index = sqlite3_bind_parameter_index(statement, name.c_str());
      if (index == 0) continue;
      int rc = SQLITE_OK;
      if (const auto* number = std::get_if<int64_t>(&params[i])) {
        rc = sqlite3_bind_int64(statement, index, *number);
      } else if (const auto* text = std::get_if<std::string>(&params[i])) {
        rc = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()),
                               SQLITE_TRANSIENT);
      } else {
        rc = sqlite3_bind_null(statement, index);
      }
      if (rc != SQLITE_OK) throw DatabaseError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    for (;;) {
      const int rc = sqlite3_step(statement);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) throw DatabaseError(std::string("sqlite: ") + sqlite3_errmsg(db_));
      if (rows == nullptr) continue;
      SqlRow row;
      const int columns = sqlite3_column_count(statement);
      row.cells.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
          row.cells.emplace_back(std::nullopt);
        } else {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          row.cells.emplace_back(
              std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
        }
      }
      rows->push_back(std::move(row));
    }
  }

  sqlite3* db_ = nullptr;
};

// ---- PostgreSQL ---------------------------------------------------------------

class PostgresDatabase : public Database {
 public:
  explicit PostgresDatabase(const std::string& url) try : connection_(url) {
  } catch (const std::exception& e) {
    throw DatabaseError("postgresql: cannot connect to " + RedactedUrl(url) + ": " + e.what());
  }

  Engine engine() const override { return Engine::postgresql; }

  std::vector<SqlRow> Query(std::string_view sql, const SqlParams& params) override {
    const pqxx::result result = Run(sql, params);
    std::vector<SqlRow> rows;
    rows.reserve(result.size());
    for (const auto& r : result) {
      SqlRow row;
      row.cells.reserve(r.size());
      for (const auto& field : r) {
        if (field.is_null()) {
          row.cells.emplace_back(std::nullopt);
        } else {
          row.cells.emplace_back(std::string(field.c_str(), field.size()));
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  int64_t Execute(std::string_view sql, const SqlParams& params) override {
    return static_cast<int64_t>(Run(sql, params).affected_rows());
  }

  void ExecuteScript(std::string_view sql) override {
    try {
      if (transaction_) {
        transaction_->exec(std::string(sql));
      } else {
        pqxx::nontransaction work(connection_);
        work.exec(std::string(sql));
      }
    } catch (const std::exception& e) {
      throw DatabaseError(std::string("postgresql: ") + e.what());
    }
  }

  void Begin() override {
    try {
      transaction_ = std::make_unique<pqxx::work>(connection_);
    } catch (const std::exception& e) {
      throw DatabaseError(std::string("postgresql: ") + e.what());
    }
  }
  void Commit() override {
    if (!transaction_) return;
    try {
      transaction_->commit();
      transaction_.reset();
    } catch (const std::exception& e) {
      transaction_.reset();
      throw DatabaseError(std::string("postgresql: ") + e.what());
    }
  }
  void Rollback() override {
    if (!transaction_) return;
    try {
      transaction_->abort();
    } catch (const std::exception&) {
      // A lost connection has nothing left to roll back.
    }
    transaction_.reset();
  }
  std::string_view LockRows() const override { return " FOR UPDATE"; }
  bool Healthy() const override { return connection_.is_open(); }

 private:
  pqxx::result Run(std::string_view sql, const SqlParams& params) {
    RefuseNul(params);
    // Every parameter goes as text (or NULL): the statement's context gives
    // its type, as for a quoted literal.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (const auto* number = std::get_if<int64_t>(&params[i])) {
        texts[i] = std::to_string(*number);
        values[i] = texts[i].c_str();
      } else if (const auto* text = std::get_if<std::string>(&params[i])) {
        values[i] = text->c_str();
      }
    }
    try {
      const auto bound = pqxx::prepare::make_dynamic_params(values);
      if (transaction_) return transaction_->exec_params(std::string(sql), bound);
      pqxx::nontransaction work(connection_);
      return work.exec_params(std::string(sql), bound);
    } catch (const std::exception& e) {
      throw DatabaseError(std::string("postgresql: ") + e.what());
    }
  }

  pqxx::connection connection_;
  std::unique_ptr<pqxx::work> transaction_;
};

}  // namespace

const std::string& SqlRow::Text(std::size_t i) const {
  static const std::string kEmpty;
  const auto& cell = cells.at(i);
  return cell ? *cell : kEmpty;
}

int64_t SqlRow::Int(std::size_t i, int64_t otherwise) const {
  const auto& cell = cells.at(i);
  if (!cell) return otherwise;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(cell->data(), cell->data() + cell->size(), value);
  return error == std::errc() && end == cell->data() + cell->size() ? value : otherwise;
}

std::unique_ptr<Database> OpenDatabase(const std::string& url) {
  if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://"))
    return std::make_unique<PostgresDatabase>(url);
  const std::string path = StartsWith(url, "sqlite:") ? url.substr(7) : url;
  if (path.empty()) throw DatabaseError("sqlite: no file named in \"" + url + "\"");
  return std::make_unique<SqliteDatabase>(path);
}

std::string RedactedUrl(const std::string& url) {
  // postgresql://user:secret@host/db -> postgresql://user:***@host/db
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const std::size_t at = url.find('@', scheme + 3);
  if (at == std::string::npos) return url;
  const std::size_t colon = url.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon + 1) + "***" + url.substr(at);
}

Transaction::Transaction(Database& db) : db_(db) {
  db_.Begin();
}

Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.Rollback();
    } catch (const std::exception&) {
      // Nothing more can be done from a destructor; the connection is dropped.
    }
  }
}

void Transaction::Commit() {
  db_.Commit();
  done_ = true;
}

DatabasePool::DatabasePool(const std::string& url, int connections) : url_(url) {
  for (int i = 0; i < connections; ++i) free_.push_back(OpenDatabase(url));
  if (!free_.empty()) engine_ = free_.front()->engine();
}

DatabasePool::Lease::~Lease() {
  if (pool_ != nullptr && db_) pool_->Return(std::move(db_));
}

DatabasePool::Lease DatabasePool::Acquire() {
  std::unique_ptr<Database> db;
  {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !free_.empty(); });
    db = std::move(free_.back());
    free_.pop_back();
  }
  if (!db || !db->Healthy()) {
    try {
      db = OpenDatabase(url_);
    } catch (...) {
      Return(nullptr);
      throw;
    }
  }
  return Lease(*this, std::move(db));
}

void DatabasePool::Return(std::unique_ptr<Database> db) {
  {
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(db));
  }
  freed_.notify_one();
}

}  // namespace server
