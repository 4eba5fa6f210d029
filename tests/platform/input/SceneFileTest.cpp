#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixtures/FixtureContent.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/Registry.h"

namespace seam {

// Notes, every frame, the phase and position of the finger its scene data names.
class TouchRecorder : public Component {
 public:
  int finger = 0;
  std::vector<Touch> seen;

  void OnFrame() override {
    Input& input = GetWorld().GetSystem<Input>();
    for (int i = 0; i < input.TouchCount(); ++i) {
      if (input.GetTouch(i).fingerId == finger) seen.push_back(input.GetTouch(i));
    }
  }
};

void RegisterTouchRecorder(TypeRegistry& types) {
  RegisterComponent<TouchRecorder, Component>(types, "TouchRecorder")
      .Field("finger", &TouchRecorder::finger);
}

// This file's own types, registered once by its tests.
void RegisterSceneFileTestTypes(TypeRegistry& types) {
  RegisterTouchRecorder(types);
}

namespace {

TEST(InputSceneFile, ScriptedTouchesReachAComponentBuiltFromData) {
  TypeRegistry::Global().Include(RegisterSceneFileTestTypes);
  FixtureScene scene{"scenes/touch.json"};
  auto script = std::make_shared<ScriptedInput>();
  scene.world.GetSystem<Input>().SetSource(script);
  // Finger 0 holds still while finger 1, the one the data names, drags and lifts.
  script->Press({100, 100}, 0)
      .Hold(3, 0)
      .Back(4)
      .Wait(1)
      .Press({500, 900}, 1)
      .Drag({40, 0}, 1, 1)
      .Release(1);
  auto& recorder = scene.Get<TouchRecorder>("Steering");
  EXPECT_EQ(recorder.finger, 1);
  scene.Frames(5, 0.02f);

  ASSERT_EQ(recorder.seen.size(), 3u);
  EXPECT_EQ(recorder.seen[0].phase, TouchPhase::Began);
  EXPECT_EQ(recorder.seen[0].position, Vec2(500, 900));
  EXPECT_EQ(recorder.seen[1].phase, TouchPhase::Moved);
  EXPECT_EQ(recorder.seen[1].deltaPosition, Vec2(40, 0));
  EXPECT_EQ(recorder.seen[2].phase, TouchPhase::Ended);
  EXPECT_EQ(recorder.seen[2].position, Vec2(540, 900));
}

}  // namespace
}  // namespace seam
