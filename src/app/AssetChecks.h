#pragma once
// What `seamline check` reads in the files scene data names: each kind of file ("image",
// "model", "sound", "font") has its formats, told apart by their first bytes, and each format a
// checker that says what is wrong with a file of it. A new format (a compressed sound, another
// model container) is one more row of the table in AssetChecks.cpp.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace seam {

// The fault of `file`, inside the content folder `root`, as a file of `kind`; nothing when it
// reads as one. Files a model names beside it (glTF buffers, images) must lie inside `root`.
std::optional<std::string> CheckAssetFile(std::string_view kind, const std::filesystem::path& file,
                                          const std::filesystem::path& root);

// The kind of file a name's extension stands for (".png": "image"), for files named to check.
std::optional<std::string_view> AssetKindOf(const std::filesystem::path& file);

// The skeletal clips of a model file, each with its length (the last key time, as the file's
// time accessors give it), or the file's fault.
struct ModelClips {
  std::optional<std::string> fault;
  std::vector<std::pair<std::string, float>> clips;
};
ModelClips ReadModelClips(const std::filesystem::path& file, const std::filesystem::path& root);

}  // namespace seam
