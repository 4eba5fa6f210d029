#pragma once
// Draws a DrawList with OpenGL, using only what OpenGL ES 3.0 / WebGL 2 also offer: the sky,
// a shadow map from the scene's light, the batches (instanced, one call per mesh part and
// look; a model renderer on its own, skinned on the GPU by its animator's pose, each material
// slot in its renderer material's colour), particles as camera-facing quads, then the canvases
// and overlays. Meshes, textures
// and glyphs are made on first use and cached; what cannot be read is drawn as a placeholder
// (a box for a model, a magenta checker for an image) and reported once.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/DrawList.h"
#include "frontend/MeshData.h"

namespace seam::gfx {

// Where glyph images come from (the window layer's font rasteriser).
struct GlyphImage {
  int width = 0, height = 0;  // bitmap size in pixels
  int left = 0, top = 0;      // bitmap placement from the pen position, top above baseline
  int advance = 0;
  std::vector<uint8_t> alpha;  // width * height coverage, top row first
};
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual bool Available() const = 0;
  virtual bool Glyph(uint32_t codepoint, int pixelSize, GlyphImage& out) = 0;
  // Ascent (above the baseline) and descent (below it, positive) of the font at a size.
  virtual void LineMetrics(int pixelSize, int& ascent, int& descent) = 0;
};

class GlRenderer {
 public:
  // `es` picks the OpenGL ES / WebGL 2 version line for the shaders.
  GlRenderer(std::filesystem::path contentRoot, bool es);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // False, with the reason, when the shaders or buffers could not be made.
  bool Ready(std::string* problem = nullptr) const;
  void SetGlyphSource(GlyphSource* glyphs) { glyphs_ = glyphs; }

  // Draws the frame into the bound framebuffer of `width` x `height` pixels.
  void Draw(const DrawList& list, int width, int height);

  // Draw calls of the last frame (for the benchmark's report).
  int LastDrawCalls() const { return drawCalls_; }
  // Objects that were in the camera's view in the last frame (the rest were not drawn).
  int LastDrawnInstances() const { return drawnInstances_; }
  // Triangles sent in the last frame, to the view and to the shadow map.
  int LastTriangles() const { return triangles_; }
  int LastShadowTriangles() const { return shadowTriangles_; }

  // The size a text takes at a pixel size (tests use it to find glyphs).
  float MeasureText(const std::string& text, float pixelSize);

 private:
  struct GpuPart {
    unsigned vao = 0, vbo = 0, ibo = 0, skinVbo = 0;
    int count = 0;
    Mat4 transform;
    Rgba baseColor = Rgba::White();
    unsigned texture = 0;
    int slot = -1;         // the model's material slot, -1 for a built-in shape
    bool skinned = false;  // moved by joints (its transform is then not used)
    PartLook look = PartLook::Material;
  };

  struct GpuMesh {
    std::vector<GpuPart> parts;
    std::vector<unsigned> textures;
    Vec3 centre;  // bounding sphere in mesh space
    float radius = 0;
    Vec3 size;  // bounding box size in mesh space
    // A skinned model's skeleton, clips and vertices (for the posed bounds); null when rigid.
    std::unique_ptr<MeshData> skin;
  };

  // One model instance as drawn this frame: its skinning matrices (none: the rest pose) and
  // bounding sphere in mesh space.
  struct ModelDraw {
    std::vector<Mat4> joints;
    Vec3 centre;
    float radius = 0;
  };
  struct GlyphEntry {
    bool present = false;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0, left = 0, top = 0, advance = 0;
  };
  struct FontSize {
    int pixelSize = 0;
    int ascent = 0, descent = 0;
    std::unordered_map<uint32_t, GlyphEntry> glyphs;
  };

  GpuMesh& MeshFor(const Batch& batch);
  // Poses every model instance of the frame, each animator's clips sampled once.
  void PrepareModels(const DrawList& list);
  // The skeleton and clips of a model file named by an animator, loaded once; null when the
  // file cannot be read (said once).
  const MeshData* ClipSource(const std::string& path);
  const std::vector<JointPose>* SampledPose(const DrawList& list, int pose, const MeshData& own);
  // Draws one model instance, for the view (`depthOnly` false) or the shadow map.
  void DrawModel(const Batch& b, const GpuMesh& mesh, size_t index, const ModelDraw& d,
                 bool depthOnly, unsigned texture);
  // Draws the model instances `which` of a batch in their rest pose together: one instanced
  // draw per part, each instance carrying its colour for the part's slot.
  void DrawRigidModels(const Batch& b, const GpuMesh& mesh, const std::vector<size_t>& which,
                       bool depthOnly, unsigned texture);
  // The colour a model instance gives one of its parts: its slot's material, or its tint.
  static Rgba PartColor(const Batch& b, size_t index, const GpuPart& gp);
  // The program that draws a model part: the file's look for the part, or the batch's.
  unsigned PartProgram(const Batch& b, const GpuPart& gp, bool skinned) const;
  GpuMesh Upload(const MeshData& data);
  unsigned TextureFor(const std::string& path);
  unsigned UploadTexture(int width, int height, const uint8_t* rgba, bool repeat);
  void DrawSky(const FrameView& f, int width, int height);
  // The shadow map, from what can throw a shadow into the view (`viewProj`); the light travels
  // along `lightDirection` (normalised).
  void DrawShadows(const DrawList& list, const Mat4& lightViewProj, const Mat4& viewProj,
                   Vec3 lightDirection);
  // The solid batches, or the see-through ones (blended, after the sky).
  void DrawBatches(const DrawList& list, const Mat4& viewProj, const Mat4& lightViewProj,
                   bool seeThrough);
  void DrawParticles(const DrawList& list, const Mat4& viewProj);
  void DrawUi(const std::vector<UiDraw>& items, int width, int height);
  void UiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              Rgba c);
  void FlushUi(unsigned texture, int mode);
  void DrawText(const UiDraw& d);
  FontSize* Font(int pixelSize);
  const GlyphEntry* GlyphFor(FontSize& font, uint32_t codepoint);

  std::filesystem::path root_;
  bool es_;
  std::string problem_;
  GlyphSource* glyphs_ = nullptr;

  unsigned meshPrograms_[2 * kShaderKinds] = {};  // one per ShaderKind, then the same skinned
  unsigned depthPrograms_[2] = {};                // rigid, skinned
  unsigned skyProgram_ = 0, uiProgram_ = 0, particleProgram_ = 0;
  unsigned instanceBuffer_ = 0, emptyVao_ = 0;
  unsigned uiVao_ = 0, uiBuffer_ = 0, particleVao_ = 0, particleBuffer_ = 0;
  unsigned whiteTexture_ = 0, checkerTexture_ = 0;
  unsigned shadowFbo_ = 0, shadowTexture_ = 0;
  int shadowSize_ = 1024;
  unsigned atlasTexture_ = 0;
  int atlasSize_ = 1024, atlasX_ = 0, atlasY_ = 0, atlasRow_ = 0;

  std::unordered_map<uint32_t, std::unique_ptr<GpuMesh>> meshes_;  // by mesh id
  std::unordered_map<std::string, unsigned> textures_;
  std::unordered_map<int, std::unique_ptr<FontSize>> fonts_;
  std::vector<float> uiVertices_;
  std::vector<float> instanceData_;
  int drawCalls_ = 0;
  int drawnInstances_ = 0;
  int triangles_ = 0, shadowTriangles_ = 0;
  std::vector<Instance> visible_;
  std::vector<size_t> rigid_;  // the model instances of a batch drawn together
  std::unordered_map<const Batch*, std::vector<ModelDraw>> modelDraws_;
  std::unordered_map<std::string, std::unique_ptr<MeshData>> clipSources_;
  // This frame's sampled poses, by pose index and the skeleton they were sampled for.
  std::map<std::pair<int, const MeshData*>, std::vector<JointPose>> sampled_;
  // Mesh joint -> clip source joint, matched by name, per skinned mesh and source.
  std::map<std::pair<const MeshData*, const MeshData*>, std::vector<int>> jointMaps_;
  std::set<std::string> toldPoses_;  // problems with poses already logged
  bool fontMissingTold_ = false;
};

}  // namespace seam::gfx
