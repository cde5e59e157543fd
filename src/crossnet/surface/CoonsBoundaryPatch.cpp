/*
 * Builds a Coons surface from two to four boundary curves that close into a loop. Adding a curve
 * creates an edge and joins it to corners found by end position, so the loop's topology follows
 * from the geometry. Each edge keeps a copy of its curve as it stood at the last build; comparing
 * the two shows what was edited since. A rebuild first pulls the curve ends at each corner
 * together, then orients the edges, passes the curves in loop order to the Coons builders and
 * finally refreshes the copies.
 */
#include "crossnet/surface/CoonsBoundaryPatch.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "crossnet/surface/CoonsPatch.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSplineOperations.h"
#include "kernel/PolylineList.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

namespace {

// A point moved when some coordinate differs by at least this much.
constexpr double CoonsBoundaryMoveTolerance = 1e-30;

bool CoonsBoundaryPointMoved(const TRPoint& A, const TRPoint& B) {
  return std::fabs(A.X - B.X) >= CoonsBoundaryMoveTolerance || std::fabs(A.Y - B.Y) >= CoonsBoundaryMoveTolerance ||
         std::fabs(A.Z - B.Z) >= CoonsBoundaryMoveTolerance;
}

} // namespace

std::string CoonsPatchTypeToString(TCoonsPatchType AType) { return AType == cpBiCubic ? "cpBiCubic" : "cpBiLinear"; }

// Looks for the word anywhere in the text and ignores case, so "cpBiCubic" and "bicubic" both
// match; unrecognised text falls back to cpBiLinear.
TCoonsPatchType StringToCoonsPatchType(std::string_view AText) {
  std::string Upper(AText);
  std::transform(Upper.begin(), Upper.end(), Upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return Upper.find("BICUBIC") != std::string::npos ? cpBiCubic : cpBiLinear;
}

// ---------------------------------------------------------------------------------------------
// TCoonsPatchVertex

TMVector TCoonsPatchVertex::Position() const {
  // A corner stores no coordinates: it reads them from the curve end of an attached edge, so it
  // follows edits to that curve. Without an edge it reads as the origin.
  TCoonsPatchEdge* Edge = FEdge1 ? FEdge1 : FEdge2;
  if (!Edge) return {};
  const TRPoint* P = Edge->EndPoint(this);
  return P ? PointToVector(*P) : TMVector{};
}

void TCoonsPatchVertex::AddEdge(TCoonsPatchEdge* AEdge) {
  if (!FEdge1)
    FEdge1 = AEdge;
  else if (!FEdge2)
    FEdge2 = AEdge;
}

void TCoonsPatchVertex::RemoveEdge(TCoonsPatchEdge* AEdge) {
  if (FEdge1 == AEdge) FEdge1 = nullptr;
  if (FEdge2 == AEdge) FEdge2 = nullptr;
  // Keeps a lone remaining edge in the first slot.
  if (!FEdge1) std::swap(FEdge1, FEdge2);
}

TCoonsPatchEdge* TCoonsPatchVertex::OtherEdge(const TCoonsPatchEdge* AEdge) const {
  if (AEdge == FEdge1) return FEdge2;
  if (AEdge == FEdge2) return FEdge1;
  return nullptr;
}

// Closes the gap that an edit opened at this corner. If one curve end moved, the other follows it;
// if both moved, they meet halfway: ends now at (0,0,0) and (2,0,0) both become (1,0,0). This
// writes into the referenced curves themselves.
void TCoonsPatchVertex::Update() {
  if (!IsValid()) return;
  const bool Changed1 = FEdge1->EndChanged(this);
  const bool Changed2 = FEdge2->EndChanged(this);
  if (!Changed1 && !Changed2) return;
  TRPoint* P1 = FEdge1->EndPoint(this);
  TRPoint* P2 = FEdge2->EndPoint(this);
  if (!P1 || !P2) return;
  if (Changed1 && Changed2) {
    P1->XYZ((P1->X + P2->X) / 2, (P1->Y + P2->Y) / 2, (P1->Z + P2->Z) / 2);
    P2->XYZ(P1->X, P1->Y, P1->Z);
  } else if (Changed1)
    P2->Assign(*P1);
  else
    P1->Assign(*P2);
}

// ---------------------------------------------------------------------------------------------
// TCoonsPatchEdge

TCoonsPatchEdge::TCoonsPatchEdge() : FCurveCopy(std::make_unique<TBSpline>(4)) {}

// The curve normally belongs to the caller; the edge frees it only when the ownership flag is set,
// as CollapseEdges does for a joined curve.
TCoonsPatchEdge::~TCoonsPatchEdge() {
  if (FOwnsCurve) delete FCurveReference;
}

// Position1 and Position2 follow the curve's own direction and ignore FSwapped, unlike EndPoint.
TMVector TCoonsPatchEdge::Position1() const {
  return FCurveReference && FCurveReference->Count() > 0 ? PointToVector(*FCurveReference->First()) : TMVector{};
}

TMVector TCoonsPatchEdge::Position2() const {
  return FCurveReference && FCurveReference->Count() > 0 ? PointToVector(*FCurveReference->Last()) : TMVector{};
}

bool TCoonsPatchEdge::Changed() const {
  if (!FCurveReference) return false;
  return !SameBSpline(*FCurveReference, *FCurveCopy);
}

void TCoonsPatchEdge::SetVertex1(TCoonsPatchVertex* AVertex) {
  // A corner joins at most two edges. For a null or full corner the call changes nothing, so a
  // third curve meeting at one point does not get attached there.
  if (!AVertex || AVertex->EdgeCount() >= 2) return;
  FVertex1 = AVertex;
  AVertex->AddEdge(this);
}

void TCoonsPatchEdge::SetVertex2(TCoonsPatchVertex* AVertex) {
  if (!AVertex || AVertex->EdgeCount() >= 2) return;
  FVertex2 = AVertex;
  AVertex->AddEdge(this);
}

// Translates a corner into the matching curve end. After Reverse, FVertex1 lies at the curve's
// last point, so FSwapped must be consulted here. The result points into the curve, and
// TCoonsPatchVertex::Update writes through it.
TRPoint* TCoonsPatchEdge::EndPoint(const TCoonsPatchVertex* AVertex) const {
  if (!FCurveReference || FCurveReference->Count() == 0 || !AVertex) return nullptr;
  if (AVertex == FVertex1) return FSwapped ? FCurveReference->Last() : FCurveReference->First();
  if (AVertex == FVertex2) return FSwapped ? FCurveReference->First() : FCurveReference->Last();
  return nullptr;
}

bool TCoonsPatchEdge::EndChanged(const TCoonsPatchVertex* AVertex) const {
  // Before the first build the copy is empty and there is nothing to compare with, so no end
  // counts as moved.
  if (!FCurveReference || FCurveCopy->Count() == 0 || !AVertex) return false;
  const TRPoint* P = EndPoint(AVertex);
  if (!P) return false;
  // The copy has the curve's own direction, so the end is identified by its address rather than by
  // vertex number.
  const bool AtFirst = P == FCurveReference->First();
  return CoonsBoundaryPointMoved(*P, AtFirst ? *FCurveCopy->First() : *FCurveCopy->Last());
}

TCoonsPatchEdge* TCoonsPatchEdge::PrevEdge() const { return FVertex1 ? FVertex1->OtherEdge(this) : nullptr; }

TCoonsPatchEdge* TCoonsPatchEdge::NextEdge() const { return FVertex2 ? FVertex2->OtherEdge(this) : nullptr; }

TCoonsPatchVertex* TCoonsPatchEdge::SharedVertex(const TCoonsPatchEdge* AEdge) const {
  // Without this test a null argument would equal the missing neighbour at an open end and yield a
  // corner.
  if (!AEdge) return nullptr;
  if (AEdge == NextEdge()) return FVertex2;
  if (AEdge == PrevEdge()) return FVertex1;
  return nullptr;
}

// Turns only the edge's view of its curve; the control points keep their order.
void TCoonsPatchEdge::Reverse() {
  std::swap(FVertex1, FVertex2);
  FSwapped = !FSwapped;
}

void TCoonsPatchEdge::Update() {
  if (FCurveReference) FCurveCopy->Assign(*FCurveReference);
}

// ---------------------------------------------------------------------------------------------
// Lists

bool TCoonsPatchObjects::IsValid() const {
  // An empty list counts as valid, which is why TCoonsPatch::IsValid also checks the counts.
  return std::all_of(FList.begin(), FList.end(), [](const auto& O) { return O->IsValid(); });
}

void TCoonsPatchObjects::Add(std::unique_ptr<TCoonsPatchObject> AObject) { FList.push_back(std::move(AObject)); }

void TCoonsPatchObjects::Delete(TCoonsPatchObject* AObject) {
  const auto It = std::find_if(FList.begin(), FList.end(), [AObject](const auto& O) { return O.get() == AObject; });
  if (It != FList.end()) FList.erase(It);
}

void TCoonsPatchObjects::Update() {
  for (const auto& O : FList) O->Update();
}

TCoonsPatchVertex* TCoonsPatchVertices::GetVertex(int Index) const {
  // A negative index turns into a huge size_t, so at() throws for it as for any index past the
  // end.
  return static_cast<TCoonsPatchVertex*>(FList.at(static_cast<size_t>(Index)).get());
}

TCoonsPatchVertex* TCoonsPatchVertices::Add() {
  auto Vertex = std::make_unique<TCoonsPatchVertex>();
  TCoonsPatchVertex* Result = Vertex.get();
  TCoonsPatchObjects::Add(std::move(Vertex));
  return Result;
}

TCoonsPatchVertex* TCoonsPatchVertices::VertexAt(const TMVector& Position) const {
  // A corner without edges has no position of its own (it reads as the origin): it must not
  // catch a curve that ends at the origin.
  for (int i = 0; i < Count(); ++i)
    if (GetVertex(i)->EdgeCount() > 0 && SameVector(GetVertex(i)->Position(), Position)) return GetVertex(i);
  return nullptr;
}

TCoonsPatchEdge* TCoonsPatchEdges::GetEdge(int Index) const {
  return static_cast<TCoonsPatchEdge*>(FList.at(static_cast<size_t>(Index)).get());
}

TCoonsPatchEdge* TCoonsPatchEdges::Add() {
  auto Edge = std::make_unique<TCoonsPatchEdge>();
  TCoonsPatchEdge* Result = Edge.get();
  TCoonsPatchObjects::Add(std::move(Edge));
  return Result;
}

bool TCoonsPatchEdges::Changed() const {
  for (int i = 0; i < Count(); ++i)
    if (GetEdge(i)->Changed()) return true;
  return false;
}

// Keeps the order of insertion and ignores a curve already listed.
void TCoonsCurves::Add(TBSpline* ACurve) {
  if (std::find(FList.begin(), FList.end(), ACurve) == FList.end()) FList.push_back(ACurve);
}

void TCoonsCurves::Delete(TBSpline* ACurve) {
  const auto It = std::find(FList.begin(), FList.end(), ACurve);
  if (It != FList.end()) FList.erase(It);
}

// ---------------------------------------------------------------------------------------------
// TCoonsPatch

TCoonsPatch::TCoonsPatch() : FSurface(std::make_unique<TBSplineSurface>(4, 4)) {}

TCoonsPatch::~TCoonsPatch() {
  // Edges first: corners only point at them.
  FEdges.Clear();
  FVertices.Clear();
}

// Drops the loop but leaves FSurface as last built.
void TCoonsPatch::Clear() {
  FEdges.Clear();
  FVertices.Clear();
}

// For a square added as AB, BC, CD, DA the calls create 2, 1, 1 and 0 corners, giving four corners
// for four edges. A curve without points gets an edge with no corners. ACurve must not be null.
TCoonsPatchEdge* TCoonsPatch::AddCurve(TBSpline* ACurve) {
  TCoonsPatchVertex* Start = nullptr;
  TCoonsPatchVertex* End = nullptr;
  if (ACurve->Count() > 0) {
    const TMVector First = PointToVector(*ACurve->First());
    Start = FVertices.VertexAt(First);
    if (!Start) Start = FVertices.Add();
    const TMVector Last = PointToVector(*ACurve->Last());
    End = FVertices.VertexAt(Last);
    if (!End) End = FVertices.Add();
  }
  TCoonsPatchEdge* Edge = FEdges.Add();
  Edge->SetCurve(ACurve);
  Edge->SetVertex1(Start);
  Edge->SetVertex2(End);
  return Edge;
}

// Replaces the present loop. Null entries are skipped, so the four-curve overload also serves for
// two or three sides. No surface is built yet.
bool TCoonsPatch::AddCurves(std::span<TBSpline* const> Curves) {
  Clear();
  for (TBSpline* Curve : Curves)
    if (Curve) AddCurve(Curve);
  return IsValid();
}

bool TCoonsPatch::AddCurves(TBSpline* Curve1, TBSpline* Curve2, TBSpline* Curve3, TBSpline* Curve4) {
  TBSpline* const Curves[] = {Curve1, Curve2, Curve3, Curve4};
  return AddCurves(std::span<TBSpline* const>(Curves));
}

bool TCoonsPatch::AddCurves(const TBSplineList& ABSplines) {
  std::vector<TBSpline*> Curves;
  for (int i = 0; i < ABSplines.Count(); ++i) Curves.push_back(ABSplines.GetBSpline(i));
  return AddCurves(std::span<TBSpline* const>(Curves));
}

bool TCoonsPatch::AddCurves(const TCoonsCurves& ACoonsCurves) {
  std::vector<TBSpline*> Curves;
  for (int i = 0; i < ACoonsCurves.Count(); ++i) Curves.push_back(ACoonsCurves.GetCurve(i));
  return AddCurves(std::span<TBSpline* const>(Curves));
}

// The ValidCurves overloads test the loop on a temporary patch without calling BuildSurface, so no
// curve end gets moved.
bool TCoonsPatch::ValidCurves(std::span<TBSpline* const> Curves) {
  TCoonsPatch Scratch;
  return Scratch.AddCurves(Curves);
}

bool TCoonsPatch::ValidCurves(TBSpline* Curve1, TBSpline* Curve2, TBSpline* Curve3, TBSpline* Curve4) {
  TCoonsPatch Scratch;
  return Scratch.AddCurves(Curve1, Curve2, Curve3, Curve4);
}

bool TCoonsPatch::ValidCurves(const TBSplineList& ABSplines) {
  TCoonsPatch Scratch;
  return Scratch.AddCurves(ABSplines);
}

bool TCoonsPatch::ValidCurves(const TCoonsCurves& ACoonsCurves) {
  TCoonsPatch Scratch;
  return Scratch.AddCurves(ACoonsCurves);
}

bool TCoonsPatch::IsValid() const {
  // A closed loop has as many corners as edges, whereas an open chain of three curves has four
  // corners and fails.
  return FVertices.IsValid() && FEdges.IsValid() && FVertices.Count() == FEdges.Count() && FEdges.Count() >= 2 &&
         FEdges.Count() <= 4;
}

bool TCoonsPatch::Changed() const { return FEdges.Changed() || FLastPatchType != int(FPatchType); }

// True means that a rebuild was run, not that it produced a new surface.
bool TCoonsPatch::Update() {
  if (!Changed()) return false;
  BuildSurface();
  return true;
}

// Walks from the first edge through each Vertex2 and flips a neighbour that arrives there with its
// own Vertex2. With edges AB and CB the second becomes BC, so that NextEdge continues around the
// loop.
void TCoonsPatch::OrientEdges() {
  if (FEdges.Count() == 0) return;
  TCoonsPatchEdge* First = FEdges.GetEdge(0);
  TCoonsPatchEdge* Current = First;
  // A valid loop has as many edges as steps; the bound only guards a broken graph.
  for (int Step = 0; Step < FEdges.Count(); ++Step) {
    TCoonsPatchEdge* Next = Current->NextEdge();
    if (!Next || Next == First) break;
    if (Next->Vertex2() == Current->Vertex2()) Next->Reverse();
    Current = Next;
  }
}

void TCoonsPatch::BuildSurface() {
  // Must precede FEdges.Update below: once the copies are refreshed, the moved ends can no longer
  // be recognised.
  FVertices.Update();
  if (IsValid()) {
    OrientEdges();
    for (int i = 0; i < FEdges.Count(); ++i) FEdges.GetEdge(i)->Curve()->CalcKnot();
    std::vector<TBSpline*> C;
    TCoonsPatchEdge* Edge = FEdges.GetEdge(0);
    // Collects the curves in loop order, not in the order added: AB, CD, BC, DA is passed on as
    // AB, BC, CD, DA.
    for (int i = 0; i < FEdges.Count() && Edge; ++i, Edge = Edge->NextEdge()) C.push_back(Edge->Curve());
    // Only four sides can give a bicubic patch; two or three use the bilinear builder whatever
    // FPatchType says. If nothing is built, FSurface keeps its previous shape.
    std::unique_ptr<TBSplineSurface> Built;
    if (C.size() == 2)
      Built = BiLinearCoonsPatch(*C[0], *C[1]);
    else if (C.size() == 3)
      Built = BiLinearCoonsPatch(*C[0], *C[1], *C[2]);
    else if (C.size() == 4)
      Built = FPatchType == cpBiCubic ? BiCubicCoonsPatch(*C[0], *C[1], *C[2], *C[3])
                                      : BiLinearCoonsPatch(*C[0], *C[1], *C[2], *C[3]);
    if (Built) {
      FLastPatchType = FPatchType == cpBiCubic && C.size() == 4 ? cpBiCubic : cpBiLinear;
      FSurface->Assign(*Built);
    }
  }
  // Runs for an invalid loop too, so the curves' present state becomes the reference for the next
  // comparison.
  FEdges.Update();
}

// Replaces two neighbouring edges by one along their joined curve, for example turning a
// four-sided loop into a three-sided one, and rebuilds. Both edge pointers are invalid after
// success; on nullptr the loop is untouched.
TCoonsPatchEdge* TCoonsPatch::CollapseEdges(TCoonsPatchEdge* AEdge1, TCoonsPatchEdge* AEdge2) {
  if (!AEdge1 || !AEdge2 || AEdge1 == AEdge2 || !AEdge1->Curve() || !AEdge2->Curve()) return nullptr;
  TCoonsPatchVertex* Shared = AEdge1->SharedVertex(AEdge2);
  if (!Shared) return nullptr;
  // Joined before the edges are deleted, since an edge may own its curve and free it.
  std::unique_ptr<TBSpline> Joined = JoinBSplineCurves(*AEdge1->Curve(), *AEdge2->Curve(), true);
  if (!Joined) return nullptr;
  // Detaches both edges from their corners so that none keeps a pointer to a deleted edge. The
  // outer corners still hold their other neighbour, which lets AddCurve find them by position.
  for (TCoonsPatchEdge* Edge : {AEdge1, AEdge2})
    for (TCoonsPatchVertex* Vertex : {Edge->Vertex1(), Edge->Vertex2()})
      if (Vertex) Vertex->RemoveEdge(Edge);
  FVertices.Delete(Shared);
  FEdges.Delete(AEdge1);
  FEdges.Delete(AEdge2);
  TCoonsPatchEdge* Edge = AddCurve(Joined.get());
  // The edge takes over the joined curve, so the unique_ptr must let go of it next or it would be
  // freed twice.
  Edge->SetOwnsCurve(true);
  Joined.release();
  BuildSurface();
  return Edge;
}

// Drawing can rebuild the surface and thereby move curve ends at the corners.
void TCoonsPatch::Draw(IGraphics& View) {
  Update();
  FSurface->Draw(View);
}

void TCoonsPatch::DrawEdges(IGraphics& View) {
  for (int i = 0; i < FEdges.Count(); ++i) {
    TCoonsPatchEdge* Edge = FEdges.GetEdge(i);
    // Draws the straight chord between the corners as well as the curve itself.
    if (Edge->Vertex1() && Edge->Vertex2()) View.Line(Edge->Vertex1()->Position(), Edge->Vertex2()->Position());
    if (Edge->Curve()) Edge->Curve()->Draw(View);
  }
}

void TCoonsPatch::DrawVertices(IGraphics& View) {
  for (int i = 0; i < FVertices.Count(); ++i) {
    const TMVector P = FVertices.GetVertex(i)->Position();
    View.EditHandle(P.X, P.Y, P.Z, TEditHandleIcon(0));
  }
}

} // namespace hulvane
