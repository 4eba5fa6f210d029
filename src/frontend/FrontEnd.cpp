/*
 * Ties one world to a window and drives its frames. Open makes the window, font and presenter in
 * that order, then hooks input and optional sound into the world's systems; the destructor unhooks
 * the world before freeing them. Run repeats Frame and Present until Frame reports that the window
 * wants to close.
 */
#include "frontend/FrontEnd.h"

#include "frontend/SdlAudio.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace seam::frontend {

std::unique_ptr<FrontEnd> FrontEnd::Open(World& world, const FrontEndOptions& options,
                                         std::string& error) {
  // An early return below destroys this half-built object, so the destructor must cope with a null
  // window_.
  std::unique_ptr<FrontEnd> fe(new FrontEnd(world));
  WindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.visible = options.visible;
  wo.vsync = options.vsync;
  fe->window_ = Window::Open(wo, error);
  if (!fe->window_) return nullptr;
  fe->font_ = std::make_unique<FontFile>();
  std::string problem;
  fe->presenter_ =
      Presenter::Open(world, options.contentRoot, fe->window_->IsEs(), fe->font_.get(), problem);
  if (!fe->presenter_) {
    error = "the renderer could not start on " + fe->window_->GlDescription() + ": " + problem;
    return nullptr;
  }

  world.GetSystem<Input>().SetSource(fe->window_->Input());
  world.GetSystem<Input>().SetScreenSize(fe->window_->DrawableSize());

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
  Input& input = world_.GetSystem<Input>();
  // A source that someone else has set since is left in place.
  if (window_ && input.Source() == window_->Input().get()) input.SetSource(nullptr);
  // Sound goes with the window: the world returns to a silent recording backend.
  if (hasSound_)
    world_.GetSystem<AudioSystem>().SetBackend(std::make_unique<RecordingAudioBackend>());
  presenter_.reset();  // its GL resources go while the window's context is there
  // The presenter was given a raw pointer to this font, so it goes first.
  font_.reset();
  window_.reset();
}

bool FrontEnd::Frame(float seconds) {
  // The answer is held until the end: the closing frame still steps the world, but Run does not
  // present it.
  bool open = window_->Pump();
  Vec2 size = window_->DrawableSize();
  if (size != lastSize_) {
    window_->Rebind();
    lastSize_ = size;
  }
  presenter_->Frame(seconds, size);
  return open;
}

void FrontEnd::Run(float maxFrameSeconds) {
  FrameClock clock(maxFrameSeconds);
  while (Frame(clock.FrameSecondsAt(window_->Now()))) Present();
}

bool FrontEnd::SaveShot(const std::string& file, std::string& error) {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels = window_->ReadPixels(w, h);
  return WritePng(file, w, h, pixels, error);
}

}  // namespace seam::frontend
