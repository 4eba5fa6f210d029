/*
 * Decides whether a file can serve as an image, model, sound or font by looking at its bytes, and
 * reads the animation clips of a model. CheckAssetFile reads the whole file, finds the first row
 * of kFormats of the wanted kind whose signature test accepts the bytes, and runs that row's
 * check. A check returns nothing when it finds no fault, or a message that CheckAssetFile puts
 * after the file's name. ReadModelClips passes the model through the same check before it parses
 * the file for its clips.
 */
#include "app/AssetChecks.h"

#include <stb_image.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/TextEscape.h"
#include "platform/data/GltfSideFiles.h"

namespace seam {

namespace {

namespace fs = std::filesystem;

// Borrows everything it holds: the paths and the bytes must outlive the check that receives it.
struct AssetFile {
  const fs::path& file;
  const fs::path& root;
  std::string_view bytes;
};

// Builds the value from the highest byte down, so the bytes 10 00 00 00 (hex) give 16. None of
// these four readers checks bounds; the caller must know that the whole number lies inside the
// view. The casts to unsigned char keep bytes from 0x80 up from being sign-extended.
uint32_t Le32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
uint16_t Le16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               (static_cast<unsigned char>(b[at + 1]) << 8));
}
uint32_t Be32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
uint16_t Be16(std::string_view b, size_t at) {
  return static_cast<uint16_t>((static_cast<unsigned char>(b[at]) << 8) |
                               static_cast<unsigned char>(b[at + 1]));
}
// substr clamps its length, so input shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view b, std::string_view prefix) {
  return b.substr(0, prefix.size()) == prefix;
}

// PNG: the image's size from its header, then every pixel decoded.
constexpr int kMaxImageSide = 16384;
bool IsPng(std::string_view b) {
  return StartsWith(b, std::string_view("\x89PNG\r\n\x1a\n", 8));
}
std::optional<std::string> CheckPng(const AssetFile& f) {
  const auto* data = reinterpret_cast<const stbi_uc*>(f.bytes.data());
  const int size = static_cast<int>(f.bytes.size());
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &comp)) {
    return std::string("the PNG image's header cannot be read (") + stbi_failure_reason() + ")";
  }
  // Tested between the header and the decoding, so an oversized image is refused before memory is
  // taken for its pixels. At the limit, four bytes a pixel already come to 16384 x 16384 x 4
  // bytes, or 1 GiB.
  if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide) {
    return "the PNG image is " + std::to_string(w) + "x" + std::to_string(h) +
           " pixels; an image is 1 to " + std::to_string(kMaxImageSide) + " pixels a side";
  }
  // The pixels are thrown away; only whether the decoding succeeds matters, which catches damage
  // behind an intact header.
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &comp, 4);
  if (!pixels) {
    return std::string("the PNG image cannot be decoded (") + stbi_failure_reason() + ")";
  }
  stbi_image_free(pixels);
  return std::nullopt;
}

// The integers of a JOINTS_0 accessor (unsigned bytes or shorts), or false when unreadable.
bool JointIndices(const tinygltf::Model& model, int accessor, std::vector<uint32_t>& out) {
  if (accessor < 0 || accessor >= static_cast<int>(model.accessors.size())) return false;
  const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(accessor)];
  // Zero stands for every component type that joint indices may not have, and is refused on the
  // next test.
  const size_t size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                      : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                                                                                  : 0;
  if (size == 0 || a.type != TINYGLTF_TYPE_VEC4) return false;
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size())) return false;
  const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(a.bufferView)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) return false;
  const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(view.buffer)].data;
  // A stride of 0 means tightly packed: 4 bytes a vertex for byte indices, 8 for shorts.
  const size_t stride = view.byteStride ? view.byteStride : 4 * size;
  const size_t start = view.byteOffset + a.byteOffset;
  // The last vertex needs only its own indices, not a full stride: 3 vertices of shorts at stride
  // 16 need 2 * 16 + 8 = 40 bytes from start. The count is tested first so that count - 1 cannot
  // wrap, and start before it is subtracted from the size for the same reason.
  if (a.count > 0 &&
      (start > data.size() || (a.count - 1) * stride + 4 * size > data.size() - start))
    return false;
  for (size_t i = 0; i < a.count; ++i) {
    for (size_t k = 0; k < 4; ++k) {
      const unsigned char* at = data.data() + start + i * stride + k * size;
      out.push_back(size == 1 ? at[0] : static_cast<uint32_t>(at[0] | (at[1] << 8)));
    }
  }
  return true;
}

// A skin the engine cannot pose with: joints missing, no inverse bind matrix for each joint,
// or a vertex that names a joint the skin does not have.
std::optional<std::string> SkinFault(const tinygltf::Model& model) {
  // Returns the first fault found, going skin by skin: the joint list, then the inverse bind
  // matrices, then the vertices of the meshes drawn with that skin. The later steps rely on the
  // joint count being above zero.
  for (size_t s = 0; s < model.skins.size(); ++s) {
    const tinygltf::Skin& skin = model.skins[s];
    const std::string name =
        "skin " + std::to_string(s) +
        (skin.name.empty() ? std::string() : " '" + EscapeText(skin.name, 60) + "'");
    if (skin.joints.empty()) return name + " has no joints";
    for (int j : skin.joints) {
      if (j < 0 || j >= static_cast<int>(model.nodes.size()))
        return name + ": a joint names no node";
    }
    const int ibm = skin.inverseBindMatrices;
    if (ibm < 0 || ibm >= static_cast<int>(model.accessors.size()))
      return name + " has no inverse bind matrices";
    const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(ibm)];
    // More matrices than joints are accepted; only too few, or matrices of another type, are a
    // fault.
    if (a.type != TINYGLTF_TYPE_MAT4 || a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
        a.count < skin.joints.size()) {
      return name + " has " + std::to_string(a.count) + " inverse bind matrices for " +
             std::to_string(skin.joints.size()) + " joints";
    }
    for (const tinygltf::Node& node : model.nodes) {
      // Meshes are reached through the nodes, as the node is what pairs a mesh with a skin. A skin
      // that no node uses is judged by its joints and matrices alone.
      if (node.skin != static_cast<int>(s) || node.mesh < 0 ||
          node.mesh >= static_cast<int>(model.meshes.size()))
        continue;
      for (const tinygltf::Primitive& p : model.meshes[static_cast<size_t>(node.mesh)].primitives) {
        auto js = p.attributes.find("JOINTS_0");
        std::vector<uint32_t> joints;
        if (js == p.attributes.end() || p.attributes.find("WEIGHTS_0") == p.attributes.end() ||
            !JointIndices(model, js->second, joints)) {
          return name + ": the mesh of node '" + EscapeText(node.name, 60) +
                 "' lacks readable JOINTS_0 and WEIGHTS_0";
        }
        for (uint32_t j : joints) {
          // The vertex values index the skin's joint list, not the model's nodes: with 20 joints,
          // 0 to 19 are valid. Weights are not consulted, so an index out of range is a fault even
          // where its weight is zero.
          if (j >= skin.joints.size()) {
            return name + ": a vertex of node '" + EscapeText(node.name, 60) + "' names joint " +
                   std::to_string(j) + " of " + std::to_string(skin.joints.size());
          }
        }
      }
    }
  }
  return std::nullopt;
}

bool IsGlb(std::string_view b) {
  return StartsWith(b, "glTF");
}
// Accepts any text whose first character after white space is an opening brace; whether it really
// is glTF is left to LoadGltf.
bool IsGltfJson(std::string_view b) {
  const size_t first = b.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && b[first] == '{';
}
// Reads a glTF or .glb file whose side files stay inside the content folder; the fault when it
// cannot be read.
std::optional<std::string> LoadGltf(const AssetFile& f, tinygltf::Model& model) {
  tinygltf::TinyGLTF gltf;
  GltfSideFiles sideFiles(f.root, f.file);
  gltf.SetFsCallbacks(sideFiles.Callbacks());
  std::string err, warn;
  const std::string& baseDir = sideFiles.BaseDir();
  const auto* data = reinterpret_cast<const unsigned char*>(f.bytes.data());
  const auto size = static_cast<unsigned int>(f.bytes.size());
  const bool loaded =
      IsGlb(f.bytes) ? gltf.LoadBinaryFromMemory(&model, &err, &warn, data, size, baseDir)
                     : gltf.LoadASCIIFromString(&model, &err, &warn, f.bytes.data(), size, baseDir);
  // An image outside the folder is only a warning to the reader; it is refused all the same.
  if (!loaded || !sideFiles.Refused().empty()) {
    // A load that failed keeps the reader's own message; one that succeeded is here only because a
    // side file was refused, so that refusal becomes the message.
    if (loaded) err = sideFiles.Refused();
    while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
    return "the glTF model cannot be read (" +
           EscapeText(err.empty() ? "no reason given" : err, 200) + ")";
  }
  return std::nullopt;
}

std::optional<std::string> CheckGltf(const AssetFile& f) {
  tinygltf::Model model;
  if (auto fault = LoadGltf(f, model)) return fault;
  if (model.meshes.empty()) return std::string("the glTF model holds no mesh");
  return SkinFault(model);
}

// WAV: a RIFF file with a format chunk and a data chunk that fits in the file.
bool IsWav(std::string_view b) {
  // The size is tested first because substr throws when its start lies beyond the end.
  return b.size() >= 12 && StartsWith(b, "RIFF") && b.substr(8, 4) == "WAVE";
}
std::optional<std::string> CheckWav(const AssetFile& f) {
  std::string_view b = f.bytes;
  bool format = false;
  // Walks the chunks after the 12-byte RIFF header. Each step moves on by at least the 8 bytes of
  // a chunk header, so the walk ends even on chunks of size 0; fewer than 8 bytes left over are
  // ignored.
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string_view id = b.substr(at, 4);
    const uint64_t size = Le32(b, at + 4);
    const size_t body = at + 8;
    // Compared with the bytes that remain rather than by adding to body; the loop condition
    // guarantees that body is not past the end.
    if (size > b.size() - body) {
      return "the WAV file's " + EscapeText(id) + " chunk runs past the end of the file (" +
             std::to_string(size) + " bytes, " + std::to_string(b.size() - body) + " left)";
    }
    if (id == "fmt ") {
      // The reads below reach up to byte 15 of the chunk, so 16 bytes are the least they need.
      if (size < 16) return std::string("the WAV file's format chunk is too short");
      const uint16_t channels = Le16(b, body + 2);
      const uint32_t rate = Le32(b, body + 4);
      const uint16_t bits = Le16(b, body + 14);
      if (channels == 0 || rate == 0 || bits == 0) {
        return "the WAV file's format has " + std::to_string(channels) + " channels, " +
               std::to_string(rate) + " samples a second and " + std::to_string(bits) +
               " bits a sample";
      }
      format = true;
    } else if (id == "data") {
      if (!format) return std::string("the WAV file's data comes before its format chunk");
      // The first data chunk settles the result; whatever follows it is not looked at.
      return std::nullopt;
    }
    // A chunk of odd size is followed by a padding byte: one at 12 with size 5 has its body at 20,
    // and the next chunk starts at 20 + 5 + 1 = 26.
    at = body + static_cast<size_t>(size) + (size & 1);
  }
  return std::string(format ? "the WAV file has no data chunk"
                            : "the WAV file has no format chunk");
}

// Ogg: a first page that opens the stream and holds a Vorbis or Opus identification header.
bool IsOgg(std::string_view b) {
  return StartsWith(b, "OggS");
}
std::optional<std::string> CheckOgg(const AssetFile& f) {
  std::string_view b = f.bytes;
  // 27 bytes is the fixed part of a page header; its last byte, at 26, counts the entries of the
  // segment table behind it.
  if (b.size() < 27) return std::string("the Ogg file is cut short in its first page");
  // Byte 4 is the version of the page structure, and bit 0x02 of byte 5 marks the first page of a
  // stream.
  if (b[4] != 0 || (b[5] & 0x02) == 0) {
    return std::string("the Ogg file's first page does not open a stream");
  }
  const size_t segments = static_cast<unsigned char>(b[26]);
  size_t packet = 27 + segments;
  if (packet > b.size()) return std::string("the Ogg file is cut short in its first page");
  size_t length = 0;
  // The table holds one length per segment, and their sum is the size of the page's content. With
  // one segment of 30 bytes the content starts at 28 and the file needs at least 58 bytes.
  for (size_t i = 0; i < segments; ++i) length += static_cast<unsigned char>(b[27 + i]);
  if (length > b.size() - packet) return std::string("the Ogg file is cut short in its first page");
  const std::string_view header = b.substr(packet, length);
  if (!StartsWith(header, "\x01vorbis") && !StartsWith(header, "OpusHead")) {
    return std::string("the Ogg file holds neither Vorbis nor Opus sound");
  }
  return std::nullopt;
}

// MP3: an MPEG audio frame header, after the ID3 tag when there is one.
bool IsMp3(std::string_view b) {
  // Without a tag, a file is recognised by the eleven set bits that begin an MPEG audio frame.
  return StartsWith(b, "ID3") || (b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF &&
                                  (static_cast<unsigned char>(b[1]) & 0xE0) == 0xE0);
}
std::optional<std::string> CheckMp3(const AssetFile& f) {
  std::string_view b = f.bytes;
  size_t at = 0;
  if (StartsWith(b, "ID3")) {
    if (b.size() < 10) return std::string("the MP3 file is cut short in its ID3 tag");
    size_t size = 0;
    // The tag size is stored with 7 bits in each byte: 00 00 02 01 gives 2 * 128 + 1 = 257. It
    // leaves out the 10-byte tag header, so the audio is looked for at 267, or at 277 when flag
    // 0x10 announces a footer.
    for (size_t i = 6; i < 10; ++i) size = (size << 7) | (static_cast<unsigned char>(b[i]) & 0x7F);
    at = 10 + size + ((static_cast<unsigned char>(b[5]) & 0x10) ? 10 : 0);
  }
  if (at + 4 > b.size()) return std::string("the MP3 file holds no audio after its ID3 tag");
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(b[at + i]); };
  const bool sync = byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0;
  const int version = (byte(1) >> 3) & 3, layer = (byte(1) >> 1) & 3;
  const int bitrate = byte(2) >> 4, rate = (byte(2) >> 2) & 3;
  // The sync bits alone turn up in other data too, so reserved values of version, layer and sample
  // rate are refused, as are bitrate indexes 0 (free format) and 15. The bytes FF FB 90 pass with
  // version 3, layer 1, bitrate 9 and rate 0.
  if (!sync || version == 1 || layer == 0 || bitrate == 0 || bitrate == 15 || rate == 3) {
    return "the MP3 file's first audio frame header at byte " + std::to_string(at) + " is not one";
  }
  return std::nullopt;
}

// TrueType and OpenType fonts: a table directory whose tables lie inside the file.
bool IsFont(std::string_view b) {
  // The length is given explicitly because the signature starts with a zero byte; without it the
  // prefix would be empty and match every file.
  return StartsWith(b, std::string_view("\0\1\0\0", 4)) || StartsWith(b, "true") ||
         StartsWith(b, "OTTO");
}
std::optional<std::string> CheckFont(const AssetFile& f) {
  std::string_view b = f.bytes;
  if (b.size() < 12) return std::string("the font is cut short");
  const uint16_t tables = Be16(b, 4);
  if (tables == 0) return std::string("the font holds no tables");
  // A 12-byte header is followed by 16 bytes for each table, so a font with 10 tables needs at
  // least 172 bytes. This also covers the record reads in the loop.
  if (12 + size_t{tables} * 16 > b.size()) return std::string("the font's table list is cut short");
  for (size_t i = 0; i < tables; ++i) {
    const size_t record = 12 + i * 16;
    // Held in 64 bits so that the sum cannot wrap: in 32 bits, offset FFFFFFFF plus length 2 would
    // come out as 1 and pass.
    const uint64_t offset = Be32(b, record + 8), length = Be32(b, record + 12);
    if (offset + length > b.size()) {
      return "the font's table " + EscapeText(b.substr(record, 4)) +
             " runs past the end of the file";
    }
  }
  return std::nullopt;
}

// The check runs only on bytes that matches has accepted, and some checks count on it: CheckWav
// starts at byte 12 without testing the signature again.
struct AssetFormat {
  const char* kind;
  const char* name;
  const char* extension;  // of the files `seamline check` takes as this kind when named
  bool (*matches)(std::string_view bytes);
  std::optional<std::string> (*check)(const AssetFile& file);
};

// One row per format; a kind takes every format of its rows.
constexpr AssetFormat kFormats[] = {
    {"image", "PNG", ".png", IsPng, CheckPng},
    {"model", "glTF binary (.glb)", ".glb", IsGlb, CheckGltf},
    {"model", "glTF", ".gltf", IsGltfJson, CheckGltf},
    {"sound", "WAV", ".wav", IsWav, CheckWav},
    {"sound", "Ogg Vorbis or Opus", ".ogg", IsOgg, CheckOgg},
    {"sound", "MP3", ".mp3", IsMp3, CheckMp3},
    {"font", "TrueType or OpenType", ".ttf", IsFont, CheckFont},
    {"font", "TrueType or OpenType", ".otf", IsFont, CheckFont},
};

// Lists a kind's formats for messages, such as "WAV, Ogg Vorbis or Opus, MP3" for a sound. A name
// is dropped only when it equals the one just added, so rows that share a name, like the two font
// rows, have to stay next to each other in the table.
std::string FormatNames(std::string_view kind) {
  std::string out;
  const char* last = nullptr;
  for (const AssetFormat& format : kFormats) {
    if (format.kind != kind || (last && std::strcmp(last, format.name) == 0)) continue;
    out += (out.empty() ? "" : ", ") + std::string(format.name);
    last = format.name;
  }
  return out;
}

}  // namespace

// The extension is compared exactly, case included, so ".PNG" gives no kind. The view returned
// points at a string literal in the table and stays valid.
std::optional<std::string_view> AssetKindOf(const fs::path& file) {
  const std::string extension = file.extension().string();
  for (const AssetFormat& format : kFormats) {
    if (extension == format.extension) return format.kind;
  }
  return std::nullopt;
}

// The file's extension plays no part here: a PNG image under another extension still passes as an
// image. The first row of the kind that matches gives the final answer, and no later row is tried
// after its check fails.
std::optional<std::string> CheckAssetFile(std::string_view kind, const fs::path& file,
                                          const fs::path& root) {
  const std::string expected = "expected " + std::string(kind == "image" ? "an " : "a ") +
                               std::string(kind) + " file (" + FormatNames(kind) + ")";
  const std::string name = EscapeText(file.lexically_relative(root).string(), 120);
  std::error_code ec;
  // The overload with an error code does not throw; a status that could not be obtained is not a
  // regular file and is reported as such below.
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found)
    return expected + ", but " + name + " does not exist";
  if (!fs::is_regular_file(status)) return expected + ", but " + name + " is not a plain file";
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return expected + ", but " + name + " cannot be read";
  for (const AssetFormat& format : kFormats) {
    if (format.kind != kind || !format.matches(bytes)) continue;
    std::optional<std::string> fault = format.check({file, root, bytes});
    if (fault) return name + ": " + *fault;
    return std::nullopt;
  }
  // Reached only when no format of this kind recognised the bytes; an unknown kind ends here too,
  // with an empty list of formats.
  return expected + ", but " + name + (bytes.empty() ? " is empty" : " is none of these");
}

ModelClips ReadModelClips(const fs::path& file, const fs::path& root) {
  ModelClips out;
  // The full check comes first, so a model with a faulty skin or without a mesh yields its fault
  // and no clips. That check keeps nothing it parsed, which is why the file is read and parsed
  // again below.
  if ((out.fault = CheckAssetFile("model", file, root))) return out;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tinygltf::Model model;
  if ((out.fault = LoadGltf({file, root, bytes}, model))) return out;
  for (const tinygltf::Animation& a : model.animations) {
    float length = 0;
    for (const tinygltf::AnimationSampler& sampler : a.samplers) {
      if (sampler.input < 0 || sampler.input >= static_cast<int>(model.accessors.size())) continue;
      const tinygltf::Accessor& times = model.accessors[static_cast<size_t>(sampler.input)];
      // A clip lasts until the latest key time of its samplers: maxima of 1.5 and 2.0 give 2.0.
      // Samplers whose accessor is invalid or states no maximum are passed over, so a clip with no
      // others is listed with length 0.
      if (!times.maxValues.empty())
        length = std::max(length, static_cast<float>(times.maxValues[0]));
    }
    out.clips.push_back({a.name, length});
  }
  return out;
}

}  // namespace seam
