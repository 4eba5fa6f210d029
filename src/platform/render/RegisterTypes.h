#pragma once
// The scene-data types of platform/render/, registered by one call; the boot's lists call it (see
// platform/scene/Registry.h).

#include "platform/scene/TypeInfo.h"

namespace seam::render {

void RegisterTypes(TypeRegistry& types);

}  // namespace seam::render
