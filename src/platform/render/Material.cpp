/*
 * Stores a material's textures in a list searched by slot name, decides which shape a mesh is
 * drawn as, and registers these assets' fields for scene data. The slot methods all stop at the
 * first match, so if a name occurs twice they never reach the later entry.
 */
#include "platform/render/Material.h"

#include "platform/scene/Registry.h"

namespace seam {

void Material::SetTexture(std::string_view slot, std::shared_ptr<Texture> texture) {
  for (TextureSlot& s : textures) {
    if (s.name == slot) {
      s.texture = std::move(texture);
      return;
    }
  }
  // The slot name is copied into the new entry, so the caller's text need not outlive the call.
  textures.push_back({std::string(slot), std::move(texture)});
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view slot) const {
  for (const TextureSlot& s : textures) {
    // May be null for an empty slot, the same answer as for an absent one; HasSlot tells them
    // apart.
    if (s.name == slot) return s.texture;
  }
  return nullptr;
}

bool Material::HasSlot(std::string_view slot) const {
  for (const TextureSlot& s : textures) {
    if (s.name == slot) return true;
  }
  return false;
}

void RegisterTexture(TypeRegistry& types) {
  RegisterRecord<Texture>(types, "Texture")
      .Field("name", &Texture::name)
      .Field("path", &Texture::path)
      .File("image");
}

void RegisterTextureSlot(TypeRegistry& types) {
  RegisterRecord<TextureSlot>(types, "TextureSlot")
      .Field("name", &TextureSlot::name)
      .Field("texture", &TextureSlot::texture);
}

void RegisterMaterial(TypeRegistry& types) {
  RegisterRecord<Material>(types, "Material")
      .Field("name", &Material::name)
      .Field("shader", &Material::shader)
      .Field("color", &Material::color)
      .Field("textures", &Material::textures);
}

MeshShape Mesh::Resolved() const {
  if (shape != MeshShape::Auto) return shape;
  if (!path.empty()) return MeshShape::Model;
  for (const auto& [valueName, value] : EnumInfoOf<MeshShape>().values) {
    auto v = static_cast<MeshShape>(value);
    // Auto and Model are not accepted as names: without a path, a mesh named "Model" comes out as
    // Box.
    if (v != MeshShape::Auto && v != MeshShape::Model && name == valueName) return v;
  }
  return MeshShape::Box;
}

// Tells a mesh really named "Box" from one that Resolved turns into a box because its name is
// unknown.
bool Mesh::IsShapeName(std::string_view name) {
  for (const auto& [valueName, value] : EnumInfoOf<MeshShape>().values) {
    auto v = static_cast<MeshShape>(value);
    if (v != MeshShape::Auto && v != MeshShape::Model && name == valueName) return true;
  }
  return false;
}

void RegisterMesh(TypeRegistry& types) {
  RegisterRecord<Mesh>(types, "Mesh")
      .Field("name", &Mesh::name)
      .Field("path", &Mesh::path)
      .File("model")
      .Field("shape", &Mesh::shape)
      .Field("profile", &Mesh::profile)
      .Field("outline", &Mesh::outline)
      .Field("depth", &Mesh::depth)
      .Field("segments", &Mesh::segments);
}

}  // namespace seam
