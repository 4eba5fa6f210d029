#pragma once
// The scene-data types of rewards/, registered by one call; the boot's lists call it (see
// platform/scene/Registry.h).

#include "platform/scene/TypeInfo.h"

namespace seam::rewards {

void RegisterTypes(TypeRegistry& types);

}  // namespace seam::rewards
