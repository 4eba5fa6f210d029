#pragma once
// What the window and the page share to show one world: the renderer drawing the world at its
// render step (after the camera brain has placed the camera), one frame's order (screen size,
// the hook before the step, the step) and real time turned into frame time. The window and the
// page bring only their events, clock, sound and GL context; the presenter knows neither.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frontend/DrawList.h"
#include "frontend/GlRenderer.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"

namespace seam::frontend {

// Frame time from a real clock: the first frame is 1/60 s, each later one the time since the
// one before, held to [0, max] so that a stall (a dragged window, a background tab, a
// breakpoint) never makes the game jump and a clock that steps back never runs it backwards.
class FrameClock {
 public:
  static constexpr float kFirstFrameSeconds = 1.0f / 60.0f;
  static constexpr float kMaxFrameSeconds = 0.1f;
  explicit FrameClock(float maxFrameSeconds = kMaxFrameSeconds) : max_(maxFrameSeconds) {}
  // The frame time of a frame starting at `now`, in seconds on the caller's clock.
  float FrameSecondsAt(double now);

 private:
  float max_;
  double last_ = 0;
  bool started_ = false;
};

class Presenter {
 public:
  // Hooks a renderer on the current GL context (ES/WebGL 2 when `es`) to the world; null, with
  // the renderer's reason in `error`, when it cannot start. `glyphs` draws the texts and must
  // outlive the presenter. The presenter must go before the world does.
  static std::unique_ptr<Presenter> Open(World& world, const std::filesystem::path& contentRoot,
                                         bool es, gfx::GlyphSource* glyphs, std::string& error);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // One frame shown at `screen` (drawable pixels): the world's screen size, the hook set by
  // SetBeforeFrame, then World::Step, which draws at its render step. `inputScreen`, when given,
  // is the screen size in the unit the input's positions come in, when that is not drawable
  // pixels (the page: CSS pixels).
  void Frame(float seconds, Vec2 screen, std::optional<Vec2> inputScreen = std::nullopt);

  // Called at the start of every frame, before the world steps (an autopilot writes its
  // touches there).
  void SetBeforeFrame(std::function<void()> before) { before_ = std::move(before); }

  // The screen edges a notch, rounded corners or a system bar hide, in the unit of the world's
  // screen size (drawable pixels, or the page's CSS pixels); passed to the world with the
  // screen size every frame. Zero until set (a desktop window); the
  // phone's page passes what the browser reports.
  void SetSafeArea(SafeAreaInsets insets) { safeArea_ = insets; }

  // While off, frames step the world without drawing it (a shot running on to its moment);
  // nothing of the game depends on what was drawn.
  void SetDrawing(bool on) { drawing_ = on; }

  gfx::GlRenderer& Renderer() { return *renderer_; }
  const gfx::DrawList& LastDrawList() const { return list_; }

 private:
  class DrawSystem;
  explicit Presenter(World& world) : world_(world) {}
  void Draw();

  World& world_;
  std::unique_ptr<gfx::GlRenderer> renderer_;
  gfx::DrawList list_;
  DrawSystem* system_ = nullptr;
  std::function<void()> before_;
  Vec2 screen_;
  SafeAreaInsets safeArea_;
  bool drawing_ = true;
};

}  // namespace seam::frontend
