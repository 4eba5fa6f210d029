#pragma once
// The root of the track's contact detectors: an event designers bind in scene data and the
// virtual operation that raises it. A plain detector has no contact rule of its own; its
// subclasses decide when to raise the event.

#include "platform/events/SceneEvent.h"
#include "platform/scene/Component.h"

namespace seam {

class Dedector : public Component {
 public:
  // May have no listeners.
  SceneEvent<> onEnter;

  virtual void InvokeOnEnter();
};

}  // namespace seam
