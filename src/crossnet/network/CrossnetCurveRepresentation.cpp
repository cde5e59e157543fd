/*
 * Keeps a curve's points, their snapshot and the display polyline working together, and answers
 * questions about them by index, selection or plane. The Add and Insert overloads all end in
 * PointInserted, and both Delete overloads go through PointDeleted; these two hooks mirror the
 * edit in the snapshot, send the message and mark the change. Plane queries run on the polyline,
 * after an update when it is stale, and turn the piece they hit into a bead address. Ribbon
 * tangent rules are also converted to and from text here.
 */
#include "crossnet/network/CrossnetCurveRepresentation.h"

#include <cmath>
#include <limits>
#include <string>

#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// Word has to be in upper case, because the text is upper-cased before it is searched.
struct TCNRibbonTypeWord {
  const char* Word;
  TCNRibbonTangentType Type;
};

// Longer words before the words they contain: "X" would match every relaxed-X text.
constexpr TCNRibbonTypeWord CNRibbonTypeWords[] = {
    {"NONE", rtcNone},
    {"KNUCKLE", rtcKnuckle},
    {"NORMALTOCURVE", rtcNormalToCurve},
    {"TANGENTIALTOCURVE", rtcTangentialToCurve},
    {"RELAXEDXIN", rtcRelaxedXin},
    {"RELAXEDXOUT", rtcRelaxedXout},
    {"RELAXEDYIN", rtcRelaxedYin},
    {"RELAXEDYOUT", rtcRelaxedYout},
    {"RELAXEDZIN", rtcRelaxedZin},
    {"RELAXEDZOUT", rtcRelaxedZOut},
    {"X", rtcX},
    {"Y", rtcY},
    {"Z", rtcZ},
};

// The crossing of the polyline piece P1-P2 with the plane; its R is the segment parameter
// interpolated on the same scale, its N the segment index of P1.
void CNCrossingOfPieceAndPlane(const TRPoint& P1, const TRPoint& P2, const TMPlane& APlane, TRPoint& AResult) {
  using namespace vecmath;
  // D points from P2 back to P1, so F lies between -1 and 0 for a crossing inside the piece. With
  // P1.X = 0, P2.X = 4 and the plane X = 1, D.X and ND are -4, F is -0.25 and the crossing gets X
  // = 0 + -0.25 * -4 = 1.
  const TMVector D = Sub(Vec(P1), Vec(P2));
  const double ND = Dot(APlane.Normal, D);
  // ND is the divisor below; a piece that hardly changes its distance to the plane would give a
  // meaningless F.
  if (std::fabs(ND) < 1e-9)
    throw Exception("TCNCurveRepresentation.IntersectionOfLineAndPlane: Intersection attempted with a line "
                    "parallel to plane");
  const double F = (APlane.Offset - Dot(APlane.Normal, Vec(P1))) / ND;
  AResult.X = P1.X + F * D.X;
  AResult.Y = P1.Y + F * D.Y;
  AResult.Z = P1.Z + F * D.Z;
  // R uses the same P1 minus P2 order as D, so F applies unchanged: R running from 0 to 0.4 gives
  // 0.1 at F = -0.25.
  AResult.R = P1.R + F * (P1.R - P2.R);
  AResult.N = P1.N;
}

} // namespace

std::string RibbonTangentTypeToString(TCNRibbonTangentType AType) {
  switch (AType) {
  case rtcNone: return "None";
  case rtcKnuckle: return "Knuckle";
  case rtcX: return "X";
  case rtcY: return "Y";
  case rtcZ: return "Z";
  case rtcNormalToCurve: return "NormalToCurve";
  case rtcTangentialToCurve: return "TangentialToCurve";
  case rtcTangentialToJunction: return "";
  case rtcRelaxedXin: return "RelaxedXin";
  case rtcRelaxedXout: return "RelaxedXout";
  case rtcRelaxedYin: return "RelaxedYin";
  case rtcRelaxedYout: return "RelaxedYout";
  case rtcRelaxedZin: return "RelaxedZin";
  case rtcRelaxedZOut: return "RelaxedZout";
  }
  // Reached only by a value that is none of the enumerators above.
  return "";
}

// Searches the table in its order, so that order decides when several words occur.
// "TangentRibbon=RelaxedZin" contains both RELAXEDZIN and X, and gives rtcRelaxedZin because that
// entry is tested first.
TCNRibbonTangentType StringToRibbonTangentType(const std::string& AText) {
  const std::string Upper = UpperCase(AText);
  for (const TCNRibbonTypeWord& W : CNRibbonTypeWords)
    if (Upper.find(W.Word) != std::string::npos) return W.Type;
  return rtcNone;
}

// ---------------------------------------------------------------------------------------------
// TCNCurveRepresentation

TCNCurveRepresentation::TCNCurveRepresentation()
    : FUpdatePoints(std::make_unique<TCNPoints>(nullptr)), FPoints(std::make_unique<TCNPoints>(this)),
      FRepresentation(std::make_unique<TPolyline>()) {}

// The points are released last and still inside the body, while the curve they were given as their
// owner is intact.
TCNCurveRepresentation::~TCNCurveRepresentation() {
  FRepresentation.reset();
  FUpdatePoints.reset();
  FPoints.reset();
}

// Runs after the point has entered FPoints. The index is clamped to the snapshot's length, so a
// shorter snapshot gets the copy at its end: index 5 with 3 snapshot points inserts at 3.
void TCNCurveRepresentation::PointInserted(int Index, TCNPoint* APoint) {
  auto Copy = std::make_unique<TCNPoint>();
  Copy->Assign(*APoint);
  FUpdatePoints->Insert(std::min(Index, FUpdatePoints->Count()), std::move(Copy));
  SendMessage(std::make_unique<TCNInsertPointMessage>(APoint));
  Change();
}

// Must run while APoint is still alive, since the message carries the pointer. An index outside
// the snapshot leaves the snapshot alone, but the message and the change still go out.
void TCNCurveRepresentation::PointDeleted(int Index, TCNPoint* APoint) {
  if (Index >= 0 && Index < FUpdatePoints->Count()) FUpdatePoints->Delete(Index);
  SendMessage(std::make_unique<TCNRemovePointMessage>(APoint));
  Change();
}

void TCNCurveRepresentation::Clear() {
  FUpdatePoints->Clear();
  FPoints->Clear();
}

// Only the position survives; the state and other attributes fall back to those of a new point.
// The snapshot needs no edit, because PointMovedSinceUpdate compares positions alone. Pointers to
// the old point must not be used after this call.
void TCNCurveRepresentation::ResetPoint(int Index) {
  TCNPoint* Old = GetPoint(Index);
  auto Plain = std::make_unique<TCNPoint>();
  const TMVector P = Old->Position();
  Plain->SetPosition(P);
  std::unique_ptr<TCNCurveElement> Freed = FPoints->Replace(Old, std::move(Plain));
  Freed.reset();
}

TCNBeadAddress TCNCurveRepresentation::F(int) { return NullBeadAddress; }

TMVector TCNCurveRepresentation::F(const TCNBeadAddress&) { return {}; }

TCNBeadAddress TCNCurveRepresentation::F(const TMVector&) {
  throw Exception("TCNCurveRepresentation.F(APoint : TMVector) : TCNBeadAddress - This should not execute");
}

TFrenetFrame TCNCurveRepresentation::Frenet(const TCNBeadAddress&) { return {}; }

TCNRibbonTangent TCNCurveRepresentation::RibbonTangent(const TCNBeadAddress&) { return {}; }

// The snapshot is copied along with the points, so a point that moved since the source's last
// update counts as moved here too.
void TCNCurveRepresentation::Assign(TCNCurveRepresentation& ACurveRepresentation) {
  SetName(ACurveRepresentation.Name());
  FRepresentation->Assign(*ACurveRepresentation.FRepresentation);
  FPoints->Assign(*ACurveRepresentation.FPoints);
  FUpdatePoints->Assign(*ACurveRepresentation.FUpdatePoints);
  FVersion = ACurveRepresentation.FVersion;
}

// The iterator refers to this curve, which must outlive it. It reads the count at every step, so
// inserting or deleting during a walk shifts the points still to come.
std::unique_ptr<TCNCurvePointIterator> TCNCurveRepresentation::GetEnumerator() {
  return std::make_unique<TCNCurvePointIterator>(*this);
}

TPolyline& TCNCurveRepresentation::Representation() {
  if (!Updated()) Update();
  return *FRepresentation;
}

TCNPoint* TCNCurveRepresentation::Add(std::unique_ptr<TCNPoint> APoint) {
  // Taken before the move, which leaves APoint empty.
  TCNPoint* Raw = APoint.get();
  FPoints->Add(std::move(APoint));
  PointInserted(Count() - 1, Raw);
  return Raw;
}

TCNPoint* TCNCurveRepresentation::Add(const TMVector& APoint) {
  return Add(std::make_unique<TCNPoint>(APoint.X, APoint.Y, APoint.Z));
}

TCNPoint* TCNCurveRepresentation::Add(double X, double Y, double Z) {
  return Add(std::make_unique<TCNPoint>(X, Y, Z));
}

TCNPoint* TCNCurveRepresentation::Insert(int Index, std::unique_ptr<TCNPoint> APoint) {
  TCNPoint* Raw = APoint.get();
  FPoints->Insert(Index, std::move(APoint));
  PointInserted(Index, Raw);
  return Raw;
}

TCNPoint* TCNCurveRepresentation::Insert(int Index, const TMVector& APoint) {
  return Insert(Index, std::make_unique<TCNPoint>(APoint.X, APoint.Y, APoint.Z));
}

TCNPoint* TCNCurveRepresentation::Insert(int Index, double X, double Y, double Z) {
  return Insert(Index, std::make_unique<TCNPoint>(X, Y, Z));
}

void TCNCurveRepresentation::Delete(int Index) {
  TCNPoint* Point = GetPoint(Index);
  // The hook comes first, so that listeners can still look at the point; FPoints->Delete then
  // removes it.
  PointDeleted(Index, Point);
  FPoints->Delete(Point);
}

void TCNCurveRepresentation::Delete(TCNPoint* APoint) {
  const int Index = FPoints->IndexOf(APoint);
  if (Index >= 0) Delete(Index);
}

TCNSelectionQuery TCNCurveRepresentation::SelectionQuery() const {
  int FirstIndex = -1, LastIndex = -1;
  bool Contiguous = true;
  for (int I = 0; I < Count(); ++I) {
    if (!GetPoint(I)->Selected()) continue;
    if (FirstIndex == -1) {
      FirstIndex = LastIndex = I;
    } else if (I == LastIndex + 1) {
      LastIndex = I;
    } else {
      Contiguous = false;
    }
  }
  TCNSelectionQuery Result;
  Result.Index = FirstIndex;
  Result.LastIndex = LastIndex;
  if (FirstIndex == -1)
    Result.Status = pssNone;
  else if (LastIndex == FirstIndex)
    Result.Status = pssSingle;
  else if (Contiguous)
    Result.Status = pssContiguous;
  else
    Result.Status = pssMulti;
  return Result;
}

bool TCNCurveRepresentation::GetSegmentBreak(int Index) const {
  if (Index < 0 || Index >= Count()) return false;
  const TCNPoint* P = GetPoint(Index);
  // Relies on the order of the state enumerators: psTangent and everything after it separates
  // segments, at the curve's ends too.
  if (P->State() >= psTangent) return true;
  // In version 1 an inner interpolated point also separates segments when a neighbour is free.
  // With the states free, interpolated, interpolated, free, both inner points are breaks.
  if (FVersion != 1 || P->State() != psInterpolated) return false;
  if (Index == 0 || Index == Count() - 1) return false;
  return GetPoint(Index - 1)->State() == psFree || GetPoint(Index + 1)->State() == psFree;
}

bool TCNCurveRepresentation::PointMovedSinceUpdate(int Index) const {
  // With different counts the indices no longer pair up, so no movement is reported.
  if (FUpdatePoints->Count() != Count()) return false;
  return !SameVector(GetPoint(Index)->Position(), FUpdatePoints->GetPoint(Index)->Position());
}

void TCNCurveRepresentation::StoreUpdatePoints() {
  FUpdatePoints->Clear();
  for (int I = 0; I < Count(); ++I) {
    // Separate copies are needed; shared points would follow later moves and never differ from the
    // snapshot.
    auto Copy = std::make_unique<TCNPoint>();
    Copy->Assign(*GetPoint(I));
    FUpdatePoints->Add(std::move(Copy));
  }
}

// Walks the polyline piece by piece. Without APoint the first crossing ends the search; with it
// all pieces are examined and the nearest crossing wins, the earlier one on a tie.
TCNBeadAddress TCNCurveRepresentation::PlaneCrossing(const TMPlane& APlane, const TMVector* APoint,
                                                     double ATolerance) {
  using namespace vecmath;
  if (!Updated()) Update();
  const TPolyline& Line = *FRepresentation;
  TCNBeadAddress Result = NullBeadAddress;
  double Best = std::numeric_limits<double>::max();
  for (int I = 0; I + 1 < Line.Count(); ++I) {
    const TRPoint& P1 = *Line.GetPoint(I);
    const TRPoint& P2 = *Line.GetPoint(I + 1);
    // Ends on the same side mean no crossing; this also passes over a piece lying in the plane.
    if (SideOfPlane(APlane, Vec(P1), ATolerance) == SideOfPlane(APlane, Vec(P2), ATolerance)) continue;
    TRPoint Crossing;
    CNCrossingOfPieceAndPlane(P1, P2, APlane, Crossing);
    if (APoint == nullptr) {
      Result = MakeBeadAddress(Crossing.N, Crossing.R);
      break;
    }
    const double D = Len(Sub(Vec(Crossing), *APoint));
    if (D < Best) {
      Best = D;
      Result = MakeBeadAddress(Crossing.N, Crossing.R);
    }
  }
  // The null address stays as it is, so callers can still recognise a miss.
  if (IsValidBeadAddress(Result)) RangeBeadAddress(Result);
  return Result;
}

TCNBeadAddress TCNCurveRepresentation::F(const TMPlane& APlane, const TMVector& APoint) {
  return PlaneCrossing(APlane, &APoint, 1e-9);
}

TCNBeadAddress TCNCurveRepresentation::F(const TMPlane& APlane) { return PlaneCrossing(APlane, nullptr, 0); }

// The plane's normal is the chosen axis, and its offset is APoint's coordinate there: (3, 5, 2)
// with ccY gives the plane Y = 5. Any direction other than ccY and ccZ is treated as X.
TCNBeadAddress TCNCurveRepresentation::F(const TMVector& APoint, TCoordComponent ADirection) {
  TMPlane Plane;
  Plane.Normal = ADirection == ccY ? TMVector{0, 1, 0} : ADirection == ccZ ? TMVector{0, 0, 1} : TMVector{1, 0, 0};
  Plane.Offset = DotProduct(Plane.Normal, APoint);
  const TCNBeadAddress Result = F(Plane, APoint);
  if (IsValidBeadAddress(Result)) return Result;
  return F(APoint);
}

// A dependent that is not a curve is skipped together with whatever depends on it. A curve reached
// along two paths is drawn once for each.
void TCNCurveRepresentation::DrawDescendantCurves(IGraphics& View) {
  for (int I = 0; I < Descendants().Count(); ++I) {
    TCNNode* Owner = Descendants().GetOwner(I);
    if (Owner == nullptr || !Owner->InheritsFrom(TCNCurveRepresentation::ClassInfo)) continue;
    Owner->Draw(View);
    static_cast<TCNCurveRepresentation*>(Owner)->DrawDescendantCurves(View);
  }
}

} // namespace hulvane
