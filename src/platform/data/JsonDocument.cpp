#include "platform/data/JsonDocument.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace seam {

const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const JsonMember& m : members) {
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
      nlohmann::json j = text;
      return "the string " + j.dump();
    }
    case Kind::Array:
      return items.size() == 1 ? "a list of 1 item"
                               : "a list of " + std::to_string(items.size()) + " items";
    case Kind::Object:
      return "an object";
  }
  return "a value";
}

namespace {

// Builds the tree from nlohmann's SAX events. nlohmann reports no positions, so a cursor
// walks the same text token by token beside it: the events arrive in text order, and only
// whitespace, commas and colons lie between two tokens.
class PositionedSax {
 public:
  using json = nlohmann::json;
  PositionedSax(const std::string& text, JsonValue& root) : text_(text), root_(root) {
    if (text_.size() >= 3 && text_.compare(0, 3, "\xEF\xBB\xBF") == 0) cursor_ = 3;
  }

  bool null() { return Scalar(JsonValue::Kind::Null, ScanLiteral()); }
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
    JsonValue& x = Add(ScanString());
    x.kind = JsonValue::Kind::String;
    x.text = std::move(v);
    return true;
  }
  bool binary(json::binary_t&) { return false; }
  bool start_object(size_t) {
    JsonValue& x = Add(ScanPunct());
    x.kind = JsonValue::Kind::Object;
    stack_.push_back(&x);
    return true;
  }
  bool key(std::string& k) {
    JsonValue& obj = *stack_.back();
    obj.members.emplace_back();
    obj.members.back().key = std::move(k);
    obj.members.back().keyOffset = ScanString();
    pendingKey_ = true;
    return true;
  }
  bool end_object() {
    ScanPunct();
    stack_.pop_back();
    return true;
  }
  bool start_array(size_t) {
    JsonValue& x = Add(ScanPunct());
    x.kind = JsonValue::Kind::Array;
    stack_.push_back(&x);
    return true;
  }
  bool end_array() {
    ScanPunct();
    stack_.pop_back();
    return true;
  }
  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    errorOffset_ = static_cast<uint32_t>(position > 0 ? position - 1 : 0);
    std::string what = ex.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    size_t colon = what.find(": ", what.find("column"));
    error_ = colon == std::string::npos ? what : what.substr(colon + 2);
    return false;
  }

  const std::string& Error() const { return error_; }
  uint32_t ErrorOffset() const { return errorOffset_; }

 private:
  JsonValue& Add(uint32_t offset) {
    JsonValue* x;
    if (stack_.empty()) {
      x = &root_;
    } else if (stack_.back()->kind == JsonValue::Kind::Array) {
      stack_.back()->items.emplace_back();
      x = &stack_.back()->items.back();
    } else {
      x = &stack_.back()->members.back().value;
      pendingKey_ = false;
    }
    x->offset = offset;
    return *x;
  }
  bool Scalar(JsonValue::Kind kind, uint32_t offset) {
    Add(offset).kind = kind;
    return true;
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
  uint32_t ScanString() {
    SkipSeparators();
    auto start = static_cast<uint32_t>(cursor_);
    ++cursor_;  // the opening quote
    while (cursor_ < text_.size() && text_[cursor_] != '"') {
      cursor_ += text_[cursor_] == '\\' ? 2 : 1;
    }
    ++cursor_;  // the closing quote
    return start;
  }

  const std::string& text_;
  JsonValue& root_;
  size_t cursor_ = 0;
  std::vector<JsonValue*> stack_;
  bool pendingKey_ = false;
  std::string error_;
  uint32_t errorOffset_ = 0;
};

}  // namespace

JsonDocument JsonDocument::Parse(std::string text) {
  JsonDocument doc;
  doc.text_ = std::move(text);
  auto root = std::make_shared<JsonValue>();
  PositionedSax sax(doc.text_, *root);
  bool ok = nlohmann::json::sax_parse(doc.text_.begin(), doc.text_.end(), &sax);
  if (ok) {
    doc.root_ = std::move(root);
  } else {
    doc.error_ = sax.Error().empty() ? "not a JSON document" : sax.Error();
    doc.errorOffset_ = sax.ErrorOffset();
  }
  return doc;
}

JsonPosition JsonDocument::PositionOf(uint32_t offset) const {
  if (lineStarts_.empty()) {
    lineStarts_.push_back(0);
    for (size_t i = 0; i < text_.size(); ++i) {
      if (text_[i] == '\n') lineStarts_.push_back(static_cast<uint32_t>(i + 1));
    }
  }
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  size_t line = static_cast<size_t>(it - lineStarts_.begin());
  uint32_t lineStart = lineStarts_[line - 1];
  return {static_cast<int>(line), static_cast<int>(offset - lineStart) + 1};
}

}  // namespace seam
