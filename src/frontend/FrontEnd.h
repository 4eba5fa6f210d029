#pragma once
// The front end of one world in a window: the SDL window and its GL context, the window's
// input as the world's input source, its clock and sound through SDL2_mixer, around the
// presenter that draws the world (the page drives the same presenter). It keeps no game state:
// a windowed run and a headless run of the same input reach the same world.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "frontend/Presenter.h"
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

  // Frames in real time until the window is closed or Esc is pressed, timed by a FrameClock.
  void Run(float maxFrameSeconds = FrameClock::kMaxFrameSeconds);

  // The last drawn frame as a PNG file.
  bool SaveShot(const std::string& file, std::string& error);

  // Called at the start of every frame, after the window's events and before the world steps
  // (an autopilot writes its touches there).
  void SetBeforeFrame(std::function<void()> before) {
    presenter_->SetBeforeFrame(std::move(before));
  }

  // The screen edges a notch or system bar hides (Presenter::SetSafeArea). A desktop window
  // hides none (zero, the default); a shot of a phone-shaped screen passes its own.
  void SetSafeArea(SafeAreaInsets insets) { presenter_->SetSafeArea(insets); }
  void SetDrawing(bool on) { presenter_->SetDrawing(on); }

  Window& GetWindow() { return *window_; }
  gfx::GlRenderer& Renderer() { return presenter_->Renderer(); }
  const gfx::DrawList& LastDrawList() const { return presenter_->LastDrawList(); }
  bool HasSound() const { return hasSound_; }

 private:
  FrontEnd(World& world) : world_(world) {}

  World& world_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<FontFile> font_;
  std::unique_ptr<Presenter> presenter_;
  bool hasSound_ = false;
  Vec2 lastSize_;
};

}  // namespace seam::frontend
