#pragma once
// What a scene-data loader reports about a file that does not fit: one diagnostic per fault,
// each naming the file, line and column, the path of the field and what was expected. A load
// that finds any throws SceneDataError with all of them and builds nothing.

#include <stdexcept>
#include <string>
#include <vector>

namespace seam {

// Why a file could not be taken as a document at all; None for a fault inside a document.
// Outside: the path is refused, as it leads out of the content folder.
enum class DocumentFault { None, Unreadable, NotJson, Outside };

struct Diagnostic {
  std::string file;
  int line = 1;
  int column = 1;
  std::string path;  // e.g. objects[0].components[1].fields.speed
  std::string message;
  DocumentFault document = DocumentFault::None;

  // "file:line:column: error: path: message"
  std::string Format() const;
};

class SceneDataError : public std::runtime_error {
 public:
  explicit SceneDataError(std::vector<Diagnostic> diagnostics);
  const std::vector<Diagnostic>& Diagnostics() const { return diagnostics_; }

 private:
  std::vector<Diagnostic> diagnostics_;
};

}  // namespace seam
