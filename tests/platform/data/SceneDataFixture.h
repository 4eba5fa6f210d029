#pragma once
// Test-only component and record types covering every field kind, and a world whose content
// library reads files from memory.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/ContentLibrary.h"
#include "platform/events/SceneEvent.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

namespace seam {

enum class Mood { Calm, Angry };
SEAM_ENUM(Mood, {"Calm", Mood::Calm}, {"Angry", Mood::Angry})

struct Tint {
  Rgba color;
  float strength = 1;
};

struct Step {
  int count = 0;
  Ref<SceneObject> marker;
  std::vector<float> weights;
};

class Probe : public Component {
 public:
  int i = 0;
  float f = 0;
  double d = 0;
  bool b = false;
  std::string s;
  Mood mood = Mood::Calm;
  Vec3 v;
  Quat q;
  Rgba c;
  Ref<SceneObject> object;
  Ref<Probe> other;
  TemplateRef prefab;
  Step step;
  std::vector<Step> steps;
  std::array<int, 3> triple{};
  std::vector<Ref<SceneObject>> objects;
  SceneEvent<> onPing;
  SceneEvent<float> onValue;
  std::shared_ptr<Tint> tint;

  int runtimeCounter = 0;  // not a registered field
  std::vector<std::string> calls;

  void Ping() { calls.push_back("Ping"); }
  void SetFlag(bool x) { calls.push_back(std::string("SetFlag ") + (x ? "true" : "false")); }
  void Add(int x) { calls.push_back("Add " + std::to_string(x)); }
  void Scale(float x) { calls.push_back("Scale " + std::to_string(x)); }
  void Say(std::string x) { calls.push_back("Say " + x); }
  // A null object is logged as "-", so the call still shows in the list.
  void Point(SceneObject* o) { calls.push_back("Point " + (o ? o->Name() : std::string("-"))); }
};

class Marker : public Component {};

// A component naming a content file, and one naming it by a short name.
class Picture : public Component {
 public:
  std::string path;
  std::string icon;
  static std::string IconFile(std::string_view icon) { return "icons/" + std::string(icon); }
};

// The types of this test program (SceneDataTypes.cpp).
void RegisterSceneDataTypes(TypeRegistry& types);

class SceneDataTest : public ::testing::Test {
 protected:
  SceneDataTest() : files(std::make_shared<MemoryContentFiles>()) {
    TypeRegistry::Global().Include(RegisterSceneDataTypes);
    content().SetFiles(files);
  }
  ContentLibrary& content() { return world.GetSystem<ContentLibrary>(); }
  void Add(const std::string& path, std::string text) { files->files[path] = std::move(text); }
  // The formatted messages of a failed load; empty when the load succeeded.
  std::vector<std::string> LoadErrors(const std::string& path) {
    try {
      content().LoadScene(path);
    } catch (const SceneDataError& e) {
      std::vector<std::string> out;
      for (const Diagnostic& d : e.Diagnostics()) out.push_back(d.Format());
      return out;
    }
    return {};
  }
  SceneObject& Find(const std::string& name) { return test::FindActive(world, name); }

  World world;
  std::shared_ptr<MemoryContentFiles> files;
};

}  // namespace seam
