/*
 * Registers the three touch events as fields of one record, under the names that scene data uses
 * for them.
 */
#include "movement/TouchEvents.h"

namespace seam {

void RegisterTouchEvents(TypeRegistry& types) {
  RegisterRecord<TouchEvents>(types, "TouchEvents")
      .Field("onBeganTouchEvent", &TouchEvents::onBeganTouchEvent)
      .Field("onHoldEvent", &TouchEvents::onHoldEvent)
      .Field("onEndTouchEvent", &TouchEvents::onEndTouchEvent);
}

}  // namespace seam
