/*
 * Turns picked curves into projected ones through two interactive operations that work alike. A
 * constructor takes its inputs from the current selection and then clears it; after that, setters
 * and pick callbacks store a new input and call Changed, which rebuilds FPreview and redraws.
 * FPreview is both what is drawn and what the final methods copy into the document. Picked
 * entities are held as handles and looked up again at use, since they can be deleted meanwhile.
 * CreateNewCurve, ModifySelectedCurve and CreateProjection finish with ResetOperation even when
 * there is no preview.
 */
#include "entities/curves/CurveProjection.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPline.h"
#include "foundation/ZtMaths.h"
#include "kernel/Curve.h"
#include "kernel/Plane.h"
#include "kernel/Welds.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

double ProjectionCoordinate(const TRPoint& P, int Axis) { return Axis == 0 ? P.X : Axis == 1 ? P.Y : P.Z; }

void ProjectionSetCoordinate(TMVector& P, int Axis, double Value) {
  (Axis == 0 ? P.X : Axis == 1 ? P.Y : P.Z) = Value;
}

void ProjectionInstall(TGeometryList& AList, TGeoOperation* AOperation) {
  InstallOperationInView(AList, AOperation);
}

// Every registered entity class: a pick narrowed by a filter alone.
TGeometryClassSetArray ProjectionAllClasses() {
  TGeometryClassSetArray Result;
  for (int I = 0; I < GeometryClasses().Count(); ++I) Result.push_back(GeometryClasses().GetClass(I));
  return Result;
}

void ProjectionLabel(IGraphics& View, const TRPoint& At, const std::string& Text) {
  View.TextOut(At.X, At.Y, At.Z, Text);
}

// The picked entity while the list still holds that very entity; nullptr once it is deleted (a
// new entity may have taken its address).
TGeometry* ProjectionHeld(const TGeometryList* AList, const TGeometryHandle& AHandle) {
  return AList != nullptr && AHandle.HeldBy(*AList) ? static_cast<TGeometry*>(AHandle) : nullptr;
}

} // namespace

// Pairs each segment of one curve with each segment of the other and, where their ranges on the
// shared axis overlap, makes a straight two-point piece. With cpX and cpY the shared axis is Z (3
// - 0 - 1 = 2): the first curve gives Y and the second gives X. The cost grows with the product of
// the two point counts.
std::unique_ptr<TPolylineList> CombineCurveProjections(const TPolyline& ACurve1, TCurveProjection AProjection1,
                                                       const TPolyline& ACurve2, TCurveProjection AProjection2) {
  if (AProjection1 == AProjection2) return nullptr;
  const int P1 = AProjection1, P2 = AProjection2;
  const int S = 3 - P1 - P2; // the axis named by neither
  TPolylineList Pieces;
  // Interpolates one coordinate of segment A-B where its shared coordinate equals Value. A segment
  // with a constant shared coordinate divides 0 by 0, and the resulting NaN makes the function
  // return false, which drops the piece.
  auto At = [S](const TRPoint& A, const TRPoint& B, double Value, int Axis, double& Out) {
    const double SA = ProjectionCoordinate(A, S), SB = ProjectionCoordinate(B, S);
    const double T = (Value - SA) / (SB - SA);
    Out = ProjectionCoordinate(A, Axis) + T * (ProjectionCoordinate(B, Axis) - ProjectionCoordinate(A, Axis));
    return std::isfinite(Out);
  };
  for (int I = 0; I + 1 < ACurve1.Count(); ++I) {
    const TRPoint &A1 = *ACurve1[I], &B1 = *ACurve1[I + 1];
    const double Min1 = std::min(ProjectionCoordinate(A1, S), ProjectionCoordinate(B1, S));
    const double Max1 = std::max(ProjectionCoordinate(A1, S), ProjectionCoordinate(B1, S));
    for (int J = 0; J + 1 < ACurve2.Count(); ++J) {
      const TRPoint &A2 = *ACurve2[J], &B2 = *ACurve2[J + 1];
      const double Min2 = std::min(ProjectionCoordinate(A2, S), ProjectionCoordinate(B2, S));
      const double Max2 = std::max(ProjectionCoordinate(A2, S), ProjectionCoordinate(B2, S));
      if (Max2 < Min1 || Min2 > Max1) continue;
      // The overlap of the two ranges: a segment running from 0 to 4 and one running from 2 to 6
      // give the ends 2 and 4. At 2 the first segment is read at T = 0.5 and the second at T = 0.
      const double Ends[2] = {std::max(Min1, Min2), std::min(Max1, Max2)};
      auto Piece = std::make_unique<TPolyline>();
      bool Defined = true;
      for (double Value : Ends) {
        TMVector P{};
        double C2 = 0, C1 = 0;
        Defined = Defined && At(A1, B1, Value, P2, C2) && At(A2, B2, Value, P1, C1);
        ProjectionSetCoordinate(P, S, Value);
        ProjectionSetCoordinate(P, P2, C2);
        ProjectionSetCoordinate(P, P1, C1);
        Piece->Add(std::make_unique<TRPoint>(P));
      }
      if (Defined) Pieces.Add(std::move(Piece));
    }
  }
  if (Pieces.Count() == 0) return nullptr;
  // Neighbouring pieces meet at ends computed by separate interpolations, so they may differ by
  // rounding; the small tolerance lets them still be joined into longer polylines.
  return WeldPolylineListWithTolerance(Pieces, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Projection onto a plane

bool TGeoProjectCurveOnPlane::IsPointCurve(const TGeometry* AGeometry) {
  return AGeometry != nullptr && dynamic_cast<TRPoints*>(AGeometry->GetData()) != nullptr;
}

TGeoProjectCurveOnPlane::TGeoProjectCurveOnPlane(TGeometryList* AList) : TGeoSelector(AList) {
  if (AList == nullptr) return;
  std::vector<TGeometry*> Curves;
  std::vector<TGeoPlane*> Planes;
  for (int I = 0; I < AList->Count(); ++I) {
    TGeometry* G = AList->GetObject(I);
    if (!G->Selected()) continue;
    if (auto* Plane = dynamic_cast<TGeoPlane*>(G))
      Planes.push_back(Plane);
    else if (IsPointCurve(G))
      Curves.push_back(G);
  }
  // An ambiguous selection is left alone: with two or more curves, or two or more planes, that
  // input stays unset rather than taking the first.
  if (Curves.size() == 1) FCurve = Curves[0];
  if (Planes.size() == 1) {
    FPlane = Planes[0];
    FPlaneType = pptSelected;
    FMPlane = Planes[0]->GetMPlane();
  }
  UpdatePreview();
  // Cleared last, because the loop above reads the selection.
  AList->SelectNone();
}

TGeoProjectCurveOnPlane::~TGeoProjectCurveOnPlane() = default;

TGeometry* TGeoProjectCurveOnPlane::Curve() const { return ProjectionHeld(FOwner, FCurve); }

TGeoPlane* TGeoProjectCurveOnPlane::Plane() const {
  return static_cast<TGeoPlane*>(ProjectionHeld(FOwner, FPlane));
}

void TGeoProjectCurveOnPlane::SetCursor() {
  if (FViewer != nullptr) FViewer->SetCursor(SelectActive() ? crDefault : crNo);
}

IGeometryEditFrame* TGeoProjectCurveOnPlane::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TProjectFrame", *this, AOwner);
}

void TGeoProjectCurveOnPlane::InitialiseOperation() {
  if (FOwner != nullptr) FSize = FOwner->Size();
  TGeoSelector::InitialiseOperation();
}

// Recomputes the plane, then the projected copy of the curve. The old preview goes first, so each
// early return leaves none, and the committing methods then add or change nothing.
void TGeoProjectCurveOnPlane::UpdatePreview() {
  FPreview.reset();
  // If the selected plane has been deleted, FMPlane keeps the value last read from it and the
  // projection goes on with that.
  if (FPlaneType == pptSelected && Plane() != nullptr) FMPlane = Plane()->GetMPlane();
  if (FPlaneType == pptX) FMPlane = hulvane::MPlane(opXn, FPlaneLocation);
  if (FPlaneType == pptY) FMPlane = hulvane::MPlane(opYn, FPlaneLocation);
  if (FPlaneType == pptZ) FMPlane = hulvane::MPlane(opZn, FPlaneLocation);
  if (Curve() == nullptr) return;
  std::unique_ptr<TGeometry> Copy = Curve()->Copy();
  if (!Copy) return;
  auto* Points = dynamic_cast<TRPoints*>(Copy->GetData());
  if (Points == nullptr) return;
  // The axis cases below replace the normal; ppProjectClosest leaves it, so a unit normal passes
  // the parallel test with a product of 1. A normal of (1, 0, 0) with ppProjectInY gives 0 and no
  // preview. Writing the test as a negated >= also rejects NaN.
  TMVector Direction = FMPlane.Normal;
  if (FProjectionDirection == ppProjectInX) Direction = {1, 0, 0};
  if (FProjectionDirection == ppProjectInY) Direction = {0, 1, 0};
  if (FProjectionDirection == ppProjectInZ) Direction = {0, 0, 1};
  // A direction parallel to the plane never reaches it.
  if (!(std::fabs(DotProduct(FMPlane.Normal, Direction)) >= 1e-30)) return;
  ProjectPointsOntoPlane(*Points, FMPlane, FProjectionDirection);
  Copy->GeometryChange(false);
  FPreview = std::move(Copy);
}

// The order matters: Undraw runs while the old preview still exists, and Draw once the new one is
// in place. UpdateFrame comes last, so the frame is refreshed from the finished state.
void TGeoProjectCurveOnPlane::Changed() {
  Undraw();
  UpdatePreview();
  RedrawList();
  Draw();
  UpdateFrame();
}

void TGeoProjectCurveOnPlane::SetCurve(TGeometry* Value) {
  FCurve = IsPointCurve(Value) ? Value : nullptr;
  Changed();
}

void TGeoProjectCurveOnPlane::SetPlane(TGeoPlane* Value) {
  FPlane = Value;
  if (Value == nullptr) {
    FPlaneType = pptX;
    FProjectionDirection = ppProjectClosest;
  } else {
    FPlaneType = pptSelected;
  }
  Changed();
}

void TGeoProjectCurveOnPlane::SetPlaneType(TProjectPlaneType Value) {
  FPlaneType = Value;
  // Drops the picked plane, so going back to pptSelected finds no plane until one is picked again.
  if (Value != pptSelected) FPlane = nullptr;
  Changed();
}

void TGeoProjectCurveOnPlane::SetPlaneLocation(double Value) {
  if (!std::isfinite(Value)) return;
  FPlaneLocation = Value;
  Changed();
}

void TGeoProjectCurveOnPlane::SetProjectionDirection(TPlaneProjection Value) {
  FProjectionDirection = Value;
  Changed();
}

void TGeoProjectCurveOnPlane::DrawOperation(IGraphics& View) {
  TGeoSelector::DrawOperation(View);
  const TGeometrySettings& Settings = GeometrySettings();
  TGeometry* Source = Curve();
  auto* Points = Source != nullptr ? dynamic_cast<TRPoints*>(Source->GetData()) : nullptr;
  if (Source != nullptr) {
    View.SetLineColor(Settings.DrawColor);
    Source->DrawRaw(View);
    if (Points != nullptr && Points->Count() > 0) ProjectionLabel(View, *Points->First(), "Curve");
    if (FPlaneType != pptSelected) DrawPlaneInBox(FMPlane, FSize, View);
  }
  if (FPlaneType == pptSelected && Plane() != nullptr) Plane()->PreviewDraw(View);
  if (!FPreview) return;
  // This leaves the preview in SelectColor, which is why the committing methods set DrawColor
  // again before copying it.
  FPreview->SetColor(Settings.SelectColor);
  View.SetLineColor(Settings.SelectColor);
  FPreview->DrawRaw(View);
  auto* Projected = dynamic_cast<TRPoints*>(FPreview->GetData());
  if (Points == nullptr || Projected == nullptr || Points->Count() == 0 || Projected->Count() == 0) return;
  View.SetLineColor(Settings.DrawColor);
  // Two guide lines tie the ends of the curve to their projected places. The preview is a
  // projected copy, so its first and last points belong to those of the source.
  for (auto [From, To] : {std::pair{Points->First(), Projected->First()}, std::pair{Points->Last(), Projected->Last()}})
    View.Line(TMVector{From->X, From->Y, From->Z}, TMVector{To->X, To->Y, To->Z});
}

TGeometry* TGeoProjectCurveOnPlane::CreateNewCurve() {
  TGeometry* Added = nullptr;
  if (FPreview && FOwner != nullptr) {
    FPreview->SetColor(GeometrySettings().DrawColor);
    Added = FOwner->Add(FPreview->Copy());
    FOwner->Redraw();
  }
  // Kept in a local: once ResetOperation has ended the operation, the code reads locals and not
  // members.
  TGeometryList* List = FOwner;
  ResetOperation(dfrReset);
  if (Added != nullptr && List != nullptr) Added->SetSelected(true);
  return Added;
}

void TGeoProjectCurveOnPlane::ModifySelectedCurve() {
  if (TGeometry* Target = Curve(); FPreview && Target != nullptr && FOwner != nullptr) {
    FPreview->SetColor(GeometrySettings().DrawColor);
    // ModifyUndo comes before Assign, while the curve still has its original points; afterwards
    // they are overwritten.
    Target->ModifyUndo();
    Target->Assign(*FPreview);
    Target->GeometryChange(true);
    FOwner->Redraw();
  }
  ResetOperation(dfrReset);
}

void TGeoProjectCurveOnPlane::StartCurvePick() {
  StartSelection(ProjectionAllClasses(), [](TGeometry& G) { return IsPointCurve(&G); },
                 [this](TGeometry* G) { SetCurve(G); });
  UpdateFrame();
}

void TGeoProjectCurveOnPlane::StartPlanePick() {
  StartSelection(&GeoPlaneClass(), nullptr, [this](TGeometry* G) { SetPlane(dynamic_cast<TGeoPlane*>(G)); });
  UpdateFrame();
}

// ---------------------------------------------------------------------------------------------
// Two views combined

TGeoProjectTwoCurves::TGeoProjectTwoCurves(TGeometryList* AList) : TGeoSelector(AList) {
  if (AList == nullptr) return;
  std::vector<TGeoPline*> Lines;
  for (int I = 0; I < AList->Count(); ++I)
    if (auto* Line = dynamic_cast<TGeoPline*>(AList->GetObject(I)); Line != nullptr && Line->Selected())
      Lines.push_back(Line);
  // One polyline fills the first slot and two fill both in list order, with a preview tried at
  // once; three or more leave both empty.
  if (Lines.size() == 1) FCurve1 = Lines[0];
  if (Lines.size() == 2) {
    FCurve1 = Lines[0];
    FCurve2 = Lines[1];
    FPreview = CombineCurveProjections(Lines[0]->Polyline(), FProjection1, Lines[1]->Polyline(), FProjection2);
  }
  AList->SelectNone();
}

TGeoProjectTwoCurves::~TGeoProjectTwoCurves() = default;

TGeoPline* TGeoProjectTwoCurves::Curve1() const { return static_cast<TGeoPline*>(ProjectionHeld(FOwner, FCurve1)); }
TGeoPline* TGeoProjectTwoCurves::Curve2() const { return static_cast<TGeoPline*>(ProjectionHeld(FOwner, FCurve2)); }

void TGeoProjectTwoCurves::SetCursor() {
  if (FViewer != nullptr) FViewer->SetCursor(SelectActive() ? crDefault : crNo);
}

IGeometryEditFrame* TGeoProjectTwoCurves::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TProjectCurvesFrame", *this, AOwner);
}

void TGeoProjectTwoCurves::Changed() {
  Undraw();
  FPreview.reset();
  if (TGeoPline *A = Curve1(), *B = Curve2(); A != nullptr && B != nullptr)
    FPreview = CombineCurveProjections(A->Polyline(), FProjection1, B->Polyline(), FProjection2);
  RedrawList();
  Draw();
  UpdateFrame();
}

void TGeoProjectTwoCurves::SetCurve1(TGeoPline* Value) {
  // The same polyline may not fill both slots: giving slot 1 the one held in slot 2 empties slot 1
  // instead.
  FCurve1 = Value != Curve2() ? Value : nullptr;
  Changed();
}

void TGeoProjectTwoCurves::SetCurve2(TGeoPline* Value) {
  FCurve2 = Value != Curve1() ? Value : nullptr;
  Changed();
}

void TGeoProjectTwoCurves::SetProjection1(TCurveProjection Value) {
  FProjection1 = Value;
  Changed();
}

void TGeoProjectTwoCurves::SetProjection2(TCurveProjection Value) {
  FProjection2 = Value;
  Changed();
}

void TGeoProjectTwoCurves::StartCurvePick(int ACurve) {
  // Other is fixed when the pick starts. If that slot is empty it is null and the filter lets any
  // polyline through; SetCurve1 and SetCurve2 test for a duplicate again.
  TGeoPline* Other = ACurve == 1 ? Curve2() : Curve1();
  StartSelection(&GeoPlineClass(), [Other](TGeometry& G) { return &G != Other; },
                 [this, ACurve](TGeometry* G) {
                   auto* Line = dynamic_cast<TGeoPline*>(G);
                   if (ACurve == 1)
                     SetCurve1(Line);
                   else
                     SetCurve2(Line);
                 });
  UpdateFrame();
}

void TGeoProjectTwoCurves::DrawOperation(IGraphics& View) {
  TGeoSelector::DrawOperation(View);
  const TGeometrySettings& Settings = GeometrySettings();
  View.SetLineColor(Settings.DrawColor);
  int Index = 1;
  for (TGeoPline* Curve : {Curve1(), Curve2()}) {
    if (Curve != nullptr) {
      Curve->DrawRaw(View);
      if (Curve->Polyline().Count() > 0)
        ProjectionLabel(View, *Curve->Polyline().First(), Index == 1 ? "Curve 1" : "Curve 2");
    }
    // Counted even for an empty slot, so a second curve on its own is still labelled "Curve 2".
    ++Index;
  }
  if (!FPreview) return;
  View.SetLineColor(Settings.SelectColor);
  for (int I = 0; I < FPreview->Count(); ++I) FPreview->GetPolyline(I)->Draw(View);
}

TGeometry* TGeoProjectTwoCurves::CreateProjection() {
  TGeometry* Added = nullptr;
  if (FPreview && FOwner != nullptr) {
    // One piece becomes a plain polyline and two or more become a polyline list; a single piece
    // with fewer than two points adds nothing, and null is returned.
    if (FPreview->Count() == 1 && FPreview->GetPolyline(0)->Count() > 1) {
      auto Line = std::make_unique<TGeoPline>();
      Line->Polyline().Assign(*FPreview->GetPolyline(0));
      Line->GeometryChange(false);
      Added = FOwner->Add(std::move(Line));
    } else if (FPreview->Count() >= 2) {
      auto List = std::make_unique<TGeoPList>();
      for (int I = 0; I < FPreview->Count(); ++I) {
        auto Copy = std::make_unique<TPolyline>();
        Copy->Assign(*FPreview->GetPolyline(I));
        List->PolyList().Add(std::move(Copy));
      }
      List->GeometryChange(false);
      Added = FOwner->Add(std::move(List));
    }
    if (Added != nullptr) Added->Draw();
  }
  ResetOperation(dfrReset);
  if (Added != nullptr) Added->SetSelected(true);
  return Added;
}

void StartProjectCurveOnPlane(TGeometryList& AList) {
  // The constructor reads and clears the list's selection, so curves meant as inputs must be
  // selected before this call.
  ProjectionInstall(AList, CreateOperation<TGeoProjectCurveOnPlane>(&AList));
}

void StartProjectTwoCurves(TGeometryList& AList) {
  ProjectionInstall(AList, CreateOperation<TGeoProjectTwoCurves>(&AList));
}

} // namespace hulvane
