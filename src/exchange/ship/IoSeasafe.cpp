/*
 * Translates between network curves and the TSeasafe model that is read from and written to file.
 * On export, plain polylines go straight into the model, while network curves are first gathered
 * in a temporary TCNManager, sorted so that referenced curves come first, and then converted one
 * by one. That order matters because a tie between curves is resolved by looking up the referenced
 * curve's name in the model built so far. The import goes the other way, through a temporary
 * manager into one entity per curve.
 */
#include "exchange/ship/IoSeasafe.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "crossnet/entities/CNManager.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurveRelations.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/CNSurface.h"
#include "entities/curves/Frames.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "exchange/ship/CNSeasafe.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace {

// ALast is the tangent leaving a segment's first point and ANext the one arriving at its second;
// both states must match exactly.
bool Straight(const TCNTangent& ALast, const TCNTangent& ANext, TCNTangentState AOut, TCNTangentState AIn) {
  return ALast.State() == AOut && ANext.State() == AIn;
}

// Converts one network curve into a curve of the model (the curves it refers to are already there).
void ExportCurve(TCNCurve& ACurve, TSeasafe& ASeasafe) {
  auto Owned = std::make_unique<TSeasafeCurve>();
  Owned->SetName(ACurve.Name());
  Owned->SetTangent(SeasafeTangentOfCurve(ACurve));
  TSeasafeCurve& Target = *ASeasafe.Curves().Add(std::move(Owned));
  TSeasafePlaneReference& Plane = Target.Plane();
  // A plane constraint states the plane outright. Without one, the plane is worked out from the
  // curve's shape, and if that fails too the plane reference stays as it was created.
  if (TCNPlaneConstraint* Constraint = ACurve.Constraints().Plane()) {
    switch (Constraint->PlaneType()) {
    case ptX: Plane.SetOrientation(poYZ); break;
    case ptY: Plane.SetOrientation(poXZ); break;
    case ptZ: Plane.SetOrientation(poXY); break;
    default: break;
    }
    Plane.SetPosition(Constraint->Parameter());
  } else {
    TMPlane P;
    if (GetCurvePlane(&ACurve, P) || GetStraightCurvePlane(&ACurve, P)) {
      const TMVector N = P.Normal;
      // A plane with a reversed normal holds the same points at the negated offset.
      if (std::fabs(N.Y) < 1e-30 && std::fabs(N.Z) < 1e-30) {
        // Normal (-1, 0, 0) with offset -12 gives position 12, the same plane as (1, 0, 0) with
        // offset 12.
        Plane.SetOrientation(poYZ);
        Plane.SetPosition(N.X < 0 ? -P.Offset : P.Offset);
      } else if (std::fabs(N.X) < 1e-30 && std::fabs(N.Z) < 1e-30) {
        Plane.SetOrientation(poXZ);
        Plane.SetPosition(N.Y < 0 ? -P.Offset : P.Offset);
      } else if (std::fabs(N.X) < 1e-30 && std::fabs(N.Y) < 1e-30) {
        Plane.SetOrientation(poXY);
        Plane.SetPosition(N.Z < 0 ? -P.Offset : P.Offset);
      } else {
        // A slanted plane has no axis position, so it is stored under a name of its own, such as
        // "WL1_PLANE" for curve "WL1", and the curve refers to it.
        auto Named = std::make_unique<TSeasafePlane>();
        Named->FPlane = P;
        Named->FName = ACurve.Name() + "_PLANE";
        Plane.SetPlaneReference(ASeasafe.Planes().Add(std::move(Named)));
      }
    }
  }
  const TSeasafePlaneOrientation Orientation = Plane.Orientation();
  for (int I = 0; I < ACurve.Count(); ++I) {
    TCNPoint* Point = ACurve.GetPoint(I);
    auto* Tied = dynamic_cast<TCNCurveReferencePoint*>(Point);
    TCNCurve* R = Tied != nullptr ? Tied->ReferencedCurve() : nullptr;
    TSeasafeCurve* SR = R != nullptr ? ASeasafe.Curves().GetCurveByName(R->Name()) : nullptr;
    // Free points land here, and so do ties whose referenced curve is not in the model under its
    // name; both are written as plain positions with their options.
    if (SR == nullptr) {
      Target.Add(Point->Node() ? Point->Position() : ACurve.F(ACurve.F(I)), SeasafePointOptionsOfPoint(*Point));
      continue;
    }
    // A tie is written as "where curve R crosses an axis plane", the plane being laid through the
    // point's present position. The code below picks the axis whose plane meets R least
    // ambiguously.
    const TMVector P = Point->Position();
    const TMVector T = R->Frenet(Tied->BeadAddress()).Tangent;
    const double Along[3] = {T.X, T.Y, T.Z};
    const double At[3] = {P.X, P.Y, P.Z};
    const TOrthogonalPlane Normal[3] = {opYZ, opZX, opXY};
    const TSeasafeReferencePlane Kind[3] = {prX, prY, prZ};
    // Index of the axis normal to the curve's own plane; -1 when that plane is none of the three
    // axis orientations, and no axis is then preferred.
    int Own = -1;
    if (Orientation == poYZ) Own = 0;
    else if (Orientation == poXZ) Own = 1;
    else if (Orientation == poXY) Own = 2;
    int Counts[3] = {0, 0, 0};
    // A tangent with no component along the axis runs parallel to the plane there, so that plane
    // does not cut the curve cleanly and is not counted. The curve's own plane wins outright when
    // it meets R exactly once.
    if (Own >= 0 && std::fabs(Along[Own]) > 1e-30) {
      Counts[Own] = CountPlaneCrossings(*R, MPlane(Normal[Own], At[Own]));
      if (Counts[Own] == 1) {
        Target.Add(TMVector{}, {})->Reference().Reference(SR, Kind[Own], At[Own]);
        continue;
      }
    }
    // The fewest crossings win, and the earlier axis wins a draw. With Own at X and counts of 2, 1
    // and 1, X is taken first, Y replaces it and Z does not, so the reference is the Y plane at
    // the point's Y. A count of 0 rules an axis out.
    int Best = -1;
    for (int Axis = 0; Axis < 3; ++Axis) {
      if (Axis != Own && std::fabs(Along[Axis]) > 1e-30) Counts[Axis] = CountPlaneCrossings(*R, MPlane(Normal[Axis], At[Axis]));
      if (Counts[Axis] > 0 && (Best < 0 || Counts[Axis] < Counts[Best])) Best = Axis;
    }
    // A tie that no plane can express is kept as the point it is now.
    if (Best < 0) Target.Add(P, {});
    else Target.Add(TMVector{}, {})->Reference().Reference(SR, Kind[Best], At[Best]);
  }
}

void ExtendSpan(double AX, double& AMin, double& AMax) {
  AMin = std::min(AMin, AX);
  AMax = std::max(AMax, AX);
}

} // namespace

TExportSeasafeFormHook& ExportSeasafeFormHook() {
  static TExportSeasafeFormHook Hook;
  return Hook;
}

TExportSeasafeOptions ShowExportSeasafeForm() {
  // Both a registered form and a display are needed; the empty set returned otherwise makes
  // ExportSeasafe leave at its first line.
  if (ExportSeasafeFormHook() && PlatformServices().HasDisplay()) return ExportSeasafeFormHook()();
  return {};
}

TSeasafeCurveTangent SeasafeTangentOfCurve(TCNCurve& ACurve) {
  const TCNPlaneConstraint* Plane = ACurve.Constraints().Plane();
  const TCNPlaneType Type = Plane != nullptr ? Plane->PlaneType() : ptNone;
  // A fixed X, Y or Z direction counts as a tangent only when the curve is constrained to the
  // plane of that same axis: rtcY gives ctTangent with ptY but ctNone with ptX. Only the
  // constraint is consulted here, not a plane that ExportCurve derives from the shape.
  switch (ACurve.RibbonTangentType()) {
  case rtcKnuckle: return ctKnuckle;
  case rtcX: return Type == ptX ? ctTangent : ctNone;
  case rtcY: return Type == ptY ? ctTangent : ctNone;
  case rtcZ: return Type == ptZ ? ctTangent : ctNone;
  case rtcTangentialToCurve: return Plane != nullptr ? ctTangent : ctNone;
  default: return ctNone;
  }
}

TSeasafePointOptions SeasafePointOptionsOfPoint(TCNPoint& APoint) {
  TSeasafePointOptions Options;
  if (APoint.State() == psKnuckle) Options.Include(poKnuckled);
  auto* Curve = dynamic_cast<TCNCurve*>(APoint.Curve());
  // A point that belongs to no network curve can report only its knuckle.
  if (Curve == nullptr) return Options;
  const int Index = APoint.Index();
  TCNConstraints& Constraints = Curve->Constraints();
  // poLinear has two sources: a straight constraint set on this point's index, or the tangent
  // states of the segment to the next point, tested below.
  for (int I = 0; I < Constraints.Count(); ++I) {
    auto* Straight = dynamic_cast<TCNStraightConstraint*>(Constraints.GetConstraint(I));
    if (Straight != nullptr && Straight->PointIndex() == Index) Options.Include(poLinear);
  }
  // The option describes the segment after the point, so the last point has none to test.
  if (Index >= 0 && Index + 1 < Curve->Count()) {
    const TCNPoint* Next = Curve->GetPoint(Index + 1);
    bool Linear = false;
    // An interior segment is straight when the tangents at both its ends are fixed. Where one of
    // the points is a curve end, the tangent on that side has to be free instead.
    if (APoint.State() == psEnd) Linear = Straight(APoint.NextTangent(), Next->LastTangent(), tsFree, tsFixed);
    else if (Next->State() == psEnd) Linear = Straight(APoint.NextTangent(), Next->LastTangent(), tsFixed, tsFree);
    else Linear = Straight(APoint.NextTangent(), Next->LastTangent(), tsFixed, tsFixed);
    if (Linear) Options.Include(poLinear);
  }
  return Options;
}

void CNNodesToSeasafe(TCNNodes& ANodes, TSeasafe& ASeasafe) {
  TCNNodeList Curves;
  for (int I = 0; I < ANodes.Count(); ++I)
    if (dynamic_cast<TCNCurve*>(ANodes.GetNode(I)) != nullptr) Curves.Add(ANodes.GetNode(I));
  // Puts referenced curves ahead of those that refer to them. In any other order ExportCurve would
  // not find the referenced name and would write the tie as a fixed point.
  Curves.SortHierachy();
  for (int I = 0; I < Curves.Count(); ++I) ExportCurve(*static_cast<TCNCurve*>(Curves.GetNode(I)), ASeasafe);
}

void ImportSeasafe(const std::string& AFileName, TGeometryList& ADocument) {
  TDocumentUpdate Update(ADocument);
  const TBusyCursor Busy;
  TSeasafe Seasafe;
  Seasafe.LoadFromFile(AFileName);
  TCNManager Store;
  SeasafeToCNNodes(Store, Seasafe);
  // Sorted so that a curve's entity enters the document after those of the curves it refers to.
  Store.SortHierachy();
  TCNNodeList& Nodes = Store.Nodes();
  for (int I = 0; I < Nodes.Count(); ++I) {
    auto* Curve = dynamic_cast<TCNCurve*>(Nodes.GetNode(I));
    if (Curve == nullptr) continue;
    auto* Entity = static_cast<TGeoCNCurve*>(ADocument.Add(std::make_unique<TGeoCNCurve>()));
    Entity->SetName(Curve->Name());
    Entity->CNCurve().Assign(*Curve);
    Entity->GeometryChange(true);
  }
  Update.CommitSomething("Seasafe import");
}

void ExportSeasafe(const std::string& AFileName, TGeometryList& ADocument, TExportSeasafeOptions AOptions) {
  if (AOptions.Empty()) return;
  TDocumentUpdate Update(ADocument);
  const TBusyCursor Busy;
  TSeasafe Seasafe;
  TCNManager Store;
  // The span starts inverted, so the first point sets both ends.
  double MinX = std::numeric_limits<double>::infinity();
  double MaxX = -MinX;
  for (int I = 0; I < ADocument.Count(); ++I) {
    TGeometry* G = ADocument.GetObject(I);
    if (auto* Pline = dynamic_cast<TGeoPline*>(G); Pline != nullptr && AOptions.Contains(esoPolyline)) {
      Seasafe.Add(Pline->Polyline());
    } else if (auto* List = dynamic_cast<TGeoPList*>(G); List != nullptr && AOptions.Contains(esoPolylineList)) {
      for (int J = 0; J < List->PolyList().Count(); ++J) Seasafe.Add(*List->PolyList().GetPolyline(J));
    } else if (auto* Entity = dynamic_cast<TGeoCNCurve*>(G); Entity != nullptr && AOptions.Contains(esoCNCurve)) {
      auto Curve = std::make_unique<TCNCurve>();
      Curve->SetManager(&Store);
      // The name has to go along with the copy, since ties are looked up by name during the
      // conversion.
      Curve->SetName(Entity->CNCurve().Name());
      Curve->Assign(Entity->CNCurve());
      Store.Add(std::move(Curve));
    } else if (auto* Surface = dynamic_cast<TGeoCNSurface*>(G); Surface != nullptr && AOptions.Contains(esoCNSurface)) {
      auto Owned = std::make_unique<TCNSurface>();
      Owned->SetManager(&Store);
      Owned->SetName(Surface->Surface().Name());
      Owned->AssignDefinition(Surface->Surface());
      Store.Add(std::move(Owned));
    }
  }
  // Waits until the loop has ended because a curve may refer to one that stands later in the
  // document.
  if (AOptions.Contains(esoCNCurve)) {
    Store.Update();
    Store.SortHierachy();
    CNNodesToSeasafe(Store.Nodes(), Seasafe);
  }
  // The frame table goes with the curves: their longitudinal positions are frame positions.
  TFrames Frames;
  if (ADocument.Frames() != nullptr && !ADocument.Frames()->Empty()) Frames.Assign(*ADocument.Frames());
  else Frames.SetAsString("FRAMES 0 1");
  for (int I = 0; I < Seasafe.Curves().Count(); ++I) {
    TSeasafeCurve* Curve = Seasafe.Curves().GetCurve(I);
    for (int J = 0; J < Curve->Count(); ++J) ExtendSpan(Curve->GetPoint(J)->Position().X, MinX, MaxX);
  }
  // Points from X -2 to 98 give 100. Without any curve the span is still inverted, and the length
  // becomes 0 rather than an infinity.
  Seasafe.SetLBP(MaxX > MinX ? MaxX - MinX : 0);
  Seasafe.Add(Frames, "FRAMES");
  Seasafe.SaveToFile(AFileName);
  Update.Commit();
}

void InstallSeasafeFileInterfaces() {
  RegisterFileInterfaceEntry("ImportSeasafe", [](const TFileInterfaceCall& C) { ImportSeasafe(C.FileName, C.Document); });
  // The menu asks which kinds to write; a script writes every kind of curve the file holds.
  RegisterFileInterfaceEntry("ExportSeasafe", [](const TFileInterfaceCall& C) {
    ExportSeasafe(C.FileName, C.Document,
                  C.Interactive ? ShowExportSeasafeForm() : TExportSeasafeOptions{esoPolyline, esoPolylineList, esoCNCurve});
  });
}

} // namespace hulvane
