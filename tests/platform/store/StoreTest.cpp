#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

namespace seam {
namespace {

namespace fs = std::filesystem;

// A fresh directory under the test's temp dir, removed when the test ends.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = fs::path(::testing::TempDir()) /
            ("seamline-store-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<fs::path> AsideFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("store.db.damaged-") && !name.ends_with("-wal") &&
        !name.ends_with("-shm")) {
      found.push_back(entry.path());
    }
  }
  return found;
}

// ---- Behaviour every store shares, run against both implementations ----

struct StoreKind {
  const char* name;
  bool onDisk;
  friend void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }
};

class StoreContractTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  std::unique_ptr<KeyValueStore> Open() {
    if (!GetParam().onDisk) {
      if (!memory_) memory_ = std::make_unique<MemoryStore>();
      return std::make_unique<Proxy>(*memory_);
    }
    return std::make_unique<SqliteStore>(dir_.Path() / "store.db");
  }

 private:
  // Lets a test reopen the memory store the way it reopens the file.
  class Proxy final : public KeyValueStore {
   public:
    explicit Proxy(KeyValueStore& inner) : inner_(inner) {}
    bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
    std::optional<std::int32_t> FindInt(std::string_view key) const override {
      return inner_.FindInt(key);
    }
    std::optional<std::string> FindString(std::string_view key) const override {
      return inner_.FindString(key);
    }
    void SetInt(std::string_view key, std::int32_t value) override { inner_.SetInt(key, value); }
    void SetString(std::string_view key, std::string_view value) override {
      inner_.SetString(key, value);
    }
    void DeleteKey(std::string_view key) override { inner_.DeleteKey(key); }

   private:
    KeyValueStore& inner_;
  };

  TempDir dir_;
  std::unique_ptr<MemoryStore> memory_;
};

TEST_P(StoreContractTest, AbsentKeysReadAsZeroEmptyOrFallback) {
  auto store = Open();
  EXPECT_FALSE(store->HasKey("Coin"));
  EXPECT_EQ(store->GetInt("Coin"), 0);
  EXPECT_EQ(store->GetString("AudioMusicData"), "");
  EXPECT_EQ(store->GetInt("Coin", 7), 7);
  EXPECT_EQ(store->GetString("AudioMusicData", "relax"), "relax");
  EXPECT_EQ(store->FindInt("Coin"), std::nullopt);
  EXPECT_EQ(store->FindString("Coin"), std::nullopt);
  store->DeleteKey("Coin");  // deleting an absent key is harmless
  EXPECT_FALSE(store->HasKey("Coin"));
}

TEST_P(StoreContractTest, OverwriteDeleteAndKindChangeSurviveReopen) {
  {
    auto store = Open();
    store->SetInt("Coin", 10);
    store->SetInt("Coin", 25);
    store->SetString("AudioMusicData", "parkour");
    store->SetString("AudioMusicData", "relax");
    store->SetInt("gone", 1);
    store->DeleteKey("gone");
    store->SetString("flip", "text");
    store->SetInt("flip", 3);
    store->SetInt("low", std::numeric_limits<std::int32_t>::min());
    store->SetInt("high", std::numeric_limits<std::int32_t>::max());
    store->SetString("empty", "");
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("Coin"), 25);
  EXPECT_EQ(store->GetString("AudioMusicData"), "relax");
  EXPECT_FALSE(store->HasKey("gone"));
  EXPECT_EQ(store->GetInt("gone", -1), -1);
  EXPECT_EQ(store->GetInt("flip"), 3);
  EXPECT_EQ(store->FindString("flip"), std::nullopt);
  EXPECT_EQ(store->GetInt("low"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store->GetInt("high"), std::numeric_limits<std::int32_t>::max());
  // An empty string is a value, not an absence.
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->FindString("empty"), std::optional<std::string>(""));
}

// Reading a key as the other kind gives the fallback, as if the key were absent, and does
// not disturb the stored value.
TEST_P(StoreContractTest, ReadingTheOtherKindGivesTheFallback) {
  auto store = Open();
  store->SetString("n", "42");
  store->SetInt("s", 42);
  EXPECT_TRUE(store->HasKey("n"));
  EXPECT_EQ(store->GetInt("n", -5), -5);
  EXPECT_EQ(store->GetString("s", "none"), "none");
  EXPECT_EQ(store->GetString("n"), "42");
  EXPECT_EQ(store->GetInt("s"), 42);
}

TEST_P(StoreContractTest, KeysAndValuesAreTakenLetterForLetter) {
  const std::vector<std::string> keys = {
      "",
      "it's",
      "say \"hi\"",
      "x'); DROP TABLE entries; --",
      "%_*?",
      "line\nbreak\ttab",
      "\xC3\xA9t\xC3\xA9 \xE2\x98\x83",
      std::string("nul\0inside", 10),
      std::string("nul\0other", 9),
      "Coin",
      "coin",
      std::string(5000, 'k'),
  };
  {
    auto store = Open();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      store->SetString(keys[i], "value of " + keys[i]);
    }
  }
  auto store = Open();
  for (const std::string& key : keys) {
    SCOPED_TRACE("key of " + std::to_string(key.size()) + " bytes: " + key.substr(0, 40));
    EXPECT_TRUE(store->HasKey(key));
    EXPECT_EQ(store->GetString(key), "value of " + key);
  }
  EXPECT_FALSE(store->HasKey("nul"));
  // A default view has no characters and may have no pointer: it is still the empty text.
  store->SetInt(std::string_view(), 4);
  EXPECT_EQ(store->GetInt(""), 4);
  store->SetString("blank", std::string_view());
  EXPECT_EQ(store->FindString("blank"), std::optional<std::string>(""));
  store->DeleteKey("it's");
  EXPECT_FALSE(store->HasKey("it's"));
  EXPECT_TRUE(store->HasKey("say \"hi\""));
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContractTest,
                         ::testing::Values(StoreKind{"Memory", false}, StoreKind{"Sqlite", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The file on disk ----

class SqliteStoreTest : public ::testing::Test {
 protected:
  fs::path StorePath() const { return dir_.Path() / "store.db"; }

  // A valid store file spread over many pages.
  void WriteManyPages() {
    SqliteStore store(StorePath());
    for (int i = 0; i < 300; ++i) {
      store.SetString("key" + std::to_string(i), std::string(600, static_cast<char>('a' + i % 26)));
    }
  }

  TempDir dir_;
};

TEST_F(SqliteStoreTest, CreatesMissingDirectories) {
  fs::path path = dir_.Path() / "a" / "b" / "store.db";
  {
    SqliteStore store(path);
    store.SetInt("Coin", 3);
  }
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(SqliteStore(path).GetInt("Coin"), 3);
}

// The child writes, says so through a pipe and is killed on the spot: the parent must find
// everything it was told was written, with no clean close in between.
TEST_F(SqliteStoreTest, WriteSurvivesKillRightAfterIt) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);
    // The store stays open until the kill: leaving its scope would close it cleanly.
    std::optional<SqliteStore> store;
    try {
      store.emplace(StorePath());
      store->SetInt("Coin", 1234);
      store->SetString("AudioMusicData", "relax");
      store->SetInt("ActiveLevelDataxaa", 1);
      store->SetInt("ActiveLevelDataxaa", 2);
      store->SetInt("gone", 9);
      store->DeleteKey("gone");
    } catch (...) {
      ::_exit(1);
    }
    char written = 'w';
    if (::write(pipeEnds[1], &written, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(pipeEnds[1]);
  char report = 0;
  ssize_t got = ::read(pipeEnds[0], &report, 1);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipeEnds[0]);
  ASSERT_EQ(got, 1) << "the child did not report its writes";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // The connection was never closed, so the writes are still in the write-ahead log and
  // opening the store has to recover them from it.
  ASSERT_TRUE(fs::exists(StorePath().string() + "-wal"));

  SqliteStore store(StorePath());
  EXPECT_EQ(store.GetInt("Coin"), 1234);
  EXPECT_EQ(store.GetString("AudioMusicData"), "relax");
  EXPECT_EQ(store.GetInt("ActiveLevelDataxaa"), 2);
  EXPECT_FALSE(store.HasKey("gone"));
}

struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> damage;
  bool rowsSurvive;  // some of the rows are on pages the damage left alone
  friend void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }
};

class DamagedStoreTest : public SqliteStoreTest,
                         public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideKeptLoggedAndReplaced) {
  WriteManyPages();
  GetParam().damage(StorePath());
  const std::string damagedBytes = ReadFile(StorePath());

  Log::Capture capture;
  int carried = 0;
  {
    SqliteStore store(StorePath());
    // What was carried over is what was written, never bytes of a damaged page.
    for (int i = 0; i < 300; ++i) {
      std::string key = "key" + std::to_string(i);
      if (!store.HasKey(key)) continue;
      ++carried;
      EXPECT_EQ(store.GetString(key), std::string(600, static_cast<char>('a' + i % 26))) << key;
    }
    store.SetInt("Coin", 5);
  }
  EXPECT_EQ(carried > 0, GetParam().rowsSurvive) << carried << " rows carried over";
  std::vector<fs::path> aside = AsideFiles(dir_.Path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(ReadFile(aside[0]) == damagedBytes) << "the damaged file's bytes were not kept";
  ASSERT_EQ(capture.Lines().size(), 1u);
  const std::string& line = capture.Lines()[0];
  EXPECT_NE(line.find(StorePath().string()), std::string::npos) << line;
  EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
  EXPECT_NE(line.find("damaged"), std::string::npos) << line;
  EXPECT_NE(line.find(carried ? std::to_string(carried) + " rows carried over" : "nothing"),
            std::string::npos)
      << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;

  // The fresh store is an ordinary one: it keeps its writes and reopens without complaint.
  capture.Clear();
  EXPECT_EQ(SqliteStore(StorePath()).GetInt("Coin"), 5);
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(AsideFiles(dir_.Path()).size(), 1u);
}

void OverwriteMiddle(const fs::path& path, char fill) {
  std::string bytes = ReadFile(path);
  ASSERT_GT(bytes.size(), 16u * 4096u);
  for (std::size_t i = 4 * 4096; i < 12 * 4096; ++i) bytes[i] = fill;
  WriteFile(path, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStoreTest,
    ::testing::Values(
        DamageCase{"ShortGarbage", [](const fs::path& p) { WriteFile(p, "not a database\n"); },
                   false},
        DamageCase{"LongGarbage",
                   [](const fs::path& p) {
                     std::string bytes(64 * 1024, '\0');
                     for (std::size_t i = 0; i < bytes.size(); ++i) {
                       bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
                     }
                     WriteFile(p, bytes);
                   },
                   false},
        DamageCase{"MiddlePagesOverwritten", [](const fs::path& p) { OverwriteMiddle(p, '\xA5'); },
                   true},
        DamageCase{"MiddlePagesZeroed", [](const fs::path& p) { OverwriteMiddle(p, '\0'); }, true},
        DamageCase{"TruncatedToHalf",
                   [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }, true},
        DamageCase{"DatabaseOfAnotherShape",
                   [](const fs::path& p) {
                     fs::remove(p);
                     sqlite3* db = nullptr;
                     ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
                     ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE entries (name, score)", nullptr,
                                            nullptr, nullptr),
                               SQLITE_OK);
                     sqlite3_close(db);
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, DamagedFileTakesItsWriteAheadLogAlong) {
  WriteFile(StorePath(), "garbage");
  WriteFile(StorePath().string() + "-wal", "wal bytes");
  Log::Capture capture;
  SqliteStore store(StorePath());
  std::vector<fs::path> aside = AsideFiles(dir_.Path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), "wal bytes");
  EXPECT_EQ(capture.Lines().size(), 1u);
}

// Two damaged files moved aside within the same second must not overwrite each other.
TEST_F(SqliteStoreTest, RepeatedDamageKeepsEveryDamagedFile) {
  Log::Capture capture;
  WriteFile(StorePath(), "first garbage");
  SqliteStore{StorePath()};
  WriteFile(StorePath(), "second garbage");
  SqliteStore{StorePath()};
  std::vector<std::string> contents;
  for (const fs::path& p : AsideFiles(dir_.Path())) contents.push_back(ReadFile(p));
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first garbage", "second garbage"}));
  EXPECT_EQ(capture.Lines().size(), 2u);
}

// Failures that say nothing about the file's content throw, naming the path, and move nothing.
TEST_F(SqliteStoreTest, UnusablePathThrowsNamingIt) {
  WriteFile(dir_.Path() / "plain-file", "x");
  const fs::path underFile = dir_.Path() / "plain-file" / "store.db";
  const fs::path isDirectory = dir_.Path() / "dir.db";
  fs::create_directories(isDirectory);
  for (const fs::path& path : {underFile, isDirectory}) {
    SCOPED_TRACE(path.string());
    try {
      SqliteStore store(path);
      ADD_FAILURE() << "opened a store at an unusable path";
    } catch (const StoreError& error) {
      EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(SqliteStore(fs::path()), StoreError);
  EXPECT_TRUE(fs::is_directory(isDirectory));
  EXPECT_EQ(ReadFile(dir_.Path() / "plain-file"), "x");
}

TEST_F(SqliteStoreTest, FileLockedByAnotherWriterIsNotTreatedAsDamage) {
  // A rollback-journal database held under an exclusive lock by another connection.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(StorePath().c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(holder,
                   "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                   "INSERT INTO entries VALUES ('Coin', 77);"
                   "BEGIN EXCLUSIVE; INSERT INTO entries VALUES ('x', 1);",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  Log::Capture capture;
  EXPECT_THROW(SqliteStore{StorePath()}, StoreError);
  EXPECT_TRUE(AsideFiles(dir_.Path()).empty());
  EXPECT_TRUE(capture.Lines().empty());
  ASSERT_EQ(sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(holder);
  EXPECT_EQ(SqliteStore(StorePath()).GetInt("Coin"), 77);
}

TEST_F(SqliteStoreTest, OpensWhileAnotherConnectionWritesTheOldJournalFile) {
  // Another game opening the same store at the same moment: it holds a write lock on a file
  // still in rollback-journal mode, which makes SQLite refuse the switch to WAL at once rather
  // than wait. The store tries again until the writer is done, and reads what it wrote.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(StorePath().c_str(), &holder), SQLITE_OK);
  sqlite3_busy_timeout(holder, 5000);
  ASSERT_EQ(
      sqlite3_exec(holder,
                   "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                   "INSERT INTO entries VALUES ('Coin', 77);"
                   "BEGIN IMMEDIATE; INSERT INTO entries VALUES ('Pins', 3);",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  int committed = SQLITE_ERROR;
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    committed = sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  });
  Log::Capture capture;
  std::optional<SqliteStore> store;
  try {
    store.emplace(StorePath());
  } catch (const StoreError& error) {
    ADD_FAILURE() << error.what();
  }
  writer.join();
  sqlite3_close(holder);
  EXPECT_EQ(committed, SQLITE_OK);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("Coin"), 77);
  EXPECT_EQ(store->GetInt("Pins"), 3);
  store->SetInt("Coin", 78);
  EXPECT_TRUE(store->AllSaved());
  EXPECT_TRUE(capture.Lines().empty());
  store.reset();

  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(StorePath().c_str(), &reader), SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(reader, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  sqlite3_finalize(mode);
  sqlite3_close(reader);
  EXPECT_EQ(SqliteStore(StorePath()).GetInt("Coin"), 78);
}

// ---- Salvage: a store with thousands of rows and a few damaged pages ----

constexpr std::uint32_t kPage = 4096;

std::string RowKey(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "row-%05d", i);
  return text;
}

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
}

// Overwrites whole pages with noise; returns the row keys that lived on them.
std::vector<std::string> DamagePages(const fs::path& path, const std::vector<std::uint32_t>& pages,
                                     int rows) {
  std::string bytes = ReadFile(path);
  std::vector<std::string> lost;
  for (int i = 0; i < rows; ++i) {
    std::string key = RowKey(i);
    for (std::uint32_t page : pages) {
      std::string_view content(bytes.data() + (page - 1) * kPage, kPage);
      if (content.find(key) != std::string_view::npos) lost.push_back(key);
    }
  }
  for (std::uint32_t page : pages) {
    for (std::uint32_t i = 0; i < kPage; ++i) {
      bytes[(page - 1) * kPage + i] = static_cast<char>((i * 2654435761u + page) >> 11);
    }
  }
  WriteFile(path, bytes);
  return lost;
}

// The numbers of the pages of one kind (0x02 inner, 0x0A leaf of the entries table).
std::vector<std::uint32_t> PagesOfKind(const fs::path& path, unsigned char kind) {
  std::string bytes = ReadFile(path);
  std::vector<std::uint32_t> pages;
  for (std::uint32_t page = 2; page <= bytes.size() / kPage; ++page) {
    if (static_cast<unsigned char>(bytes[(page - 1) * kPage]) == kind) pages.push_back(page);
  }
  return pages;
}

struct SalvageCase {
  const char* name;
  bool newestInLog;  // the last writes are still in the write-ahead log, not yet in the file
  friend void PrintTo(const SalvageCase& c, std::ostream* out) { *out << c.name; }
};

class SalvageTest : public SqliteStoreTest, public ::testing::WithParamInterface<SalvageCase> {};

// The tree's top page and two leaves are overwritten: SQLite itself reads almost nothing past
// them, yet every row on the other pages, with the coins and the level index, must be carried
// into the fresh store before the game reads it.
TEST_P(SalvageTest, EveryReadableRowIsCarriedIntoTheFreshStore) {
  constexpr int kRows = 4000;
  const fs::path source = dir_.Path() / "source.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(source.c_str(), &db), SQLITE_OK);
  Exec(db,
       "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
       "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; BEGIN");
  for (int i = 0; i < kRows; ++i) {
    Exec(db, "INSERT INTO entries VALUES ('" + RowKey(i) + "', " + std::to_string(i * 7) + ")");
  }
  Exec(db, "INSERT INTO entries VALUES ('Coin', 1234), ('ActiveLevelDataxaa', 'level 3'); COMMIT");
  Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  if (GetParam().newestInLog) Exec(db, "UPDATE entries SET value = 1500 WHERE key = 'Coin'");
  // Copied while the writer is open, as a crash would leave them.
  fs::copy_file(source, StorePath());
  if (fs::exists(source.string() + "-wal")) {
    fs::copy_file(source.string() + "-wal", StorePath().string() + "-wal");
  }
  sqlite3_close(db);

  std::vector<std::uint32_t> inner = PagesOfKind(StorePath(), 0x02);
  std::vector<std::uint32_t> leaves = PagesOfKind(StorePath(), 0x0A);
  ASSERT_EQ(inner.size(), 1u);
  ASSERT_GT(leaves.size(), 10u);
  // Leaves from the middle: the first holds the coins, which the log may update.
  std::vector<std::string> lost = DamagePages(
      StorePath(), {inner[0], leaves[leaves.size() / 3], leaves[2 * leaves.size() / 3]}, kRows);
  ASSERT_GT(lost.size(), 100u);

  Log::Capture capture;
  SqliteStore store(StorePath());
  EXPECT_EQ(store.GetInt("Coin"), GetParam().newestInLog ? 1500 : 1234);
  EXPECT_EQ(store.GetString("ActiveLevelDataxaa"), "level 3");
  int missing = 0;
  for (int i = 0; i < kRows; ++i) {
    std::string key = RowKey(i);
    bool onDamagedPage = std::find(lost.begin(), lost.end(), key) != lost.end();
    if (onDamagedPage) {
      EXPECT_FALSE(store.HasKey(key)) << key;
    } else if (store.GetInt(key, -1) != i * 7) {
      ++missing;
    }
  }
  EXPECT_EQ(missing, 0) << "rows on undamaged pages were not carried over";
  const std::size_t carried = kRows + 2 - lost.size();
  ASSERT_EQ(capture.Lines().size(), 1u);
  const std::string& line = capture.Lines()[0];
  EXPECT_NE(line.find(std::to_string(carried) + " rows carried over"), std::string::npos) << line;
  EXPECT_NE(line.find(" lost on 3 unreadable pages"), std::string::npos) << line;

  // The rows are in the file, not only in memory.
  EXPECT_EQ(SqliteStore(StorePath()).GetInt(RowKey(kRows - 1)), (kRows - 1) * 7);
}

INSTANTIATE_TEST_SUITE_P(Salvage, SalvageTest,
                         ::testing::Values(SalvageCase{"AllInTheFile", false},
                                           SalvageCase{"NewestInTheLog", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A store the game cannot write ----

std::string OnlyLine(const Log::Capture& capture) {
  EXPECT_EQ(capture.Lines().size(), 1u);
  return capture.Lines().empty() ? "" : capture.Lines()[0];
}

// Runs `body` in a child process as a user bound by file permissions: as nobody when the tests
// run as root, since root writes read-only files anyway. Failures inside are printed by the
// child and fail the test here.
void RunUnprivileged(const fs::path& dir, const std::function<void()>& body) {
  fs::permissions(dir, fs::perms::all);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    body();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the unprivileged part failed (status " << status << "; its failures are above)";
}

struct ReadOnlyCase {
  const char* name;
  bool fileExists;  // false: the store is yet to be made, in a folder that cannot be written
  bool lockFolder;  // the folder cannot be written (else the file itself)
  friend void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }
};

class ReadOnlyStoreTest : public SqliteStoreTest,
                          public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyStoreTest, PlaysOnInMemoryAndSavesOnceWritable) {
  const ReadOnlyCase& c = GetParam();
  RunUnprivileged(dir_.Path(), [&] {
    const fs::path folder = dir_.Path() / "data";
    const fs::path path = folder / "store.db";
    fs::create_directories(folder);
    if (c.fileExists) {
      SqliteStore store(path);
      store.SetInt("Coin", 7);
      store.SetInt("old", 1);
    }
    const fs::path locked = c.lockFolder ? folder : path;
    const fs::perms writable = fs::status(locked).permissions();
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string before = c.fileExists ? ReadFile(path) : "";
    {
      Log::Capture capture;
      SqliteStore store(path);
      // Only reading: one line at start, naming the file and why.
      std::string line = OnlyLine(capture);
      EXPECT_NE(line.find("progress will not be saved: cannot write the store at " + path.string()),
                std::string::npos)
          << line;
      EXPECT_NE(line.find("Permission denied"), std::string::npos) << line;
      EXPECT_EQ(store.GetInt("Coin"), c.fileExists ? 7 : 0);

      // Writing plays on in memory, without another word.
      store.SetInt("Coin", 8);
      store.SetString("AudioMusicData", "relax");
      store.DeleteKey("old");
      EXPECT_EQ(store.GetInt("Coin"), 8);
      EXPECT_EQ(store.GetString("AudioMusicData"), "relax");
      EXPECT_FALSE(store.HasKey("old"));
      EXPECT_FALSE(store.AllSaved());
      EXPECT_EQ(capture.Lines().size(), 1u);
      EXPECT_EQ(fs::exists(path), c.fileExists);
      if (c.fileExists) {
        EXPECT_TRUE(ReadFile(path) == before);
      }

      // Once the disk takes writes, the next write saves everything kept in memory.
      fs::permissions(locked, writable);
      store.SetInt("Level", 2);
      EXPECT_TRUE(store.AllSaved());
      ASSERT_EQ(capture.Lines().size(), 2u);
      EXPECT_NE(capture.Lines()[1].find("can be written again"), std::string::npos);
    }
    SqliteStore store(path);
    EXPECT_EQ(store.GetInt("Coin"), 8);
    EXPECT_EQ(store.GetString("AudioMusicData"), "relax");
    EXPECT_FALSE(store.HasKey("old"));
    EXPECT_EQ(store.GetInt("Level"), 2);
  });
}

INSTANTIATE_TEST_SUITE_P(ReadOnly, ReadOnlyStoreTest,
                         ::testing::Values(ReadOnlyCase{"File", true, false},
                                           ReadOnlyCase{"Folder", true, true},
                                           ReadOnlyCase{"NoFileYetInFolder", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LockCase {
  const char* name;
  bool writeAfterRelease;  // false: nothing is written after the lock goes; closing saves
  friend void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }
};

class LockedStoreTest : public SqliteStoreTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockedStoreTest, WritesWaitInMemoryUntilTheLockGoes) {
  { SqliteStore(StorePath()).SetInt("Coin", 7); }
  Log::Capture capture;
  {
    SqliteStore store(StorePath());
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &holder), SQLITE_OK);
    Exec(holder, "BEGIN IMMEDIATE; INSERT INTO entries VALUES ('other', 1)");

    store.SetInt("Coin", 8);
    store.SetInt("ActiveLevelDataxaa", 3);
    EXPECT_EQ(store.GetInt("Coin"), 8);
    EXPECT_EQ(store.GetInt("ActiveLevelDataxaa"), 3);
    std::string line = OnlyLine(capture);
    EXPECT_NE(line.find("progress will not be saved: cannot write key 'Coin' in the store at " +
                        StorePath().string() + ": database is locked"),
              std::string::npos)
        << line;

    Exec(holder, "ROLLBACK");
    sqlite3_close(holder);
    if (GetParam().writeAfterRelease) {
      store.SetInt("Pins", 4);
      EXPECT_TRUE(store.AllSaved());
    }
  }
  SqliteStore store(StorePath());
  EXPECT_EQ(store.GetInt("Coin"), 8);
  EXPECT_EQ(store.GetInt("ActiveLevelDataxaa"), 3);
  EXPECT_EQ(store.GetInt("Pins"), GetParam().writeAfterRelease ? 4 : 0);
  EXPECT_FALSE(store.HasKey("other"));
}

INSTANTIATE_TEST_SUITE_P(Lock, LockedStoreTest,
                         ::testing::Values(LockCase{"SavedByTheNextWrite", true},
                                           LockCase{"SavedAtClose", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets or clears the store's environment variables for one test and puts them back after.
class StoreEnvironment {
 public:
  StoreEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~StoreEnvironment() {
    for (std::size_t i = 0; i < std::size(kNames); ++i) Set(kNames[i], saved_[i]);
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  static constexpr const char* kNames[] = {"SEAMLINE_STORE", "XDG_DATA_HOME", "HOME"};

 private:
  std::vector<std::optional<std::string>> saved_;
};

TEST(SqliteStoreDefaultPathTest, FollowsOverrideThenDataHomeThenHome) {
  struct Case {
    std::optional<std::string> store, dataHome, home;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"/s/my.db", "/xdg", "/home/p", "/s/my.db"},
      {"", "/xdg", "/home/p", "/xdg/seamline/store.db"},
      {std::nullopt, "/xdg", "/home/p", "/xdg/seamline/store.db"},
      {std::nullopt, "", "/home/p", "/home/p/.local/share/seamline/store.db"},
      {std::nullopt, "relative/xdg", "/home/p", "/home/p/.local/share/seamline/store.db"},
      {std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/seamline/store.db"},
  };
  StoreEnvironment restore;
  for (const Case& c : cases) {
    StoreEnvironment::Set("SEAMLINE_STORE", c.store);
    StoreEnvironment::Set("XDG_DATA_HOME", c.dataHome);
    StoreEnvironment::Set("HOME", c.home);
    EXPECT_EQ(SqliteStore::DefaultPath(), fs::path(c.expected))
        << c.store.value_or("(unset)") << " " << c.dataHome.value_or("(unset)");
  }
  StoreEnvironment::Set("SEAMLINE_STORE", std::nullopt);
  StoreEnvironment::Set("XDG_DATA_HOME", std::nullopt);
  StoreEnvironment::Set("HOME", std::nullopt);
  EXPECT_THROW(SqliteStore::DefaultPath(), StoreError);
}

TEST_F(SqliteStoreTest, DefaultConstructorOpensTheOverriddenPath) {
  StoreEnvironment restore;
  fs::path path = dir_.Path() / "env" / "override.db";
  StoreEnvironment::Set("SEAMLINE_STORE", path.string());
  {
    SqliteStore store;
    EXPECT_EQ(store.Path(), path);
    store.SetInt("Coin", 8);
  }
  EXPECT_EQ(SqliteStore(path).GetInt("Coin"), 8);
}

}  // namespace
}  // namespace seam
