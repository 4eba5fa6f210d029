#include "platform/data/ContentPath.h"

#include <algorithm>

#include "platform/core/TextEscape.h"

namespace seam {

namespace fs = std::filesystem;

std::optional<std::string> ContentPathFault(std::string_view path) {
  if (path.empty()) return "names no file";
  if (path.find('\0') != std::string_view::npos) return "holds a NUL byte";
  const fs::path p{std::string(path)};
  if (p.has_root_path()) {
    return "is absolute, and paths in scene data are relative to the content folder";
  }
  int depth = 0;
  for (const fs::path& part : p) {
    if (part == "..") {
      if (--depth < 0) return "leaves the content folder (a '..' past its root)";
    } else if (part != "." && !part.empty()) {
      ++depth;
    }
  }
  return std::nullopt;
}

namespace {

// The usual case: a path of plain names with no symbolic link on its way below the folder. Each
// part is looked at once (no link is followed), up to the first that does not exist; the file
// is then the folder's own, wherever the folder itself leads. False when a part is ".", ".." or
// a link, or cannot be looked at: the caller follows the links.
bool NoLinkBelow(const fs::path& root, const fs::path& path) {
  fs::path at = root;
  for (const fs::path& part : path) {
    if (part.empty() || part == "." || part == "..") return false;
    at /= part;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(at, ec);
    if (status.type() == fs::file_type::not_found) return true;
    if (ec || fs::is_symlink(status)) return false;
  }
  return true;
}

}  // namespace

ContentPath ResolveContentPath(const fs::path& root, std::string_view path) {
  ContentPath out;
  if (std::optional<std::string> fault = ContentPathFault(path)) {
    out.fault = std::move(*fault);
    return out;
  }
  const fs::path relative{std::string(path)};
  out.file = root / relative;
  if (NoLinkBelow(root, relative)) return out;
  // Links are followed as far as the file exists; what is left is judged by its text above.
  std::error_code ec;
  const fs::path realRoot = fs::weakly_canonical(root, ec);
  if (ec) return out;  // no folder to leave: the file cannot be read either
  const fs::path realFile = fs::weakly_canonical(out.file, ec);
  if (ec) return out;
  const auto rootEnd =
      std::mismatch(realRoot.begin(), realRoot.end(), realFile.begin(), realFile.end()).first;
  // weakly_canonical keeps a trailing separator as an empty last part.
  if (rootEnd != realRoot.end() && !(rootEnd->empty() && std::next(rootEnd) == realRoot.end())) {
    out.fault = "leaves the content folder through a symbolic link (to " +
                EscapeText(realFile.string(), 120) + ")";
    out.file.clear();
  }
  return out;
}

}  // namespace seam
