#pragma once
// The base of objects that implement interfaces without reference counting. Interfaces are
// abstract classes; a pointer to an interface never owns the object behind it: every object has
// exactly one owner who destroys it.
#include "foundation/ObjectBase.h"

namespace hulvane {

class TDummyInterfacedObject : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TDummyInterfacedObject", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The object as the requested interface, or nullptr when it does not implement it.
  template <typename I>
  I* QueryInterface() {
    return dynamic_cast<I*>(this);
  }
  template <typename I>
  const I* QueryInterface() const {
    return dynamic_cast<const I*>(this);
  }
};

} // namespace hulvane
