#pragma once
// Component and record types with every field kind, so fuzzed scene files reach every reader
// of the loader.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/SceneEvent.h"
#include "platform/scene/Registry.h"

namespace seam {

enum class FuzzMode { Off, On, Auto };
SEAM_ENUM(FuzzMode, {"Off", FuzzMode::Off}, {"On", FuzzMode::On}, {"Auto", FuzzMode::Auto})

struct FuzzLeaf {
  int n = 0;
  Ref<SceneObject> at;
  // A vector may hold the type still being declared, which lets leaves nest.
  std::vector<FuzzLeaf> more;
};

struct FuzzAsset {
  Rgba colour;
  // Shared, so assets can form chains or lead back to themselves.
  std::shared_ptr<FuzzAsset> inner;
  TemplateRef shape;
};

class FuzzProbe : public Component {
 public:
  int i = 0;
  float f = 0;
  double d = 0;
  bool b = false;
  std::string s;
  FuzzMode mode = FuzzMode::Off;
  Vec3 v;
  Quat q;
  Rgba c;
  Ref<SceneObject> object;
  Ref<FuzzProbe> other;
  TemplateRef prefab;
  FuzzLeaf leaf;
  std::vector<FuzzLeaf> leaves;
  std::array<float, 2> pair{};
  SceneEvent<> onPing;
  SceneEvent<float> onValue;
  std::shared_ptr<FuzzAsset> asset;

  void Ping() {}
  void Flag(bool) {}
  void Count(int) {}
  void Scale(float) {}
  void Say(const std::string&) {}
  void Point(SceneObject*) {}
  void Pair(FuzzProbe&) {}
};

// The loader's own types and the ones above, once; every input registers them first.
void RegisterFuzzTypes(TypeRegistry& types);

}  // namespace seam
