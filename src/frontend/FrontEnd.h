#pragma once
// The front end of one world: its window, the renderer drawing the world at the render step
// (after the camera brain has placed the camera), the window's input as the world's input
// source, and sound through SDL2_mixer. It keeps no game state: a windowed run and a headless
// run of the same input reach the same world.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "frontend/DrawList.h"
#include "frontend/GlRenderer.h"
#include "frontend/Window.h"
#include "platform/scene/World.h"

namespace seam::frontend {

struct FrontEndOptions {
  int width = 540, height = 960;
  bool visible = true;
  bool vsync = true;
  bool sound = true;
  std::filesystem::path contentRoot;  // where textures, models and sounds are read from
};

class FrontEnd {
 public:
  // Opens the window and hooks it to the world; null, with the reason in `error`, when no
  // window or GL context can be made. The front end must go before the world does.
  static std::unique_ptr<FrontEnd> Open(World& world, const FrontEndOptions& options,
                                        std::string& error);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // One frame: window events, then World::Step (which draws at its render step). The frame
  // is in the back buffer afterwards; Present shows it. False once the window wants to close.
  bool Frame(float seconds);
  void Present() { window_->Swap(); }

  // Frames in real time until the window is closed or Esc is pressed. Frame time is the real
  // time that passed, held to at most `maxFrameSeconds` after a stall (a dragged window, a
  // breakpoint) so the game never jumps.
  void Run(float maxFrameSeconds = 0.1f);

  // The last drawn frame as a PNG file.
  bool SaveShot(const std::string& file, std::string& error);

  // Called after each frame is drawn, before it is shown, for extra panels (a full-screen ad);
  // what it adds to the draw list's overlay is drawn over everything.
  void SetOverlay(std::function<void(World&, gfx::DrawList&, Vec2 screen)> overlay) {
    overlay_ = std::move(overlay);
  }

  // Called at the start of every frame, after the window's events and before the world steps
  // (an autopilot writes its touches there).
  void SetBeforeFrame(std::function<void()> before) { before_ = std::move(before); }

  Window& GetWindow() { return *window_; }
  gfx::GlRenderer& Renderer() { return *renderer_; }
  const gfx::DrawList& LastDrawList() const { return list_; }
  bool HasSound() const { return hasSound_; }

 private:
  friend class DrawSystem;
  FrontEnd(World& world) : world_(world) {}
  void DrawNow();

  World& world_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<FontFile> font_;
  std::unique_ptr<gfx::GlRenderer> renderer_;
  gfx::DrawList list_;
  class DrawSystem* system_ = nullptr;
  std::function<void(World&, gfx::DrawList&, Vec2)> overlay_;
  std::function<void()> before_;
  bool hasSound_ = false;
  Vec2 lastSize_;
};

}  // namespace seam::frontend
