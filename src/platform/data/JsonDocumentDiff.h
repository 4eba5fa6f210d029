#pragma once
// Compares two parsed documents value by value, offsets included, for the tests and the fuzz
// target that hold JsonDocument::Parse to the reference reader.

#include <bit>
#include <cstdint>
#include <string>

#include "platform/data/JsonDocument.h"

namespace seam {

namespace detail {

// Recursive with a small frame, so that deeply nested texts compare too; the path to a
// difference is put together on the way back up.
inline bool SameJsonValue(const JsonValue& a, const JsonValue& b, std::string& why) {
  if (a.kind != b.kind) return why = ": kind differs", false;
  if (a.offset != b.offset) {
    why = ": offset " + std::to_string(a.offset) + " vs " + std::to_string(b.offset);
    return false;
  }
  if (a.boolValue != b.boolValue) return why = ": bool differs", false;
  if (a.IntValue() != b.IntValue()) return why = ": integer differs", false;
  if (std::bit_cast<uint64_t>(a.FloatValue()) != std::bit_cast<uint64_t>(b.FloatValue())) {
    return why = ": float differs", false;
  }
  if (a.Text() != b.Text()) return why = ": text differs", false;
  if (a.Items().size() != b.Items().size()) return why = ": item count differs", false;
  for (size_t i = 0; i < a.Items().size(); ++i) {
    if (!SameJsonValue(a.Items()[i], b.Items()[i], why)) {
      why = "[" + std::to_string(i) + "]" + why;
      return false;
    }
  }
  if (a.Members().size() != b.Members().size()) return why = ": member count differs", false;
  for (size_t i = 0; i < a.Members().size(); ++i) {
    const JsonMember& x = a.Members()[i];
    const JsonMember& y = b.Members()[i];
    if (x.Key() != y.Key()) {
      why = ": key differs";
    } else if (x.keyOffset != y.keyOffset) {
      why = ": key offset differs";
    } else if (SameJsonValue(x.value, y.value, why)) {
      continue;
    }
    why = "." + std::string(x.Key()) + why;
    return false;
  }
  return true;
}

}  // namespace detail

// Empty when the documents agree in every value, offset and error.
inline std::string DiffJsonDocuments(const JsonDocument& a, const JsonDocument& b) {
  if (a.Ok() != b.Ok()) return a.Ok() ? "only the first parsed" : "only the second parsed";
  if (!a.Ok()) {
    if (a.ErrorMessage() != b.ErrorMessage()) {
      return "error '" + a.ErrorMessage() + "' vs '" + b.ErrorMessage() + "'";
    }
    if (a.ErrorOffset() != b.ErrorOffset()) return "error offset differs";
    return {};
  }
  std::string why;
  return detail::SameJsonValue(a.Root(), b.Root(), why) ? std::string() : "$" + why;
}

}  // namespace seam
