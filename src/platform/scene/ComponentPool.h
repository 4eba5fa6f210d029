#pragma once
// Components are allocated from size-class pools so that the per-frame pass walks densely packed
// memory rather than components scattered between their objects' other allocations. Under
// AddressSanitizer the pools step aside so the sanitizer sees every allocation.

#include <cstddef>

namespace seam::detail {

void* AllocateComponent(std::size_t size);
void FreeComponent(void* p, std::size_t size) noexcept;

}  // namespace seam::detail
