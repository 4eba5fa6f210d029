#pragma once
// The scene-data types of settings/, registered by one call; the boot's lists call it (see
// platform/scene/Registry.h).

#include "platform/scene/TypeInfo.h"

namespace seam::settings {

void RegisterTypes(TypeRegistry& types);

}  // namespace seam::settings
