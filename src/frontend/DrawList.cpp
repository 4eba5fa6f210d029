/*
 * Collects one frame's drawing data from the world's running components. Build empties the lists,
 * then GatherScene fills `frame`, particles, renderers and world labels, the batches are put in
 * order, and the canvases and the ad are added last. Components are fetched by kind and cast down
 * unchecked, so each kind must be paired with its own type.
 */
#include "frontend/DrawList.h"

#include <algorithm>
#include <set>

#include "frontend/AdCard.h"
#include "platform/ads/AdsSdk.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/ui/TextLabel.h"

namespace seam::gfx {

ShaderKind ShaderFor(const std::string& name) {
  if (name == "Standard") return ShaderKind::Standard;
  if (name == "Unlit") return ShaderKind::Unlit;
  if (name == "Metal") return ShaderKind::Metal;
  if (name == "Sparkle") return ShaderKind::Sparkle;
  if (name == "Glow") return ShaderKind::Glow;
  static std::set<std::string> told;
  if (told.insert(name).second) {
    Log::Write("unknown shader \"" + name + "\": drawn as Standard (known: Standard, Unlit, " +
               "Metal, Sparkle, Glow)");
  }
  return ShaderKind::Standard;
}

namespace {

// The first of the world's running components of a kind, as the type the kind names (its
// constructor set the kind), or null.
template <class T>
const T* FirstDrawn(World& world, DrawnKind kind) {
  const std::vector<Component*>& list = world.Drawn(kind);
  return list.empty() ? nullptr : static_cast<const T*>(list.front());
}

// The main camera: the first running one on an object tagged "MainCamera", else the first.
const Camera* MainCameraOf(World& world) {
  for (const Component* cam : world.Drawn(DrawnKind::Camera)) {
    if (cam->Owner().Tag() == "MainCamera") return static_cast<const Camera*>(cam);
  }
  return FirstDrawn<Camera>(world, DrawnKind::Camera);
}

void SetCamera(FrameView& f, const Camera& cam, Vec2 screen) {
  const Transform& t = cam.GetTransform();
  f.hasCamera = true;
  f.cameraPosition = t.Position();
  f.cameraForward = t.Forward();
  // The two clips are kept apart so that the projection has a real depth range: near 0 and far 0
  // become 0.01 and 1.01.
  f.nearClip = cam.nearClip > 0 ? cam.nearClip : 0.01f;
  f.farClip = cam.farClip > f.nearClip ? cam.farClip : f.nearClip + 1;
  f.view = Mat4::View(t.Position(), t.Rotation());
  // A window without height gets a square aspect instead of a division by zero; 540 by 960 gives
  // 0.5625.
  float aspect = screen.y > 0 ? screen.x / screen.y : 1;
  if (cam.orthographic) {
    f.projection = Mat4::Orthographic(cam.orthographicSize * aspect, cam.orthographicSize,
                                      f.nearClip, f.farClip);
  } else {
    // The perspective scale rests on the tangent of half this angle, which is 0 at 0 degrees and
    // has no bound at 180.
    float fov = std::clamp(cam.fieldOfView, 1.0f, 179.0f);
    f.projection = Mat4::Perspective(fov, aspect, f.nearClip, f.farClip);
  }
}

void SetLight(FrameView& f, const Light& light) {
  f.lightDirection = light.GetTransform().Forward();
  f.lightColor = light.color;
  f.lightIntensity = light.intensity;
  f.shadows = light.shadows;
  f.shadowStrength = std::clamp(light.shadowStrength, 0.0f, 1.0f);
}

void SetFill(FrameView& f, const Light& light) {
  f.fillDirection = light.GetTransform().Forward();
  // FrameView has no separate intensity for the fill light, so it is multiplied in here; the main
  // light keeps its own in lightIntensity.
  f.fillColor = {light.color.r * light.intensity, light.color.g * light.intensity,
                 light.color.b * light.intensity, 1};
}

void SetEnvironment(FrameView& f, const Environment& env) {
  f.skyColor = env.skyColor;
  f.horizonColor = env.horizonColor;
  f.groundColor = env.groundColor;
  f.ambientIntensity = env.ambientIntensity;
  f.fogStart = env.fogStart;
  f.fogEnd = env.fogEnd;
}

}  // namespace

void DrawList::Clear() {
  // Batches are emptied, not destroyed, so this loop has to run before live_ forgets which ones
  // were in use.
  for (Batch* b : live_) b->instances.clear();
  live_.clear();
  batches.clear();
  particles.clear();
  poses.clear();
  ui.clear();
  overlay.clear();
  drawnRenderers = 0;
}

void DrawList::GatherScene(World& world, Vec2 screen) {
  // Starting from a fresh view means that a camera, light or environment gone since the last frame
  // falls back to the defaults and leaves no old values.
  FrameView f;
  f.time = world.GameTime();
  if (const Camera* cam = MainCameraOf(world)) SetCamera(f, *cam, screen);
  // The first light of each sort wins, in the order the world lists them; further ones are
  // ignored.
  bool sun = false, fill = false;
  for (const Component* c : world.Drawn(DrawnKind::Light)) {
    const auto& light = static_cast<const Light&>(*c);
    if (!light.fill && !sun) SetLight(f, light);
    if (light.fill && !fill) SetFill(f, light);
    (light.fill ? fill : sun) = true;
  }
  if (const auto* env = FirstDrawn<Environment>(world, DrawnKind::Environment))
    SetEnvironment(f, *env);
  frame = f;

  for (Component* c : world.Drawn(DrawnKind::Particles)) {
    const auto& e = static_cast<const ParticleEmitter&>(*c);
    if (!e.IsPlaying()) continue;
    particles.push_back(
        {e.GetTransform().Position(), e.startColor, e.Time(), e.duration, e.loop, e.Seed()});
  }
  for (Component* c : world.Drawn(DrawnKind::Renderer)) {
    auto& r = static_cast<Renderer&>(*c);
    if (r.visible) AddRenderer(r);
  }
  // A world label's place on screen comes from projecting its anchor, which takes a camera.
  if (frame.hasCamera) {
    for (const Component* c : world.Drawn(DrawnKind::Label)) {
      const auto& label = static_cast<const TextLabel&>(*c);
      if (label.worldSpace && !label.text.empty()) AddWorldLabel(label, screen);
    }
  }
}

void DrawList::Build(World& world, Vec2 screen) {
  Clear();
  GatherScene(world, screen);
  FinishBatches();
  AddCanvases(world, screen);
  // The ad goes into `overlay`, which is drawn after `ui` and so covers the canvases.
  if (const AdsSdk* ads = world.FindSystem<AdsSdk>()) AddAdCard(ads->Screen(), screen, overlay);
}

}  // namespace seam::gfx
