#pragma once
// The coin (diamond) wallet: the coins earned in the level being played, held in memory, and the
// banked total kept in the store under "Coin". A value record: copies share the label lists and
// the store, but each has its own amounts. Arithmetic saturates at the 32-bit limits.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/Registry.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/TextLabel.h"

namespace seam {

class CoinController {
 public:
  static constexpr const char* kCoinKey = "Coin";

  // Coins earned in this level and not yet banked; callers may change it in place.
  int currentCoint = 0;
  std::vector<Ref<TextLabel>> totalCoinTexts;
  std::vector<Ref<TextLabel>> currentCoinTexts;
  // Set in scene data only; nothing reads it.
  int starEarnEditor = 0;

  // The store the wallet banks into; its holder binds it before any operation runs. The store
  // outlives the record (the world owns it).
  void UseStore(KeyValueStore& store) { store_ = &store; }

  CoinController Start();
  int getTotalCoin() const;
  CoinController AddCoin(int coin);
  CoinController MultiCoin(int coin);
  CoinController WriteCurrentCoin();
  CoinController WriteTotalCoin();
  CoinController SaveCoin();
  bool MoneyEnough(int value) const;
  bool SpendCoin(int value);

  // The total as the last banking or spending wrote it; operations read the store instead.
  int MirroredTotal() const { return totalCoin; }

 private:
  friend void RegisterCoinController(TypeRegistry& types);
  KeyValueStore& Store() const;

  int totalCoin = 0;
  KeyValueStore* store_ = nullptr;
};

// The 32-bit result of a wider calculation, held at the nearest limit.
int SaturateToInt(std::int64_t value);

}  // namespace seam
