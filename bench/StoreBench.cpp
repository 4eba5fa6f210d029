// Cost of one durable store write against bare baselines in the same run: the memory store
// (no disk at all), raw SQLite inside one explicit transaction (no commit per write), and raw
// SQLite committing every write with the same journal settings as the store (the price of
// durability alone, without the store's own work).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

// The level-end writes touch a handful of keys over and over.
const std::array<std::string, 8>& Keys() {
  static const std::array<std::string, 8> keys = {
      "Coin",        "startCounter",    "arrangement",    "ActiveLevelDataxaa",
      "FakeLevelId", "VibrationVolume", "AudioMusicData", "Master"};
  return keys;
}

class BenchDir {
 public:
  explicit BenchDir(const char* name)
      : path_(fs::temp_directory_path() /
              ("seamline-bench-" + std::string(name) + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~BenchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path File() const { return path_ / "store.db"; }

 private:
  fs::path path_;
};

struct RawDb {
  explicit RawDb(const fs::path& path, const char* sync = "PRAGMA synchronous=FULL") {
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("open failed");
    Exec("PRAGMA journal_mode=WAL");
    Exec(sync);
    Exec("CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)", -1,
                       &insert, nullptr);
  }
  ~RawDb() {
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  void Exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db));
    }
  }
  void Insert(const std::string& key, std::int32_t value) {
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 2, value);
    if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_reset(insert);
  }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
};

void BM_StoreWrite_MemoryStore(benchmark::State& state) {
  seam::MemoryStore store;
  std::int32_t value = 0;
  for (auto _ : state) {
    store.SetInt(Keys()[static_cast<std::size_t>(value) % Keys().size()], value);
    ++value;
  }
}
BENCHMARK(BM_StoreWrite_MemoryStore);

void BM_StoreWrite_RawSqliteOneTransaction(benchmark::State& state) {
  BenchDir dir("raw-txn");
  RawDb raw(dir.File());
  raw.Exec("BEGIN");
  std::int32_t value = 0;
  for (auto _ : state) {
    raw.Insert(Keys()[static_cast<std::size_t>(value) % Keys().size()], value);
    ++value;
  }
  raw.Exec("COMMIT");
}
BENCHMARK(BM_StoreWrite_RawSqliteOneTransaction)->UseRealTime();

void BM_StoreWrite_RawSqliteCommitEach(benchmark::State& state) {
  BenchDir dir("raw-each");
  RawDb raw(dir.File());
  std::int32_t value = 0;
  for (auto _ : state) {
    raw.Insert(Keys()[static_cast<std::size_t>(value) % Keys().size()], value);
    ++value;
  }
}
BENCHMARK(BM_StoreWrite_RawSqliteCommitEach)->UseRealTime();

// The same with the log synced only at checkpoints: still safe against a killed process, not
// against power loss. Shown so the cost of the store's choice of full sync stays visible.
void BM_StoreWrite_RawSqliteCommitEachNormalSync(benchmark::State& state) {
  BenchDir dir("raw-normal");
  RawDb raw(dir.File(), "PRAGMA synchronous=NORMAL");
  std::int32_t value = 0;
  for (auto _ : state) {
    raw.Insert(Keys()[static_cast<std::size_t>(value) % Keys().size()], value);
    ++value;
  }
}
BENCHMARK(BM_StoreWrite_RawSqliteCommitEachNormalSync)->UseRealTime();

void BM_StoreWrite_SqliteStore(benchmark::State& state) {
  BenchDir dir("store");
  seam::SqliteStore store(dir.File());
  std::int32_t value = 0;
  for (auto _ : state) {
    store.SetInt(Keys()[static_cast<std::size_t>(value) % Keys().size()], value);
    ++value;
  }
}
BENCHMARK(BM_StoreWrite_SqliteStore)->UseRealTime();

void BM_StoreRead_MemoryStore(benchmark::State& state) {
  seam::MemoryStore store;
  for (const std::string& key : Keys()) store.SetInt(key, 1);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(Keys()[i++ % Keys().size()]));
}
BENCHMARK(BM_StoreRead_MemoryStore);

void BM_StoreRead_SqliteStore(benchmark::State& state) {
  BenchDir dir("store-read");
  seam::SqliteStore store(dir.File());
  for (const std::string& key : Keys()) store.SetInt(key, 1);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(Keys()[i++ % Keys().size()]));
}
BENCHMARK(BM_StoreRead_SqliteStore)->UseRealTime();

}  // namespace
