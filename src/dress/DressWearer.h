#pragma once
// The character that wears the dress, as the dress sees it: tailoring plays the character's
// orbit effect, and the finish model copies the dress the character wears. The runner's folder
// registers how to find the live character, so the dress depends on nothing above it. With no
// finder or no character there are no particles and no worn dress.

#include "dress/Particles.h"

namespace seam {

class Dress;

class DressWearer {
 public:
  using Finder = Particles* (*)();
  static void SetFinder(Finder finder);
  static Particles* CurrentParticles();

  using DressFinder = Dress* (*)();
  static void SetDressFinder(DressFinder finder);
  static Dress* CurrentDress();
};

}  // namespace seam
