#pragma once
// A parsed JSON file that remembers where every value starts, so that a loader can point a
// designer at the exact line and column of a value that does not fit. nlohmann-json does the
// lexing and validation; this keeps the tree and the byte offsets beside it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace seam {

struct JsonMember;

struct JsonValue {
  enum class Kind : uint8_t { Null, Bool, Integer, Float, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolValue = false;
  int64_t intValue = 0;
  double floatValue = 0;            // also set for integers
  uint32_t offset = 0;              // byte offset of the value's first character
  std::string text;                 // String
  std::vector<JsonValue> items;     // Array
  std::vector<JsonMember> members;  // Object, in file order

  bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Float; }
  const JsonValue* Find(std::string_view key) const;
  // What a designer reads in a message: "a string", "the number 2.5", "a list of 3 items".
  std::string Describe() const;
};

struct JsonMember {
  std::string key;
  uint32_t keyOffset = 0;
  JsonValue value;
};

struct JsonPosition {
  int line = 1;
  int column = 1;
};

class JsonDocument {
 public:
  // Parses `text`. On a syntax error the document has no root; ErrorMessage and ErrorOffset
  // say what and where.
  static JsonDocument Parse(std::string text);

  bool Ok() const { return root_ != nullptr; }
  const JsonValue& Root() const { return *root_; }
  const std::string& ErrorMessage() const { return error_; }
  uint32_t ErrorOffset() const { return errorOffset_; }
  JsonPosition PositionOf(uint32_t offset) const;

 private:
  std::string text_;
  std::shared_ptr<JsonValue> root_;
  std::string error_;
  uint32_t errorOffset_ = 0;
  mutable std::vector<uint32_t> lineStarts_;
};

}  // namespace seam
