#pragma once
// Geometry on the CPU side, ready to upload: triangles of interleaved vertices (position,
// normal, texture coordinate) in parts, each with its own placement, base colour and image.
// Built-in shapes and designer lathes and extrusions are made here; models come from
// ModelLoader. Triangles face outward as seen by the renderer (counter-clockwise on screen).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/Mat4.h"
#include "platform/core/Rgba.h"
#include "platform/render/Material.h"
#include "platform/render/Skeleton.h"

namespace seam::gfx {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  float u = 0, v = 0;
};

struct MeshImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, top row first
};

// Up to four joints (indices into MeshData::skeleton) moving one vertex, weights adding to 1.
struct VertexSkin {
  std::array<uint8_t, 4> joints{};
  std::array<float, 4> weights{};
};

// A look a model's file gives one of its parts, drawn whatever the renderer's material says:
// `Material` takes the material's look; `Metal` is a material the file calls metallic (its
// metallic factor stated and 0.5 or more), `Glow` one that emits light (an emissive colour
// above black), drawn in the glowing look.
enum class PartLook : uint8_t { Material, Metal, Glow };

// A part whose image is missing or cannot be decoded: drawn with the magenta checker.
inline constexpr int kMissingImage = -2;

struct MeshPart {
  std::vector<Vertex> vertices;
  std::vector<VertexSkin> skin;  // one per vertex for a skinned part, empty for a rigid one
  std::vector<uint32_t> indices;
  Mat4 transform;  // placement within the mesh (a model's node hierarchy)
  Rgba baseColor = Rgba::White();
  int image = -1;  // index into MeshData::images, -1 for none, kMissingImage for a bad one
  // A model's material slot (the index in its file's materials, which a renderer's material
  // list follows); -1 for built-in shapes and parts without a material.
  int slot = -1;
  PartLook look = PartLook::Material;
};

struct MeshData {
  std::vector<MeshPart> parts;
  std::vector<MeshImage> images;
  // A skinned model's joints and its clips; empty for a rigid model. `skeletonRoot` places the
  // root joints in the mesh (the nodes above them in the file).
  Skeleton skeleton;
  std::vector<SkeletalClip> clips;
  Mat4 skeletonRoot;

  size_t TriangleCount() const;
  // Bounds of every part's vertices in mesh space; false when there are none.
  bool Bounds(Vec3& min, Vec3& max) const;
};

// The geometry of a built-in shape, a lathe or an extrusion. A lathe with fewer than two
// profile points or an extrusion with fewer than three outline points gives an empty mesh,
// and `problem` says why (left empty when the mesh is fine).
MeshData BuildShape(const Mesh& mesh, std::string& problem);

// Turns every triangle so its winding agrees with its vertices' normals.
void OrientByNormals(MeshPart& part);

// Ear-clipping triangulation of one simple polygon (either winding); indices into `points`.
std::vector<uint32_t> TriangulatePolygon(const std::vector<std::array<float, 2>>& points);

}  // namespace seam::gfx
