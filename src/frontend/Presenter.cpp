/*
 * Draws a world from inside its own step: Frame stores the screen size, feeds the input, runs the
 * hook and steps the world, whose render step reaches Draw through the DrawSystem that Open adds.
 * Draw reads the size Frame stored, so it relies on that order.
 */
#include "frontend/Presenter.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/render/CameraRig.h"

namespace seam::frontend {

float FrameClock::FrameSecondsAt(double now) {
  // Read before started_ is set: on the first call last_ is still 0, so the difference means
  // nothing and is dropped.
  const bool first = !started_;
  const double since = now - last_;
  started_ = true;
  last_ = now;
  if (first) return kFirstFrameSeconds;
  return static_cast<float>(std::clamp(since, 0.0, static_cast<double>(max_)));
}

// Draws the world at the render step; the world owns it, the presenter may go first.
class Presenter::DrawSystem : public WorldSystem {
 public:
  explicit DrawSystem(Presenter* owner) : owner_(owner) {}
  void OnRender(World&) override {
    if (owner_) owner_->Draw();
  }
  Presenter* owner_;
};

std::unique_ptr<Presenter> Presenter::Open(World& world, const std::filesystem::path& contentRoot,
                                           bool es, gfx::GlyphSource* glyphs, std::string& error) {
  std::unique_ptr<Presenter> p(new Presenter(world));
  p->renderer_ = std::make_unique<gfx::GlRenderer>(contentRoot, es);
  // A failure returns before the world is touched, so no system is left pointing at a destroyed
  // presenter.
  if (!p->renderer_->Ready(&error)) return nullptr;
  p->renderer_->SetGlyphSource(glyphs);
  // The camera brain places the camera in the render step; drawing must come after it.
  world.GetSystem<CameraBrain>();
  auto system = std::make_unique<DrawSystem>(p.get());
  p->system_ = system.get();
  world.AddSystem(std::move(system));
  return p;
}

Presenter::~Presenter() {
  // Later render steps then find null and draw nothing; system_ is itself null when Open failed
  // early.
  if (system_) system_->owner_ = nullptr;
}

void Presenter::Draw() {
  if (!drawing_) return;
  list_.Build(world_, screen_);
  renderer_->Draw(list_, static_cast<int>(screen_.x), static_cast<int>(screen_.y));
}

void Presenter::Frame(float seconds, Vec2 screen, std::optional<Vec2> inputScreen) {
  screen_ = screen;
  world_.GetSystem<Input>().SetScreenSize(inputScreen.value_or(screen));
  world_.GetSystem<Input>().SetSafeArea(safeArea_);
  if (before_) before_();
  world_.Step(seconds);
}

}  // namespace seam::frontend
