#pragma once
// Plays the game the way a person does, through the same input: before each frame it looks at
// the scene and writes that frame's touches into a ScriptedInput. It holds a finger down while
// the runner runs and drags it sideways towards what it wants to collect and away from what
// knocks it back; once the runner has stopped it lifts the finger and taps the buttons of the
// finish and reward screens where a person would, after a person's reaction time.
//
// What it steers by is found through the engine's generic queries: the objects active in the
// tree, their components by registered type name (base types included, so a new kind of gate is
// a Gate) and their world bounds. A type it has not heard of is simply ignored.

#include <memory>
#include <string>
#include <vector>

#include "platform/input/ScriptedInput.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"

namespace seam {

class Button;
class Player;
struct TypeInfo;

class Autopilot {
 public:
  Autopilot(World& world, std::shared_ptr<ScriptedInput> input);

  // Writes the touches of the frame about to be stepped.
  void BeforeFrame();

  // How strongly the pilot seeks (positive) or avoids (negative) things of a registered type,
  // found by type name or a base type's name.
  struct Interest {
    std::string typeName;
    float weight;
  };
  static const std::vector<Interest>& Interests();
  // The buttons it presses, by object name, most wanted first.
  static const std::vector<std::string>& ButtonsToPress();

  int Presses() const { return presses_; }

 private:
  struct Item {
    Ref<SceneObject> object;
    Ref<Component> collider;  // may be absent: then a default width is used
    float weight = 0;
  };
  void Rescan();
  void RescanButtons();
  float ChooseLane(const Player& runner, float currentX, float minX, float maxX);
  Button* ButtonToPress();
  void Steer(Player& runner);
  void Down(Vec2 at);
  void Up();

  World& world_;
  std::shared_ptr<ScriptedInput> input_;
  std::vector<std::pair<const TypeInfo*, float>> interests_;
  Ref<Component> runner_;
  std::vector<Item> items_;
  std::vector<Ref<Component>> buttons_;
  // Buttons pressed since the scene was loaded.
  std::vector<Ref<Component>> pressed_;
  Ref<Component> seenButton_;
  int seenFrames_ = 0;
  bool fingerDown_ = false;
  bool pressingButton_ = false;
  Vec2 finger_;
  int framesSinceButtonScan_ = 0;
  int presses_ = 0;
  float target_ = 0;
  bool hasTarget_ = false;
  int framesSinceLook_ = 0;
};

}  // namespace seam
