/*
 * Implements an editable set of 3D points, its registration as a geometry class, and the
 * interactive operation that builds it from clicked points. The class descriptor starts that
 * operation, which collects clicks and finally hands a filled entity to the owning list. While the
 * entity is being edited, the Selected flag on its points steers drawing, dragging, deletion and
 * the polyline conversion. A drag runs as BeginEdit, DoEdit for each move, then EndEdit, with a
 * copy of the starting points as the fixed reference. Code that changes points reports it through
 * GeometryChange, and the undoable commands call ModifyUndo before touching the data.
 */
#include "entities/curves/GeoPointList.h"

#include <istream>
#include <ostream>
#include <sstream>

#include "entities/curves/GeoPlaneCreators.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Exception.h"
#include "foundation/ZtColors.h"
#include "kernel/Curve.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySettings.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

class TGeoPointListClass : public TGeometryClassOf<TGeoPointList> {
public:
  // The same name that Save writes between brackets as the block tag.
  std::string DataClassName() const override { return TPointCloud::ClassInfo.Name; }
  int IconIndex() const override { return TGeoPointList::Icon; }

  // Adds no entity itself: it only installs the creator in a view, and the entity appears when
  // PerformAction runs.
  void CreateEntity(TGeometryList& AGeometryList) const override {
    auto* Creator = CreateOperation<TGeoPointCloudCreator>(&AGeometryList);
    InstallOperationInView(AGeometryList, Creator);
  }

  // Anything short of a full match leaves without calling Return, so only the exact command starts
  // the creator.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Match("cmdCreateTGeoPointList") != cmMatchAll) return;
    CreateEntity(GeoList);
    ACommand.Return();
  }
};

} // namespace

const TGeometryClassDescriptor& GeoPointListClass() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers that hold it.
  static const TGeoPointListClass PointListClass;
  return PointListClass;
}

const TGeometryClassDescriptor& TGeoPointList::GeometryClass() const { return GeoPointListClass(); }

TGeoPointList::TGeoPointList() : FPointList(std::make_unique<TPointCloud>()) {
  FEditMessage =
      "Left Click to Select, Shift to Select by region, Ctrl to add to add to previous selection, Delete to remove "
      "points, 'A' to add points";
  // Works on a copy of the inherited style set, so what the base constructor put there is kept
  // when the three styles are added.
  TGeomStyles Styles = FStyle;
  Styles.Include(gsCopy);
  Styles.Include(gsTransform);
  Styles.Include(gsAddPoint);
  SetStyle(Styles);
}

TGeoPointList::~TGeoPointList() = default;

TInterfaceOptions TGeoPointList::EditOptions() {
  TInterfaceOptions Options;
  Options.Include(ioSelect);
  Options.Include(ioMouseDrag);
  Options.Include(ioCaptureKeyboard);
  return Options;
}

// Outside editing the point list draws itself; while editing, each point becomes a circle handle
// whose colour shows whether it is selected.
void TGeoPointList::Draw(IGraphics& View) {
  if (!Editing()) {
    FPointList->Draw(View);
    return;
  }
  for (int I = 0; I < FPointList->Count(); ++I) {
    const TRPoint& P = *FPointList->GetPoint(I);
    View.SetLineColor(P.Selected ? FColors->SelectColor() : FColors->ControlColor());
    View.EditHandle(P, eiCircle);
  }
}

// Must cover the same shapes as Draw in both modes, so a change to the handles there has to be
// repeated here.
void TGeoPointList::UnDraw(IGraphics& View) {
  if (!Editing()) {
    FPointList->Draw(View);
    return;
  }
  for (int I = 0; I < FPointList->Count(); ++I) View.EditHandle(*FPointList->GetPoint(I), eiCircle);
}

void TGeoPointList::PreviewDraw(IGraphics& View) { DrawBoundsBox(View); }

IGeometryEditFrame* TGeoPointList::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TPointListFrame", *this, AOwner);
}

void TGeoPointList::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", nullptr);
  AddMenuItem("Fit Plane using Least Squares", [this](TObject* S) { FitPlane(S); });
  MPolyline = AddMenuItem("Polyline through Points", [this](TObject* S) { PolylineThroughPoints(S); });
}

void TGeoPointList::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggable::UpdateObjectMenu(AObjectMenu);
  // The limits match the test in PolylineThroughPoints: two points are needed, counted among the
  // selected ones while editing. The pointer stays null until the menu has been populated.
  if (MPolyline != nullptr)
    MPolyline->Enabled = Editing() ? SelectedPointCount() > 1 : FPointList->Count() > 1;
}

void TGeoPointList::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  if (!ASnapInfo.SnapOptions().Contains(stPoint)) return;
  // No snap points are offered while a point is being added to this entity.
  if (Editing() && FState.Contains(gsAddingPoint)) return;
  for (int I = 0; I < FPointList->Count(); ++I) {
    const TRPoint& P = *FPointList->GetPoint(I);
    // Selected points are left out, so a dragged selection cannot snap to its own moving points.
    if (!P.Selected) ASnapInfo.AddSnapPoint(P, stPoint, this);
  }
}

void TGeoPointList::Assign(const TGeometry& AGeometry) {
  TGeoDraggable::Assign(AGeometry);
  // A source of another type passes only its base properties; the points here then stay as they
  // were.
  if (const auto* Other = dynamic_cast<const TGeoPointList*>(&AGeometry)) FPointList->Assign(*Other->FPointList);
}

// Writes the tag, the point data, the optional keys and a closing blank line. Load reads data and
// keys in that same order, so the two must change together.
void TGeoPointList::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(TPointCloud::ClassInfo.Name) + "]");
  std::ostringstream Block;
  FPointList->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  if (HasName()) WriteGeoLine(F, "Name=" + GetName());
  // The test is on the colour itself: a colour chosen equal to the draw colour is not kept.
  if (Color() != GeometrySettings().DrawColor) WriteGeoLine(F, "Color=" + ColorToString(Color()));
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  WriteGeoLine(F, "");
}

void TGeoPointList::Load(std::istream& F) {
  FPointList->ReadDataFromFile(F);
  ReadGeometryKeys(F, *this);
  GeometryChange(false);
}

// Returns 0 outside editing even if points still carry the Selected flag.
int TGeoPointList::SelectedPointCount() const {
  if (!Editing()) return 0;
  int Count = 0;
  for (int I = 0; I < FPointList->Count(); ++I)
    if (FPointList->GetPoint(I)->Selected) ++Count;
  return Count;
}

void TGeoPointList::DeleteSelection() {
  ModifyUndo();
  Undraw();
  // Stops at two points, whatever is still selected: with five points and four selected, three are
  // deleted and one selected point remains. The search restarts from index 0 after each deletion
  // because the later indices have shifted.
  while (FPointList->Count() > 2) {
    int First = -1;
    for (int I = 0; I < FPointList->Count(); ++I)
      if (FPointList->GetPoint(I)->Selected) {
        First = I;
        break;
      }
    if (First < 0) break;
    FPointList->Delete(First);
  }
  GeometryChange(true);
  Draw();
}

void TGeoPointList::Query(TGeometryQuery& AGeometryQuery) {
  if (!AGeometryQuery.Formats.Contains(gfPoints)) return;
  if (AGeometryQuery.QueryOnly)
    AGeometryQuery.AddQuery(this);
  else
    AGeometryQuery.AddReference(this, FPointList.get(), GetName(), "", Color(), Selected());
}

// Accepts either of two point containers. Other data throws before anything is assigned, leaving
// the points unchanged.
void TGeoPointList::AssignPastedData(const TObject& AData) {
  if (const auto* Points = dynamic_cast<const TRPoints*>(&AData)) {
    FPointList->Assign(*Points);
  } else if (const auto* Cloud = dynamic_cast<const TPointCloud*>(&AData)) {
    FPointList->Assign(*Cloud);
  } else {
    throw Exception("A point list cannot take the data of a " + std::string(AData.ClassName()));
  }
  GeometryChange(false);
}

void TGeoPointList::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  // The copy holds the coordinates at the start of the drag, which DoEdit uses as its base.
  FEditList = FPointList->Copy();
}

void TGeoPointList::DoEdit(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, IGraphics&) {
  if (!FEditList) return;
  // The smaller count keeps both index accesses in range should the list change size during a
  // drag.
  const int Count = std::min(FPointList->Count(), FEditList->Count());
  for (int I = 0; I < Count; ++I) {
    TRPoint* P = FPointList->GetPoint(I);
    if (!P->Selected) continue;
    const TRPoint* O = FEditList->GetPoint(I);
    // The offset is added to the starting position, not the current one, so repeated calls do not
    // accumulate: from X = 10, offsets of 2 and then 5 give 12 and then 15, not 17.
    P->X = O->X + dWorld.X;
    P->Y = O->Y + dWorld.Y;
    P->Z = O->Z + dWorld.Z;
  }
  RefreshFramePoints();
  GeometryChange(true);
}

void TGeoPointList::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FEditList.reset();
}

void TGeoPointList::FitPlane(TObject*) {
  if (FOwner == nullptr) return;
  auto* Creator = CreateOperation<TGeoLeastSquaresPlaneFitCreator>(FOwner);
  // The creator is given its source entity before it is installed in the view.
  Creator->SetCurveEntity(this);
  InstallOperationInView(*FOwner, Creator);
}

// Uses the selected points while editing and all points otherwise, and leaves this entity in place
// beside the new polyline. Returns nullptr without an owner or with fewer than two points.
TGeometry* TGeoPointList::PolylineThroughPoints(TObject*) {
  if (FOwner == nullptr) return nullptr;
  TPointCloud Selection;
  const TPointCloud* Source = FPointList.get();
  if (Editing()) {
    for (int I = 0; I < FPointList->Count(); ++I)
      if (FPointList->GetPoint(I)->Selected) Selection.Add(FPointList->GetPoint(I)->Copy());
    Source = &Selection;
  }
  if (Source->Count() < 2) return nullptr;
  // The namespace qualifier is required: inside this method the plain name would find the member
  // function instead of the free one.
  std::unique_ptr<TPolyline> Line = hulvane::PolylineThroughPoints(*Source);
  auto Pline = std::make_unique<TGeoPline>();
  Pline->Polyline().Assign(*Line);
  TGeometry* Added = FOwner->Add(std::move(Pline));
  Added->Draw();
  return Added;
}

void TGeoPointList::AddOriginPoint() {
  ModifyUndo();
  Undraw();
  FPointList->Add(0, 0, 0);
  GeometryChange(true);
  Draw();
}

// Row and Column count from 1, with columns 1 to 3 as X, Y and Z, so row 1, column 2 sets Y of
// point 0. Cells out of range are ignored before an undo step is recorded.
void TGeoPointList::SetCell(int Row, int Column, double Value) {
  if (Row < 1 || Row > FPointList->Count() || Column < 1 || Column > 3) return;
  ModifyUndo();
  Undraw();
  TRPoint* P = FPointList->GetPoint(Row - 1);
  (Column == 1 ? P->X : Column == 2 ? P->Y : P->Z) = Value;
  Draw();
  GeometryChange(true);
}

void TGeoPointList::DoTransform(const TMMatrix& AMatrix) { FPointList->Transform(AMatrix); }

void TGeoPointList::DoTransformFunction(const TTransformationFunction& ATransformation) {
  FPointList->Transform(ATransformation);
}

// An entity with at least one point is never purged; only an empty one is left to the base class
// rule.
bool TGeoPointList::RequiresPurge() {
  if (FPointList->Count() > 0) return false;
  return TGeoDraggable::RequiresPurge();
}

TMaxMin TGeoPointList::CalculateBoundsBox() { return FPointList->MaxMin(); }

void TGeoPointList::RefreshFramePoints() {
  // The cast yields null both without a frame and for a frame of another kind, so either case does
  // nothing.
  if (auto* Frame = dynamic_cast<IPointListFrame*>(FFrame)) Frame->UpdatePoints();
}

// ---------------------------------------------------------------------------------------------
// TGeoPointCloudCreator

TGeoPointCloudCreator::TGeoPointCloudCreator(TGeometryList* AList) : TGeoDraggableCreator(AList) {}

void TGeoPointCloudCreator::UndrawOperation(IGraphics& View) { DrawOperation(View); }

void TGeoPointCloudCreator::DrawOperation(IGraphics& View) {
  // Until the first click there are no points to mark, so the base class does the drawing.
  if (ClickedCount() < 1) {
    TGeoDraggableCreator::DrawOperation(View);
    return;
  }
  for (int I = 0; I < FClickedPoints->Count(); ++I) View.EditHandle(*FClickedPoints->GetPoint(I), eiCross);
  auto* Window = dynamic_cast<TOpenGLView*>(&View);
  // The last point gets a circle on top of its cross only while it is dragged with grid snapping
  // in an OpenGL view in user mode.
  if (DraggingPoint() && SnapToGrid() && Window != nullptr && Window->InteractionMode() == imUser)
    View.EditHandle(*FClickedPoints->Last(), eiCircle);
}

void TGeoPointCloudCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  // Success is set before the checks, so finishing without clicks or without an owner also ends as
  // a success, but adds nothing.
  AStatus = csSuccess;
  if (FOwner == nullptr || FClickedPoints->Count() == 0) return;
  auto Cloud = std::make_unique<TGeoPointList>();
  Cloud->PointList().Assign(*FClickedPoints);
  // Ownership moves to the list here, leaving Cloud empty, so the drawing goes through the
  // returned pointer.
  TGeometry* Added = FOwner->Add(std::move(Cloud));
  Added->Draw();
}

} // namespace hulvane
