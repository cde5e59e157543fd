/*
 * Wraps a Gregory patch as a draggable document entity that can be drawn, edited by its points,
 * converted, queried and saved. FSurface holds the geometry, and the point setters call for undo,
 * undraw the old picture, change the patch, report it with GeometryChange and draw again. A drag
 * runs through BeginEdit, DoEdit and EndEdit in that order, measuring from FEditSurface, a copy
 * made at the start. Extraction and conversion build new entities from the patch. The creator at
 * the end turns a picked rectangle into a new entity.
 */
#include "entities/surfaces/GeoGregorySurface.h"

#include <cmath>
#include <sstream>

#include "entities/curves/GeoBSpline.h"
#include "entities/surfaces/GeoMesh.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtColors.h"
#include "kernel/BSpline.h"
#include "kernel/PolygonList.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// Returns a reference so callers can assign through it: coordinate 1 reaches Y. Everything other
// than 0 and 1 lands on Z, so callers check the range 0 to 2 first.
double& GregoryCoordinate(TRPoint& P, int Coordinate) {
  return Coordinate == 0 ? P.X : Coordinate == 1 ? P.Y : P.Z;
}

// The document's view runs the operation; without one (batch runs) the list frees it.
void GregoryInstallOperation(TGeometryList& AList, TGeoOperation* AOperation) {
  InstallOperationInView(AList, AOperation);
}

class TGeoGregorySurfaceClass : public TGeometryClassOf<TGeoGregorySurface> {
public:
  std::string DataClassName() const override { return TGeoGregorySurface::DataClass; }
  int IconIndex() const override { return TGeoGregorySurface::Icon; }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    GregoryInstallOperation(AGeometryList, CreateOperation<TGeoGregoryCreator>(&AGeometryList));
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // Leaves a command alone that has already been handled, so one command starts one tool.
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoGregorySurface", false)) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }
};

} // namespace

const TGeometryClassDescriptor& GeoGregorySurfaceClass() {
  // One shared instance, built on the first call.
  static const TGeoGregorySurfaceClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoGregorySurface::GeometryClass() const { return GeoGregorySurfaceClass(); }

TGeoGregorySurface::TGeoGregorySurface() : FSurface(std::make_unique<TGregorySurface>()) {
  // Starts from the styles the base class has set, so the three are added rather than replacing
  // them.
  TGeomStyles Styles = Style();
  for (TGeomStyle S : {gsCopy, gsTransform, gsRender}) Styles.Include(S);
  SetStyle(Styles);
}

TGeoGregorySurface::~TGeoGregorySurface() = default;

// Returns null outside 0 to Count - 1. The point belongs to FSurface, so writing to it changes the
// patch directly, without undo or redraw.
TRPoint* TGeoGregorySurface::GetPointObject(int Index) const {
  if (Index < 0 || Index >= FSurface->Count()) return nullptr;
  return FSurface->GetPoint(Index);
}

void TGeoGregorySurface::SetPointCoordinate(int Index, int Coordinate, double Value) {
  TRPoint* P = GetPointObject(Index);
  // Infinite and NaN values are refused here, before undo is called or the patch touched.
  if (P == nullptr || Coordinate < 0 || Coordinate > 2 || !std::isfinite(Value)) return;
  ModifyUndo();
  // Must precede the change: UnDraw works from the current points, so afterwards it would aim at
  // the new position and leave the old lines standing.
  Undraw();
  GregoryCoordinate(*P, Coordinate) = Value;
  GeometryChange(true);
  Draw();
}

// Gives one coordinate of every point the same value: coordinate 2 with value 0 puts all control
// points on the plane Z = 0.
void TGeoGregorySurface::FillPointCoordinate(int Coordinate, double Value) {
  if (Coordinate < 0 || Coordinate > 2 || !std::isfinite(Value)) return;
  ModifyUndo();
  Undraw();
  for (int I = 0; I < FSurface->Count(); ++I) GregoryCoordinate(*FSurface->GetPoint(I), Coordinate) = Value;
  GeometryChange(true);
  Redraw();
}

IGeometryEditFrame* TGeoGregorySurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TGregoryFrame", *this, AOwner);
}

// --- object menu

void TGeoGregorySurface::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggableSurface::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  AddMenuItem("Extract Edges", [this](TObject* S) { OnExtractEdges(S); });
  AddMenuItem("Generate Polygon Mesh", [this](TObject* S) { OnCreatePolygonMesh(S); });
  AddMenuItem("Convert to Surface Mesh", [this](TObject* S) { OnConvertToSurfaceMesh(S); });
  // Items whose state changes are kept in members for UpdateObjectMenu; the plain commands are
  // not.
  MExtractContours = AddMenuItem("Extract Contours", [this](TObject* S) { OnExtractContours(S); });
  AddMenuItem("Create Calculation Sections", [this](TObject* S) { OnCreateCalculationSections(S); });
  AddMenuItem("-", {});
  MOutline = AddMenuItem("Show Outline", [this](TObject* S) { ShowOutlineClick(S); });
  MParam = AddMenuItem("Show Parameters", [this](TObject* S) { ShowParametersClick(S); });
  MContours = AddMenuItem("Show Contours", [this](TObject* S) { ShowContoursClick(S); });
  MCalSections = AddMenuItem("Show Calculation Sections", [this](TObject* S) { ShowCalculationSectionsClick(S); });
  MCurvatureMenu = AddSurfaceAnalysisMenu();
  MMirrored = AddMenuItem("Mirrored", [this](TObject* S) { MirroredClick(S); });
}

void TGeoGregorySurface::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoDraggableSurface::UpdateObjectMenu(AObjectMenu);
  // The members are set by PopulateObjectMenu, so each is tested before use. Contours can be
  // extracted only while they are shown.
  if (MExtractContours) MExtractContours->Enabled = DrawContours();
  if (MOutline) {
    // The outline can be switched only while parameters or contours are drawn. The tick also
    // counts GetCanDrawOutline, the condition Draw uses, so it agrees with what is on screen.
    MOutline->Enabled = DrawParameters() || DrawContours();
    MOutline->Checked = DrawOutline() || GetCanDrawOutline();
  }
  if (MParam) MParam->Checked = DrawParameters();
  if (MContours) MContours->Checked = DrawContours();
  if (MMirrored) MMirrored->Checked = Mirrored();
  if (MCalSections) MCalSections->Checked = DrawCalculationSections();
  if (MCurvatureMenu) UpdateSurfaceAnalysisMenu(*MCurvatureMenu);
}

// The helper calls back with an edge and receives a new curve entity. The extracted curve is a
// temporary whose data is assigned to the entity before it is freed.
std::vector<TGeometry*> TGeoGregorySurface::OnExtractEdges(TObject*) {
  return AddSurfaceEdgeEntities(*this, [this](TSurfaceEdge AEdge) -> std::unique_ptr<TGeometry> {
    std::unique_ptr<TBSpline> Curve = FSurface->ExtractEdge(AEdge);
    auto Entity = std::make_unique<TGeoBSpline>();
    Entity->BSpline().Assign(*Curve);
    return Entity;
  });
}

// Replaces the patch by a sampled mesh and returns the mesh, or null when there is no list or no
// sample; in those cases the patch stays.
TGeometry* TGeoGregorySurface::OnConvertToSurfaceMesh(TObject*) {
  // Held in a local because the entity must not be used after DeleteSelf; from there on only
  // locals are touched.
  TGeometryList* List = Owner();
  if (List == nullptr) return nullptr;
  std::unique_ptr<TMesh> Sampled = FSurface->SurfaceMesh();
  if (!Sampled) return nullptr;
  auto Mesh = std::make_unique<TGeoMesh>();
  Mesh->Mesh().Assign(*Sampled);
  // Name and colour have to be taken over while the patch still exists.
  Mesh->AssignNameAndColor(*this);
  Mesh->GeometryChange(false);
  // Erases the patch while it is still in the list and its curves can still be drawn.
  Undraw();
  TGeometry* Added = nullptr;
  List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    // The patch leaves first, so that the mesh keeps the name unchanged.
    DeleteSelf();
    Added = List->Add(std::move(Mesh));
  } catch (...) {
    // The update is closed on the failure path too, so that BeginUpdate stays paired before the
    // exception goes on.
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
  // Drawn only after the update has ended.
  if (Added != nullptr) Added->Draw();
  return Added;
}

// --- drawing

void TGeoGregorySurface::Draw(IGraphics& View) {
  if (Editing()) {
    DrawEditing(View);
    return;
  }
  GetRepresentation();
  if (GetCanDrawOutline()) DrawOutlineCurves(View);
  if (DrawParameters()) DrawParametersCurves(View);
  if (GetCanDrawContours()) DrawContourCurves(View);
  DrawCurvatureRepresentation(View);
  if (DrawCalculationSections()) DrawCalculationSectionCurves(View);
}

// Shows the control polygon and point handles in place of the outline curves.
void TGeoGregorySurface::DrawEditing(IGraphics& View) {
  TGeometryColors& C = Colors();
  GetRepresentation();
  View.SetLineColor(C.LineColor());
  if (DrawParameters()) DrawParametersCurves(View);
  if (GetCanDrawContours()) DrawContourCurves(View);
  DrawCurvatureRepresentation(View);
  if (DrawCalculationSections()) DrawCalculationSectionCurves(View);
  View.SetLineColor(C.ControlColor());
  FSurface->DrawPolygon(View);
  for (int I = 0; I < FSurface->Count(); ++I) {
    TRPoint* P = FSurface->GetPoint(I);
    // Set anew for each point, since the previous handle may have left the selection colour
    // behind.
    View.SetLineColor(P->Selected ? C.SelectColor() : C.ControlColor());
    View.EditHandle(*P, eiCircle);
  }
}

// Has to pass through the same conditions as Draw and DrawEditing, or parts would be left on
// screen. Outline and parameters are removed by drawing them again, while contours and curvature
// have their own undraw calls.
void TGeoGregorySurface::UnDraw(IGraphics& View) {
  if (!Editing() && GetCanDrawOutline()) DrawOutlineCurves(View);
  if (DrawParameters()) DrawParametersCurves(View);
  if (GetCanDrawContours()) UndrawContourCurves(View);
  UndrawCurvatureRepresentation(View);
  if (DrawCalculationSections()) DrawCalculationSectionCurves(View);
  // Polygon and handles appear only in edit mode, so there is nothing more to remove otherwise.
  if (!Editing()) return;
  FSurface->DrawPolygon(View);
  for (int I = 0; I < FSurface->Count(); ++I) View.EditHandle(*FSurface->GetPoint(I), eiCircle);
}

// Draws just the control polygon, without curves. The mirror image is made on a copy, so the patch
// itself is not transformed.
void TGeoGregorySurface::PreviewDraw(IGraphics& View) {
  FSurface->DrawPolygon(View);
  if (Mirrored()) {
    std::unique_ptr<TGregorySurface> Image = FSurface->Copy();
    Image->Transform(MirrorYMatrix);
    Image->DrawPolygon(View);
  }
}

TMaxMin TGeoGregorySurface::CalculateBoundsBox() { return MirroredSurfaceBox(FSurface->Size(), Mirrored()); }

void TGeoGregorySurface::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  if (ASnapInfo.SnapOptions().Contains(stPoint))
    for (int I = 0; I < FSurface->Count(); ++I) {
      TRPoint* P = FSurface->GetPoint(I);
      // Selected points are the ones DoEdit moves; offering them would let a dragged point snap to
      // itself.
      if (!P->Selected) ASnapInfo.AddSnapPoint(*P, stPoint, this);
    }
  AddSurfaceEdgeSnapPoints(*FSurface, ASnapInfo, *this);
}

// --- data

void TGeoGregorySurface::Assign(const TGeometry& AGeometry) {
  TGeoDraggableSurface::Assign(AGeometry);
  // A source of another class contributes only the base part, and the patch is kept.
  if (const auto* Other = dynamic_cast<const TGeoGregorySurface*>(&AGeometry)) FSurface->Assign(*Other->FSurface);
}

void TGeoGregorySurface::DoTransform(const TMMatrix& AMatrix) { FSurface->Transform(AMatrix); }

void TGeoGregorySurface::DoTransformFunction(const TTransformationFunction& ATransformation) {
  FSurface->Transform(ATransformation);
}

// Gives one form at most, preferring surface, then mesh, then polygons: a query accepting mesh and
// polygons gets the mesh. If none is accepted, nothing is added.
void TGeoGregorySurface::Query(TGeometryQuery& AGeometryQuery) {
  const auto& Formats = AGeometryQuery.Formats;
  const bool AsSurface = Formats.Contains(gfSurface), AsMesh = Formats.Contains(gfMesh);
  if (!AsSurface && !AsMesh && !Formats.Contains(gfPolygons)) return;
  // Only registers the entity, which avoids sampling the patch.
  if (AGeometryQuery.QueryOnly) {
    AGeometryQuery.AddQuery(this);
  } else if (AsSurface) {
    // Passes a plain pointer to the entity's own patch, which FSurface goes on owning. The other
    // two branches hand over newly sampled data.
    AGeometryQuery.AddReference(this, FSurface.get(), GetName(), "", Color(), Selected());
  } else if (AsMesh) {
    AGeometryQuery.AddInstance(this, FSurface->SurfaceMesh(AGeometryQuery.DigitisationQuality(), 1), GetName(), "",
                               Color(), Selected());
  } else {
    AGeometryQuery.AddInstance(this, FSurface->Polygons(AGeometryQuery.DigitisationQuality(), 1), GetName(), "",
                               Color(), Selected());
  }
}

void TGeoGregorySurface::Save(std::ostream& F) {
  // The section name comes from the patch's class name, not from DataClass.
  WriteGeoLine(F, "[" + std::string(FSurface->ClassName()) + "]");
  // Collected in memory first so that GeoCRLFText can treat the line ends of the whole block.
  std::ostringstream Block;
  FSurface->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  WriteDraggableSurfaceKeys(F, *this, true);
}

// Reads in the order Save writes: patch data, then display keys. GeometryChange follows once both
// are in place.
void TGeoGregorySurface::Load(std::istream& F) {
  FSurface->ReadDataFromFile(F);
  ReadDraggableSurfaceKeys(F, *this, true);
  GeometryChange(false);
}

// --- dragging

void TGeoGregorySurface::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  // Runs before the segment counts change, so the curves are removed in the form in which they
  // were drawn.
  Undraw();
  // Coarser lines keep the drag responsive; they stay so afterwards.
  FSurface->SetUSegments(25);
  FSurface->SetVSegments(25);
  FSurface->SetISegments(25);
  GeometryChange(false);
  Draw();
  // The start positions for the whole drag; DoEdit reads them and EndEdit discards them.
  FEditSurface = FSurface->Copy();
}

void TGeoGregorySurface::DoEdit(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, IGraphics&) {
  // Without a preceding BeginEdit there are no start positions to move from.
  if (!FEditSurface) return;
  for (int I = 0; I < FSurface->Count(); ++I) {
    TRPoint* P = FSurface->GetPoint(I);
    if (!P->Selected) continue;
    const TRPoint* O = FEditSurface->GetPoint(I);
    // The offset is added to the start position, not the current one. A point starting at X = 2
    // with offsets 1 and then 3 goes to 3 and then 5, not 6, so repeated moves do not pile up.
    P->X = O->X + dWorld.X;
    P->Y = O->Y + dWorld.Y;
    P->Z = O->Z + dWorld.Z;
  }
  // The cast gives null when no panel of this kind is open, and the drag goes on without it.
  if (auto* Panel = dynamic_cast<IGregoryEditFrame*>(FFrame)) Panel->UpdatePoints();
  GeometryChange(true);
}

void TGeoGregorySurface::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  // Later DoEdit calls do nothing until BeginEdit makes a new copy.
  FEditSurface.reset();
}

// --- creator

void TGeoGregoryCreator::CreateFromRectangle(const TMVectorRectangle& Rectangle, TShiftState,
                                             TGeoDraggableCreateStatus& AStatus) {
  // The corners are passed in order around the rectangle; exchanging two neighbours would twist
  // the patch.
  std::unique_ptr<TGregorySurface> Patch = GregorySurfaceFromCorners(Rectangle.LeftBottom, Rectangle.RightBottom,
                                                                     Rectangle.RightTop, Rectangle.LeftTop);
  AStatus = csSuccess;
  if (FOwner == nullptr) return;
  auto Entity = std::make_unique<TGeoGregorySurface>();
  Entity->Surface().Assign(*Patch);
  // Reported after the patch is filled and before the entity joins the list, so it is not added
  // with the state of its empty patch.
  Entity->GeometryChange(false);
  FOwner->Add(std::move(Entity))->Draw();
}

} // namespace hulvane
