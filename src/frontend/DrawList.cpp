/*
 * Turns the active scene into lists for one frame: mesh batches, particles, interface items and an
 * overlay for ads. Build empties last frame's lists, walks the object tree once to gather
 * components, fixes the camera and light values, and then fills the lists from what it gathered.
 * Renderers that share mesh, texture, shader and transparency become instances of one batch.
 * Batches live in a pool across frames, while live_ points at those in use this frame. Canvases
 * and ads are added last, in screen pixels.
 */
#include "frontend/DrawList.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include "platform/ads/AdsSdk.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace seam::gfx {

ShaderKind ShaderFor(const std::string& name) {
  if (name == "Standard") return ShaderKind::Standard;
  if (name == "Unlit") return ShaderKind::Unlit;
  if (name == "Metal") return ShaderKind::Metal;
  if (name == "Sparkle") return ShaderKind::Sparkle;
  // Remembers the names already reported, since a material with an unknown shader comes through
  // here every frame and would flood the log.
  static std::set<std::string> told;
  if (told.insert(name).second) {
    Log::Write("unknown shader \"" + name + "\": drawn as Standard (known: Standard, Unlit, " +
               "Metal, Sparkle)");
  }
  return ShaderKind::Standard;
}

size_t DrawList::KeyHash::operator()(const Key& k) const {
  // Mixed in 64 bits and folded, so a 32-bit size_t (the wasm build) keeps every part.
  const uint64_t h =
      (static_cast<uint64_t>(k.mesh) * 0x9E3779B1u) ^ (static_cast<uint64_t>(k.texture) << 20) ^
      (static_cast<uint64_t>(k.shader) << 40) ^ (k.transparent ? (uint64_t{1} << 44) : 0);
  // The shader starts at bit 40 and transparency is bit 44; the fold brings them down to bits 8
  // and 12, inside a 32-bit result.
  return static_cast<size_t>(h ^ (h >> 32));
}

namespace {

// Describes how a mesh is made, as text. Meshes with equal text get the same id and share a batch,
// so a new property that changes the geometry must be added here, or different meshes would be
// drawn as one. A model is told apart by its path alone.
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
  // Id 0 is kept for "no asset"; real ids start at 1.
  if (!asset) return 0;
  auto it = byAsset.find(asset.get());
  // The expiry check matters because a new asset can be allocated at the address of a freed one
  // and would otherwise inherit its id.
  if (it != byAsset.end() && !it->second.asset.expired()) return it->second.id;
  // Only the lookup by address is swept. The ids by make stay, so an asset loaded again gets its
  // old id, and the map's size plus one is always an unused number.
  if (byAsset.size() > 4096) {  // forget assets that are gone
    for (auto i = byAsset.begin(); i != byAsset.end();)
      i = i->second.asset.expired() ? byAsset.erase(i) : std::next(i);
  }
  auto made = byMake.emplace(MakeOf(*asset), static_cast<uint32_t>(byMake.size() + 1)).first;
  byAsset[asset.get()] = {asset, made->second};
  return made->second;
}

// Files a renderer under the batch for its look, making the batch on first sight. Only the first
// material counts, and without one the mesh is drawn white with the Standard shader. Colour is
// stored per instance and is not part of the key, so a red and a blue cube can share a batch, but
// an alpha below 0.999 moves the renderer to a transparent one.
void DrawList::AddRenderer(Renderer& r) {
  if (!r.mesh) return;
  const Material* m = r.sharedMaterials.empty() ? nullptr : r.sharedMaterials.front().get();
  Rgba color = m ? m->color : Rgba::White();
  ShaderKind shader = m ? ShaderFor(m->shader) : ShaderKind::Standard;
  const std::shared_ptr<Texture>* texture = nullptr;
  if (m) {
    for (const TextureSlot& slot : m->textures) {
      if (slot.texture && slot.name == "_MainTex") texture = &slot.texture;
    }
  }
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
    it = pool_.emplace(key, std::move(batch)).first;
  }
  Batch& b = *it->second;
  // A batch that is still empty has not been used this frame, so this test lists it in live_
  // exactly once. The pool holds batches by pointer, which keeps these addresses valid when the
  // map grows.
  if (b.instances.empty()) live_.push_back(&b);
  const Transform& t = r.GetTransform();
  b.instances.push_back({Mat4::Trs(t.Position(), t.Rotation(), t.LossyScale()), color});
  ++drawnRenderers;
}

void DrawList::Build(World& world, Vec2 screen) {
  // Instances must be cleared through live_ before live_ itself is emptied. That keeps every
  // pooled batch outside live_ empty, which both AddRenderer and the trimming below rely on.
  for (Batch* b : live_) b->instances.clear();
  live_.clear();
  batches.clear();
  particles.clear();
  ui.clear();
  overlay.clear();
  drawnRenderers = 0;

  // One walk of the active tree, in scene order, gathers everything drawn.
  renderers_.clear();
  worldLabels_.clear();
  canvases_.clear();
  Camera* tagged = nullptr;
  Camera* first = nullptr;
  Light* light = nullptr;
  Environment* env = nullptr;
  std::vector<SceneObject*>& stack = stack_;
  // Roots and children are pushed in reverse so that the first comes off the stack first. With
  // roots A and B, and C and D under A, the visit order is A, C, D, B.
  stack.assign(world.Roots().rbegin(), world.Roots().rend());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // Skipping here also skips the children, as they are never pushed.
    if (!o->ActiveInTree()) continue;
    for (size_t i = 0, n = o->ComponentSlotCount(); i < n; ++i) {
      Component& c = o->ComponentSlot(i);
      if (auto* r = dynamic_cast<Renderer*>(&c)) {
        // Renderers answer for their own visibility through IsDrawn, ahead of the general enabled
        // test below.
        if (r->IsDrawn()) renderers_.push_back(r);
        continue;
      }
      if (!c.IsActiveAndEnabled()) continue;
      if (auto* label = dynamic_cast<TextLabel*>(&c)) {
        if (label->worldSpace && !label->text.empty()) worldLabels_.push_back(label);
      } else if (auto* e = dynamic_cast<ParticleEmitter*>(&c)) {
        if (e->IsPlaying()) {
          // The last value comes from the emitter's address, so it stays the same from frame to
          // frame while the emitter lives.
          particles.push_back({o->GetTransform().Position(), e->startColor, e->Time(), e->duration,
                               e->loop,
                               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e) >> 4)});
        }
      } else if (auto* canvas = dynamic_cast<Canvas*>(&c)) {
        canvases_.push_back(canvas);
      } else if (auto* cam = dynamic_cast<Camera*>(&c)) {
        // The main camera: the first on an object tagged "MainCamera", else the first.
        if (!first) first = cam;
        if (!tagged && o->Tag() == "MainCamera") tagged = cam;
      } else if (auto* l = dynamic_cast<Light*>(&c)) {
        if (!light) light = l;
      } else if (auto* en = dynamic_cast<Environment*>(&c)) {
        if (!env) env = en;
      }
    }
    const auto& kids = o->GetTransform().Children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->Owner());
  }

  FrameView f;
  f.time = world.GameTime();
  if (Camera* cam = tagged ? tagged : first) {
    const Transform& t = cam->GetTransform();
    f.hasCamera = true;
    f.cameraPosition = t.Position();
    f.cameraForward = t.Forward();
    // Unusable clip planes are replaced so that the projection never divides by zero: a near plane
    // of 0 becomes 0.01, and a far plane not beyond the near one is put 1 unit past it.
    f.nearClip = cam->nearClip > 0 ? cam->nearClip : 0.01f;
    f.farClip = cam->farClip > f.nearClip ? cam->farClip : f.nearClip + 1;
    f.view = Mat4::View(t.Position(), t.Rotation());
    float aspect = screen.y > 0 ? screen.x / screen.y : 1;
    if (cam->orthographic) {
      f.projection = Mat4::Orthographic(cam->orthographicSize * aspect, cam->orthographicSize,
                                        f.nearClip, f.farClip);
    } else {
      // At 0 or 180 degrees a perspective projection breaks down, hence the clamp.
      float fov = std::clamp(cam->fieldOfView, 1.0f, 179.0f);
      f.projection = Mat4::Perspective(fov, aspect, f.nearClip, f.farClip);
    }
  }
  if (light) {
    f.lightDirection = light->GetTransform().Forward();
    f.lightColor = light->color;
    f.lightIntensity = light->intensity;
    f.shadows = light->shadows;
    f.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
  }
  if (env) {
    f.skyColor = env->skyColor;
    f.horizonColor = env->horizonColor;
    f.groundColor = env->groundColor;
    f.ambientIntensity = env->ambientIntensity;
    f.fogStart = env->fogStart;
    f.fogEnd = env->fogEnd;
  }
  // Must be set before the world labels are added, because they are projected with its matrices.
  frame = f;
  for (Renderer* r : renderers_) AddRenderer(*r);
  if (frame.hasCamera) {
    for (const TextLabel* label : worldLabels_) AddWorldLabel(*label, screen);
  }
  // Opaque solids come first, then opaque planes and quads, then transparent batches, which need
  // the opaque colours behind them to blend with. Within each group the order is that of first use
  // in the scene walk.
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
    for (auto it = pool_.begin(); it != pool_.end();) {
      it = it->second->instances.empty() ? pool_.erase(it) : std::next(it);
    }
  }
  // Runs after the world labels, so canvas items follow them in the ui list.
  AddCanvases(world, screen);
  AddAds(world, screen);
}

void DrawList::AddAds(World& world, Vec2 screen) {
  const AdsSdk* ads = world.FindSystem<AdsSdk>();
  if (!ads) return;
  AdScreenState state = ads->Screen();
  // A 1080 by 1920 screen gives a unit of 2, so a text size of 18 becomes 36 pixels.
  float unit = std::min(screen.x, screen.y) / 540;  // sizes made for a 540-wide phone
  // Pieces are appended in call order, so backgrounds have to be added before what lies on them.
  // Positions count upwards from the bottom of the screen.
  auto rect = [&](float x, float y, float w, float h, Rgba c) {
    UiDraw d;
    d.x = x;
    d.y = y;
    d.width = w;
    d.height = h;
    d.color = c;
    overlay.push_back(std::move(d));
  };
  auto text = [&](float x, float y, float w, float h, const std::string& t, float size, Rgba c) {
    UiDraw d;
    d.kind = UiDraw::Kind::Text;
    d.x = x;
    d.y = y;
    d.width = w;
    d.height = h;
    d.text = t;
    d.pixelSize = size * unit;
    d.color = c;
    overlay.push_back(std::move(d));
  };
  if (state.bannerShown && !state.fullScreen) {
    const AdScreenRect& b = state.bannerRect;
    // Ad rectangles arrive as fractions of the screen and are turned into pixels here.
    float x = b.x * screen.x, y = b.y * screen.y, w = b.width * screen.x, h = b.height * screen.y;
    rect(x, y, w, h, {0.97f, 0.97f, 0.99f, 1});
    rect(x, y + h - 2 * unit, w, 2 * unit, {0.8f, 0.78f, 0.86f, 1});
    rect(x + 6 * unit, y + h * 0.25f, h * 0.5f, h * 0.5f, {1, 0.73f, 0.2f, 1});
    text(x + 6 * unit, y + h * 0.25f, h * 0.5f, h * 0.5f, "Ad", 13, {1, 1, 1, 1});
    text(x, y, w, h, "Sponsored: a game you will love", 18, {0.3f, 0.28f, 0.4f, 1});
  }
  if (!state.fullScreen) return;
  // The ad in front: the whole screen, a card with what it is and how long it runs, and the
  // close control once it may be closed.
  rect(0, 0, screen.x, screen.y, {0.11f, 0.1f, 0.18f, 0.94f});
  float cw = screen.x * 0.84f, ch = screen.y * 0.5f;
  float cx = (screen.x - cw) / 2, cy = (screen.y - ch) / 2;
  rect(cx, cy, cw, ch, {1, 1, 1, 1});
  rect(cx, cy + ch * 0.45f, cw, ch * 0.55f, {0.99f, 0.55f, 0.7f, 1});
  bool rewarded = state.fullScreenKind == AdKind::Rewarded;
  text(cx, cy + ch * 0.62f, cw, ch * 0.25f, rewarded ? "Rewarded ad" : "Advertisement", 40,
       {1, 1, 1, 1});
  rect(cx + cw * 0.25f, cy + ch * 0.06f, cw * 0.5f, ch * 0.12f, {0.45f, 0.3f, 0.7f, 1});
  text(cx + cw * 0.25f, cy + ch * 0.06f, cw * 0.5f, ch * 0.12f, "Play now", 26, {1, 1, 1, 1});
  // Rounded up, so 0.2 seconds left still reads 1; a negative remainder reads 0.
  int seconds = static_cast<int>(std::ceil(std::max(0.0f, state.secondsLeft)));
  std::string line = state.closeAllowed
                         ? (rewarded ? "Reward earned! Close to collect" : "You can close the ad")
                         : (rewarded ? "Reward in " : "Closes in ") + std::to_string(seconds);
  text(cx, cy + ch * 0.22f, cw, ch * 0.2f, line, 28, {0.3f, 0.28f, 0.4f, 1});
  if (state.closeAllowed) {
    const AdScreenRect& c = state.closeRect;
    float x = c.x * screen.x, y = c.y * screen.y, w = c.width * screen.x, h = c.height * screen.y;
    rect(x, y, w, h, {1, 1, 1, 0.95f});
    // Divided by unit because the text helper multiplies by it again: an 80-pixel control at unit
    // 2 passes 24 and gets 48 pixels, 0.6 of its side.
    text(x, y, w, h, "X", std::min(w, h) / unit * 0.6f, {0.2f, 0.18f, 0.3f, 1});
  }
}

// Projects a label's anchor to a pixel position and sizes its text to match its distance. Needs
// the frame's camera matrices, so Build calls it only when there is a camera.
void DrawList::AddWorldLabel(const TextLabel& label, Vec2 screen) {
  Vec3 p = label.GetTransform().Position();
  const Mat4 clip = frame.projection * frame.view;
  auto row = [&clip](int r, Vec3 v) {
    return clip.at(r, 0) * v.x + clip.at(r, 1) * v.y + clip.at(r, 2) * v.z + clip.at(r, 3);
  };
  float x = row(0, p), y = row(1, p), w = row(3, p);
  if (w <= 1e-4f) return;  // behind the camera
  // World units to pixels at the label's distance; the scale of the object sizes it too.
  float height = label.fontSize * label.GetTransform().LossyScale().y;
  UiDraw d;
  d.kind = UiDraw::Kind::Text;
  // Dividing by w gives -1 to 1 across the screen; 0 lands in the middle.
  d.x = (x / w + 1) * 0.5f * screen.x;
  d.y = (y / w + 1) * 0.5f * screen.y;
  // For a height of 1, a vertical projection scale of 2, a 1000-pixel screen and w of 10, this
  // gives 100 pixels. Text under 2 pixels is dropped.
  d.pixelSize = height * frame.projection.at(1, 1) * screen.y * 0.5f / w;
  if (d.pixelSize < 2) return;
  // The text faces the screen, so it is depth-tested one text height nearer the camera than its
  // anchor: the surface it is written on, even seen at a slant, stays behind it; whatever stands
  // further in front hides it.
  Vec3 toCamera = frame.cameraPosition - p;
  float distance = toCamera.Magnitude();
  // The shift is capped at half the distance so that the point never passes the camera: a height
  // of 1 at distance 10 moves it 1 unit, and a height of 4 at distance 2 also moves it 1.
  Vec3 q = distance > 0 ? p + toCamera * (std::min(std::fabs(height), distance / 2) / distance) : p;
  float qw = row(3, q);
  // The far test uses the anchor itself, so the shift cannot bring back a label that lies beyond
  // the far plane.
  if (qw <= 1e-4f || row(2, p) / w > 1) return;  // past the far plane
  d.depthTested = true;
  // A shifted point in front of the near plane is held at -1, the nearest depth.
  d.depth = std::max(-1.0f, row(2, q) / qw);
  d.height = 0;
  d.width = 0;
  d.color = label.color;
  d.text = label.text;
  d.alignment = label.alignment;
  d.fit = false;
  ui.push_back(std::move(d));
}

void DrawList::AddCanvases(World& world, Vec2 screen) {
  std::vector<Canvas*>& canvases = canvases_;
  // The sort is stable, so canvases with equal sortOrder keep their scene order.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  // Where a finger or the primary mouse button is held, for the pressed look of buttons.
  Input& input = world.GetSystem<Input>();
  std::vector<Vec2> held;
  for (int i = 0; i < input.TouchCount(); ++i) {
    Touch t = input.GetTouch(i);
    // A touch that has just ended or been cancelled can still be listed this frame; counting it
    // would keep the button looking pressed.
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) held.push_back(t.position);
  }
  if (input.MouseButton(0)) held.push_back(input.MousePosition());

  for (Canvas* canvas : canvases) {
    float scale = canvas->Scale(screen);
    if (scale <= 0) continue;
    for (UiRect* rect : canvas->DrawOrder()) {
      // A rectangle under a nested canvas belongs to that canvas.
      if (rect->Owner().GetComponentInParent<Canvas>() != canvas) continue;
      float textScale = 1;
      CanvasRect cr = rect->DrawnRect(&textScale);
      // The rectangle is in canvas units; from here on base holds pixels.
      Vec2 lo = canvas->CanvasToScreen({cr.x, cr.y}, screen);
      UiDraw base;
      base.x = lo.x;
      base.y = lo.y;
      base.width = cr.width * scale;
      base.height = cr.height * scale;
      const SceneObject& o = rect->Owner();
      bool pressed = false;
      if (const Button* button = o.GetComponent<Button>(); button && button->CanClick()) {
        for (Vec2 p : held) {
          // Held points are in pixels, so they are taken back to canvas units to compare with cr.
          if (cr.Contains(canvas->ScreenToCanvas(p, screen))) pressed = true;
        }
      }
      // Items follow component order, so an image placed before a label on the same object
      // precedes it in the list.
      for (size_t i = 0, n = o.ComponentSlotCount(); i < n; ++i) {
        Component& c = o.ComponentSlot(i);
        if (!c.IsActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<Image*>(&c)) {
          UiDraw d = base;
          d.color = image->color;
          d.sprite = image->sprite;
          d.fill = image->EffectiveFill();
          d.pressed = pressed;
          ui.push_back(std::move(d));
        } else if (auto* label = dynamic_cast<TextLabel*>(&c)) {
          // World-space labels were already added by AddWorldLabel and would otherwise appear
          // twice.
          if (label->worldSpace || label->text.empty()) continue;
          UiDraw d = base;
          d.kind = UiDraw::Kind::Text;
          d.color = label->color;
          d.text = label->text;
          // A font size of 30 on a canvas scaled by 2, with a text scale of 1, gives 60 pixels.
          d.pixelSize = label->fontSize * scale * textScale;
          d.alignment = label->alignment;
          ui.push_back(std::move(d));
        }
      }
    }
  }
}

}  // namespace seam::gfx
