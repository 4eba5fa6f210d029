/*
 * Parses SQLite's file format directly, without the library, to pull key and value rows out of a
 * file with bad pages. Salvager checks the file header, marks free pages, looks up the entries
 * table's root in the schema, walks that tree, and then sweeps the pages the walk did not reach.
 * Each page read goes through page header, cell offset, payload and record decoding, and a failure
 * at any step drops just that cell or page. The steps share accounted_, which stops loops, keeps a
 * page from being read twice and decides what counts as damage, so their order matters.
 */
#include "platform/store/StoreSalvage.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_set>

namespace seam::detail {
namespace {

// Page kinds, from the first byte of a page's header.
constexpr unsigned char kIndexInterior = 0x02;
constexpr unsigned char kTableInterior = 0x05;
constexpr unsigned char kIndexLeaf = 0x0A;
constexpr unsigned char kTableLeaf = 0x0D;

std::uint32_t Be16(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 8) | p[1];
}
std::uint32_t Be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// Reads one variable-length integer; the number of bytes it took, 0 when it runs past `end`.
int ReadVarint(const unsigned char* p, const unsigned char* end, std::uint64_t& out) {
  // Each byte gives seven bits, high bits first, while its top bit says more follow: 0x81 0x01 is
  // (1 << 7) | 1 = 129 in two bytes. A ninth byte gives all eight of its bits, which fills 64.
  std::uint64_t value = 0;
  for (int i = 0; i < 9; ++i) {
    if (p + i >= end) return 0;
    if (i == 8) {
      out = (value << 8) | p[i];
      return 9;
    }
    value = (value << 7) | (p[i] & 0x7f);
    if (!(p[i] & 0x80)) {
      out = value;
      return i + 1;
    }
  }
  return 0;
}

// The byte length of a record column of the given serial type; nothing for the reserved types.
std::optional<std::uint64_t> ColumnSize(std::uint64_t type) {
  // Types 5 and 6 break the run of sizes: they take 6 and 8 bytes. From 12 up, even types are
  // blobs and odd ones text, so 22 is a 5-byte blob and 23 a 5-byte text.
  static constexpr std::uint64_t kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
  if (type < 10) return kFixed[type];
  if (type < 12) return std::nullopt;
  return (type - 12) / 2;
}

// The caller must have checked that `size` bytes are present at `body`; nothing is checked here.
SalvagedValue DecodeColumn(std::uint64_t type, const unsigned char* body, std::uint64_t size) {
  SalvagedValue value;
  if (type == 0) return value;
  // Types 8 and 9 are the constants 0 and 1 and take no bytes in the body.
  if (type == 8 || type == 9) {
    value.kind = SalvagedValue::Kind::Int;
    value.integer = type == 9 ? 1 : 0;
    return value;
  }
  if (type <= 7) {
    std::uint64_t bits = 0;
    for (std::uint64_t i = 0; i < size; ++i) bits = (bits << 8) | body[i];
    if (type == 7) {
      value.kind = SalvagedValue::Kind::Real;
      // The loop has already put the big-endian bytes in host order, so the bits can be copied
      // straight into the double.
      std::memcpy(&value.real, &bits, sizeof bits);
      return value;
    }
    // Sign-extend from the stored width.
    unsigned shift = static_cast<unsigned>(64 - 8 * size);
    // A one-byte 0xFE is shifted left by 56 and back, which gives -2. Sizes here run from 1 to 8,
    // so the shift stays below 64.
    value.kind = SalvagedValue::Kind::Int;
    value.integer = shift == 0 ? static_cast<std::int64_t>(bits)
                               : static_cast<std::int64_t>(bits << shift) >> shift;
    return value;
  }
  value.kind = type % 2 ? SalvagedValue::Kind::Text : SalvagedValue::Kind::Blob;
  value.bytes.assign(reinterpret_cast<const char*>(body), static_cast<std::size_t>(size));
  return value;
}

// Splits a record into its columns; nothing when its header and body do not add up.
std::optional<std::vector<SalvagedValue>> DecodeRecord(std::string_view payload) {
  const auto* begin = reinterpret_cast<const unsigned char*>(payload.data());
  const unsigned char* end = begin + payload.size();
  // The header length counts its own bytes. Key "level" with value 7 is header 03 17 01 (length,
  // 5-byte text, 1-byte integer) and 6 bytes of body, 9 in all.
  std::uint64_t headerSize = 0;
  int used = ReadVarint(begin, end, headerSize);
  if (used == 0 || headerSize < static_cast<std::uint64_t>(used) || headerSize > payload.size()) {
    return std::nullopt;
  }
  std::vector<std::uint64_t> types;
  const unsigned char* at = begin + used;
  const unsigned char* headerEnd = begin + headerSize;
  std::uint64_t bodySize = 0;
  while (at < headerEnd) {
    std::uint64_t type = 0;
    int n = ReadVarint(at, headerEnd, type);
    if (n == 0) return std::nullopt;
    std::optional<std::uint64_t> size = ColumnSize(type);
    // Bounding each column by the payload keeps the sum below from wrapping round on a garbage
    // type.
    if (!size || *size > payload.size()) return std::nullopt;
    bodySize += *size;
    types.push_back(type);
    at += n;
  }
  // Requiring an exact match rejects most garbage, and it makes the unchecked reads in the next
  // loop stay inside the payload.
  if (bodySize != payload.size() - headerSize) return std::nullopt;
  std::vector<SalvagedValue> columns;
  const unsigned char* body = headerEnd;
  for (std::uint64_t type : types) {
    std::uint64_t size = *ColumnSize(type);
    columns.push_back(DecodeColumn(type, body, size));
    body += size;
  }
  return columns;
}

// Serves one Run, which moves the result out. It holds only a view, so the file's bytes must
// outlive it.
class Salvager {
 public:
  explicit Salvager(std::string_view file) : file_(file) {}

  SalvageResult Run() {
    if (!ReadFileHeader()) return std::move(result_);
    // Page numbers start at 1, so slot 0 is unused.
    accounted_.assign(pageCount_ + 1, 0);
    failed_.assign(pageCount_ + 1, 0);
    // Free pages are marked before anything is read, because they can still hold old entries that
    // the sweep would otherwise bring back.
    AccountFreelist();
    std::optional<std::uint32_t> root = FindEntriesRoot();
    // Returning before `readable` is set makes a foreign table look the same to the caller as a
    // file that is no store.
    if (!shapeFits_) return std::move(result_);
    result_.readable = true;
    if (root) WalkEntries(*root);
    // Pages no walk reached: subtrees below a damaged page, or the whole table when the
    // schema could not say where it starts.
    for (std::uint32_t page = 1; page <= pageCount_; ++page) {
      if (accounted_[page]) continue;
      unsigned char kind = Page(page)[HeaderOffset(page)];
      if (kind != kIndexLeaf && kind != kIndexInterior) continue;
      // The children can be ignored because this loop visits every page number itself.
      std::vector<std::uint32_t> ignoredChildren;
      if (ReadIndexPage(page, ignoredChildren)) failed_[page] = 0;
    }
    for (std::uint32_t page = 1; page <= pageCount_; ++page) {
      // An all-zero page counts as damaged only when the tree points to it; otherwise nothing
      // shows that it held entries.
      if (!accounted_[page] && (failed_[page] || !AllZero(page))) ++result_.damagedPages;
    }
    result_.damagedPages += missingPages_;
    return std::move(result_);
  }

 private:
  bool ReadFileHeader() {
    static constexpr char kMagic[] = "SQLite format 3";
    // sizeof takes in the closing zero byte, which is part of the 16-byte signature.
    if (file_.size() < 100 || std::memcmp(file_.data(), kMagic, sizeof kMagic) != 0) return false;
    const auto* header = reinterpret_cast<const unsigned char*>(file_.data());
    std::uint32_t size = Be16(header + 16);
    // 65536 does not fit the two-byte field, so the format stores it as 1.
    if (size == 1) size = 65536;
    if (size < 512 || size > 65536 || (size & (size - 1)) != 0) return false;
    std::uint32_t reserved = header[20];
    // The reserved bytes at each page's end hold no cells. The format's floor of 480 usable bytes
    // also keeps the fixed header reads and the size formulas below in range.
    if (size - reserved < 480) return false;
    pageSize_ = size;
    usable_ = size - reserved;
    // The division drops a partial last page, so a page that passes InFile is wholly present.
    pageCount_ = static_cast<std::uint32_t>(file_.size() / size);
    return pageCount_ >= 1;
  }

  // The page must have passed InFile: page 0 would wrap round and point far outside the file.
  const unsigned char* Page(std::uint32_t page) const {
    return reinterpret_cast<const unsigned char*>(file_.data()) +
           static_cast<std::size_t>(page - 1) * pageSize_;
  }
  bool InFile(std::uint32_t page) const { return page >= 1 && page <= pageCount_; }
  // Page 1 begins with the 100-byte file header, and its own page header follows that. Cell
  // offsets still count from the start of the page.
  static std::size_t HeaderOffset(std::uint32_t page) { return page == 1 ? 100 : 0; }

  bool AllZero(std::uint32_t page) const {
    const unsigned char* data = Page(page);
    for (std::uint32_t i = 0; i < pageSize_; ++i) {
      if (data[i] != 0) return false;
    }
    return true;
  }

  // Freed pages hold nothing of the table; they are known, not damaged.
  void AccountFreelist() {
    const auto* header = reinterpret_cast<const unsigned char*>(file_.data());
    std::uint32_t trunk = Be32(header + 32);
    // The accounted_ test ends the walk when a damaged link leads back to an earlier trunk.
    while (InFile(trunk) && !accounted_[trunk]) {
      accounted_[trunk] = 1;
      const unsigned char* data = Page(trunk);
      std::uint32_t leaves = Be32(data + 4);
      // A trunk holds the next trunk's number, a count and then the leaf numbers, so 4096 usable
      // bytes have room for 4096 / 4 - 2 = 1022 leaves. A larger count is garbage, and the link
      // beside it is not followed either.
      if (leaves > usable_ / 4 - 2) break;
      for (std::uint32_t i = 0; i < leaves; ++i) {
        std::uint32_t leaf = Be32(data + 8 + 4 * i);
        if (InFile(leaf)) accounted_[leaf] = 1;
      }
      trunk = Be32(data);
    }
  }

  // Gathers a cell's payload of `size` bytes that starts at `offset` on the page, following its
  // overflow pages; nothing when it does not fit the page or the chain breaks.
  std::optional<std::string> Payload(const unsigned char* data, std::size_t offset,
                                     std::uint64_t size, std::uint64_t maxLocal,
                                     std::vector<std::uint32_t>& overflow) const {
    // With 4096 usable bytes minLocal is 489 and an index page's maxLocal is 1002. A payload of
    // 5000 keeps 489 + 4511 % 4092 = 908 bytes here and fills one overflow page with 4092. One of
    // 3000 would come to 3000, over the limit, so it keeps 489 and spills 2511.
    const std::uint64_t minLocal = (usable_ - 12) * 32 / 255 - 23;
    std::uint64_t local = size;
    if (size > maxLocal) {
      std::uint64_t spread = minLocal + (size - minLocal) % (usable_ - 4);
      local = spread <= maxLocal ? spread : minLocal;
    }
    bool spills = local < size;
    if (offset + local + (spills ? 4 : 0) > usable_) return std::nullopt;
    // A payload cannot be larger than the file, so a garbage length is refused before its overflow
    // chain is followed.
    if (size > static_cast<std::uint64_t>(pageCount_) * usable_) return std::nullopt;
    std::string payload(reinterpret_cast<const char*>(data + offset), local);
    if (!spills) return payload;
    std::uint32_t next = Be32(data + offset + local);
    std::uint64_t remaining = size - local;
    while (remaining > 0) {
      // A page already accounted for belongs to something else, so the chain is broken. The
      // chain's pages are only listed here; the caller marks them once the record parses, so a bad
      // cell cannot claim pages that belong to others.
      if (!InFile(next) || accounted_[next] || overflow.size() > pageCount_) return std::nullopt;
      overflow.push_back(next);
      const unsigned char* page = Page(next);
      std::uint64_t take = std::min<std::uint64_t>(remaining, usable_ - 4);
      payload.append(reinterpret_cast<const char*>(page + 4), take);
      remaining -= take;
      next = Be32(page);
    }
    return payload;
  }

  struct PageHeader {
    unsigned char kind = 0;
    std::uint32_t cells = 0;
    std::size_t pointers = 0;  // offset of the cell pointer array
    std::uint32_t rightChild = 0;
  };

  std::optional<PageHeader> ReadPageHeader(std::uint32_t page) const {
    const unsigned char* data = Page(page);
    std::size_t at = HeaderOffset(page);
    PageHeader header;
    header.kind = data[at];
    bool interior = header.kind == kIndexInterior || header.kind == kTableInterior;
    if (!interior && header.kind != kIndexLeaf && header.kind != kTableLeaf) return std::nullopt;
    header.cells = Be16(data + at + 3);
    // Interior pages have four more header bytes, the number of the rightmost child, before the
    // pointer array.
    header.pointers = at + (interior ? 12 : 8);
    if (interior) header.rightChild = Be32(data + at + 8);
    if (header.pointers + 2 * std::size_t{header.cells} > usable_) return std::nullopt;
    return header;
  }

  std::optional<std::size_t> CellOffset(std::uint32_t page, const PageHeader& header,
                                        std::uint32_t cell) const {
    std::size_t offset = Be16(Page(page) + header.pointers + 2 * cell);
    // A cell cannot start inside the pointer array or in the reserved tail, so such an offset is
    // damage.
    if (offset < header.pointers + 2 * std::size_t{header.cells} || offset >= usable_) {
      return std::nullopt;
    }
    return offset;
  }

  // Reads one page of the entries table: its entries into the result, its children into
  // `children`. False when the page is not an index page or none of its entries parse.
  bool ReadIndexPage(std::uint32_t page, std::vector<std::uint32_t>& children) {
    std::optional<PageHeader> header = ReadPageHeader(page);
    if (!header || (header->kind != kIndexLeaf && header->kind != kIndexInterior)) return false;
    const bool interior = header->kind == kIndexInterior;
    const unsigned char* data = Page(page);
    // Index cells keep far less on the page than table leaves do, so this limit differs from the
    // one used for the schema. A wrong limit would misplace the overflow page number.
    const std::uint64_t maxLocal = (usable_ - 12) * 64 / 255 - 23;
    std::vector<SalvagedRow> rows;
    std::vector<std::uint32_t> overflow;
    // Rows, children and overflow pages are gathered locally first, so a page that turns out
    // unreadable leaves the shared state and `children` untouched.
    std::vector<std::uint32_t> pageChildren;
    int badCells = 0;
    for (std::uint32_t cell = 0; cell < header->cells; ++cell) {
      std::optional<std::size_t> offset = CellOffset(page, *header, cell);
      if (!offset || (interior && *offset + 4 > usable_)) {
        ++badCells;
        continue;
      }
      std::size_t at = *offset;
      if (interior) {
        // The child is kept before the entry is parsed, so a bad entry on an otherwise readable
        // interior page does not cut off its subtree. Interior cells of this tree carry entries of
        // their own.
        pageChildren.push_back(Be32(data + at));
        at += 4;
      }
      std::uint64_t size = 0;
      int used = ReadVarint(data + at, data + usable_, size);
      std::vector<std::uint32_t> cellOverflow;
      std::optional<std::string> payload =
          used ? Payload(data, at + used, size, maxLocal, cellOverflow) : std::nullopt;
      std::optional<std::vector<SalvagedValue>> columns =
          payload ? DecodeRecord(*payload) : std::nullopt;
      // An entry is exactly a text key and a value; any other shape counts as a damaged cell.
      if (!columns || columns->size() != 2 || (*columns)[0].kind != SalvagedValue::Kind::Text) {
        ++badCells;
        continue;
      }
      rows.push_back({std::move((*columns)[0].bytes), std::move((*columns)[1])});
      overflow.insert(overflow.end(), cellOverflow.begin(), cellOverflow.end());
    }
    // An empty page is valid, as in a table without entries. A page where every cell failed is
    // counted once as a damaged page, and its bad cells are not added as well.
    if (rows.empty() && header->cells > 0) return false;
    if (interior) pageChildren.push_back(header->rightChild);
    accounted_[page] = 1;
    for (std::uint32_t spill : overflow) accounted_[spill] = 1;
    ++result_.readPages;
    result_.damagedCells += badCells;
    for (SalvagedRow& row : rows) {
      // The first row read for a key wins. The tree walk runs before the sweep, so its value is
      // kept over one from a page the tree did not lead to.
      if (seen_.insert(row.key).second) result_.rows.push_back(std::move(row));
    }
    children.insert(children.end(), pageChildren.begin(), pageChildren.end());
    return true;
  }

  // Walks the schema table from page 1 for the entries table's first page. Without a readable
  // schema the table's pages are still found by the sweep over every page.
  std::optional<std::uint32_t> FindEntriesRoot() {
    std::optional<std::uint32_t> root;
    // The schema is an ordinary rowid table that starts at page 1, so its pages are of the table
    // kinds, while the entries are on index pages.
    std::vector<std::uint32_t> pending{1};
    while (!pending.empty()) {
      std::uint32_t page = pending.back();
      pending.pop_back();
      if (!InFile(page) || accounted_[page]) continue;
      std::optional<PageHeader> header = ReadPageHeader(page);
      if (!header || (header->kind != kTableLeaf && header->kind != kTableInterior)) continue;
      accounted_[page] = 1;
      const unsigned char* data = Page(page);
      if (header->kind == kTableInterior) {
        for (std::uint32_t cell = 0; cell < header->cells; ++cell) {
          std::optional<std::size_t> offset = CellOffset(page, *header, cell);
          if (offset && *offset + 4 <= usable_) pending.push_back(Be32(data + *offset));
        }
        pending.push_back(header->rightChild);
        continue;
      }
      for (std::uint32_t cell = 0; cell < header->cells; ++cell) {
        std::optional<std::size_t> offset = CellOffset(page, *header, cell);
        if (!offset) continue;
        std::uint64_t size = 0;
        std::uint64_t rowid = 0;
        // A table leaf cell is the payload length, the rowid and then the record; the rowid is
        // read only to step over it.
        int used = ReadVarint(data + *offset, data + usable_, size);
        int usedRowid = used ? ReadVarint(data + *offset + used, data + usable_, rowid) : 0;
        if (!usedRowid) continue;
        std::vector<std::uint32_t> overflow;
        std::optional<std::string> payload =
            Payload(data, *offset + used + usedRowid, size, usable_ - 35, overflow);
        std::optional<std::vector<SalvagedValue>> columns =
            payload ? DecodeRecord(*payload) : std::nullopt;
        if (!columns || columns->size() < 5) continue;
        // Marked for every schema row that parses, so long CREATE statements are not counted as
        // damage.
        for (std::uint32_t spill : overflow) accounted_[spill] = 1;
        // The columns are type, name, tbl_name, rootpage and sql. The search in sql is
        // case-sensitive, so it relies on the store's own CREATE TABLE using capitals there.
        const auto& c = *columns;
        if (c[0].bytes != "table" || c[1].bytes != "entries") continue;
        // The store's table keeps its rows in the key's own tree; any other table of that
        // name belongs to another program, whose rows are not ours to carry over.
        if (c[4].bytes.find("WITHOUT ROWID") == std::string::npos) shapeFits_ = false;
        // A root outside the file is ignored, which leaves the table's pages to the sweep.
        if (c[3].kind == SalvagedValue::Kind::Int && c[3].integer > 0 &&
            c[3].integer <= pageCount_) {
          root = static_cast<std::uint32_t>(c[3].integer);
        }
      }
    }
    return root;
  }

  void WalkEntries(std::uint32_t root) {
    std::vector<std::uint32_t> pending{root};
    while (!pending.empty()) {
      std::uint32_t page = pending.back();
      pending.pop_back();
      if (!InFile(page)) {
        ++missingPages_;  // a truncated file, or a child number that was itself damaged
        continue;
      }
      if (accounted_[page]) continue;
      // `pending` is passed as the child list, so a page that reads well queues its own children.
      // The subtrees of a failed page are left to the sweep.
      if (!ReadIndexPage(page, pending)) failed_[page] = 1;
    }
  }

  std::string_view file_;
  std::uint32_t pageSize_ = 0;
  std::uint32_t usable_ = 0;
  std::uint32_t pageCount_ = 0;
  std::vector<char> accounted_;  // pages known to be the table's, the schema's or free
  std::vector<char> failed_;     // pages the table points to that did not parse
  int missingPages_ = 0;
  bool shapeFits_ = true;
  std::unordered_set<std::string> seen_;
  SalvageResult result_;
};

}  // namespace

long SalvageResult::EstimatedLostRows() const {
  // For 120 rows on 4 read pages, 2 damaged pages and 3 damaged cells this gives 30 * 2 + 3 = 63.
  // With no page read there is no average, so damaged pages add nothing.
  double perPage = readPages > 0 ? static_cast<double>(rows.size()) / readPages : 0;
  return std::lround(perPage * damagedPages) + damagedCells;
}

SalvageResult SalvageEntries(std::string_view file) {
  return Salvager(file).Run();
}

}  // namespace seam::detail
