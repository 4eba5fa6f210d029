#pragma once
// A camera: perspective (vertical field of view) or orthographic (half height), looking along
// its object's forward axis. Screen points are pixels of Input::ScreenSize() with the origin at
// the bottom-left corner and y pointing up, the same as touch positions.

#include "platform/core/Ray.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

namespace seam {

class Camera : public Component {
 public:
  Camera() : Component(DrawnKind::Camera) {}
  float fieldOfView = 60;  // vertical, degrees (perspective)
  float nearClip = 0.3f;
  float farClip = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units (orthographic)

  // The enabled, active camera on an object tagged "MainCamera"; failing that, the first
  // enabled, active camera in scene order; null when there is none. With at most one such
  // camera (the usual case) it is found without walking the scene.
  static Camera* Main(World& world);

  void OnEnable() override;

  // The ray from the near plane through the screen point, in world space.
  Ray ScreenPointToRay(Vec2 pixels) const;
  // The screen point of a world position. A point behind a perspective camera has no screen
  // point; check IsInFront first when that can happen.
  Vec2 WorldToScreenPoint(Vec3 world) const;
  // The distance of the point in front of the camera along its forward axis (negative behind).
  float DepthOf(Vec3 world) const;
  bool IsInFront(Vec3 world) const { return DepthOf(world) > 0; }

 private:
  friend class CameraBrain;
  // Main by a walk of the scene in order; the answer whatever the number of cameras.
  static Camera* MainInScene(World& world);
  Vec2 Screen() const;
};

}  // namespace seam
