#pragma once
// What the on-disk store does with a damaged file: move it aside with its journal files (kept,
// never deleted), read its pages with the log folded in, and say in one line what was carried
// over. Used by SqliteStore only.

#include <filesystem>
#include <string>

#include "platform/store/SqliteStore.h"
#include "platform/store/StoreSalvage.h"

namespace seam::detail {

std::filesystem::path WithSuffix(const std::filesystem::path& path, const std::string& suffix);
// Renames the file and its journal files to a free name beside it and returns that name;
// throws StoreError when they cannot be moved.
std::filesystem::path MoveAside(const std::filesystem::path& path, const std::string& reason);
// The moved file's pages with its write-ahead log (or hot journal) folded in. SQLite does the
// folding on a copy, so the file moved aside keeps its exact bytes; the copy is removed.
std::string DamagedPages(const std::filesystem::path& aside);
// How many rows were carried into the fresh store and lost, for the one log line.
std::string SalvageReport(const SalvageResult& salvage, bool carried);

}  // namespace seam::detail
