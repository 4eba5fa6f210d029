#include "platform/store/SqliteStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"

namespace seam {
namespace {

namespace fs = std::filesystem;

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Raised while opening when the file's content is not a store we can use; the caller moves
// the file aside. Every other failure is a StoreError and leaves the file where it is, since
// a locked or unreadable file is no evidence that the player's data is bad.
struct Damage {
  std::string reason;
};

bool IsDamageCode(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Resets a reused statement when the call that stepped it ends, however it ends.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
  ~ResetOnExit() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* statement_;
};

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &parts);
  return text;
}

const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
  return fs::path(path.native() + suffix);
}

// A name next to the damaged file that neither it nor its companions already use.
fs::path AsideName(const fs::path& path) {
  std::string base = path.native() + ".damaged-" + UtcStamp();
  for (int attempt = 1;; ++attempt) {
    fs::path candidate =
        attempt == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(attempt));
    bool taken = fs::exists(candidate);
    for (const char* suffix : kCompanionSuffixes)
      taken = taken || fs::exists(WithSuffix(candidate, suffix));
    if (!taken) return candidate;
  }
}

// Renames the file and its journal files; nothing is ever deleted.
fs::path MoveAside(const fs::path& path, const std::string& reason) {
  fs::path target = AsideName(path);
  std::error_code error;
  fs::rename(path, target, error);
  if (error) {
    throw StoreError("the store at " + path.string() + " is damaged (" + reason +
                     ") and could not be moved aside to " + target.string() + ": " +
                     error.message());
  }
  for (const char* suffix : kCompanionSuffixes) {
    fs::path companion = WithSuffix(path, suffix);
    if (!fs::exists(companion)) continue;
    fs::rename(companion, WithSuffix(target, suffix), error);
    if (error) {
      throw StoreError("the store at " + path.string() + " was moved aside to " + target.string() +
                       " but " + companion.string() + " could not follow it: " + error.message());
    }
  }
  return target;
}

}  // namespace

namespace detail {

struct StoreConnection {
  DbHandle db;
  Statement select;
  Statement has;
  Statement upsert;
  Statement erase;
};

}  // namespace detail

namespace {

class Opener {
 public:
  explicit Opener(const fs::path& path) : path_(path) {}

  std::unique_ptr<detail::StoreConnection> Open() {
    auto connection = std::make_unique<detail::StoreConnection>();
    sqlite3* raw = nullptr;
    int code =
        sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    connection->db.reset(raw);
    if (code != SQLITE_OK) {
      std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
      throw StoreError("cannot open or create the store at " + path_.string() + ": " + message);
    }
    db_ = raw;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);

    // Everything that judges the file only reads it, and closing a connection that judged
    // the file damaged must not fold the log into it or delete the log: a file moved aside
    // keeps the exact bytes it and its log had.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string check = SingleText("PRAGMA quick_check");
    if (check != "ok") throw Damage{"integrity check failed: " + check};
    if (SingleText("SELECT count(*) FROM sqlite_master") != "0") {
      detail::StoreConnection probe;
      PrepareStatements(probe);
    }

    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    std::string mode = SingleText("PRAGMA journal_mode=WAL");
    if (mode != "wal") {
      Log::Write("store: " + path_.string() + " cannot use WAL mode (journal mode is " + mode +
                 "); writes still commit one by one");
    }
    SingleText("PRAGMA synchronous=FULL");
    Run("CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
    PrepareStatements(*connection);
    return connection;
  }

 private:
  // A database with tables but none these statements fit is some other program's file.
  void PrepareStatements(detail::StoreConnection& into) {
    into.select = Prepare("SELECT value FROM entries WHERE key = ?1");
    into.has = Prepare("SELECT 1 FROM entries WHERE key = ?1");
    into.upsert = Prepare("INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)");
    into.erase = Prepare("DELETE FROM entries WHERE key = ?1");
  }

  [[noreturn]] void Fail(int code, const std::string& what) {
    std::string message = sqlite3_errmsg(db_);
    if (IsDamageCode(code)) throw Damage{message};
    throw StoreError("cannot " + what + " the store at " + path_.string() + ": " + message);
  }

  // Runs a statement and returns the first column of its first row ("" without rows).
  std::string SingleText(const char* sql) {
    Statement statement = Prepare(sql);
    std::string first;
    bool haveFirst = false;
    for (;;) {
      int code = sqlite3_step(statement.get());
      if (code == SQLITE_DONE) break;
      if (code != SQLITE_ROW) Fail(code, "read");
      if (!haveFirst) {
        const unsigned char* text = sqlite3_column_text(statement.get(), 0);
        first = text ? reinterpret_cast<const char*>(text) : "";
        haveFirst = true;
      }
    }
    return first;
  }

  void Run(const char* sql) {
    Statement statement = Prepare(sql);
    int code = sqlite3_step(statement.get());
    if (code != SQLITE_DONE && code != SQLITE_ROW) Fail(code, "set up");
  }

  Statement Prepare(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    Statement statement(raw);
    if (code == SQLITE_OK) return statement;
    // Our own statements only fail to prepare against a file whose tables have another shape.
    if ((code & 0xff) == SQLITE_ERROR) {
      throw Damage{"not a store: " + std::string(sqlite3_errmsg(db_))};
    }
    Fail(code, "read");
  }

  const fs::path& path_;
  sqlite3* db_ = nullptr;
};

std::unique_ptr<detail::StoreConnection> OpenOrReplace(const fs::path& path) {
  // SQLite would take an empty name as a private temporary file that vanishes on close.
  if (path.empty()) throw StoreError("the store needs a file path, and the path given is empty");
  std::error_code error;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  if (error) {
    throw StoreError("cannot create the directory for the store at " + path.string() + ": " +
                     error.message());
  }
  std::string reason;
  try {
    return Opener(path).Open();
  } catch (const Damage& damage) {
    reason = OneLine(damage.reason);
  }
  // The failed connection is closed by now, so the file can be renamed.
  fs::path aside = MoveAside(path, reason);
  Log::Write("store: " + path.string() + " was damaged (" + reason + "); moved it to " +
             aside.string() + " and started a fresh store");
  try {
    return Opener(path).Open();
  } catch (const Damage& damage) {
    throw StoreError("cannot create a fresh store at " + path.string() + ": " + damage.reason);
  }
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
  sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                      SQLITE_UTF8);
}

}  // namespace

SqliteStore::SqliteStore() : SqliteStore(DefaultPath()) {}

SqliteStore::SqliteStore(std::filesystem::path path)
    : path_(std::move(path)), connection_(OpenOrReplace(path_)) {}

SqliteStore::~SqliteStore() = default;

std::filesystem::path SqliteStore::DefaultPath() {
  if (const char* store = std::getenv("SEAMLINE_STORE"); store && *store) return store;
  // Relative data homes are invalid by the XDG rules and are ignored.
  if (const char* data = std::getenv("XDG_DATA_HOME");
      data && *data && fs::path(data).is_absolute()) {
    return fs::path(data) / "seamline" / "store.db";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / "seamline" / "store.db";
  }
  throw StoreError("no place for the store: set SEAMLINE_STORE, XDG_DATA_HOME or HOME");
}

namespace {

[[noreturn]] void ThrowRuntime(sqlite3* db, const fs::path& path, const char* what,
                               std::string_view key) {
  throw StoreError("cannot " + std::string(what) + " key '" + std::string(key) +
                   "' in the store at " + path.string() + ": " + sqlite3_errmsg(db));
}

// Runs a one-key query; true when it found a row, on which the statement then stands.
bool StepForKey(sqlite3* db, const fs::path& path, sqlite3_stmt* statement, std::string_view key) {
  BindText(statement, 1, key);
  int code = sqlite3_step(statement);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  ThrowRuntime(db, path, "read", key);
}

}  // namespace

bool SqliteStore::HasKey(std::string_view key) const {
  sqlite3_stmt* statement = connection_->has.get();
  ResetOnExit reset(statement);
  return StepForKey(connection_->db.get(), path_, statement, key);
}

std::optional<std::int32_t> SqliteStore::FindInt(std::string_view key) const {
  sqlite3_stmt* statement = connection_->select.get();
  ResetOnExit reset(statement);
  if (!StepForKey(connection_->db.get(), path_, statement, key)) return std::nullopt;
  if (sqlite3_column_type(statement, 0) != SQLITE_INTEGER) return std::nullopt;
  sqlite3_int64 value = sqlite3_column_int64(statement, 0);
  // Only this store writes the file, but a wider integer put there by hand is not an int.
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::string> SqliteStore::FindString(std::string_view key) const {
  sqlite3_stmt* statement = connection_->select.get();
  ResetOnExit reset(statement);
  if (!StepForKey(connection_->db.get(), path_, statement, key)) return std::nullopt;
  if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) return std::nullopt;
  const unsigned char* text = sqlite3_column_text(statement, 0);
  int size = sqlite3_column_bytes(statement, 0);
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

void SqliteStore::SetInt(std::string_view key, std::int32_t value) {
  sqlite3_stmt* statement = connection_->upsert.get();
  ResetOnExit reset(statement);
  BindText(statement, 1, key);
  sqlite3_bind_int64(statement, 2, value);
  if (sqlite3_step(statement) != SQLITE_DONE) {
    ThrowRuntime(connection_->db.get(), path_, "write", key);
  }
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
  sqlite3_stmt* statement = connection_->upsert.get();
  ResetOnExit reset(statement);
  BindText(statement, 1, key);
  BindText(statement, 2, value);
  if (sqlite3_step(statement) != SQLITE_DONE) {
    ThrowRuntime(connection_->db.get(), path_, "write", key);
  }
}

void SqliteStore::DeleteKey(std::string_view key) {
  sqlite3_stmt* statement = connection_->erase.get();
  ResetOnExit reset(statement);
  BindText(statement, 1, key);
  if (sqlite3_step(statement) != SQLITE_DONE) {
    ThrowRuntime(connection_->db.get(), path_, "delete", key);
  }
}

}  // namespace seam
