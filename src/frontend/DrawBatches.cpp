// Batching the frame's renderers: one batch per mesh make, main texture, shader and see-through
// flag, whose storage stays from frame to frame.

#include "frontend/DrawList.h"
#include "platform/render/Animator.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneObject.h"

namespace seam::gfx {

size_t DrawList::KeyHash::operator()(const Key& k) const {
  // Mixed in 64 bits and folded, so a 32-bit size_t (the wasm build) keeps every part.
  const uint64_t h =
      (static_cast<uint64_t>(k.mesh) * 0x9E3779B1u) ^ (static_cast<uint64_t>(k.texture) << 20) ^
      (static_cast<uint64_t>(k.shader) << 40) ^ (k.transparent ? (uint64_t{1} << 44) : 0);
  // Where size_t has 32 bits, the cast alone would drop the shader and the flag; the fold brings
  // bits 40 and 44 down to 8 and 12.
  return static_cast<size_t>(h ^ (h >> 32));
}

namespace {

// Describes a mesh by its content, so separate mesh objects with equal parameters get the same
// text and can share a batch. A model is told apart by its path alone.
std::string MakeOf(const Mesh& m) {
  MeshShape shape = m.Resolved();
  std::string make = std::to_string(static_cast<int>(shape));
  if (shape == MeshShape::Model) return make + "|" + m.path;
  make += "|" + std::to_string(m.segments);
  if (shape == MeshShape::Lathe) {
    for (const auto& p : m.profile) make += "|" + std::to_string(p[0]) + "," + std::to_string(p[1]);
  }
  if (shape == MeshShape::Extrusion) {
    make += "|" + std::to_string(m.depth);
    for (const auto& p : m.outline) make += "|" + std::to_string(p[0]) + "," + std::to_string(p[1]);
  }
  return make;
}

std::string MakeOf(const Texture& t) {
  return t.path;
}

}  // namespace

template <class Asset>
uint32_t DrawList::Ids<Asset>::For(const std::shared_ptr<Asset>& asset) {
  // Id 0 is kept for "no asset"; made ids start at 1.
  if (!asset) return 0;
  auto it = byAsset.find(asset.get());
  // A new asset can get the address of a freed one, so an entry counts only while its own asset
  // lives. While it does, the make is not read again, and later edits to the asset keep the old
  // id.
  if (it != byAsset.end() && !it->second.asset.expired()) return it->second.id;
  if (byAsset.size() > 4096) {  // forget assets that are gone
    for (auto i = byAsset.begin(); i != byAsset.end();)
      i = i->second.asset.expired() ? byAsset.erase(i) : std::next(i);
  }
  // An already known make keeps its first id, because emplace does not overwrite; a new one gets
  // the map's size plus one.
  auto made = byMake.emplace(MakeOf(*asset), static_cast<uint32_t>(byMake.size() + 1)).first;
  byAsset[asset.get()] = {asset, made->second};
  return made->second;
}

// Gives the index in `poses` of the animator above this renderer, adding its pose on first need,
// so the renderers under one animator share an entry. The result is -1 without an animator, or
// when it has neither a current clip nor one to blend from.
int DrawList::PoseOf(const Renderer& r) {
  const Animator* animator = r.Owner().GetComponentInParent<Animator>();
  if (!animator) return -1;
  for (size_t i = 0; i < poses.size(); ++i) {
    if (poses[i].animator == animator) return static_cast<int>(i);
  }
  const SkeletalPose s = animator->Skeletal();
  if (!s.clip && !s.from) return -1;
  PoseDraw p;
  p.animator = animator;
  p.model = animator->skeletalModel;
  if (s.clip) p.clip = s.clip->skeletal;
  p.time = s.time;
  if (s.from) p.from = s.from->skeletal;
  p.fromTime = s.fromTime;
  p.weight = s.weight;
  poses.push_back(std::move(p));
  return static_cast<int>(poses.size() - 1);
}

void DrawList::AddRenderer(Renderer& r) {
  if (!r.mesh) return;
  // The first material alone decides the batch's shader, texture and see-through flag; the others
  // matter only for a model's slot colors.
  const Material* m = r.sharedMaterials.empty() ? nullptr : r.sharedMaterials.front().get();
  Rgba color = Tinted(m ? m->color : Rgba::White(), r.tint);
  ShaderKind shader = m ? ShaderFor(m->shader) : ShaderKind::Standard;
  const std::shared_ptr<Texture>* texture = nullptr;
  if (m) {
    for (const TextureSlot& slot : m->textures) {
      if (slot.texture && slot.name == "_MainTex") texture = &slot.texture;
    }
  }
  // Color is not part of the key except through its alpha, so differently colored instances share
  // a batch: alpha 1 counts as solid, 0.99 as see-through.
  Key key{meshIds_.For(r.mesh), texture ? textureIds_.For(*texture) : 0, shader, color.a < 0.999f};
  auto it = pool_.find(key);
  if (it == pool_.end()) {
    auto batch = std::make_unique<Batch>();
    batch->meshId = key.mesh;
    batch->mesh = r.mesh;
    batch->shader = shader;
    batch->texture = texture ? (*texture)->path : "";
    batch->transparent = key.transparent;
    MeshShape shape = r.mesh->Resolved();
    batch->flat = shape == MeshShape::Plane || shape == MeshShape::Quad;
    batch->model = shape == MeshShape::Model;
    it = pool_.emplace(key, std::move(batch)).first;
  }
  Batch& b = *it->second;
  // Only the first instance lists the batch, so it appears in `live_` once; this relies on the
  // instances being emptied between frames.
  if (b.instances.empty()) live_.push_back(&b);
  const Transform& t = r.GetTransform();
  b.instances.push_back({Mat4::Trs(t.Position(), t.Rotation(), t.LossyScale()), color});
  if (b.model) {
    // `looks` grows but does not shrink here, so its color lists keep their storage. It can be
    // longer than `instances`, and a reused entry must be cleared before filling.
    if (b.looks.size() < b.instances.size()) b.looks.resize(b.instances.size());
    ModelLook& look = b.looks[b.instances.size() - 1];
    look.slotColors.clear();
    look.tint = r.tint;
    for (const auto& material : r.sharedMaterials) {
      look.slotColors.push_back(Tinted(material ? material->color : Rgba::White(), r.tint));
    }
    look.pose = PoseOf(r);
  }
  ++drawnRenderers;
}

// Orders the batches as solid shapes, then solid planes and quads, then see-through ones, so that
// drawing in list order blends the last group over the rest. Within a group, the order of first
// use stays.
void DrawList::FinishBatches() {
  for (Batch* b : live_) {
    if (!b->transparent && !b->flat) batches.push_back(b);
  }
  for (Batch* b : live_) {
    if (!b->transparent && b->flat) batches.push_back(b);
  }
  for (Batch* b : live_) {
    if (b->transparent) batches.push_back(b);
  }
  // Looks no longer in the scene let go of their meshes.
  if (pool_.size() > 2 * live_.size() + 64) {
    // With 10 live batches the sweep starts at 85 pooled ones. Batches in `live_` hold at least
    // one instance, so the pointers just listed stay valid.
    for (auto it = pool_.begin(); it != pool_.end();) {
      it = it->second->instances.empty() ? pool_.erase(it) : std::next(it);
    }
  }
}

}  // namespace seam::gfx
