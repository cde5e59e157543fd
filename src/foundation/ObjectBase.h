#pragma once
// The root of the program's run-time known classes. The command language holds any such object
// in a variable, shows its class name and asks whether it is of a class or a descendant (the
// class modules that answer commands aimed at objects); registries refer to classes through
// their descriptors.
#include <string>

namespace hulvane {

struct TClassMembers;

// One class known at run time: its name and its parent class. A class reference is a pointer to
// the class's descriptor; two references name the same class when the pointers are equal.
struct TClassDescriptor {
  const char* Name;
  const TClassDescriptor* Parent;
  // The members the class itself publishes to scripts (foundation/RunTimeType.h); none when
  // absent.
  const TClassMembers& (*Members)() = nullptr;

  // True for this class and for every class that descends from AClass.
  constexpr bool InheritsFrom(const TClassDescriptor* AClass) const {
    for (const TClassDescriptor* c = this; c != nullptr; c = c->Parent)
      if (c == AClass)
        return true;
    return false;
  }
};

// Each class declares its descriptor beside it, naming its parent's:
//   static constexpr TClassDescriptor ClassInfo{"TBox", &TEntity::ClassInfo};
//   const TClassDescriptor& ClassType() const override { return ClassInfo; }
class TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TObject", nullptr};

  virtual ~TObject() = default;
  virtual const TClassDescriptor& ClassType() const { return ClassInfo; }
  std::string ClassName() const { return ClassType().Name; }
  bool InheritsFrom(const TClassDescriptor& AClass) const {
    return ClassType().InheritsFrom(&AClass);
  }
};

} // namespace hulvane
