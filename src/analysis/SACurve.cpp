/*
 * Computes section area curves along the length for a list of draughts and puts them both in a
 * grid and in a graph. The settings entity keeps the draughts and the curve type, saves and loads
 * them as a block of the geometry file and answers script commands on them. A calculation takes
 * the sections of the associated geometry, builds one sorted list of records per draught with
 * SectionAreaRecords and turns each record into a plotted value with SectionAreaValue. The grid
 * has a row per non-empty section and a column per draught, while a curve may hold further points
 * at the ends of the immersed length.
 */
#include "analysis/SACurve.h"

#include <algorithm>
#include <istream>

#include "analysis/CrossCurves.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGrid.h"
#include "controls/ZtGridClipboard.h"
#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "foundation/ValueLists.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/SectionsSummary.h"
#include "kernel/PolylineList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// The names must stand in the order of the enum's values, because the index found for a text is
// cast straight to the enum. They are also the words used in saved files and scripts.
const TOrdinalTypeInfo& SectionAreaCurveTypeInfo() {
  static const TOrdinalTypeInfo Info{
      okEnumeration, "TGeoSectionAreaCurveType", {"sacHalfArea", "sacFullArea", "sacProportion", "sacCx"}, nullptr};
  return Info;
}

std::string SectionAreaLengthUnit() { return DesignUnitsToString(DesignUnits()); }

class TGeoSectionAreaCurvesClass : public TGeometryClassOf<TGeoSectionAreaCurves> {
public:
  // Save writes this name as the block's header, so changing it changes the file format.
  std::string DataClassName() const override { return "TSectionAreaCurvesDataAssociation"; }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    RunAnalysisTableCommand(ACommand, GeoList, "SectionAreaCurves", "Section area curves",
                            [](TGeometryList& AList, TGeometry& AEntity, TZtGridBase& AGrid, std::string& ATitle) {
                              // The calculation needs a graph to fill, but the table command uses
                              // just its title; the curves go when the function returns.
                              TZtGraphModel Graph;
                              CalculateSectionAreaCurves(*FindOrAddSectionAreaCurves(AList, AEntity), AEntity, AGrid,
                                                         Graph);
                              // The title is set near the end of the calculation, so it must be
                              // read afterwards.
                              ATitle = Graph.Title();
                            });
  }
};

// The text after the first "=" of a line, the whole line without one.
std::string PositionalValue(const std::string& ALine) {
  // Splitting at the first "=" keeps later ones in the value: "Geometry=A=B" gives "A=B".
  const size_t Equals = ALine.find('=');
  return Equals == std::string::npos ? ALine : ALine.substr(Equals + 1);
}

// A record of no area at a dry calculation section.
TSectionSummary DrySection(double X) {
  TSectionSummary S;
  S.X = X;
  S.Size.Clear();
  // Set after Clear, which would otherwise wipe them; the box then spans just this X.
  S.Size.MinX = S.Size.MaxX = X;
  return S;
}

void SetTypeAxis(TZtGraphModel& Graph, TGeoSectionAreaCurveType AType) {
  Graph.SetTitle(SectionAreaGraphTitle(AType));
  TZtAxis& Y = Graph.YAxis();
  Y.SetTitle(SectionAreaAxisTitle(AType));
  // Areas have no natural upper limit, so their axis scales itself. The flags are set on each run
  // because the graph may have been used for a ratio before.
  if (AType == sacHalfArea || AType == sacFullArea) {
    Y.SetAutoMin(true);
    Y.SetAutoMax(true);
    Y.SetAutoGap(true);
  } else {
    Y.SetMax(1.0);
    Y.SetGap(0.1);
  }
}

} // namespace

std::string SectionAreaCurveTypeToString(TGeoSectionAreaCurveType AType) {
  return EnumerationToString(SectionAreaCurveTypeInfo(), AType, false);
}

int StringToSectionAreaCurveType(const std::string& AText) {
  // A negative result means that the text names no type; callers must test for it before casting.
  return StringToEnumeration(SectionAreaCurveTypeInfo(), Trim(AText));
}

const TGeometryClassDescriptor& GeoSectionAreaCurvesClass() {
  // Built at the first call, so registration does not depend on the order in which static objects
  // are initialised.
  static const TGeoSectionAreaCurvesClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoSectionAreaCurves::GeometryClass() const { return GeoSectionAreaCurvesClass(); }

void RegisterSectionAreaCurvesClasses() { RegisterGeometryClass(GeoSectionAreaCurvesClass()); }

// ---------------------------------------------------------------------------------------------
// The settings entity

TGeoSectionAreaCurves::TGeoSectionAreaCurves() : FDraughts(std::make_unique<TDoubleSeries>()) {}

TGeoSectionAreaCurves::~TGeoSectionAreaCurves() = default;

std::string TGeoSectionAreaCurves::Draughts() const { return FDraughts->ToString(); }

void TGeoSectionAreaCurves::SetDraughts(const std::string& Value) { SetSeriesText(*FDraughts, Value, *this); }

void TGeoSectionAreaCurves::SetAnalysisType(TGeoSectionAreaCurveType Value) {
  // Setting the same type again must not report a change of the geometry.
  if (Value == FAnalysisType) return;
  FAnalysisType = Value;
  GeometryChange(false);
}

// Load takes the values by position and does not look at the keys, so the order of these lines is
// part of the format.
void TGeoSectionAreaCurves::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, "Geometry=" + AssociatedName());
  WriteGeoLine(F, "Draughts=" + FDraughts->ToStringF());
  WriteGeoLine(F, "AnalysisType=" + SectionAreaCurveTypeToString(FAnalysisType));
  WriteGeoLine(F, "");
}

// Starts after the block's header. A block that ends early leaves the remaining fields as they
// were.
void TGeoSectionAreaCurves::Load(std::istream& F) {
  std::string Line;
  // Each line only while the block lasts: a block cut short must not swallow the next header.
  if (F.peek() == '[' || !ReadGeoLine(F, Line)) return;
  FAssociatedGeometry->SetName(PositionalValue(Line));
  if (F.peek() == '[' || !ReadGeoLine(F, Line)) return;
  FDraughts->FromStringF(PositionalValue(Line));
  if (F.peek() == '[' || !ReadGeoLine(F, Line)) return;
  const int Type = StringToSectionAreaCurveType(PositionalValue(Line));
  // An unknown name becomes sacHalfArea instead of failing the load. The field is written
  // directly, so loading reports no change here.
  FAnalysisType = Type >= 0 && Type < SectionAreaCurveTypeCount ? static_cast<TGeoSectionAreaCurveType>(Type)
                                                                  : sacHalfArea;
}

void TGeoSectionAreaCurves::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.Draughts", vtString, true)) {
    if (ACommand.IsAssignment()) {
      const std::string Value = ACommand.AssignedValue()->StringValue();
      std::string Message;
      // The text is checked before it is stored, so a bad assignment ends in an error and the old
      // draughts stay.
      if (!TDoubleSeries::Validate(Value, Message)) {
        ACommand.Error(Message);
        return;
      }
      SetDraughts(Value);
      ACommand.Return();
    } else {
      // Quoted, so the answer has the form of a string in a script.
      ACommand.Return("\"" + Draughts() + "\"");
    }
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.AnalysisType", vtString, true)) {
    if (ACommand.IsAssignment()) {
      const std::string Value = ACommand.AssignedValue()->StringValue();
      const int Type = StringToSectionAreaCurveType(Value);
      // Unlike Load, a script gets an error for an unknown type instead of the default.
      if (Type < 0) {
        ACommand.Error("\"" + Value + "\" is not a section area analysis type");
        return;
      }
      SetAnalysisType(static_cast<TGeoSectionAreaCurveType>(Type));
      ACommand.Return();
    } else {
      ACommand.Return("\"" + SectionAreaCurveTypeToString(FAnalysisType) + "\"");
    }
    return;
  }
  if (ACommand.Processed()) return;
  // Commands that match neither property go on to the base class.
  TGeoDataAssociation::Evaluate(ACommand);
}

// ---------------------------------------------------------------------------------------------
// The calculation

std::vector<TSectionSummary> SectionAreaRecords(TPolylineList& Sections, double Draught) {
  std::vector<TSectionSummary> Records;
  // The records are copied out below because the summary is destroyed when the function returns.
  std::unique_ptr<TSectionsSummary> Summary = Sections.CalculateSectionSummary(WaterplaneAtDraught(Draught));
  // The summary keeps the immersed sections and the ends of the immersed length; the sections it
  // dropped as dry come back with no area, so that every calculation section has its record.
  for (int I = 0; I < Summary->Count(); ++I) Records.push_back(*Summary->GetSection(I));
  // Fixed before dry records are appended, so the search below looks at immersed ones alone. Its
  // iterators are taken anew for each section, since push_back may move the storage.
  const size_t Immersed = Records.size();
  for (const auto& P : Sections) {
    // A section without points has no position to report and gets no record.
    if (P->Count() == 0) continue;
    const double X = P->X();
    const bool Found = std::any_of(Records.begin(), Records.begin() + static_cast<std::ptrdiff_t>(Immersed),
                                   [X](const TSectionSummary& S) { return S.X == X; });
    if (!Found) Records.push_back(DrySection(X));
  }
  // Puts the appended dry records in their place along the length. Being stable, it keeps an
  // immersed record's order among others at the same X.
  std::stable_sort(Records.begin(), Records.end(),
                   [](const TSectionSummary& A, const TSectionSummary& B) { return A.X < B.X; });
  return Records;
}

// For an area of 45, a depth of 5, a beam of 10 and a largest area of 60, the four types give
// 22.5, 45, 0.75 and 0.9.
double SectionAreaValue(const TSectionSummary& Section, TGeoSectionAreaCurveType AType, double MaxArea) {
  switch (AType) {
  case sacHalfArea: return Section.Area / 2;
  case sacFullArea: return Section.Area;
  // At a draught that immerses nothing the largest area is 0, and the curve is flat at 0 instead
  // of dividing by it.
  case sacProportion: return MaxArea > 0 ? Section.Area / MaxArea : 0;
  // A dry section has neither depth nor beam and counts as 0.
  case sacCx: return Section.Depth != 0 && Section.Beam != 0 ? Section.Area / (Section.Depth * Section.Beam) : 0;
  }
  return 0;
}

std::string SectionAreaGraphTitle(TGeoSectionAreaCurveType AType) {
  switch (AType) {
  case sacHalfArea: return "Half Section Area";
  case sacFullArea: return "Section Area";
  case sacProportion: return "Area/MaxArea";
  case sacCx: return "Local Section Area Coefficient";
  }
  return {};
}

std::string SectionAreaAxisTitle(TGeoSectionAreaCurveType AType) {
  switch (AType) {
  case sacHalfArea:
  // The two escaped bytes are the UTF-8 superscript two. A hexadecimal digit straight after them
  // would be read as part of the escape.
  case sacFullArea: return "Area (" + SectionAreaLengthUnit() + "\xC2\xB2)";
  case sacProportion: return "Area/MaxArea";
  case sacCx: return "Cx";
  }
  return {};
}

void CalculateSectionAreaCurves(TPolylineList& Sections, const TArray& Draughts, TGeoSectionAreaCurveType AType,
                                TZtGridBase& Grid, TZtGraphModel& Graph, const TSectionAreaProgress& Progress) {
  // Sorts a copy, so the caller's draughts keep their order while columns and curves follow the
  // sorted one.
  TArray Sorted(Draughts.Values());
  Sorted.Sort();
  const int N = Sorted.Count();
  // Keeps the order of the sections, so the rows are not sorted by X even though the curves are.
  std::vector<double> RowX;
  for (const auto& P : Sections)
    if (P->Count() > 0) RowX.push_back(P->X());
  const std::string L = SectionAreaLengthUnit();

  TZtSeriesList& List = Graph.Series();
  List.BeginUpdate();
  Grid.BeginUpdate();
  try {
    List.Clear();
    // Columns come first: 3 draughts and 21 sections give 4 columns and 22 rows, headers included.
    Grid.SetGridSize(N + 1, static_cast<int32_t>(RowX.size()) + 1);
    Grid.SetFixedRows(1);
    Grid.SetFixedColumns(1);
    Grid.GetCell(0, 0).SetValue(TZtGridValue{Format("X [%s]", L)});
    for (int I = 0; I < N; ++I) {
      TZtCell& Header = Grid.GetCell(I + 1, 0);
      Header.SetValue(TZtGridValue{Format("%0.3f [%s]", Sorted.Values()[static_cast<size_t>(I)], L)});
      Header.SetAlignment(laCentre);
    }
    for (size_t J = 0; J < RowX.size(); ++J) {
      TZtCell& Header = Grid.GetCell(0, static_cast<int32_t>(J) + 1);
      Header.SetFormat(lfText);
      Header.SetValue(TZtGridValue{Format("%0.3f", RowX[J])});
      Header.SetAlignment(laCentre);
      for (int I = 0; I < N; ++I) {
        TZtCell& Cell = Grid.GetCell(I + 1, static_cast<int32_t>(J) + 1);
        Cell.SetFormat(lfText);
        // Blanks what an earlier run may have left, since the loop below fills just the cells for
        // which a record is found.
        Cell.SetValue(TZtGridValue{std::string()});
        Cell.SetAlignment(laCentre);
        Cell.SetFontStyle(0);
      }
    }
    for (int I = 0; I < N; ++I) {
      const double Draught = Sorted.Values()[static_cast<size_t>(I)];
      // Called before the draught is computed, with a zero-based index; an empty callback is
      // skipped.
      if (Progress) Progress(I, N, Draught);
      const std::vector<TSectionSummary> Records = SectionAreaRecords(Sections, Draught);
      // Taken anew for each draught, so every proportion curve with an immersed section peaks at
      // 1.
      double MaxArea = 0;
      for (const TSectionSummary& S : Records)
        if (S.Area > MaxArea) MaxArea = S.Area;
      TZtSeries* Series = List.Add("Draught " + FloatToStr(Draught));
      // The records already come in order of X.
      Series->SetSorted(false);
      for (const TSectionSummary& S : Records) {
        const double Value = SectionAreaValue(S, AType, MaxArea);
        Series->Add(S.X, Value);
        for (size_t J = 0; J < RowX.size(); ++J) {
          // Compares exactly, and an end of the immersed length that lies between sections matches
          // no row: it is plotted but not listed. Sections that share an X both get the value.
          if (RowX[J] != S.X) continue;
          TZtCell& Cell = Grid.GetCell(I + 1, static_cast<int32_t>(J) + 1);
          Cell.SetFormat(lfNumeric);
          Cell.FloatFormat().SetFormat(ffFixed);
          Cell.FloatFormat().SetPrecision(10);
          Cell.FloatFormat().SetDigits(3);
          Cell.SetAlignment(laRightJustify);
          Cell.SetValue(TZtGridValue{Value});
        }
      }
    }
    Graph.XAxis().SetTitle("X (" + L + ")");
    SetTypeAxis(Graph, AType);
  } catch (...) {
    // Both updates must be closed on an exception too, or the grid and the series would stay in
    // their updating state.
    Grid.EndUpdate();
    List.EndUpdate();
    throw;
  }
  Grid.EndUpdate();
  List.EndUpdate();
}

TGeoSectionAreaCurves* FindOrAddSectionAreaCurves(TGeometryList& AList, TGeometry& AEntity) {
  return FindOrAddDraughtSettings<TGeoSectionAreaCurves>(AList, AEntity);
}

void CalculateSectionAreaCurves(TGeoSectionAreaCurves& Settings, TGeometry& AEntity, TZtGridBase& Grid,
                                TZtGraphModel& Graph, const TSectionAreaProgress& Progress) {
  const std::string Text = Settings.Draughts();
  TArray Draughts;
  std::string Message;
  // Bad text or missing sections raise before the grid or graph is touched, so the previous
  // results remain.
  if (!Draughts.FromString(Text, Message)) throw Exception(Message);
  TPolylineList* Sections = AEntity.GetCalculationSections();
  if (Sections == nullptr) throw Exception(AEntity.GetName() + " has no calculation sections");
  CalculateSectionAreaCurves(*Sections, Draughts, Settings.AnalysisType(), Grid, Graph, Progress);
}

} // namespace hulvane
