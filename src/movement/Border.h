#pragma once
// Clamps one coordinate of an object's position between `min` and `max`. The tests run in the
// order below min, then above max, so with min > max every value not below min lands on max.
// Shared by reference: the steering records that use it point at the same border.

#include "platform/core/Vec3.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"

namespace seam {

enum class BorderAxis : int { x = 0, y = 1, z = 2 };
SEAM_ENUM(BorderAxis, {"x", BorderAxis::x}, {"y", BorderAxis::y}, {"z", BorderAxis::z})

class Border {
 public:
  // Not edited in scene data: it stays x unless code changes it.
  BorderAxis borderAxis = BorderAxis::x;

 private:
  Vec3 pos{};

 public:
  // Set by the owning record's Start or by SetMoveObject; not scene data.
  Ref<SceneObject> moveObject;
  float max = 0;
  float min = 0;

  void SetMoveObject(Ref<SceneObject> moveObject);
  // Clamps the local coordinate named by borderAxis; an axis outside x, y, z does nothing.
  void RunLocalBorder();
  // Clamps the local x, whatever borderAxis says.
  void Run();
  // Clamps the world x.
  void RunBorder();

  // The position written by the last clamp.
  Vec3 LastPosition() const { return pos; }

 private:
  float Clamp(float v) const;
};

}  // namespace seam
