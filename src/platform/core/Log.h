#pragma once
// The engine's log: plain text lines without levels. Lines go to standard error unless a
// capture is active, which tests use to read what was written.

#include <string>
#include <string_view>
#include <vector>

namespace seam {

class Log {
 public:
  static void Write(std::string_view line);
  // Every line written while a capture lives is appended to it instead of being printed
  // (captures nest; the innermost one receives the line).
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view line) const;
    void Clear() { lines_.clear(); }

   private:
    friend class Log;
    std::vector<std::string> lines_;
    Capture* previous_ = nullptr;
  };

 private:
  static Capture*& Current();
};

}  // namespace seam
