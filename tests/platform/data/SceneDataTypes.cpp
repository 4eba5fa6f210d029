/*
 * Binds the JSON names of fields and methods to the members of the test types, so that loading,
 * copying and event bindings can reach them. The registration order is visible: error messages
 * list fields and methods in it.
 */
#include "SceneDataFixture.h"

namespace seam {

SEAM_RECORD(Tint) {
  type.Field("color", &Tint::color).Field("strength", &Tint::strength);
}

SEAM_RECORD(Step) {
  type.Field("count", &Step::count).Field("marker", &Step::marker).Field("weights", &Step::weights);
}

// runtimeCounter and calls stay out, so a copy starts with their defaults instead of the source's
// values.
SEAM_COMPONENT(Probe, Component) {
  type.Field("i", &Probe::i)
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

// With no fields, its unknown-field message lists "none".
SEAM_COMPONENT(Marker, Component) {}

}  // namespace seam
