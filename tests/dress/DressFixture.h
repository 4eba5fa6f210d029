#pragma once
// A small world for dress tests: pieces on their own objects, each with a renderer whose
// material 0 comes from one shared asset (with a normal map), so per-object copies matter.

#include <memory>
#include <string>

#include "dress/DressPiece.h"
#include "dress/DressPieceBehaviour.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

namespace seam::test {

class DressWorld {
 public:
  DressWorld() {
    sharedMaterial->color = Rgba(0.5f, 0.5f, 0.5f);
    sharedMaterial->SetTexture("_BumpMap", normalMap);
  }

  template <class Piece = DressPiece>
  Piece& MakePiece(const std::string& name, Transform* parent = nullptr, bool active = true) {
    SceneObject& o = world.CreateObject(name, parent);
    o.AddComponent<Renderer>([&](Renderer& r) { r.sharedMaterials = {sharedMaterial}; });
    Piece& piece = o.AddComponent<Piece>();
    o.SetActive(active);
    return piece;
  }

  static Rgba ColorOf(DressPieceBehaviour& p) { return p.GetMyColor(0); }
  static bool Shown(const DressPieceBehaviour& p) { return p.Owner().ActiveSelf(); }

  World world;
  std::shared_ptr<Texture> normalMap = std::make_shared<Texture>(Texture{"weave", ""});
  std::shared_ptr<Material> sharedMaterial = std::make_shared<Material>();
};

}  // namespace seam::test
