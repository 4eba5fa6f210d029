#include "frontend/AdCard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace seam::gfx {

namespace {

// Rectangles and texts added to the overlay, sized for a 540-wide phone and scaled to the screen.
class Panels {
 public:
  Panels(std::vector<UiDraw>& out, Vec2 screen)
      : screen(screen), unit(std::min(screen.x, screen.y) / 540), out_(out) {}

  void Rect(float x, float y, float w, float h, Rgba c) {
    UiDraw d;
    d.x = x;
    d.y = y;
    d.width = w;
    d.height = h;
    d.color = c;
    out_.push_back(std::move(d));
  }
  void Text(float x, float y, float w, float h, std::string t, float size, Rgba c) {
    UiDraw d;
    d.kind = UiDraw::Kind::Text;
    d.x = x;
    d.y = y;
    d.width = w;
    d.height = h;
    d.text = std::move(t);
    d.pixelSize = size * unit;
    d.color = c;
    out_.push_back(std::move(d));
  }
  // A rectangle the network gives in screen fractions, in pixels: x, y, width, height.
  std::array<float, 4> Pixels(const AdScreenRect& r) const {
    return {r.x * screen.x, r.y * screen.y, r.width * screen.x, r.height * screen.y};
  }

  const Vec2 screen;
  const float unit;

 private:
  std::vector<UiDraw>& out_;
};

void AddBanner(const AdScreenState& state, Panels& p) {
  const auto [x, y, w, h] = p.Pixels(state.bannerRect);
  const float unit = p.unit;
  p.Rect(x, y, w, h, {0.97f, 0.97f, 0.99f, 1});
  p.Rect(x, y + h - 2 * unit, w, 2 * unit, {0.8f, 0.78f, 0.86f, 1});
  p.Rect(x + 6 * unit, y + h * 0.25f, h * 0.5f, h * 0.5f, {1, 0.73f, 0.2f, 1});
  p.Text(x + 6 * unit, y + h * 0.25f, h * 0.5f, h * 0.5f, "Ad", 13, {1, 1, 1, 1});
  p.Text(x, y, w, h, "Sponsored: a game you will love", 18, {0.3f, 0.28f, 0.4f, 1});
}

// The ad in front: the whole screen, a card with what it is and how long it runs, and the
// close control once it may be closed.
void AddFullScreen(const AdScreenState& state, Panels& p) {
  const Vec2 screen = p.screen;
  p.Rect(0, 0, screen.x, screen.y, {0.11f, 0.1f, 0.18f, 0.94f});
  const float cw = screen.x * 0.84f, ch = screen.y * 0.5f;
  const float cx = (screen.x - cw) / 2, cy = (screen.y - ch) / 2;
  p.Rect(cx, cy, cw, ch, {1, 1, 1, 1});
  p.Rect(cx, cy + ch * 0.45f, cw, ch * 0.55f, {0.99f, 0.55f, 0.7f, 1});
  const bool rewarded = state.fullScreenKind == AdKind::Rewarded;
  // Texts keep a margin inside the card: a line too long for it is drawn smaller, not to its
  // edges.
  const float tx = cx + cw * 0.06f, tw = cw * 0.88f;
  p.Text(tx, cy + ch * 0.62f, tw, ch * 0.25f, rewarded ? "Rewarded ad" : "Advertisement", 40,
         {1, 1, 1, 1});
  p.Rect(cx + cw * 0.25f, cy + ch * 0.06f, cw * 0.5f, ch * 0.12f, {0.45f, 0.3f, 0.7f, 1});
  p.Text(cx + cw * 0.25f, cy + ch * 0.06f, cw * 0.5f, ch * 0.12f, "Play now", 26, {1, 1, 1, 1});
  const int seconds = static_cast<int>(std::ceil(std::max(0.0f, state.secondsLeft)));
  std::string line = state.closeAllowed
                         ? (rewarded ? "Reward earned! Close to collect" : "You can close the ad")
                         : (rewarded ? "Reward in " : "Closes in ") + std::to_string(seconds);
  p.Text(tx, cy + ch * 0.22f, tw, ch * 0.2f, std::move(line), 28, {0.3f, 0.28f, 0.4f, 1});
  if (state.closeAllowed) {
    const auto [x, y, w, h] = p.Pixels(state.closeRect);
    p.Rect(x, y, w, h, {1, 1, 1, 0.95f});
    p.Text(x, y, w, h, "X", std::min(w, h) / p.unit * 0.6f, {0.2f, 0.18f, 0.3f, 1});
  }
}

}  // namespace

void AddAdCard(const AdScreenState& state, Vec2 screen, std::vector<UiDraw>& overlay) {
  Panels panels(overlay, screen);
  if (state.bannerShown && !state.fullScreen) AddBanner(state, panels);
  if (state.fullScreen) AddFullScreen(state, panels);
}

}  // namespace seam::gfx
