/*
 * Ties the names a scene file may use to the members of the fuzz types, so that text input can
 * reach them. One function calls the loader's own registration and then the three below, all
 * filling the same registry.
 */
#include "FuzzTypes.h"

#include "platform/data/RegisterTypes.h"

namespace seam {

// The field more holds further leaves, so input can nest this record in itself.
void RegisterFuzzLeaf(TypeRegistry& types) {
  RegisterRecord<FuzzLeaf>(types, "FuzzLeaf")
      .Field("n", &FuzzLeaf::n)
      .Field("at", &FuzzLeaf::at)
      .Field("more", &FuzzLeaf::more);
}

void RegisterFuzzAsset(TypeRegistry& types) {
  RegisterRecord<FuzzAsset>(types, "FuzzAsset")
      .Field("colour", &FuzzAsset::colour)
      .Field("inner", &FuzzAsset::inner)
      .Field("shape", &FuzzAsset::shape);
}

// The methods differ in what they take, from nothing through plain values to an object pointer and
// a component reference. Only case separates the field pair from the method Pair.
void RegisterFuzzProbe(TypeRegistry& types) {
  RegisterComponent<FuzzProbe, Component>(types, "FuzzProbe")
      .Field("i", &FuzzProbe::i)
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

// The probe comes last, after the two records its fields hold.
void RegisterFuzzTypes(TypeRegistry& types) {
  types.Include(data::RegisterTypes);
  RegisterFuzzLeaf(types);
  RegisterFuzzAsset(types);
  RegisterFuzzProbe(types);
}

}  // namespace seam
