/*
 * Checks which music track plays and which choice is stored, by running a real AudioController
 * against a backend that records its voices and events. MusicWorld sets up the store, source and
 * controller; the first world step then makes the controller read the stored choice, start a track
 * and write the choice back. Later button calls act at once, without a step. The last test adds
 * the settings marks, which take their state from the same stored choice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/World.h"
#include "platform/store/WorldStore.h"
#include "settings/AudioController.h"
#include "settings/MusicChoiceMark.h"

namespace seam::test {
namespace {

struct MusicWorld {
  // An absent value leaves the key unset, which is a different case from storing an empty string.
  // The store is filled before the controller exists, so the controller finds the choice when it
  // starts.
  explicit MusicWorld(std::optional<std::string> stored) {
    if (stored) StoreOf(world).SetString("AudioMusicData", *stored);
    SceneObject& music = world.CreateObject("Music");
    source = &music.AddComponent<AudioSource>([](AudioSource& s) { s.loop = true; });
    // The source must be added first, because this setup reads the pointer to it.
    controller = &music.AddComponent<AudioController>([&](AudioController& c) {
      c.musicSource = Ref<AudioSource>(*source);
      c.parkourMusic = std::make_shared<AudioClip>(AudioClip{"parkour-track", "", 60});
      c.relaxMusic = std::make_shared<AudioClip>(AudioClip{"relax-track", "", 60});
    });
  }
  // Works only while the world's audio system uses the recording backend, as the result is not
  // checked for null.
  RecordingAudioBackend& Audio() { return *world.GetSystem<AudioSystem>().Recording(); }
  std::string Stored() { return StoreOf(world).GetString("AudioMusicData"); }
  // The clips of the voices playing now.
  std::vector<std::string> Playing() {
    // Comparing the whole list with one name also proves that the other track has stopped.
    std::vector<std::string> names;
    for (const auto& v : Audio().Voices()) names.push_back(v.request.clipName);
    return names;
  }

  World world;
  AudioSource* source = nullptr;
  AudioController* controller = nullptr;
};

TEST(AudioControllerTest, OnlyExactlyParkourPicksTheParkourTrackAndTheChoiceIsWrittenBack) {
  struct Case {
    std::optional<std::string> stored;
    const char* track;
    const char* after;
  };
  // The match is exact: "Parkour" differs by a capital and "parkour " by a trailing space, so both
  // play the relax track and are overwritten with "relax".
  const Case cases[] = {
      {std::nullopt, "relax-track", "relax"}, {"parkour", "parkour-track", "parkour"},
      {"relax", "relax-track", "relax"},      {"Parkour", "relax-track", "relax"},
      {"parkour ", "relax-track", "relax"},   {"", "relax-track", "relax"},
  };
  for (const Case& c : cases) {
    MusicWorld w(c.stored);
    w.world.Step(1.0f / 60);
    EXPECT_EQ(w.Playing(), std::vector<std::string>{c.track}) << c.stored.value_or("(absent)");
    EXPECT_EQ(w.Stored(), c.after) << c.stored.value_or("(absent)");
  }
  // A number under the key reads as no choice at all.
  MusicWorld w(std::nullopt);
  // Set before the first step, because that step is when the controller reads the key.
  StoreOf(w.world).SetInt("AudioMusicData", 1);
  w.world.Step(1.0f / 60);
  EXPECT_EQ(w.Playing(), std::vector<std::string>{"relax-track"});
  EXPECT_EQ(w.Stored(), "relax");
}

TEST(AudioControllerTest, ButtonsSwitchTracksSaveTheChoiceAndRestartTheTrackAlreadyPlaying) {
  MusicWorld w(std::nullopt);
  w.world.Step(1.0f / 60);
  w.controller->StartParkourMusic();
  EXPECT_EQ(w.Playing(), std::vector<std::string>{"parkour-track"});
  EXPECT_EQ(w.Stored(), "parkour");

  // Moves the playing voice past its beginning, so an elapsed time of 0 after the next press can
  // only mean a restart.
  w.world.Step(1.0f / 60);
  // Empties the log so that the two events expected below come from the second press alone: the
  // stop of the old voice, then the new play.
  w.Audio().ClearEvents();
  w.controller->StartParkourMusic();
  const auto& events = w.Audio().Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, AudioEvent::Kind::Stop);
  EXPECT_EQ(events[1].kind, AudioEvent::Kind::Play);
  EXPECT_EQ(events[1].clipName, "parkour-track");
  ASSERT_EQ(w.Audio().Voices().size(), 1u);
  EXPECT_EQ(w.Audio().Voices()[0].elapsed, 0);  // from the beginning

  w.controller->StartRelaxMusic();
  EXPECT_EQ(w.Playing(), std::vector<std::string>{"relax-track"});
  EXPECT_EQ(w.Stored(), "relax");
}

// The settings mark the track that plays: the stored choice when the panel opens, the new one
// after a button's refresh; the mark of the other track is hidden.
TEST(AudioControllerTest, TheChoiceMarkShowsTheTrackThatPlays) {
  MusicWorld w(std::string("parkour"));
  SceneObject& panel = w.world.CreateObject("Panel");
  // Hidden while the mark gets its references, so that showing the panel below is what first sets
  // the marks.
  panel.SetActive(false);
  SceneObject& parkour = w.world.CreateObject("ParkourMark", &panel.GetTransform());
  SceneObject& relax = w.world.CreateObject("RelaxMark", &panel.GetTransform());
  auto& mark = panel.AddComponent<MusicChoiceMark>([&](MusicChoiceMark& m) {
    m.parkourMark = Ref<SceneObject>(parkour);
    m.relaxMark = Ref<SceneObject>(relax);
  });
  w.world.Step(1.0f / 60);
  panel.SetActive(true);
  EXPECT_TRUE(parkour.ActiveSelf());
  EXPECT_FALSE(relax.ActiveSelf());

  w.controller->StartRelaxMusic();
  // The panel is already open, so no activation will update the marks and the test refreshes them
  // itself.
  mark.Refresh();
  EXPECT_FALSE(parkour.ActiveSelf());
  EXPECT_TRUE(relax.ActiveSelf());

  // Reopened after the store changed elsewhere, the panel shows the store's choice.
  panel.SetActive(false);
  // Changed while the panel is hidden and with no Refresh call: the marks still stand at relax, so
  // they come out right only if opening the panel reads the store again.
  w.controller->StartParkourMusic();
  panel.SetActive(true);
  EXPECT_TRUE(parkour.ActiveSelf());
  EXPECT_FALSE(relax.ActiveSelf());
}

}  // namespace
}  // namespace seam::test
