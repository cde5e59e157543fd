#pragma once
// Section sets shared by the kernel's section, list and weld tests.
#include <memory>

#include "kernel/PolylineList.h"

namespace hulvane::testing {

// A closed rectangular section at station X: Y from -HalfBeam to HalfBeam, Z from Bottom to Top.
inline std::unique_ptr<TPolyline> BoxSection(double X, double HalfBeam, double Bottom, double Top) {
  auto S = std::make_unique<TPolyline>();
  S->Add(X, 0, Bottom);
  S->Add(X, HalfBeam, Bottom);
  S->Add(X, HalfBeam, Top);
  S->Add(X, -HalfBeam, Top);
  S->Add(X, -HalfBeam, Bottom);
  S->Add(X, 0, Bottom);
  return S;
}

// The starboard half of that section, open, from the keel on the centreline to the deck at the
// centreline.
inline std::unique_ptr<TPolyline> HalfBoxSection(double X, double HalfBeam, double Bottom, double Top) {
  auto S = std::make_unique<TPolyline>();
  S->Add(X, 0, Bottom);
  S->Add(X, HalfBeam, Bottom);
  S->Add(X, HalfBeam, Top);
  S->Add(X, 0, Top);
  return S;
}

// A box hull 30 long, 10 wide and 10 deep (X 0..30, Y -5..5, Z 0..10) as Count closed sections.
inline std::unique_ptr<TPolylineList> BoxHull(int Count) {
  auto List = std::make_unique<TPolylineList>();
  for (int i = 0; i < Count; ++i) List->Add(BoxSection(30.0 * i / (Count - 1), 5, 0, 10));
  return List;
}

} // namespace hulvane::testing
