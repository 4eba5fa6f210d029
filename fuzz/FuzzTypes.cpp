/*
 * Registers the fuzz records and the probe component with the scene registry, tying each name a
 * scene file can use to a member. A field or method left out here cannot be reached by name, so
 * additions to the header need a line here too.
 */
#include "FuzzTypes.h"

namespace seam {

// "more" holds further leaves, so this one description serves nesting of any depth.
SEAM_RECORD(FuzzLeaf) {
  type.Field("n", &FuzzLeaf::n).Field("at", &FuzzLeaf::at).Field("more", &FuzzLeaf::more);
}

SEAM_RECORD(FuzzAsset) {
  type.Field("colour", &FuzzAsset::colour)
      .Field("inner", &FuzzAsset::inner)
      .Field("shape", &FuzzAsset::shape);
}

// The methods differ in their parameter, one for each kind, from none to a component reference.
SEAM_COMPONENT(FuzzProbe, Component) {
  type.Field("i", &FuzzProbe::i)
      .Field("f", &FuzzProbe::f)
      .Field("d", &FuzzProbe::d)
      .Field("b", &FuzzProbe::b)
      .Field("s", &FuzzProbe::s)
      .Field("mode", &FuzzProbe::mode)
      .Field("v", &FuzzProbe::v)
      .Field("q", &FuzzProbe::q)
      .Field("c", &FuzzProbe::c)
      .Field("object", &FuzzProbe::object)
      .Field("other", &FuzzProbe::other)
      .Field("prefab", &FuzzProbe::prefab)
      .Field("leaf", &FuzzProbe::leaf)
      .Field("leaves", &FuzzProbe::leaves)
      .Field("pair", &FuzzProbe::pair)
      .Field("onPing", &FuzzProbe::onPing)
      .Field("onValue", &FuzzProbe::onValue)
      .Field("asset", &FuzzProbe::asset)
      .Method("Ping", &FuzzProbe::Ping)
      .Method("Flag", &FuzzProbe::Flag)
      .Method("Count", &FuzzProbe::Count)
      .Method("Scale", &FuzzProbe::Scale)
      .Method("Say", &FuzzProbe::Say)
      .Method("Point", &FuzzProbe::Point)
      .Method("Pair", &FuzzProbe::Pair);
}

}  // namespace seam
