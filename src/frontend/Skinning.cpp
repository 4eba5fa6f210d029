/*
 * Turns a pose into one matrix per joint and applies those matrices to vertices on the CPU.
 * JointPlacements chains local poses down the hierarchy, SkinningMatrices adds the inverse bind
 * step, and PosedBounds runs the vertices through SkinPoint to find the box they fill.
 */
#include "frontend/Skinning.h"

#include <algorithm>

namespace seam::gfx {

std::vector<Mat4> JointPlacements(const MeshData& mesh, const std::vector<JointPose>& pose) {
  const Skeleton& sk = mesh.skeleton;
  const size_t n = std::min(sk.Size(), pose.size());
  std::vector<Mat4> placed(n);
  std::vector<char> done(n, 0);
  // Parents may come after their children in the file: walk up to the first placed one.
  std::vector<size_t> chain;
  for (size_t j = 0; j < n; ++j) {
    chain.clear();
    for (int at = static_cast<int>(j); at >= 0 && !done[static_cast<size_t>(at)];
         at = sk.parents[static_cast<size_t>(at)]) {
      chain.push_back(static_cast<size_t>(at));
      if (chain.size() > n) break;  // a loop: the loader refuses these
    }
    // The chain was gathered from child to root, so walking it backwards places each parent before
    // its child. With parents {2, -1, 1}, joint 0 gathers 0, 2, 1 and places 1, 2, 0; the later
    // passes find joints 1 and 2 done.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const JointPose& p = pose[*it];
      Mat4 local = Mat4::Trs(p.translation, p.rotation, p.scale);
      int parent = sk.parents[*it];
      placed[*it] =
          (parent >= 0 && static_cast<size_t>(parent) < n ? placed[static_cast<size_t>(parent)]
                                                          : mesh.skeletonRoot) *
          local;
      done[*it] = 1;
    }
  }
  return placed;
}

std::vector<Mat4> SkinningMatrices(const MeshData& mesh, const std::vector<JointPose>& pose) {
  std::vector<Mat4> m = JointPlacements(mesh, pose);
  for (size_t j = 0; j < m.size() && j < mesh.skeleton.inverseBind.size(); ++j) {
    Mat4 inverseBind;
    std::copy(mesh.skeleton.inverseBind[j].begin(), mesh.skeleton.inverseBind[j].end(),
              inverseBind.m);
    // The inverse bind acts on the vertex first, taking it into the joint's space. A joint without
    // one keeps its bare placement.
    m[j] = m[j] * inverseBind;
  }
  return m;
}

Vec3 SkinPoint(const std::vector<Mat4>& skinning, const VertexSkin& skin, Vec3 position) {
  Vec3 out;
  for (size_t k = 0; k < 4; ++k) {
    float w = skin.weights[k];
    // A skipped influence is not made up for by the others, so the remaining weights then sum to
    // less than 1.
    if (w <= 0 || skin.joints[k] >= skinning.size()) continue;
    out += skinning[skin.joints[k]].TransformPoint(position) * w;
  }
  return out;
}

bool PosedBounds(const MeshData& mesh, const std::vector<Mat4>& skinning, Vec3& min, Vec3& max) {
  bool any = false;
  for (const MeshPart& part : mesh.parts) {
    // A skinned part ignores its own transform, since the joints already carry its vertices into
    // mesh space.
    const bool skinned = part.skin.size() == part.vertices.size() && !skinning.empty();
    for (size_t i = 0; i < part.vertices.size(); ++i) {
      Vec3 p = skinned ? SkinPoint(skinning, part.skin[i], part.vertices[i].position)
                       : part.transform.TransformPoint(part.vertices[i].position);
      // The first vertex seeds both corners; without any vertex, min and max stay untouched.
      if (!any) {
        min = max = p;
        any = true;
        continue;
      }
      min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
      max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
  }
  return any;
}

}  // namespace seam::gfx
