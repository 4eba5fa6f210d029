/*
 * Checks the World's per-kind lists of drawn components after each change to the scene. Test
 * components pass their kind to the Component constructor and carry a label, so a list can be
 * compared as names. One scene is altered step by step, and each expectation builds on the state
 * the previous one left, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/World.h"

namespace seam {
namespace {

class Shape : public Component {
 public:
  Shape() : Component(DrawnKind::Renderer) {}
  std::string label;
};

class Eye : public Component {
 public:
  Eye() : Component(DrawnKind::Camera) {}
  std::string label;
};

class Plain : public Component {};

template <class T>
T& Add(SceneObject& o, std::string label) {
  return o.AddComponent<T>([&](T& c) { c.label = std::move(label); });
}

template <class T>
std::vector<std::string> Labels(World& world, DrawnKind kind) {
  std::vector<std::string> out;
  // The cast is unchecked, so T must be the class that registers under this kind: Shape for
  // Renderer, Eye for Camera.
  for (Component* c : world.Drawn(kind)) out.push_back(static_cast<T*>(c)->label);
  return out;
}

using Names = std::vector<std::string>;

// The list follows every change that starts or stops a component or moves it in the tree.
TEST(DrawnListTest, HoldsTheRunningComponentsOfAKindInSceneOrderThroughEveryChange) {
  World world;
  SceneObject& a = world.CreateObject("A");
  Shape& a1 = Add<Shape>(a, "a1");
  a.AddComponent<Plain>();
  SceneObject& b = world.CreateObject("B");
  SceneObject& c = world.CreateObject("C", &b.GetTransform());
  Add<Shape>(c, "c1");
  Add<Eye>(world.CreateObject("D"), "eye");
  SceneObject& kept = world.CreateTemplateRoot("Template");
  // Never expected in any list: components under a template root do not run.
  Add<Shape>(world.CreateObject("InTemplate", &kept.GetTransform()), "template");

  EXPECT_EQ(Labels<Shape>(world, DrawnKind::Renderer), (Names{"a1", "c1"}));
  EXPECT_EQ(Labels<Eye>(world, DrawnKind::Camera), (Names{"eye"}));
  EXPECT_TRUE(world.Drawn(DrawnKind::Canvas).empty());

  a1.SetEnabled(false);
  EXPECT_EQ(Labels<Shape>(world, DrawnKind::Renderer), (Names{"c1"})) << "disabled";
  a1.SetEnabled(true);
  b.SetActive(false);
  EXPECT_EQ(Labels<Shape>(world, DrawnKind::Renderer), (Names{"a1"})) << "parent hidden";
  b.SetActive(true);
  EXPECT_EQ(Labels<Shape>(world, DrawnKind::Renderer), (Names{"a1", "c1"})) << "shown again";

  // Order follows the tree, parents before children and siblings by index. With B first, its child
  // C comes before A, giving c1, a1.
  b.GetTransform().SetSiblingIndex(0);
  EXPECT_EQ(Labels<Shape>(world, DrawnKind::Renderer), (Names{"c1", "a1"})) << "roots reordered";
  c.GetTransform().SetParent(&a.GetTransform());
  EXPECT_EQ(Labels<Shape>(world, DrawnKind::Renderer), (Names{"a1", "c1"})) << "reparented";

  // Created last but listed first, because B is now the first root.
  Add<Shape>(b, "b1");
  EXPECT_EQ(Labels<Shape>(world, DrawnKind::Renderer), (Names{"b1", "a1", "c1"})) << "added";
  world.Destroy(a1);
  // No Step is needed for a destroyed component to leave the list.
  EXPECT_EQ(Labels<Shape>(world, DrawnKind::Renderer), (Names{"b1", "c1"})) << "destroyed";
  world.Destroy(c);
  world.Step(0.02f);
  EXPECT_EQ(Labels<Shape>(world, DrawnKind::Renderer), (Names{"b1"})) << "object destroyed";
}

}  // namespace
}  // namespace seam
