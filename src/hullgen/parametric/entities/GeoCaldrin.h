#pragma once
// The document entity of the parametric ship-hull generator. Besides the members every generator
// entity has, "E.Bulb" reads or switches the bulbous bow (the parameter list changes with it).
//
// "cmdCreateTGeoCaldrin" adds one with the default parameters and selects it; "New Caldrin" adds
// one for a script.
#include <memory>

#include "hullgen/parametric/Caldrin.h"
#include "hullgen/parametric/entities/GeoHullGenerator.h"
#include "model/GeometryClasses.h"

namespace hulvane {

class TGeoCaldrin : public TGeoHullGenerator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCaldrin", &TGeoHullGenerator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr int Icon = 52;

  TGeoCaldrin();
  ~TGeoCaldrin() override;

  TCaldrinVisual& Ship() const { return *FShip; }

  TParameters& GeneratorParameters() const override { return FShip->Parameters(); }
  void SetGeneratorParameter(const std::string& AName, const TParameterValue& AValue) override;
  // Switches the bulbous bow; false when it already was so.
  bool SetBulb(bool Value);
  TGeometryHighlightGroup GetHighlightGroup() const override { return hgMesh; }
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

protected:
  TBSplineSurface& Net() const override { return *FShip; }
  bool GeneratorUpToDate() const override { return FEditState == hullgenerator::esMesh; }
  void RunGenerator() override { FShip->Calc(); }
  void GeneratorDefaults() override { FShip->DefaultValues(); }
  int SegmentFactor() const override { return 3; }
  double GeneratorDraught() const override { return FShip->Draught(); }
  void DrawGenerator(IGraphics& View) override;
  void PreviewGenerator(IGraphics& View) override;
  std::unique_ptr<TPolyline> GeneratorPoints() const override { return FShip->SelectPoints(); }
  void AssignGenerator(const TGeoHullGenerator& ASource) override;
  void WriteGenerator(std::ostream& F) const override { FShip->WriteDataToFile(F); }
  void ReadGenerator(std::istream& F) override { FShip->ReadDataFromFile(F); }
  std::vector<std::unique_ptr<TGeometry>> GenerationCurveEntities() const override;
  const char* GenerationCurvesKey() const override { return "DrawBoundaries"; }
  bool IsGenerationCurvesKey(const std::string& AUpperKey) const override { return AUpperKey == "DRAWBOUNDARIES"; }
  bool LoadClearsParameterDrawing() const override { return true; }
  const char* GenerationCurvesCaption() const override { return "Show Boundaries"; }
  const char* MirroredCaption() const override { return "Show Mirrored"; }
  bool EvaluateGenerator(TCommand& ACommand) override;
  std::string ParameterError() const override { return FShip->CurvesError(); }
  // The beam at the waterline, and the midship section that the beam, the draught and the bilge
  // radius make (a flat bottom and side joined by a circular bilge), as asked.
  std::vector<THullGeneratorTarget> GeneratorTargets() const override;

private:
  std::unique_ptr<TCaldrinVisual> FShip;
};

const TGeometryClassDescriptor& GeoCaldrinClass();

} // namespace hulvane
