/*
 * Keeps a fixed list of prepared copies, lending them by showing them and taking them back by
 * hiding them. Filling records each copy's inside once it is prepared; lending picks the first
 * hidden copy, places it and activates it; taking back hides it, returns it to the pool's parent
 * and replays the record. There is no separate list of free copies: the objects' active state
 * decides, so a copy hidden by other code becomes free too.
 */
#include "platform/motion/ObjectPool.h"

#include "platform/scene/World.h"

namespace seam {

namespace {
// Walks depth first and leaves out the root itself, so a reset never touches the root's own
// placement.
void SaveInside(Transform& t, std::vector<Ref<SceneObject>>& out) {
  for (Transform* child : t.Children()) {
    out.emplace_back(child->Owner());
    SaveInside(*child, out);
  }
}
}  // namespace

void ObjectPool::Fill(World& world, const SceneObject& source, Transform* parent, int count,
                      const std::function<void(SceneObject&)>& prepare) {
  copies_.clear();
  parent_ = parent ? Ref<SceneObject>(parent->Owner()) : Ref<SceneObject>();
  hasParent_ = parent != nullptr;
  lastExamined_ = -1;
  if (count <= 0) return;
  copies_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Entry entry;
    {
      // Creation hooks wait for the scope; the copy is inactive by the time it closes.
      World::BuildScope scope(world);
      SceneObject& copy = world.Instantiate(source, parent);
      copy.SetActive(false);
      if (prepare) prepare(copy);
      entry.copy = Ref<SceneObject>(copy);
    }
    // Recorded after `prepare`, so whatever it changed below the root is part of the state a later
    // reset returns to.
    SceneObject& copy = *entry.copy;
    std::vector<Ref<SceneObject>> inside;
    SaveInside(copy.GetTransform(), inside);
    for (const Ref<SceneObject>& r : inside) {
      const Transform& t = r->GetTransform();
      entry.inside.push_back(
          {r, r->ActiveSelf(), t.LocalPosition(), t.LocalRotation(), t.LocalScale()});
    }
    for (Renderer* renderer : copy.GetComponentsInChildren<Renderer>(true)) {
      auto& list = renderer->Materials();  // the copy's own materials, made now and not in play
      for (size_t m = 0; m < list.size(); ++m) {
        if (list[m]) entry.colours.push_back({Ref<Renderer>(renderer), m, list[m], list[m]->color});
      }
    }
    copies_.push_back(std::move(entry));
  }
}

SceneObject* ObjectPool::FindFree() {
  for (size_t i = 0; i < copies_.size(); ++i) {
    SceneObject* c = copies_[i].copy.Get();
    if (c && !c->ActiveInTree()) {
      // Left unchanged when no copy is free, so it still names the last one found.
      lastExamined_ = static_cast<int>(i);
      return c;
    }
  }
  return nullptr;
}

SceneObject* ObjectPool::Place(SceneObject* copy, const Vec3* position, const Quat* rotation) {
  if (!copy) return nullptr;
  if (position) copy->GetTransform().SetPosition(*position);
  if (rotation) copy->GetTransform().SetRotation(*rotation);
  copy->SetActive(true);
  return copy;
}

SceneObject* ObjectPool::Lend() {
  return Place(FindFree(), nullptr, nullptr);
}
SceneObject* ObjectPool::Lend(Vec3 position) {
  return Place(FindFree(), &position, nullptr);
}
SceneObject* ObjectPool::Lend(Vec3 position, Quat rotation) {
  return Place(FindFree(), &position, &rotation);
}

size_t ObjectPool::FreeCount() const {
  size_t n = 0;
  for (const Entry& e : copies_) {
    if (SceneObject* c = e.copy.Get(); c && !c->ActiveInTree()) ++n;
  }
  return n;
}

const ObjectPool::Entry* ObjectPool::Find(const SceneObject& object) const {
  for (const Entry& e : copies_) {
    if (e.copy.Get() == &object) return &e;
  }
  return nullptr;
}

void ObjectPool::TakeBack(SceneObject& object) {
  // The deactivation's own hooks may hand the same object back again: the outer call finishes.
  // Other objects handed back meanwhile are taken back in full.
  if (&object == takingBack_) return;
  // Restores the previous marker on every way out, including the early return below. If hiding A
  // leads to taking back B, the marker goes A, B, A and then null.
  struct Current {
    SceneObject*& slot;
    SceneObject* outer;
    Current(SceneObject*& s, SceneObject* now) : slot(s), outer(s) { slot = now; }
    ~Current() { slot = outer; }
  } current(takingBack_, &object);
  // Hidden first: moving a copy that is still shown under the parent would enable it there.
  object.SetActive(false);
  if (object.ActiveSelf()) return;  // refused: the object is being destroyed
  Transform* parent = hasParent_ ? (parent_ ? &parent_->GetTransform() : nullptr) : nullptr;
  // When the pool's parent has been destroyed, the copy stays where it is instead of becoming a
  // root.
  bool parentGone = hasParent_ && !parent;
  if (!parentGone && object.GetTransform().Parent() != parent) {
    object.GetTransform().SetParent(parent, true);
  }
  // An object from elsewhere is only hidden and moved, since there is no record to reset it from.
  if (const Entry* e = Find(object)) Reset(*e);
}

void ObjectPool::Reset(const Entry& entry) {
  for (const SavedObject& s : entry.inside) {
    SceneObject* o = s.object.Get();
    if (!o) continue;
    Transform& t = o->GetTransform();
    t.SetLocalPosition(s.localPosition);
    t.SetLocalRotation(s.localRotation);
    t.SetLocalScale(s.localScale);
    // The copy's root is hidden by now, so this sets the object's own flag without showing it.
    o->SetActive(s.activeSelf);
  }
  for (const SavedColour& c : entry.colours) {
    Renderer* r = c.renderer.Get();
    if (!r || c.index >= r->sharedMaterials.size()) continue;
    // Play may have put another material in the slot, so the recorded one goes back along with its
    // colour.
    r->sharedMaterials[c.index] = c.material;
    c.material->color = c.color;
  }
}

}  // namespace seam
