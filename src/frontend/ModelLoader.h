#pragma once
// Reads glTF 2.0 models (.gltf with embedded or side buffers, and .glb) into MeshData: every
// triangle primitive of the default scene's node tree, placed by its nodes, with its
// material's base colour factor (turned from glTF's linear values into sRGB) and base colour image,
// and the first skin with the clips that move its joints (the joints' rest poses, inverse bind
// matrices and clips mirrored alike). glTF's right-handed axes are mirrored on x into the engine's
// left-handed ones, so a model that faces +z in its file faces forward.

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/MeshData.h"

namespace seam::gfx {

struct ModelResult {
  bool ok = false;
  MeshData mesh;
  std::string error;                 // why nothing could be read (ok is false)
  std::vector<std::string> skipped;  // parts not drawn: skins, morph targets, extensions...
  std::string skinError;  // why the model's skin cannot be used (it draws rigid, in its rest pose)
};

// `file` lies inside `root`, the content folder; the side files it names must too (anything
// else refuses the model, with the reason in `error`).
ModelResult LoadModel(const std::filesystem::path& file, const std::filesystem::path& root);

}  // namespace seam::gfx
