/*
 * Converts a glTF file, JSON or binary, into a ModelResult in the engine's mirrored axes.
 * LoadModel checks and parses the bytes, then has a Reader walk the node tree from the scene's
 * roots: Node accumulates placements and hands geometry to Primitive, which fills mesh parts. Skin
 * must run after the whole walk, because it needs the skin the walk chose, the recorded node
 * placements and the finished parts. Features that cannot be used are named once in the skipped
 * list while the rest is still drawn. A bad skin costs the pose, not the model.
 */
#include "frontend/ModelLoader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "frontend/Skinning.h"
#include "platform/data/GltfSideFiles.h"

namespace seam::gfx {

namespace {

namespace fs = std::filesystem;

// The engine's axes from glTF's: x mirrored.
Mat4 MirrorX(const Mat4& m) {
  // Same as S * m * S with S = diag(-1, 1, 1, 1): the first row and the first column change sign,
  // and the corner element, negated twice, stays. A translation (2, 3, 4) becomes (-2, 3, 4).
  Mat4 r = m;
  for (int i = 0; i < 4; ++i) {
    if (i != 0) {
      r.at(0, i) = -r.at(0, i);
      r.at(i, 0) = -r.at(i, 0);
    }
  }
  return r;
}

// glTF's colour factors are linear; the engine's colours, like its images, are sRGB.
float LinearToSrgb(double linear) {
  // The clamp comes first because pow needs a value that is not negative, and factors above 1 have
  // no place in the range. The linear value 0.5 gives 1.055 * 0.749 - 0.055, about 0.735.
  double c = std::clamp(linear, 0.0, 1.0);
  return static_cast<float>(c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

// glTF stores matrices by column, as Mat4 does, so the 16 numbers are copied in order. A full
// matrix wins over separate parts; a part that is missing or of the wrong length keeps its neutral
// value. The result is still in glTF's axes, and MirrorX is applied later to the finished product.
Mat4 NodeMatrix(const tinygltf::Node& node) {
  Mat4 m;
  if (node.matrix.size() == 16) {
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
    return m;
  }
  Vec3 t{0, 0, 0}, s{1, 1, 1};
  Quat q = Quat::Identity();
  if (node.translation.size() == 3) {
    t = {static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
         static_cast<float>(node.translation[2])};
  }
  if (node.rotation.size() == 4) {
    q = {static_cast<float>(node.rotation[0]), static_cast<float>(node.rotation[1]),
         static_cast<float>(node.rotation[2]), static_cast<float>(node.rotation[3])};
  }
  if (node.scale.size() == 3) {
    s = {static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
         static_cast<float>(node.scale[2])};
  }
  return Mat4::Trs(t, q, s);
}

// Holds the state of one conversion. Use one Reader per file, call Node for each root and then
// Skin once; the model and the result must outlive it.
class Reader {
 public:
  Reader(const tinygltf::Model& model, ModelResult& out)
      : model_(model), out_(out), nodeWorld_(model.nodes.size()) {}

  void Skip(const std::string& what) {
    if (std::find(out_.skipped.begin(), out_.skipped.end(), what) == out_.skipped.end())
      out_.skipped.push_back(what);
  }

  // Reads `comps` floats per element of an accessor; false when it cannot be read.
  bool Floats(int accessorIndex, int comps, std::vector<float>& values) {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model_.accessors.size()))
      return false;
    const tinygltf::Accessor& a = model_.accessors[static_cast<size_t>(accessorIndex)];
    if (a.sparse.isSparse) Skip("sparse accessors");
    int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (have < comps) return false;
    const unsigned char* base = nullptr;
    size_t stride = 0, size = 0;
    int compSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (compSize <= 0) return false;
    if (!Locate(a, have * compSize, base, stride, size)) return false;
    values.resize(a.count * static_cast<size_t>(comps));
    for (size_t i = 0; i < a.count; ++i) {
      const unsigned char* e = base + i * stride;
      for (int c = 0; c < comps; ++c) {
        const unsigned char* p = e + static_cast<size_t>(c * compSize);
        float v = 0;
        switch (a.componentType) {
          case TINYGLTF_COMPONENT_TYPE_FLOAT:
            std::memcpy(&v, p, 4);
            break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            v = *p / (a.normalized ? 255.0f : 1.0f);
            break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p, 2);
            v = s / (a.normalized ? 65535.0f : 1.0f);
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_BYTE: {
            auto s = static_cast<int8_t>(*p);
            // The signed range reaches one step further down than up: -128 / 127 is about -1.008,
            // so it is held at -1.
            v = a.normalized ? std::max(s / 127.0f, -1.0f) : s;
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t s;
            std::memcpy(&s, p, 2);
            v = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
            break;
          }
          default:
            return false;
        }
        values[i * static_cast<size_t>(comps) + static_cast<size_t>(c)] = v;
      }
    }
    return true;
  }

  // Widens 8, 16 and 32 bit indices to 32 bits. Whether each index has a vertex is not checked
  // here, since the vertex count is unknown; Primitive does that.
  bool Indices(int accessorIndex, std::vector<uint32_t>& out) {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model_.accessors.size()))
      return false;
    const tinygltf::Accessor& a = model_.accessors[static_cast<size_t>(accessorIndex)];
    int compSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (compSize <= 0 || a.type != TINYGLTF_TYPE_SCALAR) return false;
    const unsigned char* base = nullptr;
    size_t stride = 0, size = 0;
    if (!Locate(a, compSize, base, stride, size)) return false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
      const unsigned char* p = base + i * stride;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          out[i] = *p;
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t s;
          std::memcpy(&s, p, 2);
          out[i] = s;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
          std::memcpy(&out[i], p, 4);
          break;
        default:
          return false;
      }
    }
    return true;
  }

  void Node(int index, const Mat4& parent, int depth) {
    // The depth limit stops the recursion when a broken file makes a node its own descendant.
    if (index < 0 || index >= static_cast<int>(model_.nodes.size()) || depth > 64) return;
    const tinygltf::Node& node = model_.nodes[static_cast<size_t>(index)];
    Mat4 world = parent * NodeMatrix(node);
    // Recorded for skin reading, which needs the placement of the node above the root joint. Nodes
    // the walk does not reach keep the identity.
    nodeWorld_[static_cast<size_t>(index)] = world;
    bool skinned = false;
    if (node.skin >= 0 && node.mesh >= 0) {
      // The first skin met on a mesh node is the one used. A mesh with another skin is still
      // drawn, as a rigid part.
      if (skin_ < 0) skin_ = node.skin;
      skinned = node.skin == skin_;
      if (!skinned) Skip("skins after the first");
    }
    if (node.mesh >= 0 && node.mesh < static_cast<int>(model_.meshes.size())) {
      for (const tinygltf::Primitive& p : model_.meshes[static_cast<size_t>(node.mesh)].primitives)
        Primitive(p, world, skinned);
    }
    // Gives this node's number to the parts Primitive just added; existing entries stay. With 2
    // parts before and 3 added, entries 2 to 4 get it. It has to happen before the children are
    // visited, or their numbers would fill these places.
    partNodes_.resize(out_.mesh.parts.size(), index);
    for (int child : node.children) Node(child, world, depth + 1);
  }

  // Finds the bytes of an accessor through its buffer view. elementSize is the packed size of one
  // element and serves as the stride when the view states none; base is set just on success.
  bool Locate(const tinygltf::Accessor& a, int elementSize, const unsigned char*& base,
              size_t& stride, size_t& size) {
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model_.bufferViews.size()))
      return false;
    const tinygltf::BufferView& view = model_.bufferViews[static_cast<size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model_.buffers.size())) return false;
    const auto& data = model_.buffers[static_cast<size_t>(view.buffer)].data;
    stride = view.byteStride ? view.byteStride : static_cast<size_t>(elementSize);
    size_t start = view.byteOffset + a.byteOffset;
    // The last element needs its own bytes but no padding after it: 3 elements of 12 bytes with a
    // stride of 32 take 2 * 32 + 12 = 76.
    size = a.count == 0 ? 0 : (a.count - 1) * stride + static_cast<size_t>(elementSize);
    if (start > data.size() || size > data.size() - start || a.byteOffset + size > view.byteLength)
      return false;
    base = data.data() + start;
    return true;
  }

  // Returns an index into mesh.images, -1 when the texture names no image, or kMissingImage when
  // the image exists but cannot be used. Each source image is converted once, and textures that
  // share it share the slot.
  int Image(int textureIndex) {
    if (textureIndex < 0 || textureIndex >= static_cast<int>(model_.textures.size())) return -1;
    int source = model_.textures[static_cast<size_t>(textureIndex)].source;
    if (source < 0 || source >= static_cast<int>(model_.images.size())) return -1;
    auto found = imageSlots_.find(source);
    if (found != imageSlots_.end()) return found->second;
    const tinygltf::Image& img = model_.images[static_cast<size_t>(source)];
    int slot = -1;
    if (img.width > 0 && img.height > 0 && img.component >= 1 && img.component <= 4 &&
        (img.bits == 8 || img.bits == 16)) {
      size_t bytes = static_cast<size_t>(img.bits / 8);
      size_t pixels = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
      if (img.image.size() >= pixels * static_cast<size_t>(img.component) * bytes) {
        MeshImage out;
        out.width = img.width;
        out.height = img.height;
        out.rgba.resize(pixels * 4);
        for (size_t i = 0; i < pixels; ++i) {
          uint8_t c[4] = {0, 0, 0, 255};
          for (int k = 0; k < img.component; ++k) {
            // 16-bit channels keep their high byte (little-endian storage).
            size_t at = (i * static_cast<size_t>(img.component) + static_cast<size_t>(k)) * bytes;
            // For a 16-bit RGB image, channel 1 of pixel 2 starts at (2 * 3 + 1) * 2 = 14 and its
            // high byte is at 15; with 8 bits the last byte is the only one.
            c[k] = img.image[at + bytes - 1];
          }
          if (img.component == 1) c[1] = c[2] = c[0];
          if (img.component == 2) {
            // Grey with alpha: the second channel has to move to alpha before grey overwrites it.
            c[3] = c[1];
            c[1] = c[2] = c[0];
          }
          std::memcpy(&out.rgba[i * 4], c, 4);
        }
        slot = static_cast<int>(out_.mesh.images.size());
        out_.mesh.images.push_back(std::move(out));
      }
    }
    if (slot < 0) {
      // The part still draws, with the checker, so a missing picture shows where it belongs.
      slot = kMissingImage;
      // A data URI holds the picture itself, so it is named by its number and its long text stays
      // out of the log.
      const bool inside = img.uri.empty() || img.uri.rfind("data:", 0) == 0;
      Skip("the image " + (inside ? "#" + std::to_string(source) + " inside the file" : img.uri) +
           " (missing or not an image; drawn as a magenta checker)");
    }
    imageSlots_[source] = slot;
    return slot;
  }

  // Reads the skin the skinned parts use and the clips that move its joints. A skin that
  // cannot be used leaves every part rigid, drawn where the file places it.
  void Skin() {
    if (skin_ < 0 || skin_ >= static_cast<int>(model_.skins.size())) {
      if (!model_.animations.empty()) Skip("animations");
      return;
    }
    // Checks the skin and fills the skeleton and jointOfNode_ as it goes. It can stop halfway,
    // which is why a fault clears the skeleton again.
    std::string fault = SkinFault();
    if (!fault.empty()) {
      for (MeshPart& part : out_.mesh.parts) part.skin.clear();
      out_.mesh.skeleton = {};
      Skip("skins");
      out_.skinError = fault;
      return;
    }
    for (const tinygltf::Animation& a : model_.animations) Clip(a);
    BindRigidParts();
  }

  // A rigid part on a node under a joint follows that joint: it becomes a part weighted wholly
  // to the joint, its vertices put where the joint's rest placement and inverse bind matrix
  // carry them back to the node's place, so it rests where the file puts it and moves as the
  // joint moves from its rest.
  void BindRigidParts() {
    std::vector<int> parentOf(model_.nodes.size(), -1);
    for (size_t i = 0; i < model_.nodes.size(); ++i) {
      for (int c : model_.nodes[i].children) {
        if (c >= 0 && c < static_cast<int>(parentOf.size()))
          parentOf[static_cast<size_t>(c)] = static_cast<int>(i);
      }
    }
    const Skeleton& sk = out_.mesh.skeleton;
    std::vector<Mat4> rest;
    for (size_t i = 0; i < out_.mesh.parts.size() && i < partNodes_.size(); ++i) {
      MeshPart& part = out_.mesh.parts[i];
      if (!part.skin.empty()) continue;
      int joint = -1;
      // Climbs from the part's node to the nearest joint, the node itself included. The step limit
      // ends the climb if the parent links run in a circle.
      for (int n = partNodes_[i], steps = 0; n >= 0 && joint < 0 && steps < 64;
           n = parentOf[static_cast<size_t>(n)], ++steps) {
        joint = jointOfNode_[static_cast<size_t>(n)];
      }
      if (joint < 0) continue;
      if (rest.empty()) rest = JointPlacements(out_.mesh, sk.rest);
      Mat4 inverseBind;
      std::copy(sk.inverseBind[static_cast<size_t>(joint)].begin(),
                sk.inverseBind[static_cast<size_t>(joint)].end(), inverseBind.m);
      // In the rest pose the joint's matrix is bound, so a vertex moved by bound.AffineInverse() *
      // part.transform ends at part.transform * v, its place in the file. If the joint rests at
      // its bind placement, bound is the identity and the vertices simply move into mesh space.
      const Mat4 bound = rest[static_cast<size_t>(joint)] * inverseBind;
      const Mat4 toBind = bound.AffineInverse() * part.transform;
      for (Vertex& v : part.vertices) {
        v.position = toBind.TransformPoint(v.position);
        const Vec3 n = toBind.TransformDirection(v.normal);
        v.normal = n.SqrMagnitude() > 0 ? n.Normalized() : Vec3{0, 1, 0};
      }
      VertexSkin whole;
      whole.joints[0] = static_cast<uint8_t>(joint);
      whole.weights[0] = 1;
      part.skin.assign(part.vertices.size(), whole);
      // Drawn unposed, the part takes this transform, which undoes the change to its vertices.
      part.transform = bound;
    }
  }

  std::string SkinFault() {
    const tinygltf::Skin& skin = model_.skins[static_cast<size_t>(skin_)];
    const size_t count = skin.joints.size();
    if (count == 0) return "the skin has no joints";
    // Joint numbers are stored as bytes in VertexSkin, which gives 0 to 255.
    if (count > 256) return "the skin has more than 256 joints";
    if (skinPartsBroken_) return "a skinned mesh lacks readable JOINTS_0 and WEIGHTS_0";
    std::vector<int> parentOf(model_.nodes.size(), -1);
    for (size_t i = 0; i < model_.nodes.size(); ++i) {
      for (int c : model_.nodes[i].children) {
        if (c >= 0 && c < static_cast<int>(parentOf.size()))
          parentOf[static_cast<size_t>(c)] = static_cast<int>(i);
      }
    }
    Skeleton& sk = out_.mesh.skeleton;
    jointOfNode_.assign(model_.nodes.size(), -1);
    for (size_t j = 0; j < count; ++j) {
      int n = skin.joints[j];
      if (n < 0 || n >= static_cast<int>(model_.nodes.size())) return "a joint names no node";
      if (jointOfNode_[static_cast<size_t>(n)] >= 0) return "a node is a joint twice";
      jointOfNode_[static_cast<size_t>(n)] = static_cast<int>(j);
    }
    std::vector<float> ibm;
    if (skin.inverseBindMatrices >= 0) {
      if (!Floats(skin.inverseBindMatrices, 16, ibm) || ibm.size() < count * 16)
        return "the inverse bind matrices are missing or fewer than the joints";
    }
    bool rootPlaced = false;
    for (size_t j = 0; j < count; ++j) {
      const tinygltf::Node& node = model_.nodes[static_cast<size_t>(skin.joints[j])];
      // JointPose has separate translation, rotation and scale, and nothing here splits a matrix
      // into them.
      if (node.matrix.size() == 16) return "a joint is placed by a matrix, not by parts";
      // PrepareModels matches joints by name, so a nameless one gets a name from its position in
      // the skin.
      sk.names.push_back(node.name.empty() ? "joint" + std::to_string(j) : node.name);
      int parentNode = parentOf[static_cast<size_t>(skin.joints[j])];
      // A joint is a root when the node above it is no joint. For joints at nodes 5 and 6, with 6
      // under 5 and 5 under a plain node 4, the parents are -1 and 0, and skeletonRoot is node 4's
      // placement.
      int parent = parentNode >= 0 ? jointOfNode_[static_cast<size_t>(parentNode)] : -1;
      sk.parents.push_back(parent);
      if (parent < 0 && !rootPlaced) {
        rootPlaced = true;
        out_.mesh.skeletonRoot = parentNode >= 0
                                     ? MirrorX(nodeWorld_[static_cast<size_t>(parentNode)])
                                     : Mat4::Identity();
      }
      JointPose rest;
      if (node.translation.size() == 3) Mirror(JointProperty::Translation, node.translation, rest);
      if (node.rotation.size() == 4) Mirror(JointProperty::Rotation, node.rotation, rest);
      if (node.scale.size() == 3) Mirror(JointProperty::Scale, node.scale, rest);
      sk.rest.push_back(rest);
      Mat4 inverseBind;
      // Without the accessor the matrix stays the identity. Each joint has 16 floats by column, so
      // joint 2 starts at 32.
      if (!ibm.empty()) std::copy(&ibm[j * 16], &ibm[j * 16] + 16, inverseBind.m);
      inverseBind = MirrorX(inverseBind);
      std::array<float, 16> m;
      std::copy(inverseBind.m, inverseBind.m + 16, m.begin());
      sk.inverseBind.push_back(m);
    }
    for (int j = 0; j < static_cast<int>(count); ++j) {
      // A loop in the parents would never reach a root.
      int at = j;
      for (size_t steps = 0; at >= 0; ++steps) {
        // An unbroken chain passes each joint at most once, so more steps than joints proves a
        // loop.
        if (steps > count) return "the joints' parents form a loop";
        at = sk.parents[static_cast<size_t>(at)];
      }
    }
    for (const MeshPart& part : out_.mesh.parts) {
      for (const VertexSkin& v : part.skin) {
        for (int k = 0; k < 4; ++k) {
          // Only influences with weight are checked. Primitive does not compare them with the
          // joint count, which is settled here.
          if (v.weights[static_cast<size_t>(k)] > 0 && v.joints[static_cast<size_t>(k)] >= count)
            return "a vertex names joint " + std::to_string(v.joints[static_cast<size_t>(k)]) +
                   " of " + std::to_string(count);
        }
      }
    }
    return "";
  }

  // Applies the x mirror to one pose property. A translation changes the sign of x. A rotation
  // keeps x and w and changes y and z, as mirroring x reverses turns about y and z: a quarter turn
  // about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707). Scale has no direction and
  // stays.
  template <typename Values>
  static void Mirror(JointProperty property, const Values& v, JointPose& pose) {
    auto f = [&](size_t i) { return static_cast<float>(v[i]); };
    switch (property) {
      case JointProperty::Translation:
        pose.translation = {-f(0), f(1), f(2)};
        break;
      case JointProperty::Rotation:
        pose.rotation = {f(0), -f(1), -f(2), f(3)};
        break;
      case JointProperty::Scale:
        pose.scale = {f(0), f(1), f(2)};
        break;
    }
  }

  void Clip(const tinygltf::Animation& a) {
    SkeletalClip clip;
    clip.name = a.name;
    for (const tinygltf::AnimationChannel& ch : a.channels) {
      int node = ch.target_node;
      if (node < 0 || node >= static_cast<int>(jointOfNode_.size()) ||
          jointOfNode_[static_cast<size_t>(node)] < 0) {
        Skip("animations of nodes outside the skin");
        continue;
      }
      if (ch.sampler < 0 || ch.sampler >= static_cast<int>(a.samplers.size())) continue;
      const tinygltf::AnimationSampler& sm = a.samplers[static_cast<size_t>(ch.sampler)];
      ClipChannel c;
      c.joint = jointOfNode_[static_cast<size_t>(node)];
      if (ch.target_path == "translation")
        c.property = JointProperty::Translation;
      else if (ch.target_path == "rotation")
        c.property = JointProperty::Rotation;
      else if (ch.target_path == "scale")
        c.property = JointProperty::Scale;
      else {
        Skip("animations of " + ch.target_path);
        continue;
      }
      if (sm.interpolation == "STEP")
        c.interpolation = ClipInterpolation::Step;
      else if (sm.interpolation == "CUBICSPLINE")
        c.interpolation = ClipInterpolation::CubicSpline;
      else
        c.interpolation = ClipInterpolation::Linear;
      if (!Floats(sm.input, 1, c.times) || !Floats(sm.output, c.Components(), c.values) ||
          !c.Consistent() || !std::is_sorted(c.times.begin(), c.times.end())) {
        Skip("clip channels that cannot be read");
        continue;
      }
      const size_t n = static_cast<size_t>(c.Components());
      // Flips the same signs as Mirror does. Stepping by one whole vector also covers cubic
      // splines, whose in and out tangents lie beside the values and mirror the same way.
      for (size_t i = 0; i < c.values.size(); i += n) {
        if (c.property == JointProperty::Translation) c.values[i] = -c.values[i];
        if (c.property == JointProperty::Rotation) {
          c.values[i + 1] = -c.values[i + 1];
          c.values[i + 2] = -c.values[i + 2];
        }
      }
      clip.length = std::max(clip.length, c.times.back());
      clip.channels.push_back(std::move(c));
    }
    // Kept even when no channel survived, so FindClip still finds the name and it is not logged as
    // missing.
    out_.mesh.clips.push_back(std::move(clip));
  }

  void Primitive(const tinygltf::Primitive& p, const Mat4& world, bool skinned) {
    if (!p.targets.empty()) Skip("morph targets");
    int mode = p.mode < 0 ? TINYGLTF_MODE_TRIANGLES : p.mode;
    if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
        mode != TINYGLTF_MODE_TRIANGLE_FAN) {
      Skip("points and lines");
      return;
    }
    auto pos = p.attributes.find("POSITION");
    std::vector<float> positions, normals, uvs;
    if (pos == p.attributes.end() || !Floats(pos->second, 3, positions)) {
      Skip("a primitive without readable positions");
      return;
    }
    size_t count = positions.size() / 3;
    auto nrm = p.attributes.find("NORMAL");
    bool hasNormals = nrm != p.attributes.end() && Floats(nrm->second, 3, normals) &&
                      normals.size() == positions.size();
    auto uv = p.attributes.find("TEXCOORD_0");
    bool hasUv = uv != p.attributes.end() && Floats(uv->second, 2, uvs) && uvs.size() == count * 2;

    std::vector<uint32_t> order;
    if (p.indices >= 0) {
      if (!Indices(p.indices, order)) {
        Skip("a primitive with unreadable indices");
        return;
      }
    } else {
      order.resize(count);
      for (uint32_t i = 0; i < count; ++i) order[i] = i;
    }
    std::vector<uint32_t> tris;
    if (mode == TINYGLTF_MODE_TRIANGLES) {
      tris = order;
      // Drops an unfinished triangle at the end: 8 indices become 6.
      tris.resize(tris.size() / 3 * 3);
    } else {
      // Every second strip triangle swaps its first two corners to keep one winding: strip 0 1 2 3
      // 4 gives (0,1,2), (2,1,3), (2,3,4). A fan over 0 1 2 3 gives (0,1,2), (0,2,3).
      for (size_t i = 2; i < order.size(); ++i) {
        if (mode == TINYGLTF_MODE_TRIANGLE_FAN)
          tris.insert(tris.end(), {order[0], order[i - 1], order[i]});
        else if (i % 2 == 0)
          tris.insert(tris.end(), {order[i - 2], order[i - 1], order[i]});
        else
          tris.insert(tris.end(), {order[i - 1], order[i - 2], order[i]});
      }
    }
    for (uint32_t i : tris) {
      // Has to precede the normal loop, which uses these numbers to reach into part.vertices.
      if (i >= count) {
        Skip("a primitive with indices past its vertices");
        return;
      }
    }

    MeshPart part;
    if (skinned) {
      auto js = p.attributes.find("JOINTS_0");
      auto ws = p.attributes.find("WEIGHTS_0");
      std::vector<float> joints, weights;
      if (js == p.attributes.end() || ws == p.attributes.end() || !Floats(js->second, 4, joints) ||
          !Floats(ws->second, 4, weights) || joints.size() != count * 4 ||
          weights.size() != count * 4) {
        // The part can still be added, without a skin; SkinFault later turns the flag into the
        // reason the whole skin is refused.
        skinPartsBroken_ = true;
      } else {
        part.skin.resize(count);
        for (size_t i = 0; i < count && !skinPartsBroken_; ++i) {
          VertexSkin& vs = part.skin[i];
          float sum = 0;
          for (size_t k = 0; k < 4; ++k) {
            float j = joints[i * 4 + k], w = weights[i * 4 + k];
            // The negated comparisons also catch NaN.
            if (!(w >= 0) || !(j >= 0) || j > 255) skinPartsBroken_ = true;
            vs.joints[k] = static_cast<uint8_t>(std::clamp(j, 0.0f, 255.0f));
            vs.weights[k] = w >= 0 ? w : 0;
            sum += vs.weights[k];
          }
          if (!(sum > 1e-6f)) skinPartsBroken_ = true;
          // Scales the weights to add to 1: 2, 1, 1, 0 become 0.5, 0.25, 0.25, 0. A sum near zero
          // divides by 1 instead, and the skin is refused.
          for (float& w : vs.weights) w /= sum > 1e-6f ? sum : 1;
        }
      }
    }
    // Mirrored matrix and mirrored positions belong together: S * W * S applied to S * p gives S *
    // W * p, the file's placement mirrored once.
    part.transform = MirrorX(world);
    part.vertices.resize(count);
    for (size_t i = 0; i < count; ++i) {
      Vertex& v = part.vertices[i];
      v.position = {-positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]};
      if (hasNormals) v.normal = {-normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]};
      if (hasUv) {
        v.u = uvs[i * 2];
        v.v = uvs[i * 2 + 1];
      }
    }
    if (!hasNormals) {
      // Smooth normals from the faces; the mirror already put the winding the engine's way.
      for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vertex &a = part.vertices[tris[i]], &b = part.vertices[tris[i + 1]],
               &c = part.vertices[tris[i + 2]];
        // The cross product's length is twice the triangle's area, so large faces weigh more in
        // the shared normal. The minus makes up for the mirror: corners (0,0,0), (1,0,0), (0,1,0)
        // face +z in the file, but their mirrored cross product points to -z.
        Vec3 n = -Vec3::Cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
      }
    }
    for (Vertex& v : part.vertices) {
      // A vertex whose normal has no length gets straight up, as a zero vector cannot be
      // normalised.
      v.normal = v.normal.SqrMagnitude() > 0 ? v.normal.Normalized() : Vec3{0, 1, 0};
    }
    part.indices = std::move(tris);
    if (p.material >= 0 && p.material < static_cast<int>(model_.materials.size())) {
      part.slot = p.material;
      const tinygltf::Material& m = model_.materials[static_cast<size_t>(p.material)];
      const auto& f = m.pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4) {
        part.baseColor = {LinearToSrgb(f[0]), LinearToSrgb(f[1]), LinearToSrgb(f[2]),
                          static_cast<float>(f[3])};
      }
      if (m.pbrMetallicRoughness.baseColorTexture.index >= 0)
        part.image = Image(m.pbrMetallicRoughness.baseColorTexture.index);
      // glTF's metallic factor is 1 when unstated; a file that does not state it keeps the
      // renderer material's look, as files made without a look in mind expect.
      const bool metal =
          m.values.count("metallicFactor") != 0 && m.pbrMetallicRoughness.metallicFactor >= 0.5;
      const bool glow = std::any_of(m.emissiveFactor.begin(), m.emissiveFactor.end(),
                                    [](double c) { return c > 0; });
      // Glow wins when a material is both metallic and emissive.
      part.look = glow ? PartLook::Glow : metal ? PartLook::Metal : PartLook::Material;
      if (m.normalTexture.index >= 0 || m.emissiveTexture.index >= 0 ||
          m.occlusionTexture.index >= 0 ||
          m.pbrMetallicRoughness.metallicRoughnessTexture.index >= 0)
        Skip("material maps other than the base colour");
    }
    if (!part.indices.empty()) out_.mesh.parts.push_back(std::move(part));
  }

  const tinygltf::Model& model_;
  ModelResult& out_;
  std::map<int, int> imageSlots_;
  std::vector<Mat4> nodeWorld_;   // each node's placement in the file's axes, once visited
  std::vector<int> jointOfNode_;  // the joint each node is, -1 for none
  std::vector<int> partNodes_;    // the node of each part
  int skin_ = -1;                 // the skin the skinned parts use
  bool skinPartsBroken_ = false;
};

// tinygltf's own decoder, but an image it cannot decode leaves the image empty instead of
// refusing the whole model: the part is drawn with the checker and the image is named.
bool DecodeOrLeaveEmpty(tinygltf::Image* image, const int index, std::string* err,
                        std::string* warn, int width, int height, const unsigned char* bytes,
                        int size, void* user) {
  // Marks where this image's messages begin, so that cutting back to it removes them and keeps
  // earlier errors.
  const size_t errAt = err ? err->size() : 0;
  if (tinygltf::LoadImageData(image, index, err, warn, width, height, bytes, size, user))
    return true;
  if (err) err->resize(errAt);
  image->image.clear();
  image->width = image->height = 0;
  // True tells tinygltf to go on; Reader::Image recognises the failure by the zero size.
  return true;
}

}  // namespace

// The result's ok stays false on each early return, with error saying why, and callers should take
// the mesh just when ok is set.
ModelResult LoadModel(const fs::path& file, const fs::path& root) {
  ModelResult result;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    result.error = "cannot open the file";
    return result;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string data = bytes.str();
  if (data.empty()) {
    result.error = "the file is empty";
    return result;
  }
  tinygltf::TinyGLTF gltf;
  // Has to outlive the load, since gltf calls back into it for files beside the model, and
  // Refused() is read afterwards.
  GltfSideFiles sideFiles(root, file);
  gltf.SetFsCallbacks(sideFiles.Callbacks());
  gltf.SetImageLoader(DecodeOrLeaveEmpty, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  const std::string& baseDir = sideFiles.BaseDir();
  // The kind is told by the first four bytes, not by the file's extension.
  bool binary = data.size() >= 4 && data.compare(0, 4, "glTF") == 0;
  bool loaded;
  if (binary) {
    loaded = gltf.LoadBinaryFromMemory(&model, &err, &warn,
                                       reinterpret_cast<const unsigned char*>(data.data()),
                                       static_cast<unsigned int>(data.size()), baseDir);
  } else {
    size_t first = data.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || data[first] != '{') {
      result.error = "not a glTF file (neither glTF JSON nor a .glb container)";
      return result;
    }
    loaded = gltf.LoadASCIIFromString(&model, &err, &warn, data.data(),
                                      static_cast<unsigned int>(data.size()), baseDir);
  }
  if (!loaded) {
    while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
    result.error = err.empty() ? "not a readable glTF file" : err;
    return result;
  }
  // The reader only warns of an image it could not open; one outside the folder refuses the
  // model, as `seamline check` does.
  if (!sideFiles.Refused().empty()) {
    result.error = sideFiles.Refused();
    return result;
  }
  Reader reader(model, result);
  for (const std::string& ext : model.extensionsUsed) reader.Skip("extension " + ext);
  std::vector<int> roots;
  int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
  if (sceneIndex < static_cast<int>(model.scenes.size())) {
    roots = model.scenes[static_cast<size_t>(sceneIndex)].nodes;
  } else {
    // No scene: every node that is nobody's child is a root.
    std::set<int> children;
    for (const auto& n : model.nodes) children.insert(n.children.begin(), n.children.end());
    for (int i = 0; i < static_cast<int>(model.nodes.size()); ++i) {
      if (!children.count(i)) roots.push_back(i);
    }
  }
  for (int r : roots) reader.Node(r, Mat4::Identity(), 0);
  reader.Skin();
  if (result.mesh.parts.empty()) {
    result.error = "the model holds no triangles to draw";
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace seam::gfx
