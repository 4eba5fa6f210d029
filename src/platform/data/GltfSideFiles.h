#pragma once
// The file callbacks a glTF reader opens a model's side files (buffers, images) through: a side
// file is named by a path beside the model and must stay inside the content folder, by the same
// rules as every path of scene data (ContentPath.h). A refused path is never opened; the first
// refusal is kept, so the caller can refuse the whole model rather than draw it half read.
// Header only: its users are the ones that already read glTF (the window's model loader and
// `seamline check`).

#include <tiny_gltf.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/TextEscape.h"
#include "platform/data/ContentPath.h"

namespace seam {

class GltfSideFiles {
 public:
  // `model` is the model's file inside `root`, the content folder.
  GltfSideFiles(std::filesystem::path root, const std::filesystem::path& model)
      : root_(std::move(root)), folder_(model.parent_path().string()) {}
  GltfSideFiles(const GltfSideFiles&) = delete;
  GltfSideFiles& operator=(const GltfSideFiles&) = delete;

  // The folder to pass the reader as its base: side paths are joined to it.
  const std::string& BaseDir() const { return folder_; }

  // Callbacks that reach this object; it must outlive the reader's load call.
  tinygltf::FsCallbacks Callbacks() {
    tinygltf::FsCallbacks files{};
    files.FileExists = &GltfSideFiles::Exists;
    files.ExpandFilePath = tinygltf::ExpandFilePath;
    files.ReadWholeFile = &GltfSideFiles::Read;
    files.WriteWholeFile = tinygltf::WriteWholeFile;
    files.user_data = this;
    return files;
  }

  // Why the first refused side file was refused ("the file ../x.bin it names leaves the content
  // folder ..."), empty when none was.
  const std::string& Refused() const { return refused_; }

 private:
  struct Judged {
    bool beside = false;  // the path is one joined to the model's folder
    std::string named;    // the side path as the model names it
    ContentPath inside;
  };

  // The reader joins each side path to the base folder, and then also to "." (the working
  // folder); only the first names a file of the content folder.
  Judged Judge(const std::string& joined) const {
    Judged j;
    std::string prefix = folder_;
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    if (joined.compare(0, prefix.size(), prefix) != 0) return j;
    j.beside = true;
    j.named = joined.substr(prefix.size());
    const std::filesystem::path folder =
        std::filesystem::path(folder_).lexically_relative(root_).lexically_normal();
    std::filesystem::path relative = std::filesystem::path(j.named);
    if (!relative.has_root_path() && !folder.empty() && folder != ".") relative = folder / relative;
    j.inside = ResolveContentPath(root_, relative.string());
    return j;
  }

  static bool Exists(const std::string& joined, void* self) {
    const Judged j = static_cast<GltfSideFiles*>(self)->Judge(joined);
    if (!j.beside) return false;
    // A refused path is "found", so that reading it says why it is refused.
    return !j.inside.Ok() || tinygltf::FileExists(j.inside.file.string(), nullptr);
  }

  static bool Read(std::vector<unsigned char>* out, std::string* err, const std::string& joined,
                   void* selfPointer) {
    auto* self = static_cast<GltfSideFiles*>(selfPointer);
    const Judged j = self->Judge(joined);
    if (!j.beside || !j.inside.Ok()) {
      const std::string why = "the file " + EscapeText(j.beside ? j.named : joined, 120) +
                              " it names " +
                              (j.beside ? j.inside.fault : std::string("is not beside it"));
      if (self->refused_.empty()) self->refused_ = why;
      if (err) *err += why + "\n";
      return false;
    }
    return tinygltf::ReadWholeFile(out, err, j.inside.file.string(), nullptr);
  }

  std::filesystem::path root_;
  std::string folder_;
  std::string refused_;
};

}  // namespace seam
