#pragma once
// How often a clip was asked to play in a world whose sound goes to the recording backend (the
// headless default), since its events were last cleared:
//   EXPECT_EQ(test::Plays(world, "coin"), 1);

#include <algorithm>
#include <string_view>

#include "platform/audio/AudioBackend.h"
#include "platform/scene/World.h"

namespace seam::test {

inline int Plays(World& world, std::string_view clip) {
  const auto& events = world.GetSystem<AudioSystem>().Recording()->Events();
  return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const AudioEvent& e) {
    return e.kind == AudioEvent::Kind::Play && e.clipName == clip;
  }));
}

}  // namespace seam::test
