#pragma once
// The device's vibration. The game asks for a short pulse with Haptics::Pulse; a front end whose
// device can vibrate (the page) installs the sink that makes it happen. Without a sink a pulse
// does nothing, so headless runs and the desktop window stay still.

#include <functional>

namespace seam {

class Haptics {
 public:
  using Sink = std::function<void(int milliseconds)>;
  static void SetSink(Sink sink);
  static void Pulse(int milliseconds);

 private:
  static Sink& Current();
};

}  // namespace seam
