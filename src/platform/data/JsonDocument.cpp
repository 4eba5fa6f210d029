#include "platform/data/JsonDocument.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/TextEscape.h"
#include "platform/data/JsonReader.h"

namespace seam {

const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const JsonMember& m : Members()) {
    if (SameKey(m.Key(), key)) return &m.value;
  }
  return nullptr;
}

std::string JsonValue::Describe() const {
  switch (kind) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return boolValue ? "true" : "false";
    case Kind::Integer:
      return "the number " + std::to_string(int_);
    case Kind::Float: {
      nlohmann::json j = float_;
      return "the number " + j.dump();
    }
    case Kind::String:
      return "the string \"" + EscapeText(Text()) + "\"";
    case Kind::Array:
      return size_ == 1 ? "a list of 1 item" : "a list of " + std::to_string(size_) + " items";
    case Kind::Object:
      return "an object";
  }
  return "a value";
}

namespace {

// Where a document's values live: taken by a bump of a pointer, given back only all at once.
// Release gives back every block; Rewind keeps the first, for a reader that drops what it read
// and reads the next in its place.
class Arena {
 public:
  explicit Arena(size_t firstBlock) : nextBlock_(firstBlock) {}
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // `align` is at most that of a pointer, the most any value needs.
  void* Allocate(size_t size, size_t align) {
    size_t at = (used_ + align - 1) & ~(align - 1);
    if (at + size > capacity_) {
      NewBlock(size);
      at = 0;
    }
    used_ = at + size;
    return current_ + at;
  }
  void Release() {
    blocks_.clear();
    current_ = nullptr;
    used_ = capacity_ = 0;
    nextBlock_ = firstBlock_ ? firstBlock_ : nextBlock_;
  }
  void Rewind() {
    if (blocks_.empty()) return;
    blocks_.resize(1);
    current_ = blocks_.front().get();
    capacity_ = firstBlock_;
    nextBlock_ = 2 * firstBlock_;
    used_ = 0;
  }

 private:
  void NewBlock(size_t atLeast) {
    size_t size = std::max(nextBlock_, atLeast);
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    if (blocks_.size() == 1) firstBlock_ = size;
    current_ = blocks_.back().get();
    capacity_ = size;
    nextBlock_ = 2 * size;
  }

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* current_ = nullptr;
  size_t used_ = 0;
  size_t capacity_ = 0;
  size_t nextBlock_;
  size_t firstBlock_ = 0;
};

}  // namespace

struct JsonDocument::Storage {
  // The arena's first block holds a whole tree, a little under twice the text; a document
  // read by items keeps only what lies outside them.
  explicit Storage(std::string source, bool wholeTree = true)
      : text(std::move(source)),
        arena(std::max<size_t>(wholeTree ? text.size() * 2 : text.size() / 64, 1024)) {}
  std::string text;
  Arena arena;
  JsonValue root;
  std::vector<uint32_t> lineStarts;  // filled on the first position asked for
};

// Assembles the tree from a reader's events, which arrive in text order. Values wait on one
// stack until their list or object closes; then its children move into the arena together, so
// every container's children are contiguous and are copied once.
class JsonTreeBuilder {
 public:
  JsonTreeBuilder(const std::string& text, Arena& arena) : text_(text), arena_(arena) {
    open_.reserve(16);
  }

  // The root is the first pending value; an array's item is a member without a key; an
  // object's value fills the member its key opened.
  JsonValue& Add(uint32_t offset) {
    if (open_.empty() || open_.back().kind == JsonValue::Kind::Array) pending_.Push();
    JsonValue& x = pending_.back().value;
    x.offset = offset;
    return x;
  }
  void AddString(uint32_t offset, std::string_view s) {
    JsonValue& x = Add(offset);
    x.kind = JsonValue::Kind::String;
    x.data_ = s.data();
    x.size_ = static_cast<uint32_t>(s.size());
  }
  void AddInt(uint32_t offset, int64_t v) { Add(offset).SetInt(v); }
  void AddFloat(uint32_t offset, double v) { Add(offset).SetFloat(v); }
  void AddKey(uint32_t offset, std::string_view key) {
    JsonMember& m = pending_.Push();
    m.keyData_ = key.data();
    m.keySize_ = static_cast<uint32_t>(key.size());
    m.keyOffset = offset;
  }
  void Open(JsonValue::Kind kind, uint32_t offset) {
    Add(offset).kind = kind;
    auto node = static_cast<uint32_t>(pending_.size() - 1);
    open_.push_back({kind, node, node + 1});
  }
  void Close() {
    OpenContainer o = open_.back();
    open_.pop_back();
    size_t count = pending_.size() - o.firstChild;
    JsonMember* first = pending_.data() + o.firstChild;
    Arena& arena = itemArena_ && open_.size() >= itemDepth_ ? *itemArena_ : arena_;
    const void* data = nullptr;
    if (count > 0 && o.kind == JsonValue::Kind::Array) {
      auto* items =
          static_cast<JsonValue*>(arena.Allocate(count * sizeof(JsonValue), alignof(JsonValue)));
      for (size_t i = 0; i < count; ++i) new (items + i) JsonValue(first[i].value);
      data = items;
    } else if (count > 0) {
      auto* members =
          static_cast<JsonMember*>(arena.Allocate(count * sizeof(JsonMember), alignof(JsonMember)));
      std::uninitialized_copy(first, first + count, members);
      data = members;
    }
    // Small objects, the usual case, compare their keys pairwise now; a large one is left to
    // the reader's check, which sorts.
    bool mayRepeat = false;
    if (o.kind == JsonValue::Kind::Object && count > 1) {
      mayRepeat = count > kPairwiseKeys;
      for (size_t i = 1; i < count && !mayRepeat; ++i) {
        for (size_t j = 0; j < i && !mayRepeat; ++j)
          mayRepeat = SameKey(first[i].Key(), first[j].Key());
      }
    }
    pending_.Truncate(o.firstChild);
    JsonValue& container = pending_[o.node].value;
    container.mayRepeatKeys_ = mayRepeat;
    container.data_ = data;
    container.size_ = static_cast<uint32_t>(count);
  }
  size_t Depth() const { return open_.size(); }

  // Lists and objects that close inside `depth` open containers or more take their children
  // from `arena`, which the caller empties as it drops them; null ends it. Decoded strings stay
  // in the document's arena.
  void SetItemArena(Arena* arena, size_t depth) {
    itemArena_ = arena;
    itemDepth_ = depth;
  }
  // The value read last, at the top of the stack: a list's item just read.
  const JsonValue& Last() const { return pending_.back().value; }
  void DropLast() { pending_.Truncate(pending_.size() - 1); }

  // A copy of `v` whose lists and objects, all the way down, lie in `arena`.
  static JsonValue Clone(const JsonValue& v, Arena& arena) {
    JsonValue copy = v;
    if (v.kind == JsonValue::Kind::Array && v.size_ > 0) {
      auto* items =
          static_cast<JsonValue*>(arena.Allocate(v.size_ * sizeof(JsonValue), alignof(JsonValue)));
      for (size_t i = 0; i < v.size_; ++i) new (items + i) JsonValue(Clone(v.Items()[i], arena));
      copy.data_ = items;
    } else if (v.kind == JsonValue::Kind::Object && v.size_ > 0) {
      auto* members = static_cast<JsonMember*>(
          arena.Allocate(v.size_ * sizeof(JsonMember), alignof(JsonMember)));
      for (size_t i = 0; i < v.size_; ++i) {
        new (members + i) JsonMember(v.Members()[i]);
        members[i].value = Clone(v.Members()[i].value, arena);
      }
      copy.data_ = members;
    }
    return copy;
  }

  // A string as the document keeps it: the source characters between the quotes when nothing
  // was escaped (they read the same as the decoded string), else a decoded copy in the arena.
  std::string_view Source(uint32_t quote, size_t size) const {
    return std::string_view(text_).substr(quote + 1, size);
  }
  std::string_view Copy(const char* decoded, size_t size) {
    if (size == 0) return {};
    auto* chars = static_cast<char*>(arena_.Allocate(size, 1));
    std::memcpy(chars, decoded, size);
    return std::string_view(chars, size);
  }

  const JsonValue& Root() const { return pending_.front().value; }

 private:
  static constexpr size_t kPairwiseKeys = 16;
  struct OpenContainer {
    JsonValue::Kind kind;
    uint32_t node;        // the container's place on the pending stack
    uint32_t firstChild;  // where its children start on the pending stack
  };

  const std::string& text_;
  Arena& arena_;
  Arena* itemArena_ = nullptr;
  size_t itemDepth_ = 0;
  // The values read and not yet moved into the arena: pushed once per value, so the push is
  // kept to a compare and a store.
  class PendingStack {
   public:
    JsonMember& Push() {
      if (size_ == capacity_) Grow();
      return *new (data_.get() + size_++) JsonMember();
    }
    size_t size() const { return size_; }
    JsonMember* data() { return data_.get(); }
    JsonMember& operator[](size_t i) { return data_[i]; }
    const JsonMember& front() const { return data_[0]; }
    const JsonMember& back() const { return data_[size_ - 1]; }
    JsonMember& back() { return data_[size_ - 1]; }
    void Truncate(size_t size) { size_ = size; }

   private:
    [[gnu::noinline]] void Grow() {
      capacity_ = capacity_ ? 2 * capacity_ : 64;
      auto grown = std::make_unique_for_overwrite<JsonMember[]>(capacity_);
      std::copy(data_.get(), data_.get() + size_, grown.get());
      data_ = std::move(grown);
    }
    std::unique_ptr<JsonMember[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
  };
  PendingStack pending_;
  std::vector<OpenContainer> open_;
};

namespace {

bool HasByteOrderMark(const std::string& text) {
  return text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0;
}

// Feeds the reader's values to the tree.
class FastSax {
 public:
  explicit FastSax(JsonTreeBuilder& tree) : tree_(tree) {}

  void Null(uint32_t at) { tree_.Add(at).kind = JsonValue::Kind::Null; }
  void Bool(uint32_t at, bool v) {
    JsonValue& x = tree_.Add(at);
    x.kind = JsonValue::Kind::Bool;
    x.boolValue = v;
  }
  void Int(uint32_t at, int64_t v) { tree_.AddInt(at, v); }
  void Float(uint32_t at, double v) { tree_.AddFloat(at, v); }
  void String(uint32_t at, std::string_view raw, bool escaped) {
    tree_.AddString(at, Keep(raw, escaped));
  }
  void Key(uint32_t at, std::string_view raw, bool escaped) {
    tree_.AddKey(at, Keep(raw, escaped));
  }
  void Open(uint32_t at, bool object) {
    tree_.Open(object ? JsonValue::Kind::Object : JsonValue::Kind::Array, at);
  }
  void Close() { tree_.Close(); }

 protected:
  // A string without escapes is its own characters in the text; one with escapes is decoded
  // into the arena.
  std::string_view Keep(std::string_view raw, bool escaped) { return escaped ? Decoded(raw) : raw; }
  // Out of line: most strings have no escapes, and Keep is asked of every one.
  [[gnu::noinline]] std::string_view Decoded(std::string_view raw) {
    decoded_.clear();
    UnescapeJson(raw, decoded_);
    return tree_.Copy(decoded_.data(), decoded_.size());
  }

  JsonTreeBuilder& tree_;
  std::string decoded_;  // the last escaped string, decoded
};

// Feeds the reader's values to the tree as FastSax does, and hands each item of the root
// object's list `listKey` over as soon as it is read, then drops it and empties the arena its
// lists and objects took. The list and the root stay, the list without its items.
class ListedSax : public FastSax {
 public:
  ListedSax(JsonTreeBuilder& tree, std::string_view listKey, const JsonDocument::ItemSink& item)
      : FastSax(tree), listKey_(listKey), item_(item) {}

  void Null(uint32_t at) {
    FastSax::Null(at);
    Read();
  }
  void Bool(uint32_t at, bool v) {
    FastSax::Bool(at, v);
    Read();
  }
  void Int(uint32_t at, int64_t v) {
    FastSax::Int(at, v);
    Read();
  }
  void Float(uint32_t at, double v) {
    FastSax::Float(at, v);
    Read();
  }
  void String(uint32_t at, std::string_view raw, bool escaped) {
    FastSax::String(at, raw, escaped);
    Read();
  }
  void Key(uint32_t at, std::string_view raw, bool escaped) {
    // The root's first key of the list's name: its value, when a list, is read by items. A
    // value that is not a list is followed by the next key or the root's end.
    listNext_ = depth_ == 1 && !named_ && Keep(raw, escaped) == listKey_;
    named_ = named_ || listNext_;
    FastSax::Key(at, raw, escaped);
  }
  void Open(uint32_t at, bool object) {
    FastSax::Open(at, object);
    ++depth_;
    if (listNext_ && !object) {
      found_ = true;
      itemDepth_ = depth_;
      tree_.SetItemArena(&items_, depth_);
    }
    listNext_ = false;
  }
  void Close() {
    FastSax::Close();
    if (--depth_ < itemDepth_ && itemDepth_ != kNotListing) {  // the list itself closed
      itemDepth_ = kNotListing;
      tree_.SetItemArena(nullptr, 0);
      return;
    }
    Read();
  }

  // The list was found, and its items handed over.
  bool Listed() const { return found_; }

 private:
  static constexpr size_t kNotListing = ~size_t{0};

  // After a value: when it was an item of the list, hands it over and drops it.
  void Read() {
    if (depth_ != itemDepth_) return;
    item_(tree_.Last(), count_++);
    tree_.DropLast();
    items_.Rewind();
  }

  std::string_view listKey_;
  const JsonDocument::ItemSink& item_;
  // An item's lists and objects. Its first block, large enough for most items, is kept from
  // item to item; a larger item takes more from the heap, given back once it is read.
  static constexpr size_t kItemBlock = 96 * 1024;
  Arena items_{kItemBlock};
  size_t depth_ = 0;                // lists and objects open
  size_t itemDepth_ = kNotListing;  // while the list is read: its depth, where items end
  bool named_ = false;              // the root's key of the list's name was read
  bool listNext_ = false;           // the value being read is that key's
  bool found_ = false;              // its value is a list
  size_t count_ = 0;
};

// Feeds nlohmann's SAX events to the tree. nlohmann reports no positions, so a cursor walks the
// same text token by token beside it: the events arrive in text order, and only whitespace,
// commas and colons lie between two tokens.
class ReferenceSax {
 public:
  using json = nlohmann::json;
  ReferenceSax(JsonTreeBuilder& tree, const std::string& text) : tree_(tree), text_(text) {
    if (HasByteOrderMark(text_)) cursor_ = 3;
  }

  bool null() {
    tree_.Add(ScanLiteral()).kind = JsonValue::Kind::Null;
    return true;
  }
  bool boolean(bool v) {
    JsonValue& x = tree_.Add(ScanLiteral());
    x.kind = JsonValue::Kind::Bool;
    x.boolValue = v;
    return true;
  }
  bool number_integer(json::number_integer_t v) {
    tree_.AddInt(ScanLiteral(), v);
    return true;
  }
  bool number_unsigned(json::number_unsigned_t v) {
    if (v <= static_cast<json::number_unsigned_t>(INT64_MAX)) {
      tree_.AddInt(ScanLiteral(), static_cast<int64_t>(v));
    } else {
      tree_.AddFloat(ScanLiteral(), static_cast<double>(v));
    }
    return true;
  }
  bool number_float(json::number_float_t v, const std::string&) {
    tree_.AddFloat(ScanLiteral(), v);
    return true;
  }
  bool string(std::string& v) {
    bool escaped = false;
    uint32_t start = ScanString(escaped);
    tree_.AddString(start, Keep(start, escaped, v));
    return true;
  }
  bool binary(json::binary_t&) { return false; }
  bool start_object(size_t) { return Open(JsonValue::Kind::Object); }
  bool key(std::string& k) {
    bool escaped = false;
    uint32_t start = ScanString(escaped);
    tree_.AddKey(start, Keep(start, escaped, k));
    return true;
  }
  bool end_object() {
    ScanPunct();
    tree_.Close();
    return true;
  }
  bool start_array(size_t) { return Open(JsonValue::Kind::Array); }
  bool end_array() {
    ScanPunct();
    tree_.Close();
    return true;
  }
  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    errorOffset_ = static_cast<uint32_t>(position > 0 ? position - 1 : 0);
    std::string what = ex.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    size_t colon = what.find(": ", what.find("column"));
    // The reader quotes the bytes it last read, which are the bad input itself.
    error_ = EscapeText(colon == std::string::npos ? what : what.substr(colon + 2), 300);
    return false;
  }

  const std::string& Error() const { return error_; }
  uint32_t ErrorOffset() const { return errorOffset_; }
  bool NestsTooDeep() const { return nestsTooDeep_; }

 private:
  bool Open(JsonValue::Kind kind) {
    uint32_t at = ScanPunct();
    if (tree_.Depth() >= JsonDocument::kMaxNesting) {
      error_ = "lists and objects nest more than " + std::to_string(JsonDocument::kMaxNesting) +
               " levels deep";
      errorOffset_ = at;
      nestsTooDeep_ = true;
      return false;
    }
    tree_.Open(kind, at);
    return true;
  }
  std::string_view Keep(uint32_t start, bool escaped, const std::string& decoded) {
    if (!escaped) return tree_.Source(start, decoded.size());
    return tree_.Copy(decoded.data(), decoded.size());
  }
  void SkipSeparators() {
    while (cursor_ < text_.size()) {
      char c = text_[cursor_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ':') {
        ++cursor_;
      } else {
        break;
      }
    }
  }
  uint32_t ScanPunct() {
    SkipSeparators();
    auto start = static_cast<uint32_t>(cursor_);
    if (cursor_ < text_.size()) ++cursor_;
    return start;
  }
  uint32_t ScanLiteral() {
    SkipSeparators();
    auto start = static_cast<uint32_t>(cursor_);
    while (cursor_ < text_.size()) {
      char c = text_[cursor_];
      bool part = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  c == '+' || c == '-' || c == '.';
      if (!part) break;
      ++cursor_;
    }
    return start;
  }
  uint32_t ScanString(bool& escaped) {
    SkipSeparators();
    auto start = static_cast<uint32_t>(cursor_);
    ++cursor_;  // the opening quote
    while (cursor_ < text_.size() && text_[cursor_] != '"') {
      if (text_[cursor_] == '\\') {
        escaped = true;
        cursor_ += 2;
      } else {
        ++cursor_;
      }
    }
    ++cursor_;  // the closing quote
    return start;
  }

  JsonTreeBuilder& tree_;
  const std::string& text_;
  size_t cursor_ = 0;
  std::string error_;
  uint32_t errorOffset_ = 0;
  bool nestsTooDeep_ = false;
};

}  // namespace

JsonDocument::JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

const JsonValue& JsonDocument::Root() const {
  return storage_->root;
}

JsonDocument JsonDocument::Parse(std::string text) {
  JsonDocument doc;
  doc.storage_ = std::make_unique<Storage>(std::move(text));
  Storage& s = *doc.storage_;
  {
    JsonTreeBuilder tree(s.text, s.arena);
    FastSax sax(tree);
    if (ReadJson(s.text, HasByteOrderMark(s.text) ? 3 : 0, sax)) {
      s.root = tree.Root();
      doc.ok_ = true;
      return doc;
    }
  }
  // A syntax error, or a text the fast reader leaves to the reference one: read it again there,
  // which also words every error message.
  s.arena.Release();
  doc.ReadReference();
  return doc;
}

JsonDocument::JsonDocument(std::string text)
    : storage_(std::make_unique<Storage>(std::move(text), false)) {}

bool JsonDocument::ReadListed(std::string_view listKey, const ItemSink& item) {
  Storage& s = *storage_;
  listed_ = true;  // while its items are handed over, Keep copies what is kept of them
  {
    JsonTreeBuilder tree(s.text, s.arena);
    ListedSax sax(tree, listKey, item);
    if (ReadJson(s.text, HasByteOrderMark(s.text) ? 3 : 0, sax)) {
      // Without the list nothing was dropped: the tree is whole.
      s.root = tree.Root();
      ok_ = true;
      listed_ = sax.Listed();
      return listed_;
    }
  }
  // As Parse does: the reference reader reads it whole, or words the error.
  listed_ = false;
  s.arena.Release();
  ReadReference();
  return false;
}

const JsonValue& JsonDocument::Keep(const JsonValue& v) const {
  if (!listed_) return v;
  auto* kept =
      static_cast<JsonValue*>(storage_->arena.Allocate(sizeof(JsonValue), alignof(JsonValue)));
  return *new (kept) JsonValue(JsonTreeBuilder::Clone(v, storage_->arena));
}

JsonDocument JsonDocument::ParseReference(std::string text) {
  JsonDocument doc;
  doc.storage_ = std::make_unique<Storage>(std::move(text));
  doc.ReadReference();
  return doc;
}

void JsonDocument::ReadReference() {
  Storage& s = *storage_;
  JsonTreeBuilder tree(s.text, s.arena);
  ReferenceSax sax(tree, s.text);
  const char* begin = s.text.data();
  if (nlohmann::json::sax_parse(begin, begin + s.text.size(), &sax)) {
    s.root = tree.Root();
    ok_ = true;
  } else {
    error_ = sax.Error().empty() ? "not a JSON document" : sax.Error();
    nestsTooDeep_ = sax.NestsTooDeep();
    errorOffset_ = sax.ErrorOffset();
  }
}

JsonPosition JsonDocument::PositionOf(uint32_t offset) const {
  const std::string& text = storage_->text;
  std::vector<uint32_t>& lineStarts = storage_->lineStarts;
  if (lineStarts.empty()) {
    lineStarts.push_back(0);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') lineStarts.push_back(static_cast<uint32_t>(i + 1));
    }
  }
  auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
  size_t line = static_cast<size_t>(it - lineStarts.begin());
  uint32_t lineStart = lineStarts[line - 1];
  return {static_cast<int>(line), static_cast<int>(offset - lineStart) + 1};
}

}  // namespace seam
