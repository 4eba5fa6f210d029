/*
 * Feeds sound and broken asset files to CheckAssetFile and checks what it reports. Sound bytes
 * come from fixtures, a system font and the game's content; most broken ones are made by cutting
 * or patching those bytes. Each case is written to a scratch content folder and checked there, and
 * the result is either no fault or a message that must contain the expected words.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/AssetChecks.h"

namespace seam {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so the caller has to check for
// that.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A glTF model with one triangle, its buffer at `uri`.
std::string Gltf(const std::string& uri, bool withMesh = true) {
  // The numbers agree with each other: three positions of three 4-byte floats make the 36 bytes of
  // the view and the buffer. The optional "meshes" part carries its own trailing comma, so the
  // JSON stays valid without it.
  return std::string(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{)") +
         (withMesh ? R"("mesh": 0)" : "") + R"(}],)" +
         (withMesh ? R"("meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],)" : "") +
         R"("accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
             "min": [0, 0, 0], "max": [1, 1, 0]}],
           "bufferViews": [{"buffer": 0, "byteLength": 36}],
           "buffers": [{"byteLength": 36, "uri": ")" +
         uri + R"("}]})";
}

// Each kind's formats, read from files in a scratch content folder: sound files pass, and each
// broken one is named with what is wrong with it.
TEST(AssetChecksTest, EachKindReadsItsFormatsAndNamesWhatIsWrong) {
  // The process id keeps test runs going on at the same time out of each other's files.
  const fs::path base =
      fs::temp_directory_path() / ("seamline-asset-checks-" + std::to_string(::getpid()));
  // The content root sits one level below `base`, which leaves room for a file outside it: from
  // content/files, "../../secret.bin" leads to base/secret.bin.
  const fs::path root = base / "content";
  fs::create_directories(root / "files");
  const fs::path fixtures = SEAM_TEST_FIXTURES_DIR;
  const std::string png = Bytes(fixtures / "services/textures/cloth.png");
  const std::string wav = Bytes(fixtures / "services/sounds/click.wav");
  const std::string ogg = Bytes(fixtures / "services/sounds/theme.ogg");
  const std::string font = Bytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  const std::string mp3 =
      Bytes(fs::path(SEAM_TEST_FIXTURES_DIR) / "../../content/sounds/click.mp3");
  // Stops here if an input could not be read; an empty one would make the cases below fail for the
  // wrong reason.
  ASSERT_FALSE(png.empty() || wav.empty() || ogg.empty() || font.empty() || mp3.empty());
  // Exists and has exactly the 36 bytes the model's buffer asks for, so a refusal can only be
  // about where the file lies.
  std::ofstream(base / "secret.bin", std::ios::binary) << std::string(36, '\0');
  std::string wide = png;  // the header says 100000 pixels wide
  // A PNG's width is at byte 16, after the 8-byte signature and the chunk's length and type, high
  // byte first: 0x000186a0 is 100000. The explicit length 4 is needed because the text starts with
  // a NUL.
  wide.replace(16, 4, std::string("\x00\x01\x86\xa0", 4));
  std::string wavWithoutData = wav.substr(0, 36);
  std::string otherOgg = ogg;
  otherOgg.replace(otherOgg.find("\x01vorbis"), 7, "\x01speexy");
  const std::string triangle =
      "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";

  // Byte strings with NULs inside are given a length for the same reason. In badframe.mp3 the ID3
  // header takes 10 bytes and declares an empty tag, so the frame header is looked for at byte 10.
  const struct {
    const char* kind;
    const char* name;
    std::string bytes;
    const char* fault;  // a part of the message, or null for a sound file
  } cases[] = {
      {"image", "good.png", png, nullptr},
      {"image", "cut.png", png.substr(0, 40), "the PNG image cannot be decoded"},
      {"image", "wide.png", wide, "the PNG image is 100000x8 pixels"},
      {"image", "text.png", "hello", "expected an image file (PNG), but files/text.png is none"},
      {"image", "empty.png", "", "but files/empty.png is empty"},
      {"sound", "good.wav", wav, nullptr},
      {"sound", "good.ogg", ogg, nullptr},
      {"sound", "cut.wav", wav.substr(0, 100), "the WAV file's data chunk runs past the end"},
      {"sound", "nodata.wav", wavWithoutData, "the WAV file has no data chunk"},
      {"sound", "speex.ogg", otherOgg, "holds neither Vorbis nor Opus sound"},
      {"sound", "good.mp3", mp3, nullptr},
      {"sound", "tagonly.mp3", std::string("ID3\x04\0\0\0\0\0\0", 10),
       "the MP3 file holds no audio after its ID3 tag"},
      {"sound", "badframe.mp3", std::string("ID3\x04\0\0\0\0\0\0\xff\xfb\xf0\0", 14),
       "the MP3 file's first audio frame header at byte 10 is not one"},
      {"sound", "image.wav", png, "expected a sound file (WAV, Ogg Vorbis or Opus, MP3)"},
      {"model", "good.gltf", Gltf(triangle), nullptr},
      {"model", "nomesh.gltf", Gltf(triangle, false), "the glTF model holds no mesh"},
      {"model", "outside.gltf", Gltf("../../secret.bin"), "leaves the content folder"},
      {"model", "absolute.gltf", Gltf((base / "secret.bin").string()), "is absolute"},
      {"model", "outimage.gltf",
       R"({"images": [{"uri": "../../secret.bin"}],)" + Gltf(triangle).substr(1),
       "leaves the content folder"},
      {"model", "broken.glb", "glTF\x02\0\0\0garbage", "the glTF model cannot be read"},
      {"model", "broken.gltf", "{\"asset\": ", "the glTF model cannot be read"},
      {"font", "good.ttf", font, nullptr},
      {"font", "cut.ttf", font.substr(0, 2000), "runs past the end of the file"},
  };
  for (const auto& c : cases) {
    const fs::path file = root / "files" / c.name;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the check reads them.
    std::ofstream(file, std::ios::binary) << c.bytes;
    const std::optional<std::string> fault = CheckAssetFile(c.kind, file, root);
    if (!c.fault) {
      // The message, and with it `*fault`, is evaluated only when the expectation fails, which is
      // when a fault is present.
      EXPECT_FALSE(fault) << c.name << ": " << *fault;
    } else {
      // Must be an ASSERT, since the next line dereferences the fault.
      ASSERT_TRUE(fault) << c.name;
      EXPECT_NE(fault->find(c.fault), std::string::npos) << c.name << ": " << *fault;
    }
  }
  // These two compare the whole message, which names the path relative to the content root.
  EXPECT_EQ(
      CheckAssetFile("sound", root / "files/none.wav", root),
      "expected a sound file (WAV, Ogg Vorbis or Opus, MP3), but files/none.wav does not exist");
  EXPECT_EQ(CheckAssetFile("model", root / "files", root),
            "expected a model file (glTF binary (.glb), glTF), but files is not a plain file");
  fs::remove_all(base);
}

}  // namespace
}  // namespace seam
