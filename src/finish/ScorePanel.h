#pragma once
// One panel of the finish's score ladder: a coloured body and a number. Colouring takes the
// renderer's own material copy, so every panel keeps a colour of its own.

#include <string>

#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/TextLabel.h"

namespace seam {

class ScorePanel : public Component {
 public:
  Ref<Renderer> background;
  // A world text label showing the panel's number.
  Ref<TextLabel> text;

  // SetColor, SetText, then the local position.
  ScorePanel& Set(Rgba color, const std::string& value, Vec3 localPos);
  void SetColor(Rgba color);
  void SetText(const std::string& value);
};

}  // namespace seam
