#pragma once
// The game's scene-data types: the engine's (RegisterPlatformTypes), then each game folder's,
// a folder after those it builds on. Every program and test that reads the shipped scene data
// registers them with the same call, before any world is made:
//   TypeRegistry::Global().Include(RegisterGameTypes);

#include "platform/scene/TypeInfo.h"

namespace seam {

void RegisterGameTypes(TypeRegistry& types);

}  // namespace seam
