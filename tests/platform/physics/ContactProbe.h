#pragma once
// A test component that notes every contact it hears, as
// "<receiving object>.<label><-<other collider's object>", and may act on it.

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"

namespace seam {

class ContactProbe : public Component {
 public:
  std::string label = "p";
  std::vector<std::string>* journal = nullptr;
  std::vector<std::string> heard;
  std::function<void(ContactProbe&, Collider&)> onEnter;

  void OnTriggerEnter(Collider& other) override {
    std::string line = Owner().Name() + "." + label + "<-" + other.Owner().Name();
    heard.push_back(line);
    if (journal) journal->push_back(line);
    if (onEnter) onEnter(*this, other);
  }
};

// ContactProbe's registration (ContactTest.cpp).
void RegisterContactTestTypes(TypeRegistry& types);

}  // namespace seam
