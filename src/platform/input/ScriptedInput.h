#pragma once
// An input source that plays a script frame by frame, for tests, the autopilot and replays:
// "press at (x, y), drag by (dx, dy) over n frames, release". Each command starts at the
// script's cursor and moves it on by the frames it takes; a finger that is down and given
// nothing to do in a frame reports Stationary. Scripting a finger that is not down (or
// pressing one that is) is refused with std::logic_error when the command is written.

#include <map>
#include <vector>

#include "platform/input/Input.h"

namespace seam {

class ScriptedInput : public InputSource {
 public:
  // The finger goes down at `position` in the cursor's frame (phase Began). One frame.
  ScriptedInput& Press(Vec2 position, int fingerId = 0);
  // Moves the finger by `delta` in total, split evenly over `frames` frames (phase Moved).
  // `frames` must be at least 1.
  ScriptedInput& Drag(Vec2 delta, int frames = 1, int fingerId = 0);
  // The finger stays down for `frames` frames (phase Stationary).
  ScriptedInput& Hold(int frames, int fingerId = 0);
  // The finger lifts in the cursor's frame (phase Ended), then is gone. One frame.
  ScriptedInput& Release(int fingerId = 0);
  // The system takes the touch away (phase Canceled), then it is gone. One frame.
  ScriptedInput& Cancel(int fingerId = 0);
  // Lets `frames` frames pass; fingers that are down stay down.
  ScriptedInput& Wait(int frames);
  // The mouse pointer jumps to `position` at the cursor's frame (takes no frame of its own).
  ScriptedInput& MoveMouse(Vec2 position);
  ScriptedInput& MouseDown(int button = 0);
  ScriptedInput& MouseUp(int button = 0);
  // Puts the cursor back by `frames`, so the next command overlaps earlier ones (e.g. a
  // second finger pressed in the same frame as the first). Never before the next frame to be
  // played: commands written while the script plays (the autopilot) start at the next frame.
  ScriptedInput& Back(int frames);

  // Frames polled so far, and whether every scripted frame has been played.
  int FramesPlayed() const { return played_; }
  bool Finished() const { return played_ >= end_; }

  void Poll(float frameSeconds, InputState& state) override;

 private:
  enum class Kind { Press, Move, Release, Cancel, MouseMove, MouseDown, MouseUp };
  struct Command {
    Kind kind;
    int finger = 0;
    Vec2 value;
  };
  struct Finger {
    int id;
    Vec2 position;
  };
  void CatchUp();
  void Add(int frame, Command c);
  // The span of `fingerId` that holds the finger down at `frame`, or null.
  struct Span;
  Span* HeldAt(int fingerId, int frame);

  std::map<int, std::vector<Command>> frames_;
  // Scripting-time view of when each finger goes down and up, to refuse impossible scripts.
  struct Span {
    int finger;
    int down;
    int up;  // the frame of its Ended/Canceled; INT_MAX while still down at the cursor
  };
  std::vector<Span> spans_;
  int cursor_ = 0;
  int end_ = 0;
  int played_ = 0;
  std::vector<Finger> down_;
};

}  // namespace seam
