/*
 * Moves coins between the level's amount in memory and the banked total in the store, and shows
 * both on labels. The methods that return a CoinController return a copy, so a later call in a
 * chain changes the copy's amounts but writes to the same labels and store. AddCoin, MultiCoin and
 * SaveCoin leave the labels as they are; a write method has to follow to show the new amounts.
 */
#include "rewards/CoinController.h"

#include <limits>
#include <stdexcept>

namespace seam {

void RegisterCoinController(TypeRegistry& types) {
  RegisterRecord<CoinController>(types, "CoinController")
      .Field("totalCoinTexts", &CoinController::totalCoinTexts)
      .Field("currentCoinTexts", &CoinController::currentCoinTexts)
      .Field("starEarnEditor", &CoinController::starEarnEditor);
}

int SaturateToInt(std::int64_t value) {
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  return static_cast<int>(value < lo ? lo : (value > hi ? hi : value));
}

KeyValueStore& CoinController::Store() const {
  // An unbound wallet stops here with an exception instead of a null dereference.
  if (!store_) throw std::logic_error("CoinController: no store was bound to the wallet");
  return *store_;
}

CoinController CoinController::Start() {
  currentCoint = 0;
  return WriteCurrentCoin().WriteTotalCoin();
}

int CoinController::getTotalCoin() const {
  return Store().GetInt(kCoinKey);
}

CoinController CoinController::AddCoin(int coin) {
  currentCoint = SaturateToInt(std::int64_t{currentCoint} + coin);
  return *this;
}

CoinController CoinController::MultiCoin(int coin) {
  // Widening comes before the multiplication: 100000 * 50000 is 5000000000, which saturates to
  // 2147483647 instead of overflowing int.
  currentCoint = SaturateToInt(std::int64_t{currentCoint} * coin);
  return *this;
}

// A label destroyed since the scene was built is skipped rather than ending the write.
CoinController CoinController::WriteCurrentCoin() {
  for (const Ref<TextLabel>& label : currentCoinTexts) {
    if (label) label->SetText(std::to_string(currentCoint));
  }
  return *this;
}

CoinController CoinController::WriteTotalCoin() {
  // The total is read again for every label, as the store is the only source of truth.
  for (const Ref<TextLabel>& label : totalCoinTexts) {
    if (label) label->SetText(std::to_string(getTotalCoin()));
  }
  return *this;
}

CoinController CoinController::SaveCoin() {
  const int stored = getTotalCoin();
  // With 120 stored and 30 earned, 150 is banked and the level amount returns to 0, so a second
  // call on this record adds nothing.
  const int banked = SaturateToInt(std::int64_t{stored} + currentCoint);
  totalCoin = banked;
  currentCoint = 0;
  Store().SetInt(kCoinKey, banked);
  return *this;
}

bool CoinController::MoneyEnough(int value) const {
  return getTotalCoin() > value;
}

bool CoinController::SpendCoin(int value) {
  // A refusal changes neither the store nor the labels.
  if (!MoneyEnough(value)) return false;
  std::int64_t left = std::int64_t{getTotalCoin()} - value;
  if (left < 0) left = 0;
  totalCoin = SaturateToInt(left);
  Store().SetInt(kCoinKey, totalCoin);
  WriteCurrentCoin();
  WriteTotalCoin();
  return true;
}

}  // namespace seam
