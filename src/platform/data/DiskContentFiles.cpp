// Content files on disk.

#include <cstdlib>
#include <fstream>

#include "platform/data/ContentFiles.h"

namespace seam {

// SEAM_CONTENT_DIR wins whenever it is set and not empty, even if no such folder exists. Otherwise
// the result is "content" under the working directory, except in a build that defines
// SEAM_SOURCE_CONTENT_DIR: that folder is taken when only it holds a project.json.
std::filesystem::path DiskContentFiles::DefaultRoot() {
  const char* env = std::getenv("SEAM_CONTENT_DIR");
  if (env && *env) return std::filesystem::path(env);
  std::filesystem::path local("content");
  std::error_code ec;
#ifdef SEAM_SOURCE_CONTENT_DIR
  if (!std::filesystem::exists(local / "project.json", ec)) {
    std::filesystem::path built(SEAM_SOURCE_CONTENT_DIR);
    if (std::filesystem::exists(built / "project.json", ec)) return built;
  }
#endif
  return local;
}

// An empty file reads as an empty string, so a caller can tell it from a refused or unreadable
// path, which gives nothing.
std::optional<std::string> DiskContentFiles::Read(const std::string& path) const {
  const ContentPath resolved = ResolveContentPath(root_, path);
  if (!resolved.Ok()) return std::nullopt;
  const std::filesystem::path& p = resolved.file;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  // Opening at the end lets tellg give the size, and binary mode keeps that size equal to the
  // bytes read.
  std::ifstream in(p, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // One read into a string of the file's size; a file that changes size meanwhile reads as
  // much as is there.
  std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::string text(static_cast<size_t>(size), '\0');
  in.seekg(0);
  in.read(text.data(), size);
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

std::string DiskContentFiles::DisplayName(const std::string& path) const {
  return (root_ / path).lexically_normal().string();
}

std::optional<std::string> DiskContentFiles::Refusal(const std::string& path) const {
  ContentPath resolved = ResolveContentPath(root_, path);
  if (resolved.Ok()) return std::nullopt;
  return std::move(resolved.fault);
}

}  // namespace seam
