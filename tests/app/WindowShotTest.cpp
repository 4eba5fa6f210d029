#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Autopilot.h"
#include "app/GameSession.h"
#include "movement/Player.h"
#include "platform/data/ContentFiles.h"
#include "platform/input/ScriptedInput.h"
#include "platform/store/MemoryStore.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace seam {
namespace {

namespace fs = std::filesystem;

struct Hsv {
  float h, s, v;  // h in degrees
};

Hsv ToHsv(const unsigned char* p) {
  const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
  const float max = std::max({r, g, b}), min = std::min({r, g, b}), d = max - min;
  float h = 0;
  if (d > 0) {
    if (max == r)
      h = 60 * std::fmod((g - b) / d + 6, 6.0f);
    else if (max == g)
      h = 60 * ((b - r) / d + 2);
    else
      h = 60 * ((r - g) / d + 4);
  }
  return {h, max > 0 ? d / max : 0, max};
}

// The frame at which the runner passes the finish gate (and is hidden) when the autopilot plays
// the first level headless with the window's world seed.
uint64_t GateFrame() {
  auto script = std::make_shared<ScriptedInput>();
  GameSession session(DiskContentFiles::DefaultRoot(), std::make_shared<MemoryStore>(), 0x5EA111E,
                      script);
  Autopilot pilot(session.GetWorld(), script);
  while (session.Frames() < 60 * 120) {
    pilot.BeforeFrame();
    session.Step();
    if (Player* runner = Player::Instance(session.GetWorld());
        runner && !runner->Owner().ActiveInTree()) {
      return session.Frames();
    }
  }
  return 0;
}

// In the window, under a virtual display, the autopilot plays the first level; a shot taken
// while the model walks the runway shows the runway's carpet and stage, and the model on it.
TEST(WindowShotTest, TheAutopilotReachesTheRunwayInTheWindow) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
  const uint64_t gate = GateFrame();
  ASSERT_GT(gate, 0u) << "the autopilot did not reach the finish gate headless";
  const fs::path shot =
      fs::temp_directory_path() / ("seamline-runway-" + std::to_string(::getpid()) + ".png");
  // On a private display, so parallel tests never share one. Under AddressSanitizer leaks are
  // checked, but for the system libraries' own (tools/lsan.supp, and see tests/app/CMakeLists).
#if defined(__SANITIZE_ADDRESS__)
  const std::string leaks = std::string("env LSAN_OPTIONS=suppressions=") + SEAM_LSAN_SUPPRESSIONS +
                            " LD_PRELOAD='" + SEAM_KEEP_LOADED + "' ";
#else
  const std::string leaks;
#endif
  const std::string command = std::string(SEAM_RUN_WITH_DISPLAY) + " " + leaks + SEAMLINE_EXE +
                              " --content " + DiskContentFiles::DefaultRoot().string() +
                              " shot --autopilot --frames " + std::to_string(gate + 150) +
                              " --out " + shot.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
  fs::remove(shot);
  ASSERT_NE(pixels, nullptr);
  long carpet = 0, stage = 0, hair = 0;
  for (long i = 0; i < static_cast<long>(width) * height; ++i) {
    const Hsv c = ToHsv(pixels + 3 * i);
    if ((c.h > 330 || c.h < 5) && c.s > 0.45f && c.v > 0.45f) ++carpet;  // the pink carpet
    if (c.h > 245 && c.h < 285 && c.s > 0.2f && c.v > 0.35f) ++stage;    // the lavender stage
    if (c.h > 10 && c.h < 35 && c.s > 0.35f && c.v > 0.2f && c.v < 0.6f) ++hair;  // her brown hair
  }
  stbi_image_free(pixels);
  const double all = static_cast<double>(width) * height;
  EXPECT_GT(carpet / all, 0.03) << "carpet share " << carpet / all;
  EXPECT_GT(stage / all, 0.03) << "stage share " << stage / all;
  EXPECT_GT(hair, 150) << "the model's hair";
}

}  // namespace
}  // namespace seam
