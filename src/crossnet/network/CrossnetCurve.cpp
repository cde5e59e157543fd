/*
 * Keeps a curve's geometry in step with its points and constraints and answers questions about it
 * by bead address, a segment index plus a parameter within that segment. Edits raise FStatus;
 * evaluations call EnsureUpdated first, and UpdateCurve then constrains the points, spreads their
 * movement, sets tangents, rebuilds the segments if asked, and refills the polyline and the joined
 * B-spline. Segments evaluate positions and derivatives, while nearest-point searches run on the
 * joined B-spline and turn its parameter back into a segment address. An address one past the last
 * segment with parameter 0 stands for the curve's end. The text block is written and read line by
 * line in one fixed order.
 */
#include "crossnet/network/CrossnetCurve.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <istream>
#include <ostream>
#include <cstdio>
#include <string>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/CrossnetSegments.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// Being noreturn, it may end a function that returns a value without a return statement after it.
// A very large parameter is cut off at the buffer's 63 characters instead of running over it.
[[noreturn]] void CNCurveAddressError(const char* AOperation, const std::string& AName, const TCNBeadAddress& A) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%d:%f", A.SegmentIndex, A.T);
  throw Exception(std::string("TCNCurve.") + AOperation + "(ABeadAddress) - SegmentIndex out of bounds [" + AName +
                  ";" + Buffer + "]");
}

} // namespace

namespace {

// One counter serves all curves, so no two curves ever hold the same revision and a cache may
// compare the number alone. It has no lock: curves are to be created and updated on one thread at
// a time.
uint64_t NextCurveGeometryRevision() {
  static uint64_t Last = 0;
  return ++Last;
}

} // namespace

TCNCurve::TCNCurve()
    : FBSpline(std::make_unique<TCNBSpline>()), FConstraints(std::make_unique<TCNConstraints>(this)),
      FSegments(std::make_unique<TCNSegments>(this)) {
  static uint64_t LastSerialId = 0;
  FSerialId = ++LastSerialId;
  FGeometryRevision = NextCurveGeometryRevision();
  FVersion = 2;
  FRibbonTangentType = rtcNone;
}

TCNCurve::~TCNCurve() {
  // Beads and vertex references on this curve ask what kind of joint they leave (the ribbon
  // tangent type) when they hear of its deletion: they must hear of it while it is still a curve.
  // The node's own announcement afterwards finds them unlinked.
  try {
    // An exception leaving a destructor would end the program, so a receiver's failure is
    // swallowed here and the teardown goes on.
    SendMessage(std::make_unique<TCNDeleteNodeMessage>());
  } catch (...) {
  }
  // Segments refer to the points and constraints to point indices: both go before the points.
  FBSpline.reset();
  FSegments.reset();
  FConstraints.reset();
}

// Raises the status without calling Change(), unlike SetStatus: the next evaluation recomputes the
// curve, but nothing is announced from here. A higher status that is already pending stays.
void TCNCurve::Invalidate() {
  if (FStatus < csUpdateCurve) FStatus = csUpdateCurve;
}

void TCNCurve::HandleMessage(TCNMessage& AMessage) {
  TCNCurveRepresentation::HandleMessage(AMessage);
  FConstraints->HandleMessage(AMessage);
}

void TCNCurve::Draw(IGraphics& View) {
  EnsureUpdated();
  FRepresentation->Draw(View);
}

void TCNCurve::ResolveReferencesPostCopy() {
  FPoints->ResolveReferencesPostCopy();
  FConstraints->ResolveReferencesPostCopy();
}

void TCNCurve::ResolveReferencesPostPaste() {
  FPoints->ResolveReferencesPostPaste();
  FConstraints->ResolveReferencesPostPaste();
}

void TCNCurve::ValidateReferences() {
  FPoints->ValidateReferences();
  FConstraints->ValidateReferences();
}

// The status is raised before the message goes out, so a receiver that asks for geometry in its
// handler finds the curve marked out of date rather than evaluating old segments.
void TCNCurve::SetRibbonTangentType(TCNRibbonTangentType Value) {
  if (Value == FRibbonTangentType) return;
  FRibbonTangentType = Value;
  SetStatus(csUpdateSegments);
  SendMessage(std::make_unique<TCNRibbonTangentChangeMessage>());
}

void TCNCurve::PointInserted(int Index, TCNPoint* APoint) {
  TCNCurveRepresentation::PointInserted(Index, APoint);
  SetStatus(csUpdateSegments);
}

void TCNCurve::PointDeleted(int Index, TCNPoint* APoint) {
  TCNCurveRepresentation::PointDeleted(Index, APoint);
  SetStatus(csUpdateSegments);
}

// A joint has two addresses, the end of one segment and the start of the next; this folds the
// first into the second. With a MaxT of 2, the address 0:2 becomes 1:0, and the end of the last of
// N segments becomes N:0, which the evaluating methods accept. An index outside the segments is
// left as it is.
void TCNCurve::RangeBeadAddress(TCNBeadAddress& ABeadAddress) {
  if (ABeadAddress.SegmentIndex < 0 || ABeadAddress.SegmentIndex >= FSegments->Count()) return;
  TCNSegment* Segment = FSegments->GetSegment(ABeadAddress.SegmentIndex);
  if (std::fabs(ABeadAddress.T - Segment->MaxT()) < 1e-8) ABeadAddress = MakeBeadAddress(ABeadAddress.SegmentIndex + 1, 0.0);
}

// The segments refer to the points, so they are emptied before the base class lets the points go,
// as in the destructor.
void TCNCurve::Clear() {
  FBSpline->Clear();
  FSegments->Clear();
  FConstraints->Clear();
  TCNCurveRepresentation::Clear();
}

void TCNCurve::ResetPoint(int Index) {
  TCNCurveRepresentation::ResetPoint(Index);
  SetStatus(csUpdateSegments);
}

TCNBeadAddress TCNCurve::F(int Index) {
  EnsureUpdated();
  if (Index < 0 || Index >= Count()) return NullBeadAddress;
  TCNPoint* Point = GetPoint(Index);
  // Each segment holds the curve's points from where the one before ends, so while they follow
  // each other so, where a segment starts is known without looking its first point up in the
  // curve's list (which costs the curve's length, for every point asked of a long curve). A
  // segment that leaves out a point of the curve (one repeating its neighbour's place) breaks the
  // run: then the first segment holding the point gives its address, also where the point lies
  // beyond the part of the curve the segment's count would cover.
  int Next = 0;
  // Neighbouring segments share their joint point, hence the next run starts at Last and not at
  // Last + 1. With segments of 4 and 3 points the first covers indices 0 to 3 and the second 3 to
  // 5, so index 4 is found in the second at J = 1, while the shared index 3 is answered by the
  // first.
  for (int I = 0; I < FSegments->Count(); ++I) {
    TCNSegment* Segment = FSegments->GetSegment(I);
    if (Segment->Count() == 0) continue;
    if (Next >= Count() || GetPoint(Next) != Segment->GetPoint(0)) break;
    const int Last = Next + Segment->Count() - 1;
    if (Index <= Last) {
      const int J = Index - Next;
      if (J >= 0 && Segment->GetPoint(J) == Point) return Segment->FAt(J);
      break;
    }
    Next = Last;
  }
  for (int I = 0; I < FSegments->Count(); ++I) {
    TCNSegment* Segment = FSegments->GetSegment(I);
    const int J = Segment->IndexOf(Point);
    if (J >= 0) return Segment->FAt(J);
  }
  return NullBeadAddress;
}

TMVector TCNCurve::F(const TCNBeadAddress& ABeadAddress) {
  EnsureUpdated();
  const int N = FSegments->Count();
  if (ABeadAddress.SegmentIndex >= 0 && ABeadAddress.SegmentIndex < N)
    return FSegments->GetSegment(ABeadAddress.SegmentIndex)->Ft(ABeadAddress.T);
  // N:0 has no segment of its own and is evaluated at the end of the last one. Any other address
  // outside the segments raises; Frenet and Derivatives keep the same rule.
  if (N > 0 && ABeadAddress.SegmentIndex == N && ABeadAddress.T == 0.0) {
    TCNSegment* Segment = FSegments->Last();
    return Segment->Ft(Segment->MaxT());
  }
  CNCurveAddressError("F", Name(), ABeadAddress);
}

TFrenetFrame TCNCurve::Frenet(const TCNBeadAddress& ABeadAddress) {
  EnsureUpdated();
  const int N = FSegments->Count();
  if (ABeadAddress.SegmentIndex >= 0 && ABeadAddress.SegmentIndex < N)
    return FSegments->GetSegment(ABeadAddress.SegmentIndex)->Frenet(ABeadAddress.T);
  if (N > 0 && ABeadAddress.SegmentIndex == N && ABeadAddress.T == 0.0) {
    TCNSegment* Segment = FSegments->Last();
    return Segment->Frenet(Segment->MaxT());
  }
  CNCurveAddressError("Frenet", Name(), ABeadAddress);
}

TCurveDerivatives TCNCurve::Derivatives(const TCNBeadAddress& ABeadAddress) {
  EnsureUpdated();
  const int N = FSegments->Count();
  if (ABeadAddress.SegmentIndex >= 0 && ABeadAddress.SegmentIndex < N)
    return FSegments->GetSegment(ABeadAddress.SegmentIndex)->Derivatives(ABeadAddress.T);
  if (N > 0 && ABeadAddress.SegmentIndex == N && ABeadAddress.T == 0.0) {
    TCNSegment* Segment = FSegments->Last();
    return Segment->Derivatives(Segment->MaxT());
  }
  CNCurveAddressError("Derivatives", Name(), ABeadAddress);
}

TCNBeadAddress TCNCurve::F(const TMVector& APoint) {
  TCNBeadAddress Result = NullBeadAddress;
  EnsureUpdated();
  if (FSegments->Count() == 0 || FBSpline->Count() == 0) return Result;
  double T = 0;
  BSplineClosestPoint(FBSpline->BSpline(), APoint, T);
  // The joined B-spline runs its parameter through the segments one after another, so Lo and Hi
  // slide along by each segment's MaxT, which counts on the later segments starting at 0. With
  // MaxT values of 2 and 3, T = 3.5 misses 0 to 2, falls in 2 to 5 and gives 1:1.5. T = 2 lies in
  // both ranges and the earlier segment wins, giving 0:2. A T beyond the last range gives the null
  // address.
  double Lo = FSegments->GetSegment(0)->MinT();
  double Hi = FSegments->GetSegment(0)->MaxT();
  for (int I = 0; I < FSegments->Count(); ++I) {
    if (Lo <= T && T <= Hi) return MakeBeadAddress(I, T - Lo);
    if (I + 1 < FSegments->Count()) {
      Lo = Hi;
      Hi = Hi + FSegments->GetSegment(I + 1)->MaxT();
    }
  }
  return Result;
}

// The segments are not copied, because they refer to points of their own curve. Raising the status
// makes the next update build them from this curve's points and constraints.
void TCNCurve::Assign(TCNCurve& ACurve) {
  TCNCurveRepresentation::Assign(ACurve);
  FBSpline->Assign(*ACurve.FBSpline);
  FConstraints->Assign(*ACurve.FConstraints);
  FRibbonTangentType = ACurve.FRibbonTangentType;
  FCurveOptions = ACurve.FCurveOptions;
  SetStatus(csUpdateSegments);
}

// The status only climbs here, so a lighter request cannot replace a heavier one still pending,
// and Change() is called only when it really rises. UpdateCurve is what brings it back to
// csUpdated.
void TCNCurve::SetStatus(TCNCurveStatus Value) {
  if (Value <= FStatus) return;
  FStatus = Value;
  Change();
}

void TCNCurve::SetCurveOptions(TCNCurveOptions Value) {
  if (Value == FCurveOptions) return;
  FCurveOptions = Value;
  SetStatus(csUpdateSegments);
}

// The qualified name reaches the program-wide setting; unqualified, the call would find this
// method and recurse without end.
TCNElasticMode TCNCurve::ElasticMode() const { return FOverrideElastic ? emOff : hulvane::ElasticMode(); }

TCNBSpline& TCNCurve::BSpline() {
  EnsureUpdated();
  return *FBSpline;
}

// The points are already in their new order when the message goes out, so whoever holds a point
// index must mirror it: with 5 points, index 1 becomes 3.
void TCNCurve::ReversePoints() {
  FPoints->Reverse();
  Change();
  SendMessage(std::make_unique<TCNReversePointsMessage>());
  SetStatus(csUpdateSegments);
}

void TCNCurve::Transform(const TMMatrix& AMatrix) { FPoints->Transform(AMatrix); }

void TCNCurve::Transform(const TTransformationFunction& ATransformationFunction) {
  FPoints->Transform(ATransformationFunction);
}

void TCNCurve::DrawPolygon(IGraphics& View) {
  FSegments->DrawPolygon(View);
  FPoints->Draw(View);
}

void TCNCurve::DrawTangents(IGraphics& View) {
  for (int I = 0; I < Count(); ++I) {
    TCNPoint* P = GetPoint(I);
    for (TCNTangent* Handle : {&P->LastTangent(), &P->NextTangent()})
      if (Handle->State() != tsFree) View.Vector(P->Position(), Handle->Vector(), 1, false);
  }
}

// Only reports and changes no point. It compares direct neighbours, so a curve that returns to an
// earlier position is not reported, and it stops at the first pair, giving at most one message per
// update. UpdateCurve clears the curve's old messages just before.
void TCNCurve::ValidateCurve() {
  for (int I = 1; I < Count(); ++I) {
    if (!SameVector(GetPoint(I)->Position(), GetPoint(I - 1)->Position())) continue;
    TInfoMessage Message;
    Message.Initialise();
    Message.Caption = "Curve contains duplicated point positions";
    Message.SetExtents(Size());
    Message.SetReference(this);
    auto Graphic = std::make_unique<TPolyline>();
    Graphic->Assign(*FRepresentation);
    TrackInfo(Message, std::move(Graphic));
    return;
  }
}

// Tests against the segments as they stand and does not update, so callers bring the curve up to
// date first. Both ends of a segment's range count as inside, which makes both addresses of a
// joint valid.
bool TCNCurve::ValidBeadAddress(const TCNBeadAddress& ABeadAddress) {
  const int N = FSegments->Count();
  if (ABeadAddress.SegmentIndex == N && ABeadAddress.T == 0.0) return true;
  if (ABeadAddress.SegmentIndex < 0 || ABeadAddress.SegmentIndex >= N) return false;
  TCNSegment* Segment = FSegments->GetSegment(ABeadAddress.SegmentIndex);
  return Segment->MinT() <= ABeadAddress.T && ABeadAddress.T <= Segment->MaxT();
}

void TCNCurve::EnsureUpdated() {
  if (!Updated()) Update();
}

// The order matters: constraints move points first, the elastic step then measures and spreads the
// movement, and tangents are taken from the resulting positions. FStatus is read again only after
// these steps, so a step that raised it gets the full rebuild. It is set to csUpdated before the
// reparameterisation message, since a receiver may evaluate the curve and would otherwise start
// this update again. The positions are stored last, as the baseline for the next elastic step.
void TCNCurve::UpdateCurve() {
  if (FStatus == csUpdated) return;
  ClearInfo(nullptr);
  ValidateCurve();
  FConstraints->ConstrainPoints();
  FPoints->Update();
  ElasticAdjust();
  BuildTangents();
  if (FStatus == csUpdateCurve) {
    BuildRepresentation();
    FStatus = csUpdated;
  } else {
    FSegments->BuildSegments();
    BuildRepresentation();
    FStatus = csUpdated;
    SendMessage(std::make_unique<TCNCurveReparameterisationMessage>());
  }
  FGeometryRevision = NextCurveGeometryRevision();
  StoreUpdatePoints();
}

void TCNCurve::BuildRepresentation() {
  FRepresentation->Clear();
  FSegments->BuildRepresentation(*FRepresentation);
  // The joined B-spline is refilled along with the polyline, also when the segments were kept,
  // because moved points change their shape. Nearest-point searches, Analyse and scripts all read
  // it.
  FSegments->BSpline(*FBSpline, false);
}

// Rebuilds the handles from nothing: reset, then the constraints, then a default for inner points
// that break the curve and are still only interpolated. Running the constraints first lets them
// take a point out of that state, and the loop then leaves it alone. Break points with no free
// neighbour, and the curve's two ends, get no default.
void TCNCurve::BuildTangents() {
  using namespace vecmath;
  FPoints->ResetTangents();
  FConstraints->ApplyTangents();
  for (int I = 1; I + 1 < Count(); ++I) {
    TCNPoint* P = GetPoint(I);
    if (!GetSegmentBreak(I) || P->State() != psInterpolated) continue;
    TCNPoint* Prev = GetPoint(I - 1);
    TCNPoint* Next = GetPoint(I + 1);
    const bool PrevFree = Prev->State() == psFree;
    const bool NextFree = Next->State() == psFree;
    if (PrevFree && NextFree) {
      P->SetState(psTangent);
      P->LastTangent().SetState(tsVector);
      P->NextTangent().SetState(tsVector);
      // Between two free neighbours the handle is parallel to the chord joining them and a quarter
      // as long: neighbours at x = 0 and x = 8 on one line give a vector of 2 along x.
      P->NextTangent().SetVector(Mul(Sub(Next->Position(), Prev->Position()), 0.25));
    } else if (NextFree) {
      P->SetState(psTangent);
      P->LastTangent().SetState(tsDirection);
      // With a free neighbour on one side only, the handle on the other side carries on the
      // straight line coming from that neighbour. Only its direction is fixed, as a unit vector.
      P->LastTangent().SetVector(Unit(Sub(P->Position(), Next->Position())));
    } else if (PrevFree) {
      P->SetState(psTangent);
      P->NextTangent().SetState(tsDirection);
      P->NextTangent().SetVector(Unit(Sub(P->Position(), Prev->Position())));
    }
  }
  FPoints->ConstrainTangents();
}

} // namespace hulvane

// ---------------------------------------------------------------------------------------------
// Elastic adjustment, plane crossing, nearest addresses, pieces, conversion, the curve block

namespace hulvane {

namespace {

using namespace vecmath;

// Indexed by the value of TCNCurveOption, so the order must follow that enum and
// CNCurveOptionCount must match the length. The names are also the file format: the reader looks
// for each one anywhere in its line, so a new name must not contain another or be contained in
// one.
const char* const CNCurveOptionNames[] = {"coFitChordLength", "coSurfaceBoundary", "coAbsoluteSurfaceTangent",
                                          "coBodySpans"};
constexpr int CNCurveOptionCount = 4;

// The first and the last option together give "[coFitChordLength,coBodySpans]"; no option gives
// "[]".
std::string CNCurveOptionsToString(TCNCurveOptions AOptions) {
  std::string Result = "[";
  bool Any = false;
  for (int I = 0; I < CNCurveOptionCount; ++I) {
    if (!AOptions.Contains(static_cast<TCNCurveOption>(I))) continue;
    if (Any) Result += ",";
    Result += CNCurveOptionNames[I];
    Any = true;
  }
  return Result + "]";
}

std::string CNCurveUpper(std::string S) {
  // toupper is undefined for negative values, which a plain char may hold for characters beyond
  // ASCII, hence the cast to unsigned char.
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

// The next blank-separated word of a point line, from At on.
std::string CNCurveNextWord(const std::string& ALine, size_t& At) {
  while (At < ALine.size() && (ALine[At] == ' ' || ALine[At] == '\t')) ++At;
  // At the end of the line Start equals the line's length, for which substr still returns an empty
  // word instead of throwing.
  const size_t Start = At;
  while (At < ALine.size() && ALine[At] != ' ' && ALine[At] != '\t') ++At;
  return ALine.substr(Start, At - Start);
}

} // namespace

// The script contract names its operations as the curve does but answers in plain kernel terms,
// so the curve hands scripts this small adapter.
class TCNScriptCurve : public IScriptCNCurve {
public:
  explicit TCNScriptCurve(TCNCurve& ACurve) : FCurve(ACurve) {}
  std::string Name() const override { return FCurve.Name(); }
  std::string CurveClassName() const override { return FCurve.ClassName(); }
  int Count() const override { return FCurve.Count(); }
  IScriptCNPoint& Point(int AIndex) override { return *FCurve.GetPoint(AIndex); }
  TBSpline& BSpline() override { return FCurve.BSpline().BSpline(); }
  void Add(const TMVector& APosition) override { FCurve.Add(APosition); }
  void Insert(int AIndex, const TMVector& APosition) override { FCurve.Insert(AIndex, APosition); }
  void Delete(int AIndex) override { FCurve.Delete(AIndex); }
  void Clear() override {
    FCurve.Clear();
    // Raised after the clearing, so the next evaluation rebuilds from the empty curve or from
    // whatever points the script has added by then.
    FCurve.SetStatus(csUpdateSegments);
  }

private:
  TCNCurve& FCurve;
};

void NearestCurvePointToScreenPoint(const TPoint& AScreenPoint, TCNCurve& ACurve, IGraphics& View, TMVector& AClosest) {
  ACurve.NearestPointToLine(View.MouseRay(AScreenPoint), AClosest);
}

void TCNCurve::Analyse(TCurveAnalysis& ACurvature) {
  EnsureUpdated();
  ACurvature.Analyse(&FBSpline->BSpline());
}

// Created on the first request and then kept by the curve, so each call returns the same adapter.
// The reference must not be used after the curve is gone, as the adapter itself refers to the
// curve.
IScriptCNCurve& TCNCurve::ScriptCurve() {
  if (!FScriptCurve) FScriptCurve = std::make_unique<TCNScriptCurve>(*this);
  return *FScriptCurve;
}

TCNRibbonTangent TCNCurve::RibbonTangent(const TCNBeadAddress& ABeadAddress) {
  return FConstraints->RibbonTangent(ABeadAddress);
}

// Carries the movement of some points since the last update over to the points between them, so
// the curve follows smoothly instead of kinking. Points are matched with the stored ones by index
// alone, so nothing is done when the counts differ after an insertion or deletion.
void TCNCurve::ElasticAdjust() {
  const int N = Count();
  TCNPoints& Snap = *FUpdatePoints;
  if (Snap.Count() != N) return;
  int Moved = 0;
  int MovedIndex = -1;
  for (int I = 0; I < N; ++I) {
    if (!SameVector(GetPoint(I)->Position(), Snap.GetPoint(I)->Position())) {
      ++Moved;
      MovedIndex = I;
    }
  }
  if (Moved == 0) return;
  // The movement is graded 2, or 1 when the single moved point is an unselected reference point,
  // one that followed what it refers to. The elastic mode's value must be at least the grade, so a
  // mode of value 1 reacts to such following but not to points moved directly.
  int Movement = 2;
  if (Moved == 1) {
    TCNPoint* P = GetPoint(MovedIndex);
    if (P->InheritsFrom(TCNReferencePoint::ClassInfo) && !P->Selected()) Movement = 1;
  }
  if (Movement > ElasticMode() || N < 3) return;
  // Anchors keep their place and bound the spans: points with a state of psTangent or above,
  // points lying on another curve, and points that have moved already. The curve's ends bound a
  // span in any case. Each span's end is found before its inner points are shifted, and the scan
  // only goes forward, so shifted points are never taken for anchors.
  auto IsAnchor = [&](int I) {
    TCNPoint* P = GetPoint(I);
    return P->State() >= psTangent || P->InheritsFrom(TCNCurveReferencePoint::ClassInfo) ||
           !SameVector(P->Position(), Snap.GetPoint(I)->Position());
  };
  int Start = 0;
  while (Start < N - 1) {
    int End = Start + 1;
    while (End < N - 1 && !IsAnchor(End)) ++End;
    // Lengths come from the stored positions, so a point's share does not depend on the movement
    // being spread. A span of zero length is skipped, which keeps Path / L from dividing by zero.
    double L = 0;
    for (int K = Start + 1; K <= End; ++K)
      L += Len(Sub(Snap.GetPoint(K)->Position(), Snap.GetPoint(K - 1)->Position()));
    if (L > 0) {
      const TMVector D0 = Sub(GetPoint(Start)->Position(), Snap.GetPoint(Start)->Position());
      const TMVector D1 = Sub(GetPoint(End)->Position(), Snap.GetPoint(End)->Position());
      double Path = 0;
      for (int K = Start + 1; K < End; ++K) {
        Path += Len(Sub(Snap.GetPoint(K)->Position(), Snap.GetPoint(K - 1)->Position()));
        const double S = Path / L;
        // E falls from 1 at the span's start to 0 at its end and is flat at both, so the shift
        // joins the anchors without a corner. For a point a quarter of the way along, S = 0.25 and
        // E = 0.84375: if the start moved by 8 and the end stayed, the point moves by 6.75.
        const double E = 2 * S * S * S - 3 * S * S + 1;
        TCNPoint* P = GetPoint(K);
        P->SetPosition(vecmath::Add(P->Position(), vecmath::Add(Mul(D0, E), Mul(D1, 1 - E))));
      }
    }
    Start = End;
  }
}

// Returns false when a crossing was found and true when there is none. The caller's address is
// tried first, then the curve point nearest to APosition, and either is taken if it lies within
// 1e-4 of the plane; only then does the base class search. A caller who passes the previous answer
// back in therefore stays on the same crossing when a curve meets the plane more than once.
bool TCNCurve::F(const TMPlane& APlane, TMVector& APosition, TCNBeadAddress& ABeadAddress) {
  EnsureUpdated();
  if (ValidBeadAddress(ABeadAddress)) {
    const TMVector P = F(ABeadAddress);
    if (SideOfPlane(APlane, P, 1e-4) == 0) {
      APosition = P;
      return false;
    }
  }
  TCNBeadAddress A = F(APosition);
  if (ValidBeadAddress(A)) {
    ABeadAddress = A;
    const TMVector P = F(A);
    if (SideOfPlane(APlane, P, 1e-4) == 0) {
      APosition = P;
      return false;
    }
  } else {
    ABeadAddress = A;
  }
  ABeadAddress = TCNCurveRepresentation::F(APlane, APosition);
  if (!ValidBeadAddress(ABeadAddress)) return true;
  APosition = F(ABeadAddress);
  return false;
}

// On a curve without segments AClosest is APoint itself and ABeadAddress keeps the caller's value,
// so the caller should give it a meaningful start. BSpline() brings the curve up to date before
// anything is read.
void TCNCurve::NearestBeadAddress(const TMVector& APoint, TCNBeadAddress& ABeadAddress, TMVector& AClosest) {
  TCNBSpline& Joined = BSpline();
  AClosest = APoint;
  if (FSegments->Count() == 0 || Joined.BSpline().Count() == 0) return;
  double T = 0;
  AClosest = BSplineClosestPoint(Joined.BSpline(), APoint, T);
  double Lo = FSegments->GetSegment(0)->MinT();
  double Hi = FSegments->GetSegment(0)->MaxT();
  for (int I = 0; I < FSegments->Count(); ++I) {
    if (Lo <= T && T <= Hi) {
      ABeadAddress = MakeBeadAddress(I, T - Lo);
      return;
    }
    if (I + 1 < FSegments->Count()) {
      Lo = Hi;
      Hi = Hi + FSegments->GetSegment(I + 1)->MaxT();
    }
  }
}

void TCNCurve::NearestBeadAddressToLine(const TMVectorLine& ALine, TCNBeadAddress& ABeadAddress, TMVector& AClosest) {
  TCNBSpline& Joined = BSpline();
  // The line's base is the answer for an empty curve, where ABeadAddress stays untouched.
  AClosest = ALine.Base;
  if (FSegments->Count() == 0 || Joined.BSpline().Count() == 0) return;
  double T = 0;
  AClosest = BSplineClosestPointToLine(Joined.BSpline(), ALine, T);
  double Lo = FSegments->GetSegment(0)->MinT();
  double Hi = FSegments->GetSegment(0)->MaxT();
  for (int I = 0; I < FSegments->Count(); ++I) {
    if (Lo <= T && T <= Hi) {
      ABeadAddress = MakeBeadAddress(I, T - Lo);
      return;
    }
    if (I + 1 < FSegments->Count()) {
      Lo = Hi;
      Hi = Hi + FSegments->GetSegment(I + 1)->MaxT();
    }
  }
}

void TCNCurve::NearestPointToLine(const TMVectorLine& ALine, TMVector& AClosest) {
  TCNBSpline& Joined = BSpline();
  AClosest = ALine.Base;
  if (Joined.BSpline().Count() == 0) return;
  AClosest = BSplineClosestPointToLine(Joined.BSpline(), ALine);
}

std::unique_ptr<TCNBSpline> TCNCurve::SubCurve(const TCNBeadAddress& AMin, const TCNBeadAddress& AMax) {
  EnsureUpdated();
  TCNSegment* MinSegment = FSegments->BeadAddressSegment(AMin);
  TCNSegment* MaxSegment = FSegments->BeadAddressSegment(AMax);
  if (MinSegment == nullptr || MaxSegment == nullptr)
    CNCurveAddressError("SubCurve", Name(), MinSegment == nullptr ? AMin : AMax);
  const int MinIndex = MinSegment->SegmentIndex();
  const int MaxIndex = MaxSegment->SegmentIndex();
  // The end address N:0 carries T = 0, which would mean the start of the last segment, so the
  // segment's MaxT is put in its place.
  const double MinT = AMin.SegmentIndex == FSegments->Count() ? MinSegment->MaxT() : AMin.T;
  const double MaxT = AMax.SegmentIndex == FSegments->Count() ? MaxSegment->MaxT() : AMax.T;
  if (MinIndex == MaxIndex) return MinSegment->BSpline().SubCurve(MinT, MaxT);
  std::unique_ptr<TCNBSpline> Result = MinSegment->BSpline().SubCurve(MinT, MinSegment->MaxT());
  Result->BSpline().CalcKnot();
  Result->SetKnotType(ktNonUniform);
  // From 1:0.5 to 3:0.2 the result is the tail of segment 1, the whole of segment 2 and the head
  // of segment 3. AMin must not lie in a later segment than AMax: the loop would add nothing and
  // only the tail of AMin's segment would come back.
  for (int I = MinIndex + 1; I <= MaxIndex; ++I) {
    TCNSegment* S = FSegments->GetSegment(I);
    std::unique_ptr<TCNBSpline> Piece = I == MaxIndex ? S->BSpline().SubCurve(S->MinT(), MaxT) : S->BSpline().Copy();
    Result = JoinBSplines(*Result, *Piece);
  }
  return Result;
}

// Conversion moves a segment's inner points onto control points, which a reference point cannot
// follow without leaving what it refers to. A segment's first and last points stay where they are,
// so those may be references.
bool TCNCurve::CanConvertToBSpline() {
  if (!FConstraints->IsCubicSpline()) return false;
  EnsureUpdated();
  for (int S = 0; S < FSegments->Count(); ++S) {
    TCNSegment* Segment = FSegments->GetSegment(S);
    for (int J = 1; J + 1 < Segment->Count(); ++J)
      if (Segment->GetPoint(J)->InheritsFrom(TCNReferencePoint::ClassInfo)) return false;
  }
  return true;
}

bool TCNCurve::ConvertToBSpline() {
  if (!CanConvertToBSpline()) return false;
  // Goes from the last segment to the first because the insertions below shift the indices of all
  // points behind them; the segments still to come lie in front and are not shifted.
  for (int S = FSegments->Count() - 1; S >= 0; --S) {
    TCNSegment* Segment = FSegments->GetSegment(S);
    if (!Segment->InheritsFrom(TCNCSplineSegment::ClassInfo)) continue;
    const int FirstIndex = Segment->FirstPointIndex();
    const int N = Segment->Count();
    TCNPoint* First = Segment->First();
    TCNPoint* Last = Segment->Last();
    // Vertex references on other curves to the inner vertices stop lying on the curve: they
    // become beads.
    TCNNodeList Dependants;
    CollectDirectDescendants(Dependants, nullptr);
    for (int D = Dependants.Count() - 1; D >= 0; --D) {
      TCNNode* Node = Dependants.GetNode(D);
      if (Node == nullptr || !Node->InheritsFrom(TCNCurve::ClassInfo)) continue;
      auto* Other = static_cast<TCNCurve*>(Node);
      for (int K = Other->Count() - 1; K >= 0; --K) {
        TCNPoint* P = Other->GetPoint(K);
        if (!P->InheritsFrom(TCNPointIndexReference::ClassInfo)) continue;
        auto* Ref = static_cast<TCNPointIndexReference*>(P);
        if (Ref->ReferencedCurve() == this && Ref->PointIndex() > FirstIndex && Ref->PointIndex() < FirstIndex + N - 1)
          Ref->ConvertToBead();
      }
    }
    TBSpline& Spline = Segment->BSpline().BSpline();
    const int M = Spline.Count();
    auto ControlPoint = [&](int I) {
      const TRPoint* Q = Spline.GetPoint(I);
      return TMVector{Q->X, Q->Y, Q->Z};
    };
    // Inner point J takes control point J + 1, since the spline has an extra control point next to
    // each end. With N = 4 and M = 6, points 1 and 2 take control points 2 and 3, then 4 and 1 are
    // inserted, which leaves the two ends with control points 1 to 4 between them. An extra point
    // is left out where the end handle has a fixed direction. The rear one goes in first so that
    // the front one does not shift its index.
    for (int J = 1; J + 1 < N && J + 1 < M; ++J) Segment->GetPoint(J)->SetPosition(ControlPoint(J + 1));
    const bool FirstDirection = First->NextTangent().State() == tsDirection;
    const bool LastDirection = Last->LastTangent().State() == tsDirection;
    if (!LastDirection && M >= 2) Insert(FirstIndex + N - 1, ControlPoint(M - 2));
    if (!FirstDirection && M >= 2) Insert(FirstIndex + 1, ControlPoint(1));
  }
  // The points are control points now; with the constraint still present the next update would run
  // the spline through them and change the shape.
  TCNCubicSplineConstraint::Class().DeleteConstraint(*this);
  SetStatus(csUpdateSegments);
  return true;
}

void TCNCurve::VertexPoints(IBeadCollector& ABeadCollector, TCNNodes& ACurves) {
  EnsureUpdated();
  TCNNodeList Dependants;
  CollectDirectDescendants(Dependants, nullptr);
  // The segment's ends are left out here because they are added once each at the bottom of the
  // loop; otherwise a reference on a joint would be collected again.
  auto InsideSegment = [&](const TCNBeadAddress& A, int I) {
    if (A.SegmentIndex != I) return false;
    TCNSegment* S = FSegments->GetSegment(I);
    return A.T != S->MinT() && A.T != S->MaxT();
  };
  for (int I = 0; I < FSegments->Count(); ++I) {
    for (int D = 0; D < Dependants.Count(); ++D) {
      TCNNode* Node = Dependants.GetNode(D);
      if (Node == nullptr || !Node->InheritsFrom(TCNCurve::ClassInfo)) continue;
      auto* Other = static_cast<TCNCurve*>(Node);
      if (ACurves.IndexOf(Other) >= 0) {
        for (int K = 0; K < Other->Count(); ++K) {
          TCNPoint* P = Other->GetPoint(K);
          if (!P->InheritsFrom(TCNCurveReferencePoint::ClassInfo)) continue;
          auto* Ref = static_cast<TCNCurveReferencePoint*>(P);
          if (Ref->ReferencedCurve() != this) continue;
          const TCNBeadAddress A = Ref->BeadAddress();
          if (InsideSegment(A, I)) ABeadCollector.Add(A);
        }
        continue;
      }
      // A dependant outside ACurves can still link one of them to this curve: if it has a bead
      // here and a curve in ACurves refers to that very vertex, the two curves meet at the bead,
      // so its address is collected as well.
      TCNNodeList Further;
      Other->CollectDescendants(Further, nullptr);
      for (int E = 0; E < Further.Count(); ++E) {
        TCNNode* EN = Further.GetNode(E);
        if (EN == nullptr || !EN->InheritsFrom(TCNCurve::ClassInfo) || ACurves.IndexOf(EN) < 0) continue;
        auto* ECurve = static_cast<TCNCurve*>(EN);
        for (int K = 0; K < ECurve->Count(); ++K) {
          TCNPoint* P = ECurve->GetPoint(K);
          if (!P->InheritsFrom(TCNPointIndexReference::ClassInfo)) continue;
          auto* Ref = static_cast<TCNPointIndexReference*>(P);
          if (Ref->ReferencedCurve() != Other) continue;
          TCNPoint* V = Ref->ReferencedPoint();
          if (V == nullptr || !V->InheritsFrom(TCNBead::ClassInfo)) continue;
          auto* Bead = static_cast<TCNBead*>(V);
          if (Bead->ReferencedCurve() != this) continue;
          if (InsideSegment(Bead->BeadAddress(), I)) ABeadCollector.Add(Bead->BeadAddress());
        }
      }
    }
    TCNSegment* S = FSegments->GetSegment(I);
    S->SubDivisions(ABeadCollector, &ACurves);
    // Each segment adds only its end, and the first also its start, so three segments give the
    // four joints 0:MinT, 0:MaxT, 1:MaxT and 2:MaxT.
    if (I == 0) ABeadCollector.Add(0, S->MinT());
    ABeadCollector.Add(I, S->MaxT());
  }
}

void TCNCurve::DrawRibbonTangent(IGraphics& View, double RibbonLength) {
  if (FRibbonTangentType < rtcX || FRibbonTangentType > rtcTangentialToCurve) return;
  EnsureUpdated();
  for (int I = 0; I < FSegments->Count(); ++I) {
    TCNSegment* S = FSegments->GetSegment(I);
    // Ten lines per control point, so 4 control points give 40. K stops short of Steps, which
    // leaves the segment's end to the start of the next one and avoids drawing a joint twice.
    const int Steps = 10 * S->BSpline().BSpline().Count();
    const double Lo = S->MinT();
    const double Hi = S->MaxT();
    for (int K = 0; K < Steps; ++K) {
      const double T = Lo + static_cast<double>(K) / Steps * (Hi - Lo);
      const TCNRibbonTangent R = RibbonTangent(MakeBeadAddress(I, T));
      // The cross product lies in the ribbon's plane and at right angles to the curve. The line
      // reaches RibbonLength to each side of the curve, twice that in all.
      const TMVector D = Mul(Unit(Cross(R.Frenet.Tangent, R.Plane.Normal)), RibbonLength);
      const TMVector A = Sub(R.Frenet.Point, D);
      const TMVector B = vecmath::Add(R.Frenet.Point, D);
      View.Line(A.X, A.Y, A.Z, B.X, B.Y, B.Z);
    }
  }
}

// The lines must keep this order, as ReadDataFromFile takes them in sequence. Coordinates are
// rounded to six decimals, so a curve read back may differ in the last digits.
void TCNCurve::WriteDataToFile(std::ostream& F) {
  char Buffer[128];
  F << "Name=" << Name() << '\n';
  F << "Version=" << FVersion << '\n';
  F << "CurveOptions=" << CNCurveOptionsToString(FCurveOptions) << '\n';
  F << "TangentRibbon=" << RibbonTangentTypeToString(FRibbonTangentType) << '\n';
  FConstraints->WriteDataToFile(F);
  F << "NumPoints=" << Count() << '\n';
  for (int I = 0; I < Count(); ++I) {
    TCNPoint* P = GetPoint(I);
    std::snprintf(Buffer, sizeof Buffer, "%0.6f %0.6f %0.6f", P->X(), P->Y(), P->Z());
    F << Buffer;
    if (P->InheritsFrom(TCNReferencePoint::ClassInfo)) F << " (" << static_cast<TCNReferencePoint*>(P)->AsString() << ")";
    F << '\n';
  }
}

void TCNCurve::ReadDataFromFile(std::istream& F) {
  SetName(BlockFieldText(ReadBlockLine(F)));
  std::string Line = ReadBlockLine(F);
  if (CNCurveUpper(Line).find("VERSION") != std::string::npos) {
    FVersion = StrToInt(BlockFieldValue(Line));
    Line = ReadBlockLine(F);
  } else {
    // The line just read was not a version line, so it is kept and tested as the next field. The
    // options line may be missing in the same way, and the curve then keeps the options it has,
    // but a block without the ribbon line is refused.
    FVersion = 1;
  }
  if (CNCurveUpper(Line).find("CURVEOPTIONS") != std::string::npos) {
    TCNCurveOptions Options;
    for (int I = 0; I < CNCurveOptionCount; ++I)
      if (Line.find(CNCurveOptionNames[I]) != std::string::npos) Options.Include(static_cast<TCNCurveOption>(I));
    FCurveOptions = Options;
    Line = ReadBlockLine(F);
  }
  if (CNCurveUpper(Line).find("TANGENTRIBBON") == std::string::npos)
    throw Exception("old format curve file: Ribbon Tangent into not present");
  FRibbonTangentType = StringToRibbonTangentType(Line);
  FConstraints->ReadDataFromFile(F);
  const int N = StrToInt(BlockFieldValue(ReadBlockLine(F)));
  for (int I = 0; I < N; ++I) {
    const std::string PointLine = ReadBlockLine(F);
    size_t At = 0;
    const double X = TextToFloat(CNCurveNextWord(PointLine, At));
    const double Y = TextToFloat(CNCurveNextWord(PointLine, At));
    const double Z = TextToFloat(CNCurveNextWord(PointLine, At));
    const std::string Rest = Trim(PointLine.substr(std::min(At, PointLine.size())));
    // Takes the first opening and the last closing bracket, so brackets inside the description
    // survive: "(a (b) c)" gives "a (b) c". Without a proper pair the line makes a plain point.
    const size_t Open = Rest.find('(');
    const size_t Close = Rest.rfind(')');
    std::unique_ptr<TCNPoint> Point;
    if (Open == std::string::npos || Close == std::string::npos || Close < Open) {
      Point = std::make_unique<TCNPoint>(X, Y, Z);
    } else {
      const std::string Description = Rest.substr(Open + 1, Close - Open - 1);
      std::unique_ptr<TCNReferencePoint> Ref;
      // The first matching word decides, so a description holding both "Bead" and "Vertex" becomes
      // a bead; changing the order of the tests would change how such blocks load.
      if (Description.find("Bead") != std::string::npos)
        Ref = std::make_unique<TCNBead>(this);
      else if (Description.find("Vertex") != std::string::npos)
        Ref = std::make_unique<TCNPointIndexReference>(this);
      else if (Description.find("Referencing") != std::string::npos)
        Ref = std::make_unique<TCNParametricReferencePoint>(this);
      else
        throw Exception("Unhandled reference point (" + Description + ")");
      Ref->SetPosition({X, Y, Z});
      Ref->SetAsString(Description);
      Point = std::move(Ref);
    }
    FPoints->Add(std::move(Point));
  }
  // Stores the positions just read as the baseline, so that the first update does not take loading
  // for a movement and spread it along the curve.
  StoreUpdatePoints();
  SetStatus(csUpdateSegments);
}

} // namespace hulvane
