/*
 * Passes a contact on as the whenGetCoin event, whichever collider caused it.
 */
#include "track/Coin.h"

#include "platform/scene/Registry.h"

namespace seam {

void RegisterCoin(TypeRegistry& types) {
  RegisterComponent<Coin, Component>(types, "Coin").Field("whenGetCoin", &Coin::whenGetCoin);
}

void Coin::OnTriggerEnter(Collider& /*other*/) {
  whenGetCoin.Invoke();
}

}  // namespace seam
