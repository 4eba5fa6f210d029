#pragma once
// The scene-data types of platform/audio/, registered by one call; the boot's lists call it (see
// platform/scene/Registry.h).

#include "platform/scene/TypeInfo.h"

namespace seam::audio {

void RegisterTypes(TypeRegistry& types);

}  // namespace seam::audio
