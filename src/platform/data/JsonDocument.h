#pragma once
// A parsed JSON file that remembers where every value starts, so that a loader can point a
// designer at the exact line and column of a value that does not fit. The project's own reader
// (JsonReader.h) checks the text and hands over each value with its offset; this keeps the
// tree. A text that it refuses is read again by nlohmann-json, whose messages name the error.
//
// The values live in one arena owned by the document: the children of a list or object sit
// side by side, and strings without escapes are views into the kept source text. Values are
// therefore only valid as long as their document.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace seam {

struct JsonMember;

// Key comparison for the loader's many short-key checks: most pairs differ in length or first
// letter, and keys are a few letters long, so a plain loop beats a call into memcmp.
inline bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

class JsonValue {
 public:
  enum class Kind : uint8_t { Null, Bool, Integer, Float, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolValue = false;
  uint32_t offset = 0;  // byte offset of the value's first character

  // An object that may give a key twice. Worked out as the object is read, while its keys are
  // at hand, so that a reader checks for repeats only where there may be some.
  bool MayRepeatKeys() const { return mayRepeatKeys_; }

  bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Float; }
  // A whole number's value; 0 for other kinds.
  int64_t IntValue() const { return kind == Kind::Integer ? int_ : 0; }
  // A number's value, whole numbers included; 0 for other kinds.
  double FloatValue() const {
    return kind == Kind::Float ? float_ : kind == Kind::Integer ? static_cast<double>(int_) : 0;
  }
  // Empty unless the value is of that kind.
  std::string_view Text() const {
    return kind == Kind::String ? std::string_view(static_cast<const char*>(data_), size_)
                                : std::string_view();
  }
  std::span<const JsonValue> Items() const {
    return kind == Kind::Array ? std::span(static_cast<const JsonValue*>(data_), size_)
                               : std::span<const JsonValue>();
  }
  std::span<const JsonMember> Members() const;  // in file order
  const JsonValue* Find(std::string_view key) const;
  // What a designer reads in a message: "a string", "the number 2.5", "a list of 3 items".
  std::string Describe() const;

 private:
  friend class JsonTreeBuilder;
  void SetInt(int64_t v) {
    kind = Kind::Integer;
    int_ = v;
  }
  void SetFloat(double v) {
    kind = Kind::Float;
    float_ = v;
  }
  bool mayRepeatKeys_ = false;
  // A document holds many values: one word of payload, by kind, keeps each at 24 bytes.
  uint32_t size_ = 0;  // characters, items or members
  union {
    int64_t int_ = 0;
    double float_;
    const void* data_;  // characters, items or members, in the document's arena
  };
};

struct JsonMember {
  JsonValue value;
  uint32_t keyOffset = 0;
  std::string_view Key() const { return std::string_view(keyData_, keySize_); }

 private:
  friend class JsonTreeBuilder;
  uint32_t keySize_ = 0;
  const char* keyData_ = nullptr;
};
static_assert(sizeof(JsonValue) <= 24 && sizeof(JsonMember) <= 40, "a document holds many values");

inline std::span<const JsonMember> JsonValue::Members() const {
  return kind == Kind::Object ? std::span(static_cast<const JsonMember*>(data_), size_)
                              : std::span<const JsonMember>();
}

struct JsonPosition {
  int line = 1;
  int column = 1;
};

class JsonDocument {
 public:
  // Lists and objects nest at most this deep. Far deeper than any scene needs, it keeps every
  // walk over a document, which follows its nesting, well within the stack.
  static constexpr size_t kMaxNesting = 1000;

  // Parses `text`. On a syntax error the document has no root; ErrorMessage and ErrorOffset
  // say what and where.
  static JsonDocument Parse(std::string text);
  // Reads `text` with nlohmann-json alone, the slower reader that words syntax errors. Parse
  // gives the same document; this is the reference that tests hold it to.
  static JsonDocument ParseReference(std::string text);

  // A document of `text` that is not read yet: ReadListed reads it.
  explicit JsonDocument(std::string text);
  // Reads the text as Parse does, except that each item of the list under `listKey` in the root
  // object is handed to `item` (with its index) as soon as it is read, and then dropped, so that
  // the whole tree of a large file is never held at once. True when the items went to `item`:
  // the document then holds the rest of the tree, the list without its items. False when they
  // did not all go (a syntax error, a text the quick reader leaves to the reference one, or no
  // such list): the document then holds the whole tree or the error, as Parse would give them,
  // and any items already handed over are to be forgotten.
  using ItemSink = std::function<void(const JsonValue& item, size_t index)>;
  bool ReadListed(std::string_view listKey, const ItemSink& item);
  // A value that stays valid for the document's life. An item ReadListed hands over is dropped
  // once read; a reader that keeps a value of it past that keeps this copy.
  const JsonValue& Keep(const JsonValue& v) const;

  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;
  ~JsonDocument();

  bool Ok() const { return ok_; }
  const JsonValue& Root() const;
  const std::string& ErrorMessage() const { return error_; }
  // The text is JSON, but nests deeper than kMaxNesting.
  bool NestsTooDeep() const { return nestsTooDeep_; }
  uint32_t ErrorOffset() const { return errorOffset_; }
  JsonPosition PositionOf(uint32_t offset) const;

 private:
  struct Storage;
  JsonDocument();
  void ReadReference();

  // On the heap so that views into the text and arena stay put when the document moves.
  std::unique_ptr<Storage> storage_;
  bool ok_ = false;
  bool listed_ = false;  // read by ReadListed, its items dropped
  bool nestsTooDeep_ = false;
  std::string error_;
  uint32_t errorOffset_ = 0;
};

}  // namespace seam
