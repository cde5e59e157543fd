/*
 * Makes a ruled surface between two curves available as a document entity, as an interactive
 * creation step, and through the menu and a script command. BuildRuledForm holds the one rule for
 * what the two curves yield, and both the entity and the creator's preview call it, so the preview
 * matches what is created. The entity keeps its curves by reference, saves them by name and
 * deletes itself when either is deleted. The divisions and the knuckle angle only affect the mesh
 * form, so changing them rebuilds nothing while the form is a B-spline surface.
 */
#include "entities/surfaces/GeoRuledSurface.h"

#include <algorithm>
#include <istream>
#include <numbers>
#include <ostream>

#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurfaceConstruction.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

class TGeoRuledSurfaceClass : public TGeometryClassOf<TGeoRuledSurface> {
public:
  std::string DataClassName() const override { return TGeoRuledSurface::DataClass; }
  int IconIndex() const override { return TGeoRuledSurface::Icon; }

  void CreateEntity(TGeometryList& AGeometryList) const override {
    InstallReferencedSurfaceOperation(AGeometryList, CreateOperation<TGeoCreateRuledSurface>(&AGeometryList));
  }

  // The creation item needs exactly two selected entities that both have a polyline form. The
  // count is tested as well because AllCurves stays true for an empty selection; three selected
  // curves give Selected == 3 and no item.
  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    int Selected = 0;
    bool AllCurves = true;
    for (int I = 0; I < GeoList.Count(); ++I) {
      TGeometry* G = GeoList.GetObject(I);
      if (!G->Selected()) continue;
      ++Selected;
      AllCurves = AllCurves && G->Style().Contains(gsHasPolyline);
    }
    if (AllCurves && Selected == 2) {
      TGeometryList* List = &GeoList;
      if (SubMenu.Count() > 0) SubMenu.Add(CreateGeoMenuItem("-", List, {}));
      // The callback keeps a pointer to this descriptor, which is a function-local static and so
      // outlives the menu. The list is taken from the clicked item.
      SubMenu.Add(CreateGeoMenuItem("Ruled Surface...", List, [this](TObject* Sender) {
        if (auto* Item = dynamic_cast<TGMenuItem*>(Sender); Item != nullptr && Item->FList != nullptr)
          CreateEntity(*Item->FList);
      }));
    }
    PopUpSurfaceMenu(*this, SubMenu, GeoList);
  }

  // A command that another class has already processed is left alone; otherwise the script command
  // starts the same interactive operation as the menu item.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoRuledSurface") == cmMatchAll) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }
};

} // namespace

const TGeometryClassDescriptor& GeoRuledSurfaceClass() {
  static const TGeoRuledSurfaceClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoRuledSurface::GeometryClass() const { return GeoRuledSurfaceClass(); }

void BuildRuledForm(TGeometry* ACurve1, TGeometry* ACurve2, int ADivisions, double AKnuckleAngle,
                    TReferencedSurfaceForm& AForm) {
  // With a curve missing the form is left exactly as the caller passed it.
  if (ACurve1 == nullptr || ACurve2 == nullptr) return;
  if (HasCurveStyle(ACurve1, gsHasBSpline) && HasCurveStyle(ACurve2, gsHasBSpline)) {
    // The B-spline form is preferred. A B-spline curve paired with one that has only a polyline
    // form still gives a mesh if both have polylines; if the two share no form, nothing is built.
    AForm.Surface = RuledSurface(*CurveBSplineForm(*ACurve1), *CurveBSplineForm(*ACurve2));
  } else if (HasCurveStyle(ACurve1, gsHasPolyline) && HasCurveStyle(ACurve2, gsHasPolyline)) {
    // The mesh interpolates by Divisions - 1: fewer than two rows cannot span the two curves.
    AForm.Mesh = RuledMesh(*CurvePolylineForm(*ACurve1), *CurvePolylineForm(*ACurve2),
                           std::clamp(ADivisions, 2, MaxReferencedSurfaceRows), AKnuckleAngle);
  }
}

// ---------------------------------------------------------------------------------------------
// TGeoRuledSurface

TGeoRuledSurface::TGeoRuledSurface()
    : FCurve1(std::make_unique<TGeometryReference>(this)), FCurve2(std::make_unique<TGeometryReference>(this)),
      FKnuckleAngle(std::numbers::pi / 4) {
  // A ruled surface cannot outlive either of its curves.
  auto Deleting = [this](TGeometry*, TGeometryReference*) {
    // The undo record is taken while the entity is still in place. Nothing may follow DeleteSelf
    // here, since the entity may be gone by then.
    ModifyUndo();
    DeleteSelf();
  };
  InstallReferenceHandlers(*FCurve1, Deleting);
  InstallReferenceHandlers(*FCurve2, Deleting);
}

TGeoRuledSurface::~TGeoRuledSurface() {
  // The handlers were installed for this entity, so they are cleared on both references before
  // either is released; a late notification can then not reach a half-destroyed object.
  for (TGeometryReference* R : {FCurve1.get(), FCurve2.get()}) {
    R->OnInvalidating = nullptr;
    R->OnDeleting = nullptr;
    R->OnEditUpdate = nullptr;
  }
  FCurve1.reset();
  FCurve2.reset();
}

// Index 1 is the second curve; any other index gives the first.
TGeometry* TGeoRuledSurface::GetChildren(int Index) const {
  return Index == 1 ? FCurve2->Geometry() : FCurve1->Geometry();
}

// Both setters end here, passing the current value of the option they do not change. Without a
// mesh the new values are merely stored, with no undo record and no redraw, because a B-spline
// form does not depend on them.
void TGeoRuledSurface::SetRuledOption(int ADivisions, double AKnuckleAngle) {
  if (ADivisions == FDivisions && AKnuckleAngle == FKnuckleAngle) return;
  if (FForm.Mesh) {
    // Must come before the fields change, so that the undo record holds the old values.
    ModifyUndo();
    FDivisions = ADivisions;
    FKnuckleAngle = AKnuckleAngle;
    Invalidate();
    Redraw();
  } else {
    FDivisions = ADivisions;
    FKnuckleAngle = AKnuckleAngle;
  }
}

void TGeoRuledSurface::SetDivisions(int Value) { SetRuledOption(std::max(Value, 2), FKnuckleAngle); }

void TGeoRuledSurface::SetKnuckleAngle(double Value) { SetRuledOption(FDivisions, Value); }

void TGeoRuledSurface::BuildSurface(TReferencedSurfaceForm& AForm) {
  // The curves are bound one after the other, each saying so on the console: as two arguments of
  // one call they would bind in whatever order the compiler evaluates them.
  TGeometry* First = FCurve1->Geometry();
  TGeometry* Second = FCurve2->Geometry();
  BuildRuledForm(First, Second, FDivisions, FKnuckleAngle, AForm);
}

IGeometryEditFrame* TGeoRuledSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TRuledSurfaceFrame", *this, AOwner);
}

// An entity of another kind contributes only what the base class copies. The built form is not
// copied here, only the references and options it is built from.
void TGeoRuledSurface::Assign(const TGeometry& AGeometry) {
  TGeoReferencedCurveSurface::Assign(AGeometry);
  const auto* Other = dynamic_cast<const TGeoRuledSurface*>(&AGeometry);
  if (Other == nullptr) return;
  FCurve1->Assign(*Other->FCurve1);
  FCurve2->Assign(*Other->FCurve2);
  FDivisions = Other->FDivisions;
  FKnuckleAngle = Other->FKnuckleAngle;
}

// The two curve lines must stay first and in this order, because Load reads them by position; the
// keys after them are found by name.
void TGeoRuledSurface::Save(std::ostream& F) {
  WriteGeoLine(F, std::string("[") + DataClass + "]");
  WriteGeoLine(F, "Curve1=" + FCurve1->Name());
  WriteGeoLine(F, "Curve2=" + FCurve2->Name());
  WriteGeoLine(F, "Divisions=" + std::to_string(FDivisions));
  WriteGeoLine(F, "KnuckleAngle=" + FloatToFileReal(FKnuckleAngle));
  SaveDisplayKeys(F);
  WriteGeoLine(F, "");
}

void TGeoRuledSurface::Load(std::istream& F) {
  std::string Line;
  ReadGeoLine(F, Line);
  FCurve1->SetName(ReferencedLineValue(Line));
  ReadGeoLine(F, Line);
  FCurve2->SetName(ReferencedLineValue(Line));
  // The handler compares upper-case spellings although Save writes "Divisions=", so it relies on
  // the keys arriving in upper case.
  LoadDisplayKeys(F, [this](const std::string& AKey, const std::string& AValue) {
    if (AKey == "DIVISIONS")
      // The mesh divides by Divisions - 1: a file value below 2 is read as 2.
      FDivisions = std::max(StrToInt(AValue), 2);
    else if (AKey == "KNUCKLEANGLE")
      FKnuckleAngle = TextToFloat(AValue);
  });
  // Checked only after both names and all keys are in; the change notification comes last so that
  // it acts on the complete state.
  RejectSelfReferences({FCurve1.get(), FCurve2.get()});
  GeometryChange(false);
}

// ---------------------------------------------------------------------------------------------
// TGeoCreateRuledSurface

TGeoCreateRuledSurface::TGeoCreateRuledSurface(TGeometryList* AList)
    : TGeoCreateTwoCurveSurface(AList), FKnuckleAngle(std::numbers::pi / 4) {}

void TGeoCreateRuledSurface::RegeneratePreview() {
  BuildReferencedForm(FPreview, [this](TReferencedSurfaceForm& AForm) {
    BuildRuledForm(FCurve1, FCurve2, FDivisions, FKnuckleAngle, AForm);
  });
}

// The value is clamped before it is compared, so asking for 1 while 2 is set counts as no change.
// The frame is updated even without a mesh, since it shows the value either way.
void TGeoCreateRuledSurface::SetDivisions(int Value) {
  Value = std::max(Value, 2);
  if (Value == FDivisions) return;
  FDivisions = Value;
  if (FPreview.Mesh) {
    RegeneratePreview();
    RedrawList();
  }
  UpdateFrame();
}

void TGeoCreateRuledSurface::SetKnuckleAngle(double Value) {
  if (Value == FKnuckleAngle) return;
  FKnuckleAngle = Value;
  if (FPreview.Mesh) {
    RegeneratePreview();
    RedrawList();
  }
  UpdateFrame();
}

TGeometry* TGeoCreateRuledSurface::CreateDynamicSurface() {
  if (!HasPreview() || FOwner == nullptr) return nullptr;
  // Done before the entity takes its references, because Save records a curve by nothing but its
  // name.
  NameUnnamedCurves();
  auto Entity = std::make_unique<TGeoRuledSurface>();
  Entity->Curve1().SetGeometry(FCurve1);
  Entity->Curve2().SetGeometry(FCurve2);
  Entity->SetDivisions(FDivisions);
  Entity->SetKnuckleAngle(FKnuckleAngle);
  // Ownership of the new entity passes to AddCreated here, so Entity must not be used afterwards.
  return AddCreated(std::move(Entity), true, dfrReset);
}

IGeometryEditFrame* TGeoCreateRuledSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateRuledSurfaceFrame", *this, AOwner);
}

} // namespace hulvane
