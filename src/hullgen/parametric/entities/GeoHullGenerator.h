#pragma once
// The shared half of the document entities of the two parametric hull generators (the yacht and
// the ship generator). Such an entity is a surface entity whose surface is the generator's control
// net: until the hull is generated it shows the generator's construction curves, afterwards it
// draws, contours, analyses and exports the net like any other surface entity.
//
// Generation happens in Calc (on demand, after a parameter change with interactive update, or in
// the entity's update before the first drawing of an interactive entity), never inside a drawing
// routine. Progress texts go to the console and to the edit frame's status line.
//
// Script members of every such entity ("E" is its name): "E.InteractiveUpdate", "E.Generate",
// "E.Parameters.Count", "E.Parameters[i]", "E.Parameters[i].Name", "E.Parameters[i].Description"
// and "E.<parameter name>".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entities/surfaces/GeoSurface.h"
#include "foundation/Parameters.h"
#include "hydrostatics/ZtHydro.h"

namespace hulvane {

class TBSplineSurface;
class TPolyline;

namespace hullgenerator {
// esPreview: the hull is not generated, only the construction curves mean anything; esMesh: the
// control net is generated (or was loaded).
enum TEditState : uint8_t { esPreview, esMesh };
} // namespace hullgenerator

// A target the user asked of a generator, read before it generates, and how to measure it on the
// hydrostatics of the surface it generated. Positions (centres) are held to half a percent of
// Scale, the others to half a percent of what was asked.
struct THullGeneratorTarget {
  std::string Name;
  double Asked = 0;
  std::function<double(const THydrostaticsSummary&)> Reached;
  double Scale = 0;
};

// What the generator's edit frame shows of the entity's work.
class IHullGeneratorFrame {
public:
  virtual void ShowStatus(const std::string& AText) = 0;

protected:
  ~IHullGeneratorFrame() = default;
};

class TGeoHullGenerator : public TGeoSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoHullGenerator", &TGeoSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  static constexpr const char* UngeneratedText = "\xC2\xAB\xC2\xAB Hull Ungenerated \xC2\xBB\xC2\xBB";
  static constexpr const char* CompleteText = "\xC2\xAB\xC2\xAB Hull Complete \xC2\xBB\xC2\xBB";

  TGeoHullGenerator();

  hullgenerator::TEditState EditState() const { return FEditState; }
  void SetEditState(hullgenerator::TEditState Value) { FEditState = Value; }
  bool DrawGenerationCurves() const { return FDrawGenerationCurves; }
  // When different: erased, stored, invalidated, drawn.
  void SetDrawGenerationCurves(bool Value);
  bool InteractiveUpdate() const { return FInteractiveUpdate; }
  void SetInteractiveUpdate(bool Value) { FInteractiveUpdate = Value; }

  // The generator's parameters (the grid's dataset "Design").
  virtual TParameters& GeneratorParameters() const = 0;
  // The parameter of that name (or caption) takes the value through the generator's setter.
  virtual void SetGeneratorParameter(const std::string& AName, const TParameterValue& AValue) = 0;
  // Generates the hull: the net, its segments, esMesh, the draught when the representation has
  // none, the geometry change and the drawing. A failure passes on; the state stays.
  virtual void Calc();
  // The generator's defaults; the entity is marked ungenerated.
  virtual void DefaultValues();
  // After a parameter change: Calc with interactive update, else back to esPreview (erased).
  void Regenerate();
  // Sets one parameter with an undo record, then Regenerate.
  void EditParameter(const std::string& AName, const TParameterValue& AValue);
  // The generator's progress handler: the frame's status, a console line, the screen repainted.
  void ShowProgressMessage(const std::string& AText);

  // Replaces the entity by a B-spline surface or mesh entity holding its net (one update).
  void ConvertToBSplineSurface();
  void ConvertToMesh();
  // Replaces the entity by one entity per generation curve (one update).
  void ExplodeGenerationCurves();

  // --- entity overrides
  TObject* GetData() const override;
  TGeometryHighlightGroup GetHighlightGroup() const override;
  bool RequiresPurge() override { return false; }
  using TGeoSurface::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Evaluate(TCommand& ACommand) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  // A hull not generated for its parameters (esPreview: a parameter changed without interactive
  // update, or never generated) raises "<name> was not generated" rather than measure the net of
  // an earlier generation.
  void RequireMeasurable() override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;

protected:
  // The generator as a surface (its control net).
  virtual TBSplineSurface& Net() const = 0;
  virtual bool GeneratorUpToDate() const = 0;
  // The generator's own generation; raises on failure.
  virtual void RunGenerator() = 0;
  virtual void GeneratorDefaults() = 0;
  virtual int SegmentFactor() const = 0;
  virtual double GeneratorDraught() const = 0;
  virtual void DrawGenerator(IGraphics& View) = 0;
  virtual void PreviewGenerator(IGraphics& View) = 0;
  virtual std::unique_ptr<TPolyline> GeneratorPoints() const = 0;
  virtual void AssignGenerator(const TGeoHullGenerator& ASource) = 0;
  virtual void WriteGenerator(std::ostream& F) const = 0;
  virtual void ReadGenerator(std::istream& F) = 0;
  // The generation curves as entities, in their order.
  virtual std::vector<std::unique_ptr<TGeometry>> GenerationCurveEntities() const = 0;
  // The key of the generation-curve flag in the block and the keys read for it (upper case).
  virtual const char* GenerationCurvesKey() const = 0;
  virtual bool IsGenerationCurvesKey(const std::string& AUpperKey) const = 0;
  // Whether loading switches parameter drawing off before reading the keys.
  virtual bool LoadClearsParameterDrawing() const { return false; }
  // The caption of the generation-curve item of the object menu and of the mirror item.
  virtual const char* GenerationCurvesCaption() const = 0;
  virtual const char* MirroredCaption() const = 0;
  // Items between "Explode Generation Curves" and the view items (the yacht's project import).
  virtual void PopulateGeneratorItems() {}
  // Script members of the generator itself; true when answered.
  virtual bool EvaluateGenerator(TCommand&) { return false; }
  // A parameter change left the generator unable to generate: the reason, else empty.
  virtual std::string ParameterError() const { return {}; }
  // The targets the generated surface is to hold, read before generating; none by default.
  virtual std::vector<THullGeneratorTarget> GeneratorTargets() const { return {}; }
  // The generated surface, measured, misses targets that the generator's construction reached:
  // the generator is set to ask for them again, corrected by what the surface lost, and answers
  // true to be run once more (APass counts from 0). False by default.
  virtual bool AimAtSurface(const std::vector<THullGeneratorTarget>&, const THydrostaticsSummary&, int) {
    return false;
  }
  // The generation is done: rows that show values reached show the measured surface's.
  virtual void ShowReached(const std::vector<THullGeneratorTarget>&, const THydrostaticsSummary&) {}
  static constexpr int MaxSurfacePasses = 3;

  void DoUpdate() override;
  TMaxMin CalculateBoundsBox() override;
  // Draws the construction curves rather than (or besides) the surface.
  bool ShowsGenerationCurves();

  hullgenerator::TEditState FEditState = hullgenerator::esPreview;
  bool FDrawGenerationCurves = true;
  bool FInteractiveUpdate = true;
  // The last generation started from the drawing road failed; cleared by a parameter change.
  bool FDrawingFailed = false;

private:
  // The generation itself, without drawing: the net, its segments, esMesh and the draught.
  void GenerateNet();
  // The generator's passes: the first, and those that aim its construction at what the surface
  // lost. Raises on failure, the state as the failing pass left it.
  void GenerateNetPasses(const std::vector<THullGeneratorTarget>& Targets);
  // Posts, for each target the measured surface misses by more than half a percent, "Warning:
  // <target> target <asked> not met: the surface reaches <value>".
  void ReportMissedTargets(const std::vector<THullGeneratorTarget>& ATargets, const THydrostaticsSummary& ASurface);
  // The net's segments: the generator's factor times its rows and columns.
  void SetNetSegments();
  void ReplaceByNet(bool AsMesh);
  TGMenuItem *FExtPolygon = nullptr, *FExtBSurf = nullptr, *FExtMesh = nullptr, *FExtContours = nullptr;
  TGMenuItem *FCalSections = nullptr, *FExplodeMenu = nullptr, *FBoundaryMenu = nullptr, *FOutlineMenu = nullptr;
  TGMenuItem *FParametersMenu = nullptr, *FContourMenu = nullptr, *FCalSectionsMenu = nullptr;
  TGMenuItem *FCurvatureMenu = nullptr, *FMirrorMenu = nullptr;
};

} // namespace hulvane
