#pragma once
// The key-value store on disk: one SQLite file in WAL mode. Every write is its own committed
// and synced transaction, so a process killed after a write returns has lost nothing. A file
// that SQLite reports as not a database or as corrupt is renamed aside (kept, never deleted),
// the entries that can still be read from it are carried into a fresh store, and one log line
// says so. A store that cannot be written (a read-only file, a lock held by another process
// past the wait) never stops the game: values are kept in memory, one log line says progress
// is not being saved and why, and every later write (and closing) tries the disk again.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/store/KeyValueStore.h"

namespace seam {

namespace detail {
struct StoreConnection;
// A value of another kind than ours (put in the file by hand) reads as absent of both kinds.
using StoreValue = std::variant<std::monostate, std::int32_t, std::string>;
}  // namespace detail

// The store cannot be opened or created; the message names the file and the operation.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SqliteStore final : public KeyValueStore {
 public:
  // Opens (or creates, with any missing directories) the store at DefaultPath().
  SqliteStore();
  explicit SqliteStore(std::filesystem::path path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  // $SEAMLINE_STORE when set; else $XDG_DATA_HOME/seamline/store.db (when absolute); else
  // $HOME/.local/share/seamline/store.db. Throws StoreError when none of them is set.
  static std::filesystem::path DefaultPath();

  const std::filesystem::path& Path() const { return path_; }
  // False while some written value is held in memory only.
  bool AllSaved() const { return unsaved_.empty(); }

  // Reads come from the values read at open and written since, and never fail. Writes never
  // throw: one the disk refuses is kept in memory and written with the next write that
  // reaches the disk, or when the store is closed.
  bool HasKey(std::string_view key) const override;
  std::optional<std::int32_t> FindInt(std::string_view key) const override;
  std::optional<std::string> FindString(std::string_view key) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;

 private:
  // Writes every unsaved key, or says once why it cannot; `operation` and `key` name the call
  // that asked, for the message.
  void Save(const char* operation, std::string_view key);
  bool TryWrite(const char* operation, std::string_view key, std::string& failure);

  std::filesystem::path path_;
  std::unique_ptr<detail::StoreConnection> connection_;
  std::map<std::string, detail::StoreValue, std::less<>> values_;
  std::set<std::string, std::less<>> unsaved_;  // written or deleted, not yet on disk
  bool warned_ = false;                         // the not-saving line has been written
};

}  // namespace seam
