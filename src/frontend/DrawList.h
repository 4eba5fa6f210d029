#pragma once
// One frame of drawing as plain data, read from the world after its late updates: the camera,
// the light and sky, the renderers grouped into batches of one mesh and one look, particles,
// and every canvas's rectangles and texts in drawing order. Building it touches no graphics
// API, so it can be measured and tested on its own; the GL renderer only consumes it.
// The pieces: gathering the world's drawn components (DrawList.cpp), batching the renderers
// (DrawBatches.cpp), the canvases and world labels (DrawInterface.cpp) and the simulated ad's
// look drawn over everything (AdCard.cpp).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/Mat4.h"
#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/render/Material.h"
#include "platform/ui/TextLabel.h"

namespace seam {
class World;
class Renderer;
class SceneObject;
class Canvas;
class UiRect;
}  // namespace seam

namespace seam::gfx {

// A colour with a tint laid over it by the tint's alpha (none at 0).
inline Rgba Tinted(Rgba color, Rgba tint) {
  if (tint.a <= 0) return color;
  const float a = tint.a < 1 ? tint.a : 1;
  return {color.r + (tint.r - color.r) * a, color.g + (tint.g - color.g) * a,
          color.b + (tint.b - color.b) * a, color.a};
}

// The looks a material's shader name picks. Glow is unlit, paling toward white where it faces
// the camera, as a lamp does.
enum class ShaderKind : uint8_t { Standard, Unlit, Metal, Sparkle, Glow };
inline constexpr int kShaderKinds = 5;
// The look of a shader name; an unknown name is Standard, and says so once per name.
ShaderKind ShaderFor(const std::string& name);

struct Instance {
  Mat4 model;
  Rgba color;
};

// What poses a skinned model: the skeletal clips its nearest animator plays, at their times.
struct PoseDraw {
  const void* animator = nullptr;  // one per animator and frame
  std::string model;               // the file holding the clips; empty: each drawn model's own
  std::string clip;                // empty: the rest pose
  float time = 0;
  std::string from;  // the clip faded from, empty for none
  float fromTime = 0;
  float weight = 1;  // 1: `clip` alone
};

// A model renderer's own part of a batch: its materials' colours by the model's slots (slot i
// takes material i; slots past the list keep the file's colours) and its pose.
struct ModelLook {
  std::vector<Rgba> slotColors;
  Rgba tint{0, 0, 0, 0};  // the renderer's flash, laid over the file's colours too
  int pose = -1;          // index into DrawList::poses; -1: the rest pose
};

struct Batch {
  // Meshes of the same make (shape and its fields, or model file) share one id, so renderers
  // whose scene files each spell out their own mesh still draw in one batch.
  uint32_t meshId = 0;
  std::shared_ptr<Mesh> mesh;
  ShaderKind shader = ShaderKind::Standard;
  std::string texture;  // the main texture's path under content/, empty for none
  bool transparent = false;
  // A plane or a quad: flat, so it casts no shadow worth drawing, and drawn after the solid
  // shapes standing on it (the ground is then shaded only where nothing covers it).
  bool flat = false;
  std::vector<Instance> instances;
  // A model file: `looks` runs beside `instances`; solid instances in their rest pose are
  // drawn together, one draw per part, and posed or see-through ones each on their own.
  bool model = false;
  std::vector<ModelLook> looks;
};

struct ParticleDraw {
  Vec3 origin;
  Rgba color;
  float time = 0;  // seconds into the run
  float duration = 1;
  bool loop = false;
  uint32_t seed = 0;  // which scatter of particles, stable while the emitter lives
};

// A rectangle or a text on screen, in window pixels with the origin at the bottom left.
struct UiDraw {
  enum class Kind : uint8_t { Rect, Text } kind = Kind::Rect;
  float x = 0, y = 0, width = 0, height = 0;
  Rgba color = Rgba::White();
  // Rect: the sprite name (a texture path under content/ or empty) and the fill shown.
  std::string sprite;
  float fill = 1;
  bool pressed = false;  // a button held down right now: drawn darker
  // Text: the string, its pixel size on screen and how it sits in the rectangle.
  std::string text;
  float pixelSize = 0;
  TextAlignment alignment = TextAlignment::Center;
  // A text wider than its rectangle is drawn smaller until it fits (canvas labels); a world
  // label has no rectangle and keeps its size.
  bool fit = true;
  // A world label is hidden where the scene stands in front of it: it is depth-tested at the
  // depth of its anchor point, `depth` in normalised device units (-1 near, 1 far).
  bool depthTested = false;
  float depth = 0;
};

struct FrameView {
  bool hasCamera = false;
  Mat4 view, projection;
  Vec3 cameraPosition, cameraForward;
  float nearClip = 0.3f, farClip = 1000;
  // Light and sky.
  Vec3 lightDirection{0.35f, -0.85f, 0.4f};  // the way light travels
  Rgba lightColor{1, 0.97f, 0.92f, 1};
  float lightIntensity = 1;
  bool shadows = true;
  float shadowStrength = 0.55f;
  // The fill light: its direction (the way it travels) and colour times intensity; black for none.
  Vec3 fillDirection{0, 0, 1};
  Rgba fillColor{0, 0, 0, 1};
  Rgba skyColor{0.45f, 0.75f, 1, 1}, horizonColor{1, 0.86f, 0.93f, 1},
      groundColor{0.79f, 0.72f, 0.88f, 1};
  float ambientIntensity = 0.45f;
  float fogStart = 40, fogEnd = 160;
  double time = 0;  // game time, for looks that move (sparkle)
};

class DrawList {
 public:
  FrameView frame;
  // Solid batches first (shapes, then flat ones), then see-through ones, each in a stable order.
  std::vector<Batch*> batches;
  std::vector<ParticleDraw> particles;
  std::vector<PoseDraw> poses;
  std::vector<UiDraw> ui;
  // Extra panels drawn over everything (a full-screen ad), in window pixels.
  std::vector<UiDraw> overlay;
  size_t drawnRenderers = 0;

  // Reads the world for a window of `screen` pixels. Batches keep their storage from frame to
  // frame, so the cost per renderer stays flat once the scene's looks have all been seen.
  // A button under a held finger or the held mouse button is marked pressed.
  void Build(World& world, Vec2 screen);

 private:
  struct Key {
    uint32_t mesh;
    uint32_t texture;
    ShaderKind shader;
    bool transparent;
    bool operator==(const Key& o) const {
      return mesh == o.mesh && shader == o.shader && texture == o.texture &&
             transparent == o.transparent;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  // Ids by content for meshes and textures, remembered per asset while it lives.
  template <class Asset>
  struct Ids {
    struct Seen {
      std::weak_ptr<Asset> asset;
      uint32_t id;
    };
    std::unordered_map<const Asset*, Seen> byAsset;
    std::unordered_map<std::string, uint32_t> byMake;
    uint32_t For(const std::shared_ptr<Asset>& asset);
  };
  void Clear();
  void GatherScene(World& world, Vec2 screen);
  void AddRenderer(Renderer& r);
  // The index in `poses` of what poses a model renderer: its nearest animator's clips.
  int PoseOf(const Renderer& r);
  // Orders the live batches into `batches` and lets go of looks no longer in the scene.
  void FinishBatches();
  void AddCanvases(World& world, Vec2 screen);
  void AddCanvas(Canvas& canvas, const std::vector<UiRect*>& rects, const std::vector<Vec2>& held,
                 Vec2 screen);
  void AddWorldLabel(const TextLabel& label, Vec2 screen);

  std::unordered_map<Key, std::unique_ptr<Batch>, KeyHash> pool_;
  std::vector<Batch*> live_;
  Ids<Mesh> meshIds_;
  Ids<Texture> textureIds_;
  // Scratch lists of AddCanvases, kept from frame to frame.
  std::vector<Canvas*> canvases_;
  std::vector<std::vector<UiRect*>> canvasRects_;
};

}  // namespace seam::gfx
