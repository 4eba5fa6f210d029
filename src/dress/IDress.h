#pragma once
// What collectables and gates can do to a dress: open the garments matching a collected piece
// in its colour, iron, merge (tailor), sparkle, or colour the whole dress.

#include "platform/core/Rgba.h"

namespace seam {

class DressPieceBehaviour;

class IDress {
 public:
  virtual ~IDress() = default;
  virtual void Open(DressPieceBehaviour& _dressPiece) = 0;
  virtual void Iron() = 0;
  virtual void Merge() = 0;
  virtual void Sparkle() = 0;
  virtual void Color(Rgba color) = 0;

 protected:
  IDress() = default;
  IDress(const IDress&) = default;
  IDress& operator=(const IDress&) = default;
};

}  // namespace seam
