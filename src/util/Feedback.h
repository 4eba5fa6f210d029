#pragma once
// Short effects that answer the player's moments: a hop (an obstacle knocked away and springing
// back, a garment's pop on the body, a counter's pulse), a tint flash over every renderer of an
// object, a text that rises over the runner and fades (a "+1", a word of praise), and the cue
// a template gives to play one of the scene's effects, and a tally counting pickups on a label.
// Each effect starts on Play or Show, runs for its seconds, and leaves what it moved exactly as
// it found it.

#include <string>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/events/SceneEvent.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

namespace seam {

// Moves `target` (its own object when unset) out and back once: at the peak it is moved by
// `offset` (local), turned by `spin` (local Euler degrees) and scaled by `grow`. A Play during a
// hop starts again from the resting pose.
class Hop : public Component {
 public:
  Ref<SceneObject> target;
  Vec3 offset;
  Vec3 spin;
  float grow = 1;
  float seconds = 0.4f;

  void Play();
  bool Playing() const { return playing_; }
  void OnDisable() override;

 private:
  Routine Run();
  Transform& Target();
  void Rest();
  RoutineHandle routine_;
  bool playing_ = false;
  Vec3 position_, scale_;
  Quat rotation_;
};

// Lays `color` over every renderer under `target` (its own object when unset), fading from the
// colour's alpha to nothing over `seconds`.
class TintFlash : public Component {
 public:
  Ref<SceneObject> target;
  Rgba color{1, 0.2f, 0.2f, 0.7f};
  float seconds = 0.3f;

  void Play();
  bool Playing() const { return playing_; }

 private:
  Routine Run();
  void SetTint(float alpha);
  RoutineHandle routine_;
  bool playing_ = false;
};

// A text over a world object, on a canvas: Show(text) puts it at the object's screen point
// (`height` world units above it), lets it rise by `rise` canvas pixels with a small pop, and
// hides it after `seconds`. A new Show replaces the text and starts again. The label's rectangle
// is kept inside the canvas's width, so its text is never cut by a side of the screen.
class FloatingText : public Component {
 public:
  Ref<TextLabel> label;
  Ref<SceneObject> anchor;
  float height = 2;
  float rise = 160;
  float seconds = 0.8f;

  void Show(std::string text);
  bool Showing() const { return showing_; }

 private:
  Routine Run();
  void Place(float t);
  RoutineHandle routine_;
  bool showing_ = false;
};

// Sends a pickup's icon from a world object's screen point to its counter on the canvas: Launch
// shows the first free icon of `icons` there and glides it into the counter's rectangle over
// `seconds`, where it hides, the counter's `arrive` hop plays and `onArrive` is raised (a tick).
// With every icon in flight a launch is skipped (the counter still counts; only the flight and
// its tick are missing).
class FlyToCounter : public Component {
 public:
  std::vector<Ref<UiRect>> icons;
  Ref<SceneObject> from;
  float height = 1.2f;  // world units above `from` where the icon starts
  Ref<UiRect> to;
  Ref<Hop> arrive;
  float seconds = 0.45f;
  SceneEvent<> onArrive;

  void Launch();
  int InFlight() const { return inFlight_; }

 private:
  Routine Fly(Ref<UiRect> icon, Vec2 start);
  int inFlight_ = 0;
};

// Plays the feedback of the scene object named `target`: its FloatingText shows `text`, its Hop,
// TintFlash, particle emitter and audio source play. Templates cannot refer to the scene's objects,
// so they name one; nothing happens when there is no such object. With playOnEnable it plays each
// time it is shown (a pooled effect lent out).
class Cue : public Component {
 public:
  std::string target;
  std::string text;
  bool playOnEnable = false;

  void Play();
  void OnEnable() override {
    if (playOnEnable) Play();
  }
};

// Counts pickups of one kind for a heads-up counter: Add(n) raises `count` and writes it on
// `label`, which reads `count` from the first frame on.
class Tally : public Component {
 public:
  Ref<TextLabel> label;
  int count = 0;

  void Add(int n);
  void OnFirstRun() override { Write(); }

 private:
  void Write();
};

}  // namespace seam
