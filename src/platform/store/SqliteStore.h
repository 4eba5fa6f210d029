#pragma once
// The key-value store on disk: one SQLite file in WAL mode. Every write is its own committed
// and synced transaction, so a process killed after a write returns has lost nothing. A file
// that SQLite reports as not a database or as corrupt is renamed aside (kept, never deleted),
// reported in one log line, and a fresh store is used in its place.

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "platform/store/KeyValueStore.h"

namespace seam {

namespace detail {
struct StoreConnection;
}

// The store cannot be opened, created or written; the message names the file.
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

  // Reads and writes throw StoreError when SQLite fails at run time (disk full, file locked
  // by another process past the wait, ...): a write that throws was not stored.
  bool HasKey(std::string_view key) const override;
  std::optional<std::int32_t> FindInt(std::string_view key) const override;
  std::optional<std::string> FindString(std::string_view key) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;

 private:
  std::filesystem::path path_;
  std::unique_ptr<detail::StoreConnection> connection_;
};

}  // namespace seam
