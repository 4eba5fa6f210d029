#pragma once
// The scene-data types of rewardscreen/, registered by one call; the boot's lists call it (see
// platform/scene/Registry.h).

#include "platform/scene/TypeInfo.h"

namespace seam::rewardscreen {

void RegisterTypes(TypeRegistry& types);

}  // namespace seam::rewardscreen
