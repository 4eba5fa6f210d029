#pragma once
// A world reading the window's fixture content (tests/fixtures/frontend) with a real window on
// it: open a scene of the fixture project by name, run frames, read the pixels drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontend/FrontEnd.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/Project.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

namespace seam::test {

inline std::string FrontendFixtures() {
  return std::string(SEAM_TEST_FIXTURES_DIR) + "/frontend";
}

struct Pixel {
  int r = 0, g = 0, b = 0;
  int Brightness() const { return r + g + b; }
};

class Pixels {
 public:
  Pixels() = default;
  Pixels(std::vector<uint8_t> rgba, int w, int h) : rgba_(std::move(rgba)), width(w), height(h) {}
  // x from the left, y from the bottom (as screen positions are).
  Pixel At(int x, int y) const {
    size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) +
                static_cast<size_t>(x)) *
               4;
    return {rgba_[i], rgba_[i + 1], rgba_[i + 2]};
  }
  // Pixels of the rectangle whose colour is within `tolerance` of the colour on every channel.
  int CountNear(int x0, int y0, int x1, int y1, Pixel c, int tolerance) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        Pixel p = At(x, y);
        if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
            std::abs(p.b - c.b) <= tolerance)
          ++n;
      }
    }
    return n;
  }
  double MeanBrightness(int x0, int y0, int x1, int y1) const {
    double s = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) s += At(x, y).Brightness();
    }
    return s / std::max(1, (x1 - x0) * (y1 - y0));
  }
  // The bounding box (x0, y0, x1, y1 exclusive) of pixels near a colour; false when none.
  bool BoxOf(Pixel c, int tolerance, int box[4]) const {
    bool any = false;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        Pixel p = At(x, y);
        if (std::abs(p.r - c.r) > tolerance || std::abs(p.g - c.g) > tolerance ||
            std::abs(p.b - c.b) > tolerance)
          continue;
        if (!any) {
          box[0] = box[2] = x;
          box[1] = box[3] = y;
          any = true;
        }
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x + 1);
        box[3] = std::max(box[3], y + 1);
      }
    }
    return any;
  }

 private:
  std::vector<uint8_t> rgba_;

 public:
  int width = 0, height = 0;
};

// Queues a left-button mouse event for the window as the system sends it: SDL_MOUSEBUTTONDOWN,
// SDL_MOUSEBUTTONUP, or SDL_MOUSEMOTION with the button held. x and y are window points, y from
// the bottom of a window `windowHeight` points tall.
inline void PushLeftMouse(Uint32 type, float x, float y, int windowHeight = 960) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = static_cast<int>(x);
    e.motion.y = static_cast<int>(static_cast<float>(windowHeight) - y);
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(static_cast<float>(windowHeight) - y);
  }
  SDL_PushEvent(&e);
}

class WindowScene {
 public:
  explicit WindowScene(const std::string& sceneName, int width = 540, int height = 960) {
    // Mesa's software renderer, and a sound device that needs no hardware.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    world.GetSystem<ContentLibrary>().SetFiles(
        std::make_shared<DiskContentFiles>(FrontendFixtures()));
    Project project = Project::Load(world, "project.json");
    project.Apply(world);
    int index = -1;
    for (size_t i = 0; i < project.Scenes().size(); ++i) {
      if (project.Scenes()[i] == "scenes/" + sceneName + ".json") index = static_cast<int>(i);
    }
    if (index < 0) throw std::runtime_error("no fixture scene " + sceneName);
    world.LoadSceneNow(index);
    frontend::FrontEndOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    options.sound = false;
    options.contentRoot = FrontendFixtures();
    std::string error;
    front = frontend::FrontEnd::Open(world, options, error);
    if (!front) throw std::runtime_error("no window: " + error);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      front->Frame(1.0f / 60.0f);
      if (i + 1 < n) front->Present();
    }
  }
  Pixels Grab() {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba = front->GetWindow().ReadPixels(w, h);
    return Pixels(std::move(rgba), w, h);
  }
  SceneObject& Find(const std::string& name) { return FindActive(world, name); }
  // Resizes the window and draws until the frame fills it: the display server and the driver
  // take the new size a few frames later, as for any window being resized.
  void Resize(int width, int height) {
    front->GetWindow().SetSize(width, height);
    for (int k = 0; k < 200; ++k) {
      Frames(1);
      Vec2 d = front->GetWindow().DrawableSize();
      if (d == Vec2(width, height) && Grab().At(width - 1, height - 1).Brightness() > 0) return;
      front->Present();
      SDL_Delay(10);
    }
    FAIL() << "the window never drew at " << width << "x" << height;
  }
  // Any object by name, shown or hidden.
  SceneObject& FindAny(const std::string& name) { return test::Find(world, name); }

  World world;
  std::unique_ptr<frontend::FrontEnd> front;
};

}  // namespace seam::test
