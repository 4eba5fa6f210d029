#pragma once
// Virtual cameras. A rig names what to follow (placed at its position plus followOffset) and
// what to look at; the brain places the main camera from the live rig every frame, after all
// per-frame updates. Its noise channel shakes the view while frequencyGain is above 0.

#include <cstdint>
#include <vector>

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"

namespace seam {

class Camera;

// Shake of a rig: a smooth wander of the view whose size scales with amplitudeGain and whose
// pace scales with frequencyGain. A frequencyGain of 0 (or below) holds the view still.
struct CameraNoise {
  float amplitudeGain = 1;
  float frequencyGain = 0;
  float positionAmplitude = 0.05f;  // world units at an amplitude gain of 1
  float rotationAmplitude = 1;      // degrees at an amplitude gain of 1
  float frequency = 8;              // wander cycles per second at a frequency gain of 1
};

class CameraRig : public Component {
 public:
  Ref<SceneObject> follow;
  Ref<SceneObject> lookAt;
  Vec3 followOffset;  // world-space offset from the followed object
  Vec3 lookOffset;    // world-space offset from the look-at target to the point looked at
  int priority = 10;
  CameraNoise noise;
  float fieldOfView = 0;  // degrees given to the main camera while live; 0 keeps its own
  // When this rig takes the view from another, the main camera glides from where it was to
  // this rig's pose over these seconds (eased at both ends); 0 cuts at once.
  float blendSeconds = 0;

  // Live candidates are rigs that are enabled on objects active in the tree.
  bool IsLive() const { return IsActiveAndEnabled(); }
  // Places the rig's own object at its pose for this frame: at the followed object plus the
  // offset (or where it is), turned towards the look-at target (or as it is).
  void UpdatePose();

  void OnEnable() override;

 private:
  friend class CameraBrain;
  uint64_t activation_ = 0;
};

// Drives the main camera (Camera::Main) from the live rig with the highest priority; among
// equal priorities the one activated last wins, so showing a rig hands it the view. Runs in
// the render step, after OnLateFrame and the destroy flush; a drawing system should be added
// after it (GetSystem<CameraBrain>() first). With no live rig the main camera is left alone.
class CameraBrain : public WorldSystem {
 public:
  explicit CameraBrain(World& world) : world_(world) {}

  // The rig that drives the view now, or null.
  CameraRig* LiveRig();
  // The shake offset applied in the last update (zero while not shaking).
  Vec3 NoisePositionOffset() const { return noisePosition_; }
  // True while the main camera glides from one rig's view to another's.
  bool Blending() const { return blendTime_ < blendSeconds_; }

  // Places the main camera; called in the render step, callable by tools.
  void Update();
  void OnRender(World&) override { Update(); }

  // Camera::Main: the one camera running, if only one is, else found by a walk of the scene.
  Camera* MainCamera();

 private:
  friend class CameraRig;
  friend class Camera;
  void Activated(CameraRig& rig);
  void CameraEnabled(Camera& camera);
  World& world_;
  std::vector<Ref<CameraRig>> rigs_;
  // Every camera enabled so far and not destroyed, so every camera that is running.
  std::vector<Ref<Camera>> cameras_;
  uint64_t nextActivation_ = 0;
  double noiseTime_ = 0;
  Vec3 noisePosition_;
  // The rig that drove the view last frame, and a glide towards a new one.
  Ref<CameraRig> lastRig_;
  Vec3 blendFrom_;
  Quat blendFromRotation_;
  float blendTime_ = 0, blendSeconds_ = 0;
};

}  // namespace seam
