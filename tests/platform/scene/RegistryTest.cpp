/*
 * Checks how types enter a TypeRegistry: an included list runs once, a base must be registered
 * before its derived types, and a name cannot be taken twice. The first two tests fill registries
 * of their own, while the last one reads the global registry.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/scene/Registry.h"

namespace seam {
namespace {

class Base : public Component {};
class Derived : public Base {
 public:
  int speed = 0;
};
struct Leaf {
  int n = 0;
};
struct BigLeaf : Leaf {
  int m = 0;
};

// Counts runs of RegisterBaseAndDerived. It outlives a single test, so the test resets it before
// counting.
int listRuns = 0;
void RegisterBaseAndDerived(TypeRegistry& types) {
  ++listRuns;
  RegisterComponent<Base, Component>(types, "Base");
  RegisterComponent<Derived, Base>(types, "Derived").Field("speed", &Derived::speed);
}
void RegisterLeaves(TypeRegistry& types) {
  RegisterRecord<Leaf>(types, "Leaf").Field("n", &Leaf::n);
  RegisterRecord<BigLeaf, Leaf>(types, "BigLeaf").Field("m", &BigLeaf::m);
}
void RegisterBoth(TypeRegistry& types) {
  // Goes through Include because a direct call would run the list again even if it had already
  // been included.
  types.Include(RegisterBaseAndDerived);
  types.Include(RegisterLeaves);
}

TEST(RegistryTest, AListIncludedByTwoListsRegistersItsTypesOnce) {
  TypeRegistry types;
  // Base names Component as its base, and a new registry does not hold it yet.
  detail::AddType<Component>(types, "Component", "", TypeKind::Component);
  listRuns = 0;
  types.Include(RegisterBaseAndDerived);
  types.Include(RegisterBoth);  // includes RegisterBaseAndDerived again
  types.Include(RegisterBoth);
  EXPECT_EQ(listRuns, 1);
  ASSERT_NE(types.Find("Derived"), nullptr);
  EXPECT_EQ(types.Find("Derived")->baseName, "Base");
  EXPECT_EQ(types.Find("BigLeaf")->baseName, "Leaf");
  EXPECT_EQ(types.Find(typeid(Derived)), types.Find("Derived"));
  // Component, Base, Derived, Leaf and BigLeaf.
  EXPECT_EQ(types.All().size(), 5u);
  BigLeaf leaf;
  leaf.n = 4;
  const TypeInfo& big = *types.Find("BigLeaf");
  // toBase gives the Leaf part of the BigLeaf, whose first member is n, so the pointer reads as
  // the int 4.
  EXPECT_EQ(*static_cast<int*>(big.toBase(&leaf)), 4);
}

TEST(RegistryTest, ATypeBeforeItsBaseOrANameTakenTwiceIsRefused) {
  TypeRegistry types;
  try {
    RegisterComponent<Derived, Base>(types, "Derived");
    FAIL() << "a type before its base was accepted";
  } catch (const RegistryError& e) {
    EXPECT_NE(std::string(e.what()).find("Derived: its base type is not registered"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(types.Find("Derived"), nullptr);
  RegisterRecord<Leaf>(types, "Leaf");
  // The name belongs to Leaf already, so a different type cannot take it.
  EXPECT_THROW(RegisterRecord<BigLeaf>(types, "Leaf"), RegistryError);
}

TEST(RegistryTest, TheGlobalRegistryStartsWithTheEngineTypes) {
  const TypeInfo* component = TypeRegistry::Global().Find("Component");
  ASSERT_NE(component, nullptr);
  // A null create means the registry offers no way to make a bare Component.
  EXPECT_EQ(component->create, nullptr);
  EXPECT_NE(component->FindMethod("SetEnabled"), nullptr);
  ASSERT_NE(TypeRegistry::Global().Find("SceneObject"), nullptr);
  EXPECT_NE(TypeRegistry::Global().Find("SceneObject")->FindMethod("SetActive"), nullptr);
}

}  // namespace
}  // namespace seam
