// Diagnostics: how a fault of scene data is told, and the error a load throws.

#include "platform/core/TextEscape.h"
#include "platform/data/SceneDataError.h"

namespace seam {

// The file name and the field path may come from the data itself; the message escapes what it
// quotes where it quotes it.
std::string Diagnostic::Format() const {
  std::string out = EscapeText(file, 300) + ":" + std::to_string(line) + ":" +
                    std::to_string(column) + ": error: ";
  if (!path.empty()) out += EscapeText(path, 300) + ": ";
  return out + message;
}

namespace {
std::string JoinMessages(const std::vector<Diagnostic>& diagnostics) {
  std::string out;
  for (const Diagnostic& d : diagnostics) {
    if (!out.empty()) out += "\n";
    out += d.Format();
  }
  return out.empty() ? "scene data does not load" : out;
}
}  // namespace

SceneDataError::SceneDataError(std::vector<Diagnostic> diagnostics)
    : std::runtime_error(JoinMessages(diagnostics)), diagnostics_(std::move(diagnostics)) {}

}  // namespace seam
