#pragma once
// Section area curves: for one hull-like entity, how the immersed area of its calculation
// sections varies along the length at each of a list of draughts, shown as half areas, full
// areas, areas over the largest area of the draught, or local section coefficients Cx (area over
// immersed breadth times depth). The draughts and the kind live in a hidden settings entity bound
// to the analysed entity and saved with the document; the results fill the display-free chart
// (one curve per draught) and grid (one column per draught, one row per calculation section).
//
// In a run without windows the command "SectionAreaCurves", with the analysed entity selected,
// finds or makes the settings entity, calculates and writes the table's copy text on the console.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "analysis/GeoDataAssociation.h"
#include "hydrostatics/UnderwaterSections.h"

namespace hulvane {

class TArray;
class TDoubleSeries;
class TPolylineList;
class TZtGridBase;
class TZtGraphModel;

enum TGeoSectionAreaCurveType : uint8_t { sacHalfArea, sacFullArea, sacProportion, sacCx };
inline constexpr int SectionAreaCurveTypeCount = 4;

// "sacHalfArea" … "sacCx".
std::string SectionAreaCurveTypeToString(TGeoSectionAreaCurveType AType);
// The type whose name equals the text with or without its "sac" prefix, in any case; -1 for none.
int StringToSectionAreaCurveType(const std::string& AText);

class TGeoSectionAreaCurves : public TGeoDataAssociation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoSectionAreaCurves", &TGeoDataAssociation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  // No draughts, half areas.
  TGeoSectionAreaCurves();
  ~TGeoSectionAreaCurves() override;

  // The list as range text (typed form).
  std::string Draughts() const;
  // A text the value-list syntax accepts and that differs from the present one replaces the list
  // and reports a change; anything else changes nothing.
  void SetDraughts(const std::string& Value);
  TGeoSectionAreaCurveType AnalysisType() const { return FAnalysisType; }
  void SetAnalysisType(TGeoSectionAreaCurveType Value);

  // "[TSectionAreaCurvesDataAssociation]", "Geometry=", "Draughts=" ("." decimals),
  // "AnalysisType=" and the type's name, an empty line.
  void Save(std::ostream& F) override;
  // Three lines by position, each value after its first "=": the analysed entity, the draughts,
  // the type. A type name that matches none keeps half areas.
  void Load(std::istream& F) override;
  // The script members Draughts and AnalysisType (strings).
  void Evaluate(TCommand& ACommand) override;

private:
  std::unique_ptr<TDoubleSeries> FDraughts;
  TGeoSectionAreaCurveType FAnalysisType = sacHalfArea;
};

// Block tag "TSectionAreaCurvesDataAssociation"; answers the command "SectionAreaCurves".
const TGeometryClassDescriptor& GeoSectionAreaCurvesClass();
void RegisterSectionAreaCurvesClasses();

// The records of one waterplane along the length: one per calculation section in X order (a
// section the waterplane leaves dry has zero area, breadth and depth) and, between two
// neighbouring sections of which one is immersed and the other dry, a record of zero area at the
// interpolated end of the immersed length, which no calculation section shares.
std::vector<TSectionSummary> SectionAreaRecords(TPolylineList& Sections, double Draught);
// The value a record shows for the type; MaxArea is the largest area of its draught. Cx is 0 for
// a section of no breadth or depth, the proportion 0 at a draught without area.
double SectionAreaValue(const TSectionSummary& Section, TGeoSectionAreaCurveType AType, double MaxArea);
// The chart's title and vertical-axis title for the type.
std::string SectionAreaGraphTitle(TGeoSectionAreaCurveType AType);
std::string SectionAreaAxisTitle(TGeoSectionAreaCurveType AType);

// Called before each draught with its index, the number of draughts and the draught.
using TSectionAreaProgress = std::function<void(int Index, int Count, double Draught)>;

// Every draught (ascending) into one unsorted series named "Draught <d>" and one column of the
// grid, whose rows are the calculation sections (headed by their X) and whose cells hold a value
// only where a record lies at exactly that section's X. The chart's titles and vertical axis
// follow the type.
void CalculateSectionAreaCurves(TPolylineList& Sections, const TArray& Draughts, TGeoSectionAreaCurveType AType,
                                TZtGridBase& Grid, TZtGraphModel& Graph, const TSectionAreaProgress& Progress = {});

// The settings entity of the analysed entity in the list, made from the entity's design draught
// and added to the list when there is none.
TGeoSectionAreaCurves* FindOrAddSectionAreaCurves(TGeometryList& AList, TGeometry& AEntity);
// The calculation the settings ask for on the entity's calculation sections. Raises with the
// parser's message when the draught list cannot be read, and when the entity has no sections.
void CalculateSectionAreaCurves(TGeoSectionAreaCurves& Settings, TGeometry& AEntity, TZtGridBase& Grid,
                                TZtGraphModel& Graph, const TSectionAreaProgress& Progress = {});

} // namespace hulvane
