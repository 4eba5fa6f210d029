#pragma once
// The kind of dress a level is played with; it picks the level's dress template and the
// finish model.

#include <cstdint>

#include "platform/scene/Registry.h"

namespace seam {

enum class DressCategory : int32_t { prencess = 0, streeth = 1 };
SEAM_ENUM(DressCategory, {"prencess", DressCategory::prencess}, {"streeth", DressCategory::streeth})

}  // namespace seam
