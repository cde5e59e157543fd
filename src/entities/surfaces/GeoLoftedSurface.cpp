/*
 * Builds one B-spline surface across an ordered set of curves, both as a document entity and as an
 * interactive operation. The entity holds references to its curves, and the reference list calls
 * back when a curve changes, is deleted or is being dragged. Entity and operation share
 * LoftCurveEntities, so the preview and the finished loft come from the same construction. The
 * operation ends either in an entity that goes on following its curves or in an independent
 * B-spline surface copied from the preview. Save and Load depend on the same line order, because
 * the option lines are read by position.
 */
#include "entities/surfaces/GeoLoftedSurface.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "entities/surfaces/GeoBSurf.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/PolylineList.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// Shifts the ASCII letters a to z and passes other bytes through, so the result does not depend on
// the locale. "NodeFit" becomes "NODEFIT", the form the text readers below search for.
std::string LoftUpper(std::string S) {
  for (char& C : S)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return S;
}

class TGeoLoftedSurfaceClass : public TGeometryClassOf<TGeoLoftedSurface> {
public:
  std::string DataClassName() const override { return TGeoLoftedSurface::DataClass; }
  int IconIndex() const override { return TGeoLoftedSurface::Icon; }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    InstallReferencedSurfaceOperation(AGeometryList, CreateOperation<TGeoCreateLoftedSurface>(&AGeometryList));
  }

  // Offers the loft when more than two entities are selected and all of them have a B-spline form.
  // Three selected splines give Selected = 3 and the item appears; a single selected entity
  // without the style turns AllSplines off for the rest of the loop.
  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    int Selected = 0;
    bool AllSplines = true;
    for (int I = 0; I < GeoList.Count(); ++I) {
      TGeometry* G = GeoList.GetObject(I);
      if (!G->Selected()) continue;
      ++Selected;
      AllSplines = AllSplines && G->Style().Contains(gsHasBSpline);
    }
    // AllSplines is still true when nothing is selected, so the count test is also what keeps the
    // item out for an empty selection.
    if (AllSplines && Selected > 2) {
      TGeometryList* List = &GeoList;
      // The separator is added to a menu that already has entries, so that the menu does not begin
      // with a line.
      if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", List, {}));
      SubMenu.Add(CreateGeoMenuItem("Lofted Surface...", List, [this](TObject* Sender) {
        if (auto* Item = dynamic_cast<TGMenuItem*>(Sender); Item != nullptr && Item->FList != nullptr)
          CreateEntity(*Item->FList);
      }));
    }
    PopUpSurfaceMenu(*this, SubMenu, GeoList);
  }

  // A command already answered elsewhere is left alone; otherwise it would be run a second time
  // here.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateLoftedSurface") == cmMatchAll) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }
};

} // namespace

// These words are the file format, so TextToLoftFit has to recognise each of them.
// lfGrevilleAbscissa is stored as "NodeFit", and any value other than the two named cases is
// written as "Uniform".
std::string LoftFitToText(TLoftFit Value) {
  switch (Value) {
    case lfChordLength: return "ChordLength";
    case lfGrevilleAbscissa: return "NodeFit";
    default: return "Uniform";
  }
}

// Searches the whole text instead of a separated value, so Load can pass the complete line
// "LofFit=ChordLength". The key itself contains neither search word and cannot cause a match.
TLoftFit TextToLoftFit(const std::string& Text) {
  const std::string Upper = LoftUpper(Text);
  if (Upper.find("CHORDLENGTH") != std::string::npos) return lfChordLength;
  if (Upper.find("NODEFIT") != std::string::npos) return lfGrevilleAbscissa;
  return lfUniform;
}

std::string EndConditionToText(TLoftEndCondition Value) { return Value == lecBessel ? "Bessel" : "Natural"; }

// Like the fit, this accepts a line with its key still in front. Text without "Bessel", an empty
// line included, reads as the natural condition.
TLoftEndCondition TextToEndCondition(const std::string& Text) {
  return LoftUpper(Text).find("BESSEL") != std::string::npos ? lecBessel : lecNatural;
}

std::unique_ptr<TBSplineSurface> LoftCurveEntities(const std::vector<TGeometry*>& ACurves, TLoftFit AFit,
                                                   TLoftEndCondition AFirst, TLoftEndCondition ALast) {
  // The list takes over each B-spline form through release and frees the forms when the function
  // ends. The order of ACurves becomes the order across the loft, so the same curves in another
  // order give another surface.
  TBSplineList Splines;
  for (TGeometry* Curve : ACurves)
    if (HasCurveStyle(Curve, gsHasBSpline)) Splines.Add(std::unique_ptr<TPolyline>(CurveBSplineForm(*Curve).release()));
  return LoftedSurface(Splines, AFit, AFirst, ALast);
}

const TGeometryClassDescriptor& GeoLoftedSurfaceClass() {
  // One descriptor serves the whole program; it is constructed on the first call.
  static const TGeoLoftedSurfaceClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoLoftedSurface::GeometryClass() const { return GeoLoftedSurfaceClass(); }

// ---------------------------------------------------------------------------------------------
// TGeoLoftedSurface

TGeoLoftedSurface::TGeoLoftedSurface() : FCurves(std::make_unique<TGeometryReferencesList>(this)) {
  // A change in a referenced curve is passed on as a change of the loft itself, which is what
  // makes the surface follow its curves.
  FCurves->OnInvalidating = [this](TGeometry*, TGeometryReference*) { GeometryChange(false); };
  // The list frees the reference after this: the loft goes on through the other curves.
  FCurves->OnDeleting = [this](TGeometry*, TGeometryReference*) { ModifyUndo(); };
  FCurves->OnEditUpdate = [this](TGeometry*, TGeometryReference*, IGraphics& View) { CurveEditUpdate(View); };
}

// The callbacks capture this object, so they are cleared before the list is destroyed. Otherwise
// releasing the references could call GeometryChange or ModifyUndo on a loft that is already being
// taken apart.
TGeoLoftedSurface::~TGeoLoftedSurface() {
  FCurves->OnInvalidating = nullptr;
  FCurves->OnDeleting = nullptr;
  FCurves->OnEditUpdate = nullptr;
  FCurves.reset();
}

// An index outside the list gives nullptr, and so does a reference that has no geometry, so
// callers must test the result even for a valid index.
TGeometry* TGeoLoftedSurface::GetChildren(int Index) const {
  TGeometryReference* R = Index >= 0 && Index < FCurves->Count() ? FCurves->GetReference(Index) : nullptr;
  return R != nullptr ? R->Geometry() : nullptr;
}

void TGeoLoftedSurface::BuildSurface(TReferencedSurfaceForm& AForm) {
  std::vector<TGeometry*> Curves;
  for (int I = 0; I < FCurves->Count(); ++I) Curves.push_back(FCurves->GetReference(I)->Geometry());
  AForm.Surface = LoftCurveEntities(Curves, FLoftFit, FFirstEndCondition, FLastEndCondition);
}

// The loft follows a curve during its drag. UnDraw goes first because it works by drawing the
// existing shape again; once DoUpdate has run, the old shape is no longer there to remove. In
// vmRender mode nothing is done here.
void TGeoLoftedSurface::CurveEditUpdate(IGraphics& View) {
  if (Visible() == vmRender) return;
  UnDraw(View);
  DoUpdate();
  Draw(View);
}

// The three public setters meet here, so each of them makes one undo record and one rebuild, and
// an unchanged set of options makes neither. Undraw and ModifyUndo come before the assignments,
// while the entity still holds the old options and shape.
void TGeoLoftedSurface::SetLoftOption(TLoftFit AFit, TLoftEndCondition AFirst, TLoftEndCondition ALast) {
  if (AFit == FLoftFit && AFirst == FFirstEndCondition && ALast == FLastEndCondition) return;
  Undraw();
  ModifyUndo();
  FLoftFit = AFit;
  FFirstEndCondition = AFirst;
  FLastEndCondition = ALast;
  GeometryChange(true);
  Draw();
}

void TGeoLoftedSurface::SetLoftFit(TLoftFit Value) { SetLoftOption(Value, FFirstEndCondition, FLastEndCondition); }

void TGeoLoftedSurface::SetFirstEndCondition(TLoftEndCondition Value) {
  SetLoftOption(FLoftFit, Value, FLastEndCondition);
}

void TGeoLoftedSurface::SetLastEndCondition(TLoftEndCondition Value) {
  SetLoftOption(FLoftFit, FFirstEndCondition, Value);
}

// A display switch without an undo record. Undraw must run before the flag changes, since UnDraw
// reads the flag to decide whether the control net is on the screen.
void TGeoLoftedSurface::SetDrawControlPolygon(bool Value) {
  if (Value == FDrawControlPolygon) return;
  Undraw();
  FDrawControlPolygon = Value;
  Invalidate();
  Draw();
}

// Works in two passes because deleting shifts the indices behind the deleted entry. Removing 1 and
// 2 out of four curves by index would, after the first deletion, hit the curve that was at 3.
// Indices out of range are ignored, and if none is left there is no undo record.
void TGeoLoftedSurface::RemoveCurves(const std::vector<int>& AIndices) {
  std::vector<TGeometryReference*> Gone;
  for (int I : AIndices)
    if (I >= 0 && I < FCurves->Count()) Gone.push_back(FCurves->GetReference(I));
  if (Gone.empty()) return;
  ModifyUndo();
  Undraw();
  for (TGeometryReference* R : Gone) FCurves->Delete(R);
  Draw();
  GeometryChange(true);
}

// The control net and its crosses come on top of what the base class draws. With no surface built,
// the net is skipped even when the flag is set.
void TGeoLoftedSurface::Draw(IGraphics& View) {
  if (FDrawControlPolygon && BSplineSurface() != nullptr) {
    BSplineSurface()->DrawPolygon(View);
    for (int I = 0; I < BSplineSurface()->Count(); ++I) View.EditHandle(*BSplineSurface()->GetIPoint(I), eiCross);
  }
  TGeoReferencedCurveSurface::Draw(View);
}

// Repeats the drawing calls of Draw for the net, so a change to one of the two must be made in the
// other as well.
void TGeoLoftedSurface::UnDraw(IGraphics& View) {
  if (FDrawControlPolygon && BSplineSurface() != nullptr) {
    BSplineSurface()->DrawPolygon(View);
    for (int I = 0; I < BSplineSurface()->Count(); ++I) View.EditHandle(*BSplineSurface()->GetIPoint(I), eiCross);
  }
  TGeoReferencedCurveSurface::UnDraw(View);
}

IGeometryEditFrame* TGeoLoftedSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TLoftedSurfaceFrame", *this, AOwner);
}

// The items kept in fields are the ones whose state has to be set later; the rest need no pointer.
// Each toggle reads the current state when it is clicked, not when the menu is built.
void TGeoLoftedSurface::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoSurface::PopulateObjectMenu(AObjectMenu);
  AddMenuItem("-", {});
  AddEdgeToolItems();
  AddConversionItems();
  AddMenuItem("Create Calculation Sections", [this](TObject* S) { OnCreateCalculationSections(S); });
  AddMenuItem("-", {});
  FOutlineMenu = AddMenuItem("Show Outline", [this](TObject*) { SetDrawOutline(!DrawOutline()); });
  FControlPolygon =
      AddMenuItem("Show Control Polygon", [this](TObject*) { SetDrawControlPolygon(!DrawControlPolygon()); });
  FParametersMenu = AddMenuItem("Show Parameters", [this](TObject*) { SetDrawParameters(!DrawParameters()); });
  FContourMenu = AddMenuItem("Show Contours", [this](TObject* S) { ShowContoursClick(S); });
  FCalSectionsMenu = AddMenuItem("Show Calculation Sections",
                                 [this](TObject*) { SetDrawCalculationSections(!DrawCalculationSections()); });
  FCurvatureMenu = AddSurfaceAnalysisMenu();
  FMirrorMenu = AddMenuItem("Show Mirrored", [this](TObject*) { SetMirrored(!Mirrored()); });
}

void TGeoLoftedSurface::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeoReferencedCurveSurface::UpdateObjectMenu(AObjectMenu);
  // The pointers are null until PopulateObjectMenu has run, hence the tests.
  if (FControlPolygon) FControlPolygon->Checked = FDrawControlPolygon;
  if (FCalSectionsMenu) FCalSectionsMenu->Checked = DrawCalculationSections();
}

void TGeoLoftedSurface::Assign(const TGeometry& AGeometry) {
  TGeoReferencedCurveSurface::Assign(AGeometry);
  const auto* Other = dynamic_cast<const TGeoLoftedSurface*>(&AGeometry);
  if (Other == nullptr) return;
  FCurves->Assign(*Other->FCurves);
  FLoftFit = Other->FLoftFit;
  FFirstEndCondition = Other->FFirstEndCondition;
  FLastEndCondition = Other->FLastEndCondition;
  FDrawControlPolygon = Other->FDrawControlPolygon;
}

// Writes three option lines, the count and then one name per curve: two curves give "CurveCount=2"
// followed by two bare name lines. The curves themselves are not stored, so the names are what
// ties the loft to them again.
void TGeoLoftedSurface::Save(std::ostream& F) {
  WriteGeoLine(F, std::string("[") + DataClass + "]");
  WriteGeoLine(F, "LofFit=" + LoftFitToText(FLoftFit));
  WriteGeoLine(F, "StartCondition=" + EndConditionToText(FFirstEndCondition));
  WriteGeoLine(F, "EndCondition=" + EndConditionToText(FLastEndCondition));
  WriteGeoLine(F, "CurveCount=" + std::to_string(FCurves->Count()));
  for (int I = 0; I < FCurves->Count(); ++I) WriteGeoLine(F, FCurves->GetReference(I)->Name());
  SaveDisplayKeys(F);
  WriteGeoLine(F, "");
}

// Reading begins below the bracketed class line that Save writes first. The option lines are taken
// by position and their keys are not checked, so a new line in Save needs a matching read at the
// same place.
void TGeoLoftedSurface::Load(std::istream& F) {
  std::string Line;
  ReadGeoLine(F, Line);
  FLoftFit = TextToLoftFit(Line);
  ReadGeoLine(F, Line);
  FFirstEndCondition = TextToEndCondition(Line);
  ReadGeoLine(F, Line);
  FLastEndCondition = TextToEndCondition(Line);
  ReadGeoLine(F, Line);
  const int Count = StrToInt(ReferencedLineValue(Line));
  // Clearing first makes a load into a used entity replace its curves instead of adding to them.
  FCurves->Clear();
  // Every name line is read; a count past the end of the text stops there.
  for (int I = 0; I < Count; ++I) {
    if (!ReadGeoLine(F, Line)) break;
    FCurves->Add(Line);
  }
  LoadDisplayKeys(F, {});
  // The self-reference check works on the complete list, so it follows the loop, and it comes
  // before the change is announced.
  std::vector<TGeometryReference*> Loaded;
  for (int I = 0; I < FCurves->Count(); ++I) Loaded.push_back(FCurves->GetReference(I));
  RejectSelfReferences(Loaded);
  GeometryChange(false);
}

// ---------------------------------------------------------------------------------------------
// TGeoCreateLoftedSurface

TGeoCreateLoftedSurface::TGeoCreateLoftedSurface(TGeometryList* AList) : TGeoMultiSelector(AList) {}

TGeoCreateLoftedSurface::~TGeoCreateLoftedSurface() = default;

// The options go back to their defaults at each start, so choices from an earlier run do not carry
// over.
void TGeoCreateLoftedSurface::InitialiseOperation() {
  TGeoMultiSelector::InitialiseOperation();
  FLoftFit = lfUniform;
  FFirstEndCondition = lecNatural;
  FLastEndCondition = lecNatural;
}

bool TGeoCreateLoftedSurface::IsValidGeometry(TGeometry* AGeometry) { return HasCurveStyle(AGeometry, gsHasBSpline); }

void TGeoCreateLoftedSurface::DrawSelection(TGeometry* AGeometry, IGraphics& View) {
  if (AGeometry != nullptr) AGeometry->DrawRaw(View);
}

// The old preview is dropped first, so with fewer than two usable curves there is none, and
// CreateSurface then returns nullptr. The form is temporary; just its surface is kept.
void TGeoCreateLoftedSurface::SelectionChanged() {
  FSurface.reset();
  std::vector<TGeometry*> Curves;
  for (int I = 0; I < FSelectedObjects->Count(); ++I)
    if (HasCurveStyle(FSelectedObjects->GetObject(I), gsHasBSpline)) Curves.push_back(FSelectedObjects->GetObject(I));
  if (Curves.size() < 2) return;
  TReferencedSurfaceForm Form;
  BuildReferencedForm(Form, [&](TReferencedSurfaceForm& AForm) {
    AForm.Surface = LoftCurveEntities(Curves, FLoftFit, FFirstEndCondition, FLastEndCondition);
  });
  FSurface = std::move(Form.Surface);
}

// A changed option needs the same rebuild as a changed selection. The setters return early on an
// equal value, so this work is done for real changes.
void TGeoCreateLoftedSurface::OptionChanged() {
  SelectionChanged();
  RedrawList();
  UpdateFrame();
}

void TGeoCreateLoftedSurface::SetLoftFit(TLoftFit Value) {
  if (Value == FLoftFit) return;
  FLoftFit = Value;
  OptionChanged();
}

void TGeoCreateLoftedSurface::SetFirstEndCondition(TLoftEndCondition Value) {
  if (Value == FFirstEndCondition) return;
  FFirstEndCondition = Value;
  OptionChanged();
}

void TGeoCreateLoftedSurface::SetLastEndCondition(TLoftEndCondition Value) {
  if (Value == FLastEndCondition) return;
  FLastEndCondition = Value;
  OptionChanged();
}

TGeometry* TGeoCreateLoftedSurface::CreateReferenceSurface() {
  if (FOwner == nullptr || FSelectedObjects->Count() < 2) return nullptr;
  // The list is held in a local variable because it is still needed after ResetOperation has ended
  // the operation.
  TGeometryList* List = FOwner;
  auto Entity = std::make_unique<TGeoLoftedSurface>();
  for (int I = 0; I < FSelectedObjects->Count(); ++I) {
    TGeometry* Curve = FSelectedObjects->GetObject(I);
    if (!HasCurveStyle(Curve, gsHasBSpline)) continue;
    // Save identifies the curves by name, so each pick goes through InitialiseName before it is
    // referenced.
    Curve->InitialiseName("Curve1");
    Entity->Curves().Add(Curve);
  }
  Entity->SetLoftFit(FLoftFit);
  Entity->SetFirstEndCondition(FFirstEndCondition);
  Entity->SetLastEndCondition(FLastEndCondition);
  Entity->SetDrawParameters(true);
  // Ownership passes to the list and Entity is empty afterwards, so the returned pointer is the
  // one to use from here on.
  TGeometry* Added = List->Add(std::move(Entity));
  Added->Draw();
  ResetOperation(dfrFinish);
  List->SelectNone();
  List->Select(Added);
  return Added;
}

// The result holds a copy of the preview and no references, so later changes to the picked curves
// do not reach it.
TGeometry* TGeoCreateLoftedSurface::CreateSurface() {
  if (!FSurface || FOwner == nullptr) return nullptr;
  TGeometryList* List = FOwner;
  auto Entity = std::make_unique<TGeoBSurf>();
  Entity->Surface().Assign(*FSurface);
  Entity->SetDrawParameters(true);
  // The data was assigned directly to the inner surface, behind the entity's back, so the entity
  // has to be told of the change.
  Entity->GeometryChange(false);
  TGeometry* Added = List->Add(std::move(Entity));
  Added->Draw();
  ResetOperation(dfrFinish);
  List->SelectNone();
  List->Select(Added);
  return Added;
}

IGeometryEditFrame* TGeoCreateLoftedSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCurveSelectFrame", *this, AOwner);
}

void TGeoCreateLoftedSurface::UpdateFrame() {
  if (FFrame != nullptr) FFrame->UpdateFrame();
}

// Runs in the reverse order of DrawOperation. The preview shows as its control polygon, and both
// methods must draw the same thing for it to disappear again.
void TGeoCreateLoftedSurface::UndrawOperation(IGraphics& View) {
  TGeoMultiSelector::UndrawOperation(View);
  if (FSurface) FSurface->DrawPolygon(View);
}

void TGeoCreateLoftedSurface::DrawOperation(IGraphics& View) {
  if (FSurface) FSurface->DrawPolygon(View);
  TGeoMultiSelector::DrawOperation(View);
}

} // namespace hulvane
