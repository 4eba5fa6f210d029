/*
 * Forwards each contact to the event's listeners, whatever collider made it.
 */
#include "track/Coin.h"

#include "platform/scene/Registry.h"

namespace seam {

SEAM_COMPONENT(Coin, Component) {
  type.Field("whenGetCoin", &Coin::whenGetCoin);
}

void Coin::OnTriggerEnter(Collider& /*other*/) {
  whenGetCoin.Invoke();
}

}  // namespace seam
