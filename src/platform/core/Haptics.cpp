/*
 * Forwards positive pulse lengths to one process-wide sink, created on first use and empty until
 * SetSink.
 */
#include "platform/core/Haptics.h"

#include <utility>

namespace seam {

Haptics::Sink& Haptics::Current() {
  static Sink sink;
  return sink;
}

void Haptics::SetSink(Sink sink) {
  Current() = std::move(sink);
}

void Haptics::Pulse(int milliseconds) {
  if (Current() && milliseconds > 0) Current()(milliseconds);
}

}  // namespace seam
