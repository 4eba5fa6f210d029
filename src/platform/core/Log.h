#pragma once
// The engine's log: plain text lines without levels. Lines go to standard error unless a
// capture is active, which tests use to read what was written. Write is for what is wrong or
// missing; Note for the game's own account of what happens ("Dress Name Gown"), which a headless
// run leaves out of its output.

#include <string>
#include <string_view>
#include <vector>

namespace seam {

class Log {
 public:
  static void Write(std::string_view line);
  static void Note(std::string_view line);
  // Every line written while a capture lives is appended to it instead of being printed
  // (captures nest; the innermost one receives the line).
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    // Every line, written or noted, in order.
    const std::vector<std::string>& Lines() const { return lines_; }
    // The written lines only.
    const std::vector<std::string>& Faults() const { return faults_; }
    bool Contains(std::string_view line) const;
    void Clear() {
      lines_.clear();
      faults_.clear();
    }

   private:
    friend class Log;
    std::vector<std::string> lines_;
    std::vector<std::string> faults_;
    Capture* previous_ = nullptr;
  };

 private:
  static Capture*& Current();
  static void Put(std::string_view line, bool fault);
};

}  // namespace seam
