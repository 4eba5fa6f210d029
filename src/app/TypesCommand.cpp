// `seamline types`: the field reference of every registered type, as Markdown, from the type
// registry itself. content/README.md's generated reference is this output
// (tools/update-field-reference, or `make field-reference`).

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/events/SceneEvent.h"
#include "platform/scene/Registry.h"

namespace seam {

namespace {

std::string Code(const std::string& s) {
  return "`" + s + "`";
}

// Gives the text of a field's Kind cell. Types that point at another type name it when Target()
// finds one and fall back to a general word otherwise, so a record without a target reads "a
// record".
std::string KindText(const FieldType& type) {
  const TypeInfo* target = type.Target();
  switch (type.kind) {
    case FieldKind::Int:
      return "int";
    case FieldKind::Float:
      return "float";
    case FieldKind::Double:
      return "double";
    case FieldKind::Bool:
      return "bool";
    case FieldKind::String:
      return "string";
    case FieldKind::Enum: {
      std::string names;
      if (type.enumInfo) {
        // Names are listed in the order of the enum's values table, with the numbers left out.
        for (const auto& [name, value] : type.enumInfo->values) {
          names += (names.empty() ? "" : ", ") + Code(name);
        }
      }
      return "enum " + (type.enumInfo ? Code(type.enumInfo->name) : std::string()) + " (" + names +
             ")";
    }
    case FieldKind::Vec3:
      return "Vec3 `[x, y, z]`";
    case FieldKind::Quat:
      return "rotation `[x, y, z]` degrees or `[x, y, z, w]`";
    case FieldKind::Rgba:
      return "colour `[r, g, b, a]` or `\"#RRGGBB\"`";
    case FieldKind::ObjectRef:
      return "object `{\"ref\": id}`";
    case FieldKind::ComponentRef:
      return (target ? Code(target->name) : std::string("component")) + " `{\"ref\": id}`";
    case FieldKind::TemplateRef:
      return "template `{\"template\": file}` or `{\"ref\": id}`";
    case FieldKind::Record:
      return (target ? Code(target->name) : std::string("a")) + " record";
    case FieldKind::List:
      // Calls itself for the element, so nested lists read from the outside in. A fixedSize of 3
      // with float elements gives "list of 3 float"; a fixedSize of 0 means no set length and
      // gives "list of float".
      return (type.fixedSize ? "list of " + std::to_string(type.fixedSize) + " " : "list of ") +
             (type.element ? KindText(*type.element) : std::string("values"));
    case FieldKind::Event:
      return type.event && type.event->passesFloat ? "event (passes a float)" : "event";
    case FieldKind::Asset:
      return (target ? Code(target->name) : std::string("an")) + " asset (file or inline)";
    case FieldKind::LayerMask:
      return "layer mask";
  }
  return "value";
}

// None gives an empty string, so a method without an argument prints with empty brackets, as in
// Open().
std::string ArgText(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "";
    case ArgKind::Bool:
      return "bool";
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::String:
      return "string";
    case ArgKind::Object:
      return "object";
  }
  return "";
}

const char* KindName(TypeKind kind) {
  switch (kind) {
    case TypeKind::Component:
      return "component";
    case TypeKind::Record:
      return "record";
    case TypeKind::Object:
      return "object";
  }
  return "type";
}

// Builds the whole reference in one string and prints it at the end: for each type a heading, a
// line on its kind and base, a field table and its methods.
int PrintTypes() {
  std::vector<const TypeInfo*> types = TypeRegistry::Global().All();
  // Groups types by the numeric order of their kind, then by name, so the output does not follow
  // the order the registry returns.
  std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) {
    if (a->kind != b->kind) return static_cast<int>(a->kind) < static_cast<int>(b->kind);
    return a->name < b->name;
  });
  std::string out;
  for (const TypeInfo* type : types) {
    out += "#### " + Code(type->name) + "\n\n" + KindName(type->kind);
    if (!type->baseName.empty()) out += ", based on " + Code(type->baseName);
    // A component with no create function cannot be made by itself. The test is limited to
    // components, so records and objects without one are not marked.
    if (type->kind == TypeKind::Component && !type->create) out += ", abstract";
    out += ".";
    std::vector<const FieldInfo*> fields = type->AllFields();
    if (fields.empty()) {
      out += " No fields.\n";
    } else {
      out += "\n\n| Field | Kind |\n|---|---|\n";
      for (const FieldInfo* f : fields)
        out += "| " + Code(f->name) + " | " + KindText(*f->type) + " |\n";
    }
    std::string methods;
    // Walks from the type up through its bases, so its own methods come before inherited ones.
    for (const TypeInfo* t = type; t; t = t->Base()) {
      for (const MethodInfo& m : t->methods) {
        std::string text = Code(m.name + "(" + ArgText(m.arg) + ")");
        // A base method with the same name and argument kind is listed once. The substring search
        // is enough because the text includes its backticks: Iron() in backticks is not found
        // inside SetIron() in backticks. The same name with another argument kind is a separate
        // entry.
        if (methods.find(text) == std::string::npos)
          methods += (methods.empty() ? "" : ", ") + text;
      }
    }
    // Types with no methods in the whole chain get no Methods line.
    if (!methods.empty()) out += "\nMethods: " + methods + ".\n";
    out += "\n";
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}

}  // namespace

void AddTypesCommand(CommandLine& cli) {
  cli.Add("types", "print the field reference of every registered type (Markdown)",
          [] { return PrintTypes(); });
}

}  // namespace seam
