#pragma once
// Every path that scene data names (scene, template and asset files, images, models, sounds) is
// relative to the content folder and stays inside it: no absolute path, no ".." past the
// folder's root, no symbolic link that leads out of it. The loader, `seamline check`, the
// window and the page all resolve such paths here, so a scene can never make any of them open
// a file elsewhere.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace seam {

// Why `path` cannot name a file inside a content folder, judged by its text alone ("is
// absolute", "leaves the content folder"); nothing when it can.
std::optional<std::string> ContentPathFault(std::string_view path);

struct ContentPath {
  std::filesystem::path file;  // root / path, when `fault` is empty
  std::string fault;           // why the path is refused
  bool Ok() const { return fault.empty(); }
};

// The file `path` names inside `root`: refused by its text as ContentPathFault refuses it, and
// also when a symbolic link on the way leads out of the folder. The file need not exist.
ContentPath ResolveContentPath(const std::filesystem::path& root, std::string_view path);

}  // namespace seam
