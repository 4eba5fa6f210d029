#pragma once
// What `seamline check` reads in the files scene data names: each kind of file ("image",
// "model", "sound", "font") has its formats, told apart by their first bytes, and each format a
// checker that says what is wrong with a file of it. A new format (a compressed sound, another
// model container) is one more row of the table in AssetChecks.cpp.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace seam {

// The fault of `file`, inside the content folder `root`, as a file of `kind`; nothing when it
// reads as one. Files a model names beside it (glTF buffers, images) must lie inside `root`.
std::optional<std::string> CheckAssetFile(std::string_view kind, const std::filesystem::path& file,
                                          const std::filesystem::path& root);

// The kind of file a name's extension stands for (".png": "image"), for files named to check.
std::optional<std::string_view> AssetKindOf(const std::filesystem::path& file);

}  // namespace seam
