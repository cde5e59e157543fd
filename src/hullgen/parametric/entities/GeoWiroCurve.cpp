/*
 * Makes an editable curve entity whose shape follows from the control points and constraints held
 * in FWiroCurve. Edits by mouse, frame, menu or script alter these and report the change, and
 * Update is called before the shape is drawn, measured, snapped to or exported. The menu and frame
 * methods share one order: check that the change is allowed, ModifyUndo, Undraw, change,
 * CurveChanged, Redraw. Range constraints cover a run of point indices, and asking for one that is
 * already there removes it. The end of the code turns a drawn polyline into such a curve and
 * imports curve blocks of an old format.
 */
#include "hullgen/parametric/entities/GeoWiroCurve.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"
#include "hullgen/parametric/Blend.h"
#include "hullgen/parametric/entities/WiroEntities.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineClosestPoint.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/TextBlocks.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySnapInfo.h"
#include "script/Parser.h"
#include "script/kernel/KernelScripting.h"
#include "script/kernel/KernelScriptingTools.h"
#include "entities/curves/GeoCustomPLine.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

std::string WiroUpper(std::string S) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold.
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

class TGeoWiroCurveClass : public TGeometryClassOf<TGeoWiroCurve> {
public:
  std::string DataClassName() const override { return TWiroCurve::ClassInfo.Name; }
  int IconIndex() const override { return TGeoWiroCurve::Icon; }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    InstallOperationInView(AGeometryList, CreateOperation<TGeoWiroCurveCreator>(&AGeometryList));
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (AnswerNewEntity(ACommand, GeoList, "wirocurve", *this)) return;
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoWiroCurve", false)) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }
};

class TGeoOldCurveLoaderClass : public TGeometryClassOf<TGeoOldCurveLoader> {
public:
  std::string DataClassName() const override { return "TCurve"; }
};

// Expects upper-case text and returns nullptr for other names. Evaluate dereferences the result
// directly, which holds because its loop passes just these three names in upper case.
const TRangeConstraintClass* RangeKindOf(const std::string& AUpperName) {
  if (AUpperName == "STRAIGHT") return &StraightConstraintKind();
  if (AUpperName == "BLEND") return &BlendConstraintKind();
  if (AUpperName == "KNUCKLE") return &KnuckleConstraintKind();
  return nullptr;
}

// The plane types by the names the frame's buttons carry; pmNone for any other text.
TPlaneConstraintType PlaneTypeOf(const std::string& AText) {
  const std::string U = WiroUpper(AText);
  if (U == "X") return pmX;
  if (U == "Y") return pmY;
  if (U == "Z") return pmZ;
  if (U == "ROLL") return pmRoll;
  if (U == "PITCH") return pmPitch;
  if (U == "YAW") return pmYaw;
  return pmNone;
}

TOffsetConstraintDirection OffsetDirectionOf(const std::string& AText) {
  const std::string U = WiroUpper(AText);
  if (U == "X") return omX;
  if (U == "Y") return omY;
  if (U == "Z") return omZ;
  if (U == "VECTOR") return omVector;
  return omNone;
}

const TVariable& CommandParameter(TCommand& ACommand, int AIndex) {
  // Component 1 is the member part of the command, after the entity's name. Call this after a
  // Match whose pattern includes a parameter at AIndex.
  return *ACommand.GetComponent(1)->Parameters().GetVariable(AIndex);
}

TMVector PointVector(const TRPoint& P) { return TMVector{P.X, P.Y, P.Z}; }

} // namespace

const TGeometryClassDescriptor& GeoWiroCurveClass() {
  static const TGeoWiroCurveClass Class;
  return Class;
}

const TGeometryClassDescriptor& GeoOldCurveLoaderClass() {
  static const TGeoOldCurveLoaderClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoWiroCurve::GeometryClass() const { return GeoWiroCurveClass(); }
const TGeometryClassDescriptor& TGeoOldCurveLoader::GeometryClass() const { return GeoOldCurveLoaderClass(); }

// ---------------------------------------------------------------------------------------------
// The entity

TGeoWiroCurve::TGeoWiroCurve() : FWiroCurve(std::make_unique<TWiroCurve>()) {
  // The curve reaches the document through this entity, whose FindNode and AllNodes search the
  // owner's nodes.
  FWiroCurve->SetManager(this);
  FRepresentation = std::make_unique<TPolylineRepresentation>(this);
  TGeomStyles Styles = FStyle;
  for (TGeomStyle S : {gsCopy, gsTransform, gsAddPoint, gsHasPolyline, gsHasBSpline}) Styles.Include(S);
  SetStyle(Styles);
  // Comes after FWiroCurve is made, so that the curve and the entity start with the same name.
  SetName("WiroCurve1");
}

TGeoWiroCurve::~TGeoWiroCurve() {
  // The curve goes first: its dependants let go of it while this entity still answers for names.
  FWiroCurve.reset();
}

std::string TGeoWiroCurve::GetName() const { return TGeoDraggableCurve::GetName(); }

void TGeoWiroCurve::SetName(const std::string& Value) {
  // The name goes to the curve, then to the entity, and then back from the entity to the curve.
  // The last step matters when the base class settles on a different name: without it the two
  // would disagree, and lookups by name could miss the curve.
  if (FWiroCurve) FWiroCurve->SetName(Value);
  TGeoDraggableCurve::SetName(Value);
  // The entity may have been given another (unique) name than asked for.
  if (FWiroCurve) FWiroCurve->SetName(TGeoDraggableCurve::GetName());
}

TNode* TGeoWiroCurve::FindNode(const std::string& Name) { return FindDocumentNode(FOwner, Name); }

std::unique_ptr<TNodes> TGeoWiroCurve::AllNodes() { return AllDocumentNodes(FOwner); }

TObject* TGeoWiroCurve::GetData() const { return FWiroCurve.get(); }

int TGeoWiroCurve::GetNumPoints() const {
  // Outside editing the points are those of the drawn polyline; during editing, or without a
  // representation, they are the control points. GetPointObject uses the same test, so an index
  // below this count fits there. Change both together.
  if (Editing() || !FRepresentation) return FWiroCurve->Count();
  return FRepresentation->Polyline().Count();
}

TRPoint* TGeoWiroCurve::GetPointObject(int Index) const {
  if (Editing() || !FRepresentation) return FWiroCurve->GetPoint(Index);
  return FRepresentation->Polyline().GetPoint(Index);
}

void TGeoWiroCurve::AsPolyline(TPolyline& APolyline) {
  // Without this the polyline could be the one from before the latest edit. The other exports and
  // the bounds box update first for the same reason.
  FWiroCurve->Update();
  APolyline.Assign(FWiroCurve->Representation());
}

void TGeoWiroCurve::AsBSpline(TBSpline& ABSpline) {
  FWiroCurve->Update();
  ABSpline.Assign(FWiroCurve->BSpline());
}

void TGeoWiroCurve::AnalyseCurve(TCurveAnalysis& AAnalysis) {
  FWiroCurve->Update();
  AAnalysis.Analyse(&FWiroCurve->BSpline());
}

void TGeoWiroCurve::Assign(const TGeometry& AGeometry) {
  // The base part is copied from whatever entity is given; points and constraints follow only when
  // the source is a WiroCurve too.
  TGeoDraggableCurve::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoWiroCurve*>(&AGeometry)) {
    FWiroCurve->Assign(*Other->FWiroCurve);
    CurveChanged();
  }
}

TMaxMin TGeoWiroCurve::CalculateBoundsBox() {
  FWiroCurve->Update();
  return FWiroCurve->Size();
}

void TGeoWiroCurve::DoTransform(const TMMatrix& AMatrix) { FWiroCurve->Transform(AMatrix); }

void TGeoWiroCurve::ChangeHook() {
  TGeoDraggableCurve::ChangeHook();
  if (FFrame != nullptr) FFrame->UpdateFrame();
}

void TGeoWiroCurve::CurveChanged() {
  // Needed after points or constraints have been written directly, as the curve does not learn of
  // that by itself. Code that goes through the curve's own Add, Insert or Delete calls
  // GeometryChange alone.
  FWiroCurve->Invalidate(true);
  GeometryChange(true);
}

void TGeoWiroCurve::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(FWiroCurve->ClassName()) + "]");
  // The block is written to a string first so that its line ends can be converted before it
  // reaches the file.
  std::ostringstream Block;
  FWiroCurve->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  // The curve's own colour follows its block; a file without it gives the default colour.
  if (HasColor()) WriteGeoLine(F, "Color=" + ColorToString(Color()));
  // This empty line ends the block; Load stops reading keys there.
  WriteGeoLine(F, "");
}

void TGeoWiroCurve::Load(std::istream& F) {
  FWiroCurve->ReadDataFromFile(F);
  // The entity takes the node's name (the document makes it unique when the entity is added).
  TGeoDraggableCurve::SetName(FWiroCurve->Name());
  // Keys after the block, up to the empty line that ends it; a block that runs straight into the
  // next one's header leaves that header to be read.
  std::string Line;
  // At remembers where the line about to be read starts, so that a header belonging to the next
  // block can be handed back. The loop also ends when no further line can be read.
  for (std::istream::pos_type At = F.tellg(); ReadGeoLine(F, Line); At = F.tellg()) {
    const std::string Text = Trim(Line);
    if (Text.size() >= 2 && Text.front() == '[' && Text.back() == ']') {
      // The flags must be cleared before seeking, since a stream in a failed state ignores seekg.
      F.clear();
      F.seekg(At);
      break;
    }
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    // A line that is not a key, such as the empty one Save writes, ends the block. Keys other than
    // Color are passed over, while a colour that cannot be read raises an error.
    if (!Key) break;
    if (Key->Is("Color")) {
      const std::optional<TColor> C = StringToColor(Key->Value);
      if (!C) throw EReadError("Invalid colour in line \"" + Line + "\"");
      SetColor(*C);
    }
  }
  GeometryChange(false);
}

void TGeoWiroCurve::Query(TGeometryQuery& AGeometryQuery) {
  const TGeometryFormats& F = AGeometryQuery.Formats;
  if (!F.Contains(gfPolyline) && !F.Contains(gfCurve) && !F.Contains(gfBSplineCurve)) return;
  // A mere enquiry registers the entity without the cost of updating the curve.
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
    return;
  }
  FWiroCurve->Update();
  // The B-spline takes precedence: a query that accepts both curves and polylines gets the spline,
  // and the polyline goes to queries that accept nothing else of the two.
  if (F.Contains(gfCurve) || F.Contains(gfBSplineCurve))
    AGeometryQuery.AddReference(this, &FWiroCurve->BSpline(), GetName(), "", Color(), Selected());
  else
    AGeometryQuery.AddReference(this, &FWiroCurve->Representation(), GetName(), "", Color(), Selected());
}

int TGeoWiroCurve::SelectedCount() const {
  int N = 0;
  for (int I = 0; I < FWiroCurve->Count(); ++I)
    if (FWiroCurve->GetPoint(I)->Selected) ++N;
  return N;
}

// Returns -1 both when nothing is selected and when several points are: a selection of point 2
// gives 2, one of points 2 and 5 gives -1. Callers can therefore test for 0 to mean "the first
// point alone".
int TGeoWiroCurve::SingleSelectedPoint() const {
  int Found = -1;
  for (int I = 0; I < FWiroCurve->Count(); ++I)
    if (FWiroCurve->GetPoint(I)->Selected) {
      if (Found >= 0) return -1;
      Found = I;
    }
  return Found;
}

void TGeoWiroCurve::DeleteSelection() {
  ModifyUndo();
  Undraw();
  // The earliest selected point goes first, each with the curve's messages; the curve keeps four.
  while (FWiroCurve->Count() > MinimumPoints) {
    // The search starts again after each deletion because the later points have moved down by one.
    // With six points, the first three selected and a minimum of four, two points go and the third
    // stays, still selected.
    int First = -1;
    for (int I = 0; I < FWiroCurve->Count(); ++I)
      if (FWiroCurve->GetPoint(I)->Selected) {
        First = I;
        break;
      }
    if (First < 0) break;
    FWiroCurve->Delete(First);
  }
  GeometryChange(true);
  Draw();
}

// Descendants of other kinds are passed over; a curve counts as depended upon when another
// WiroCurve follows it. The menu and the script command use this to refuse a reversal.
bool TGeoWiroCurve::HasDependants() const {
  const TNodeReferences& D = FWiroCurve->Descendants();
  for (int I = 0; I < D.Count(); ++I)
    if (dynamic_cast<TWiroCurve*>(D.GetOwner(I)) != nullptr) return true;
  return false;
}

void TGeoWiroCurve::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  // A curve being dragged never snaps onto itself or onto a curve that follows it.
  if (auto* Edited = dynamic_cast<TGeoWiroCurve*>(ASnapInfo.EditObject()))
    if (FWiroCurve->IsDescendant(Edited->FWiroCurve.get())) return;
  // While this curve is the one being edited, its plane constraint also limits where the snap may
  // land.
  if (TConstraint* C = FWiroCurve->Constraints()->PlaneConstraint())
    if (Editing()) ASnapInfo.SetConstraintPlane(static_cast<TPlaneConstraint*>(C)->Plane());
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  if (Options.Contains(stPoint))
    for (int I = 0; I < FWiroCurve->Count(); ++I) {
      const TRPoint* P = FWiroCurve->GetPoint(I);
      // Selected points are left out, since they are the ones that move during a drag.
      if (!P->Selected) ASnapInfo.AddSnapPoint(*P, stPoint, this);
    }
  // During editing the curve moves along with its points, so just the unselected points above are
  // offered.
  if (Editing() || (!Options.Contains(stCurve) && !Options.Contains(stPlaneIntersection))) return;
  FWiroCurve->Update();
  const TPolyline& Drawn = FWiroCurve->Representation();
  if (Drawn.Count() < 2) return;
  std::unique_ptr<TRPoint> Nearest = PolylinePointAtMouse(ASnapInfo.ScreenPoint(), Drawn, ASnapInfo.View());
  if (Options.Contains(stCurve)) ASnapInfo.AddSnapPoint(*Nearest, stCurve, this);
  // Closeness is measured on the screen, so it does not depend on the zoom. With the mouse at
  // (100, 200) and the nearest curve point at (103, 204) the distance is 5, and the plane
  // crossings are worked out only if the snap distance is more than 5.
  const TPoint S = ASnapInfo.View().WorldToScreen(PointVector(*Nearest));
  const double Distance = std::hypot(double(S.X - ASnapInfo.ScreenPoint().X), double(S.Y - ASnapInfo.ScreenPoint().Y));
  if (Distance < ASnapInfo.MinSnapDistance() && Options.Contains(stPlaneIntersection)) {
    TMPlanes& Planes = ASnapInfo.IntersectionPlanes();
    for (int I = 0; I < Planes.Count(); ++I) {
      std::unique_ptr<TPolyline> Crossings = CurvePlaneIntersections(Planes.GetPlane(I), FWiroCurve->BSpline());
      // No result means nothing to offer for this plane; the next one is still tried.
      if (!Crossings) continue;
      for (int J = 0; J < Crossings->Count(); ++J)
        ASnapInfo.AddSnapPoint(*Crossings->GetPoint(J), stPlaneIntersection, this);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TGeoWiroCurve::Draw(IGraphics& View) {
  FWiroCurve->Update();
  TGeoDraggableCurve::Draw(View);
  // Curves that depend on this one change while it is dragged, so they are shown in grey alongside
  // it.
  if (FState.Contains(gsMouseDown) || FState.Contains(gsKeyDown)) {
    View.SetLineColor(FColors->GrayedColor());
    FWiroCurve->DrawDescendantCurves(View);
  }
  if (!Editing()) return;
  View.SetLineColor(FColors->ControlColor());
  FWiroCurve->DrawPolygon(View);
  for (int I = 0; I < FWiroCurve->Count(); ++I) {
    if (!FWiroCurve->GetPointVisible(I)) continue;
    const TRPoint& P = *FWiroCurve->GetPoint(I);
    View.SetLineColor(P.Selected ? FColors->SelectColor() : FColors->ControlColor());
    View.EditHandle(P, eiCircle);
  }
  // Drawn over the ordinary handle, so that the start of the curve, and with it the order of its
  // points, can be seen. A selected first point keeps the selection colour instead.
  if (FWiroCurve->Count() > 0 && !FWiroCurve->GetPoint(0)->Selected) {
    View.SetLineColor(FColors->StartColor());
    View.EditHandle(*FWiroCurve->GetPoint(0), eiCircle);
  }
}

void TGeoWiroCurve::UnDraw(IGraphics& View) {
  TGeoDraggableCurve::UnDraw(View);
  if (FState.Contains(gsMouseDown) || FState.Contains(gsKeyDown)) FWiroCurve->DrawDescendantCurves(View);
  if (!Editing()) return;
  FWiroCurve->DrawPolygon(View);
  for (int I = 0; I < FWiroCurve->Count(); ++I) View.EditHandle(*FWiroCurve->GetPoint(I), eiCircle);
}

// ---------------------------------------------------------------------------------------------
// Dragging

void TGeoWiroCurve::SelectEditDirections(TGeoEditDirections& EditDirections) {
  TConstraints& C = *FWiroCurve->Constraints();
  const int Single = SingleSelectedPoint();
  // An offset constraint takes precedence: the plane constraint is looked at only when there is no
  // offset.
  if (auto* Offset = static_cast<TOffsetConstraint*>(C.OffsetConstraint())) {
    switch (Offset->Direction()) {
    case omX: EditDirections.Directions = {edX}; break;
    case omY: EditDirections.Directions = {edY}; break;
    case omZ: EditDirections.Directions = {edZ}; break;
    case omVector:
      // The first point alone is exempt from the offset vector and keeps the directions passed in.
      if (Single != 0) EditDirections.Directions = {edVector};
      break;
    default: break;
    }
  } else if (auto* Plane = static_cast<TPlaneConstraint*>(C.PlaneConstraint())) {
    switch (Plane->PlaneType()) {
    case pmX: EditDirections.Directions = {edYZ}; break;
    case pmY: EditDirections.Directions = {edZX}; break;
    case pmZ: EditDirections.Directions = {edXY}; break;
    case pmNone: break;
    default: EditDirections.Directions = {edPlane}; break;
    }
  }
  // With no point or several points selected there are no legs to follow, so the directions set
  // above stand.
  if (Single < 0) return;
  EditDirections.Directions.Include(edVector);
  auto AddLeg = [&](int A, int B) {
    const TMVector D = VectorSubtract(PointVector(*FWiroCurve->GetPoint(A)), PointVector(*FWiroCurve->GetPoint(B)));
    // Points that coincide have no direction to normalise, so their leg is left out.
    if (D.Length() > GeneralTolerance) EditDirections.Vectors().Add(D.Normalised());
  };
  // An inner point gets the legs on both sides, an end point just one: with five points, point 2
  // adds legs 1-2 and 2-3, and point 0 adds leg 0-1.
  if (Single > 0) AddLeg(Single - 1, Single);
  if (Single < FWiroCurve->Count() - 1) AddLeg(Single, Single + 1);
}

void TGeoWiroCurve::SelectEditFrame(TEditFrame& EditFrame, TGeoEditDirections&) {
  TConstraints& C = *FWiroCurve->Constraints();
  const bool FirstAlone = SingleSelectedPoint() == 0;
  if (auto* Offset = static_cast<TOffsetConstraint*>(C.OffsetConstraint())) {
    // An offset curve sets the frame just while the mouse button is down; otherwise the frame
    // stays as it was passed in, even if there is a plane constraint as well.
    if (!FState.Contains(gsMouseDown)) return;
    switch (Offset->Direction()) {
    case omX: EditFrame.Direction = edX; break;
    case omY: EditFrame.Direction = edY; break;
    case omZ: EditFrame.Direction = edZ; break;
    case omVector:
      if (!FirstAlone) {
        EditFrame.Direction = edVector;
        EditFrame.Vector = Offset->OffsetVector();
      }
      break;
    default: break;
    }
  } else if (auto* Plane = static_cast<TPlaneConstraint*>(C.PlaneConstraint()); Plane != nullptr && !FirstAlone) {
    switch (Plane->PlaneType()) {
    case pmX: EditFrame.Direction = edYZ; break;
    case pmY: EditFrame.Direction = edZX; break;
    case pmZ: EditFrame.Direction = edXY; break;
    case pmNone: break;
    default:
      EditFrame.Direction = edPlane;
      EditFrame.Plane = Plane->Plane();
      break;
    }
  }
}

void TGeoWiroCurve::GetAddIndex(const TPoint&, const TPoint& ScreenPoint, const TMVector&, IGraphics& View,
                                int& Index) {
  // Stays -1 when no leg is hit, which AddPoint then rejects. The pick runs along the control
  // polygon, not the drawn curve, so the index refers to control points; the place found goes to
  // FWorldPoint.
  Index = -1;
  TPolyline Points;
  for (int I = 0; I < FWiroCurve->Count(); ++I) Points.Add(PointVector(*FWiroCurve->GetPoint(I)));
  PickPolylineSegmentPoint(Points, ScreenPoint, View, Index, FWorldPoint);
}

void TGeoWiroCurve::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  // Keeps the points as they were at the start of the drag; DoEdit works from these copies.
  FEditPoly = std::make_unique<TPolyline>();
  for (int I = 0; I < FWiroCurve->Count(); ++I) FEditPoly->Add(PointVector(*FWiroCurve->GetPoint(I)));
}

void TGeoWiroCurve::DoEdit(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, IGraphics&) {
  if (!FEditPoly) return;
  // Taking the smaller count keeps both lookups in range should the number of points have changed
  // since BeginEdit.
  const int Count = std::min(FWiroCurve->Count(), FEditPoly->Count());
  for (int J = 0; J < Count; ++J) {
    TRPoint* P = FWiroCurve->GetPoint(J);
    if (!P->Selected) continue;
    const TRPoint* O = FEditPoly->GetPoint(J);
    // The displacement is added to the starting position, so dWorld is the total since the drag
    // began. A point that started at X = 2 goes to 3 for a dWorld.X of 1 and to 5 for a following
    // 3, not to 6.
    P->X = O->X + dWorld.X;
    P->Y = O->Y + dWorld.Y;
    P->Z = O->Z + dWorld.Z;
  }
  // The coordinates were written straight into the points, so the curve has to be invalidated
  // explicitly.
  CurveChanged();
}

void TGeoWiroCurve::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FEditPoly.reset();
}

void TGeoWiroCurve::AddPoint(int Index, const TPoint&, const TMVector& World, TShiftState, IGraphics&) {
  // An index equal to the count is allowed and puts the point at the end.
  if (Index < 0 || Index > FWiroCurve->Count()) return;
  ModifyUndo();
  Undraw();
  FWiroCurve->Insert(Index, World);
  GeometryChange(true);
  Redraw();
}

// ---------------------------------------------------------------------------------------------
// Constraints and the object menu

TConstraintQuery TGeoWiroCurve::RangeStatus(const TRangeConstraintClass& AKind, int AFirstIndex, int ALastIndex) const {
  // The end test below applies to a new blend alone; csqAlready is returned unchanged, so an
  // existing one can still be toggled off. With six points a new blend over 1 to 4 passes, while 0
  // to 3 and 2 to 5 are refused.
  const TConstraintQuery Q = AKind.StatusQuery(*FWiroCurve, AFirstIndex, ALastIndex);
  // A blend leaves and enters its run along the legs just outside it: a run at either end of the
  // curve has no such leg, and every update of the curve would fail.
  if (Q == csqCanApply && &AKind == &BlendConstraintKind() &&
      (AFirstIndex <= 0 || ALastIndex >= FWiroCurve->Count() - 1))
    return csqCannotApply;
  return Q;
}

// The run reaches from the first to the last selected point and includes unselected ones between
// them: selecting 2 and 5 means 2 to 5. Both the query for the curve and the one for the run must
// allow the constraint.
TConstraintQuery TGeoWiroCurve::SelectedRangeStatus(const TRangeConstraintClass& AKind) const {
  int First = -1, Last = -1;
  for (int I = 0; I < FWiroCurve->Count(); ++I)
    if (FWiroCurve->GetPoint(I)->Selected) {
      if (First < 0) First = I;
      Last = I;
    }
  if (First < 0 || AKind.StatusQuery(*FWiroCurve) == csqCannotApply) return csqCannotApply;
  return RangeStatus(AKind, First, Last);
}

bool TGeoWiroCurve::ToggleRangeConstraint(const TRangeConstraintClass& AKind, int AFirstIndex, int ALastIndex) {
  const TConstraintQuery Q = RangeStatus(AKind, AFirstIndex, ALastIndex);
  // A refusal returns before ModifyUndo, so it leaves no undo record behind.
  if (Q == csqCannotApply) return false;
  // The undo record and the erasing both need the old state, so they come before the change;
  // CurveChanged and Redraw need the new one and come after. The methods below that change points
  // or constraints keep the same order.
  ModifyUndo();
  Undraw();
  if (Q == csqCanApply)
    AKind.AddConstraint(*FWiroCurve, AFirstIndex, ALastIndex);
  else
    AKind.DeleteConstraint(*FWiroCurve, AFirstIndex, ALastIndex);
  CurveChanged();
  Redraw();
  return true;
}

void TGeoWiroCurve::ToggleSelectedRange(const TRangeConstraintClass& AKind) {
  int First = -1, Last = -1;
  for (int I = 0; I < FWiroCurve->Count(); ++I)
    if (FWiroCurve->GetPoint(I)->Selected) {
      if (First < 0) First = I;
      Last = I;
    }
  // This also stops an empty selection, so First and Last are valid indices below.
  if (SelectedRangeStatus(AKind) == csqCannotApply) return;
  ToggleRangeConstraint(AKind, First, Last);
}

bool TGeoWiroCurve::ApplyPlane(TPlaneConstraintType AType) {
  // An existing plane constraint is kept and given the new type; a second one is not added.
  if (FWiroCurve->Constraints()->HasPlaneConstraint()) {
    SetPlaneType(AType);
    return true;
  }
  if (PlaneConstraintKind().StatusQuery(*FWiroCurve) != csqCanApply) return false;
  ModifyUndo();
  Undraw();
  PlaneConstraintKind().AddConstraint(*FWiroCurve, AType);
  CurveChanged();
  Redraw();
  return true;
}

bool TGeoWiroCurve::AddCurveConstraint(const TCurveConstraintClass& AKind) {
  // Unlike the range constraints this does not toggle: a constraint that is already present is
  // refused and stays.
  if (AKind.StatusQuery(*FWiroCurve) != csqCanApply) return false;
  ModifyUndo();
  Undraw();
  AKind.AddConstraint(*FWiroCurve);
  CurveChanged();
  Redraw();
  return true;
}

void TGeoWiroCurve::DeleteConstraint(int Index) {
  TConstraints& C = *FWiroCurve->Constraints();
  if (Index < 0 || Index >= C.Count()) return;
  ModifyUndo();
  Undraw();
  C.Delete(Index);
  CurveChanged();
  Redraw();
}

void TGeoWiroCurve::ClearConstraints() {
  ModifyUndo();
  Undraw();
  FWiroCurve->Constraints()->Clear();
  CurveChanged();
  Redraw();
}

void TGeoWiroCurve::SetPlaneParameter(double Value) {
  auto* Plane = static_cast<TPlaneConstraint*>(FWiroCurve->Constraints()->PlaneConstraint());
  // The cast keeps a null pointer null, so this test covers a curve without a plane constraint.
  if (Plane == nullptr) return;
  ModifyUndo();
  Undraw();
  Plane->SetParameter(Value);
  CurveChanged();
  Redraw();
}

void TGeoWiroCurve::SetOffset(TWiroCurve* AReference, TOffsetConstraintDirection ADirection) {
  auto* Offset = static_cast<TOffsetConstraint*>(FWiroCurve->Constraints()->OffsetConstraint());
  if (Offset == nullptr) return;
  ModifyUndo();
  Undraw();
  // A null reference keeps the present curve and changes the direction alone.
  if (AReference != nullptr) Offset->SetReferenceCurve(AReference);
  Offset->SetDirection(ADirection);
  CurveChanged();
  Redraw();
}

void TGeoWiroCurve::SetSurfaceOperation(TSurfaceOperation Value) {
  if (Value == FWiroCurve->SurfaceOperation()) return;
  FWiroCurve->SetSurfaceOperation(Value);
  // Neither points nor constraints have changed, so the curve is not invalidated.
  GeometryChange(false);
  Redraw();
}

void TGeoWiroCurve::SetPointCoordinate(int Index, int Coordinate, double Value) {
  // Coordinates 0, 1 and 2 stand for X, Y and Z; other values, or an index outside the curve,
  // change nothing.
  if (Index < 0 || Index >= FWiroCurve->Count() || Coordinate < 0 || Coordinate > 2) return;
  ModifyUndo();
  Undraw();
  TRPoint& P = *FWiroCurve->GetPoint(Index);
  (Coordinate == 0 ? P.X : Coordinate == 1 ? P.Y : P.Z) = Value;
  CurveChanged();
  Redraw();
}

IGeometryEditFrame* TGeoWiroCurve::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TWiroCurveFrame", *this, AOwner);
}

void TGeoWiroCurve::SetPlaneType(TPlaneConstraintType AType) {
  auto* Plane = static_cast<TPlaneConstraint*>(FWiroCurve->Constraints()->PlaneConstraint());
  if (Plane == nullptr) return;
  ModifyUndo();
  Undraw();
  Plane->SetPlaneType(AType);
  CurveChanged();
  Redraw();
}

bool TGeoWiroCurve::ApplyOffset(TWiroCurve* AReference, TOffsetConstraintDirection ADirection) {
  if (OffsetConstraintKind().StatusQuery(*FWiroCurve) != csqCanApply) return false;
  ModifyUndo();
  Undraw();
  OffsetConstraintKind().AddConstraint(*FWiroCurve, AReference, ADirection);
  CurveChanged();
  Redraw();
  return true;
}

// Does not look for dependent curves itself. Its callers do: UpdateObjectMenu disables the item
// and the script command reports an error when HasDependants is true.
void TGeoWiroCurve::ReversePointsOrder(TObject*) {
  ModifyUndo();
  Undraw();
  FWiroCurve->ReversePointOrder();
  CurveChanged();
  Redraw();
}

// Takes ownership of the new entity and puts it in this one's place, after giving it the name and
// colour. After ReplaceEntity just the returned pointer is used, not this entity. Without an
// owning list there is nothing to replace and the new entity is discarded.
TGeometry* TGeoWiroCurve::ReplaceBy(std::unique_ptr<TGeometry> ANew) {
  if (FOwner == nullptr) return nullptr;
  ANew->AssignNameAndColor(*this);
  TGeometry* Added = ReplaceEntity(*this, std::move(ANew));
  if (Added != nullptr) Added->Draw();
  return Added;
}

TGeometry* TGeoWiroCurve::ConvertToPolyline(TObject*) {
  auto Pline = std::make_unique<TGeoPline>();
  AsPolyline(Pline->Polyline());
  return ReplaceBy(std::move(Pline));
}

TGeometry* TGeoWiroCurve::ControlPointsToPolyline(TObject*) {
  auto Pline = std::make_unique<TGeoPline>();
  // Constraints can move control points, so the curve is updated before the points are read.
  FWiroCurve->Update();
  Pline->Polyline().Clear();
  for (int I = 0; I < FWiroCurve->Count(); ++I) Pline->Polyline().Add(PointVector(*FWiroCurve->GetPoint(I)));
  return ReplaceBy(std::move(Pline));
}

TGeometry* TGeoWiroCurve::ConvertToBSpline(TObject*) {
  auto Spline = std::make_unique<TGeoBSpline>();
  AsBSpline(Spline->BSpline());
  return ReplaceBy(std::move(Spline));
}

void TGeoWiroCurve::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggableCurve::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  // The returned items are kept so that UpdateObjectMenu can set their state later.
  FStraightMenu = AddMenuItem("Straight Points", [this](TObject*) { ToggleSelectedRange(StraightConstraintKind()); });
  FBlendMenu = AddMenuItem("Blend Points", [this](TObject*) { ToggleSelectedRange(BlendConstraintKind()); });
  FKnuckleMenu = AddMenuItem("Knuckle Point", [this](TObject*) { ToggleSelectedRange(KnuckleConstraintKind()); });
  AddMenuItem("-", {});
  FReverseMenu = AddMenuItem("Reverse Points Order", [this](TObject* S) { ReversePointsOrder(S); });
  AddMenuItem("-", {});
  AddMenuItem("Convert WiroCurve to Polyline", [this](TObject* S) { ConvertToPolyline(S); });
  AddMenuItem("Control Points to Polyline", [this](TObject* S) { ControlPointsToPolyline(S); });
  AddMenuItem("Convert WiroCurve to BSpline", [this](TObject* S) { ConvertToBSpline(S); });
  AddMenuItem("-", {});
  FCurvatureMenu = AddMenuItem("Show Curvature", [this](TObject* S) { ToggleCurvature(S); });
}

void TGeoWiroCurve::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggableCurve::UpdateObjectMenu(AObjectMenu);
  auto ByKind = [this](TGMenuItem* Item, const TRangeConstraintClass& Kind) {
    if (Item == nullptr) return;
    const TConstraintQuery Q = SelectedRangeStatus(Kind);
    Item->Enabled = Q != csqCannotApply;
    // A tick means the selected run already has the constraint, and choosing the item then removes
    // it.
    Item->Checked = Q == csqAlready;
  };
  ByKind(FStraightMenu, StraightConstraintKind());
  ByKind(FBlendMenu, BlendConstraintKind());
  ByKind(FKnuckleMenu, KnuckleConstraintKind());
  if (FReverseMenu != nullptr) FReverseMenu->Enabled = !HasDependants();
  if (FCurvatureMenu != nullptr) FCurvatureMenu->Checked = DrawCurveCurvature();
}

// ---------------------------------------------------------------------------------------------
// Script members

void TGeoWiroCurve::Evaluate(TCommand& ACommand) {
  TGeoDraggableCurve::Evaluate(ACommand);
  // The base class has the first say; a command without a member part is left alone. Below, a
  // member that matches either answers with Return or gives up, and then leaves the method, so the
  // order of the tests decides which pattern wins. What is left over reaches the B-spline members
  // at the end.
  if (ACommand.Processed() || ACommand.Count() < 2) return;
  using kernelscripting::FloatParameter;
  using kernelscripting::IntParameter;
  TWiroCurve& C = *FWiroCurve;
  TConstraints& Constraints = *C.Constraints();
  // Points go through the curve, so that dependent curves and constraints follow them.
  if (ACommand.Match("*.Add(fff)", false)) {
    TCommandComponent& M = *ACommand.GetComponent(1);
    ModifyUndo();
    C.Add(FloatParameter(M, 0), FloatParameter(M, 1), FloatParameter(M, 2));
    GeometryChange(false);
    ACommand.Return();
    return;
  }
  if (ACommand.Match("*.Insert(ifff)", false)) {
    TCommandComponent& M = *ACommand.GetComponent(1);
    // The upper limit is the count itself, so inserting at that index appends. Delete below stops
    // at the count less one, the last existing point.
    if (!M.RangeCheck(int32_t{0}, static_cast<int32_t>(C.Count()), 0)) return;
    ModifyUndo();
    C.Insert(IntParameter(M, 0), FloatParameter(M, 1), FloatParameter(M, 2), FloatParameter(M, 3));
    GeometryChange(false);
    ACommand.Return();
    return;
  }
  if (ACommand.Match("*.Delete(i)", false)) {
    TCommandComponent& M = *ACommand.GetComponent(1);
    if (!M.RangeCheck(int32_t{0}, static_cast<int32_t>(C.Count() - 1), 0)) return;
    ModifyUndo();
    C.Delete(IntParameter(M, 0));
    GeometryChange(false);
    ACommand.Return();
    return;
  }
  if (ACommand.Match("*.Clear", false)) {
    ModifyUndo();
    C.Clear();
    CurveChanged();
    ACommand.Return();
    return;
  }
  for (const char* Kind : {"Straight", "Blend", "Knuckle"}) {
    if (!ACommand.Match(std::string("*.") + Kind + "(ii)", false)) continue;
    TCommandComponent& M = *ACommand.GetComponent(1);
    const int First = IntParameter(M, 0), Last = IntParameter(M, 1);
    // A run needs two different points in rising order. On a curve of six points, 2 to 4 is
    // accepted, 3 to 3 is not, and 4 to 6 fails because the last index is 5.
    if (First < 0 || Last >= C.Count() || First >= Last) {
      ACommand.Error("%s points %d to %d are not a run of the curve's %d points", Kind, First, Last, C.Count());
      return;
    }
    const TRangeConstraintClass& RangeKind = *RangeKindOf(WiroUpper(Kind));
    // ToggleRangeConstraint would also refuse a new blend here, but with a general message;
    // testing first lets the script learn the reason.
    if (&RangeKind == &BlendConstraintKind() && (First == 0 || Last == C.Count() - 1)) {
      ACommand.Error("A blend needs a point before and after its run: points %d to %d reach an end of the curve",
                     First, Last);
      return;
    }
    if (!ToggleRangeConstraint(RangeKind, First, Last)) {
      ACommand.Error("%s cannot be applied to points %d to %d", Kind, First, Last);
      return;
    }
    ACommand.Return();
    return;
  }
  if (ACommand.Match("*.Plane(s)", false)) {
    const std::string Text = CommandParameter(ACommand, 0).StringValue();
    const TPlaneConstraintType Type = PlaneTypeOf(Text);
    if (Type == pmNone) {
      ACommand.Error("Unknown plane \"%s\": X, Y, Z, Roll, Pitch or Yaw", Text);
      return;
    }
    if (!ApplyPlane(Type)) {
      ACommand.Error("A plane constraint cannot be applied to %s", GetName());
      return;
    }
    ACommand.Return();
    return;
  }
  if (ACommand.Match("*.PlaneParameter", vtFloat, false)) {
    auto* Plane = static_cast<TPlaneConstraint*>(Constraints.PlaneConstraint());
    if (Plane == nullptr) {
      ACommand.Error("%s has no plane constraint", GetName());
      return;
    }
    // The same member is read and assigned; the command's format tells which. A read updates the
    // curve first, so that the value belongs to the present points and constraints.
    if (ACommand.Format() != cfDotEquals) {
      C.Update();
      ACommand.Return(Plane->Parameter());
      return;
    }
    ModifyUndo();
    Undraw();
    Plane->SetParameter(ACommand.AssignedValue()->FloatValue());
    CurveChanged();
    Redraw();
    ACommand.Return();
    return;
  }
  if (ACommand.Match("*.Offset(ss)", false)) {
    const std::string Name = CommandParameter(ACommand, 0).StringValue();
    const std::string Text = CommandParameter(ACommand, 1).StringValue();
    // A missing node and a node of another kind both give null, and so the same error.
    auto* Reference = dynamic_cast<TWiroCurve*>(FindNode(Name));
    const TOffsetConstraintDirection Direction = OffsetDirectionOf(Text);
    if (Reference == nullptr) {
      ACommand.Error("No WiroCurve named \"%s\"", Name);
      return;
    }
    if (Direction == omNone) {
      ACommand.Error("Unknown offset direction \"%s\": X, Y, Z or Vector", Text);
      return;
    }
    // Prevents a circle of dependence: if B is already offset from A, then A cannot be offset from
    // B, nor can a curve be offset from itself.
    if (Reference == &C || Reference->IsAncestor(&C)) {
      ACommand.Error("%s cannot be offset from a curve that depends on it", GetName());
      return;
    }
    if (!ApplyOffset(Reference, Direction)) {
      ACommand.Error("An offset constraint cannot be applied to %s", GetName());
      return;
    }
    ACommand.Return();
    return;
  }
  if (ACommand.Match("*.ConstraintCount", true)) {
    ACommand.Return(static_cast<int32_t>(Constraints.Count()));
    return;
  }
  if (ACommand.Match("*.Constraint(i)", true)) {
    TCommandComponent& M = *ACommand.GetComponent(1);
    // With no constraints the upper limit is -1, so there is no valid index.
    if (!M.RangeCheck(int32_t{0}, static_cast<int32_t>(Constraints.Count() - 1), 0)) return;
    ACommand.Return(Constraints.Constraint(IntParameter(M, 0))->Description());
    return;
  }
  if (ACommand.Match("*.DeleteConstraint(i)", false)) {
    TCommandComponent& M = *ACommand.GetComponent(1);
    if (!M.RangeCheck(int32_t{0}, static_cast<int32_t>(Constraints.Count() - 1), 0)) return;
    ModifyUndo();
    Undraw();
    Constraints.Delete(IntParameter(M, 0));
    CurveChanged();
    Redraw();
    ACommand.Return();
    return;
  }
  if (ACommand.Match("*.ClearConstraints", false)) {
    ModifyUndo();
    Constraints.Clear();
    CurveChanged();
    ACommand.Return();
    return;
  }
  if (ACommand.Match("*.SurfaceOperation", vtString, false)) {
    if (ACommand.Format() != cfDotEquals) {
      ACommand.Return(SurfaceOperationText(C.SurfaceOperation()));
      return;
    }
    C.SetSurfaceOperation(SurfaceOperationFromText(ACommand.AssignedValue()->StringValue()));
    GeometryChange(false);
    ACommand.Return();
    return;
  }
  if (ACommand.Match("*.ReversePoints", false)) {
    if (HasDependants()) {
      ACommand.Error("%s cannot be reversed: another curve depends on it", GetName());
      return;
    }
    ReversePointsOrder();
    ACommand.Return();
    return;
  }
  // The rest reads (or sets) the curve's B-spline as its constraints leave it.
  C.Update();
  // The result tells whether the spline was altered; if so, the curve is invalidated and the
  // change reported.
  if (EvaluateBSpline(ACommand, C.BSpline())) CurveChanged();
}

// ---------------------------------------------------------------------------------------------
// Creator

void TGeoWiroCurveCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  AStatus = csSuccess;
  if (FOwner == nullptr) return;
  auto Entity = std::make_unique<TGeoWiroCurve>();
  // The points go in before the entity is handed to the list, so the list receives a finished
  // curve.
  for (int I = 0; I < FPolyline->Count(); ++I) Entity->WiroCurve().Add(PointVector(*FPolyline->GetPoint(I)));
  TGeometry* Added = FOwner->Add(std::move(Entity));
  Added->Draw();
}

// ---------------------------------------------------------------------------------------------
// Old curve blocks

TGeoOldCurveLoader::~TGeoOldCurveLoader() {
  // A curve still held here was loaded but not passed on to a list. After a successful SetOwner
  // the pointer is null and no message appears.
  if (!FCurve) return;
  FCurve.reset();
  GlobalConsole->Writeln("Old format WiroCurve not imported properly");
}

void TGeoOldCurveLoader::Load(std::istream& F) {
  // Filled through a local pointer, so an exception while reading leaves FCurve empty. The order
  // of reading follows the block: spline, constraints, then the line with the name.
  auto Curve = std::make_unique<TGeoWiroCurve>();
  TWiroCurve& C = Curve->WiroCurve();
  C.BSpline().ReadDataFromFile(F);
  C.Constraints()->ReadDataFromFile(F);
  std::string Line;
  ReadBlockLine(F, Line);
  // A line without "=" gives an empty name.
  Curve->SetName(Line.find('=') == std::string::npos ? std::string() : BlockFieldValue(Line));
  // The spline and constraints were read directly into the curve's parts, so it must be told to
  // work itself out again.
  C.Invalidate(true);
  FCurve = std::move(Curve);
  GlobalConsole->Writeln("Old format WiroCurve Loaded");
}

void TGeoOldCurveLoader::SetOwner(TGeometryList* Value) {
  TGeometry::SetOwner(Value);
  // A null owner, or a loader with nothing loaded, adds nothing to the list.
  if (Value == nullptr || !FCurve) return;
  // Moving the curve out hands it to the list and empties FCurve, so a second call adds nothing
  // and the destructor stays silent.
  Value->Add(std::move(FCurve));
  GlobalConsole->Writeln("Old format WiroCurve sucessfully imported");
}

} // namespace hulvane
