// Wording shared by the loader's messages.

#include <unordered_set>

#include "platform/core/TextEscape.h"
#include "platform/data/SceneFileLoader.h"

namespace seam::loader {

std::string Quoted(std::string_view s) {
  return "'" + EscapeText(s) + "'";
}

std::string NameList(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

std::string FieldNames(const TypeInfo& type) {
  std::vector<std::string> names;
  for (const FieldInfo* f : type.AllFields()) names.push_back(f->name);
  return NameList(names);
}

// Walks from the type up through its bases and keeps only the first sight of each name, so a
// method declared again in a derived type is listed once, at its most derived place.
std::string MethodNames(const TypeInfo& type) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const TypeInfo* t = &type; t; t = t->Base()) {
    for (const MethodInfo& m : t->methods) {
      if (seen.insert(m.name).second) names.push_back(m.name);
    }
  }
  return NameList(names);
}

// Anything beside "ref" disqualifies the object: {"ref": "a", "x": 1} gives null. The result is
// the string value itself, so a caller has its text and its offset.
const JsonValue* RefId(const JsonValue& v) {
  if (v.kind != JsonValue::Kind::Object || v.Members().size() != 1) return nullptr;
  const JsonValue* id = v.Find("ref");
  return id && id->kind == JsonValue::Kind::String ? id : nullptr;
}

}  // namespace seam::loader
