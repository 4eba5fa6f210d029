/*
 * Ties one world to a window, a GL renderer, input and sound, and takes those ties off again when
 * it is destroyed. Each frame pumps window events, passes on the drawable size and steps the
 * world. Drawing happens inside that step: the draw system calls back into the front end, which
 * fills the draw list, lets the overlay callback add to it and hands it to the renderer.
 */
#include "frontend/FrontEnd.h"

#include <algorithm>

#include "frontend/SdlAudio.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/CameraRig.h"

namespace seam::frontend {

// Draws the world at the render step; the world owns it, the front end may go first.
class DrawSystem : public WorldSystem {
 public:
  explicit DrawSystem(FrontEnd* owner) : owner_(owner) {}
  void OnRender(World&) override {
    if (owner_) owner_->DrawNow();
  }
  FrontEnd* owner_;
};

std::unique_ptr<FrontEnd> FrontEnd::Open(World& world, const FrontEndOptions& options,
                                         std::string& error) {
  std::unique_ptr<FrontEnd> fe(new FrontEnd(world));
  WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.visible = options.visible;
  wo.vsync = options.vsync;
  fe->window_ = Window::Open(wo, error);
  if (!fe->window_) return nullptr;
  fe->renderer_ = std::make_unique<gfx::GlRenderer>(options.contentRoot, fe->window_->IsEs());
  std::string problem;
  if (!fe->renderer_->Ready(&problem)) {
    error = "the renderer could not start on " + fe->window_->GlDescription() + ": " + problem;
    fe->renderer_.reset();
    return nullptr;
  }
  fe->font_ = std::make_unique<FontFile>();
  fe->renderer_->SetGlyphSource(fe->font_.get());

  world.GetSystem<Input>().SetSource(fe->window_->Input());
  world.GetSystem<Input>().SetScreenSize(fe->window_->DrawableSize());
  // The camera brain places the camera in the render step; drawing must come after it.
  world.GetSystem<CameraBrain>();
  auto system = std::make_unique<DrawSystem>(fe.get());
  fe->system_ = system.get();
  world.AddSystem(std::move(system));

  if (options.sound) {
    std::string soundError;
    if (auto audio = SdlAudio::Open(options.contentRoot, soundError)) {
      world.GetSystem<AudioSystem>().SetBackend(std::move(audio));
      fe->hasSound_ = true;
    } else {
      Log::Write(soundError + "; playing on without sound");
    }
  }
  return fe;
}

FrontEnd::~FrontEnd() {
  // The world still owns the draw system after this object is gone; with the pointer cleared, a
  // later render step draws nothing.
  if (system_) system_->owner_ = nullptr;
  Input& input = world_.GetSystem<Input>();
  // Another source may have been set since Open, and that one is left in place. A failed Open can
  // also arrive here with no window.
  if (window_ && input.Source() == window_->Input().get()) input.SetSource(nullptr);
  // Sound goes with the window: the world returns to a silent recording backend.
  if (hasSound_)
    world_.GetSystem<AudioSystem>().SetBackend(std::make_unique<RecordingAudioBackend>());
  // The renderer goes first: it deletes GL objects, which needs the window's context, and it was
  // given a raw pointer to the font.
  renderer_.reset();
  font_.reset();
  window_.reset();
}

void FrontEnd::DrawNow() {
  Vec2 size = window_->DrawableSize();
  list_.Build(world_, size);
  if (overlay_) overlay_(world_, list_, size);
  renderer_->Draw(list_, static_cast<int>(size.x), static_cast<int>(size.y));
}

bool FrontEnd::Frame(float seconds) {
  bool open = window_->Pump();
  Vec2 size = window_->DrawableSize();
  if (size != lastSize_) {
    window_->Rebind();
    lastSize_ = size;
  }
  world_.GetSystem<Input>().SetScreenSize(size);
  // Runs after the size update, so the callback sees this frame's screen size.
  if (before_) before_();
  world_.Step(seconds);
  return open;
}

void FrontEnd::Run(float maxFrameSeconds) {
  double last = window_->Now();
  float frame = 1.0f / 60.0f;
  while (Frame(frame)) {
    Present();
    double now = window_->Now();
    // A two-second stall with the default limit steps the world by 0.1 s.
    frame = static_cast<float>(std::clamp(now - last, 0.0, static_cast<double>(maxFrameSeconds)));
    last = now;
  }
}

bool FrontEnd::SaveShot(const std::string& file, std::string& error) {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels = window_->ReadPixels(w, h);
  return WritePng(file, w, h, pixels, error);
}

}  // namespace seam::frontend
