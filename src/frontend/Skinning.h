#pragma once
// Joint matrices of a posed skeleton, and the vertices they move. A skinning matrix takes a
// vertex from where the file binds it to where the posed joint carries it, in mesh space.

#include <vector>

#include "frontend/Mat4.h"
#include "frontend/MeshData.h"
#include "platform/render/Skeleton.h"

namespace seam::gfx {

// Each joint's placement in mesh space for `pose` (one entry per joint of `mesh.skeleton`).
std::vector<Mat4> JointPlacements(const MeshData& mesh, const std::vector<JointPose>& pose);
// Placements times inverse bind matrices: what the vertex shader blends.
std::vector<Mat4> SkinningMatrices(const MeshData& mesh, const std::vector<JointPose>& pose);
// A vertex position moved by its weighted joints.
Vec3 SkinPoint(const std::vector<Mat4>& skinning, const VertexSkin& skin, Vec3 position);
// Bounds in mesh space of every vertex as posed (rigid parts by their placement); false when
// the mesh has no vertices. Culling and shadows take these in place of the rest bounds.
bool PosedBounds(const MeshData& mesh, const std::vector<Mat4>& skinning, Vec3& min, Vec3& max);

}  // namespace seam::gfx
