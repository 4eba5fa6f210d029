// Feeds arbitrary bytes to the scene loader as a scene file. Every other file the input names
// (templates, assets) reads as the input itself, so self-reference and cycles get exercised.
// A load may fail with SceneDataError; anything else escaping, or a crash, is a finding, and
// so is a document that parses otherwise than the reference reader parses it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzTypes.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/JsonDocumentDiff.h"
#include "platform/scene/World.h"

namespace {

class FuzzFiles : public seam::ContentFiles {
 public:
  explicit FuzzFiles(std::string text) : text_(std::move(text)) {}
  std::optional<std::string> Read(const std::string& path) const override {
    if (path.size() < 5 || path.compare(path.size() - 5, 5, ".json") != 0) return std::nullopt;
    return text_;
  }
  std::string DisplayName(const std::string& path) const override { return path; }

 private:
  std::string text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  seam::TypeRegistry::Global().Include(seam::RegisterFuzzTypes);
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!seam::DiffJsonDocuments(seam::JsonDocument::Parse(text),
                               seam::JsonDocument::ParseReference(text))
           .empty()) {
    __builtin_trap();
  }
  // A load reads a scene file by items, a check reads its whole tree: both must find the same
  // faults, in the same order. (A file that looks like an asset is checked as one.)
  bool asset = false;
  if (seam::JsonDocument doc = seam::JsonDocument::Parse(text); doc.Ok()) {
    const seam::JsonValue& root = doc.Root();
    asset =
        root.kind == seam::JsonValue::Kind::Object && root.Find("type") && !root.Find("objects");
  }
  std::vector<std::string> checked;
  {
    seam::World other;
    auto& fresh = other.GetSystem<seam::ContentLibrary>();
    fresh.SetFiles(std::make_shared<FuzzFiles>(text));
    for (const seam::Diagnostic& d : fresh.Check("fuzz.json")) checked.push_back(d.Format());
  }
  std::vector<std::string> loaded;
  seam::World world;
  auto& content = world.GetSystem<seam::ContentLibrary>();
  content.SetFiles(std::make_shared<FuzzFiles>(std::move(text)));
  try {
    content.LoadScene("fuzz.json");
    world.Step(1.0f / 60.0f);
  } catch (const seam::SceneDataError& e) {
    if (e.Diagnostics().empty()) __builtin_trap();  // a failed load always says why
    for (const seam::Diagnostic& d : e.Diagnostics()) loaded.push_back(d.Format());
  }
  if (!asset && loaded != checked) __builtin_trap();
  std::vector<seam::Diagnostic> rechecked = content.Check("check.json");
  (void)rechecked;
  return 0;
}
