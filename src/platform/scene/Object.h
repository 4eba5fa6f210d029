#pragma once
// The base of everything a Ref can point at: scene objects and components. Each carries a life
// token that reads dead from the moment the object is destroyed, while the memory itself may
// live on until the world's destroy flush.

#include <memory>

namespace seam {

struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>()) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<LifeToken>& Life() const { return life_; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  std::shared_ptr<LifeToken> life_;
};

}  // namespace seam
