#pragma once
// The document entity of a monohull generator: it owns one generator whose form curves are
// Crossnet curves of the same document, and shows the generated sections, waterlines and
// buttocks through the loft-surface base, so that the hull is drawn, picked, cut and measured
// like any loft; the base also edits its design curves and fills its object menu. It adds the
// class command, the ".geo" block, diagnostic drawing of the generator's intermediate results
// and the data of the section area graph; its side panel is the "TCNLoftGenerationFrame".
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/entities/GCNLoftSurface.h"
#include "hullgen/monohull/MonohullGenerator.h"
#include "hullgen/monohull/SectionAreaGraph.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"

namespace hulvane {

class TGeoCNLoftGeneration : public TGeoCNLoftSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNLoftGeneration", &TGeoCNLoftSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* EntityTitle = "Crossnet Loft Generator";
  static constexpr int Icon = 83;
  static constexpr const char* DefaultName = "CNLoftGeneration1";

  TGeoCNLoftGeneration();
  ~TGeoCNLoftGeneration() override;

  TCNMonohullGenerator& Generator() const { return *FLoftGenerator; }
  TCNLoftSurfaceRepresentation* Representation() override { return MakeRepresentation(); }

  // The generator's draught, known before any representation exists; the flag stays false
  // until the representation has a draught of its own.
  double GetDesignDraught() override;
  // The generator's draught first, then the representation's.
  void SetDesignDraught(double Value) override;
  // At the draught the entity shows: a representation without a draught of its own takes the
  // generator's (the generated hull's design draught) rather than the middle of its box. A hull
  // whose generation failed answers nothing: "<name> was not generated" is raised rather than
  // figures of lines left from an earlier generation.
  THydrostaticsSummary GetHydrostatics() override;
  TSectionsSummary GetSectionArea() override;

  // Diagnostic drawing of the generator's intermediate results; kept in memory only.
  TCNMonohullGeneratorDebugDrawOptions ExtendedViewOptions() const { return FExtendedViewOptions; }
  void SetExtendedViewOptions(TCNMonohullGeneratorDebugDrawOptions Value);

  // The generation stations as the side panel's grid edits them, each without an undo record,
  // then the hull regenerates and redraws. Inserting before the first station adds the first
  // less one, after the last the last less one; elsewhere the midpoint between the station and
  // its neighbour on that side. Indices outside the list do nothing.
  void InsertGenerationSection(int AIndex, bool AAfter);
  void DeleteGenerationSection(int AIndex);
  void SetGenerationSection(int AIndex, double Value);

  // The section area targets as the side panel's parameter grid shows them, in its order.
  struct TSectionAreaTarget {
    std::string Name;
    std::string Units;
    std::string Category;
    int Decimals = 1;
    bool IsBoolean = false;
    double Value = 0;
    bool Checked = false;
    // The target is a constraint of the generation.
    bool Bold = false;
  };
  std::vector<TSectionAreaTarget> SectionAreaTargets() const;
  // Writes the named target (its generator property, or the entity's design draught), then the
  // hull regenerates and redraws; no undo record. Raises the generator's conversion error.
  void EditSectionAreaTarget(const std::string& AName, double AValue);

  // The last generation's failure, empty when it succeeded. The failure is posted once as an
  // information message; drawing shows what was generated. A hull generated short of its
  // targets is posted once too, as a message whose caption starts with "Warning: ".
  const std::string& GenerationError();
  // Raises the generation failure (after generating when needed), so that a command or a batch
  // run ends with it as its error.
  void RaiseGenerationError();

  // The data of the section area graph, generated first when needed.
  TSectionAreaGraphData SectionAreaGraphData();
  // Fills the section area graph: the designed curve, the nominal and the generated section
  // areas of the generation stations, and the entity's own calculated section area.
  void UpdateSectionAreaCurve(TZtGraphModel& AGraph);

  using TGeoCNLoftSurface::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  // The base's, and the generator's definition (curves by name, stations, sequences, targets).
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  // The "TCNLoftGenerationFrame" side panel from the frame factory; none headless.
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

protected:
  void DoUpdate() override;

private:
  void DrawExtended(IGraphics& View);
  // The generator's settings that its own block does not hold, as key lines after it.
  void SaveGeneratorKeys(std::ostream& F);
  bool LoadGeneratorKey(const TGeoKeyValue& AKey);
  void ReportGenerationError();
  void FollowGeneratorDraught();
  // Raises "<name> was not generated" when the last generation failed.
  void RequireGenerated();

  TCNMonohullGenerator* FLoftGenerator = nullptr;
  TCNMonohullGeneratorDebugDrawOptions FExtendedViewOptions;
  // The failure and the warning last posted, so that each is posted once.
  std::string FPostedError;
  std::string FPostedWarning;
};

// The class descriptor that the program's start-up list registers.
const TGeometryClassDescriptor& GeoCNLoftGenerationClass();

// A new loft generation over the list's curves, in order, with the default stations; added to
// the list, drawn and selected.
TGeoCNLoftGeneration* CreateCNLoftGeneration(TGeometryList& AList, const std::vector<TCNCurve*>& ACurves);

// Installs the network's hooks (the creator and the creation from curves) and the class.
void InstallCNLoftGeneration();

// The first failure of a loft generation of the list (each is generated when needed); empty
// when none failed.
std::string CNLoftGenerationFailure(TGeometryList& AList);

// The section area graph of a generated hull: AGenerator's designed curve and the nominal and
// generated areas of its stations; ACalculated gives the hull's own section area.
TSectionAreaGraphData GeneratorSectionAreaGraphData(const TCNMonohullGenerator& AGenerator,
                                                    std::function<TSectionsSummary()> ACalculated);

} // namespace hulvane
