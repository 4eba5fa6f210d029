#pragma once
// Reads the entries that can still be read out of a damaged store file, page by page. SQLite
// gives up on a table at the first bad page it meets on its walk; this reader walks the table's
// pages itself and, past a page that does not parse, still reads every page that does, so a
// damaged page loses only the entries stored on it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace seam::detail {

struct SalvagedValue {
  enum class Kind { Null, Int, Real, Text, Blob };
  Kind kind = Kind::Null;
  std::int64_t integer = 0;
  double real = 0;
  std::string bytes;  // text or blob
};

struct SalvagedRow {
  std::string key;
  SalvagedValue value;
};

struct SalvageResult {
  bool readable = false;  // false: the file header itself is not a store's
  std::vector<SalvagedRow> rows;
  int readPages = 0;     // pages of the entries table that parsed
  int damagedPages = 0;  // pages that belong (or may belong) to the table and did not parse
  int damagedCells = 0;  // single entries on otherwise readable pages that did not parse

  // A guess at the entries lost: the average of the readable pages for each damaged page, plus
  // the damaged entries counted one by one.
  long EstimatedLostRows() const;
};

// `file` holds the bytes of a store file, with any write-ahead log already folded in.
SalvageResult SalvageEntries(std::string_view file);

}  // namespace seam::detail
