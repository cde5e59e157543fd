#pragma once
// The document entity of the parametric yacht-hull generator. Besides the members every
// generator entity has, its object menu imports the parameters of a yacht project file (".mlp").
//
// "cmdCreateTGeoMarlune" adds one with the default parameters, its form curves updated, and
// selects it; "New Marlune" adds one for a script.
#include <memory>

#include "hullgen/parametric/Marlune.h"
#include "hullgen/parametric/entities/GeoHullGenerator.h"
#include "model/GeometryClasses.h"

namespace hulvane {

class TGeoMarlune : public TGeoHullGenerator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoMarlune", &TGeoHullGenerator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr int Icon = 51;

  TGeoMarlune();
  ~TGeoMarlune() override;

  TMarlune& Yacht() const { return *FYacht; }

  TParameters& GeneratorParameters() const override { return FYacht->Parameters(); }
  void SetGeneratorParameter(const std::string& AName, const TParameterValue& AValue) override;
  // Asks for a project file through the platform's open dialog and imports it; false when
  // cancelled.
  bool ImportMarluneProject();
  // The project file's parameters, one undo record, then Regenerate.
  void ImportMarluneProject(const std::string& AFileName);
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

protected:
  TBSplineSurface& Net() const override { return *FYacht; }
  bool GeneratorUpToDate() const override { return FYacht->Updated(); }
  void RunGenerator() override { FYacht->Update(); }
  void GeneratorDefaults() override { FYacht->DefaultValues(); }
  int SegmentFactor() const override { return 9; }
  double GeneratorDraught() const override { return FYacht->Tc(); }
  void DrawGenerator(IGraphics& View) override;
  void PreviewGenerator(IGraphics& View) override;
  std::unique_ptr<TPolyline> GeneratorPoints() const override { return FYacht->SelectPoints(); }
  void AssignGenerator(const TGeoHullGenerator& ASource) override;
  void WriteGenerator(std::ostream& F) const override { FYacht->WriteDataToFile(F); }
  void ReadGenerator(std::istream& F) override { FYacht->ReadDataFromFile(F); }
  std::vector<std::unique_ptr<TGeometry>> GenerationCurveEntities() const override;
  const char* GenerationCurvesKey() const override { return "DrawGenerationCurves"; }
  bool IsGenerationCurvesKey(const std::string& AUpperKey) const override {
    // The earlier name of the key is still read.
    return AUpperKey == "DRAWGENERATIONCURVES" || AUpperKey == "DRAWBOUNDARIES";
  }
  const char* GenerationCurvesCaption() const override { return "Show Generation Curves"; }
  const char* MirroredCaption() const override { return "Mirrored"; }
  void PopulateGeneratorItems() override;
  // Cp, Cm, Cwp, the waterline's length and beam and the centres of buoyancy and flotation (in
  // percent of the waterline length from its forward end), as asked.
  std::vector<THullGeneratorTarget> GeneratorTargets() const override;
  // Cp and LCB: the surface loses a little of what the curves were matched to (its net is laid
  // through the curves' points), so the curves are matched again to the target corrected by the
  // loss, while they reach what they are asked.
  bool AimAtSurface(const std::vector<THullGeneratorTarget>& ATargets, const THydrostaticsSummary& ASurface,
                    int APass) override;
  // The Cp and LCB rows show the surface's values, as the warnings name them.
  void ShowReached(const std::vector<THullGeneratorTarget>& ATargets, const THydrostaticsSummary& ASurface) override;

private:
  std::unique_ptr<TMarlune> FYacht;
  // What the curves were last asked for while aiming at the surface's targets.
  double FAimCp = 0, FAimLCB = 0;
};

const TGeometryClassDescriptor& GeoMarluneClass();

} // namespace hulvane
