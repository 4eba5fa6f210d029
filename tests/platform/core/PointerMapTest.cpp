#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/core/PointerMap.h"

namespace seam {
namespace {

// Keys close together in memory, as a copy's objects are: they share their high bits and
// their low (alignment) bits, the case a poor mix of the pointer would crowd into few slots.
TEST(PointerMapTest, HoldsWhatWasSetThroughGrowthAndOverwrites) {
  std::vector<long> cells(5000);
  PointerMap<int> map;
  std::map<const void*, int> reference;
  for (size_t i = 0; i < cells.size(); i += 2) {
    map.Set(&cells[i], static_cast<int>(i));
    reference[&cells[i]] = static_cast<int>(i);
  }
  for (size_t i = 0; i < cells.size(); i += 6) {  // overwrite a third of them
    map.Set(&cells[i], -static_cast<int>(i));
    reference[&cells[i]] = -static_cast<int>(i);
  }
  EXPECT_EQ(map.Size(), reference.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    const int* found = map.Find(&cells[i]);
    auto it = reference.find(&cells[i]);
    if (it == reference.end()) {
      EXPECT_EQ(found, nullptr) << i;  // the odd cells were never set
    } else {
      ASSERT_NE(found, nullptr) << i;
      EXPECT_EQ(*found, it->second) << i;
    }
  }
}

TEST(PointerMapTest, EmptyAndReservedMapsFindNothing) {
  int a = 0, b = 0;
  PointerMap<int*> empty;
  EXPECT_EQ(empty.Find(&a), nullptr);
  PointerMap<int*> reserved;
  reserved.Reserve(1000);
  EXPECT_EQ(reserved.Find(&a), nullptr);
  reserved.Set(&a, &b);
  ASSERT_NE(reserved.Find(&a), nullptr);
  EXPECT_EQ(*reserved.Find(&a), &b);
  EXPECT_EQ(reserved.Find(&b), nullptr);
  EXPECT_EQ(reserved.Size(), 1u);
}

}  // namespace
}  // namespace seam
