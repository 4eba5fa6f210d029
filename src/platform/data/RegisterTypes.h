#pragma once
// The scene-data types of platform/data/, registered by one call; the boot's lists call it (see
// platform/scene/Registry.h).

#include "platform/scene/TypeInfo.h"

namespace seam::data {

void RegisterTypes(TypeRegistry& types);

}  // namespace seam::data
