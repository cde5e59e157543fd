/*
 * Splits text lines into words and checked integers, formats doubles for output, and finds where a
 * plane meets a network curve. TPlaneCuts gathers its cuts in two passes, node points first and
 * spline crossings second. Each TPlaneCut keeps the kind of reference it was found with, and
 * AddToCurve later turns that reference into a relationship for a new point. The cuts hold a plain
 * pointer to the curve they were taken from, so that curve must outlive them.
 */
#include "exchange/ship/ShipExchange.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <charconv>
#include <memory>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveRelations.h"
#include "crossnet/network/CrossnetSnapQuery.h"
#include "kernel/Curve.h"
#include "kernel/PolylineAlgorithms.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

std::vector<std::string> ShipFileWords(const std::string& ALine) {
  std::vector<std::string> Words;
  std::string Word;
  for (char C : ALine) {
    if (C == ' ' || C == '\t') {
      if (!Word.empty()) Words.push_back(std::move(Word));
      // A moved-from string has no specified content, so it is cleared before the next word is
      // gathered.
      Word.clear();
    } else {
      Word += C;
    }
  }
  if (!Word.empty()) Words.push_back(std::move(Word));
  return Words;
}

// AValue is written only on success. An empty word or a lone sign has no digits and gives false.
bool ShipFileInteger(const std::string& AWord, int& AValue) {
  size_t I = 0;
  bool Negative = false;
  if (I < AWord.size() && (AWord[I] == '+' || AWord[I] == '-')) Negative = AWord[I++] == '-';
  if (I == AWord.size()) return false;
  long long Value = 0;
  for (; I < AWord.size(); ++I) {
    if (AWord[I] < '0' || AWord[I] > '9') return false;
    Value = Value * 10 + (AWord[I] - '0');
    // The limit is one above the int maximum so that 2147483648 survives until the sign is
    // applied. Stopping here also keeps a long run of digits from overflowing Value.
    if (Value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return false;
  }
  if (Negative) Value = -Value;
  // With the sign applied, -2147483648 passes and +2147483648 is refused.
  if (Value > std::numeric_limits<int>::max() || Value < std::numeric_limits<int>::min()) return false;
  AValue = static_cast<int>(Value);
  return true;
}


std::string ExchangeNumber(double AValue) {
  if (AValue == 0) return "0"; // also -0
  char Buffer[64];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), AValue);
  // to_chars writes no terminating zero, so the end pointer sets the length.
  return std::string(Buffer, Result.ptr);
}

std::string ExchangeNumber(double AValue, int AWidth) {
  std::string Text = ExchangeNumber(AValue);
  if (static_cast<int>(Text.size()) < AWidth) Text.insert(0, static_cast<size_t>(AWidth) - Text.size(), ' ');
  return Text;
}

void TPlaneCut::AddToCurve(TCNCurve& ACurve) const {
  TCNPoint* Point = ACurve.Add(FPosition);
  TCNRelationshipQuery Query;
  Query.Node = FReferenceCurve;
  Query.Point = Point;
  Query.WorldPoint = FPosition;
  if (FPointType == pcBead) {
    Query.RelationshipType = rtqBead;
    Query.BeadAddress = FReferenceBead;
  } else {
    Query.RelationshipType = rtqPoint;
    Query.PointIndex = FReferenceIndex;
  }
  // The new point was created at FPosition itself, so it lies at no distance from its target.
  Query.WorldDistance = 0;
  TCNSnapQuery::ResolvePointReferenceHierarchy(&ACurve, Query);
  ChangeRelationship(ACurve, Query);
}

// Nodes are listed before crossings so that a crossing at a node is dropped as a duplicate and the
// node reference is kept.
TPlaneCuts::TPlaneCuts(TCNCurve& ACurve, const TMPlane& APlane) {
  for (int I = 0; I < ACurve.Count(); ++I) {
    const TCNPoint* P = ACurve.GetPoint(I);
    // Within the geometric tolerance: a point computed from a written file (a tilted plane cut
    // with a line) misses the plane it was meant to lie in by rounding, and at a curve's end the
    // spline then has no crossing either.
    if (P->Node() && SideOfPlane(APlane, P->Position(), 1e-9) == 0)
      FList.push_back({pcIndex, P->Position(), &ACurve, I, NullBeadAddress});
  }
  const std::unique_ptr<TPolyline> Crossings = CurvePlaneIntersections(APlane, ACurve.Representation());
  for (int I = 0; Crossings && I < Crossings->Count(); ++I) {
    const TRPoint* C = Crossings->GetPoint(I);
    const TMVector At{C->X, C->Y, C->Z};
    bool Listed = false;
    // The list already holds the crossings accepted so far, so repeated crossings at one place
    // also collapse into one.
    for (const TPlaneCut& E : FList) Listed = Listed || SameVector(E.FPosition, At);
    if (Listed) continue;
    const TCNBeadAddress Bead = ACurve.TCNCurveRepresentation::F(APlane, At);
    if (!IsValidBeadAddress(Bead)) continue;
    // The position is evaluated again from the bead, so that it agrees with the reference stored
    // beside it.
    FList.push_back({pcBead, ACurve.F(Bead), &ACurve, -1, Bead});
  }
}

// Counts the raw crossings without adding node points or merging duplicates, so the result can
// differ from TPlaneCuts::Count.
int CountPlaneCrossings(TCNCurve& ACurve, const TMPlane& APlane) {
  const std::unique_ptr<TPolyline> Crossings = CurvePlaneIntersections(APlane, ACurve.Representation());
  return Crossings ? Crossings->Count() : 0;
}

} // namespace hulvane
