#pragma once
// Keyframed animation of local position, rotation (Euler degrees) and scale of an object and
// its descendants, with events that call registered methods of the animator's own object at
// set clip times. A clip plays once, loops or goes back and forth; the playhead advances in
// OnFrame by frame time times speed, so a disabled animator holds its pose.
// A clip may also name a skeletal clip of a model file: the animator only keeps its name and
// time (and, for a moment after Play, the clip it fades from); the front end samples the
// skeleton from them when it draws, so a headless run never computes a pose.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Registry.h"

namespace seam {

enum class AnimationWrap { Once, Loop, PingPong };
SEAM_ENUM(AnimationWrap, {"Once", AnimationWrap::Once}, {"Loop", AnimationWrap::Loop},
          {"PingPong", AnimationWrap::PingPong})

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale };
SEAM_ENUM(AnimatedProperty, {"LocalPosition", AnimatedProperty::LocalPosition},
          {"LocalRotation", AnimatedProperty::LocalRotation},
          {"LocalScale", AnimatedProperty::LocalScale})

struct Keyframe {
  float time = 0;
  Vec3 value;
};

// One animated property of one object; values between keys are interpolated linearly and held
// before the first and after the last key.
struct AnimationTrack {
  std::string path;  // child names from the animator's object, "Body/Arm"; empty for itself
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  std::vector<Keyframe> keys;  // in time order
};

// At `time` the method named `method` is called on every component of the animator's object
// that registers it, with the argument the method takes (float, int, bool from int, string).
struct AnimationEvent {
  float time = 0;
  std::string method;
  float floatArgument = 0;
  int intArgument = 0;
  std::string stringArgument;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds; 0 means up to the last key or event
  AnimationWrap wrap = AnimationWrap::Once;
  // The clip of the animator's model that poses the skeleton while this one plays; the length
  // above is that clip's (the content generator copies it from the model file).
  std::string skeletal;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;

  float Length() const;
};

// The skeletal clips to pose with now: `clip` at `time`, blended over `from` at `fromTime` with
// `weight` 1 meaning `clip` alone. Null clips mean the rest pose.
struct SkeletalPose {
  const AnimationClip* clip = nullptr;
  float time = 0;
  const AnimationClip* from = nullptr;
  float fromTime = 0;
  float weight = 1;
};

class Animator : public Component {
 public:
  std::vector<std::shared_ptr<AnimationClip>> clips;
  std::string playOnEnable;  // the clip started each time the animator is enabled; may be empty
  float speed = 1;           // negative speeds count as 0
  // The model file (under content/) whose skeleton and clips pose the skinned models under the
  // animator's object; empty: each model takes the clips of its own file.
  std::string skeletalModel;
  // Seconds over which Play blends from the skeletal pose shown so far to the new clip's; 0
  // switches at once. Only poses blend: tracks and events are the new clip's from its start.
  float crossFade = 0;

  // Starts the named clip from its beginning. An unknown name is logged and changes nothing.
  bool Play(std::string_view clipName);
  // Whether a clip of that name is among `clips`.
  bool HasClip(std::string_view clipName) const;
  // Stops where it is; the pose stays.
  void Stop();
  bool IsPlaying() const { return playing_; }
  const AnimationClip* CurrentClip() const { return clip_.get(); }
  // The playhead in clip seconds (0..length).
  float Time() const { return ClipTime(); }
  // Advances by `seconds` of clip time at once: poses, then events crossed on the way.
  void Advance(float seconds);
  // Poses the tracks of the current clip at a clip time, without events.
  void Sample(float clipTime);
  // The skeletal clips to draw with now.
  SkeletalPose Skeletal() const;

  void OnEnable() override;
  void OnFrame() override;

 private:
  float ClipTime() const { return ClipTime(clip_.get(), travel_); }
  static float ClipTime(const AnimationClip* clip, double travel);
  void FireEvents(double from, double to, bool includeFrom);
  void CallEvent(const AnimationEvent& e);

  std::shared_ptr<AnimationClip> clip_;
  double travel_ = 0;  // clip seconds travelled since Play, across loops and turns
  bool playing_ = false;
  bool fresh_ = false;  // nothing advanced since Play: an event at 0 is still due
  uint64_t playGeneration_ = 0;
  // The skeletal clip being faded from, its own travel, and the seconds the fade has run.
  std::shared_ptr<AnimationClip> from_;
  double fromTravel_ = 0;
  double fadeRun_ = 0;
};

}  // namespace seam
