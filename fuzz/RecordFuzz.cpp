// Feeds arbitrary bytes to the record parser, as the file and again sealed with a fresh check
// line, so the lines themselves are read and not only refused at the check. A refusal is a
// RecordError with a message; a record that parses writes out and parses back to itself.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& input : {text, text + "check " + seam::Fnv64().Add(text).Hex() + "\n"}) {
    try {
      const seam::Record record = seam::Record::Parse(input, "fuzz.rec");
      const std::string written = record.Write();
      if (seam::Record::Parse(written, "written.rec").Write() != written) __builtin_trap();
    } catch (const seam::RecordError& e) {
      if (std::string(e.what()).empty()) __builtin_trap();
    }
  }
  return 0;
}
