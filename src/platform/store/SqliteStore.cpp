#include "platform/store/SqliteStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/TextEscape.h"
#include "platform/store/StoreDamage.h"
#include "platform/store/StoreSalvage.h"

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

}  // namespace

namespace detail {

struct StoreConnection {
  DbHandle db;
  Statement upsert;
  Statement erase;
  bool readOnly = false;
};

}  // namespace detail

namespace {

using Values = std::map<std::string, detail::StoreValue, std::less<>>;

constexpr int kBusyWaitMs = 2000;

struct Opened {
  std::unique_ptr<detail::StoreConnection> connection;
  Values values;
  std::string readOnlyReason;  // why the file cannot be written; empty when it can
};

// Why the process may not write the file or create its log beside it, in the system's words;
// empty when nothing stands in the way.
std::string WhyNotWritable(const fs::path& path) {
  std::error_code error;
  if (fs::exists(path, error) && ::access(path.c_str(), W_OK) != 0) return std::strerror(errno);
  fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (::access(folder.c_str(), W_OK) != 0) {
    return "its folder " + folder.string() + " cannot be written: " + std::strerror(errno);
  }
  return {};
}

// A URI naming the file, for opening it with URI parameters.
std::string FileUri(const fs::path& path) {
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(path).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

detail::StoreValue ToValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
      sqlite3_int64 value = sqlite3_column_int64(statement, column);
      // Only this store writes the file, but a wider integer put there by hand is not an int.
      if (value < std::numeric_limits<std::int32_t>::min() ||
          value > std::numeric_limits<std::int32_t>::max()) {
        return std::monostate{};
      }
      return static_cast<std::int32_t>(value);
    }
    case SQLITE_TEXT: {
      const unsigned char* text = sqlite3_column_text(statement, column);
      int size = sqlite3_column_bytes(statement, column);
      return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    }
    default:
      return std::monostate{};
  }
}

std::string KeyText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  int size = sqlite3_column_bytes(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
              : std::string();
}

class Opener {
 public:
  explicit Opener(const fs::path& path) : path_(path) {}

  enum class Mode {
    kJudge,      // open or create, judge the file and read every value
    kReopen,     // open or create a file this store has judged and read already, for writing
    kImmutable,  // judge and read a file in a folder that cannot be written, without its log
  };

  Opened Open(Mode mode = Mode::kJudge) {
    const bool judge = mode != Mode::kReopen;
    Opened opened;
    opened.connection = std::make_unique<detail::StoreConnection>();
    sqlite3* raw = nullptr;
    int code = mode == Mode::kImmutable
                   ? sqlite3_open_v2((FileUri(path_) + "?immutable=1").c_str(), &raw,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                   : sqlite3_open_v2(path_.c_str(), &raw,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    opened.connection->db.reset(raw);
    if (code != SQLITE_OK) {
      std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
      throw StoreError("cannot open or create the store at " + path_.string() + ": " + message);
    }
    db_ = raw;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyWaitMs);

    bool hasTables = true;
    if (judge) {
      // Everything that judges the file only reads it, and closing a connection that judged
      // the file damaged must not fold the log into it or delete the log: a file moved aside
      // keeps the exact bytes it and its log had.
      sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      std::string check = SingleText("PRAGMA quick_check", "check");
      if (check != "ok") throw Damage{"integrity check failed: " + check};
      hasTables = SingleText("SELECT count(*) FROM sqlite_master", "read the tables of") != "0";
      if (hasTables) {
        // A database with tables but none these statements fit is some other program's file.
        Prepare("SELECT key, value FROM entries");
        Prepare("SELECT 1 FROM entries WHERE key = ?1");
      }
      sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }

    if (sqlite3_db_readonly(db_, "main") == 1) {
      opened.connection->readOnly = true;
      opened.readOnlyReason = WhyNotWritable(path_);
      if (opened.readOnlyReason.empty()) {
        opened.readOnlyReason = "SQLite could only open it for reading";
      }
    } else {
      std::string mode = SwitchToWal();
      if (mode != "wal") {
        Log::Write("store: " + path_.string() + " cannot use WAL mode (journal mode is " + mode +
                   "); writes still commit one by one");
      }
      SingleText("PRAGMA synchronous=FULL", "set full sync on");
      Run("CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
          "create the table of");
      hasTables = true;
      opened.connection->upsert =
          Prepare("INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)");
      opened.connection->erase = Prepare("DELETE FROM entries WHERE key = ?1");
    }
    if (judge && hasTables) opened.values = ReadValues();
    return opened;
  }

 private:
  Values ReadValues() {
    Values values;
    Statement statement = Prepare("SELECT key, value FROM entries");
    for (;;) {
      int code = sqlite3_step(statement.get());
      if (code == SQLITE_DONE) break;
      if (code != SQLITE_ROW) Fail(code, "read the values of");
      values.emplace(KeyText(statement.get(), 0), ToValue(statement.get(), 1));
    }
    return values;
  }

  [[noreturn]] void Fail(int code, const std::string& what) {
    std::string message = sqlite3_errmsg(db_);
    if (IsDamageCode(code)) throw Damage{message};
    throw StoreError("cannot " + what + " the store at " + path_.string() + ": " + message);
  }

  // Runs a statement and returns the first column of its first row ("" without rows).
  std::string SingleText(const char* sql, const char* what) {
    Statement statement = Prepare(sql);
    std::string first;
    bool haveFirst = false;
    for (;;) {
      int code = sqlite3_step(statement.get());
      if (code == SQLITE_DONE) break;
      if (code != SQLITE_ROW) Fail(code, what);
      if (!haveFirst) {
        first = KeyText(statement.get(), 0);
        haveFirst = true;
      }
    }
    return first;
  }

  // Moving a rollback-journal file to WAL needs the file to itself. When another connection
  // holds a write lock at that moment (another game opening the same store, say), SQLite
  // answers busy at once instead of waiting, as the wait could deadlock; the switch is then
  // tried again, with nothing held between tries, until the busy wait is spent. Once the other
  // connection has switched the file, the next try finds it in WAL mode already.
  std::string SwitchToWal() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyWaitMs);
    for (;;) {
      Statement statement = Prepare("PRAGMA journal_mode=WAL");
      int code = sqlite3_step(statement.get());
      if (code == SQLITE_ROW) return KeyText(statement.get(), 0);
      if ((code & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) {
        Fail(code, "switch to WAL mode");
      }
      statement.reset();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  void Run(const char* sql, const char* what) {
    Statement statement = Prepare(sql);
    int code = sqlite3_step(statement.get());
    if (code != SQLITE_DONE && code != SQLITE_ROW) Fail(code, what);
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

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
  sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                      SQLITE_UTF8);
}

void BindSalvaged(sqlite3_stmt* statement, int index, const detail::SalvagedValue& value) {
  using Kind = detail::SalvagedValue::Kind;
  switch (value.kind) {
    case Kind::Null:
      sqlite3_bind_null(statement, index);
      break;
    case Kind::Int:
      sqlite3_bind_int64(statement, index, value.integer);
      break;
    case Kind::Real:
      sqlite3_bind_double(statement, index, value.real);
      break;
    case Kind::Text:
      BindText(statement, index, value.bytes);
      break;
    case Kind::Blob:
      sqlite3_bind_blob64(statement, index, value.bytes.data(), value.bytes.size(), SQLITE_STATIC);
      break;
  }
}

// Copies the rows read from the damaged file into the fresh store in one transaction; false
// (and nothing copied) when the fresh store refuses them.
bool CarryOver(detail::StoreConnection& fresh, const std::vector<detail::SalvagedRow>& rows) {
  sqlite3* db = fresh.db.get();
  if (rows.empty()) return true;
  if (fresh.readOnly ||
      sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return false;
  }
  sqlite3_stmt* upsert = fresh.upsert.get();
  for (const detail::SalvagedRow& row : rows) {
    ResetOnExit reset(upsert);
    BindText(upsert, 1, row.key);
    BindSalvaged(upsert, 2, row.value);
    if (sqlite3_step(upsert) != SQLITE_DONE) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

Opened OpenOrReplace(const fs::path& path) {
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
  } catch (const StoreError&) {
    // A folder that cannot be written leaves SQLite no room for the log and index it opens
    // beside the file: the values are read from the file alone, and the game plays on them.
    std::string why = WhyNotWritable(path);
    if (why.empty()) throw;
    std::error_code error;
    if (!fs::exists(path, error)) return Opened{nullptr, {}, why};
    // A log with content holds writes the file lacks; reading without it would go back in time.
    if (fs::file_size(detail::WithSuffix(path, "-wal"), error) > 0 && !error) throw;
    try {
      return Opener(path).Open(Opener::Mode::kImmutable);
    } catch (const Damage&) {
      throw StoreError("cannot read the store at " + path.string() + ": it looks damaged, and " +
                       why + ", so it cannot be moved aside");
    }
  }
  // The failed connection is closed by now, so the file can be renamed.
  fs::path aside = detail::MoveAside(path, reason);
  detail::SalvageResult salvage = detail::SalvageEntries(detail::DamagedPages(aside));
  Opened fresh;
  try {
    fresh = Opener(path).Open();
  } catch (const Damage& damage) {
    throw StoreError("cannot create a fresh store at " + path.string() + ": " + damage.reason);
  }
  bool carried = CarryOver(*fresh.connection, salvage.rows);
  if (carried) {
    for (const detail::SalvagedRow& row : salvage.rows) {
      const detail::SalvagedValue& value = row.value;
      detail::StoreValue kept = std::monostate{};
      if (value.kind == detail::SalvagedValue::Kind::Text) kept = value.bytes;
      if (value.kind == detail::SalvagedValue::Kind::Int &&
          value.integer >= std::numeric_limits<std::int32_t>::min() &&
          value.integer <= std::numeric_limits<std::int32_t>::max()) {
        kept = static_cast<std::int32_t>(value.integer);
      }
      fresh.values.insert_or_assign(row.key, std::move(kept));
    }
  }
  Log::Write("store: " + path.string() + " was damaged (" + reason + "); moved it to " +
             aside.string() +
             " and started a fresh store: " + detail::SalvageReport(salvage, carried));
  return fresh;
}

}  // namespace

SqliteStore::SqliteStore() : SqliteStore(DefaultPath()) {}

SqliteStore::SqliteStore(std::filesystem::path path) : path_(std::move(path)) {
  Opened opened = OpenOrReplace(path_);
  connection_ = std::move(opened.connection);
  values_ = std::move(opened.values);
  if (!opened.readOnlyReason.empty()) {
    warned_ = true;
    Log::Write("store: progress will not be saved: cannot write the store at " + path_.string() +
               " (" + opened.readOnlyReason +
               "); the game plays on with the values in memory and tries the disk again on "
               "later writes");
  }
}

SqliteStore::~SqliteStore() {
  if (unsaved_.empty()) return;
  if (connection_ && !connection_->readOnly)
    sqlite3_busy_timeout(connection_->db.get(), kBusyWaitMs);
  std::string failure;
  if (!TryWrite("write", *unsaved_.begin(), failure)) {
    Log::Write("store: " + std::to_string(unsaved_.size()) +
               " value(s) kept in memory are lost at close: " + failure);
  }
}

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

bool SqliteStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::optional<std::int32_t> SqliteStore::FindInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const auto* value = std::get_if<std::int32_t>(&it->second)) return *value;
  return std::nullopt;
}

std::optional<std::string> SqliteStore::FindString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
  return std::nullopt;
}

void SqliteStore::SetInt(std::string_view key, std::int32_t value) {
  values_.insert_or_assign(std::string(key), value);
  unsaved_.emplace(key);
  Save("write", key);
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
  unsaved_.emplace(key);
  Save("write", key);
}

void SqliteStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;  // nor is it on disk, or it would have been read
  values_.erase(it);
  unsaved_.emplace(key);
  Save("delete", key);
}

void SqliteStore::Save(const char* operation, std::string_view key) {
  std::string failure;
  if (TryWrite(operation, key, failure)) {
    if (warned_) {
      warned_ = false;
      sqlite3_busy_timeout(connection_->db.get(), kBusyWaitMs);
      Log::Write("store: " + path_.string() +
                 " can be written again; the values kept in memory are saved");
    }
    return;
  }
  if (!warned_) {
    warned_ = true;
    Log::Write("store: progress will not be saved: " + failure +
               "; the game plays on with the values in memory and tries the disk again on "
               "later writes");
  }
  // While the disk refuses, a write tries once instead of stalling the game for the whole wait.
  if (connection_ && !connection_->readOnly) sqlite3_busy_timeout(connection_->db.get(), 0);
}

bool SqliteStore::TryWrite(const char* operation, std::string_view key, std::string& failure) {
  const std::string what = "cannot " + std::string(operation) + " key '" + EscapeText(key) +
                           "' in the store at " + path_.string() + ": ";
  if (!connection_ || connection_->readOnly) {
    // Cheap test first: every write of a game on a read-only file comes here.
    if (std::string why = WhyNotWritable(path_); !why.empty()) {
      failure = what + why;
      return false;
    }
    // The read-only connection goes first: connections of one process share the file's
    // shared-memory index, and a new one would inherit its read-only mapping. The index and
    // log, made while the file was read-only, get the file's own permissions back.
    connection_.reset();
    std::error_code error;
    fs::perms perms = fs::status(path_, error).permissions();
    for (const char* suffix : {"-wal", "-shm"}) {
      fs::path companion = detail::WithSuffix(path_, suffix);
      if (!error && fs::exists(companion) && ::access(companion.c_str(), W_OK) != 0) {
        fs::permissions(companion, perms, error);
      }
    }
    try {
      Opened reopened = Opener(path_).Open(Opener::Mode::kReopen);
      connection_ = std::move(reopened.connection);
      if (connection_->readOnly) {
        failure = what + reopened.readOnlyReason;
        return false;
      }
    } catch (const std::exception& problem) {
      failure = what + problem.what();
      return false;
    } catch (const Damage& damage) {
      failure = what + damage.reason;
      return false;
    }
  }
  sqlite3* db = connection_->db.get();
  const bool batch = unsaved_.size() > 1;
  auto fail = [&] {
    failure = what + OneLine(sqlite3_errmsg(db));
    if (batch && !sqlite3_get_autocommit(db)) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return false;
  };
  if (batch && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail();
  }
  for (const std::string& unsaved : unsaved_) {
    auto it = values_.find(unsaved);
    sqlite3_stmt* statement =
        it != values_.end() ? connection_->upsert.get() : connection_->erase.get();
    ResetOnExit reset(statement);
    BindText(statement, 1, unsaved);
    if (it != values_.end()) {
      if (const auto* number = std::get_if<std::int32_t>(&it->second)) {
        sqlite3_bind_int64(statement, 2, *number);
      } else if (const auto* text = std::get_if<std::string>(&it->second)) {
        BindText(statement, 2, *text);
      }
    }
    if (sqlite3_step(statement) != SQLITE_DONE) return fail();
  }
  if (batch && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  unsaved_.clear();
  return true;
}

}  // namespace seam
