#include "platform/data/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterSceneLoader(TypeRegistry& types);

namespace data {

void RegisterTypes(TypeRegistry& types) {
  RegisterSceneLoader(types);
}

}  // namespace data
}  // namespace seam
