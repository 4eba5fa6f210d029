/*
 * Converts screen pixels to world rays and world positions back to pixels, and finds the main
 * camera of a world. The conversions pass through coordinates running from -1 at the left or
 * bottom edge to 1 at the right or top. Enabling a camera reports it to the world's CameraBrain,
 * which the main camera lookup asks before falling back to a scene walk.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/render/CameraRig.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

Camera* Camera::Main(World& world) {
  if (CameraBrain* brain = world.FindSystem<CameraBrain>()) return brain->MainCamera();
  return MainInScene(world);
}

void Camera::OnEnable() {
  // A booted world has its brain from the start; a bare one makes it with its first camera, so
  // the brain has seen every camera that was ever enabled.
  World& world = GetWorld();
  CameraBrain* brain =
      world.SystemsSealed() ? world.FindSystem<CameraBrain>() : &world.GetSystem<CameraBrain>();
  if (brain) brain->CameraEnabled(*this);
}

Camera* Camera::MainInScene(World& world) {
  for (SceneObject* o : world.FindObjectsWithTag("MainCamera")) {
    for (Camera* c : o->GetComponents<Camera>()) {
      if (c->IsActiveAndEnabled()) return c;
    }
  }
  for (SceneObject* root : world.Roots()) {
    for (Camera* c : root->GetComponentsInChildren<Camera>()) {
      if (c->IsActiveAndEnabled()) return c;
    }
  }
  return nullptr;
}

Vec2 Camera::Screen() const {
  return GetWorld().GetSystem<Input>().ScreenSize();
}

Ray Camera::ScreenPointToRay(Vec2 pixels) const {
  Vec2 screen = Screen();
  float aspect = screen.x / screen.y;
  // On a screen 800 wide and 400 high, pixel (600, 200) gives nx 0.5 and ny 0; with
  // orthographicSize 5 and aspect 2 the local x is then 0.5 * 5 * 2 = 5.
  float nx = pixels.x / screen.x * 2 - 1;
  float ny = pixels.y / screen.y * 2 - 1;
  const Transform& t = GetTransform();
  if (orthographic) {
    Vec3 local{nx * orthographicSize * aspect, ny * orthographicSize, nearClip};
    return Ray(t.Position() + t.Rotation() * local, t.Forward());
  }
  float halfHeight = std::tan(fieldOfView * 0.5f * kDegToRad);
  // The z of 1 makes worldDir cover exactly one unit of depth, so worldDir * nearClip ends on the
  // near plane; a normalised direction would fall short of it away from the centre.
  Vec3 dir{nx * halfHeight * aspect, ny * halfHeight, 1};
  Vec3 worldDir = t.Rotation() * dir;
  return Ray(t.Position() + worldDir * nearClip, worldDir);
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec2 screen = Screen();
  float aspect = screen.x / screen.y;
  const Transform& t = GetTransform();
  Vec3 local = t.Rotation().Inverse() * (world - t.Position());
  float nx, ny;
  if (orthographic) {
    nx = local.x / (orthographicSize * aspect);
    ny = local.y / orthographicSize;
  } else {
    float halfHeight = std::tan(fieldOfView * 0.5f * kDegToRad);
    // A point level with the camera has depth 0; the tiny depth avoids dividing by zero and sends
    // an off-axis point far outside the screen.
    float z = local.z == 0 ? 1e-6f : local.z;
    nx = local.x / (z * halfHeight * aspect);
    ny = local.y / (z * halfHeight);
  }
  return {(nx + 1) * 0.5f * screen.x, (ny + 1) * 0.5f * screen.y};
}

float Camera::DepthOf(Vec3 world) const {
  const Transform& t = GetTransform();
  // Measured from the camera's position, not its near plane, so a point nearer than nearClip still
  // counts as in front.
  return Vec3::Dot(world - t.Position(), t.Forward());
}

void RegisterCamera(TypeRegistry& types) {
  RegisterComponent<Camera, Component>(types, "Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize);
}

}  // namespace seam
