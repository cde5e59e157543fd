/*
 * Presents a Caldrin hull generator as an entity of the geometry list. A class descriptor creates
 * such entities and answers the class's script commands, while the entity owns the ship object and
 * forwards parameters, drawing, copying and the bulb command to it. The ship reports progress
 * through a callback into the entity, which ties the two lifetimes together. The ship's curves and
 * surface can also be handed out as separate named entities.
 */
#include "hullgen/parametric/entities/GeoCaldrin.h"

#include <numbers>
#include <string>

#include "foundation/Formatting.h"

#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "hullgen/parametric/entities/WiroEntities.h"
#include "kernel/BSpline.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// Stands for the kind of entity rather than one hull, and holds no state of its own, so a single
// shared instance serves every caller.
class TGeoCaldrinClass : public TGeometryClassOf<TGeoCaldrin> {
public:
  std::string DataClassName() const override { return TCaldrin::ClassInfo.Name; }
  std::string EntityName() const override { return "Caldrin"; }
  int IconIndex() const override { return TGeoCaldrin::Icon; }

  // The old selection is dropped first so that the new hull ends up as the only one selected. Add
  // can yield null, in which case nothing is named or selected but the list is still redrawn.
  void CreateEntity(TGeometryList& GeoList) const override {
    GeoList.SelectNone();
    TGeometry* Added = GeoList.Add(std::make_unique<TGeoCaldrin>());
    // Named after its kind, so that the tree and scripts can tell one hull from another.
    if (Added != nullptr) Added->InitialiseName("");
    GeoList.ResizeAndRedraw();
    if (Added != nullptr) GeoList.Select(Added);
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (AnswerNewEntity(ACommand, GeoList, "caldrin", *this)) return;
    // AnswerNewEntity may have dealt with the command without returning true, so the flag is
    // tested again before the next match.
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoCaldrin", false)) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }
};

} // namespace

const TGeometryClassDescriptor& GeoCaldrinClass() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and is the same on every call.
  static const TGeoCaldrinClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoCaldrin::GeometryClass() const { return GeoCaldrinClass(); }

// The curves are calculated before the callback is attached, so messages from this first
// calculation do not reach the entity. The callback captures this and must therefore not outlive
// it; the destructor detaches it.
TGeoCaldrin::TGeoCaldrin() : FShip(std::make_unique<TCaldrinVisual>()) {
  FShip->CalcCurves();
  FShip->SetOnMessage([this](const std::string& AText) { ShowProgressMessage(AText); });
  TGeomStates States = State();
  States.Include(gsParameters);
  SetState(States);
}

// The representation is released while the ship still exists. The callback is then cleared because
// the ship, a member, is destroyed only after this body and could otherwise call into a partly
// destroyed entity.
TGeoCaldrin::~TGeoCaldrin() {
  FRepresentation.reset();
  FShip->SetOnMessage({});
}

void TGeoCaldrin::SetGeneratorParameter(const std::string& AName, const TParameterValue& AValue) {
  FShip->SetParameterValue(AName, AValue);
}

// Returns whether the setting changed, which lets the caller skip a regeneration when the same
// value is assigned again.
bool TGeoCaldrin::SetBulb(bool Value) {
  if (Value == FShip->HasBulb()) return false;
  FShip->SetHasBulb(Value);
  return true;
}

void TGeoCaldrin::DrawGenerator(IGraphics& View) {
  // The ship keeps its own mirror flag, so the entity's current one is copied over before each
  // drawing.
  FShip->Mirrored = Mirrored();
  FShip->DrawBoundaries(View);
}

void TGeoCaldrin::PreviewGenerator(IGraphics& View) {
  FShip->Mirrored = Mirrored();
  FShip->PreviewDrawBoundaries(View);
}

void TGeoCaldrin::AssignGenerator(const TGeoHullGenerator& ASource) {
  // The cast is unchecked: the caller must pass another TGeoCaldrin.
  FShip->AssignCaldrin(static_cast<const TGeoCaldrin&>(ASource).Ship());
}

// True means the command was answered here, even when the answer is an error. Any form but the
// assignment reads the current setting. An assignment regenerates only when the value changes and
// the curves then report no error; with an error the text goes to the command and the hull is not
// regenerated.
bool TGeoCaldrin::EvaluateGenerator(TCommand& ACommand) {
  if (!ACommand.Match("*.Bulb", vtBoolean, false)) return false;
  if (ACommand.Format() != cfDotEquals) {
    ACommand.Return(FShip->HasBulb());
    return true;
  }
  if (SetBulb(ACommand.AssignedValue()->BoolValue())) {
    if (!FShip->CurvesError().empty()) {
      ACommand.Error(FShip->CurvesError());
      return true;
    }
    Regenerate();
  }
  ACommand.Return();
  return true;
}

// Three small helpers wrap a polyline, a spline or a polyline list in the matching entity, and all
// pass through Named, which adds the "Caldrin." prefix. The caller owns the entities returned.
std::vector<std::unique_ptr<TGeometry>> TGeoCaldrin::GenerationCurveEntities() const {
  std::vector<std::unique_ptr<TGeometry>> Result;
  auto Named = [&](std::unique_ptr<TGeometry> AEntity, const std::string& AName) {
    AEntity->SetName("Caldrin." + AName);
    Result.push_back(std::move(AEntity));
  };
  auto Line = [&](const std::string& AName, const TPolyline& ALine) {
    auto E = std::make_unique<TGeoPline>();
    E->AssignPastedData(ALine);
    Named(std::move(E), AName);
  };
  auto Spline = [&](const std::string& AName, const TBSpline& ACurve) {
    auto E = std::make_unique<TGeoBSpline>();
    E->AssignPastedData(ACurve);
    Named(std::move(E), AName);
  };
  auto List = [&](const std::string& AName, const TPolylineList& AList) {
    auto E = std::make_unique<TGeoPList>();
    E->AssignPastedData(AList);
    Named(std::move(E), AName);
  };
  TCaldrinVisual& S = *FShip;
  Line("iXParamL", S.XParamL());
  Line("iXParamF", S.XParamF());
  Spline("Stem", S.Stem());
  Spline("Stern", S.Stern());
  Spline("DeckLine", S.Deckline());
  Spline("MidSection", S.MidSection());
  Spline("Transom", S.Transom());
  Spline("SternSide", S.SternSide());
  Spline("Deck", S.Deck());
  Spline("BowFlatTangenet", S.BowFlatTangent());
  Spline("BowFullness", S.BowFullNessCurve());
  Spline("AftFlatTangent", S.AftFlatTangent());
  Spline("AftFullNess", S.AftFullness());
  Spline("Projection", S.Projection());
  Spline("FullStern", S.FullStern());
  TPolylineList Columns;
  for (int I = 0; I < S.ColCount(); ++I) {
    // The list takes ownership of what is added, so each column is copied and the ship keeps its
    // own.
    auto Copy = std::make_unique<TPolyline>();
    Copy->Assign(*S.GetColumn(I));
    Columns.Add(std::move(Copy));
  }
  List("Columns", Columns);
  List("Verts", S.Verts());
  const std::pair<const char*, TBSplineList*> Blenders[] = {
      {"BowBlenders", &S.BowBlenders()}, {"AftBlenders", &S.AftBlenders()}, {"Bls", &S.BlendingSplines()}};
  // The index from 0 becomes part of the name, as in "Caldrin.BowBlenders(0)"; an empty list adds
  // no entity.
  for (const auto& [Name, Curves] : Blenders)
    for (int I = 0; I < Curves->Count(); ++I)
      Spline(std::string(Name) + "(" + std::to_string(I) + ")", *Curves->GetBSpline(I));
  auto Surface = std::make_unique<TGeoBSurf>();
  Surface->AssignPastedData(static_cast<const TBSplineSurface&>(S));
  Named(std::move(Surface), "Surface");
  return Result;
}

std::vector<THullGeneratorTarget> TGeoCaldrin::GeneratorTargets() const {
  const TCaldrin& C = *FShip;
  const double R = C.BilgeRadius();
  std::vector<THullGeneratorTarget> T;
  T.push_back({"Beam", C.Beam(), [](const THydrostaticsSummary& H) { return H.Bwl; }, 0});
  // Beam times draught, less what two rounded bilges cut off. Each quarter circle leaves R² -
  // πR²/4 of its corner square empty, together (2 - π/2)R². A beam of 20, a draught of 8 and a
  // radius of 2 give 160 - 1.717 = 158.283.
  T.push_back({"Midship area of the bilge radius " + FloatToStrFixed(R, 3),
               C.Beam() * C.Draught() - (2 - std::numbers::pi / 2) * R * R,
               [](const THydrostaticsSummary& H) { return H.MaxSecArea; }, 0});
  return T;
}

IGeometryEditFrame* TGeoCaldrin::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCaldrinFrame", *this, AOwner);
}

} // namespace hulvane
