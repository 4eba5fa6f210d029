#include "platform/data/JsonDocument.h"

#include <algorithm>
#include <cstring>
#include <memory_resource>
#include <nlohmann/json.hpp>

namespace seam {

const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const JsonMember& m : Members()) {
    if (m.key == key) return &m.value;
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
      return "the number " + std::to_string(intValue);
    case Kind::Float: {
      nlohmann::json j = floatValue;
      return "the number " + j.dump();
    }
    case Kind::String: {
      nlohmann::json j = std::string(Text());
      return "the string " + j.dump();
    }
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

// Builds the tree from nlohmann's SAX events. nlohmann reports no positions, so a cursor
// walks the same text token by token beside it: the events arrive in text order, and only
// whitespace, commas and colons lie between two tokens.
//
// Values wait on one stack until their list or object closes; then its children move into the
// arena together, so every container's children are contiguous and are copied once.
class JsonTreeBuilder {
 public:
  using json = nlohmann::json;
  JsonTreeBuilder(const std::string& text, std::pmr::memory_resource& arena)
      : text_(text), arena_(arena) {
    if (text_.size() >= 3 && text_.compare(0, 3, "\xEF\xBB\xBF") == 0) cursor_ = 3;
    pending_.reserve(64);
    open_.reserve(16);
  }

  bool null() {
    Add(ScanLiteral()).kind = JsonValue::Kind::Null;
    return true;
  }
  bool boolean(bool v) {
    JsonValue& x = Add(ScanLiteral());
    x.kind = JsonValue::Kind::Bool;
    x.boolValue = v;
    return true;
  }
  bool number_integer(json::number_integer_t v) {
    JsonValue& x = Add(ScanLiteral());
    x.kind = JsonValue::Kind::Integer;
    x.intValue = v;
    x.floatValue = static_cast<double>(v);
    return true;
  }
  bool number_unsigned(json::number_unsigned_t v) {
    JsonValue& x = Add(ScanLiteral());
    if (v <= static_cast<json::number_unsigned_t>(INT64_MAX)) {
      x.kind = JsonValue::Kind::Integer;
      x.intValue = static_cast<int64_t>(v);
    } else {
      x.kind = JsonValue::Kind::Float;
    }
    x.floatValue = static_cast<double>(v);
    return true;
  }
  bool number_float(json::number_float_t v, const std::string&) {
    JsonValue& x = Add(ScanLiteral());
    x.kind = JsonValue::Kind::Float;
    x.floatValue = v;
    return true;
  }
  bool string(std::string& v) {
    bool escaped = false;
    uint32_t start = ScanString(escaped);
    std::string_view s = Keep(start, escaped, v);
    JsonValue& x = Add(start);
    x.kind = JsonValue::Kind::String;
    x.data_ = s.data();
    x.size_ = static_cast<uint32_t>(s.size());
    return true;
  }
  bool binary(json::binary_t&) { return false; }
  bool start_object(size_t) { return Open(JsonValue::Kind::Object); }
  bool key(std::string& k) {
    bool escaped = false;
    uint32_t start = ScanString(escaped);
    JsonMember& m = pending_.emplace_back();
    m.key = Keep(start, escaped, k);
    m.keyOffset = start;
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(size_t) { return Open(JsonValue::Kind::Array); }
  bool end_array() { return Close(); }
  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    errorOffset_ = static_cast<uint32_t>(position > 0 ? position - 1 : 0);
    std::string what = ex.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    size_t colon = what.find(": ", what.find("column"));
    error_ = colon == std::string::npos ? what : what.substr(colon + 2);
    return false;
  }

  const JsonValue& Root() const { return pending_.front().value; }
  const std::string& Error() const { return error_; }
  uint32_t ErrorOffset() const { return errorOffset_; }

 private:
  struct OpenContainer {
    JsonValue::Kind kind;
    uint32_t node;        // the container's place on the pending stack
    uint32_t firstChild;  // where its children start on the pending stack
  };

  // The root is the first pending value; an array's item is a member without a key; an
  // object's value fills the member its key opened.
  JsonValue& Add(uint32_t offset) {
    if (open_.empty() || open_.back().kind == JsonValue::Kind::Array) pending_.emplace_back();
    JsonValue& x = pending_.back().value;
    x.offset = offset;
    return x;
  }
  bool Open(JsonValue::Kind kind) {
    Add(ScanPunct()).kind = kind;
    auto node = static_cast<uint32_t>(pending_.size() - 1);
    open_.push_back({kind, node, node + 1});
    return true;
  }
  bool Close() {
    ScanPunct();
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
    pending_.resize(o.firstChild);
    JsonValue& container = pending_[o.node].value;
    container.data_ = data;
    container.size_ = static_cast<uint32_t>(count);
    return true;
  }
  // A string as the document keeps it: the source characters when nothing was escaped (they
  // read the same as the decoded string), else a decoded copy in the arena.
  std::string_view Keep(uint32_t start, bool escaped, const std::string& decoded) {
    if (!escaped) return std::string_view(text_).substr(start + 1, decoded.size());
    if (decoded.empty()) return {};
    auto* chars = static_cast<char*>(arena_.allocate(decoded.size(), 1));
    std::memcpy(chars, decoded.data(), decoded.size());
    return std::string_view(chars, decoded.size());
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

  const std::string& text_;
  std::pmr::memory_resource& arena_;
  size_t cursor_ = 0;
  std::vector<JsonMember> pending_;
  std::vector<OpenContainer> open_;
  std::string error_;
  uint32_t errorOffset_ = 0;
};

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
  JsonTreeBuilder builder(s.text, s.arena);
  const char* begin = s.text.data();
  bool ok = nlohmann::json::sax_parse(begin, begin + s.text.size(), &builder);
  if (ok) {
    s.root = builder.Root();
    doc.ok_ = true;
  } else {
    doc.error_ = builder.Error().empty() ? "not a JSON document" : builder.Error();
    doc.errorOffset_ = builder.ErrorOffset();
  }
  return doc;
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
