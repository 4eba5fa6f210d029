/*
 * Registers the three touch events as fields, which makes them part of the scene data.
 */
#include "movement/TouchEvents.h"

namespace seam {

SEAM_RECORD(TouchEvents) {
  type.Field("onBeganTouchEvent", &TouchEvents::onBeganTouchEvent)
      .Field("onHoldEvent", &TouchEvents::onHoldEvent)
      .Field("onEndTouchEvent", &TouchEvents::onEndTouchEvent);
}

}  // namespace seam
