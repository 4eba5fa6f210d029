/*
 * Turns a chain of written gestures into per-frame touch and mouse input. The writing calls file
 * commands under frame numbers at a cursor, while Poll plays one frame per call and then discards
 * its commands. Both sides share the count of frames played, which keeps new commands out of the
 * past. Spans record when each finger goes down and up, so a gesture that does not fit them throws
 * while it is being written, not during playback.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

namespace seam {

namespace {
std::string FingerText(int fingerId) {
  return "finger " + std::to_string(fingerId);
}
}  // namespace

// Commands written while the script plays start at the next frame to be polled, never in one
// already played.
void ScriptedInput::CatchUp() {
  cursor_ = std::max(cursor_, played_);
  // A finger lifted before the next frame to be played no longer bears on what may be written;
  // forgetting it keeps a long session (the autopilot presses thousands of times) from keeping
  // every press it ever made.
  std::erase_if(spans_, [this](const Span& s) { return s.up < played_; });
}

// end_ is one past the last scripted frame: a command in frame 4 raises it to at least 5.
void ScriptedInput::Add(int frame, Command c) {
  frames_[frame].push_back(c);
  end_ = std::max(end_, frame + 1);
}

// Both ends count as held, so the lift frame itself still matches. The pointer leads into spans_
// and holds only until that list changes.
ScriptedInput::Span* ScriptedInput::HeldAt(int fingerId, int frame) {
  for (Span& s : spans_) {
    if (s.finger == fingerId && s.down <= frame && frame <= s.up) return &s;
  }
  return nullptr;
}

ScriptedInput& ScriptedInput::Press(Vec2 position, int fingerId) {
  CatchUp();
  for (const Span& s : spans_) {
    // Also refuses a press written ahead of a later one of the same finger: the new span is
    // open-ended and would overlap it.
    if (s.finger == fingerId && (s.down >= cursor_ || cursor_ <= s.up)) {
      throw std::logic_error("Press: " + FingerText(fingerId) + " is already down at frame " +
                             std::to_string(cursor_));
    }
  }
  spans_.push_back({fingerId, cursor_, INT_MAX});
  Add(cursor_, {Kind::Press, fingerId, position});
  ++cursor_;
  return *this;
}

ScriptedInput& ScriptedInput::Drag(Vec2 delta, int frames, int fingerId) {
  CatchUp();
  if (frames < 1) throw std::invalid_argument("Drag: frames must be at least 1");
  Span* s = HeldAt(fingerId, cursor_);
  // The finger has to go down before the first moved frame and lift after the last. With a lift at
  // frame 5, a drag from frame 1 may take 4 frames (5 < 1 + 4 is false) but not 5.
  if (!s || s->down == cursor_ || s->up < cursor_ + frames) {
    throw std::logic_error("Drag: " + FingerText(fingerId) + " is not down through frames " +
                           std::to_string(cursor_) + ".." + std::to_string(cursor_ + frames - 1));
  }
  // Even steps, with the last one taking the rounding so the total is exact.
  Vec2 step = delta / static_cast<float>(frames);
  Vec2 done;
  for (int i = 0; i < frames; ++i) {
    Vec2 d = i + 1 == frames ? delta - done : step;
    done += d;
    Add(cursor_ + i, {Kind::Move, fingerId, d});
  }
  cursor_ += frames;
  return *this;
}

ScriptedInput& ScriptedInput::Hold(int frames, int fingerId) {
  CatchUp();
  if (frames < 0) throw std::invalid_argument("Hold: frames must not be negative");
  if (frames == 0) return *this;
  Span* s = HeldAt(fingerId, cursor_);
  if (!s || s->down == cursor_ || s->up < cursor_ + frames) {
    throw std::logic_error("Hold: " + FingerText(fingerId) + " is not down at frame " +
                           std::to_string(cursor_));
  }
  cursor_ += frames;
  // Holding files no command, since Poll reports a resting finger as stationary anyway, so the end
  // has to be moved here.
  end_ = std::max(end_, cursor_);
  return *this;
}

ScriptedInput& ScriptedInput::Release(int fingerId) {
  CatchUp();
  Span* s = HeldAt(fingerId, cursor_);
  // An up other than INT_MAX means a lift is already written; a second one is refused, as is a
  // lift in the press frame.
  if (!s || s->down == cursor_ || s->up != INT_MAX) {
    throw std::logic_error("Release: " + FingerText(fingerId) + " is not down at frame " +
                           std::to_string(cursor_));
  }
  s->up = cursor_;
  Add(cursor_, {Kind::Release, fingerId, {}});
  ++cursor_;
  return *this;
}

ScriptedInput& ScriptedInput::Cancel(int fingerId) {
  CatchUp();
  Span* s = HeldAt(fingerId, cursor_);
  if (!s || s->down == cursor_ || s->up != INT_MAX) {
    throw std::logic_error("Cancel: " + FingerText(fingerId) + " is not down at frame " +
                           std::to_string(cursor_));
  }
  s->up = cursor_;
  Add(cursor_, {Kind::Cancel, fingerId, {}});
  ++cursor_;
  return *this;
}

ScriptedInput& ScriptedInput::Wait(int frames) {
  CatchUp();
  if (frames < 0) throw std::invalid_argument("Wait: frames must not be negative");
  cursor_ += frames;
  end_ = std::max(end_, cursor_);
  return *this;
}

ScriptedInput& ScriptedInput::MoveMouse(Vec2 position) {
  CatchUp();
  // The cursor stays put, so mouse commands share their frame with the next command written.
  Add(cursor_, {Kind::MouseMove, 0, position});
  return *this;
}

ScriptedInput& ScriptedInput::MouseDown(int button) {
  CatchUp();
  if (button < 0 || button >= 32) throw std::invalid_argument("MouseDown: button out of 0..31");
  Add(cursor_, {Kind::MouseDown, button, {}});
  return *this;
}

ScriptedInput& ScriptedInput::MouseUp(int button) {
  CatchUp();
  if (button < 0 || button >= 32) throw std::invalid_argument("MouseUp: button out of 0..31");
  Add(cursor_, {Kind::MouseUp, button, {}});
  return *this;
}

ScriptedInput& ScriptedInput::Back(int frames) {
  if (frames < 0) throw std::invalid_argument("Back: frames must not be negative");
  // Going back lets another finger's gesture overlap one already written. With the cursor at 10
  // and 4 frames played, Back(8) stops at 4, not 2.
  cursor_ = std::max(played_, cursor_ - frames);
  return *this;
}

void ScriptedInput::Poll(float frameSeconds, InputState& state) {
  const int frame = played_++;
  state.touches.clear();
  // Fingers still down start out stationary with no movement, and the commands below change that.
  // Mouse position and buttons are not reset, so they carry over in the caller's state.
  for (const Finger& f : down_) {
    state.touches.push_back({f.id, f.position, {}, frameSeconds, TouchPhase::Stationary});
  }
  auto touchOf = [&](int id) -> Touch* {
    for (Touch& t : state.touches) {
      if (t.fingerId == id) return &t;
    }
    return nullptr;
  };
  if (auto it = frames_.find(frame); it != frames_.end()) {
    for (const Command& c : it->second) {
      switch (c.kind) {
        case Kind::Press:
          down_.push_back({c.finger, c.value});
          state.touches.push_back({c.finger, c.value, {}, 0, TouchPhase::Began});
          break;
        case Kind::Move:
          if (Touch* t = touchOf(c.finger)) {
            t->position += c.value;
            t->deltaPosition += c.value;
            t->phase = TouchPhase::Moved;
          }
          break;
        case Kind::Release:
        case Kind::Cancel:
          if (Touch* t = touchOf(c.finger)) {
            t->phase = c.kind == Kind::Release ? TouchPhase::Ended : TouchPhase::Canceled;
          }
          break;
        case Kind::MouseMove:
          state.mousePosition = c.value;
          break;
        case Kind::MouseDown:
          // For mouse buttons the finger field holds the button number, kept within the mask's
          // bits by the 0..31 check at writing.
          state.mouseButtons |= 1u << c.finger;
          break;
        case Kind::MouseUp:
          state.mouseButtons &= ~(1u << c.finger);
          break;
      }
    }
    frames_.erase(it);
  }
  // Carry positions over and let lifted fingers go after the frame that reported them.
  std::vector<Finger> still;
  for (const Touch& t : state.touches) {
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
      still.push_back({t.fingerId, t.position});
    }
  }
  down_ = std::move(still);
}

}  // namespace seam
