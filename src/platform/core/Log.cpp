/*
 * Sends a line to the innermost live capture, or to standard error when there is none.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace seam {

Log::Capture*& Log::Current() {
  static Capture* current = nullptr;
  return current;
}

void Log::Write(std::string_view line) {
  Put(line, true);
}
void Log::Note(std::string_view line) {
  Put(line, false);
}

void Log::Put(std::string_view line, bool fault) {
  if (Capture* c = Current()) {
    c->lines_.emplace_back(line);
    if (fault) c->faults_.emplace_back(line);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// Captures form a stack linked by previous_, so they must end in reverse order of creation;
// otherwise Current could be left pointing at a destroyed one.
Log::Capture::Capture() : previous_(Log::Current()) {
  Log::Current() = this;
}
Log::Capture::~Capture() {
  Log::Current() = previous_;
}

bool Log::Capture::Contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace seam
