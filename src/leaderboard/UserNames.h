#pragma once
// The fixed list of 71 nicknames the simulated leaderboard draws its players' names from; a
// draw is uniform over the list, repeats allowed ("Zoe" and "Lila" are listed twice each).

#include <array>
#include <string>

#include "platform/core/Random.h"

namespace seam {

class UserNames {
 public:
  static constexpr int kCount = 71;

  // The entry at a random index from 0 to 70.
  std::string getUserName(Random& random) const { return name1[random.Range(0, kCount)]; }
  const std::array<const char*, kCount>& All() const { return name1; }

 private:
  std::array<const char*, kCount> name1 = {
      "Noob", "Neon", "Lia",   "Red",   "Ray",    "Shy",  "Fox",  "Joy",  "Zoe",  "Hot",   "Leo",
      "Lion", "Lazy", "Cobra", "Crazy", "Falcon", "Bold", "Wise", "Loud", "Wild", "Noble", "Ava",
      "Mia",  "Zoe",  "Liv",   "Alix",  "Elia",   "Mira", "Nyla", "Lily", "Amia", "Romy",  "Ania",
      "Lena", "Lila", "Elza",  "Esme",  "Luna",   "Sage", "Mika", "Faye", "Ruby", "Maya",  "Jada",
      "Kira", "Ivy",  "Erin",  "Lila",  "Jade",   "Tia",  "Zoey", "Aria", "Nola", "Neva",  "Rhea",
      "Lana", "Mara", "Kiya",  "Gia",   "Skye",   "Cara", "Anya", "Dara", "Emma", "Hana",  "Ines",
      "Jodi", "Kyla", "Leil",  "Mila",  "Nika"};
};

}  // namespace seam
