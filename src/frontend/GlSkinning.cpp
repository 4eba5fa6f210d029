// Posing the frame's model instances: each animator's skeletal clips are sampled once per frame
// (from the file the animator names, or the drawn model's own), matched to every skinned model
// under it by joint name, and turned into the skinning matrices the vertex shader blends and the
// posed bounds that culling and shadows use. Instances left in the rest pose are drawn together,
// one instanced draw per part.

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "frontend/GlRenderer.h"
#include "frontend/ModelLoader.h"
#include "frontend/Shaders.h"
#include "frontend/Skinning.h"
#include "platform/core/Log.h"
#include "platform/data/ContentPath.h"

namespace seam::gfx {

namespace {

// Works in two steps each frame. PrepareModels runs first: for each instance of a model batch it
// resolves the geometry, asks SampledPose for the animator's pose, carries that pose over to the
// model's own joints and stores matrices and bounds in modelDraws_. The draw methods come after:
// DrawModel draws a single instance, posed or not, and DrawRigidModels draws many unposed ones
// together. An empty joints list marks an instance at rest. Clip files and joint maps are kept
// between frames, while sampled_ and modelDraws_ are rebuilt.
const SkeletalClip* FindClip(const MeshData& source, const std::string& name) {
  for (const SkeletalClip& c : source.clips) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

Rgba Times(Rgba a, Rgba b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// Loads a file for its skeleton and clips only; the geometry is dropped. A failure is stored as
// null, so the file is not read or logged again, and callers must handle a null result. The
// pointer stays good as the map grows because the map holds the data by unique_ptr.
const MeshData* GlRenderer::ClipSource(const std::string& path) {
  auto it = clipSources_.find(path);
  if (it != clipSources_.end()) return it->second.get();
  std::unique_ptr<MeshData> source;
  const ContentPath file = ResolveContentPath(root_, path);
  ModelResult model;
  if (file.Ok()) {
    model = LoadModel(file.file, root_);
  } else {
    model.error = "the path " + file.fault;
  }
  if (!model.ok || model.mesh.skeleton.Size() == 0) {
    Log::Write("animator's model " + (root_ / path).string() + ": " +
               (!model.ok                 ? model.error
                : model.skinError.empty() ? std::string("it has no skin")
                                          : "the skin: " + model.skinError) +
               "; models under it are drawn in their rest pose");
  } else {
    source = std::make_unique<MeshData>();
    source->skeleton = std::move(model.mesh.skeleton);
    source->clips = std::move(model.mesh.clips);
  }
  return (clipSources_[path] = std::move(source)).get();
}

const std::vector<JointPose>* GlRenderer::SampledPose(const DrawList& list, int pose,
                                                      const MeshData& own) {
  const PoseDraw& p = list.poses[static_cast<size_t>(pose)];
  const MeshData* source = p.model.empty() ? &own : ClipSource(p.model);
  if (!source) return nullptr;
  // Animators without a model file take clips from the drawn model itself, so one pose number can
  // mean different joints for different models; the source is therefore part of the key.
  auto key = std::make_pair(pose, source);
  auto found = sampled_.find(key);
  if (found != sampled_.end()) return found->second.empty() ? nullptr : &found->second;
  std::vector<JointPose>& out = sampled_[key];
  auto sample = [&](const std::string& name, float time, std::vector<JointPose>& into) {
    // Joints the clip does not move keep their rest values, and an empty or unknown clip name
    // leaves the whole pose at rest.
    into = source->skeleton.rest;
    if (name.empty()) return;
    if (const SkeletalClip* clip = FindClip(*source, name)) {
      SampleClip(*clip, time, into);
    } else if (toldPoses_.insert(p.model + "|" + name).second) {
      // The insert above succeeds just for a new key, which logs a missing clip once and not on
      // every frame.
      Log::Write("skeletal clip '" + name + "' is not in " +
                 (p.model.empty() ? std::string("the animated model") : p.model) +
                 "; drawn in the rest pose");
    }
  };
  sample(p.clip, p.time, out);
  // A crossfade from the earlier clip: at weight 1 or more it is over and the current clip stands
  // alone, so the second sample is spared.
  if (!p.from.empty() && p.weight < 1) {
    std::vector<JointPose> from;
    sample(p.from, p.fromTime, from);
    std::vector<JointPose> blended;
    BlendPoses(from, out, std::clamp(p.weight, 0.0f, 1.0f), blended);
    out = std::move(blended);
  }
  // The source's joints, matched by name below, so a garment follows the figure's skeleton.
  return &out;
}

void GlRenderer::PrepareModels(const DrawList& list) {
  // Draws are keyed by Batch address and samples by pose number, which have a meaning just for the
  // list given, so the last frame's entries must go first.
  modelDraws_.clear();
  sampled_.clear();
  for (const Batch* b : list.batches) {
    if (!b->model) continue;
    GpuMesh& mesh = MeshFor(*b);
    std::vector<ModelDraw>& draws = modelDraws_[b];
    draws.resize(b->instances.size());
    for (size_t i = 0; i < draws.size(); ++i) {
      ModelDraw& d = draws[i];
      d.joints.clear();
      d.centre = mesh.centre;
      d.radius = mesh.radius;
      const int pose = i < b->looks.size() ? b->looks[i].pose : -1;
      if (!mesh.skin || pose < 0) continue;
      const MeshData& skin = *mesh.skin;
      // The shader's joint array has room for kMaxJoints matrices, so a larger skeleton cannot be
      // passed on.
      if (skin.skeleton.Size() > static_cast<size_t>(shaders::kMaxJoints)) {
        if (toldPoses_.insert(b->mesh->path + "|joints").second) {
          Log::Write("model " + b->mesh->path + ": more than " +
                     std::to_string(shaders::kMaxJoints) + " joints; drawn in its rest pose");
        }
        continue;
      }
      const PoseDraw& p = list.poses[static_cast<size_t>(pose)];
      const MeshData* source = p.model.empty() ? &skin : ClipSource(p.model);
      const std::vector<JointPose>* sourcePose = SampledPose(list, pose, skin);
      if (!source || !sourcePose) continue;
      // Kept across frames, keyed by the addresses of the two data sets. Entry j is the source
      // joint with the same name as the model's joint j, or -1: model joints (hip, tail) against
      // source joints (root, hip) give (1, -1).
      std::vector<int>& map = jointMaps_[{&skin, source}];
      if (map.empty()) {
        for (const std::string& name : skin.skeleton.names)
          map.push_back(source->skeleton.Find(name));
      }
      std::vector<JointPose> meshPose = skin.skeleton.rest;
      for (size_t j = 0; j < meshPose.size() && j < map.size(); ++j) {
        if (map[j] >= 0) meshPose[j] = (*sourcePose)[static_cast<size_t>(map[j])];
      }
      d.joints = SkinningMatrices(skin, meshPose);
      Vec3 lo, hi;
      if (PosedBounds(skin, d.joints, lo, hi)) {
        d.centre = (lo + hi) * 0.5f;
        d.radius = (hi - lo).Magnitude() * 0.5f;
      }
    }
  }
}

Rgba GlRenderer::PartColor(const Batch& b, size_t index, const GpuPart& gp) {
  // Slot i takes renderer material i over the file's colour; slots past the list keep the
  // file's colour, and a part without a slot counts as slot 0.
  const std::vector<Rgba>* slots = index < b.looks.size() ? &b.looks[index].slotColors : nullptr;
  // For a base red of 0.5 and a slot red of 0.8 the part is drawn with 0.4. The renderer's tint is
  // used just when the slot list is too short.
  const size_t slot = gp.slot < 0 ? 0 : static_cast<size_t>(gp.slot);
  if (slots && slot < slots->size()) return Times(gp.baseColor, (*slots)[slot]);
  if (index < b.looks.size()) return Tinted(gp.baseColor, b.looks[index].tint);
  return gp.baseColor;
}

unsigned GlRenderer::PartProgram(const Batch& b, const GpuPart& gp, bool skinned) const {
  ShaderKind kind = gp.look == PartLook::Metal  ? ShaderKind::Metal
                    : gp.look == PartLook::Glow ? ShaderKind::Glow
                                                : b.shader;
  // The table holds the plain programs first and the skinned ones kShaderKinds places later, in
  // the same order of kinds.
  return meshPrograms_[static_cast<int>(kind) + (skinned ? kShaderKinds : 0)];
}

void GlRenderer::DrawModel(const Batch& b, const GpuMesh& mesh, size_t index, const ModelDraw& d,
                           bool depthOnly, unsigned texture) {
  const bool posed = !d.joints.empty();
  // The instance's colour is white: each part takes its slot's colour through u_base.
  Instance one{b.instances[index].model, Rgba::White()};
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &one, GL_STREAM_DRAW);
  // Rigid parts first with the plain programs, then the skinned ones with the skinning programs
  // (a rigid part has no joints to read); each part in its own look.
  for (int pass = 0; pass < (posed ? 2 : 1); ++pass) {
    const bool skinnedPass = pass == 1;
    unsigned current = 0;
    GLint part = -1, base = -1;
    for (const GpuPart& gp : mesh.parts) {
      // An unposed model takes one pass with the plain programs and draws its skinned parts there
      // too, as rigid ones.
      if (posed && gp.skinned != skinnedPass) continue;
      const unsigned program = depthOnly ? depthPrograms_[pass] : PartProgram(b, gp, skinnedPass);
      if (program != current) {
        glUseProgram(program);
        current = program;
        // Uniforms belong to the program, so joints and locations have to be set again after each
        // switch.
        if (skinnedPass) {
          glUniformMatrix4fv(glGetUniformLocation(program, "u_joints"),
                             static_cast<GLsizei>(d.joints.size()), GL_FALSE, d.joints[0].m);
        }
        part = glGetUniformLocation(program, "u_part");
        base = depthOnly ? -1 : glGetUniformLocation(program, "u_base");
      }
      // The joint matrices already carry skinned vertices into mesh space, so applying the part's
      // transform as well would move them twice.
      const Mat4 placement = skinnedPass ? Mat4::Identity() : gp.transform;
      glUniformMatrix4fv(part, 1, GL_FALSE, placement.m);
      if (!depthOnly) {
        // A texture given by the caller wins over the part's own; with neither, white leaves the
        // colour unchanged.
        unsigned t = texture ? texture : gp.texture;
        glBindTexture(GL_TEXTURE_2D, t ? t : whiteTexture_);
        const Rgba c = PartColor(b, index, gp);
        glUniform4f(base, c.r, c.g, c.b, c.a);
      }
      glBindVertexArray(gp.vao);
      glDrawElementsInstanced(GL_TRIANGLES, gp.count, GL_UNSIGNED_INT, nullptr, 1);
      (depthOnly ? shadowTriangles_ : triangles_) += gp.count / 3;
      ++drawCalls_;
    }
  }
}

void GlRenderer::DrawRigidModels(const Batch& b, const GpuMesh& mesh,
                                 const std::vector<size_t>& which, bool depthOnly,
                                 unsigned texture) {
  if (which.empty()) return;
  unsigned current = 0;
  GLint part = -1;
  const GLsizei count = static_cast<GLsizei>(which.size());
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  auto upload = [&](const GpuPart* gp) {
    visible_.clear();
    // The list holds original instance numbers, because looks are found by the same index as
    // instances.
    for (size_t i : which) {
      visible_.push_back({b.instances[i].model, gp ? PartColor(b, i, *gp) : Rgba::White()});
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(visible_.size() * sizeof(Instance)),
                 visible_.data(), GL_STREAM_DRAW);
  };
  if (depthOnly) upload(nullptr);  // the depth pass reads no colour
  for (const GpuPart& gp : mesh.parts) {
    const unsigned program = depthOnly ? depthPrograms_[0] : PartProgram(b, gp, false);
    if (program != current) {
      glUseProgram(program);
      current = program;
      part = glGetUniformLocation(program, "u_part");
      // Each instance carries its part's colour, so the part's own colour is white here.
      if (!depthOnly) glUniform4f(glGetUniformLocation(program, "u_base"), 1, 1, 1, 1);
    }
    if (!depthOnly) {
      // The colour depends on both part and instance, so the buffer is filled again for each part.
      upload(&gp);
      const unsigned t = texture ? texture : gp.texture;
      glBindTexture(GL_TEXTURE_2D, t ? t : whiteTexture_);
    }
    glUniformMatrix4fv(part, 1, GL_FALSE, gp.transform.m);
    glBindVertexArray(gp.vao);
    glDrawElementsInstanced(GL_TRIANGLES, gp.count, GL_UNSIGNED_INT, nullptr, count);
    (depthOnly ? shadowTriangles_ : triangles_) += gp.count / 3 * static_cast<int>(count);
    ++drawCalls_;
  }
}

}  // namespace seam::gfx
