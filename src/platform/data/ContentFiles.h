#pragma once
// Where scene data comes from: files named by paths relative to a content root. The game reads
// them from disk; tests may hand the loader their own files.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/data/ContentPath.h"

namespace seam {

class ContentFiles {
 public:
  virtual ~ContentFiles() = default;
  // The whole file, or nothing when it cannot be read.
  virtual std::optional<std::string> Read(const std::string& path) const = 0;
  // How messages name the file.
  virtual std::string DisplayName(const std::string& path) const = 0;
  // Why the path is refused (it leaves the content folder); nothing when it may be read.
  virtual std::optional<std::string> Refusal(const std::string& path) const {
    return ContentPathFault(path);
  }
};

// Files under a directory on disk; a path that leads out of it (ResolveContentPath) is refused.
class DiskContentFiles : public ContentFiles {
 public:
  explicit DiskContentFiles(std::filesystem::path root) : root_(std::move(root)) {}
  std::optional<std::string> Read(const std::string& path) const override;
  std::string DisplayName(const std::string& path) const override;
  std::optional<std::string> Refusal(const std::string& path) const override;
  const std::filesystem::path& Root() const { return root_; }

  // The content folder: $SEAM_CONTENT_DIR when set; otherwise "content" below the working
  // folder when it holds a project file; otherwise the content folder of the source tree this
  // build came from, so the game also starts from another folder.
  static std::filesystem::path DefaultRoot();

 private:
  std::filesystem::path root_;
};

// Files held in memory by path, for tests and benchmarks; counts its reads.
class MemoryContentFiles : public ContentFiles {
 public:
  std::map<std::string, std::string> files;
  mutable int reads = 0;
  std::optional<std::string> Read(const std::string& path) const override {
    ++reads;
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  std::string DisplayName(const std::string& path) const override { return path; }
};

}  // namespace seam
