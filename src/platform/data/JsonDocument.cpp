#include "platform/data/JsonDocument.h"

#include <algorithm>
#include <cstring>
#include <memory_resource>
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

struct JsonDocument::Storage {
  explicit Storage(std::string source)
      : text(std::move(source)), arena(std::max<size_t>(text.size() * 2, 1024)) {}
  std::string text;
  std::pmr::monotonic_buffer_resource arena;
  JsonValue root;
  std::vector<uint32_t> lineStarts;  // filled on the first position asked for
};

// Assembles the tree from a reader's events, which arrive in text order. Values wait on one
// stack until their list or object closes; then its children move into the arena together, so
// every container's children are contiguous and are copied once.
class JsonTreeBuilder {
 public:
  JsonTreeBuilder(const std::string& text, std::pmr::memory_resource& arena)
      : text_(text), arena_(arena) {
    pending_.reserve(64);
    open_.reserve(16);
  }

  // The root is the first pending value; an array's item is a member without a key; an
  // object's value fills the member its key opened.
  JsonValue& Add(uint32_t offset) {
    if (open_.empty() || open_.back().kind == JsonValue::Kind::Array) pending_.emplace_back();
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
    JsonMember& m = pending_.emplace_back();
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
    const void* data = nullptr;
    if (count > 0 && o.kind == JsonValue::Kind::Array) {
      auto* items =
          static_cast<JsonValue*>(arena_.allocate(count * sizeof(JsonValue), alignof(JsonValue)));
      for (size_t i = 0; i < count; ++i) new (items + i) JsonValue(first[i].value);
      data = items;
    } else if (count > 0) {
      auto* members = static_cast<JsonMember*>(
          arena_.allocate(count * sizeof(JsonMember), alignof(JsonMember)));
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
    pending_.resize(o.firstChild);
    JsonValue& container = pending_[o.node].value;
    container.mayRepeatKeys_ = mayRepeat;
    container.data_ = data;
    container.size_ = static_cast<uint32_t>(count);
  }
  size_t Depth() const { return open_.size(); }

  // A string as the document keeps it: the source characters between the quotes when nothing
  // was escaped (they read the same as the decoded string), else a decoded copy in the arena.
  std::string_view Source(uint32_t quote, size_t size) const {
    return std::string_view(text_).substr(quote + 1, size);
  }
  std::string_view Copy(const char* decoded, size_t size) {
    if (size == 0) return {};
    auto* chars = static_cast<char*>(arena_.allocate(size, 1));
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
  std::pmr::memory_resource& arena_;
  std::vector<JsonMember> pending_;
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

 private:
  // A string without escapes is its own characters in the text; one with escapes is decoded
  // into the arena.
  std::string_view Keep(std::string_view raw, bool escaped) {
    if (!escaped) return raw;
    decoded_.clear();
    UnescapeJson(raw, decoded_);
    return tree_.Copy(decoded_.data(), decoded_.size());
  }

  JsonTreeBuilder& tree_;
  std::string decoded_;  // the last escaped string, decoded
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
  s.arena.release();
  doc.ReadReference();
  return doc;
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
