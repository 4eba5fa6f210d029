#include "frontend/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "frontend/Shaders.h"
#include "platform/core/Log.h"

namespace seam::gfx {

namespace {

// Joins three strings into one shader: GLSL wants the version line first, so the defines follow it
// and the body comes last. The ES text adds precisions because ES fragment shaders have no default
// for float or sampler2DShadow. Returns 0 and fills `problem` on failure.
unsigned Compile(GLenum type, const char* body, bool es, std::string& problem,
                 const std::string& defines) {
  const char* version = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             "precision highp sampler2DShadow;\n"
                           : "#version 330 core\n";
  const char* parts[] = {version, defines.c_str(), body};
  unsigned s = glCreateShader(type);
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    problem = std::string("a shader did not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// `skinning`: the vertex shader takes the shared skinning code (mesh and depth programs).
unsigned Link(const char* vs, const char* fs, bool es, std::string& problem,
              const std::string& defines = "", bool skinning = false) {
  unsigned v =
      Compile(GL_VERTEX_SHADER, vs, es, problem, skinning ? defines + shaders::kSkinning : defines);
  unsigned f = v ? Compile(GL_FRAGMENT_SHADER, fs, es, problem, defines) : 0;
  if (!v || !f) {
    if (v) glDeleteShader(v);
    return 0;
  }
  unsigned p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    problem = std::string("a shader program did not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GLint U(unsigned program, const char* name) {
  return glGetUniformLocation(program, name);
}

// The matrix is sent untransposed, in GL's column order. Like the two setters below, it writes to
// the program currently in use, so `program` must already be bound.
void SetMat4(unsigned program, const char* name, const Mat4& m) {
  glUniformMatrix4fv(U(program, name), 1, GL_FALSE, m.m);
}
void SetVec3(unsigned program, const char* name, Vec3 v) {
  glUniform3f(U(program, name), v.x, v.y, v.z);
}
void SetRgb(unsigned program, const char* name, Rgba c) {
  glUniform3f(U(program, name), c.r, c.g, c.b);
}

// One particle ready to draw; `size` is half the width of its square.
struct ParticleLook {
  Vec3 position;
  float size;
  Rgba color;
};

// A repeatable pseudo-random value from 0 to 1, both included. The low 24 bits are used because a
// float holds them exactly.
float Hash01(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Where each particle of an emitter is at its time: a burst thrown up and out, falling back.
void Simulate(const ParticleDraw& p, std::vector<ParticleLook>& out) {
  // Positions are worked out from the time alone, with nothing kept between frames, so the same
  // seed and time give the same picture.
  const int count = 28;
  // The floor keeps a zero or tiny duration from breaking the division below.
  float duration = p.duration > 0.05f ? p.duration : 0.05f;
  for (int i = 0; i < count; ++i) {
    // Gives each particle its own hash input; s to s + 4 then serve as separate draws for angle,
    // lift, speed, tint and size.
    uint32_t s = p.seed * 131u + static_cast<uint32_t>(i) * 7919u;
    float t = p.time;
    // Looping particles are spread evenly over the cycle: with a duration of 1.4 s, each is 0.05 s
    // ahead of the one before. Without looping they all start together.
    if (p.loop) t = std::fmod(t + duration * static_cast<float>(i) / count, duration);
    float life = t / duration;
    // A burst that does not loop disappears once its duration has passed.
    if (life > 1) continue;
    float a = Hash01(s) * 6.2831853f;
    float up = 0.4f + Hash01(s + 1) * 0.8f;
    float speed = 1.6f + Hash01(s + 2) * 2.2f;
    // Normalising first makes the speed alone set the pace, between 1.6 and 3.8 units a second,
    // whatever the lift.
    Vec3 v = Vec3{std::cos(a), up, std::sin(a)}.Normalized() * speed;
    // Straight flight plus a fall of half the acceleration times time squared: after 1 s a
    // particle is 1.75 units below its straight path.
    Vec3 pos = p.origin + v * t + Vec3{0, -3.5f, 0} * (0.5f * t * t);
    Rgba c = p.color;
    float tint = 0.8f + Hash01(s + 3) * 0.4f;
    // Each particle is 0.8 to 1.2 times the emitter's brightness, capped at 1. Alpha fades slowly
    // at first: at half its life it still has 75 percent.
    c = {std::min(1.0f, c.r * tint), std::min(1.0f, c.g * tint), std::min(1.0f, c.b * tint),
         c.a * (1 - life * life)};
    out.push_back({pos, (0.1f + Hash01(s + 4) * 0.12f) * (1 - 0.5f * life), c});
  }
}

}  // namespace

namespace {

// The six planes of a view-projection's frustum, each (a, b, c, d) with the inside where
// a*x + b*y + c*z + d >= 0, scaled so the distance is in world units.
struct Frustum {
  float planes[6][4];
  explicit Frustum(const Mat4& m) {
    for (int i = 0; i < 6; ++i) {
      int row = i / 2;
      float sign = i % 2 == 0 ? 1.0f : -1.0f;
      float len = 0;
      for (int k = 0; k < 4; ++k) {
        planes[i][k] = m.at(3, k) + sign * m.at(row, k);
        if (k < 3) len += planes[i][k] * planes[i][k];
      }
      len = std::sqrt(len);
      for (int k = 0; k < 4 && len > 0; ++k) planes[i][k] /= len;
    }
  }
  bool Sees(Vec3 c, float r) const {
    for (const auto& p : planes) {
      if (Distance(p, c) < -r) return false;
    }
    return true;
  }
  // Whether a sphere moved from `a` to `b` reaches into the frustum somewhere on the way. A
  // plane with both ends outside it rules the path out; a path passing outside a corner can
  // still count as inside, which only costs a needless draw.
  bool SeesPath(Vec3 a, Vec3 b, float r) const {
    for (const auto& p : planes) {
      if (Distance(p, a) < -r && Distance(p, b) < -r) return false;
    }
    return true;
  }

 private:
  static float Distance(const float (&p)[4], Vec3 c) {
    return p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3];
  }
};

// The scale of a placement's three axes.
Vec3 AxisScales(const Mat4& m) {
  Vec3 s;
  float* out[3] = {&s.x, &s.y, &s.z};
  for (int c = 0; c < 3; ++c) {
    *out[c] =
        std::sqrt(m.at(0, c) * m.at(0, c) + m.at(1, c) * m.at(1, c) + m.at(2, c) * m.at(2, c));
  }
  return s;
}

// The largest scale of a placement's three axes.
float MaxScale(const Mat4& m) {
  Vec3 s = AxisScales(m);
  return std::max(s.x, std::max(s.y, s.z));
}

// What goes into the shadow map. A caster must stand in the light's box, and its shadow must be
// able to fall where the camera looks: its bounding sphere, swept along the light down to below
// the ground, reaches into the view. Very flat shapes (thinner than a tenth of their width:
// floors, lawns, carpets) cast nothing: they receive shadows, and what they would cast is a
// sliver. Nor does a model resting in its own shape (not posed by an animator) that lies flat
// (lower than a tenth of its width: a pickup's ring) or is small (under `kSmallCaster` every
// way: coins, pins, flowers): its shadow is a spot nobody misses, at a draw's cost.
struct ShadowCasters {
  static constexpr float kSmallCaster = 0.6f;  // metres

  Frustum light, view;
  Vec3 down;   // the way light travels, normalised
  bool sweep;  // false for a light too low to throw shadows onto the ground

  ShadowCasters(const Mat4& lightViewProj, const Mat4& viewProj, Vec3 lightDirection)
      : light(lightViewProj), view(viewProj), down(lightDirection), sweep(down.y < -0.05f) {}

  // A shape whose box in mesh space is `size`, placed by `m`.
  static bool ShapeCasts(Vec3 size, const Mat4& m) {
    Vec3 s = AxisScales(m);
    float ex = size.x * s.x, ey = size.y * s.y, ez = size.z * s.z;
    return std::min(ex, std::min(ey, ez)) >= 0.1f * std::max(ex, std::max(ey, ez));
  }
  // A model in its rest pose, the same.
  static bool RestingModelCasts(Vec3 size, const Mat4& m) {
    // The world box's extent along each world axis.
    float e[3];
    for (int row = 0; row < 3; ++row) {
      e[row] = std::fabs(m.at(row, 0)) * size.x + std::fabs(m.at(row, 1)) * size.y +
               std::fabs(m.at(row, 2)) * size.z;
    }
    const float width = std::max(e[0], e[2]);
    return e[1] >= 0.1f * width && std::max(width, e[1]) >= kSmallCaster;
  }

  // A sphere in world space.
  bool Casts(Vec3 c, float r) const {
    if (!light.Sees(c, r)) return false;
    if (!sweep) return true;
    // Down to a metre under the ground or under its own bottom, whichever is lower.
    float drop = c.y + r - std::min(c.y - r, -1.0f);
    return view.SeesPath(c, c + down * (drop / -down.y), r);
  }
};

// Calls `draw(i)` for each model instance of a batch whose posed bounding sphere reaches into
// the frustum; the number of them.
template <class Draws, class Draw>
int EachModelInView(const Batch& b, const Draws& draws, const Frustum& f, Draw draw) {
  int drawn = 0;
  for (size_t i = 0; i < draws.size() && i < b.instances.size(); ++i) {
    const Mat4& m = b.instances[i].model;
    if (!f.Sees(m.TransformPoint(draws[i].centre), draws[i].radius * MaxScale(m))) continue;
    draw(i);
    ++drawn;
  }
  return drawn;
}

// The same for the shadow map: the model instances that cast (posed ones whatever their size).
template <class Draws, class Draw>
void EachModelCasting(const Batch& b, const Draws& draws, Vec3 size, const ShadowCasters& s,
                      Draw draw) {
  for (size_t i = 0; i < draws.size() && i < b.instances.size(); ++i) {
    const Mat4& m = b.instances[i].model;
    const bool posed = !draws[i].joints.empty();
    if (!posed && !ShadowCasters::RestingModelCasts(size, m)) continue;
    if (s.Casts(m.TransformPoint(draws[i].centre), draws[i].radius * MaxScale(m))) draw(i);
  }
}

// The instances of a batch that `keep(placement, centre, radius)` takes, given its mesh's
// bounding sphere in world space.
template <class Keep>
void Kept(const std::vector<Instance>& all, Vec3 centre, float radius, Keep keep,
          std::vector<Instance>& out) {
  out.clear();
  for (const Instance& i : all) {
    if (keep(i.model, i.model.TransformPoint(centre), radius * MaxScale(i.model))) out.push_back(i);
  }
}

// Makes a vertex array over a new buffer of interleaved floats: attribute i takes sizes[i]
// floats of each vertex, in order.
void InterleavedFloats(unsigned& vao, unsigned& buffer, std::initializer_list<int> sizes) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &buffer);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  int stride = 0;
  for (int n : sizes) stride += n;
  GLuint index = 0;
  size_t offset = 0;
  for (int n : sizes) {
    glEnableVertexAttribArray(index);
    // With a buffer bound, the pointer argument is a byte offset into it. Sizes {2, 2, 4} give a
    // stride of 32 bytes and offsets 0, 8 and 16.
    glVertexAttribPointer(index++, n, GL_FLOAT, GL_FALSE,
                          stride * static_cast<GLsizei>(sizeof(float)),
                          reinterpret_cast<void*>(offset * sizeof(float)));
    offset += static_cast<size_t>(n);
  }
}

}  // namespace

GlRenderer::GlRenderer(std::filesystem::path contentRoot, bool es)
    : root_(std::move(contentRoot)), es_(es) {
  using namespace shaders;
  for (int kind = 0; kind < 2 * kShaderKinds; ++kind) {
    const std::string skinned = kind >= kShaderKinds ? "#define SKINNED 1\n" : "";
    meshPrograms_[kind] =
        Link(kMeshVertex, kMeshFragment, es, problem_,
             "#define KIND " + std::to_string(kind % kShaderKinds) + "\n" + skinned, true);
    if (!meshPrograms_[kind]) return;
  }
  for (int skinned = 0; skinned < 2; ++skinned) {
    depthPrograms_[skinned] = Link(kDepthVertex, kDepthFragment, es, problem_,
                                   skinned ? "#define SKINNED 1\n" : "", true);
    if (!depthPrograms_[skinned]) return;
  }
  skyProgram_ = Link(kSkyVertex, kSkyFragment, es, problem_);
  if (skyProgram_) uiProgram_ = Link(kUiVertex, kUiFragment, es, problem_);
  if (uiProgram_) particleProgram_ = Link(kParticleVertex, kParticleFragment, es, problem_);
  if (!particleProgram_) return;

  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &emptyVao_);

  // Interface quads: position (2), texture coordinates (2), colour (4); particles: position
  // (3), corner (2), colour (4).
  InterleavedFloats(uiVao_, uiBuffer_, {2, 2, 4});
  InterleavedFloats(particleVao_, particleBuffer_, {3, 2, 4});
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  whiteTexture_ = UploadTexture(1, 1, white, false);
  std::vector<uint8_t> checker(16 * 16 * 4);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      bool on = ((x / 4) + (y / 4)) % 2 == 0;
      uint8_t* p = &checker[static_cast<size_t>((y * 16 + x) * 4)];
      p[0] = on ? 255 : 40;
      p[1] = on ? 0 : 0;
      p[2] = on ? 255 : 40;
      p[3] = 255;
    }
  }
  checkerTexture_ = UploadTexture(16, 16, checker.data(), true);
  for (unsigned t : {whiteTexture_, checkerTexture_}) {
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Write("the shadow map could not be made; drawing without shadows");
    glDeleteFramebuffers(1, &shadowFbo_);
    shadowFbo_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  std::vector<uint8_t> blank(static_cast<size_t>(atlasSize_ * atlasSize_), 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_, atlasSize_, 0, GL_RED, GL_UNSIGNED_BYTE,
               blank.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlRenderer::~GlRenderer() {
  for (auto& [key, mesh] : meshes_) {
    for (GpuPart& p : mesh->parts) {
      glDeleteVertexArrays(1, &p.vao);
      glDeleteBuffers(1, &p.vbo);
      glDeleteBuffers(1, &p.ibo);
      if (p.skinVbo) glDeleteBuffers(1, &p.skinVbo);
    }
    if (!mesh->textures.empty())
      glDeleteTextures(static_cast<GLsizei>(mesh->textures.size()), mesh->textures.data());
  }
  for (auto& [path, t] : textures_) {
    if (t != checkerTexture_) glDeleteTextures(1, &t);
  }
  unsigned tex[] = {whiteTexture_, checkerTexture_, shadowTexture_, atlasTexture_};
  glDeleteTextures(4, tex);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  unsigned buffers[] = {instanceBuffer_, uiBuffer_, particleBuffer_};
  glDeleteBuffers(3, buffers);
  unsigned vaos[] = {emptyVao_, uiVao_, particleVao_};
  glDeleteVertexArrays(3, vaos);
  for (unsigned p : meshPrograms_) {
    if (p) glDeleteProgram(p);
  }
  for (unsigned p :
       {depthPrograms_[0], depthPrograms_[1], skyProgram_, uiProgram_, particleProgram_}) {
    if (p) glDeleteProgram(p);
  }
}

// The last program in the constructor's chain stands for all of them. `problem` is overwritten
// whatever the answer, and may be null.
bool GlRenderer::Ready(std::string* problem) const {
  if (problem) *problem = problem_;
  return particleProgram_ != 0;
}

void GlRenderer::DrawSky(const FrameView& f, int width, int height) {
  // At the far end of the depth range, behind everything already drawn.
  glEnable(GL_DEPTH_TEST);
  // The sky leaves depth untouched, so see-through shapes and particles drawn later are tested
  // against the solid shapes alone.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(skyProgram_);
  glUniform1i(U(skyProgram_, "u_hasCamera"), f.hasCamera ? 1 : 0);
  if (f.hasCamera) {
    // The camera's rotation: the transpose of the view's upper 3x3.
    float r[9];
    // A rotation's inverse is its transpose: row c of the view becomes column c of r, in GL's
    // column order.
    for (int c = 0; c < 3; ++c) {
      for (int row = 0; row < 3; ++row) r[c * 3 + row] = f.view.at(c, row);
    }
    glUniformMatrix3fv(U(skyProgram_, "u_cameraRotation"), 1, GL_FALSE, r);
    // In a perspective projection these entries are the reciprocals of the half-angle tangents; a
    // 60 degree vertical view has 1.732 here, giving 0.577.
    float tanY = 1.0f / f.projection.at(1, 1);
    float tanX = 1.0f / f.projection.at(0, 0);
    glUniform2f(U(skyProgram_, "u_tan"), tanX, tanY);
  }
  (void)width;
  (void)height;
  SetRgb(skyProgram_, "u_sky", f.skyColor);
  SetRgb(skyProgram_, "u_horizon", f.horizonColor);
  SetRgb(skyProgram_, "u_ground", f.groundColor);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++drawCalls_;
}

void GlRenderer::DrawShadows(const DrawList& list, const Mat4& lightViewProj, const Mat4& viewProj,
                             Vec3 lightDirection) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  // Pushed back a little, so lit surfaces do not shadow themselves in stripes.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  for (unsigned p : depthPrograms_) {
    glUseProgram(p);
    SetMat4(p, "u_lightViewProj", lightViewProj);
  }
  const unsigned depthProgram = depthPrograms_[0];
  glUseProgram(depthProgram);
  const ShadowCasters casters(lightViewProj, viewProj, lightDirection);
  for (const Batch* b : list.batches) {
    if (b->transparent || b->flat) continue;
    GpuMesh& mesh = MeshFor(*b);
    if (b->model) {
      const std::vector<ModelDraw>& draws = modelDraws_[b];
      rigid_.clear();
      EachModelCasting(*b, draws, mesh.size, casters, [&](size_t i) {
        if (draws[i].joints.empty()) {
          rigid_.push_back(i);
        } else {
          DrawModel(*b, mesh, i, draws[i], true, 0);
        }
      });
      DrawRigidModels(*b, mesh, rigid_, true, 0);
      glUseProgram(depthProgram);
      continue;
    }
    Kept(
        b->instances, mesh.centre, mesh.radius,
        [&](const Mat4& m, Vec3 c, float r) {
          return ShadowCasters::ShapeCasts(mesh.size, m) && casters.Casts(c, r);
        },
        visible_);
    if (visible_.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(visible_.size() * sizeof(Instance)),
                 visible_.data(), GL_STREAM_DRAW);
    for (const GpuPart& p : mesh.parts) {
      SetMat4(depthProgram, "u_part", p.transform);
      glBindVertexArray(p.vao);
      glDrawElementsInstanced(GL_TRIANGLES, p.count, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(visible_.size()));
      shadowTriangles_ += p.count / 3 * static_cast<int>(visible_.size());
      ++drawCalls_;
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DrawBatches(const DrawList& list, const Mat4& viewProj, const Mat4& lightViewProj,
                             bool seeThrough) {
  const FrameView& f = list.frame;
  bool shadows = f.shadows && shadowFbo_;
  for (int kind = 0; kind < 2 * kShaderKinds; ++kind) {
    const unsigned p = meshPrograms_[kind];
    glUseProgram(p);
    SetMat4(p, "u_viewProj", viewProj);
    SetMat4(p, "u_lightViewProj", lightViewProj);
    SetVec3(p, "u_lightDir", f.lightDirection.Normalized());
    Rgba lc = f.lightColor;
    glUniform3f(U(p, "u_lightColor"), lc.r * f.lightIntensity, lc.g * f.lightIntensity,
                lc.b * f.lightIntensity);
    // The fill light is the figures' own: only the skinned programs (posed models) take it, so
    // a face is lit without washing out the set around it.
    SetVec3(p, "u_fillDir", f.fillDirection.Normalized());
    SetRgb(p, "u_fillColor", kind >= kShaderKinds ? f.fillColor : Rgba(0, 0, 0, 1));
    SetRgb(p, "u_sky", f.skyColor);
    SetRgb(p, "u_horizon", f.horizonColor);
    SetRgb(p, "u_ground", f.groundColor);
    glUniform1f(U(p, "u_ambient"), f.ambientIntensity);
    SetVec3(p, "u_camera", f.cameraPosition);
    glUniform2f(U(p, "u_fog"), f.fogStart, f.fogEnd);
    glUniform1f(U(p, "u_time"), static_cast<float>(std::fmod(f.time, 1000.0)));
    glUniform1i(U(p, "u_shadows"), shadows ? 1 : 0);
    glUniform1f(U(p, "u_shadowStrength"), f.shadowStrength);
    glUniform1f(U(p, "u_shadowTexel"), 1.0f / static_cast<float>(shadowSize_));
    glUniform1i(U(p, "u_tex"), 0);
    glUniform1i(U(p, "u_shadowMap"), 1);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glActiveTexture(GL_TEXTURE0);
  unsigned current = 0;
  GLint base = -1, part = -1;

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  bool blending = false;
  Frustum frustum(viewProj);
  if (!seeThrough) drawnInstances_ = 0;
  for (const Batch* b : list.batches) {
    if (b->transparent != seeThrough) continue;
    if (b->transparent && !blending) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      blending = true;
    }
    GpuMesh& mesh = MeshFor(*b);
    unsigned texture = b->texture.empty() ? 0 : TextureFor(b->texture);
    if (b->model) {
      const std::vector<ModelDraw>& draws = modelDraws_[b];
      // Solid instances in their rest pose are drawn together; posed ones, and see-through
      // ones (blended in their order, part after part), each on their own.
      rigid_.clear();
      drawnInstances_ += EachModelInView(*b, draws, frustum, [&](size_t i) {
        if (draws[i].joints.empty() && !b->transparent) {
          rigid_.push_back(i);
        } else {
          DrawModel(*b, mesh, i, draws[i], false, texture);
        }
      });
      DrawRigidModels(*b, mesh, rigid_, false, texture);
      current = 0;  // DrawModel picks its own program
      continue;
    }
    Kept(
        b->instances, mesh.centre, mesh.radius,
        [&](const Mat4&, Vec3 c, float r) { return frustum.Sees(c, r); }, visible_);
    if (visible_.empty()) continue;
    drawnInstances_ += static_cast<int>(visible_.size());
    unsigned p = meshPrograms_[static_cast<int>(b->shader)];
    if (p != current) {
      glUseProgram(p);
      current = p;
      base = U(p, "u_base");
      part = U(p, "u_part");
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(visible_.size() * sizeof(Instance)),
                 visible_.data(), GL_STREAM_DRAW);
    for (const GpuPart& gp : mesh.parts) {
      unsigned t = texture ? texture : gp.texture;
      glBindTexture(GL_TEXTURE_2D, t ? t : whiteTexture_);
      glUniform4f(base, gp.baseColor.r, gp.baseColor.g, gp.baseColor.b, gp.baseColor.a);
      glUniformMatrix4fv(part, 1, GL_FALSE, gp.transform.m);
      glBindVertexArray(gp.vao);
      glDrawElementsInstanced(GL_TRIANGLES, gp.count, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(visible_.size()));
      triangles_ += gp.count / 3 * static_cast<int>(visible_.size());
      ++drawCalls_;
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Draws each particle as a square facing the camera, all emitters in one call. The depth test is
// still on from the passes before, so solid shapes hide particles behind them.
void GlRenderer::DrawParticles(const DrawList& list, const Mat4& viewProj) {
  if (list.particles.empty()) return;
  std::vector<ParticleLook> looks;
  for (const ParticleDraw& p : list.particles) Simulate(p, looks);
  if (looks.empty()) return;
  // The camera's right and up axes in the world: rows of the view's rotation.
  const Mat4& v = list.frame.view;
  Vec3 right{v.at(0, 0), v.at(0, 1), v.at(0, 2)};
  Vec3 up{v.at(1, 0), v.at(1, 1), v.at(1, 2)};
  std::vector<float> data;
  // Six vertices of nine floats each; an emitter with all 28 particles alive takes 1512 floats.
  data.reserve(looks.size() * 6 * 9);
  for (const ParticleLook& l : looks) {
    Vec3 r = right * l.size, u = up * l.size;
    Vec3 corners[4] = {l.position - r - u, l.position + r - u, l.position + r + u,
                       l.position - r + u};
    float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    for (int k : {0, 1, 2, 0, 2, 3}) {
      data.insert(data.end(), {corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1],
                               l.color.r, l.color.g, l.color.b, l.color.a});
    }
  }
  glUseProgram(particleProgram_);
  SetMat4(particleProgram_, "u_viewProj", viewProj);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data.size() / 9));
  ++drawCalls_;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderer::Draw(const DrawList& list, int width, int height) {
  drawCalls_ = 0;
  triangles_ = shadowTriangles_ = 0;
  const FrameView& f = list.frame;
  Mat4 viewProj = f.projection * f.view;
  // The shadow map covers the ground around where the camera looks.
  Vec3 dir = f.lightDirection.SqrMagnitude() > 0 ? f.lightDirection.Normalized() : Vec3{0, -1, 0};
  Vec3 focus = f.cameraPosition + f.cameraForward * 10;
  Vec3 up = std::fabs(dir.y) > 0.95f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  Mat4 lightView = Mat4::View(focus - dir * 60, Quat::LookRotation(dir, up));
  Mat4 lightViewProj = Mat4::Orthographic(16, 16, 1, 140) * lightView;
  bool shadows = f.hasCamera && f.shadows && shadowFbo_ && !list.batches.empty();
  if (f.hasCamera) PrepareModels(list);
  if (shadows) DrawShadows(list, lightViewProj, viewProj, dir);

  glViewport(0, 0, width, height);
  glClearColor(f.horizonColor.r, f.horizonColor.g, f.horizonColor.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (f.hasCamera) DrawBatches(list, viewProj, lightViewProj, false);
  // The sky after the solid shapes: only the pixels they left are shaded.
  DrawSky(f, width, height);
  if (f.hasCamera) {
    DrawBatches(list, viewProj, lightViewProj, true);
    DrawParticles(list, viewProj);
  }
  DrawUi(list.ui, width, height);
  DrawUi(list.overlay, width, height);
  glBindVertexArray(0);
}

}  // namespace seam::gfx
