/*
 * Registers the render types with a registry in one pass, calling one function per type. Those
 * functions are declared here by hand, so the types' own headers are not needed.
 */
#include "platform/render/RegisterTypes.h"

namespace seam {

// Each beside its type; a base before the types built on it.
void RegisterAnimationClip(TypeRegistry& types);
void RegisterAnimationEvent(TypeRegistry& types);
void RegisterAnimationTrack(TypeRegistry& types);
void RegisterAnimator(TypeRegistry& types);
void RegisterCamera(TypeRegistry& types);
void RegisterCameraNoise(TypeRegistry& types);
void RegisterCameraRig(TypeRegistry& types);
void RegisterEnvironment(TypeRegistry& types);
void RegisterKeyframe(TypeRegistry& types);
void RegisterLight(TypeRegistry& types);
void RegisterMaterial(TypeRegistry& types);
void RegisterMesh(TypeRegistry& types);
void RegisterParticleEmitter(TypeRegistry& types);
void RegisterRenderer(TypeRegistry& types);
void RegisterTexture(TypeRegistry& types);
void RegisterTextureSlot(TypeRegistry& types);

namespace render {

// A new type needs both a declaration above and a call here; with the call left out the code still
// builds, but this pass skips the type. The order is alphabetical and does not follow fields:
// Material comes before TextureSlot, which its textures list holds.
void RegisterTypes(TypeRegistry& types) {
  RegisterAnimationClip(types);
  RegisterAnimationEvent(types);
  RegisterAnimationTrack(types);
  RegisterAnimator(types);
  RegisterCamera(types);
  RegisterCameraNoise(types);
  RegisterCameraRig(types);
  RegisterEnvironment(types);
  RegisterKeyframe(types);
  RegisterLight(types);
  RegisterMaterial(types);
  RegisterMesh(types);
  RegisterParticleEmitter(types);
  RegisterRenderer(types);
  RegisterTexture(types);
  RegisterTextureSlot(types);
}

}  // namespace render
}  // namespace seam
