#pragma once
// Curves for the tests of points, constraints and segments: a curve held by the fake manager, so
// that its information messages are logged rather than raised.
#include <initializer_list>
#include <memory>
#include <string>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetFixtures.h"
#include "crossnet/network/CrossnetSegments.h"

namespace hulvane::testing {

// A curve named AName in the manager with plain points at the positions.
inline TCNCurve* CrossnetAddCurve(CrossnetFakeManager& AManager, const std::string& AName,
                                  std::initializer_list<TMVector> APositions) {
  TCNCurve* Curve = AManager.Add<TCNCurve>(AName);
  for (const TMVector& P : APositions) Curve->Add(P);
  return Curve;
}

// A curve of ACount points along X at 0, 1, 2, ... with a little rise in Y.
inline TCNCurve* CrossnetAddRowCurve(CrossnetFakeManager& AManager, const std::string& AName, int ACount) {
  TCNCurve* Curve = AManager.Add<TCNCurve>(AName);
  for (int I = 0; I < ACount; ++I) Curve->Add(I, 0.1 * I * I, 0);
  return Curve;
}

inline void CrossnetSelect(TCNCurve& ACurve, std::initializer_list<int> AIndices) {
  for (int I = 0; I < ACurve.Count(); ++I) ACurve.GetPoint(I)->SetSelected(false);
  for (int I : AIndices) ACurve.GetPoint(I)->SetSelected(true);
}

} // namespace hulvane::testing
