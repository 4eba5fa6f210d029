#pragma once
// The player's store in the browser: every key in the page's localStorage under the prefix
// "seamline:", its value written as "i:<number>" or "s:<text>". localStorage writes are
// synchronous, so a write is kept once it returns, across reloads and browser restarts.
// Storage that refuses writes (blocked, private window, full) leaves the game playing on from
// memory; the page says once that progress is not saved, and later writes try again.

#include <functional>
#include <string>

#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"

namespace seam::web {

class WebStore final : public KeyValueStore {
 public:
  // Reads what the page's storage holds. `onNotSaved` hears the first refused write.
  explicit WebStore(std::function<void(const std::string&)> onNotSaved = {});

  bool HasKey(std::string_view key) const override;
  std::optional<std::int32_t> FindInt(std::string_view key) const override;
  std::optional<std::string> FindString(std::string_view key) const override;
  void SetInt(std::string_view key, std::int32_t value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;

  bool Saving() const { return saving_; }

 private:
  void Write(std::string_view key, const std::string& encoded);
  void Refused();

  MemoryStore values_;  // what reads see: the stored values read at start and every write since
  std::function<void(const std::string&)> onNotSaved_;
  bool saving_ = true;
  bool told_ = false;
};

}  // namespace seam::web
