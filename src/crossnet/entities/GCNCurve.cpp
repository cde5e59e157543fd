/*
 * Wraps a network curve as a document entity: the curve holds the points, constraints and shape,
 * and the entity adds selection, undo, drawing, scripting and file access. The entity binds itself
 * to the curve as node manager and event receiver, so a change in the curve invalidates the
 * entity, and DoUpdate, Draw, Save or the bounds bring the curve up to date when it is stale. Node
 * lookup by name runs through the owning list, so generating a curve from the network needs an
 * owner. The rest registers the class with scripts and fills the hooks through which other
 * entities build or move network curves.
 */
#include "crossnet/entities/GCNCurve.h"

#include <cctype>
#include <optional>
#include <sstream>
#include <utility>

#include "crossnet/entities/CNTransformation.h"
#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/network/CrossnetSegments.h"
#include "crossnet/surface/PlaneCuts.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/PolylineAlgorithms.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"
#include "script/kernel/CrossnetScripting.h"
#include "view3d/Camera.h"
#include "view3d/OpenGLView.h"
#include "model/GeometryRename.h"

namespace hulvane {

namespace {

// Folds case byte by byte for comparing script words. The cast to unsigned char is needed because
// toupper is undefined for negative values, which a plain char can hold for non-ASCII text.
std::string CNCurveEntityUpper(std::string S) {
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

// Adds to the styles the base class has already set instead of replacing them. The polyline and
// B-spline forms are added only on request: the default constructor asks for them, the one that
// takes an existing curve does not.
TGeomStyles CNCurveEntityStyles(TGeomStyles AStyles, bool AWithCurveForms) {
  AStyles.Include(gsCopy);
  AStyles.Include(gsTransform);
  AStyles.Include(gsAddPoint);
  AStyles.Include(gsIntersectPlanePoints);
  // A curve may carry beads on, and vertices of, other curves: it moves with the network.
  AStyles.Include(gsHasCrossnet);
  if (AWithCurveForms) {
    AStyles.Include(gsHasPolyline);
    AStyles.Include(gsHasBSpline);
  }
  return AStyles;
}

// The node of an entity of the list, when its data is one.
TCNNode* CNCurveEntityNode(TGeometry* AGeometry) {
  if (AGeometry == nullptr) return nullptr;
  TObject* Data = AGeometry->GetData();
  if (Data == nullptr || !Data->InheritsFrom(TCNNode::ClassInfo)) return nullptr;
  return static_cast<TCNNode*>(Data);
}

// Keeps the order of the list and passes over entities whose data is not a network node, so the
// result may be empty but is never null.
std::unique_ptr<TCNNodeList> CNCurveEntityNodes(TGeometryList& AList) {
  auto Nodes = std::make_unique<TCNNodeList>();
  for (int I = 0; I < AList.Count(); ++I)
    if (TCNNode* Node = CNCurveEntityNode(AList.GetObject(I))) Nodes->Add(Node);
  return Nodes;
}

class TGeoCNCurveClass : public TGeometryClassOf<TGeoCNCurve> {
public:
  std::string DataClassName() const override { return TCNCurve::ClassInfo.Name; }
  std::string EntityName() const override { return TGeoCNCurve::EntityTitle; }
  int IconIndex() const override { return TGeoCNCurve::Icon; }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    // Without an installed creator this does nothing, yet the script command that calls it still
    // reports itself as processed.
    if (CNCurveCreatorHooks().Creator) CNCurveCreatorHooks().Creator(AGeometryList);
  }

  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    TGeoCNCurve::PopUpMenu(SubMenu, GeoList);
  }

  // Handles commands addressed to the class, not to one curve. An identifier query is answered for
  // "cncurve" in any case and goes no further; after that come creation by name, the interactive
  // creator and the fitting creators. Each branch that takes the command returns at once, so that
  // no later one sees it.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Format() == cfIdentifierQuery) {
      if (ACommand.First() != nullptr && CNCurveEntityUpper(ACommand.First()->Name()) == "CNCURVE")
        ACommand.Return(iqClass);
      return;
    }
    std::unique_ptr<TCommandInstance> Created;
    if (ACommand.MatchNew("cncurve", Created, false)) {
      auto Curve = std::make_unique<TGeoCNCurve>();
      TGeomStyles Styles = Curve->Style();
      // The flag is set while the curve is still held here, so it is in place before the list
      // receives the entity. The list then owns the curve and the script gets only an alias to it.
      Styles.Include(gsDoNotPurge);
      Curve->SetStyle(Styles);
      TGeometry* Added = GeoList.Add(std::move(Curve));
      ACommand.Return(MakeAlias(&GeoList, Added));
      return;
    }
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoCNCurve", false)) {
      CreateEntity(GeoList);
      ACommand.Return();
      return;
    }
    // The creators of fitted and intersection curves work on documents only.
    if (dynamic_cast<TGeometryInterface*>(&GeoList) == nullptr) return;
    const TCNCurveCreatorHooks& Hooks = CNCurveCreatorHooks();
    for (const auto& [Name, Hook] :
         {std::pair{"cmdCreateCNCurveLeastSquaresFit", &Hooks.LeastSquaresFit},
          std::pair{"cmdCreateCNCurveIntersectionSplineFit", &Hooks.IntersectionSplineFit},
          std::pair{"cmdCreateCNCurveIntersectionLeastSquaresFit", &Hooks.IntersectionLeastSquaresFit}}) {
      // A creator that was never installed leaves its command unmatched, so the command stays
      // unprocessed instead of being accepted without effect.
      if (!*Hook) continue;
      if (ACommand.Match(Name, false)) {
        (*Hook)(GeoList);
        ACommand.Return();
        return;
      }
    }
  }
};

} // namespace

const TGeometryClassDescriptor& GeoCNCurveClass() {
  static const TGeoCNCurveClass Class;
  return Class;
}

namespace {

// A curve built from the list's network through the points; the list is its owner only while it
// is built, so that the network's nodes are found (the caller adds it).
std::unique_ptr<TGeometry> CNCurveFromPolyline(TGeometryList& AList, const TPolyline& APoints, bool ACubicSpline) {
  auto Curve = std::make_unique<TGeoCNCurve>();
  // The generators collect their nodes through the owner and return without doing anything when
  // there is none, so this must come before either call.
  Curve->SetOwner(&AList);
  if (ACubicSpline)
    Curve->GenerateCublicSplineCurveFromPolyline(APoints);
  else
    Curve->GeneratePolylineCurveFromPolyline(APoints);
  Curve->SetOwner(nullptr);
  return Curve;
}

// A curve where the plane cuts the list's network, built like the one above.
std::unique_ptr<TGeometry> CNCurveFromPlane(TGeometryList& AList, const TMPlane& APlane, bool ACubicSpline) {
  auto Curve = std::make_unique<TGeoCNCurve>();
  Curve->SetOwner(&AList);
  if (ACubicSpline)
    Curve->GenerateCublicSplineCurveFromPlane(APlane);
  else
    Curve->GeneratePolylineCurveFromPlane(APlane);
  Curve->SetOwner(nullptr);
  return Curve;
}

// Moves the network curves of the list's selected entities as one body: in dependency order, so
// that every bead keeps its address and every vertex its link.
void CNCurveEntitiesTransform(TGeometryList& AList, const TMMatrix& AMatrix) {
  // Serial numbers are kept instead of pointers, so the second loop looks each entity up again
  // after the transform and passes over one that can no longer be found.
  std::vector<uint64_t> Moved;
  TCNNodeList Nodes;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    if (!G->Selected() || !G->Style().Contains(gsHasCrossnet)) continue;
    if (TCNNode* Node = CNCurveEntityNode(G)) {
      // Undo must be recorded before the transform below, while the curve still has its old
      // position.
      G->ModifyUndo();
      Moved.push_back(G->SerialId());
      Nodes.Add(Node);
    }
  }
  TransformNodesByMatrix(Nodes, AMatrix);
  for (uint64_t Id : Moved)
    if (TGeometry* G = AList.FindBySerialId(Id)) G->GeometryChange(true);
}

} // namespace

// Must run before planes, polylines and B-splines can be turned into network curves, as their
// hooks are filled here. Polylines and planes build against the nodes of the list; the B-spline
// conversion ignores the list, because it adds its points by coordinates alone and needs no node
// lookup.
void InstallCrossnetCurveConversions() {
  SetTransformTopologyHook(CNCurveEntitiesTransform);
  PlaneCrossnetHooks().Curve = CNCurveFromPlane;
  PlaneCrossnetHooks().CheckPlaneIntersectionWithTopology = TGeoCNCurve::CheckPlaneIntersectionWithTopology;
  PolylineCrossnetHooks().CubicSplineCurve = [](TGeometryList& AList, const TPolyline& APoints) {
    return CNCurveFromPolyline(AList, APoints, true);
  };
  PolylineCrossnetHooks().PolylineCurve = [](TGeometryList& AList, const TPolyline& APoints) {
    return CNCurveFromPolyline(AList, APoints, false);
  };
  // A B-spline's control points become the curve's points, one for one.
  BSplineCurveHooks().CrossnetCurve = [](TGeometryList&, const TPolyline& APoints) -> std::unique_ptr<TGeometry> {
    auto Curve = std::make_unique<TGeoCNCurve>();
    for (int I = 0; I < APoints.Count(); ++I) {
      const TRPoint* P = APoints.GetPoint(I);
      Curve->CNCurve().Add(P->X, P->Y, P->Z);
    }
    Curve->GeometryChange(false);
    return Curve;
  };
}

// The hooks are one shared set, created at the first call, so they can be filled or read at any
// stage of start-up. The caller gets a reference and installs a creator by writing to it.
TCNCurveCreatorHooks& CNCurveCreatorHooks() {
  static TCNCurveCreatorHooks Hooks;
  return Hooks;
}

// ---------------------------------------------------------------------------------------------
// TCNPointInfo

void TCNPointInfo::Assign(TCNPoint* APoint, IGraphics* View, bool ACanSelect) {
  // The network point is kept so that SetSelected can pass a selection on to it. A null point
  // gives an unselected, unselectable entry at the origin.
  FPoint = APoint;
  if (APoint == nullptr)
    TPointInfo::Assign(TMVector{0, 0, 0}, false, View, false);
  else
    TPointInfo::Assign(APoint->Position(), APoint->Selected(), View, ACanSelect);
}

// A point of the drawn polyline has no network point behind it. Clearing FPoint also drops one
// left over from an earlier use of this object, which SetSelected would otherwise still change.
void TCNPointInfo::Assign(TRPoint* APoint, IGraphics* View, bool ACanSelect) {
  FPoint = nullptr;
  if (APoint == nullptr)
    TPointInfo::Assign(TMVector{0, 0, 0}, false, View, false);
  else
    TPointInfo::Assign(TMVector{APoint->X, APoint->Y, APoint->Z}, APoint->Selected, View, ACanSelect);
}

// Only network points can be selected through here. For a polyline point, or for none, the call
// changes neither the point nor the stored flag.
void TCNPointInfo::SetSelected(bool Value) {
  if (FPoint == nullptr) return;
  FPoint->SetSelected(Value);
  FSelected = Value;
}

// ---------------------------------------------------------------------------------------------
// TGeoCNList

TGeometry* TGeoCNList::GetObject(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FList[static_cast<size_t>(Index)];
}

// Uses the raw drawing of each entity, which for a network curve is the bare curve without
// handles, ribbon or descendants. A full Draw would in turn draw the live descendants of those
// entities.
void TGeoCNList::Draw(IGraphics& View) {
  for (TGeometry* G : FList) G->DrawRaw(View);
}

void TGeoCNList::Undraw(IGraphics& View) {
  for (TGeometry* G : FList) G->UnDraw(View);
}

// ---------------------------------------------------------------------------------------------
// TGeoCNCurve

TGeoCNCurve::TGeoCNCurve() : FCNCurve(std::make_unique<TCNCurve>()) {
  BindCurve();
  FCNCurve->SetName(DefaultName);
  FName = DefaultName;
  SetStyle(CNCurveEntityStyles(FStyle, true));
  FEditMessage = EditHint;
}

// Takes over the given curve together with its name; a null argument is replaced by a new empty
// curve, so FCNCurve is set from the start and the calls below can rely on it.
TGeoCNCurve::TGeoCNCurve(std::unique_ptr<TCNCurve> ACNCurve)
    : FCNCurve(ACNCurve ? std::move(ACNCurve) : std::make_unique<TCNCurve>()) {
  BindCurve();
  FName = FCNCurve->Name();
  SetStyle(CNCurveEntityStyles(FStyle, false));
  FEditMessage = EditHint;
}

// The order matters: the descendants go first, then the event handlers are cleared, and only then
// is the curve freed, so nothing the curve raises while it is destroyed can call back into this
// half-destroyed entity.
TGeoCNCurve::~TGeoCNCurve() {
  FLiveDescendants.reset();
  ReleaseCurve();
  FCNCurve.reset();
}

const TGeometryClassDescriptor& TGeoCNCurve::GeometryClass() const { return GeoCNCurveClass(); }

// The handlers capture this entity by plain pointer, so they are valid only as long as it lives.
// Every curve put into FCNCurve must pass through here, or its changes would not invalidate the
// entity.
void TGeoCNCurve::BindCurve() {
  FCNCurve->SetManager(this);
  FCNCurve->OnChanged = [this](TCNNode*) { CurveChanged(); };
  FCNCurve->OnUpdated = [this](TCNNode*) { CurveUpdated(); };
  FCNCurve->OnRenamed = [this](TCNNode*) { NameChanged(); };
}

// The curve's events must not reach an entity that is going away.
void TGeoCNCurve::ReleaseCurve() {
  if (!FCNCurve) return;
  FCNCurve->OnChanged = nullptr;
  FCNCurve->OnUpdated = nullptr;
  FCNCurve->OnRenamed = nullptr;
}

// Replaces the wrapped curve and frees the old one; null is ignored. The old curve is released
// before it is replaced and the new one bound before the announcements, so whoever reacts to
// NameChanged or GeometryChange already finds the new curve and its name.
void TGeoCNCurve::AssignCurve(std::unique_ptr<TCNCurve> ACNCurve) {
  if (!ACNCurve) return;
  ReleaseCurve();
  FCNCurve = std::move(ACNCurve);
  BindCurve();
  FName = FCNCurve->Name();
  NameChanged();
  GeometryChange(false);
}

void TGeoCNCurve::CurveChanged() {
  // A change anywhere up the network reaches this curve: the entity recomputes at the end of the
  // list's update, and its curvature comb with it.
  if (FCurvature) FCurvature->Invalidate();
  Invalidate();
}

void TGeoCNCurve::CurveUpdated() {
  // Observers and their viewer are told even during an update of the list; only the broadcast
  // below is held back then.
  if (FObservers && FViewer != nullptr) FObservers->SendEditUpdate(*FViewer);
  // Inside the list's update the announcement would go round every entity of the list for each
  // curve updated (loading a network updates them all), and its one reader, the errors form,
  // ignores it there: the list change that ends the update refreshes it.
  if (!OwnerUpdating()) SendMessage(std::make_unique<TGeoCNCurveUpdate>());
}

// --- the node manager

TCNNode* TGeoCNCurve::FindNode(const std::string& Name) {
  if (FOwner == nullptr) return nullptr;
  // The first entity of the name, through the list's name index: when it holds a node it is the
  // first that does. Only an entity of the name that holds none (rare) makes the walk needed.
  TGeometry* First = FOwner->GetObjectByName(Name);
  if (First == nullptr) return nullptr;
  if (TCNNode* Node = CNCurveEntityNode(First)) return Node;
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeometry* G = FOwner->GetObject(I);
    // Reached only when the first entity of the name holds no node. If a plane "A" stands before a
    // curve "A" in the list, the index gives the plane, and this walk goes on to the curve.
    if (G == nullptr || !SameText(G->GetName(), Name)) continue;
    if (TCNNode* Node = CNCurveEntityNode(G)) return Node;
  }
  return nullptr;
}

// Null means that there is no owner, while a list without network nodes gives an empty result. The
// generators below test for null and then leave the curve as it was.
std::unique_ptr<TCNNodes> TGeoCNCurve::GetAllNodes() {
  if (FOwner == nullptr) return nullptr;
  return CNCurveEntityNodes(*FOwner);
}

void TGeoCNCurve::TrackInfo(const TInfoMessage& AInfoMessage, std::unique_ptr<TObject> AGraphic) {
  TGeometry::TrackInfo(AInfoMessage, std::move(AGraphic));
}

void TGeoCNCurve::ClearInfo(const TObject* AObjectReference) {
  // The curve's messages are filed under the entity, so the curve's own clearing clears them.
  if (AObjectReference == nullptr || AObjectReference == FCNCurve.get()) AObjectReference = this;
  TGeometry::ClearInfo(AObjectReference);
}

// --- naming and data

std::string TGeoCNCurve::GetName() const { return FCNCurve ? FCNCurve->Name() : FName; }

void TGeoCNCurve::SetName(const std::string& Value) {
  RenameWithWrappedData(*this, Value, [&] { FCNCurve->SetName(Value); });
}

// The suffix follows the curve's plane constraint. A curve "Rib" held in an X plane at 12.5 shows
// as "Rib (12.500x)"; the three rotated plane types show their axes without a value, and a curve
// with no plane constraint keeps its plain name.
std::string TGeoCNCurve::GetTreeName() const {
  const std::string Name = TGeometry::GetTreeName();
  TCNPlaneConstraint* Plane = FCNCurve->Constraints().Plane();
  if (Plane == nullptr) return Name;
  switch (Plane->PlaneType()) {
  case ptX:
    return Format("%s (%0.3fx)", Name, Plane->Parameter());
  case ptY:
    return Format("%s (%0.3fy)", Name, Plane->Parameter());
  case ptZ:
    return Format("%s (%0.3fz)", Name, Plane->Parameter());
  case ptRoll:
    return Name + " (yz/Roll)";
  case ptPitch:
    return Name + " (xz/Pitch)";
  case ptYaw:
    return Name + " (xy/Yaw)";
  default:
    return Name;
  }
}

TObject* TGeoCNCurve::GetData() const { return FCNCurve.get(); }

TGeometryHighlightGroup TGeoCNCurve::GetHighlightGroup() const { return hgCrossnetCurve; }

// --- points

std::unique_ptr<TPointInfo> TGeoCNCurve::CreatePointInfo() { return std::make_unique<TCNPointInfo>(); }

// While editing, an index means a network point; otherwise it means a point of the computed
// polyline. An index out of range still fills the info, as an empty entry at the origin, but the
// index is stored as given.
void TGeoCNCurve::AssignPointInfo(int Index, TPointInfo& APointInfo, IGraphics* View) {
  auto* Info = dynamic_cast<TCNPointInfo*>(&APointInfo);
  if (Info == nullptr) return;
  if (Editing()) {
    Info->Assign(Index >= 0 && Index < FCNCurve->Count() ? FCNCurve->GetPoint(Index) : nullptr, View, true);
  } else {
    TPolyline& Line = FCNCurve->Representation();
    Info->Assign(Index >= 0 && Index < Line.Count() ? Line.GetPoint(Index) : nullptr, View, true);
  }
  APointInfo.SetIndex(Index);
}

// Must make the same choice as AssignPointInfo, since callers count here and fetch there. The two
// counts usually differ, so an index taken before editing starts or ends must not be used
// afterwards.
int TGeoCNCurve::GetNumPoints() const {
  if (Editing()) return FCNCurve->Count();
  return FCNCurve->Representation().Count();
}

// --- forms of the curve

std::unique_ptr<TPolyline> TGeoCNCurve::PlaneIntersectionPoints(const TMPlane& APlane) {
  return CurvePlaneIntersections(APlane, FCNCurve->Representation());
}

void TGeoCNCurve::AsPolyline(TPolyline& APolyline) { APolyline.Assign(FCNCurve->Representation()); }

void TGeoCNCurve::AsBSpline(TBSpline& ABSpline) { ABSpline.Assign(FCNCurve->BSpline().BSpline()); }

void TGeoCNCurve::AnalyseCurve(TCurveAnalysis& AAnalysis) { FCNCurve->Analyse(AAnalysis); }

// Adds a new entity to the owner's list and leaves this curve in place. Without an owner there is
// nowhere to put the result, so it returns null.
TGeometry* TGeoCNCurve::ConvertToPolyline() {
  if (FOwner == nullptr) return nullptr;
  auto Pline = std::make_unique<TGeoPline>();
  Pline->Polyline().Assign(FCNCurve->Representation());
  Pline->GeometryChange(false);
  return FOwner->Add(std::move(Pline));
}

TGeometry* TGeoCNCurve::ConvertToBSplines() {
  if (FOwner == nullptr) return nullptr;
  auto Spline = std::make_unique<TGeoBSpline>();
  Spline->BSpline().Assign(FCNCurve->BSpline().BSpline());
  Spline->GeometryChange(false);
  return FOwner->Add(std::move(Spline));
}

// Evaluates texts such as "fx(12.5).y": the prefix picks the axis along which the spline is
// searched, the brackets hold the abscissa and the ending picks the coordinate returned. Here the
// brackets stand at 2 and 7, the argument is "12.5", Fx finds the point and its Y is returned.
// Searching for the last ")" lets the argument have brackets of its own, as in "fy((1+2)*3).z". An
// owner evaluates the argument as an expression; without one it must be a plain number.
double TGeoCNCurve::Expression(const std::string& AExpression) {
  // The argument lies between the first "(" and the last ")"; a text without both, in that
  // order, has none and is refused before anything is read from it.
  const size_t Open = AExpression.find('(');
  const size_t Close = AExpression.rfind(')');
  if (Open == std::string::npos || Close == std::string::npos || Close <= Open)
    throw Exception("TGeoCNCurve.Expression - Evaluation error, no argument in " + AExpression);
  const std::string Argument = AExpression.substr(Open + 1, Close - Open - 1);
  double Value = 0;
  if (FOwner != nullptr) {
    Value = FOwner->Evaluate(Argument);
  } else if (!TryTextToFloat(Trim(Argument), Value)) {
    throw Exception("TGeoCNCurve.Expression - Evaluation error, bad argument in " + AExpression);
  }
  const std::string Upper = CNCurveEntityUpper(AExpression);
  TBSpline& Spline = FCNCurve->BSpline().BSpline();
  std::unique_ptr<TRPoint> Point;
  if (Upper.rfind("FX", 0) == 0)
    Point = Spline.Fx(Value);
  else if (Upper.rfind("FY", 0) == 0)
    Point = Spline.Fy(Value);
  else if (Upper.rfind("FZ", 0) == 0)
    Point = Spline.Fz(Value);
  else
    throw Exception("TGeoCNCurve.Expression - Correct Function component not found " + AExpression);
  if (!Point) throw Exception("Abscissa out of range (" + AExpression + ")");
  if (Upper.find(".X") != std::string::npos) return Point->X;
  if (Upper.find(".Y") != std::string::npos) return Point->Y;
  if (Upper.find(".Z") != std::string::npos) return Point->Z;
  throw Exception("TGeoCNCurve.Expression - Correct Coordinate component not found " + AExpression);
}

// Offers the curve in one form only, and the B-spline wins when both forms are accepted. A
// query-only pass just registers the entity; otherwise the reference points at the curve's own
// spline or polyline, not at a copy made here.
void TGeoCNCurve::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  const bool WantsBSpline = F.Contains(gfBSplineCurve);
  if (!WantsBSpline && !F.Contains(gfPolyline)) return;
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
  } else if (WantsBSpline) {
    AGeometryQuery.AddReference(this, &FCNCurve->BSpline().BSpline(), GetName(), "", Color(), Selected());
  } else {
    AGeometryQuery.AddReference(this, &FCNCurve->Representation(), GetName(), "", Color(), Selected());
  }
}

// --- curves made from the document's network

void TGeoCNCurve::TakeGeneratedCurve(std::unique_ptr<TCNCurve> ACurve, bool ACubicSpline) {
  // A generator that found no curve gives null, and the entity then stays as it was.
  if (!ACurve) return;
  if (ACubicSpline) {
    TCNCubicSplineConstraint::Class().AddConstraint(*ACurve);
    TCNCurveOptions Options = ACurve->CurveOptions();
    Options.Include(coFitChordLength);
    ACurve->SetCurveOptions(Options);
  } else {
    TCNPolylineConstraint::Class().AddConstraint(*ACurve);
  }
  // The constraint and options were put on the generated curve first, so that this one assignment
  // brings them along. Assigning into the existing curve, instead of swapping the pointer, keeps
  // the manager and event handlers that BindCurve set.
  FCNCurve->Assign(*ACurve);
  FName = FCNCurve->Name();
  GeometryChange(false);
}

void TGeoCNCurve::GeneratePolylineCurveFromPolyline(const TPolyline& APolyline) {
  std::unique_ptr<TCNNodes> Nodes = GetAllNodes();
  if (!Nodes) return;
  TakeGeneratedCurve(GenerateCurveFromPolyline(*Nodes, APolyline), false);
}

void TGeoCNCurve::GenerateCublicSplineCurveFromPolyline(const TPolyline& APolyline) {
  std::unique_ptr<TCNNodes> Nodes = GetAllNodes();
  if (!Nodes) return;
  TakeGeneratedCurve(GenerateCurveFromPolyline(*Nodes, APolyline), true);
}

void TGeoCNCurve::GeneratePolylineCurveFromPlane(const TMPlane& APlane) {
  std::unique_ptr<TCNNodes> Nodes = GetAllNodes();
  if (!Nodes) return;
  TakeGeneratedCurve(GenerateCurveFromPlane(*Nodes, APlane), false);
}

void TGeoCNCurve::GenerateCublicSplineCurveFromPlane(const TMPlane& APlane) {
  std::unique_ptr<TCNNodes> Nodes = GetAllNodes();
  if (!Nodes) return;
  TakeGeneratedCurve(GenerateCurveFromPlane(*Nodes, APlane), true);
}

bool TGeoCNCurve::CheckPlaneIntersectionWithTopology(const TMPlane& APlane, TGeometryList& Owner) {
  // Every network node of the list, surfaces included: their data are nodes too.
  std::unique_ptr<TCNNodeList> Nodes = CNCurveEntityNodes(Owner);
  return PlaneIntersectsTopology(*Nodes, APlane);
}

// --- file, scripts, messages, undo

void TGeoCNCurve::Save(std::ostream& F) {
  // The block holds the positions of reference points, which follow their hosts only on update.
  if (!FCNCurve->Updated()) FCNCurve->Update();
  WriteGeoLine(F, "[" + std::string(FCNCurve->ClassName()) + "]");
  std::ostringstream Block;
  FCNCurve->WriteDataToFile(Block);
  // The network writes its lines with LF; the document's lines end in CR LF.
  F << GeoCRLFText(Block.str());
  if (HasColor()) WriteGeoLine(F, "Color=" + ColorToString(Color()));
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  WriteGeoLine(F, "");
}

// Reads the curve's own block first, then the entity's lines up to the first one that is not a key
// line. Unknown keys are passed over, while a colour that cannot be read raises EReadError. Colour
// and visibility may both be missing, because Save writes them only when they differ from the
// default.
void TGeoCNCurve::Load(std::istream& F) {
  FCNCurve->ReadDataFromFile(F);
  FName = FCNCurve->Name();
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key) break;
    if (Key->Is("Color")) {
      const std::optional<TColor> Colour = StringToColor(Key->Value);
      if (!Colour) throw EReadError("Invalid colour in line \"" + Line + "\"");
      SetColor(*Colour);
    } else if (Key->Is("Visible")) {
      SetVisible(TextToVisibility(Line));
    }
  }
  GeometryChange(false);
}

// Tries the inherited commands, then point editing, then the curve's own script commands, and
// stops at the first that takes the command. GeometryChange follows only when the curve's commands
// report a change.
void TGeoCNCurve::Evaluate(TCommand& ACommand) {
  TGeoDraggableCurve::Evaluate(ACommand);
  if (ACommand.Processed() || EvaluatePointEditing(ACommand)) return;
  if (EvaluateCNCurve(ACommand, FCNCurve->ScriptCurve())) GeometryChange(false);
}

// The name is set again after the curve's assignment and mirrored in FName, so both end up equal
// to the source's name. A source of another class gives only what the base class copies.
void TGeoCNCurve::Assign(const TGeometry& AGeometry) {
  TGeoDraggableCurve::Assign(AGeometry);
  if (const auto* Source = dynamic_cast<const TGeoCNCurve*>(&AGeometry)) {
    FCNCurve->Assign(*Source->FCNCurve);
    FCNCurve->SetName(Source->GetName());
    FName = Source->GetName();
  }
}

// The base class goes first; then references to other curves are settled, in a separate way after
// a copy, after a paste and when they are to be validated.
void TGeoCNCurve::HandleMessage(TGeoMessage& AMessage) {
  TGeoDraggableCurve::HandleMessage(AMessage);
  if (AMessage.InheritsFrom(TGeoPostCopyMessage::ClassInfo))
    FCNCurve->ResolveReferencesPostCopy();
  else if (AMessage.InheritsFrom(TGeoPostPasteMessage::ClassInfo))
    FCNCurve->ResolveReferencesPostPaste();
  else if (AMessage.InheritsFrom(TGeoValidateReferencesMessage::ClassInfo))
    FCNCurve->ValidateReferences();
}

// Records undo for this curve and for the other network curves tied to it as direct descendants,
// since editing this one moves them too. The list update spans all the records, and the catch
// closes it before passing the exception on, because an unmatched BeginUpdate would leave the list
// updating for good.
void TGeoCNCurve::ModifyUndoWithDescendants() {
  if (FOwner == nullptr) {
    ModifyUndo();
    return;
  }
  TGeometryList& List = *FOwner;
  List.BeginUpdate({});
  try {
    for (int I = 0; I < List.Count(); ++I) {
      auto* Other = dynamic_cast<TGeoCNCurve*>(List.GetObject(I));
      if (Other == nullptr || Other == this) continue;
      if (FCNCurve->IsDirectDescendant(Other->FCNCurve.get())) Other->ModifyUndo();
    }
    ModifyUndo();
  } catch (...) {
    List.EndUpdate(false);
    throw;
  }
  List.EndUpdate(false);
}

void TGeoCNCurve::UpdatePoints() {
  if (FFrame != nullptr) FFrame->UpdateFrame();
}

IGeometryEditFrame* TGeoCNCurve::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNCurveFrame", *this, AOwner);
}

// --- drawing

void TGeoCNCurve::DrawHandles(IGraphics& View, bool AErase) {
  // When erasing, no colour is set here, so the caller's line colour stays in force. Editing shows
  // a handle on every point; otherwise only points that carry a node get a dot.
  if (Editing()) {
    if (!AErase) View.SetLineColor(Colors().ControlColor());
    if (FDrawFullControlPolygon)
      FCNCurve->Segments().DrawPolygon(View);
    else
      FCNCurve->Points().Draw(View);
    for (int I = 0; I < FCNCurve->Count(); ++I) {
      TCNPoint* P = FCNCurve->GetPoint(I);
      const TMVector At = P->Position();
      // Selection is tested before position, so a selected first point shows the select colour and
      // not the start colour.
      if (!AErase)
        View.SetLineColor(P->Selected() ? Colors().SelectColor()
                          : I == 0      ? Colors().StartColor()
                                        : Colors().ControlColor());
      View.EditHandle(At.X, At.Y, At.Z, eiCircle);
      if (P->InheritsFrom(TCNReferencePoint::ClassInfo)) {
        if (!AErase) View.SetLineColor(Colors().ControlColor());
        View.EditHandle(At.X, At.Y, At.Z, eiLink);
      }
    }
  } else {
    if (FDrawFullControlPolygon) FCNCurve->DrawPolygon(View);
    for (int I = 0; I < FCNCurve->Count(); ++I) {
      TCNPoint* P = FCNCurve->GetPoint(I);
      if (!P->Node()) continue;
      const TMVector At = P->Position();
      View.EditHandle(At.X, At.Y, At.Z, eiDot);
    }
  }
}

// Brings a stale curve up to date before anything reads its shape. A curve with a ribbon is drawn
// at width 3 in an OpenGL view, and the width goes back to 1 before the inherited drawing and the
// handles.
void TGeoCNCurve::Draw(IGraphics& View) {
  if (!FCNCurve->Updated()) FCNCurve->Update();
  auto* GL = dynamic_cast<TOpenGLView*>(&View);
  const bool Ribbon = FCNCurve->RibbonTangentType() != rtcNone;
  if (Ribbon && GL != nullptr) GL->SetLineWidth(3);
  FCNCurve->Draw(View);
  if (Ribbon && GL != nullptr) GL->SetLineWidth(1);
  TGeoDraggableCurve::Draw(View);
  // The ribbon keeps one size on screen, whatever the zoom.
  if (GL != nullptr && dynamic_cast<TGeometryInterface*>(FOwner) != nullptr && FCNCurve->Count() > 0)
    FCNCurve->DrawRibbonTangent(View, 10 * GL->Camera().ScaleAt(FCNCurve->First()->Position()));
  // Descendants are drawn live only while a mouse button or key is held during editing. The line
  // colour is put back afterwards, so this preview does not tint what follows.
  if ((FState.Contains(gsMouseDown) || FState.Contains(gsKeyDown)) && Editing() && FLiveDescendants) {
    const TColor Previous = View.GetLineColor();
    View.SetLineColor(GeometrySettings().NonEditColor);
    FLiveDescendants->Draw(View);
    View.SetLineColor(Previous);
  }
  DrawHandles(View, false);
}

void TGeoCNCurve::UnDraw(IGraphics& View) {
  FCNCurve->Draw(View);
  TGeoDraggableCurve::UnDraw(View);
  if ((FState.Contains(gsMouseDown) || FState.Contains(gsKeyDown)) && Editing() && FLiveDescendants)
    FLiveDescendants->Undraw(View);
  DrawHandles(View, true);
}

void TGeoCNCurve::PreviewDraw(IGraphics& View) { FCNCurve->Draw(View); }

void TGeoCNCurve::DrawRaw(IGraphics& View) { FCNCurve->Draw(View); }

void TGeoCNCurve::SetDrawFullControlPolygon(bool Value) {
  if (Value == FDrawFullControlPolygon) return;
  // The old picture must be erased while the flag still has its old value, since DrawHandles reads
  // the flag to decide which polygon to draw.
  Undraw();
  FDrawFullControlPolygon = Value;
  Draw();
}

// --- bounds, transforms, update

TMaxMin TGeoCNCurve::CalculateBoundsBox() {
  if (!FCNCurve->Updated()) FCNCurve->Update();
  return FCNCurve->Size();
}

// Moves this curve alone. Several linked curves moved together go through
// CNCurveEntitiesTransform, which hands all their nodes over in one call.
void TGeoCNCurve::DoTransform(const TMMatrix& AMatrix) { FCNCurve->Transform(AMatrix); }

void TGeoCNCurve::DoTransformFunction(const TTransformationFunction& ATransformation) {
  FCNCurve->Transform(ATransformation);
}

void TGeoCNCurve::DoUpdate() {
  TGeoDraggableCurve::DoUpdate();
  // The curve may already have been updated by a drawing, a save or a bounds request, and the test
  // avoids computing it twice.
  if (!FCNCurve->Updated()) FCNCurve->Update();
}

} // namespace hulvane
