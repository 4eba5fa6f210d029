/*
 * Registers the fixture's component and record types, giving each field and method the name that
 * scene data uses for it. The fixture's constructor hands RegisterSceneDataTypes to the global
 * registry, and that function calls one registering function per type, then those defined beside
 * their tests. A new type needs a call there.
 */
#include "SceneDataFixture.h"

namespace seam {

void RegisterTint(TypeRegistry& types) {
  RegisterRecord<Tint>(types, "Tint")
      .Field("color", &Tint::color)
      .Field("strength", &Tint::strength);
}

void RegisterStep(TypeRegistry& types) {
  RegisterRecord<Step>(types, "Step")
      .Field("count", &Step::count)
      .Field("marker", &Step::marker)
      .Field("weights", &Step::weights);
}

// Probe's runtimeCounter and calls are left out, so scene data cannot set them.
void RegisterProbe(TypeRegistry& types) {
  RegisterComponent<Probe, Component>(types, "Probe")
      .Field("i", &Probe::i)
      .Field("f", &Probe::f)
      .Field("d", &Probe::d)
      .Field("b", &Probe::b)
      .Field("s", &Probe::s)
      .Field("mood", &Probe::mood)
      .Field("v", &Probe::v)
      .Field("q", &Probe::q)
      .Field("c", &Probe::c)
      .Field("object", &Probe::object)
      .Field("other", &Probe::other)
      .Field("prefab", &Probe::prefab)
      .Field("step", &Probe::step)
      .Field("steps", &Probe::steps)
      .Field("triple", &Probe::triple)
      .Field("objects", &Probe::objects)
      .Field("onPing", &Probe::onPing)
      .Field("onValue", &Probe::onValue)
      .Field("tint", &Probe::tint)
      .Method("Ping", &Probe::Ping)
      .Method("SetFlag", &Probe::SetFlag)
      .Method("Add", &Probe::Add)
      .Method("Scale", &Probe::Scale)
      .Method("Say", &Probe::Say)
      .Method("Point", &Probe::Point);
}

void RegisterMarker(TypeRegistry& types) {
  RegisterComponent<Marker, Component>(types, "Marker");
}

// File applies to the Field before it. The path is used as written, while an icon goes through
// IconFile first: sun becomes icons/sun.
void RegisterPicture(TypeRegistry& types) {
  RegisterComponent<Picture, Component>(types, "Picture")
      .Field("path", &Picture::path)
      .File("image")
      .Field("icon", &Picture::icon)
      .File("image", &Picture::IconFile);
}

// Beside their tests.
void RegisterRequirementTestTypes(TypeRegistry& types);
// Declared by hand, so the name, namespace and signature must match the definition or linking
// fails.
void RegisterSceneLoadTestTypes(TypeRegistry& types);

// The types of this test program, registered once by the fixture.
void RegisterSceneDataTypes(TypeRegistry& types) {
  RegisterTint(types);
  RegisterStep(types);
  RegisterProbe(types);
  RegisterMarker(types);
  RegisterPicture(types);
  RegisterRequirementTestTypes(types);
  RegisterSceneLoadTestTypes(types);
}

}  // namespace seam
