#pragma once
// The light of a scene as the front end draws it: one directional `Light` (shining along its
// object's forward axis), optionally a second one marked `fill` that lights the posed figures
// only (no shadow, no highlight), and an `Environment` with the sky, the ambient light it gives
// and the fog toward the horizon. All are optional; without them the front end uses the
// defaults below.

#include "platform/core/Rgba.h"
#include "platform/scene/Component.h"

namespace seam {

class World;

class Light : public Component {
 public:
  Light() : Component(DrawnKind::Light) {}
  Rgba color{1, 0.97f, 0.92f, 1};
  float intensity = 1;
  bool shadows = true;
  float shadowStrength = 0.55f;  // 0: no darkening, 1: shadowed parts get ambient light only
  // A fill light: lights the posed (skinned) figures that face it, without shadows or
  // highlights, beside the main light: a camera's light on a face, the set keeping its light.
  bool fill = false;

  // The first enabled light on an active object that is not a fill, in scene order; null when
  // there is none.
  static Light* Main(World& world);
};

class Environment : public Component {
 public:
  Environment() : Component(DrawnKind::Environment) {}
  Rgba skyColor{0.45f, 0.75f, 1, 1};         // the top of the sky
  Rgba horizonColor{1, 0.86f, 0.93f, 1};     // the sky at the horizon, and the fog
  Rgba groundColor{0.79f, 0.72f, 0.88f, 1};  // ambient light from below
  float ambientIntensity = 0.45f;
  float fogStart = 40;  // distance from the camera where fog begins, world units
  float fogEnd = 160;   // where it hides everything; fog is off when not above fogStart

  static Environment* Main(World& world);
};

}  // namespace seam
