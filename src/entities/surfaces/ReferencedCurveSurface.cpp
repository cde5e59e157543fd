/*
 * Gives surfaces that are built from referenced curves their common behaviour, and gives the
 * operations that create such surfaces from two curves theirs. A derived entity supplies
 * BuildSurface; the template runs it on each update, keeps the result in FForm as a B-spline
 * surface or a mesh, and answers queries, snapping and menus from there. A failed build leaves
 * FForm empty, so its users test both pointers. The operation holds two curve pointers and a
 * preview, which is regenerated when a curve changes and copied when an independent surface is
 * made.
 */
#include "entities/surfaces/ReferencedCurveSurface.h"

#include <exception>
#include <ostream>

#include "foundation/Formatting.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "kernel/BSpline.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometryQuery.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "model/operations/GeoOperation.h"
#include "model/GeometrySettings.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoExtendEdge.h"
#include "entities/surfaces/GeoExtractEdge.h"
#include "entities/surfaces/GeoMesh.h"
#include "view3d/OpenGLView.h"
#include "view3d/ViewCursors.h"

namespace hulvane {

namespace {

// Changes ASCII letters only and does not depend on the locale, so the bytes of multi-byte UTF-8
// characters pass through untouched.
std::string RefSurfUpper(std::string S) {
  for (char& C : S)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return S;
}

// The first N characters of a UTF-8 text (a multi-byte sequence counts once).
std::string RefSurfCutCharacters(const std::string& S, size_t N) {
  size_t Count = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls on the
    // start of a character. For the bytes 61 C3 A9 62 and N = 2, 61 and C3 are counted, A9 is
    // skipped, and the cut comes before 62, leaving three bytes.
    if ((static_cast<unsigned char>(S[I]) & 0xC0) == 0x80) continue;
    if (Count == N) return S.substr(0, I);
    ++Count;
  }
  return S;
}

} // namespace

// The form is cleared before the build and again after a failure, so callers see a complete result
// or an empty form, never a half-built one. The message goes to the console instead of to the
// caller. Exceptions not derived from std::exception pass through.
bool BuildReferencedForm(TReferencedSurfaceForm& AForm, const std::function<void(TReferencedSurfaceForm&)>& ABuild) {
  AForm.Clear();
  try {
    ABuild(AForm);
    return true;
  } catch (const std::exception& E) {
    AForm.Clear();
    GlobalConsole->Writeln(std::string(E.what()));
    return false;
  }
}

// The caller owns the new spline. The curve's style is not tested here; HasCurveStyle is the
// separate test for that.
std::unique_ptr<TBSpline> CurveBSplineForm(TGeometry& ACurve) {
  auto Spline = std::make_unique<TBSpline>(4);
  ACurve.AsBSpline(*Spline);
  return Spline;
}

std::unique_ptr<TPolyline> CurvePolylineForm(TGeometry& ACurve) {
  auto Line = std::make_unique<TPolyline>();
  ACurve.AsPolyline(*Line);
  return Line;
}

// A null curve counts as having no style, so callers need no null test of their own.
bool HasCurveStyle(const TGeometry* ACurve, TGeomStyle AStyle) {
  return ACurve != nullptr && ACurve->Style().Contains(AStyle);
}

// Splits at the first equals sign, so Name=A=B gives A=B, and a line without one is returned as a
// whole. The limit counts characters, not bytes.
std::string ReferencedLineValue(const std::string& ALine) {
  const size_t At = ALine.find('=');
  return RefSurfCutCharacters(At == std::string::npos ? ALine : ALine.substr(At + 1), GeoMaxValueLength);
}

void InstallReferencedSurfaceOperation(TGeometryList& AList, TGeoOperation* AOperation) {
  InstallOperationInView(AList, AOperation);
}
// ---------------------------------------------------------------------------------------------

template <class TSurfaceBase>
TReferencedCurveSurfaceOf<TSurfaceBase>::TReferencedCurveSurfaceOf() {
  // The base class depends on the template parameter, so its members are found only through
  // this->, here and in the methods below.
  TGeomStyles Styles = this->Style();
  for (TGeomStyle S : {gsCopy, gsRender, gsHasBSplineSurface}) Styles.Include(S);
  this->SetStyle(Styles);
  TGeomStates States = this->State();
  States.Include(gsOutline);
  States.Include(gsParameters);
  this->SetState(States);
}

template <class TSurfaceBase>
TReferencedCurveSurfaceOf<TSurfaceBase>::~TReferencedCurveSurfaceOf() = default;

template <class TSurfaceBase>
TObject* TReferencedCurveSurfaceOf<TSurfaceBase>::GetData() const {
  // The B-spline surface takes precedence over the mesh. With an empty form the result is null.
  if (FForm.Surface) return FForm.Surface.get();
  return FForm.Mesh.get();
}

template <class TSurfaceBase>
void TReferencedCurveSurfaceOf<TSurfaceBase>::RegenerateSurface() {
  // The representation was made for the old form and must not outlive it. The result of the build
  // is not needed: after a failure FForm is empty, and that is what the other methods test.
  this->FRepresentation.reset();
  BuildReferencedForm(FForm, [this](TReferencedSurfaceForm& AForm) { BuildSurface(AForm); });
}

template <class TSurfaceBase>
void TReferencedCurveSurfaceOf<TSurfaceBase>::DoUpdate() {
  // The rebuilt surface gets a new representation: the draught set on the old one carries over.
  if (TSurfaceAnalysisRepresentation* Rep = this->ExistingRepresentation(); Rep != nullptr && Rep->HasDraught())
    this->SetStoredDesignDraught(Rep->Draught());
  // Must come after the draught has been stored, because RegenerateSurface drops the
  // representation that holds it, and before the base update, which is to work on the new form.
  RegenerateSurface();
  TSurfaceBase::DoUpdate();
}

// Compares entities by identity, not by name. References that are not resolved are passed over
// before their geometry is asked for.
template <class TSurfaceBase>
bool TReferencedCurveSurfaceOf<TSurfaceBase>::IsReferencedCurve(const TGeometryObject* AObject) const {
  if (AObject == nullptr || !this->References()) return false;
  for (int I = 0; I < this->References()->Count(); ++I)
    if (this->References()->GetReference(I)->IsReferenced() &&
        static_cast<const TGeometryObject*>(this->References()->GetReference(I)->Geometry()) == AObject)
      return true;
  return false;
}

template <class TSurfaceBase>
void TReferencedCurveSurfaceOf<TSurfaceBase>::InstallReferenceHandlers(
    TGeometryReference& AReference, std::function<void(TGeometry*, TGeometryReference*)> ADeleting) {
  // The handlers capture this, so the reference must not call them after this entity is gone. What
  // happens when a curve is deleted differs between entities, so the caller supplies that handler.
  AReference.OnInvalidating = [this](TGeometry*, TGeometryReference*) { this->GeometryChange(false); };
  AReference.OnDeleting = std::move(ADeleting);
  AReference.OnEditUpdate = [this](TGeometry*, TGeometryReference*, IGraphics& View) { CurveEditUpdate(View); };
}

// Follows a curve while it is being edited, without waiting for a regular update. A rendered
// entity is left alone.
template <class TSurfaceBase>
void TReferencedCurveSurfaceOf<TSurfaceBase>::CurveEditUpdate(IGraphics& View) {
  if (this->Visible() == vmRender) return;
  // Undrawing needs the form that is on screen, so it has to come before the rebuild replaces that
  // form.
  this->UnDraw(View);
  RegenerateSurface();
  this->Draw(View);
}

template <class TSurfaceBase>
bool TReferencedCurveSurfaceOf<TSurfaceBase>::RequiresPurge() {
  // The base brings the entity up to date on the way, which reports a failed build.
  TSurfaceBase::RequiresPurge();
  return false;
}

template <class TSurfaceBase>
void TReferencedCurveSurfaceOf<TSurfaceBase>::Query(TGeometryQuery& AGeometryQuery) {
  // Gives one form per query, and a surface format wins over a mesh, a mesh over polygons. A
  // B-spline form can also be handed out as a mesh or as polygons, but a mesh form gives nothing
  // when only surface formats are asked for. Objects passed to AddReference remain owned by FForm.
  const TGeometryFormats& F = AGeometryQuery.Formats;
  if (FForm.Surface) {
    const bool AsSurface = F.Contains(gfSurface) || F.Contains(gfBSplineSurface);
    if (!AsSurface && !F.Contains(gfMesh) && !F.Contains(gfPolygons)) return;
    if (AGeometryQuery.QueryOnly)
      AGeometryQuery.AddQuery(this);
    else if (AsSurface)
      AGeometryQuery.AddReference(this, FForm.Surface.get(), this->GetName(), "", this->Color(), this->Selected());
    else if (F.Contains(gfMesh))
      AGeometryQuery.AddInstance(this, FForm.Surface->SurfaceMesh(AGeometryQuery.DigitisationQuality(), 1),
                                 this->GetName(), "", this->Color(), this->Selected());
    else
      AGeometryQuery.AddInstance(this, FForm.Surface->Polygons(AGeometryQuery.DigitisationQuality(), 1), this->GetName(),
                                 "", this->Color(), this->Selected());
  } else if (FForm.Mesh) {
    if (!F.Contains(gfMesh) && !F.Contains(gfPolygons)) return;
    if (AGeometryQuery.QueryOnly)
      AGeometryQuery.AddQuery(this);
    else if (F.Contains(gfMesh))
      AGeometryQuery.AddReference(this, FForm.Mesh.get(), this->GetName(), "", this->Color(), this->Selected());
    else
      AGeometryQuery.AddInstance(this, FForm.Mesh->Polygons(AGeometryQuery.DigitisationQuality(), 1), this->GetName(), "",
                                 this->Color(), this->Selected());
  }
}

template <class TSurfaceBase>
void TReferencedCurveSurfaceOf<TSurfaceBase>::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  TSurfaceBase::DoSnapInfo(ASnapInfo);
  // While one of its own curves is being edited, the surface offers no edge points; the curve
  // would otherwise snap to a surface that moves along with it.
  if (IsReferencedCurve(ASnapInfo.EditObject())) return;
  if (FForm.Surface)
    AddSurfaceEdgeSnapPoints(*FForm.Surface, ASnapInfo, *this);
  else if (FForm.Mesh)
    AddMeshEdgeSnapPoints(*FForm.Mesh, ASnapInfo, *this);
}

template <class TSurfaceBase>
void TReferencedCurveSurfaceOf<TSurfaceBase>::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TSurfaceBase::PopulateObjectMenu(AObjectMenu);
  this->AddMenuItem("-", {});
  AddEdgeToolItems();
  AddConversionItems();
  this->AddMenuItem("-", {});
  // The toggles read the flag at the click and reverse it. The item pointers are kept so that
  // UpdateObjectMenu can set their state.
  FOutlineMenu = this->AddMenuItem("Show Outline", [this](TObject*) { this->SetDrawOutline(!this->DrawOutline()); });
  FParametersMenu = this->AddMenuItem("Show Parameters", [this](TObject*) { this->SetDrawParameters(!this->DrawParameters()); });
  FContourMenu = this->AddMenuItem("Show Contours", [this](TObject* S) { this->ShowContoursClick(S); });
  FMirrorMenu = this->AddMenuItem("Show Mirrored", [this](TObject*) { this->SetMirrored(!this->Mirrored()); });
}

template <class TSurfaceBase>
void TReferencedCurveSurfaceOf<TSurfaceBase>::AddEdgeToolItems() {
  FExtractEdges = this->AddMenuItem("Extract Edges...", [this](TObject*) { this->StartEdgeTool(StartExtractEdge); });
  FExtendEdges = this->AddMenuItem("Extend Edges...", [this](TObject*) { this->StartEdgeTool(StartExtendEdge); });
}

template <class TSurfaceBase>
void TReferencedCurveSurfaceOf<TSurfaceBase>::AddConversionItems() {
  FExtPolygon = this->AddMenuItem("Generate Polygon Mesh", [this](TObject* S) { this->OnCreatePolygonMesh(S); });
  FExtBSurf = this->AddMenuItem("Convert to BSpline Surface", [this](TObject*) { ConvertEntityToSurface(*this); });
  FExtMesh = this->AddMenuItem("Convert to Mesh", [this](TObject*) { ConvertEntityToMesh(*this); });
  FExtContours = this->AddMenuItem("Extract Contours", [this](TObject* S) { this->OnExtractContours(S); });
}

template <class TSurfaceBase>
void TReferencedCurveSurfaceOf<TSurfaceBase>::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TSurfaceBase::UpdateObjectMenu(AObjectMenu);
  // The form must be current before it decides which items are enabled.
  this->Update(true);
  const bool HasSurface = FForm.Surface != nullptr;
  // A mesh form counts only where MeshIsSurface says so. In that case the polygon and mesh items
  // are enabled, while the edge tools and the B-spline conversion stay disabled because they need
  // FForm.Surface.
  const bool HasAny = HasSurface || (MeshIsSurface() && FForm.Mesh != nullptr);
  if (FExtractEdges) FExtractEdges->Enabled = HasSurface;
  if (FExtendEdges) FExtendEdges->Enabled = HasSurface;
  if (FExtPolygon) FExtPolygon->Enabled = HasAny;
  if (FExtBSurf) FExtBSurf->Enabled = HasSurface;
  if (FExtMesh) FExtMesh->Enabled = HasAny;
  // Without contour stations there is nothing to cut.
  if (FExtContours) FExtContours->Enabled = HasAny && this->ContoursAvailable();
  // An item pointer is null when its item was not added, and such items are skipped.
  // PopulateObjectMenu above, for instance, sets no FCurvatureMenu.
  if (FOutlineMenu) {
    FOutlineMenu->Enabled = this->DrawParameters() || this->DrawContours();
    FOutlineMenu->Checked = this->DrawOutline() || this->GetCanDrawOutline();
  }
  if (FParametersMenu) FParametersMenu->Checked = this->DrawParameters();
  if (FContourMenu) FContourMenu->Checked = this->DrawContours();
  if (FMirrorMenu) FMirrorMenu->Checked = this->Mirrored();
  if (FCurvatureMenu) this->UpdateSurfaceAnalysisMenu(*FCurvatureMenu);
}

template <class TSurfaceBase>
void TReferencedCurveSurfaceOf<TSurfaceBase>::StartEdgeTool(void (*AStart)(TGeometryList&)) {
  // The tools copy the B-spline surfaces of the selection, which this entity answers by query.
  if (this->Owner() == nullptr || !FForm.Surface) return;
  // AStart receives nothing but the list, so the selection is how the tool finds this entity.
  if (!this->Selected()) this->SetSelected(true);
  AStart(*this->Owner());
}

// Writes flags only when they are set and does not end the section, which is left to the caller.
// The draught has three decimals: 4.25 becomes DesignDraught=4.250.
template <class TSurfaceBase>
void TReferencedCurveSurfaceOf<TSurfaceBase>::SaveDisplayKeys(std::ostream& F) const {
  WriteGeometryKeys(F, *this);
  if (this->State().Contains(gsParameters)) WriteGeoLine(F, "DrawParameters=TRUE");
  if (this->State().Contains(gsOutline)) WriteGeoLine(F, "DrawOutline=TRUE");
  if (this->State().Contains(gsContours)) WriteGeoLine(F, "DrawContours=TRUE");
  if (this->State().Contains(gsMirrored)) WriteGeoLine(F, "Mirrored=TRUE");
  if (this->HasStoredDesignDraught())
    WriteGeoLine(F, "DesignDraught=" + FloatToStrFixed(this->GetStoredDesignDraught(), 3));
}

template <class TSurfaceBase>
void TReferencedCurveSurfaceOf<TSurfaceBase>::RejectSelfReferences(const std::vector<TGeometryReference*>& AReferences) {
  // Without a name there is nothing to compare; empty references would otherwise match an unnamed
  // entity.
  if (this->GetName().empty()) return;
  bool Found = false;
  for (TGeometryReference* R : AReferences)
    if (R->Name() == this->GetName()) {
      // All matching references are emptied before the exception is thrown, so a caller that
      // catches it is left with an entity that no longer refers to itself.
      R->SetName("");
      Found = true;
    }
  if (Found) throw Exception("TGeometryReferencesList.Add - Attempting to add owning object to its list of references");
}

// Reads keys up to the first line that is not one. A flag without a key keeps its present state,
// so what a missing key means is settled before this call.
template <class TSurfaceBase>
void TReferencedCurveSurfaceOf<TSurfaceBase>::LoadDisplayKeys(
    std::istream& F, const std::function<void(const std::string&, const std::string&)>& AOther) {
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key) return;
    const std::string Upper = RefSurfUpper(Key->Key);
    const bool True = RefSurfUpper(Key->Value) == "TRUE";
    // A value other than TRUE clears the flag, so DrawContours=FALSE switches contours off.
    auto Flag = [&](TGeomState S) {
      TGeomStates States = this->State();
      States.Set(S, True);
      this->SetState(States);
    };
    if (Upper == "NAME")
      this->SetName(Key->Value);
    else if (Upper == "DRAWPARAMETERS")
      Flag(gsParameters);
    else if (Upper == "DRAWOUTLINE")
      Flag(gsOutline);
    else if (Upper == "DRAWCONTOURS")
      Flag(gsContours);
    else if (Upper == "MIRRORED")
      Flag(gsMirrored);
    else if (Upper == "DESIGNDRAUGHT")
      this->SetStoredDesignDraught(TextToFloat(Key->Value));
    else if (Upper == "COLOR" || Upper == "VISIBLE")
      ReadGeometryKey(*this, *Key);
    else if (AOther)
      AOther(Upper, Key->Value);
  }
}

// The method bodies are in this source file, so the template links only for the bases instantiated
// here. A new base class needs its own line.
template class TReferencedCurveSurfaceOf<TGeoSurface>;
template class TReferencedCurveSurfaceOf<TGeoEditableSurface>;

// ---------------------------------------------------------------------------------------------
// TGeoCreateTwoCurveSurface

TGeoCreateTwoCurveSurface::TGeoCreateTwoCurveSurface(TGeometryList* AList) : TGeoSelector(AList) {}

TGeoCreateTwoCurveSurface::~TGeoCreateTwoCurveSurface() = default;

// Starts from the document's selection: one selected polyline curve becomes the first curve, and
// two become both curves in the order of the list, not of the picking. With none or more than two,
// no curve is taken.
void TGeoCreateTwoCurveSurface::AfterConstruction() {
  if (FOwner != nullptr) {
    std::vector<TGeometry*> Selected;
    for (int I = 0; I < FOwner->Count(); ++I) {
      TGeometry* G = FOwner->GetObject(I);
      if (G->Selected() && G->Style().Contains(gsHasPolyline)) Selected.push_back(G);
    }
    if (Selected.size() == 1) {
      // The fields are set directly instead of through SetCurve1, which would also redraw the
      // list, cancel a selection and update the frame.
      FCurve1 = Selected[0];
      if (SingleCurveGivesPreview()) RegeneratePreview();
    } else if (Selected.size() == 2) {
      FCurve1 = Selected[0];
      FCurve2 = Selected[1];
      RegeneratePreview();
    }
    // The selection is cleared whatever its count was, so that the operation starts with nothing
    // selected.
    FOwner->SelectNone();
  }
  TGeoSelector::AfterConstruction();
}

bool TGeoCreateTwoCurveSurface::AcceptsCurve(int AIndex, const TGeometry* AGeometry) const {
  // One curve cannot fill both places: for place 1 the candidate is compared with FCurve2, for any
  // other index with FCurve1. The curve already in the place itself is still accepted.
  return HasCurveStyle(AGeometry, gsHasPolyline) && AGeometry != (AIndex == 1 ? FCurve2 : FCurve1);
}

void TGeoCreateTwoCurveSurface::CurvesChanged() {
  // The preview is regenerated first so that the redraw and the frame show the new state.
  RegeneratePreview();
  RedrawList();
  CancelSelection();
  UpdateFrame();
}

void TGeoCreateTwoCurveSurface::SetCurve1(TGeometry* Value) {
  // A curve without a polyline is treated like null and empties the place. Setting the same value
  // again does nothing, which avoids a needless rebuild.
  if (!HasCurveStyle(Value, gsHasPolyline)) Value = nullptr;
  if (Value == FCurve1) return;
  FCurve1 = Value;
  CurvesChanged();
}

void TGeoCreateTwoCurveSurface::SetCurve2(TGeometry* Value) {
  if (!HasCurveStyle(Value, gsHasPolyline)) Value = nullptr;
  if (Value == FCurve2) return;
  FCurve2 = Value;
  CurvesChanged();
}

void TGeoCreateTwoCurveSurface::SelectCurve(int AIndex) {
  // The first function filters what can be picked, and the second stores the pick. Storing goes
  // through the setters, whose CurvesChanged also ends this selection.
  StartSelection(&GeometryBaseClass(), [this, AIndex](TGeometry& G) { return AcceptsCurve(AIndex, &G); },
                 [this, AIndex](TGeometry* G) {
                   if (AIndex == 1)
                     SetCurve1(G);
                   else
                     SetCurve2(G);
                 });
  UpdateFrame();
}

// References find their curves by name, so the curves need one before an entity refers to them.
// Names that exist are kept.
void TGeoCreateTwoCurveSurface::NameUnnamedCurves() {
  if (FCurve1 != nullptr && FCurve1->GetName().empty()) FCurve1->InitialiseName("Curve1");
  if (FCurve2 != nullptr && FCurve2->GetName().empty()) FCurve2->InitialiseName("Curve2");
}

TGeometry* TGeoCreateTwoCurveSurface::AddCreated(std::unique_ptr<TGeometry> AEntity, bool ASelect,
                                                  TGeoDraggableFinishRequest ARequest) {
  // The owner is held in a local variable because no member of this operation should be read after
  // ResetOperation. The selection is changed last, on the list alone.
  TGeometryList* List = FOwner;
  TGeometry* Added = List->Add(std::move(AEntity));
  RedrawList();
  ResetOperation(ARequest);
  if (ASelect) {
    List->SelectNone();
    List->Select(Added);
  }
  return Added;
}

TGeometry* TGeoCreateTwoCurveSurface::CreateStaticSurface() {
  // HasPreview must guarantee a mesh or a surface, because the second half uses FPreview.Surface
  // without testing it.
  if (!HasPreview() || FOwner == nullptr) return nullptr;
  if (FPreview.Mesh) {
    auto Entity = std::make_unique<TGeoMesh>();
    // The preview is copied, not handed over, so the new entity has no tie to the operation or to
    // the curves.
    Entity->Mesh().Assign(*FPreview.Mesh);
    Entity->GeometryChange(false);
    return AddCreated(std::move(Entity), SelectsStaticSurface(), dfrReset);
  }
  auto Entity = std::make_unique<TGeoBSurf>();
  Entity->Surface().Assign(*FPreview.Surface);
  Entity->GeometryChange(false);
  return AddCreated(std::move(Entity), SelectsStaticSurface(), dfrReset);
}

void TGeoCreateTwoCurveSurface::HandleMessage(TGeoMessage& AMessage) {
  // The base class handles every message first; after that only changes of the list matter here.
  TGeoSelector::HandleMessage(AMessage);
  if (!AMessage.InheritsFrom(TGeoListChange::ClassInfo) || FOwner == nullptr) return;
  bool Gone = false;
  // The curves are plain pointers that the operation does not own. After a change of the list
  // their addresses are looked up in it without being dereferenced, since the entity may no longer
  // exist, and a curve that has left is forgotten.
  for (TGeometry** Curve : {&FCurve1, &FCurve2})
    if (*Curve != nullptr && !FOwner->Contains(*Curve)) {
      *Curve = nullptr;
      Gone = true;
    }
  // A list change that leaves both curves in place costs no rebuild of the preview.
  if (!Gone) return;
  RegeneratePreview();
  UpdateFrame();
}

void TGeoCreateTwoCurveSurface::SetCursor() {
  if (FViewer != nullptr) FViewer->SetCursor(SelectActive() ? crDefault : crNo);
}

void TGeoCreateTwoCurveSurface::UpdateFrame() {
  if (FFrame != nullptr) FFrame->UpdateFrame();
}

void TGeoCreateTwoCurveSurface::UndrawOperation(IGraphics& View) {
  if (FPreview.Mesh) FPreview.Mesh->DrawPolygon(View);
  if (FPreview.Surface) FPreview.Surface->DrawPolygon(View);
}

void TGeoCreateTwoCurveSurface::DrawOperation(IGraphics& View) {
  TGeoSelector::DrawOperation(View);
  // The line colour is set after the base class has drawn, so the preview appears in the selection
  // colour.
  View.SetLineColor(GeometrySettings().SelectColor);
  if (FPreview.Mesh) FPreview.Mesh->DrawPolygon(View);
  if (FPreview.Surface) FPreview.Surface->DrawPolygon(View);
}

std::vector<std::pair<std::string, TGeometry*>> TwoCurveCandidates(TGeoCreateTwoCurveSurface& ACreator, int AIndex) {
  std::vector<std::pair<std::string, TGeometry*>> Result;
  TGeometryList* List = ACreator.Owner();
  if (List == nullptr) return Result;
  TGeometry* Chosen = AIndex == 1 ? ACreator.Curve1() : ACreator.Curve2();
  for (int I = 0; I < List->Count(); ++I) {
    TGeometry* G = List->GetObject(I);
    if (!ACreator.AcceptsCurve(AIndex, G)) continue;
    // Named, visible curves are listed under their names. The curve already chosen is kept even
    // when it is unnamed or hidden, so that the current choice does not vanish from the
    // candidates.
    if (!G->GetName().empty() && G->Visible() != vmHide)
      Result.emplace_back(G->GetName(), G);
    else if (G == Chosen)
      Result.emplace_back("Unnamed " + G->EntityName(), G);
  }
  return Result;
}

// A null list gives no names, and a null AExcluded excludes nothing. Unnamed entities are left out
// because a name is all the result can carry, while hidden ones are included, unlike in
// TwoCurveCandidates.
std::vector<std::string> ReferencedCurveNames(TGeometryList* AList, const TGeometry* AExcluded, TGeomStyle AStyle) {
  std::vector<std::string> Result;
  if (AList == nullptr) return Result;
  for (int I = 0; I < AList->Count(); ++I) {
    TGeometry* G = AList->GetObject(I);
    if (G != AExcluded && !G->GetName().empty() && G->Style().Contains(AStyle)) Result.push_back(G->GetName());
  }
  return Result;
}

} // namespace hulvane
