#include "frontend/GlRenderer.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "frontend/ModelLoader.h"
#include "frontend/Shaders.h"
#include "platform/core/Log.h"

namespace seam::gfx {

namespace {

std::string ReadAll(const std::filesystem::path& file, bool& ok) {
  std::ifstream in(file, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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

unsigned Link(const char* vs, const char* fs, bool es, std::string& problem,
              const std::string& defines = "") {
  unsigned v = Compile(GL_VERTEX_SHADER, vs, es, problem, defines);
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

GLint U(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

void SetMat4(unsigned program, const char* name, const Mat4& m) {
  glUniformMatrix4fv(U(program, name), 1, GL_FALSE, m.m);
}
void SetVec3(unsigned program, const char* name, Vec3 v) {
  glUniform3f(U(program, name), v.x, v.y, v.z);
}
void SetRgb(unsigned program, const char* name, Rgba c) {
  glUniform3f(U(program, name), c.r, c.g, c.b);
}

// One UTF-8 code point from `s` at `i`, moving `i` past it; bad bytes read as U+FFFD.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
  auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

struct ParticleLook {
  Vec3 position;
  float size;
  Rgba color;
};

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
  const int count = 28;
  float duration = p.duration > 0.05f ? p.duration : 0.05f;
  for (int i = 0; i < count; ++i) {
    uint32_t s = p.seed * 131u + static_cast<uint32_t>(i) * 7919u;
    float t = p.time;
    if (p.loop) t = std::fmod(t + duration * static_cast<float>(i) / count, duration);
    float life = t / duration;
    if (life > 1) continue;
    float a = Hash01(s) * 6.2831853f;
    float up = 0.4f + Hash01(s + 1) * 0.8f;
    float speed = 1.6f + Hash01(s + 2) * 2.2f;
    Vec3 v = Vec3{std::cos(a), up, std::sin(a)}.Normalized() * speed;
    Vec3 pos = p.origin + v * t + Vec3{0, -3.5f, 0} * (0.5f * t * t);
    Rgba c = p.color;
    float tint = 0.8f + Hash01(s + 3) * 0.4f;
    c = {std::min(1.0f, c.r * tint), std::min(1.0f, c.g * tint), std::min(1.0f, c.b * tint),
         c.a * (1 - life * life)};
    out.push_back({pos, (0.1f + Hash01(s + 4) * 0.12f) * (1 - 0.5f * life), c});
  }
}

}  // namespace

struct GlRenderer::GpuPart {
  unsigned vao = 0, vbo = 0, ibo = 0;
  int count = 0;
  Mat4 transform;
  Rgba baseColor = Rgba::White();
  unsigned texture = 0;
};

struct GlRenderer::GpuMesh {
  std::vector<GpuPart> parts;
  std::vector<unsigned> textures;
  Vec3 centre;  // bounding sphere in mesh space
  float radius = 0;
  Vec3 size;    // bounding box size in mesh space
};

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
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    }
    return true;
  }
};

// The instances of a batch whose bounding spheres reach into the frustum. For the shadow map
// (`casters`), very flat ones (thinner than a tenth of their width: floors, lawns, carpets)
// are left out too: they receive shadows, and what they would cast is a sliver.
void Visible(const std::vector<Instance>& all, Vec3 centre, float radius, Vec3 size,
             const Frustum& f, bool casters, std::vector<Instance>& out) {
  out.clear();
  for (const Instance& i : all) {
    const Mat4& m = i.model;
    float sx = std::sqrt(m.at(0, 0) * m.at(0, 0) + m.at(1, 0) * m.at(1, 0) + m.at(2, 0) * m.at(2, 0));
    float sy = std::sqrt(m.at(0, 1) * m.at(0, 1) + m.at(1, 1) * m.at(1, 1) + m.at(2, 1) * m.at(2, 1));
    float sz = std::sqrt(m.at(0, 2) * m.at(0, 2) + m.at(1, 2) * m.at(1, 2) + m.at(2, 2) * m.at(2, 2));
    if (casters) {
      float ex = size.x * sx, ey = size.y * sy, ez = size.z * sz;
      if (std::min(ex, std::min(ey, ez)) < 0.1f * std::max(ex, std::max(ey, ez))) continue;
    }
    if (f.Sees(m.TransformPoint(centre), radius * std::max(sx, std::max(sy, sz)))) out.push_back(i);
  }
}

}  // namespace

struct GlRenderer::GlyphEntry {
  bool present = false;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int width = 0, height = 0, left = 0, top = 0, advance = 0;
};

struct GlRenderer::FontSize {
  int pixelSize = 0;
  int ascent = 0, descent = 0;
  std::unordered_map<uint32_t, GlyphEntry> glyphs;
};

GlRenderer::GlRenderer(std::filesystem::path contentRoot, bool es)
    : root_(std::move(contentRoot)), es_(es) {
  using namespace shaders;
  for (int kind = 0; kind < 4; ++kind) {
    meshPrograms_[kind] =
        Link(kMeshVertex, kMeshFragment, es, problem_, "#define KIND " + std::to_string(kind) + "\n");
    if (!meshPrograms_[kind]) return;
  }
  depthProgram_ = Link(kDepthVertex, kDepthFragment, es, problem_);
  if (depthProgram_) skyProgram_ = Link(kSkyVertex, kSkyFragment, es, problem_);
  if (skyProgram_) uiProgram_ = Link(kUiVertex, kUiFragment, es, problem_);
  if (uiProgram_) particleProgram_ = Link(kParticleVertex, kParticleFragment, es, problem_);
  if (!particleProgram_) return;

  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiBuffer_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                        reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                        reinterpret_cast<void*>(4 * sizeof(float)));

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleBuffer_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 9 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 9 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 9 * sizeof(float),
                        reinterpret_cast<void*>(5 * sizeof(float)));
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
  for (unsigned p : {meshPrograms_[0], meshPrograms_[1], meshPrograms_[2], meshPrograms_[3],
                     depthProgram_, skyProgram_, uiProgram_, particleProgram_}) {
    if (p) glDeleteProgram(p);
  }
}

bool GlRenderer::Ready(std::string* problem) const {
  if (problem) *problem = problem_;
  return particleProgram_ != 0;
}

unsigned GlRenderer::UploadTexture(int width, int height, const uint8_t* rgba, bool repeat) {
  unsigned t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return t;
}

unsigned GlRenderer::TextureFor(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  bool ok = false;
  std::string bytes = ReadAll(root_ / path, ok);
  std::string problem;
  unsigned texture = checkerTexture_;
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!ok) {
    problem = "cannot open the file";
  } else if (bytes.size() < 8 || std::memcmp(bytes.data(), kPng, 8) != 0) {
    problem = "not a PNG image";
  } else {
    int w = 0, h = 0, comp = 0;
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()), &w, &h, &comp, 4);
    if (!pixels) {
      problem = std::string("the PNG image could not be decoded (") + stbi_failure_reason() + ")";
    } else {
      texture = UploadTexture(w, h, pixels, true);
      stbi_image_free(pixels);
    }
  }
  if (!problem.empty()) {
    Log::Write("texture " + (root_ / path).string() + ": " + problem +
               "; drawn as a magenta checker");
  }
  textures_[path] = texture;
  return texture;
}

GlRenderer::GpuMesh GlRenderer::Upload(const MeshData& data) {
  GpuMesh gpu;
  Vec3 lo, hi;
  if (data.Bounds(lo, hi)) {
    gpu.centre = (lo + hi) * 0.5f;
    gpu.radius = (hi - lo).Magnitude() * 0.5f;
    gpu.size = hi - lo;
  }
  for (const MeshImage& img : data.images) {
    gpu.textures.push_back(UploadTexture(img.width, img.height, img.rgba.data(), true));
  }
  for (const MeshPart& part : data.parts) {
    GpuPart p;
    p.count = static_cast<int>(part.indices.size());
    p.transform = part.transform;
    p.baseColor = part.baseColor;
    p.texture = part.image >= 0 && part.image < static_cast<int>(gpu.textures.size())
                    ? gpu.textures[static_cast<size_t>(part.image)]
                    : 0;
    glGenVertexArrays(1, &p.vao);
    glGenBuffers(1, &p.vbo);
    glGenBuffers(1, &p.ibo);
    glBindVertexArray(p.vao);
    glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(part.vertices.size() * sizeof(Vertex)),
                 part.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(part.indices.size() * sizeof(uint32_t)),
                 part.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (int i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(static_cast<GLuint>(3 + i));
      glVertexAttribPointer(static_cast<GLuint>(3 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(static_cast<size_t>(i) * 4 * sizeof(float)));
      glVertexAttribDivisor(static_cast<GLuint>(3 + i), 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(7, 1);
    glBindVertexArray(0);
    gpu.parts.push_back(p);
  }
  return gpu;
}

GlRenderer::GpuMesh& GlRenderer::MeshFor(const Batch& batch) {
  auto it = meshes_.find(batch.meshId);
  if (it != meshes_.end()) return *it->second;
  const std::shared_ptr<Mesh>& mesh = batch.mesh;
  MeshData data;
  std::string problem;
  if (mesh->Resolved() == MeshShape::Model) {
    std::filesystem::path file = root_ / mesh->path;
    ModelResult model = LoadModel(file);
    if (model.ok) {
      data = std::move(model.mesh);
      if (!model.skipped.empty()) {
        std::string list;
        for (const std::string& s : model.skipped) list += (list.empty() ? "" : ", ") + s;
        Log::Write("model " + file.string() + ": not drawn: " + list);
      }
    } else {
      Log::Write("model " + file.string() + ": " + model.error + "; drawn as a box");
      Mesh box;
      box.shape = MeshShape::Box;
      data = BuildShape(box, problem);
    }
  } else {
    data = BuildShape(*mesh, problem);
    if (!problem.empty()) {
      Log::Write("mesh \"" + mesh->name + "\": " + problem + "; drawn as a box");
      Mesh box;
      box.shape = MeshShape::Box;
      data = BuildShape(box, problem);
    }
  }
  auto gpu = std::make_unique<GpuMesh>(Upload(data));
  GpuMesh& ref = *gpu;
  meshes_[batch.meshId] = std::move(gpu);
  return ref;
}

void GlRenderer::DrawSky(const FrameView& f, int width, int height) {
  // At the far end of the depth range, behind everything already drawn.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glUseProgram(skyProgram_);
  glUniform1i(U(skyProgram_, "u_hasCamera"), f.hasCamera ? 1 : 0);
  if (f.hasCamera) {
    // The camera's rotation: the transpose of the view's upper 3x3.
    float r[9];
    for (int c = 0; c < 3; ++c) {
      for (int row = 0; row < 3; ++row) r[c * 3 + row] = f.view.at(c, row);
    }
    glUniformMatrix3fv(U(skyProgram_, "u_cameraRotation"), 1, GL_FALSE, r);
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

void GlRenderer::DrawShadows(const DrawList& list, const Mat4& lightViewProj) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  // Pushed back a little, so lit surfaces do not shadow themselves in stripes.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(depthProgram_);
  SetMat4(depthProgram_, "u_lightViewProj", lightViewProj);
  Frustum frustum(lightViewProj);
  for (const Batch* b : list.batches) {
    if (b->transparent || b->flat) continue;
    GpuMesh& mesh = MeshFor(*b);
    Visible(b->instances, mesh.centre, mesh.radius, mesh.size, frustum, true, visible_);
    if (visible_.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(visible_.size() * sizeof(Instance)),
                 visible_.data(), GL_STREAM_DRAW);
    for (const GpuPart& p : mesh.parts) {
      SetMat4(depthProgram_, "u_part", p.transform);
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

void GlRenderer::DrawBatches(const DrawList& list, const Mat4& viewProj,
                             const Mat4& lightViewProj, bool seeThrough) {
  const FrameView& f = list.frame;
  bool shadows = f.shadows && shadowFbo_;
  for (unsigned p : meshPrograms_) {
    glUseProgram(p);
    SetMat4(p, "u_viewProj", viewProj);
    SetMat4(p, "u_lightViewProj", lightViewProj);
    SetVec3(p, "u_lightDir", f.lightDirection.Normalized());
    Rgba lc = f.lightColor;
    glUniform3f(U(p, "u_lightColor"), lc.r * f.lightIntensity, lc.g * f.lightIntensity,
                lc.b * f.lightIntensity);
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
    Visible(b->instances, mesh.centre, mesh.radius, mesh.size, frustum, false, visible_);
    if (visible_.empty()) continue;
    drawnInstances_ += static_cast<int>(visible_.size());
    unsigned texture = b->texture.empty() ? 0 : TextureFor(b->texture);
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
  data.reserve(looks.size() * 6 * 9);
  for (const ParticleLook& l : looks) {
    Vec3 r = right * l.size, u = up * l.size;
    Vec3 corners[4] = {l.position - r - u, l.position + r - u, l.position + r + u,
                       l.position - r + u};
    float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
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

void GlRenderer::UiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                        float v1, Rgba c) {
  float q[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                   {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
  for (auto& p : q) uiVertices_.insert(uiVertices_.end(), {p[0], p[1], p[2], p[3], c.r, c.g, c.b, c.a});
}

void GlRenderer::FlushUi(unsigned texture, int mode) {
  if (uiVertices_.empty()) return;
  glUniform1i(U(uiProgram_, "u_mode"), mode);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(float)),
               uiVertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVertices_.size() / 8));
  ++drawCalls_;
  uiVertices_.clear();
}

GlRenderer::FontSize* GlRenderer::Font(int pixelSize) {
  if (!glyphs_ || !glyphs_->Available()) {
    if (!fontMissingTold_) {
      fontMissingTold_ = true;
      Log::Write("no font: texts are drawn as bars");
    }
    return nullptr;
  }
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second.get();
  auto f = std::make_unique<FontSize>();
  f->pixelSize = pixelSize;
  glyphs_->LineMetrics(pixelSize, f->ascent, f->descent);
  FontSize* raw = f.get();
  fonts_[pixelSize] = std::move(f);
  return raw;
}

const GlRenderer::GlyphEntry* GlRenderer::GlyphFor(FontSize& font, uint32_t codepoint) {
  auto it = font.glyphs.find(codepoint);
  if (it != font.glyphs.end()) return &it->second;
  GlyphImage img;
  GlyphEntry e;
  if (glyphs_->Glyph(codepoint, font.pixelSize, img)) {
    e.width = img.width;
    e.height = img.height;
    e.left = img.left;
    e.top = img.top;
    e.advance = img.advance;
    if (img.width > 0 && img.height > 0 && img.width < atlasSize_ && img.height < atlasSize_) {
      if (atlasX_ + img.width + 1 > atlasSize_) {
        atlasX_ = 0;
        atlasY_ += atlasRow_ + 1;
        atlasRow_ = 0;
      }
      if (atlasY_ + img.height + 1 > atlasSize_) {
        // The atlas is full: start it again; every cached glyph is made anew on demand.
        for (auto& [size, f] : fonts_) f->glyphs.clear();
        atlasX_ = atlasY_ = atlasRow_ = 0;
      }
      glBindTexture(GL_TEXTURE_2D, atlasTexture_);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, atlasX_, atlasY_, img.width, img.height, GL_RED,
                      GL_UNSIGNED_BYTE, img.alpha.data());
      float s = static_cast<float>(atlasSize_);
      e.u0 = static_cast<float>(atlasX_) / s;
      e.v0 = static_cast<float>(atlasY_) / s;
      e.u1 = static_cast<float>(atlasX_ + img.width) / s;
      e.v1 = static_cast<float>(atlasY_ + img.height) / s;
      e.present = true;
      atlasX_ += img.width + 1;
      atlasRow_ = std::max(atlasRow_, img.height);
    }
  }
  return &(font.glyphs[codepoint] = e);
}

float GlRenderer::MeasureText(const std::string& text, float pixelSize) {
  FontSize* font = Font(std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 256));
  if (!font) return 0;
  float w = 0;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = NextCodepoint(text, i);
    if (const GlyphEntry* g = GlyphFor(*font, cp)) w += static_cast<float>(g->advance);
  }
  return w;
}

void GlRenderer::DrawText(const UiDraw& d) {
  int px = std::clamp(static_cast<int>(std::lround(d.pixelSize)), 4, 256);
  if (d.fit && d.width > 0 && glyphs_ && glyphs_->Available()) {
    // Too wide for its rectangle: smaller, until the widest line fits.
    float widest = 0;
    size_t start = 0;
    for (size_t nl = 0; nl != std::string::npos; start = nl + 1) {
      nl = d.text.find('\n', start);
      widest = std::max(widest, MeasureText(d.text.substr(start, nl - start),
                                            static_cast<float>(px)));
    }
    if (widest > d.width) {
      px = std::max(4, static_cast<int>(static_cast<float>(px) * d.width / widest));
    }
  }
  FontSize* font = Font(px);
  if (!font) {
    // Without a font a text still shows where it is: a bar in its colour.
    float h = std::min(d.height, static_cast<float>(px)) * 0.5f;
    UiQuad(d.x + d.width * 0.1f, d.y + (d.height - h) / 2, d.x + d.width * 0.9f,
           d.y + (d.height + h) / 2, 0, 0, 1, 1, d.color);
    FlushUi(whiteTexture_, 0);
    return;
  }
  // Lines split at '\n', stacked from the top, the block centred in the rectangle.
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = d.text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(d.text.substr(start, nl - start));
  lines.push_back(d.text.substr(start));
  float lineHeight = static_cast<float>(font->ascent + font->descent);
  float blockTop = d.y + d.height / 2 + lineHeight * static_cast<float>(lines.size()) / 2;
  for (size_t li = 0; li < lines.size(); ++li) {
    const std::string& line = lines[li];
    float width = MeasureText(line, static_cast<float>(px));
    float penX = d.x;
    if (d.alignment == TextAlignment::Center) penX = d.x + (d.width - width) / 2;
    if (d.alignment == TextAlignment::Right) penX = d.x + d.width - width;
    penX = std::round(penX);
    float baseline =
        std::round(blockTop - lineHeight * static_cast<float>(li) - static_cast<float>(font->ascent));
    for (size_t i = 0; i < line.size();) {
      uint32_t cp = NextCodepoint(line, i);
      const GlyphEntry* g = GlyphFor(*font, cp);
      if (!g) continue;
      if (g->present) {
        float x0 = penX + static_cast<float>(g->left);
        float y1 = baseline + static_cast<float>(g->top);
        float y0 = y1 - static_cast<float>(g->height);
        float x1 = x0 + static_cast<float>(g->width);
        // Atlas rows are stored top first: v0 is the glyph's top.
        UiQuad(x0, y0, x1, y1, g->u0, g->v1, g->u1, g->v0, d.color);
      }
      penX += static_cast<float>(g->advance);
    }
  }
  FlushUi(atlasTexture_, 1);
}

void GlRenderer::DrawUi(const std::vector<UiDraw>& items, int width, int height) {
  if (items.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  glUniform2f(U(uiProgram_, "u_screen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(U(uiProgram_, "u_tex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  unsigned current = whiteTexture_;
  for (const UiDraw& d : items) {
    if (d.kind == UiDraw::Kind::Text) {
      FlushUi(current, 0);
      DrawText(d);
      continue;
    }
    unsigned texture = whiteTexture_;
    if (!d.sprite.empty()) {
      std::string path = d.sprite;
      if (path.size() < 4 || path.compare(path.size() - 4, 4, ".png") != 0)
        path = "sprites/" + path + ".png";
      texture = TextureFor(path);
    }
    if (texture != current) {
      FlushUi(current, 0);
      current = texture;
    }
    Rgba c = d.color;
    if (d.pressed) c = {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
    float fill = std::clamp(d.fill, 0.0f, 1.0f);
    if (fill <= 0) continue;
    // Pressed buttons also sink a little, so the press reads at a glance.
    float inset = d.pressed ? std::min(d.width, d.height) * 0.04f : 0;
    UiQuad(d.x + inset, d.y + inset, d.x + inset + (d.width - 2 * inset) * fill,
           d.y + d.height - inset, 0, 1, fill, 0, c);
  }
  FlushUi(current, 0);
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
  if (shadows) DrawShadows(list, lightViewProj);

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
