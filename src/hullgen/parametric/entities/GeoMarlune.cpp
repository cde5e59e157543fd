/*
 * Wraps a parametric yacht hull generator as a document entity: FYacht holds the parameters and
 * form curves, and the entity passes parameter changes, drawing, copying and project import on to
 * it. The descriptor class at the top makes such entities from a menu command or a script.
 * GeneratorTargets pairs asked values with functions that read the reached ones from a surface's
 * hydrostatics; AimAtSurface uses the pairs to correct what the curves are asked for, and
 * ShowReached writes the outcome back. Aiming has to begin with pass 0, because that pass seeds
 * the running aims which later passes add to.
 */
#include "hullgen/parametric/entities/GeoMarlune.h"

#include <cmath>
#include <string>

#include "entities/curves/GeoBSpline.h"
#include "foundation/PlatformServices.h"
#include "hullgen/parametric/entities/WiroEntities.h"
#include "kernel/BSpline.h"
#include "model/GeometryList.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

class TGeoMarluneClass : public TGeometryClassOf<TGeoMarlune> {
public:
  std::string DataClassName() const override { return TMarlune::ClassInfo.Name; }
  std::string EntityName() const override { return "Marlune"; }
  int IconIndex() const override { return TGeoMarlune::Icon; }

  // The form curves are brought up to date before the list takes ownership of the entity. The old
  // selection is cleared first, so the new hull ends up as the one selected; a null result from
  // Add skips naming and selecting.
  void CreateEntity(TGeometryList& GeoList) const override {
    auto Entity = std::make_unique<TGeoMarlune>();
    Entity->Yacht().UpdateCurves();
    GeoList.SelectNone();
    TGeometry* Added = GeoList.Add(std::move(Entity));
    // Named after its kind, so that the tree and scripts can tell one hull from another.
    if (Added != nullptr) Added->InitialiseName("");
    GeoList.ResizeAndRedraw();
    if (Added != nullptr) GeoList.Select(Added);
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (AnswerNewEntity(ACommand, GeoList, "marlune", *this)) return;
    // Catches a command that was marked as processed although the call above returned false.
    if (ACommand.Processed()) return;
    if (ACommand.Match("cmdCreateTGeoMarlune", false)) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }
};

} // namespace

const TGeometryClassDescriptor& GeoMarluneClass() {
  // Built on the first call and kept for the rest of the program, so callers can hold on to the
  // reference.
  static const TGeoMarluneClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoMarlune::GeometryClass() const { return GeoMarluneClass(); }

TGeoMarlune::TGeoMarlune() : FYacht(std::make_unique<TMarlune>()) {
  // The handler captures this entity, so it has to be taken off again before the entity is gone.
  FYacht->SetOnMessage([this](const std::string& AText) { ShowProgressMessage(AText); });
}

TGeoMarlune::~TGeoMarlune() {
  // The inherited representation would otherwise outlive FYacht, since a derived class's own
  // members are destroyed before those of its base. Clearing the handler keeps the generator from
  // calling into a half-destroyed entity.
  FRepresentation.reset();
  FYacht->SetOnMessage({});
}

void TGeoMarlune::SetGeneratorParameter(const std::string& AName, const TParameterValue& AValue) {
  FYacht->SetParameterValue(AName, AValue);
}

void TGeoMarlune::DrawGenerator(IGraphics& View) {
  // The mirror setting belongs to the entity; the generator gets its copy just before it draws.
  FYacht->SetMirrored(Mirrored());
  FYacht->DrawCurves(View);
}

void TGeoMarlune::PreviewGenerator(IGraphics& View) {
  FYacht->SetMirrored(Mirrored());
  FYacht->PreviewDraw(View);
}

void TGeoMarlune::AssignGenerator(const TGeoHullGenerator& ASource) {
  // The cast is unchecked: the caller must pass another TGeoMarlune.
  FYacht->AssignMarlune(static_cast<const TGeoMarlune&>(ASource).Yacht());
}

std::vector<std::unique_ptr<TGeometry>> TGeoMarlune::GenerationCurveEntities() const {
  std::vector<std::unique_ptr<TGeometry>> Result;
  auto Add = [&](const std::string& AName, const TFormCurve& ACurve) {
    auto Curve = std::make_unique<TGeoBSpline>();
    // Each curve becomes an entity of its own, with a name such as "Marlune.Section(0)" for the
    // first section.
    Curve->AssignPastedData(ACurve.Curve());
    Curve->SetName("Marlune." + AName);
    Result.push_back(std::move(Curve));
  };
  Add("Sheerline", FYacht->SheerLine());
  Add("Profile", FYacht->Profile());
  Add("Waterline", FYacht->Waterline());
  Add("DiagonalA", FYacht->Diagonal1());
  Add("DiagonalB", FYacht->Diagonal2());
  Add("DiagonalC", FYacht->Diagonal3());
  Add("Transom", FYacht->Transom());
  for (int I = 0; I < FYacht->SectionCount(); ++I)
    Add("Section(" + std::to_string(I) + ")", FYacht->GetSection(I));
  return Result;
}

std::vector<THullGeneratorTarget> TGeoMarlune::GeneratorTargets() const {
  const TMarlune& Y = *FYacht;
  // Read once and captured by value, as the functions in the result are called after this method
  // has returned. With Aft 1 and Lwl 10, X = 11 gives 0 percent, X = 6 gives 50 and X = 1 gives
  // 100; a zero length gives 0 instead of a division by zero.
  const double Aft = Y.AftOverhang(), Lwl = Y.Lwl();
  // A position along the waterline in percent of its length from its forward end.
  const auto Percent = [Aft, Lwl](double X) { return Lwl != 0 ? (1 - (X - Aft) / Lwl) * 100 : 0.0; };
  std::vector<THullGeneratorTarget> T;
  T.push_back({"Cp", Y.Cp(), [](const THydrostaticsSummary& H) { return H.Cp; }, 0});
  T.push_back({"Cm", Y.Cm(), [](const THydrostaticsSummary& H) { return H.Cm; }, 0});
  T.push_back({"Cwp", Y.Cwp(), [](const THydrostaticsSummary& H) { return H.Cwp; }, 0});
  T.push_back({"LWL", Y.Lwl(), [](const THydrostaticsSummary& H) { return H.Lwl; }, 0});
  T.push_back({"BWL", Y.Bwl(), [](const THydrostaticsSummary& H) { return H.Bwl; }, 0});
  T.push_back({"LCB", Y.LCB(), [Percent](const THydrostaticsSummary& H) { return Percent(H.X); }, 100});
  T.push_back({"LCF", Y.Lcf(), [Percent](const THydrostaticsSummary& H) { return Percent(H.Lcf); }, 100});
  return T;
}

namespace {

// The pointer refers into ATargets and is valid as long as that vector is unchanged; an unknown
// name gives nullptr.
const THullGeneratorTarget* MarluneTarget(const std::vector<THullGeneratorTarget>& ATargets, const char* AName) {
  for (const THullGeneratorTarget& T : ATargets)
    if (T.Name == AName) return &T;
  return nullptr;
}

// How closely the surface is held to the Cp and LCB asked: half the last digit the parameters show
// of Cp, a twentieth of a percent of the waterline length for the centre.
constexpr double MarluneCpHeld = 5e-4, MarluneLCBHeld = 0.05;

} // namespace

bool TGeoMarlune::AimAtSurface(const std::vector<THullGeneratorTarget>& ATargets, const THydrostaticsSummary& ASurface,
                               int APass) {
  // Returns true when the curves have new values to be matched to, false when aiming should stop.
  // The shortfall is added to the previous aim, not to the asked value: with Cp 0.560 asked and
  // 0.556 reached the next aim is 0.564, and if that reaches 0.559 the one after is 0.565.
  const THullGeneratorTarget* Cp = MarluneTarget(ATargets, "Cp");
  const THullGeneratorTarget* LCB = MarluneTarget(ATargets, "LCB");
  if (Cp == nullptr || LCB == nullptr) return false;
  TMarlune& Y = *FYacht;
  if (APass == 0) {
    FAimCp = Cp->Asked;
    FAimLCB = LCB->Asked;
  }
  // Curves that could not reach what they were asked (a Cp beyond the construction) are at their
  // limit: asking them for more changes nothing.
  if (std::fabs(Y.Cp() - FAimCp) > MarluneCpHeld || std::fabs(Y.LCB() - FAimLCB) > MarluneLCBHeld) return false;
  const double CpReached = Cp->Reached(ASurface), LCBReached = LCB->Reached(ASurface);
  // A NaN would pass the closeness test below as "not held" and then stay in the running aims.
  if (!std::isfinite(CpReached) || !std::isfinite(LCBReached)) return false;
  if (std::fabs(CpReached - Cp->Asked) <= MarluneCpHeld && std::fabs(LCBReached - LCB->Asked) <= MarluneLCBHeld)
    return false;
  FAimCp += Cp->Asked - CpReached;
  FAimLCB += LCB->Asked - LCBReached;
  // From here the generator's Cp and LCB hold the corrected aims, so the wanted values must be
  // read from ATargets and not from Y.
  Y.SetCp(FAimCp);
  Y.SetLCB(FAimLCB);
  return true;
}

void TGeoMarlune::ShowReached(const std::vector<THullGeneratorTarget>& ATargets, const THydrostaticsSummary& ASurface) {
  const THullGeneratorTarget* Cp = MarluneTarget(ATargets, "Cp");
  const THullGeneratorTarget* LCB = MarluneTarget(ATargets, "LCB");
  if (Cp == nullptr || LCB == nullptr) return;
  const double CpReached = Cp->Reached(ASurface), LCBReached = LCB->Reached(ASurface);
  if (!std::isfinite(CpReached) || !std::isfinite(LCBReached)) return;
  // A target the surface holds as closely as it is aimed at keeps the value asked, so that the
  // same parameters, saved and read again, generate the same surface.
  FYacht->ShowReached(std::fabs(CpReached - Cp->Asked) <= MarluneCpHeld ? Cp->Asked : CpReached,
                      std::fabs(LCBReached - LCB->Asked) <= MarluneLCBHeld ? LCB->Asked : LCBReached);
}

void TGeoMarlune::PopulateGeneratorItems() {
  AddMenuItem("-", {});
  AddMenuItem("Import Parameters from Marlune Project...", [this](TObject*) { ImportMarluneProject(); });
}

bool TGeoMarlune::ImportMarluneProject() {
  TFileDialogOptions Options;
  Options.Title = "Import Marlune Project File";
  Options.DefaultExtension = "mlp";
  Options.Filters = {{"Marlune Project (*.mlp)", "*.mlp"}};
  const std::vector<std::string> Names = PlatformServices().OpenFileDialog(Options);
  // An empty list or an empty first name counts as cancelled, before an undo record is made.
  if (Names.empty() || Names.front().empty()) return false;
  ImportMarluneProject(Names.front());
  return true;
}

void TGeoMarlune::ImportMarluneProject(const std::string& AFileName) {
  {
    // The inner block ends the busy cursor before the redraw. ModifyUndo precedes the load so that
    // the record holds the parameters as they were.
    TBusyCursor Busy;
    ModifyUndo();
    FYacht->LoadFromMarluneProject(AFileName);
    Regenerate();
  }
  if (Owner() != nullptr) Owner()->ResizeAndRedraw();
}

IGeometryEditFrame* TGeoMarlune::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TMarluneFrame", *this, AOwner);
}

} // namespace hulvane
