#pragma once
// The character that wears the dress, as the dress sees it: tailoring plays the character's
// orbit effect, and the finish model copies the dress the character wears. The runner's folder
// hands over how to find the live character, one finder per world, so the dress depends on
// nothing above it. With no finder or no character there are no particles and no worn dress.

#include "dress/Particles.h"
#include "platform/scene/World.h"

namespace seam {

class Dress;

class DressWearer {
 public:
  using Finder = Particles* (*)(World&);
  static void SetFinder(World& world, Finder finder);
  static Particles* CurrentParticles(World& world);

  using DressFinder = Dress* (*)(World&);
  static void SetDressFinder(World& world, DressFinder finder);
  static Dress* CurrentDress(World& world);

 private:
  struct Finders {
    Finder particles = nullptr;
    DressFinder dress = nullptr;
  };
};

}  // namespace seam
