#pragma once
// Iteration over a sequence of points, the input that curves and point lists accept without
// knowing where the points are stored.
#include "foundation/InterfacedObject.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

// The iterator contract. Whoever obtained an iterator destroys it when finished.
class IMVectorIterator {
public:
  virtual ~IMVectorIterator() = default;
  virtual TMVector First() = 0;   // go to the first vector and return it
  virtual TMVector Next() = 0;    // advance and return the new current vector
  virtual TMVector Current() = 0;
  virtual bool Done() = 0;        // true when the current vector is the last one
};

// Base of the concrete iterators: they supply DoFirst, DoNext and DoDone; the current vector is
// kept here.
class TMVectorIterator : public TDummyInterfacedObject, public IMVectorIterator {
public:
  static constexpr TClassDescriptor ClassInfo{"TMVectorIterator",
                                              &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TMVector First() override {
    FCurrent = DoFirst();
    return FCurrent;
  }
  TMVector Next() override {
    FCurrent = DoNext();
    return FCurrent;
  }
  TMVector Current() override { return FCurrent; }
  bool Done() override { return DoDone(); }

protected:
  virtual TMVector DoFirst() = 0;
  virtual TMVector DoNext() = 0;
  virtual bool DoDone() = 0;

  TMVector FCurrent{0, 0, 0};
};

} // namespace hulvane
