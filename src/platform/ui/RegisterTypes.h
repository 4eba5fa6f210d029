#pragma once
// The scene-data types of platform/ui/, registered by one call; the boot's lists call it (see
// platform/scene/Registry.h).

#include "platform/scene/TypeInfo.h"

namespace seam::ui {

void RegisterTypes(TypeRegistry& types);

}  // namespace seam::ui
