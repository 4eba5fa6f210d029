#pragma once
// The scene-data types of track/, registered by one call; the boot's lists call it (see
// platform/scene/Registry.h).

#include "platform/scene/TypeInfo.h"

namespace seam::track {

void RegisterTypes(TypeRegistry& types);

}  // namespace seam::track
