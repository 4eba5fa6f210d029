#pragma once
// This frame's touches and mouse, read once per frame in the input step from a pluggable source.
// Screen positions are in pixels with the origin at the bottom-left corner and y pointing up;
// a window source flips its platform's coordinates to match. The screen size lives here too.

#include <memory>
#include <vector>

#include "platform/core/Vec2.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace seam {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
SEAM_ENUM(TouchPhase, {"Began", TouchPhase::Began}, {"Moved", TouchPhase::Moved},
          {"Stationary", TouchPhase::Stationary}, {"Ended", TouchPhase::Ended},
          {"Canceled", TouchPhase::Canceled})

struct Touch {
  int fingerId = 0;
  Vec2 position;        // pixels, origin bottom-left
  Vec2 deltaPosition;   // pixels moved since the previous frame; zero in the began frame
  float deltaTime = 0;  // seconds since the previous frame's reading of this finger
  TouchPhase phase = TouchPhase::Began;
};

// What a source reports for one frame. Touches are listed in the order their fingers went down.
struct InputState {
  std::vector<Touch> touches;
  Vec2 mousePosition;
  unsigned mouseButtons = 0;  // bit n set while button n is held
};

// The edges of the screen that a notch, rounded corners or a system bar may hide, in pixels
// from each side. Interface elements marked as safe areas keep clear of them.
struct SafeAreaInsets {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const SafeAreaInsets&) const = default;
};

// Where input comes from: a script (tests, autopilot, replays) or the window.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called once per frame in the input step; fills `state` with this frame's input.
  // `frameSeconds` is the frame's unscaled time.
  virtual void Poll(float frameSeconds, InputState& state) = 0;
};

// Something drawn in front of the whole game (a full-screen ad) sees each frame's input before
// the game does; while it takes the input, the game sees no touches and no mouse buttons.
class InputFrontLayer {
 public:
  virtual ~InputFrontLayer() = default;
  // Called in the input step right after the source was polled; true takes this frame's input.
  virtual bool TakeInput(const InputState& state, Vec2 screenSize) = 0;
};

class Input : public WorldSystem {
 public:
  static constexpr Vec2 kDefaultScreenSize{1080, 1920};

  explicit Input(World& world);

  void SetSource(std::shared_ptr<InputSource> source) { source_ = std::move(source); }
  InputSource* Source() const { return source_.get(); }

  int TouchCount() const { return static_cast<int>(state_.touches.size()); }
  // Throws std::out_of_range for an index outside 0..TouchCount()-1.
  Touch GetTouch(int index) const;
  Vec2 MousePosition() const { return state_.mousePosition; }
  // Button 0 is the primary button; out-of-range buttons read as not held.
  bool MouseButton(int button) const;

  // The screen (or window) size in pixels; 1080x1920 until the front end sets it. A size with
  // a side below one pixel is refused (std::invalid_argument), so projections never divide by 0.
  Vec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 pixels);
  // Zero on every side until the front end passes what its screen reports. Negative or
  // non-finite sides are read as 0.
  SafeAreaInsets SafeArea() const { return safeArea_; }
  void SetSafeArea(SafeAreaInsets insets);

  // The layer that reads input first (one at most; null removes it). It must outlive its setting.
  void SetFrontLayer(InputFrontLayer* layer) { front_ = layer; }

  void OnInput(World& world) override;

 private:
  std::shared_ptr<InputSource> source_;
  InputFrontLayer* front_ = nullptr;
  InputState state_;
  Vec2 screenSize_ = kDefaultScreenSize;
  SafeAreaInsets safeArea_;
};

}  // namespace seam
