/*
 * Swaps a renderer's shared materials for private copies when they are first taken. Materials
 * replaces the entries in place and own_ remembers which ones are copies; GetMaterial goes through
 * it, while SharedMaterial reads the list without copying.
 */
#include "platform/render/Renderer.h"

#include <stdexcept>
#include <string>

#include "platform/scene/Registry.h"

namespace seam {

bool Renderer::IsOwn(const std::shared_ptr<Material>& m) const {
  for (const auto& w : own_) {
    // Two pointers share an owner when neither orders before the other, which can be tested
    // without locking the weak one.
    if (!w.owner_before(m) && !m.owner_before(w) && !w.expired()) return true;
  }
  return false;
}

std::vector<std::shared_ptr<Material>>& Renderer::Materials() {
  std::vector<std::weak_ptr<Material>> kept;
  std::vector<std::pair<Material*, std::shared_ptr<Material>>> made;  // one copy per source
  // A list of A, A, B becomes A', A', B': slots that shared a material share its copy, and a
  // second call copies nothing.
  for (auto& m : sharedMaterials) {
    if (!m) continue;
    if (IsOwn(m)) {
      kept.push_back(m);
      continue;
    }
    std::shared_ptr<Material> copy;
    for (auto& [source, c] : made) {
      if (source == m.get()) copy = c;
    }
    if (!copy) {
      copy = std::make_shared<Material>(*m);
      made.emplace_back(m.get(), copy);
      kept.push_back(copy);
    }
    m = std::move(copy);
  }
  own_ = std::move(kept);
  return sharedMaterials;
}

Material& Renderer::GetMaterial(size_t index) {
  auto& list = Materials();
  // Checked after the copying, so even a call that throws has already made the list private.
  if (index >= list.size() || !list[index]) {
    throw std::out_of_range("renderer on '" + Owner().Name() + "' has no material " +
                            std::to_string(index));
  }
  return *list[index];
}

std::shared_ptr<Material> Renderer::SharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
  // own_ is left as it was, so copies remembered from the last take are still recognised if they
  // come back in the new list.
  sharedMaterials = std::move(materials);
}

void RegisterRenderer(TypeRegistry& types) {
  RegisterComponent<Renderer, Component>(types, "Renderer")
      .Field("mesh", &Renderer::mesh)
      .Field("materials", &Renderer::sharedMaterials)
      .Field("visible", &Renderer::visible);
}

}  // namespace seam
