#pragma once
// What the ship-design exchanges share: numbers written so that they read back exactly, the places
// where a plane cuts a network curve, and guards that give back the elastic mode and end the
// document's update however the work ends.
#include <cstdint>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetPoints.h"
#include "exchange/cad/ImportUpdate.h"
#include "crossnet/network/CrossnetOptions.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TCNCurve;
class TGeometryList;

// "." as decimal separator and the shortest digits that read back to the same double; 0 for -0.
std::string ExchangeNumber(double AValue);
// ExchangeNumber right-aligned in a field of AWidth characters (wider numbers are not cut).
std::string ExchangeNumber(double AValue, int AWidth);

// The words of a line of a section or damage-case file: runs of characters between blanks and tabs.
std::vector<std::string> ShipFileWords(const std::string& ALine);
// Decimal digits with an optional sign, within the range of an int; false for anything else.
bool ShipFileInteger(const std::string& AWord, int& AValue);

enum TPlaneCutKind : uint8_t { pcIndex, pcBead };

// Where a plane cuts a network curve: a node point of the curve or a bead on it.
struct TPlaneCut {
  TPlaneCutKind FPointType = pcIndex;
  TMVector FPosition;
  TCNCurve* FReferenceCurve = nullptr;
  int FReferenceIndex = -1;
  TCNBeadAddress FReferenceBead = NullBeadAddress;

  // Appends a point here to ACurve and ties it to the reference curve without making a cycle.
  void AddToCurve(TCNCurve& ACurve) const;
};

// The node points lying in the plane (within 1e-9), then every further crossing of the curve's spline
// that has a valid bead address.
class TPlaneCuts {
public:
  TPlaneCuts(TCNCurve& ACurve, const TMPlane& APlane);
  int Count() const { return static_cast<int>(FList.size()); }
  const TPlaneCut& GetPoint(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  const TPlaneCut& First() const { return FList.front(); }
  void Clear() { FList.clear(); }

private:
  std::vector<TPlaneCut> FList;
};

// Points where the plane cuts the curve's evaluated polyline.
int CountPlaneCrossings(TCNCurve& ACurve, const TMPlane& APlane);

// Begins the document's update (finish editing, hourglass); an import ends it with Commit, and
// what a failed import added goes again (see TImportUpdate).
using TDocumentUpdate = TImportUpdate;

} // namespace hulvane
