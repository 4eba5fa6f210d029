#pragma once
// A sound asset: its name, the file the front end decodes, and its length, which tells the
// recording backend when a clip that does not loop has finished.

#include <string>

namespace seam {

struct AudioClip {
  std::string name;
  std::string path;  // relative to the content folder
  float lengthSeconds = 0;
};

}  // namespace seam
