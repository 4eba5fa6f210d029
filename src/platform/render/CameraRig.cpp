/*
 * Places the main camera from the rig that currently wins the view. Enabling a rig gives it a
 * fresh activation number, which settles ties between equal priorities. An update picks the live
 * rig, moves the rig's own object to its pose, then works on a copy of that pose: first the glide
 * from the previous view, then the shake. Only the camera receives the result, so neither effect
 * builds up in the rig.
 */
#include "platform/render/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"

namespace seam {

void CameraRig::UpdatePose() {
  Transform& t = GetTransform();
  if (SceneObject* f = follow.Get()) t.SetPosition(f->GetTransform().Position() + followOffset);
  if (SceneObject* l = lookAt.Get()) {
    // Taken after the follow step, so the rig turns from its new position. Within a millionth of a
    // unit of the target there is no usable direction, and the old rotation stays.
    Vec3 to = l->GetTransform().Position() + lookOffset - t.Position();
    if (to.SqrMagnitude() > 1e-12f) t.SetRotation(Quat::LookRotation(to));
  }
}

void CameraRig::OnEnable() {
  GetWorld().GetSystem<CameraBrain>().Activated(*this);
}

void CameraBrain::Activated(CameraRig& rig) {
  // Renumbered before the duplicate check, so a rig enabled again counts as the newest while being
  // listed once.
  rig.activation_ = ++nextActivation_;
  for (const auto& r : rigs_) {
    if (r.Get() == &rig) return;
  }
  rigs_.emplace_back(rig);
}

void CameraBrain::CameraEnabled(Camera& camera) {
  for (const auto& c : cameras_) {
    if (c.Get() == &camera) return;
  }
  cameras_.emplace_back(camera);
}

Camera* CameraBrain::MainCamera() {
  std::erase_if(cameras_, [](const Ref<Camera>& c) { return c.IsAbsent(); });
  Camera* only = nullptr;
  for (const auto& c : cameras_) {
    if (!c->IsActiveAndEnabled()) continue;
    // Several running: which is main depends on tags and scene order.
    if (only) return Camera::MainInScene(world_);
    only = c.Get();
  }
  return only;
}

CameraRig* CameraBrain::LiveRig() {
  std::erase_if(rigs_, [](const Ref<CameraRig>& r) { return r.IsAbsent(); });
  CameraRig* best = nullptr;
  for (const auto& r : rigs_) {
    CameraRig* rig = r.Get();
    if (!rig->IsLive()) continue;
    // Rigs with priority and activation (10, 3), (10, 5) and (5, 9) yield the second: priority
    // decides, and the later activation only breaks the tie.
    if (!best || rig->priority > best->priority ||
        (rig->priority == best->priority && rig->activation_ > best->activation_)) {
      best = rig;
    }
  }
  return best;
}

namespace {
// A smooth wander in -1..1: sines at unrelated rates never line up into a visible cycle.
float Wander(double t, double seed) {
  return static_cast<float>(0.5 * std::sin(t * 1.0 + seed) + 0.3 * std::sin(t * 2.31 + seed * 1.7) +
                            0.2 * std::sin(t * 4.57 + seed * 2.9));
}
}  // namespace

void CameraBrain::Update() {
  // Cleared before the early returns, so the reported offset is zero when no shake is applied.
  noisePosition_ = {};
  CameraRig* rig = LiveRig();
  if (!rig) return;
  Camera* camera = MainCamera();
  rig->UpdatePose();
  // A rig on the camera's own object has already moved it in UpdatePose; adding shake here would
  // feed it into the rig's next pose.
  if (!camera || &camera->Owner() == &rig->Owner()) return;

  Transform& rigT = rig->GetTransform();
  Vec3 position = rigT.Position();
  Quat rotation = rigT.Rotation();
  Transform& cameraT = camera->GetTransform();
  if (lastRig_.Get() != rig) {
    // A new rig takes the view: glide from where the camera is now, if the rig asks for it.
    blendTime_ = 0;
    // With no previous rig to come from, 0 seconds makes Blending false and the view cuts.
    blendSeconds_ = lastRig_.Get() ? rig->blendSeconds : 0;
    blendFrom_ = cameraT.Position();
    blendFromRotation_ = cameraT.Rotation();
    lastRig_ = Ref<CameraRig>(*rig);
  }
  if (Blending()) {
    blendTime_ += world_.FrameTime();
    float t = std::clamp(blendTime_ / blendSeconds_, 0.0f, 1.0f);
    // Eases both ends: a quarter of the way through the time, 0.25 * 0.25 * 2.5 gives about 0.16
    // of the way.
    t = t * t * (3 - 2 * t);
    position = Vec3::LerpUnclamped(blendFrom_, position, t);
    rotation = Quat::Slerp(blendFromRotation_, rotation, t);
  }
  const CameraNoise& n = rig->noise;
  if (n.frequencyGain > 0) {
    // Adding up the phase frame by frame lets the frequency change without a jump in the view. At
    // frequency 8, gain 1 and a frame of 0.02 s it advances by about 1 radian.
    noiseTime_ += static_cast<double>(world_.FrameTime()) * n.frequency * n.frequencyGain * 6.283;
    float a = n.amplitudeGain * n.positionAmplitude;
    noisePosition_ = rotation * Vec3{a * Wander(noiseTime_, 0.0), a * Wander(noiseTime_, 1.3),
                                     a * Wander(noiseTime_, 2.6)};
    float r = n.amplitudeGain * n.rotationAmplitude;
    position += noisePosition_;
    rotation = rotation * Quat::Euler(r * Wander(noiseTime_, 3.9), r * Wander(noiseTime_, 5.2),
                                      r * Wander(noiseTime_, 6.5));
  }
  cameraT.SetPositionAndRotation(position, rotation);
  if (rig->fieldOfView > 0) camera->fieldOfView = rig->fieldOfView;
}

void RegisterCameraNoise(TypeRegistry& types) {
  RegisterRecord<CameraNoise>(types, "CameraNoise")
      .Field("amplitudeGain", &CameraNoise::amplitudeGain)
      .Field("frequencyGain", &CameraNoise::frequencyGain)
      .Field("positionAmplitude", &CameraNoise::positionAmplitude)
      .Field("rotationAmplitude", &CameraNoise::rotationAmplitude)
      .Field("frequency", &CameraNoise::frequency);
}

void RegisterCameraRig(TypeRegistry& types) {
  RegisterComponent<CameraRig, Component>(types, "CameraRig")
      .Field("follow", &CameraRig::follow)
      .Field("lookAt", &CameraRig::lookAt)
      .Field("followOffset", &CameraRig::followOffset)
      .Field("lookOffset", &CameraRig::lookOffset)
      .Field("priority", &CameraRig::priority)
      .Field("noise", &CameraRig::noise)
      .Field("fieldOfView", &CameraRig::fieldOfView)
      .Field("blendSeconds", &CameraRig::blendSeconds);
}

}  // namespace seam
