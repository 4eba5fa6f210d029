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
//
// How well it plays is a Skill: how late the thumb acts on what the eyes saw, how fast it can
// drag, how far down the track it looks and how exactly it aims. The default plays as well as
// it can; the named skills play like people of three levels of practice.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"

namespace seam {

class Button;
class Player;
struct TypeInfo;

struct Skill {
  std::string name;
  // Frames between a look at the track and the thumb acting on what it saw.
  int reactionFrames = 0;
  // The fastest the thumb drags, in pixels per frame.
  float maxDragPixels = 45;
  // How far down the track it looks: this many seconds of running, and at least lookAheadMin
  // track units.
  float lookAheadSeconds = 2.5f;
  float lookAheadMin = 8;
  // Frames between two looks at the track.
  int lookFrames = 3;
  // How far off its aim is, in track units (the spread of an error that drifts slowly).
  float aimNoise = 0;

  // The autopilot's own play, as well as it can: no delay, no error.
  static const Skill& Best();
  // novice, average and expert, in that order.
  static const std::vector<Skill>& People();
  // Best for "" or "best", else one of People by name; nullptr for an unknown name.
  static const Skill* Find(const std::string& name);
};

class Autopilot {
 public:
  // `seed` draws the aim's error; a skill without one draws nothing.
  Autopilot(World& world, std::shared_ptr<ScriptedInput> input, const Skill& skill = Skill::Best(),
            uint64_t seed = 1);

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
  bool DragToRunner(Player& runner);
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
  bool hasTarget_ = false;  // a look has been taken since the scene was loaded
  // The finger is carrying the drag's object to the runner.
  bool dragging_ = false;
  int dragSeenFrames_ = 0;
  // The level's fitting stop, if it has one.
  Ref<Component> dragStop_;
  int framesSinceLook_ = 0;
  Skill skill_;
  Random aimRandom_;
  float aimError_ = 0;
  // Lanes chosen and not yet acted on, with the frame each was chosen in, oldest first.
  std::deque<std::pair<uint64_t, float>> seen_;
};

}  // namespace seam
