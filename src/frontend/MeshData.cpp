/*
 * Builds triangle meshes in memory for the built-in shapes, lathes and extrusions, and measures
 * and orients them. BuildShape fills one part: round shapes are outlines in the (radius, height)
 * plane that Revolve turns around the y axis, while flat faces come from AddQuad and from Extrude,
 * whose caps are cut up by TriangulatePolygon. The helpers give outward normals but need not agree
 * on winding, because BuildShape finishes with OrientByNormals, which turns each triangle to suit
 * its normals. Nothing is kept between calls.
 */
#include "frontend/MeshData.h"

#include <algorithm>
#include <cmath>

namespace seam::gfx {

namespace {

constexpr float kPi = 3.14159265358979f;

// The normal need not have unit length: the cone and the smooth lathe points pass longer ones, and
// Revolve normalises after turning them.
struct ProfilePoint {
  float r, h;    // radius from the up axis, height
  float nr, nh;  // outward normal in the (radius, height) plane
};
using Polyline = std::vector<ProfilePoint>;

// Turns each polyline around the up axis; consecutive points are joined by a band.
void Revolve(MeshPart& part, const std::vector<Polyline>& lines, int segments) {
  segments = std::clamp(segments, 3, 256);
  for (const Polyline& line : lines) {
    if (line.size() < 2) continue;
    // Texture v follows the distance travelled along the outline, not the point number, so
    // unevenly spaced points do not stretch the image.
    float total = 0;
    std::vector<float> along{0};
    for (size_t i = 1; i < line.size(); ++i) {
      total += std::hypot(line[i].r - line[i - 1].r, line[i].h - line[i - 1].h);
      along.push_back(total);
    }
    // Each line gets its own vertices, even where two lines meet. That is what keeps an edge
    // between them sharp.
    auto base = static_cast<uint32_t>(part.vertices.size());
    for (size_t i = 0; i < line.size(); ++i) {
      // One column more than there are segments: the last repeats the first position with u = 1
      // instead of 0, so the texture does not run backwards across the closing band.
      for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        float c = std::cos(a), sn = std::sin(a);
        const ProfilePoint& p = line[i];
        part.vertices.push_back({{p.r * c, p.h, p.r * sn},
                                 Vec3{p.nr * c, p.nh, p.nr * sn}.Normalized(),
                                 static_cast<float>(s) / static_cast<float>(segments),
                                 total > 0 ? along[i] / total : 0});
      }
    }
    auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i + 1 < line.size(); ++i) {
      for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        // a and b are neighbours on one ring, c and d the points after them on the next. With 3
        // segments a row has 4 vertices, so base 0, i = 1, s = 2 gives a = 6, b = 7, c = 10, d =
        // 11.
        uint32_t a = base + i * row + s, b = a + 1, c = a + row, d = c + 1;
        part.indices.insert(part.indices.end(), {a, c, b, b, c, d});
      }
    }
  }
}

ProfilePoint Ring(float r, float h, float nr, float nh) {
  return {r, h, nr, nh};
}

// A round outline from angle a0 to a1 (radians, 0 = outward, pi/2 = up) around a centre.
void Arc(Polyline& line, float centreH, float radius, float a0, float a1, int steps) {
  // Both ends are included, so `steps` adds steps + 1 points. They are appended, which lets the
  // capsule chain two arcs in one line.
  for (int i = 0; i <= steps; ++i) {
    float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
    line.push_back(
        Ring(radius * std::cos(a), centreH + radius * std::sin(a), std::cos(a), std::sin(a)));
  }
}

// A designer's profile: bands between its points, smooth across gentle bends and creased at
// sharp ones, with flat caps where the ends stand off the axis.
std::vector<Polyline> ProfileLines(const std::vector<std::array<float, 2>>& pts) {
  // Needs at least two points, as BuildShape checks, since segment and end points are read without
  // a test here.
  std::vector<Polyline> lines;
  size_t n = pts.size();
  auto segNormal = [&](size_t i) {  // outward normal of segment i -> i+1
    float dr = pts[i + 1][0] - pts[i][0], dh = pts[i + 1][1] - pts[i][1];
    float len = std::hypot(dr, dh);
    // Two equal points have no direction; a fixed normal avoids dividing by zero.
    if (len == 0) return std::array<float, 2>{1, 0};
    return std::array<float, 2>{dh / len, -dr / len};
  };
  Polyline current;
  for (size_t i = 0; i + 1 < n; ++i) {
    auto ni = segNormal(i);
    if (current.empty()) current.push_back(Ring(pts[i][0], pts[i][1], ni[0], ni[1]));
    if (i + 2 < n) {
      auto nj = segNormal(i + 1);
      float cosAngle = ni[0] * nj[0] + ni[1] * nj[1];
      // The dot product of unit normals is the cosine of the bend: a right angle gives 0 and
      // creases, a 20 degree bend gives 0.94 and stays smooth.
      if (cosAngle > 0.82f) {  // under about 35 degrees: one smooth vertex
        // The sum points midway between both normals. The line stays open, so the next segment
        // continues from this vertex.
        current.push_back(Ring(pts[i + 1][0], pts[i + 1][1], ni[0] + nj[0], ni[1] + nj[1]));
        continue;
      }
    }
    // At a crease or at the last segment the line ends with this segment's normal; the next pass
    // starts a new line at the same point with its own normal.
    current.push_back(Ring(pts[i + 1][0], pts[i + 1][1], ni[0], ni[1]));
    lines.push_back(std::move(current));
    current.clear();
  }
  // The first point is capped facing down and the last facing up. An end on the axis is already
  // closed and gets no cap.
  if (pts.front()[0] > 0) {
    lines.push_back({Ring(0, pts.front()[1], 0, -1), Ring(pts.front()[0], pts.front()[1], 0, -1)});
  }
  if (pts.back()[0] > 0) {
    lines.push_back({Ring(pts.back()[0], pts.back()[1], 0, 1), Ring(0, pts.back()[1], 0, 1)});
  }
  return lines;
}

// Corners go around the quad in order, and the split runs from a to c. The four vertices are not
// shared with other faces, so the normal stays flat.
void AddQuad(MeshPart& part, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  auto base = static_cast<uint32_t>(part.vertices.size());
  part.vertices.push_back({a, n, 0, 0});
  part.vertices.push_back({b, n, 1, 0});
  part.vertices.push_back({c, n, 1, 1});
  part.vertices.push_back({d, n, 0, 1});
  part.indices.insert(part.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Box(MeshPart& part) {
  const float h = 0.5f;
  AddQuad(part, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
  AddQuad(part, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
  AddQuad(part, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
  AddQuad(part, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
  AddQuad(part, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
  AddQuad(part, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
}

// Shoelace sum, positive for counter-clockwise outlines: the square (0,0), (1,0), (1,1), (0,1)
// gives 1, and the reverse order gives -1.
float SignedArea(const std::vector<std::array<float, 2>>& p) {
  float a = 0;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    a += p[j][0] * p[i][1] - p[i][0] * p[j][1];
  }
  return a / 2;
}

// Expects a positive depth, because the caps below tell back from front by the sign of z.
void Extrude(MeshPart& part, const std::vector<std::array<float, 2>>& outline, float depth) {
  float z0 = -depth / 2, z1 = depth / 2;
  bool ccw = SignedArea(outline) > 0;
  size_t n = outline.size();
  for (size_t i = 0; i < n; ++i) {
    const auto& p = outline[i];
    const auto& q = outline[(i + 1) % n];
    float dx = q[0] - p[0], dy = q[1] - p[1];
    float len = std::hypot(dx, dy);
    // A repeated point makes an edge without length, which has no normal and needs no wall.
    if (len == 0) continue;
    // Outward: to the right of the edge for a counter-clockwise outline.
    Vec3 normal = ccw ? Vec3{dy / len, -dx / len, 0} : Vec3{-dy / len, dx / len, 0};
    AddQuad(part, {p[0], p[1], z0}, {q[0], q[1], z0}, {q[0], q[1], z1}, {p[0], p[1], z1}, normal);
  }
  // Both caps use the same triangles; the winding of the one that faces the wrong way is put right
  // later by OrientByNormals.
  std::vector<uint32_t> tri = TriangulatePolygon(outline);
  for (float z : {z0, z1}) {
    auto base = static_cast<uint32_t>(part.vertices.size());
    Vec3 normal{0, 0, z < 0 ? -1.0f : 1.0f};
    // The caps take outline coordinates as texture coordinates, so an outline wider than 1 repeats
    // the image, while each wall stretches it once from 0 to 1.
    for (const auto& p : outline) part.vertices.push_back({{p[0], p[1], z}, normal, p[0], p[1]});
    for (uint32_t i : tri) part.indices.push_back(base + i);
  }
}

}  // namespace

size_t MeshData::TriangleCount() const {
  size_t n = 0;
  for (const MeshPart& p : parts) n += p.indices.size() / 3;
  return n;
}

// Part transforms are applied, so the box is in mesh space. Without vertices it returns false and
// leaves min and max untouched.
bool MeshData::Bounds(Vec3& min, Vec3& max) const {
  bool any = false;
  for (const MeshPart& p : parts) {
    for (const Vertex& v : p.vertices) {
      Vec3 w = p.transform.TransformPoint(v.position);
      if (!any) {
        min = max = w;
        any = true;
      }
      min = {std::min(min.x, w.x), std::min(min.y, w.y), std::min(min.z, w.z)};
      max = {std::max(max.x, w.x), std::max(max.y, w.y), std::max(max.z, w.z)};
    }
  }
  return any;
}

// Summing the three normals judges a smooth triangle by its average direction. The Plane's first
// triangle has a cross product of (0, 1, 0) along its upward normal, so it is swapped. Triangles
// without area give 0 and stay as they are.
void OrientByNormals(MeshPart& part) {
  auto& idx = part.indices;
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vertex& a = part.vertices[idx[i]];
    const Vertex& b = part.vertices[idx[i + 1]];
    const Vertex& c = part.vertices[idx[i + 2]];
    Vec3 face = Vec3::Cross(b.position - a.position, c.position - a.position);
    // In the engine's left-handed space a front face's cross product points away from the
    // viewer, against the outward normal.
    if (Vec3::Dot(face, a.normal + b.normal + c.normal) > 0) std::swap(idx[i + 1], idx[i + 2]);
  }
}

// Ear clipping: cuts off a convex corner that holds no other point until three remain. Works on
// indices, so the result refers to the caller's points; fewer than three points give none.
std::vector<uint32_t> TriangulatePolygon(const std::vector<std::array<float, 2>>& points) {
  std::vector<uint32_t> out;
  size_t n = points.size();
  if (n < 3) return out;
  std::vector<uint32_t> ring(n);
  for (uint32_t i = 0; i < n; ++i) ring[i] = i;
  // The corner tests assume counter-clockwise order, where a convex corner has a positive cross
  // product.
  if (SignedArea(points) < 0) std::reverse(ring.begin(), ring.end());
  auto cross = [&](uint32_t a, uint32_t b, uint32_t c) {
    const auto &p = points[a], &q = points[b], &r = points[c];
    return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
  };
  // A point on an edge counts as inside and blocks the ear.
  auto inside = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t p) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
  };
  size_t guard = 0;
  // For the unit square the first pass clips (3, 0, 1) and leaves the ring 1, 2, 3, which becomes
  // the second triangle.
  while (ring.size() > 3 && guard++ < n * n) {
    bool clipped = false;
    for (size_t i = 0; i < ring.size(); ++i) {
      uint32_t a = ring[(i + ring.size() - 1) % ring.size()], b = ring[i],
               c = ring[(i + 1) % ring.size()];
      if (cross(a, b, c) <= 0) continue;  // a reflex or flat corner is no ear
      bool empty = true;
      for (uint32_t p : ring) {
        if (p != a && p != b && p != c && inside(a, b, c, p)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.insert(out.end(), {a, b, c});
      ring.erase(ring.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not a simple polygon: keep what was clipped
  }
  // When clipping stopped early more than three corners remain, and nothing is added for them.
  if (ring.size() == 3) out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

// The fixed shapes fit within half a unit of the origin; lathes and extrusions keep the designer's
// sizes. On failure `problem` is set and the result has no parts.
MeshData BuildShape(const Mesh& mesh, std::string& problem) {
  problem.clear();
  MeshData data;
  MeshPart part;
  int seg = std::clamp(mesh.segments, 3, 256);
  switch (mesh.Resolved()) {
    case MeshShape::Auto:
    case MeshShape::Model:
    case MeshShape::Box:
      Box(part);
      break;
    case MeshShape::Sphere: {
      Polyline line;
      // The outline covers half a circle from pole to pole, so half the segment count gives steps
      // of similar angle: 32 around, 16 down. Low counts are held at 4.
      Arc(line, 0, 0.5f, -kPi / 2, kPi / 2, std::max(4, seg / 2));
      Revolve(part, {line}, seg);
      break;
    }
    case MeshShape::Capsule: {
      Polyline line;
      int steps = std::max(3, seg / 4);
      // The first arc ends and the second begins at radius 0.25, at heights -0.25 and 0.25. The
      // band Revolve puts between those two points is the straight wall.
      Arc(line, -0.25f, 0.25f, -kPi / 2, 0, steps);
      Arc(line, 0.25f, 0.25f, 0, kPi / 2, steps);
      Revolve(part, {line}, seg);
      break;
    }
    case MeshShape::Cylinder:
      // Wall and caps are separate lines so that the rims stay sharp.
      Revolve(part,
              {{Ring(0.5f, -0.5f, 1, 0), Ring(0.5f, 0.5f, 1, 0)},
               {Ring(0, -0.5f, 0, -1), Ring(0.5f, -0.5f, 0, -1)},
               {Ring(0.5f, 0.5f, 0, 1), Ring(0, 0.5f, 0, 1)}},
              seg);
      break;
    case MeshShape::Cone: {
      // The slant runs (-0.5, 1) in radius and height, and (1, 0.5) is perpendicular to it: -0.5 +
      // 0.5 = 0.
      float nr = 1, nh = 0.5f;  // slant normal of a cone 1 high with radius 0.5
      Revolve(part,
              {{Ring(0.5f, -0.5f, nr, nh), Ring(0, 0.5f, nr, nh)},
               {Ring(0, -0.5f, 0, -1), Ring(0.5f, -0.5f, 0, -1)}},
              seg);
      break;
    }
    case MeshShape::Torus: {
      Polyline line;
      // The tube of radius 0.15 around 0.35 reaches from 0.2 to 0.5. The last point repeats the
      // first to close it.
      int steps = std::max(6, seg / 2);
      for (int i = 0; i <= steps; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
        line.push_back(
            Ring(0.35f + 0.15f * std::cos(a), 0.15f * std::sin(a), std::cos(a), std::sin(a)));
      }
      Revolve(part, {line}, seg);
      break;
    }
    case MeshShape::Plane:
      AddQuad(part, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f},
              {0, 1, 0});
      break;
    case MeshShape::Quad:
      // Faces -z, towards a viewer looking along +z.
      AddQuad(part, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0},
              {0, 0, -1});
      break;
    case MeshShape::Lathe:
      if (mesh.profile.size() < 2) {
        problem = "a lathe needs at least two profile points, it has " +
                  std::to_string(mesh.profile.size());
        break;
      }
      Revolve(part, ProfileLines(mesh.profile), seg);
      break;
    case MeshShape::Extrusion:
      if (mesh.outline.size() < 3) {
        problem = "an extrusion needs at least three outline points, it has " +
                  std::to_string(mesh.outline.size());
        break;
      }
      // A depth of zero or less becomes 1, which keeps the two caps apart.
      Extrude(part, mesh.outline, mesh.depth > 0 ? mesh.depth : 1);
      break;
  }
  OrientByNormals(part);
  // An empty part is left out, so a failed shape has no parts at all.
  if (!part.indices.empty()) data.parts.push_back(std::move(part));
  return data;
}

}  // namespace seam::gfx
