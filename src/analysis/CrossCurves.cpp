/*
 * Computes righting levers for one hull at a list of draughts and heel angles, and lays them out
 * as a table or as two charts. The settings entity holds both lists and the centre of gravity
 * height; its texts are parsed into arrays, a loading condition is balanced for each draught, and
 * the curves land in TCrossCurveData, one slot per draught. The fill functions only read that
 * data, so a calculation has to come first. A slot can stay empty: the table and the KN chart then
 * refuse the whole set, while the GZ chart skips just that draught. The batch command runs the
 * same chain and prints the table on the console.
 */
#include "analysis/CrossCurves.h"

#include <cmath>
#include <istream>

#include "analysis/ZtHydroResults.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGrid.h"
#include "controls/ZtGridClipboard.h"
#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "foundation/ValueLists.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/LoadingConditions.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

constexpr double CrossCurveRadToDeg = 180.0 / M_PI;
const char* const DegreeSign = "\xC2\xB0";

std::string CrossCurveLengthUnit() { return DesignUnitsToString(DesignUnits()); }

class TGeoCrossCurvesClass : public TGeometryClassOf<TGeoCrossCurves> {
public:
  std::string DataClassName() const override { return "TCrossCurvesDataAssociation"; }

  // Running the command can change the document, because a settings entity is added when the
  // selected entity has none. The title argument is left unset, so only the table is printed.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    RunAnalysisTableCommand(ACommand, GeoList, "CrossCurves", "Cross curves",
                            [](TGeometryList& AList, TGeometry& AEntity, TZtGridBase& AGrid, std::string&) {
                              TCrossCurveData Data;
                              CalculateCrossCurves(*FindOrAddCrossCurves(AList, AEntity), AEntity, Data);
                              // One draught without a curve is enough to end here, since the table
                              // needs the same number of angles for every draught.
                              if (!FillCrossCurvesTable(Data, AGrid))
                                throw Exception("No cross curves could be calculated for " + AEntity.GetName());
                            });
  }
};

void NumberColumn(TZtGridBase& Grid, int Column, int Digits) {
  ztgrid::TZtFloatFormat& F = Grid.GetColumn(Column).FloatFormat();
  F.SetFormat(ffFixed);
  F.SetDigits(Digits);
}

// The list text parsed as the calculation takes it; raises with the validator's message.
TArray ParsedList(const std::string& AText, const std::string& AWhat) {
  std::string Message;
  // Tested ahead of the validator so that an empty list is reported by name, as in "The draught
  // list is empty".
  if (AText.empty()) throw Exception("The " + AWhat + " list is empty");
  if (!TDoubleArray::Validate(AText, Message)) throw Exception(Message);
  TArray Result;
  Result.FromString(AText);
  return Result;
}

} // namespace

const TGeometryClassDescriptor& GeoCrossCurvesClass() {
  static const TGeoCrossCurvesClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoCrossCurves::GeometryClass() const { return GeoCrossCurvesClass(); }

void RegisterCrossCurvesClasses() { RegisterGeometryClass(GeoCrossCurvesClass()); }

// Shared by table analyses: ARun fills a local grid and may set a title, and nothing is printed
// until it has returned. An Exception from ARun therefore leaves no partial table on the console
// and becomes the command's error.
void RunAnalysisTableCommand(TCommand& ACommand, TGeometryList& AList, const char* ACommandText,
                             const std::string& AWhat, const TAnalysisTableRun& ARun) {
  if (ACommand.Processed() || ACommand.Format() == cfIdentifierQuery) return;
  if (ACommand.Match(ACommandText) != cmMatchAll) return;
  TGeometry* Entity = GetSingleHydrostaticsSelection(&AList);
  if (Entity == nullptr) {
    ACommand.Error(AWhat + " need one selected entity that offers hydrostatics");
    return;
  }
  try {
    TZtGridBase Grid;
    std::string Title;
    ARun(AList, *Entity, Grid, Title);
    if (!Title.empty()) GlobalConsole->Writeln(Title);
    WriteTableTextToConsole(GridClipboardTexts(Grid, true).Text);
    ACommand.Return();
  } catch (const Exception& E) {
    ACommand.Error(E.Message());
  }
}

// ---------------------------------------------------------------------------------------------
// The settings entity

TGeoCrossCurves::TGeoCrossCurves()
    : FDraughts(std::make_unique<TDoubleSeries>()), FAngles(std::make_unique<TDoubleSeries>()) {
  // The F form reads "." as the decimal separator, so the built-in list does not depend on the
  // user's settings.
  FAngles->FromStringF(DefaultCrossCurveAngles);
}

// Defined here because the header only forward declares TDoubleSeries, and unique_ptr needs the
// complete type to delete it.
TGeoCrossCurves::~TGeoCrossCurves() = default;

std::string TGeoCrossCurves::Draughts() const { return FDraughts->ToString(); }
std::string TGeoCrossCurves::Angles() const { return FAngles->ToString(); }
void TGeoCrossCurves::SetDraughts(const std::string& Value) { SetSeriesText(*FDraughts, Value, *this); }
void TGeoCrossCurves::SetAngles(const std::string& Value) { SetSeriesText(*FAngles, Value, *this); }

void TGeoCrossCurves::SetVCG(double Value) {
  // Setting the present value again reports no change.
  if (Value == FVCG) return;
  FVCG = Value;
  GeometryChange(false);
}

// The height is rounded on the way out: 1.23456 is written as 1.235, and that is what a later Load
// reads.
void TGeoCrossCurves::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, "Geometry=" + AssociatedName());
  WriteGeoLine(F, "Draughts=" + FDraughts->ToStringF());
  WriteGeoLine(F, "Angles=" + FAngles->ToStringF());
  WriteGeoLine(F, "VCG=" + FormatWithDecimalPoint("%0.3f", FVCG));
  WriteGeoLine(F, "");
}

// Fills the fields directly instead of through the setters, so reading a block does not report a
// change for each key. Keys are matched without regard to case.
void TGeoCrossCurves::Load(std::istream& F) {
  std::string Line;
  // A block cut short must not swallow the header of the block after it.
  while (F.peek() != '[' && ReadGeoLine(F, Line)) {
    const std::string Trimmed = Trim(Line);
    if (Trimmed.empty()) break;
    // In a line without "=", the whole line serves as the key and the value is empty.
    const size_t Equals = Trimmed.find('=');
    const std::string Key = UpperCase(Trimmed.substr(0, Equals));
    const std::string Value = Equals == std::string::npos ? std::string() : Trimmed.substr(Equals + 1);
    if (Key == "GEOMETRY") FAssociatedGeometry->SetName(Value);
    else if (Key == "DRAUGHTS") FDraughts->FromStringF(Value);
    else if (Key == "ANGLES") FAngles->FromStringF(Value);
    else if (Key == "VCG") FVCG = TextToFloat(Value);
  }
}

// Processed is asked again after each group of Match calls, so a command settled by then does not
// go on to the next member or the base class.
void TGeoCrossCurves::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.Draughts", vtString, true) || ACommand.Match("*.Angles", vtString, true)) {
    const bool IsDraughts = ACommand.Match("*.Draughts") == cmMatchAll;
    if (ACommand.IsAssignment()) {
      const std::string Value = ACommand.AssignedValue()->StringValue();
      std::string Message;
      // The setters drop an invalid text silently, so it is validated here first to give the
      // script an error.
      if (!TDoubleSeries::Validate(Value, Message)) {
        ACommand.Error(Message);
        return;
      }
      IsDraughts ? SetDraughts(Value) : SetAngles(Value);
      ACommand.Return();
    } else {
      ACommand.Return("\"" + (IsDraughts ? Draughts() : Angles()) + "\"");
    }
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.VCG", vtFloat, true)) {
    if (ACommand.IsAssignment()) {
      SetVCG(ACommand.AssignedValue()->FloatValue());
      ACommand.Return();
    } else {
      ACommand.Return(FVCG);
    }
    return;
  }
  if (ACommand.Processed()) return;
  TGeoDataAssociation::Evaluate(ACommand);
}

// ---------------------------------------------------------------------------------------------
// Results

void TCrossCurveData::SetCount(int Value) { FList.resize(static_cast<size_t>(std::max(Value, 0))); }

// The range test also covers First and Last on an empty list, where Last asks for index -1 and
// gets nullptr.
THydrostaticsData* TCrossCurveData::GetDraught(int Index) const {
  return Index >= 0 && Index < Count() ? FList[static_cast<size_t>(Index)].get() : nullptr;
}

// The data is owned by the parameter, so with an index out of range it is freed on return.
void TCrossCurveData::SetDraught(int Index, std::unique_ptr<THydrostaticsData> Data) {
  if (Index < 0 || Index >= Count()) return;
  FList[static_cast<size_t>(Index)] = std::move(Data);
}

// A result above 0 guarantees that every slot is filled and has that many angles. The table and
// the KN chart rely on this when they dereference slots unchecked. Only the counts are compared,
// not the angles themselves.
int CommonAngleCount(const TCrossCurveData& Data) {
  if (Data.Count() == 0 || Data.First() == nullptr) return 0;
  const int N = Data.First()->Count();
  for (int I = 1; I < Data.Count(); ++I)
    if (Data.GetDraught(I) == nullptr || Data.GetDraught(I)->Count() != N) return 0;
  return N;
}

void CalculateCrossCurves(IHydrostatics& Body, const TArray& Draughts, const TArray& Angles, double VCG,
                          TCrossCurveData& Data, const TCrossCurveProgress& Progress) {
  // Clearing before SetCount matters: resizing alone would keep old curves in the slots of
  // draughts skipped below.
  Data.Clear();
  // Sorting works on copies, so the caller's lists keep their order. Slot numbers follow the
  // sorted draughts: "3, 1, 2" fills slots 0, 1 and 2 with draughts 1, 2 and 3.
  TArray Sorted(Draughts.Values());
  Sorted.Sort();
  TArray Heels(Angles.Values());
  Heels.Sort();
  TInitialCondition Condition(&Body, nullptr);
  const int N = Sorted.Count();
  Data.SetCount(N);
  for (int I = 0; I < N; ++I) {
    const double Draught = Sorted.Values()[static_cast<size_t>(I)];
    if (Progress) Progress(I, N, Draught);
    // One condition object serves all draughts, so it is reset before the next draught, height and
    // trim are set.
    Condition.Reset();
    Condition.SetDraught(Draught);
    Condition.SetVCG(VCG);
    Condition.SetTrim(0);
    Condition.Calculate();
    // Nothing floats at this draught: no levers to measure.
    if (!(Condition.Condition().Weight > 0) || Condition.Hydrostatics().Sunk) continue;
    // A skipped draught leaves its slot null and the later ones keep their index. The negated
    // comparison above also skips a weight that is not a number.
    Data.SetDraught(I, CalculateConditionStabilityCurve(Condition, Heels));
  }
}

bool FillCrossCurvesTable(const TCrossCurveData& Data, TZtGridBase& Grid) {
  const int N = CommonAngleCount(Data);
  if (N < 1) return false;
  Grid.BeginUpdate();
  try {
    // Columns come first, then rows: 12 angles and 3 draughts give 14 columns by 4 rows, with the
    // two leading columns and the header row fixed.
    Grid.SetGridSize(N + 2, Data.Count() + 1);
    Grid.SetFixedRows(1);
    Grid.SetFixedColumns(2);
    Grid.SetRowHeight(18);
    Grid.GetCell(0, 0).SetValue(TZtGridValue{std::string("Draught")});
    Grid.GetCell(1, 0).SetValue(TZtGridValue{std::string("Displacement")});
    ztgrid::TZtFloatFormat& HeaderFormat = Grid.GetRow(0).FloatFormat();
    HeaderFormat.SetFormat(ffFixed);
    HeaderFormat.SetDigits(1);
    NumberColumn(Grid, 0, 3);
    // The last draught decides the decimals for the whole column: at 99.5 there it shows three,
    // from 100 on one.
    NumberColumn(Grid, 1, Data.Last()->First().Displacement >= 100 ? 1 : 3);
    const THydrostaticsData& First = *Data.First();
    for (int J = 0; J < N; ++J) {
      NumberColumn(Grid, J + 2, 3);
      // Headings are taken from the first draught alone, so all slots must stem from the same
      // angle list. A heel of 0.5236 radians is headed 30.0°.
      Grid.GetCell(J + 2, 0).SetValue(
          TZtGridValue{Format("%0.1f", First.GetHydrostatics(J).Heel * CrossCurveRadToDeg) + DegreeSign});
    }
    for (int I = 0; I < Data.Count(); ++I) {
      const THydrostaticsData& D = *Data.GetDraught(I);
      // Draught and displacement of the row are those at the first heel angle, which is upright
      // when the list starts at 0.
      const THydrostaticsSummary Upright = D.First();
      Grid.GetCell(0, I + 1).SetValue(TZtGridValue{Upright.Draught});
      Grid.GetCell(1, I + 1).SetValue(TZtGridValue{Upright.Displacement});
      for (int J = 0; J < N; ++J) Grid.GetCell(J + 2, I + 1).SetValue(TZtGridValue{D.GetHydrostatics(J).GZLever});
    }
  } catch (...) {
    // Balances BeginUpdate on the failure path before the exception travels on.
    Grid.EndUpdate();
    throw;
  }
  Grid.EndUpdate();
  return true;
}

// Turns the data round: the outer loop runs over angles, so 3 draughts and 12 angles give 12
// series of 3 points. Without a common angle count it returns before touching the chart, and
// earlier series stay.
void FillKNGraph(const TCrossCurveData& Data, TZtGraphModel& Graph) {
  const int N = CommonAngleCount(Data);
  if (N == 0) return;
  TZtSeriesList& List = Graph.Series();
  List.BeginUpdate();
  try {
    List.Clear();
    Graph.XAxis().SetTitle("Displacement - " + DesignMassUnitsToString(DesignMassUnits()));
    Graph.YAxis().SetTitle("KN Lever - " + CrossCurveLengthUnit());
    for (int J = 0; J < N; ++J) {
      TZtSeries* Series =
          List.Add(Format("%f", Data.First()->GetHydrostatics(J).Heel * CrossCurveRadToDeg) + DegreeSign);
      for (int I = 0; I < Data.Count(); ++I) {
        const THydrostaticsSummary S = Data.GetDraught(I)->GetHydrostatics(J);
        Series->Add(S.Displacement, S.GZLever);
      }
    }
    Graph.RandomiseColors();
  } catch (...) {
    List.EndUpdate();
    throw;
  }
  List.EndUpdate();
}

// Needs no common angle count, since each draught is drawn with its own number of points. Unlike
// the KN chart it clears the old series first, so data without curves leaves an empty chart.
void FillGZGraph(const TCrossCurveData& Data, TZtGraphModel& Graph) {
  TZtSeriesList& List = Graph.Series();
  List.BeginUpdate();
  try {
    List.Clear();
    for (int I = 0; I < Data.Count(); ++I) {
      const THydrostaticsData* D = Data.GetDraught(I);
      if (D == nullptr || D->Count() == 0) continue;
      Graph.YAxis().SetTitle("KN Lever - " + CrossCurveLengthUnit());
      TZtSeries* Series = List.Add(Format("%0.3f%s", D->First().Draught, CrossCurveLengthUnit()));
      for (int J = 0; J < D->Count(); ++J) {
        const THydrostaticsSummary S = D->GetHydrostatics(J);
        Series->Add(S.Heel * CrossCurveRadToDeg, S.GZLever);
      }
    }
    Graph.RandomiseColors();
  } catch (...) {
    List.EndUpdate();
    throw;
  }
  List.EndUpdate();
}

// The comparison is between texts, not numbers: the same values written differently from ToString
// count as a change and are reported to the owner.
void SetSeriesText(TDoubleSeries& ASeries, const std::string& AValue, TGeometry& AOwner) {
  if (!TDoubleSeries::Validate(AValue) || AValue == ASeries.ToString()) return;
  ASeries.FromString(AValue);
  AOwner.GeometryChange(false);
}

std::string DesignDraughtText(TGeometry& AEntity) { return Format("%0.3f", AEntity.GetDesignDraught()); }

// Only the draught list is seeded from the entity; the angles of a new settings entity come from
// its constructor.
TGeoCrossCurves* FindOrAddCrossCurves(TGeometryList& AList, TGeometry& AEntity) {
  return FindOrAddDraughtSettings<TGeoCrossCurves>(AList, AEntity);
}

// Both lists and the hull are checked before the other overload clears Data, so a failure at this
// stage leaves earlier results intact.
void CalculateCrossCurves(TGeoCrossCurves& Settings, TGeometry& AEntity, TCrossCurveData& Data,
                          const TCrossCurveProgress& Progress) {
  const TArray Draughts = ParsedList(Settings.Draughts(), "draught");
  const TArray Angles = ParsedList(Settings.Angles(), "angle");
  THullRepresentation* Body = AEntity.GetHullRepresentation();
  if (Body == nullptr) throw Exception(AEntity.GetName() + " has no hull representation");
  CalculateCrossCurves(*Body, Draughts, Angles, Settings.VCG(), Data, Progress);
}

} // namespace hulvane
