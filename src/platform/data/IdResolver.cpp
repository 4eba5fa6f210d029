// Ties the ids a file names to the objects and components that hold them, once the whole file
// is read: reference fields, binding targets and object arguments.

#include <limits>
#include <typeindex>

#include "platform/data/SceneFileLoader.h"
#include "platform/events/SceneEvent.h"

namespace seam {

using namespace loader;

// Runs over the references and bindings queued while the file was read, looking each id up with
// FindId and reporting misfits at the offset and path where the id was written. ResolvePending
// drives it: TieRef settles the reference fields, then ResolveBinding picks a method overload for
// each binding from the kind of its JSON argument, with ResolveObjectArgument checking arguments
// that are ids. Component references are set at once, while object references are queued in
// objectRefs_ and finished bindings in bindings_. One bad id or binding is reported and skipped,
// so the rest are still resolved.
void SceneFileLoader::NoSuchId(std::string_view id, uint32_t offset, const std::string& fieldPath) {
  ErrorAt(offset, fieldPath, "no object or component has the id " + Quoted(id) + " in this file");
}

void SceneFileLoader::ResolvePending() {
  for (PendingRef& r : pendingRefs_) {
    // The path is passed as a callable, so its text is built only if FindId asks for it.
    const Target* t = FindId(r.id, r.offset, [&] { return PathText(r.path); });
    if (!t || TieRef(r, *t)) continue;
    const FieldType& type = *r.type;
    if (type.kind == FieldKind::ComponentRef) {
      ErrorAt(r.offset, PathText(r.path),
              !t->component ? "expected " + type.Describe() + ", found the object " + Quoted(r.id)
                            : "expected " + type.Describe() + ", found the " + t->type->name +
                                  " component " + Quoted(r.id));
    } else {
      // TieRef refuses these kinds only when the target is a component, so t->type can be read
      // here without the test the branch above needs.
      ErrorAt(r.offset, PathText(r.path),
              std::string("expected ") +
                  (type.kind == FieldKind::TemplateRef ? "an object to copy"
                                                       : "a reference to a scene object") +
                  ", found the " + t->type->name + " component " + Quoted(r.id));
    }
  }
  for (const PendingBinding& b : pendingBindings_) ResolveBinding(b);
  CheckPendingHolds();
}

// False means the target does not fit the field, and leaves the report to the caller. For a
// component field, refSet has the last word on whether the component's type fits.
bool SceneFileLoader::TieRef(const PendingRef& r, const Target& t) {
  if (r.type->kind == FieldKind::ComponentRef) {
    return t.component && r.type->refSet(r.field, t.component);
  }
  if (t.component) return false;
  // Only the object's index is recorded with the reference; the field itself is not written here.
  objectRefs_.emplace_back(r, t.object);
  return true;
}

void SceneFileLoader::ResolveBinding(const PendingBinding& p) {
  const Target* found = FindId(p.targetId, p.targetOffset, [&] { return p.path + ".target"; });
  if (!found) return;
  const Target& target = *found;
  const TypeInfo* type =
      target.component ? target.type : TypeRegistry::Global().Find(typeid(SceneObject));
  std::vector<const MethodInfo*> candidates = type->MethodsNamed(p.method);
  if (candidates.empty()) {
    ErrorAt(p.methodOffset, p.path + ".method",
            type->name + " " + Quoted(p.targetId) + " has no method " + Quoted(p.method) +
                " (its methods: " + MethodNames(*type) + ")");
    return;
  }
  // The first overload of the kind wins. Null is no error yet: it falls through to NoMethodTakes
  // at the end.
  auto find = [&](ArgKind kind) -> const MethodInfo* {
    for (const MethodInfo* m : candidates) {
      if (m->arg == kind) return m;
    }
    return nullptr;
  };
  ResolvedBinding resolved{p.event,          p.ops,        target,   nullptr,
                           Argument::None(), std::nullopt, p.dynamic};
  const JsonValue* arg = p.arg;
  std::string argPath = p.path + ".arg";
  if (p.dynamic) {
    resolved.method = find(ArgKind::Float);
  } else if (!arg) {
    resolved.method = find(ArgKind::None);
  } else if (arg->kind == JsonValue::Kind::Bool) {
    resolved.method = find(ArgKind::Bool);
    // A whole number prefers an int overload. With `"arg": 3`, a method that has one gets Int(3);
    // one with only a float overload skips this branch and gets Float(3.0f) from the next.
    resolved.argument = Argument::Bool(arg->boolValue);
  } else if (arg->kind == JsonValue::Kind::Integer && find(ArgKind::Int)) {
    // Checked before the narrowing cast below: 3000000000 is above the int maximum of 2147483647
    // and is reported, even if a float overload exists too.
    if (arg->IntValue() < std::numeric_limits<int>::min() ||
        arg->IntValue() > std::numeric_limits<int>::max()) {
      ErrorAt(arg->offset, argPath,
              "the integer " + std::to_string(arg->IntValue()) + " is out of range");
      return;
    }
    resolved.method = find(ArgKind::Int);
    resolved.argument = Argument::Int(static_cast<int>(arg->IntValue()));
  } else if (arg->IsNumber()) {
    resolved.method = find(ArgKind::Float);
    resolved.argument = Argument::Float(static_cast<float>(arg->FloatValue()));
  } else if (arg->kind == JsonValue::Kind::String) {
    resolved.method = find(ArgKind::String);
    resolved.argument = Argument::String(std::string(arg->Text()));
  } else if (const JsonValue* id = RefId(*arg)) {
    resolved.method = find(ArgKind::Object);
    // A false return has already been reported, so the binding is dropped without a second
    // message.
    if (resolved.method && !ResolveObjectArgument(p, *id, argPath, resolved)) return;
  } else {
    ErrorAt(
        arg->offset, argPath,
        "expected a bool, number, string or {\"ref\": \"id\"} argument, found " + arg->Describe());
    return;
  }
  if (!resolved.method) return NoMethodTakes(p, *type, candidates, argPath);
  // Reached only with a method chosen, so no entry of bindings_ has a null one.
  bindings_.push_back(std::move(resolved));
}

// Needs resolved.method already set, since the type the id must have is read from it.
bool SceneFileLoader::ResolveObjectArgument(const PendingBinding& p, const JsonValue& id,
                                            const std::string& argPath, ResolvedBinding& resolved) {
  const Target* at = FindId(id.Text(), id.offset, [&] { return argPath; });
  if (!at) return false;
  std::type_index wanted = resolved.method->objectArgType;
  const TypeInfo* wantedType = TypeRegistry::Global().Find(wanted);
  bool fits = true;
  if (wanted == typeid(SceneObject)) {
    fits = !at->component;
  } else if (wantedType && wantedType->kind == TypeKind::Component) {
    // IsA also accepts a component whose type derives from the wanted one.
    fits = at->component && at->type->IsA(*wantedType);
  }
  if (!fits) {
    ErrorAt(
        id.offset, argPath,
        "the method " + Quoted(p.method) + " takes " +
            (wantedType ? "a " + wantedType->name : std::string("another object")) + ", found " +
            (at->component ? "the " + at->type->name + " component " : std::string("the object ")) +
            Quoted(id.Text()));
    return false;
  }
  // The argument carries just its kind; the target itself travels in objectArg.
  resolved.argument.kind = ArgKind::Object;
  resolved.objectArg = *at;
  return true;
}

void SceneFileLoader::NoMethodTakes(const PendingBinding& p, const TypeInfo& type,
                                    const std::vector<const MethodInfo*>& candidates,
                                    const std::string& argPath) {
  const JsonValue* arg = p.arg;
  std::string given = p.dynamic ? "the event's own float" : !arg ? "no argument" : arg->Describe();
  std::string takes;
  for (const MethodInfo* m : candidates) {
    takes += (takes.empty() ? "" : " or ") + std::string(ArgKindName(m->arg));
  }
  // Without an argument in the file there is no offset for one, so the message points at the
  // method's name instead.
  ErrorAt(arg ? arg->offset : p.methodOffset, arg ? argPath : p.path + ".method",
          "the method " + Quoted(p.method) + " of " + type.name + " takes " + takes + ", found " +
              given);
}

}  // namespace seam
