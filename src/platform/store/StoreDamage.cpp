/*
 * Moves a damaged store out of the way, turns it into one block of bytes for the salvage reader,
 * and words the outcome for the log. The steps depend on their order: DamagedPages takes the path
 * that MoveAside returned, and SalvageReport needs both the salvage result and whether its rows
 * reached the fresh store. The files share names rather than state, since SQLite finds a log or
 * journal by the database's name plus a suffix.
 */
#include "platform/store/StoreDamage.h"

#include <sqlite3.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

namespace seam::detail {
namespace {

namespace fs = std::filesystem;

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &parts);
  return text;
}

const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// A name next to the damaged file that neither it nor its companions already use.
fs::path AsideName(const fs::path& path) {
  // The first try has no counter; a second within the same second ends in "-2", the next in "-3".
  std::string base = path.native() + ".damaged-" + UtcStamp();
  for (int attempt = 1;; ++attempt) {
    fs::path candidate =
        attempt == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(attempt));
    // A rename on POSIX silently replaces an existing target, so the companions' names must be
    // free as well, or an earlier damaged copy would lose its log.
    bool taken = fs::exists(candidate);
    for (const char* suffix : kCompanionSuffixes)
      taken = taken || fs::exists(WithSuffix(candidate, suffix));
    if (!taken) return candidate;
  }
}

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
  return fs::path(path.native() + suffix);
}

fs::path MoveAside(const fs::path& path, const std::string& reason) {
  fs::path target = AsideName(path);
  std::error_code error;
  fs::rename(path, target, error);
  if (error) {
    throw StoreError("the store at " + path.string() + " is damaged (" + reason +
                     ") and could not be moved aside to " + target.string() + ": " +
                     error.message());
  }
  // The companions must leave too: a log left at the old path would sit beside the fresh store
  // under the name SQLite looks for.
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

std::string DamagedPages(const fs::path& aside) {
  bool companions = false;
  std::error_code error;
  for (const char* suffix : {"-wal", "-journal"}) {
    companions = companions || fs::file_size(WithSuffix(aside, suffix), error) > 0;
  }
  if (!companions) return ReadWholeFile(aside);
  fs::path copy = WithSuffix(aside, ".salvage");
  fs::copy_file(aside, copy, fs::copy_options::overwrite_existing, error);
  for (const char* suffix : {"-wal", "-journal"}) {
    if (fs::exists(WithSuffix(aside, suffix))) {
      fs::copy_file(WithSuffix(aside, suffix), WithSuffix(copy, suffix),
                    fs::copy_options::overwrite_existing, error);
    }
  }
  // Reading schema_version makes SQLite open the copy's contents, which rolls back a hot journal;
  // the checkpoint then moves the log's pages into the main file.
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    // Errors only mean the log could not be folded in; the pages are read as they are.
    sqlite3_exec(db, "PRAGMA schema_version; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr,
                 nullptr);
  }
  // Closed even after a failed open, because SQLite can hand back a handle then too; closing null
  // does nothing.
  sqlite3_close_v2(db);
  std::string bytes = ReadWholeFile(copy);
  fs::remove(copy, error);
  for (const char* suffix : kCompanionSuffixes) fs::remove(WithSuffix(copy, suffix), error);
  return bytes;
}

// With 90 rows from 9 read pages and 1 damaged page this gives "90 rows carried over, about 10
// lost on 1 unreadable page". "About" is dropped when only single cells were lost, as those are
// counted, not estimated.
std::string SalvageReport(const SalvageResult& salvage, bool carried) {
  if (!salvage.readable) return "nothing in it could be read as a store";
  std::string saved = std::to_string(salvage.rows.size()) + " rows";
  if (!carried) return "the " + saved + " still readable in it could not be copied over";
  long lost = salvage.EstimatedLostRows();
  if (salvage.damagedPages == 0 && lost == 0) return "all " + saved + " in it carried over";
  std::string report = saved + " carried over, ";
  if (salvage.damagedPages > 0 && salvage.readPages == 0) {
    report += "an unknown number lost";
  } else {
    report += (salvage.damagedPages > 0 ? "about " : "") + std::to_string(lost) + " lost";
  }
  if (salvage.damagedPages > 0) {
    report += " on " + std::to_string(salvage.damagedPages) + " unreadable page" +
              (salvage.damagedPages == 1 ? "" : "s");
  }
  return report;
}

}  // namespace seam::detail
