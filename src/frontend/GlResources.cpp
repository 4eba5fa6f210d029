// The renderer's resources: meshes uploaded once per make (built-in shapes, lathes, extrusions,
// models) and PNG textures once per file, with placeholders for what cannot be read.

#include <epoxy/gl.h>
#include <stb_image.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "frontend/GlRenderer.h"
#include "frontend/ModelLoader.h"
#include "platform/core/Log.h"
#include "platform/data/ContentPath.h"

namespace seam::gfx {

namespace {

// Turns files and CPU geometry into GL objects and remembers them, so later requests are answered
// from a map. MeshFor picks a batch's geometry (a loaded model, a built shape or a box in its
// place), and Upload makes one vertex array per part plus the bounds and, for skinned models, a
// CPU copy for posing. TextureFor does the same for image paths. The caches textures_ and meshes_
// also keep the replacement after a failure, so a bad file is read and logged once. Calls need a
// current GL context, with instanceBuffer_ and checkerTexture_ already made.
std::string ReadAll(const std::filesystem::path& file, bool& ok) {
  std::ifstream in(file, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Expects width * height * 4 tightly packed bytes. The new texture stays bound to GL_TEXTURE_2D on
// return, so the caller's earlier binding is lost.
unsigned GlRenderer::UploadTexture(int width, int height, const uint8_t* rgba, bool repeat) {
  unsigned t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Has to follow the upload of level 0: the minifying filter below reads the mipmaps, and without
  // them the texture would be incomplete and not sample as the image.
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
  const ContentPath file = ResolveContentPath(root_, path);
  std::string bytes = file.Ok() ? ReadAll(file.file, ok) : std::string();
  std::string problem;
  // Stands until a decode succeeds; each failure below only sets the problem text and leaves this
  // value.
  unsigned texture = checkerTexture_;
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!file.Ok()) {
    problem = "the path " + file.fault;
  } else if (!ok) {
    problem = "cannot open the file";
  } else if (bytes.size() < 8 || std::memcmp(bytes.data(), kPng, 8) != 0) {
    problem = "not a PNG image";
  } else {
    int w = 0, h = 0, comp = 0;
    // The last argument asks for four channels whatever the file holds, so an RGB image also
    // arrives as the RGBA that UploadTexture expects; comp only reports the file's own count.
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
  // Several paths can map to the one checkerTexture_, so an entry does not by itself mean a
  // texture of its own to delete.
  textures_[path] = texture;
  return texture;
}

GlRenderer::GpuMesh GlRenderer::Upload(const MeshData& data) {
  GpuMesh gpu;
  Vec3 lo, hi;
  // The sphere encloses the bounding box: corners (-1,-1,-1) and (1,1,1) give centre 0, size
  // (2,2,2) and radius sqrt(12)/2, about 1.73. Data without vertices keeps GpuMesh's defaults.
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
    // Relies on textures being pushed in the order of data.images. An index of -1 gives 0, which
    // the draw code replaces with the white texture.
    p.texture = part.image >= 0 && part.image < static_cast<int>(gpu.textures.size())
                    ? gpu.textures[static_cast<size_t>(part.image)]
                : part.image == kMissingImage ? checkerTexture_
                                              : 0;
    glGenVertexArrays(1, &p.vao);
    glGenBuffers(1, &p.vbo);
    glGenBuffers(1, &p.ibo);
    // From here the vertex array records the attribute layouts and the index buffer, so drawing
    // needs only this one binding.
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
    // Attributes 3 to 6 carry the instance's matrix, one column each at byte offsets 0, 16, 32 and
    // 48, which needs the model matrix to be the first member of Instance. The buffer's contents
    // come later, at each draw.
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
    p.slot = part.slot;
    p.look = part.look;
    // A skin list of another length than the vertices would leave some without joints, so such a
    // part is drawn rigid.
    p.skinned = !part.skin.empty() && part.skin.size() == part.vertices.size();
    if (p.skinned) {
      // Joints as four bytes, weights as four floats: attributes 8 and 9 of the skinned programs.
      glGenBuffers(1, &p.skinVbo);
      glBindBuffer(GL_ARRAY_BUFFER, p.skinVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(part.skin.size() * sizeof(VertexSkin)),
                   part.skin.data(), GL_STATIC_DRAW);
      glEnableVertexAttribArray(8);
      // Not normalised, so joint 12 reaches the shader as 12 and not as 12/255.
      glVertexAttribPointer(8, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(VertexSkin),
                            reinterpret_cast<void*>(offsetof(VertexSkin, joints)));
      glEnableVertexAttribArray(9);
      glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(VertexSkin),
                            reinterpret_cast<void*>(offsetof(VertexSkin, weights)));
    }
    // Unbound so that a later index buffer binding cannot change this part's vertex array.
    glBindVertexArray(0);
    gpu.parts.push_back(p);
  }
  bool skinned = false;
  for (const GpuPart& p : gpu.parts) skinned = skinned || p.skinned;
  if (skinned && data.skeleton.Size() > 0) {
    // Kept for posing: the skeleton and clips, and the vertices the posed bounds are taken of.
    gpu.skin = std::make_unique<MeshData>();
    gpu.skin->skeleton = data.skeleton;
    gpu.skin->clips = data.clips;
    gpu.skin->skeletonRoot = data.skeletonRoot;
    for (const MeshPart& part : data.parts) {
      MeshPart& kept = gpu.skin->parts.emplace_back();
      kept.vertices = part.vertices;
      kept.skin = part.skin;
      kept.transform = part.transform;
    }
  }
  return gpu;
}

// The reference stays good while the map grows because each mesh is held by pointer; PrepareModels
// also uses the address of its skin as a key.
GlRenderer::GpuMesh& GlRenderer::MeshFor(const Batch& batch) {
  auto it = meshes_.find(batch.meshId);
  if (it != meshes_.end()) return *it->second;
  const std::shared_ptr<Mesh>& mesh = batch.mesh;
  MeshData data;
  std::string problem;
  if (mesh->Resolved() == MeshShape::Model) {
    const ContentPath resolved = ResolveContentPath(root_, mesh->path);
    // A refused path still needs a name for the log; the joined path is not opened in that case.
    const std::filesystem::path file = resolved.Ok() ? resolved.file : root_ / mesh->path;
    ModelResult model;
    if (resolved.Ok()) {
      model = LoadModel(file, root_);
    } else {
      model.error = "the path " + resolved.fault;
    }
    if (model.ok) {
      data = std::move(model.mesh);
      if (!model.skipped.empty()) {
        std::string list;
        for (const std::string& s : model.skipped) list += (list.empty() ? "" : ", ") + s;
        if (!model.skinError.empty())
          list += " (the skin: " + model.skinError + "; drawn in its rest pose)";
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

}  // namespace seam::gfx
