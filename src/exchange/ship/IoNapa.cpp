/*
 * Converts between Napa definitions and Crossnet curves and surfaces, in both directions. Export
 * copies the document's Crossnet entities into a temporary store, sorts them by dependency, writes
 * each curve as a location plane plus points, and then lists the curves of each surface. Import
 * reads the file into a Napa model, converts that into a store of nodes, and creates entities only
 * once the messages of both stages have been dealt with. Curves are matched by name throughout the
 * export, so a curve must be in the model before another node can refer to it.
 */
#include "exchange/ship/IoNapa.h"

#include <cmath>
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
#include "exchange/ship/CNNapa.h"
#include "exchange/ship/Napa.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "kernel/Curve.h"
#include "kernel/PolylineAlgorithms.h"
#include "model/GeometryList.h"
#include "model/TrackInfo.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace {

// Converts one network curve into a curve of the model (the curves it refers to are already there).
class TCurveExport {
public:
  TCurveExport(TCNCurve& ACurve, TNapa& ANapa) : FCurve(ACurve), FNapa(ANapa) {}

  // The curve joins the model first, and FTarget and FLocation then point into the object the
  // model holds. The plane must be set before the points, because AddPoint picks its references by
  // the kind of location, and the side conditions at the end depend on that kind too.
  void Run() {
    auto Owned = std::make_unique<TNapaCurve>();
    Owned->SetName(FCurve.Name());
    FTarget = FNapa.Curves().Add(std::move(Owned));
    FLocation = &FTarget->LocationSurface();
    PlaceCurve();
    for (int I = 0; I < FCurve.Count(); ++I) AddPoint(I);
    TNapaPoints& Points = FTarget->Points();
    // A tied point that found no crossing was left out: the tangents then stop at the last point
    // the model has.
    for (int I = 0; I < FCurve.Count() && I < Points.Count(); ++I) {
      const TCNPoint* P = FCurve.GetPoint(I);
      if (P->LastTangent().State() == tsFixed) Points.GetPoint(I)->LastTangent().SetKind(ntRelaxed);
      if (P->NextTangent().State() == tsFixed) Points.GetPoint(I)->NextTangent().SetKind(ntRelaxed);
    }
    // Two of the ribbon types carry over only on matching planes: rtcX needs an X plane, and
    // rtcTangentialToCurve a Y or Z plane. Elsewhere the side condition is left as it was.
    switch (FCurve.RibbonTangentType()) {
    case rtcKnuckle: FTarget->SetSideCondition(Napa::scKnuckle); break;
    case rtcX:
      if (FLocation->Kind() == skPrinciplePlaneX) FTarget->SetSideCondition(Napa::scMainFrame);
      break;
    case rtcTangentialToCurve:
      if (FLocation->Kind() == skPrinciplePlaneY || FLocation->Kind() == skPrinciplePlaneZ)
        FTarget->SetSideCondition(Napa::scParallel);
      break;
    default: break;
    }
  }

private:
  // An explicit plane constraint decides first, since its parameter gives the position directly. A
  // constraint of another type uses the plane computed from the curve; if none can be computed,
  // control falls through to the general attempt, which also accepts a straight curve. A curve
  // that lies in no plane raises.
  void PlaceCurve() {
    TNapaPoints& Points = FTarget->Points();
    if (TCNPlaneConstraint* Constraint = FCurve.Constraints().Plane()) {
      switch (Constraint->PlaneType()) {
      case ptX: SetPrincipal(skPrinciplePlaneX, Constraint->Parameter(), opYZ); return;
      case ptY: SetPrincipal(skPrinciplePlaneY, Constraint->Parameter(), opZX); return;
      case ptZ: SetPrincipal(skPrinciplePlaneZ, Constraint->Parameter(), opXY); return;
      default: break;
      }
      TMPlane Plane;
      if (GetCurvePlane(&FCurve, Plane)) {
        FLocation->SetPlane(Plane);
        Points.SetPlane(NearestOrthogonalPlane(Plane.Normal));
        return;
      }
    }
    TMPlane Plane;
    if (!GetCurvePlane(&FCurve, Plane) && !GetStraightCurvePlane(&FCurve, Plane))
      throw Exception("CNNapaExport - Solution for 3D Curves not implemented (" + FCurve.Name() + ")");
    const TMVector N = Plane.Normal;
    // Only the sign of the normal's component is used, not its size: a normal of (-1, 0, 0) with
    // offset -5 gives X = 5. The limit of 1e-30 amounts to an exact test, so a normal tilted by as
    // little as 1e-12 is kept as a general plane.
    if (std::fabs(N.Y) < 1e-30 && std::fabs(N.Z) < 1e-30) SetPrincipal(skPrinciplePlaneX, Plane.Offset * Sign(N.X), opYZ);
    else if (std::fabs(N.X) < 1e-30 && std::fabs(N.Z) < 1e-30) SetPrincipal(skPrinciplePlaneY, Plane.Offset * Sign(N.Y), opZX);
    else if (std::fabs(N.X) < 1e-30 && std::fabs(N.Y) < 1e-30) SetPrincipal(skPrinciplePlaneZ, Plane.Offset * Sign(N.Z), opXY);
    else {
      FLocation->SetPlane(Plane);
      Points.SetPlane(NearestOrthogonalPlane(Plane.Normal));
    }
  }

  // A plane with a reversed normal holds the same points at the negated offset.
  static double Sign(double A) { return A < 0 ? -1 : 1; }

  void SetPrincipal(TNapaLocationSurfaceKind AKind, double APosition, TOrthogonalPlane APointsPlane) {
    FLocation->SetKind(AKind);
    FLocation->SetPosition(APosition);
    FTarget->Points().SetPlane(APointsPlane);
  }

  // Raises when the referenced curve is not in the model yet, which is why CNNodesToNapa sorts the
  // curves before converting them.
  TNapaCurve* NapaCurveOf(const TCNCurve* AReferenced) const {
    const std::string Name = AReferenced != nullptr ? AReferenced->Name() : std::string();
    TNapaCurve* Found = FNapa.Curves().GetCurveByName(Name);
    if (Found == nullptr)
      throw Exception("CNExportNapa - " + FCurve.Name() + " references " + Name + ", " + Name + " not found");
    return Found;
  }

  // A free point is written by its coordinates. A tied point is written as a reference to its
  // curve, and the work here is to find what else is needed to single out the right place on that
  // curve: nothing, a second curve, or an axis plane through the point.
  void AddPoint(int AIndex) {
    TNapaPoints& Points = FTarget->Points();
    TCNPoint* Point = FCurve.GetPoint(AIndex);
    auto* Tied = dynamic_cast<TCNCurveReferencePoint*>(Point);
    TCNCurve* R = Tied != nullptr ? Tied->ReferencedCurve() : nullptr;
    if (R == nullptr) {
      Points.Add(Point->Node() ? Point->Position() : FCurve.F(FCurve.F(AIndex)));
      return;
    }
    TNapaCurve* NR = NapaCurveOf(R);
    // A point tied to another point that itself lies on a curve is given by the two curves
    // together, with no crossings counted.
    if (auto* Vertex = dynamic_cast<TCNPointIndexReference*>(Point)) {
      auto* Further = dynamic_cast<TCNCurveReferencePoint*>(Vertex->ReferencedPoint());
      if (Further != nullptr && Further->ReferencedCurve() != nullptr) {
        Points.AddReference(NR, NapaCurveOf(Further->ReferencedCurve()));
        return;
      }
    }
    const TMVector P = Point->Position();
    // The tangent of the referenced curve tells which planes it really cuts. Where its component
    // along a plane's normal is zero, the curve runs along that plane at this point, and the plane
    // is not tried.
    const TMVector T = R->Frenet(Tied->BeadAddress()).Tangent;
    const double Along[3] = {T.X, T.Y, T.Z};
    const double At[3] = {P.X, P.Y, P.Z};
    const TOrthogonalPlane Normal[3] = {opYZ, opZX, opXY};
    int Counts[3] = {0, 0, 0};
    int Excluded = -1;
    int FirstCount = -1;
    switch (FLocation->Kind()) {
    case skPrinciplePlaneX: Excluded = 0; break;
    case skPrinciplePlaneY: Excluded = 1; break;
    case skPrinciplePlaneZ: Excluded = 2; break;
    default: break;
    }
    // The curve's own plane is tried first. FirstCount stays at -1 when the referenced curve runs
    // along that plane, and the choice below then passes it over, as it takes only positive
    // counts.
    if (Excluded >= 0 && std::fabs(Along[Excluded]) > 1e-30) {
      FirstCount = CountPlaneCrossings(*R, MPlane(Normal[Excluded], At[Excluded]));
    } else if (FLocation->Kind() == skPlane && std::fabs(DotProduct(T, FLocation->Plane().Normal)) > 1e-30) {
      FirstCount = CountPlaneCrossings(*R, FLocation->Plane());
    }
    // One crossing with the curve's own plane already fixes the point, so the reference needs no
    // further plane.
    if (FirstCount == 1) {
      Points.AddReference(NR);
      return;
    }
    // The axis plane with the fewest crossings leaves the least doubt about which one is meant. On
    // a tie the earlier axis stays: counts of 2, 1 and 1 choose Y, and the reference then carries
    // the plane at the point's own Y.
    int Best = -1;
    for (int Axis = 0; Axis < 3; ++Axis) {
      if (Axis == Excluded) Counts[Axis] = FirstCount;
      else if (std::fabs(Along[Axis]) > 1e-30) Counts[Axis] = CountPlaneCrossings(*R, MPlane(Normal[Axis], At[Axis]));
      if (Counts[Axis] > 0 && (Best < 0 || Counts[Axis] < Counts[Best])) Best = Axis;
    }
    if (Best >= 0) Points.AddReference(NR, Normal[Best], At[Best]);
  }

  TCNCurve& FCurve;
  TNapa& FNapa;
  TNapaCurve* FTarget = nullptr;
  TNapaLocationSurface* FLocation = nullptr;
};

// The messages on the console; the answer is the style's default.
bool HeadlessMessages(TTrackInfo& AInfo, TNapaImportFormStyle AStyle) {
  GlobalConsole->Writeln(AStyle == niClose ? "Napa Import Messages - Fatal Errors in Original Definition Data"
                                           : "Napa Import Messages - Errors in Translating Napa Definition to Crossnet");
  AInfo.PopulateConsole();
  return AStyle == niContinueCancel;
}

} // namespace

TNapaImportMessagesHook& NapaImportMessagesHook() {
  static TNapaImportMessagesHook Hook;
  return Hook;
}

// The hook is used only when it is set and there is a display; otherwise the messages go to the
// console and the style alone decides the answer.
bool ShowNapaImportMessages(TTrackInfo& AInfo, TNapaImportFormStyle AStyle) {
  if (NapaImportMessagesHook() && PlatformServices().HasDisplay()) return NapaImportMessagesHook()(AInfo, AStyle);
  return HeadlessMessages(AInfo, AStyle);
}

void CNNodesToNapa(TCNNodes& ANodes, TNapa& ANapa) {
  TCNNodeList Curves;
  TCNNodeList Surfaces;
  for (int I = 0; I < ANodes.Count(); ++I) {
    TCNNode* Node = ANodes.GetNode(I);
    if (dynamic_cast<TCNCurve*>(Node) != nullptr) Curves.Add(Node);
    else if (dynamic_cast<TCNSurface*>(Node) != nullptr) Surfaces.Add(Node);
  }
  // Sorting puts referenced curves ahead of those that refer to them, and all curves are converted
  // before the first surface, because both look up their references by name in the model built so
  // far.
  Curves.SortHierachy();
  Surfaces.SortHierachy();
  for (int I = 0; I < Curves.Count(); ++I) TCurveExport(*static_cast<TCNCurve*>(Curves.GetNode(I)), ANapa).Run();
  for (int I = 0; I < Surfaces.Count(); ++I) {
    auto* Surface = static_cast<TCNSurface*>(Surfaces.GetNode(I));
    auto Owned = std::make_unique<TNapaSurface>();
    Owned->SetName(Surface->Name());
    TNapaSurface* Target = ANapa.Surfaces().Add(std::move(Owned));
    Target->SetSurfaceType(stPatch);
    TCNCurveReferences& References = Surface->Curves();
    for (int J = 0; J < References.Count(); ++J) {
      TCNNode* Node = References.GetNode(J);
      // A missing node or an unknown name is skipped here without a message, whereas a curve's
      // missing reference raises.
      if (TNapaCurve* Curve = Node != nullptr ? ANapa.Curves().GetCurveByName(Node->Name()) : nullptr)
        Target->Curves()->Add(Curve);
    }
  }
}

bool CanExportNapaSurface(TGeometryList& ADocument) {
  for (int I = 0; I < ADocument.Count(); ++I)
    if (dynamic_cast<TGeoCNCurve*>(ADocument.GetObject(I)) != nullptr) return true;
  return false;
}

bool ImportNapaSurface(const std::string& AFileName, TGeometryList& ADocument) {
  const TBusyCursor Busy;
  TTrackInfo Info;
  TNapa Napa;
  Napa.SetInfo(&Info);
  Napa.LoadFromFile(AFileName);
  if (Info.Count() > 0) {
    // This repeats the condition in ShowNapaImportMessages. A user who has seen the messages needs
    // only the false result; without a display the exception is what makes the failure known.
    const bool Shown = NapaImportMessagesHook() && PlatformServices().HasDisplay();
    ShowNapaImportMessages(Info, niClose);
    if (!Shown) throw Exception("Napa import - the definition in \"" + AFileName + "\" has errors, nothing imported");
    return false;
  }
  TCNManager Store;
  NapaToCNNodes(Store, Napa);
  // Without a display the answer for niContinueCancel is true, so translation errors are listed on
  // the console and the import goes on. A refusal returns before the document is touched.
  if (Store.Info().Count() > 0 && !ShowNapaImportMessages(Store.Info(), niContinueCancel)) return false;
  Store.SortHierachy();
  TDocumentUpdate Update(ADocument);
  TCNNodeList& Nodes = Store.Nodes();
  for (int I = 0; I < Nodes.Count(); ++I) {
    TCNNode* Node = Nodes.GetNode(I);
    if (auto* Curve = dynamic_cast<TCNCurve*>(Node)) {
      auto* Entity = static_cast<TGeoCNCurve*>(ADocument.Add(std::make_unique<TGeoCNCurve>()));
      Entity->SetName(Curve->Name());
      Entity->CNCurve().Assign(*Curve);
      Entity->GeometryChange(true);
    } else if (auto* Surface = dynamic_cast<TCNSurface*>(Node)) {
      auto* Entity = static_cast<TGeoCNSurface*>(ADocument.Add(std::make_unique<TGeoCNSurface>()));
      Entity->SetName(Surface->Name());
      Entity->Surface().AssignDefinition(*Surface);
      Entity->GeometryChange(true);
    }
  }
  Update.CommitSomething("Napa import");
  return true;
}

void ExportNapaSurface(const std::string& AFileName, TGeometryList& ADocument) {
  TDocumentUpdate Update(ADocument);
  const TBusyCursor Busy;
  TNapa Napa;
  // The store holds copies, so updating and sorting them leaves the document's own entities and
  // their order alone.
  TCNManager Store;
  for (int I = 0; I < ADocument.Count(); ++I) {
    TGeometry* G = ADocument.GetObject(I);
    if (auto* Entity = dynamic_cast<TGeoCNCurve*>(G)) {
      auto Curve = std::make_unique<TCNCurve>();
      Curve->SetManager(&Store);
      Curve->SetName(Entity->CNCurve().Name());
      Curve->Assign(Entity->CNCurve());
      Store.Add(std::move(Curve));
    } else if (auto* Entity = dynamic_cast<TGeoCNSurface*>(G)) {
      auto Surface = std::make_unique<TCNSurface>();
      Surface->SetManager(&Store);
      Surface->SetName(Entity->Surface().Name());
      Surface->AssignDefinition(Entity->Surface());
      Store.Add(std::move(Surface));
    }
  }
  // Both calls wait until every node is in the store, since a curve may refer to one that comes
  // later in the document.
  Store.Update();
  Store.SortHierachy();
  CNNodesToNapa(Store.Nodes(), Napa);
  Napa.SavetoFile(AFileName);
  Update.Commit();
}

void InstallNapaFileInterfaces() {
  // The result is dropped here: an import the user has declined counts as a normal end of the
  // command, and only an exception makes it fail.
  RegisterFileInterfaceEntry("ImportNapaSurface", [](const TFileInterfaceCall& C) { ImportNapaSurface(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportNapaSurface", [](const TFileInterfaceCall& C) {
    // ExportNapaSurface does not test for curves itself, so a caller that goes round this entry
    // has to ask CanExportNapaSurface first.
    if (!CanExportNapaSurface(C.Document)) throw Exception("Napa export - the document holds no Crossnet curves");
    ExportNapaSurface(C.FileName, C.Document);
  });
}

} // namespace hulvane
