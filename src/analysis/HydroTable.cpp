/*
 * Works out the hydrostatics of one selected hull at a list of draughts and presents them as a
 * grid table and as chart pages of quantities against draught. Binding finds the hull and its
 * settings entity, which holds the draughts, the table columns and one set of quantities per chart
 * page, and which is saved with the model. A calculation stores the draughts in those settings,
 * evaluates the hull draught by draught, refills the grid from the summaries and then redraws the
 * pages. A page holds a bare pointer to its set in the settings, so a page and its set have to be
 * removed together. The script command runs the same binding and calculation and prints the table
 * to the console.
 */
#include "analysis/HydroTable.h"

#include <algorithm>
#include <cmath>
#include <istream>

#include "analysis/ZtHydroResults.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGridClipboard.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/PlatformServices.h"
#include "foundation/Progress.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/ParseHydrostatics.h"
#include "script/Parser.h"

namespace hulvane {

// Named rather than anonymous: the analyses' sources are compiled together in batches.
namespace hydro_table {

constexpr const char* CalculateCommand = "HydrostaticCurves";

// Both ends are included, and a First that comes after Last gives an empty set. The result depends
// on the order in which the enumeration declares its values.
THydrostaticSummaryValues ValueRange(THydrostaticSummaryValue First, THydrostaticSummaryValue Last) {
  THydrostaticSummaryValues Result;
  for (int V = First; V <= Last; ++V) Result.Include(static_cast<THydrostaticSummaryValue>(V));
  return Result;
}

// The values of the set in enumeration order.
std::vector<THydrostaticSummaryValue> Members(const THydrostaticSummaryValues& Values) {
  std::vector<THydrostaticSummaryValue> Result;
  for (int V = 0; V < HydrostaticSummaryValueCount; ++V)
    if (Values.Contains(static_cast<THydrostaticSummaryValue>(V))) Result.push_back(static_cast<THydrostaticSummaryValue>(V));
  return Result;
}

// Part turns one quantity into text. The parts follow the enumeration order whatever order the set
// was filled in, and an empty set gives an empty string.
template <typename TPart>
std::string JoinValues(const THydrostaticSummaryValues& Values, TPart Part) {
  std::string Result;
  for (THydrostaticSummaryValue V : Members(Values)) {
    if (!Result.empty()) Result += ", ";
    Result += Part(V);
  }
  return Result;
}

// A key line split at its first "=" without cutting the value: a long draught list or a table of
// every quantity must come back whole.
struct TKeyLine {
  std::string Key, Value;
};
// "ChartPage1=a=b" gives the key "ChartPage1" and the value "a=b". A line without "=" becomes a
// key with an empty value, and a blank line leaves both empty, which Load takes as the end of a
// block.
TKeyLine SplitKeyLine(const std::string& ALine) {
  const std::string Line = Trim(ALine);
  const size_t Equals = Line.find('=');
  if (Equals == std::string::npos) return {Line, {}};
  return {Trim(std::string_view(Line).substr(0, Equals)), Trim(std::string_view(Line).substr(Equals + 1))};
}

// The 16 standard colours in their order; a new series takes the first one no series has.
constexpr TColor StandardColors[] = {clBlack, clMaroon, clGreen, clOlive, clNavy,   clPurple, clTeal, clGray,
                                     clSilver, clRed,   clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};

TColor FirstUnusedColor(const TZtSeriesList& Series) {
  for (TColor Color : StandardColors) {
    bool Used = false;
    for (int I = 0; I < Series.Count() && !Used; ++I) Used = Series.GetSeries(I)->Color() == Color;
    if (!Used) return Color;
  }
  // With all sixteen colours in use the new series shares black.
  return clBlack;
}

// The quantity is the horizontal coordinate and the draught the vertical one, which is why
// UpdateGraph writes the quantities on the X axis. Points are appended, so a series that is used
// again has to be cleared first.
void FillSeries(TZtSeries& Series, const THydrostaticsData& Data, THydrostaticSummaryValue Value) {
  for (int I = 0; I < Data.Count(); ++I) {
    const THydrostaticsSummary Summary = Data.GetHydrostatics(I);
    Series.Add(HydrostaticsSummaryValue(Summary, Value), Summary.Draught);
  }
}

class TGeoHydrostaticCurvesClass : public TGeometryClassOf<TGeoHydrostaticCurves> {
public:
  // Save writes this name in brackets as the header of the block, so changing it changes the file
  // format.
  std::string DataClassName() const override { return "THydrostaticCurvesDataAssociation"; }

  // The hydrostatic-tables action run without a window: the selected hull's settings found or
  // made, its table computed at their draughts and written to the console.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // A command that is already processed, or that matches less than fully, is left without a
    // result or an error.
    if (ACommand.Processed() || ACommand.Match(CalculateCommand) != cmMatchAll) return;
    THydrostaticTables Tables;
    if (!Tables.Bind(&GeoList)) {
      ACommand.Error(std::string(CalculateCommand) + ": select one entity that has hydrostatics");
      return;
    }
    std::string Message;
    if (!Tables.Calculate(Tables.InitialDraughtText(), Message)) {
      // Calculate fails with an empty message when the draught text is empty, hence the wording
      // supplied here.
      ACommand.Error(std::string(CalculateCommand) + ": " +
                     (Message.empty() ? std::string("no draughts to calculate") : Message));
      return;
    }
    GlobalConsole->Writeln("Hydrostatics of " + Tables.Entity()->GetName() + " at " +
                           std::to_string(Tables.Hydrostatics().Count()) + " draughts:");
    WriteTableTextToConsole(Tables.TableText());
    // Rows outside the hull look like numbers but describe no floating hull: each is named, and
    // the command fails so that a run does not take them for results.
    const std::vector<std::string> Outside = Tables.OutsideHullTexts();
    for (const std::string& Text : Outside)
      GlobalConsole->Writeln("Warning: " + std::string(CalculateCommand) + ": " + Text);
    if (!Outside.empty()) {
      ACommand.Error(std::string(CalculateCommand) + ": " + std::to_string(Outside.size()) +
                     (Outside.size() == 1 ? " draught lies" : " draughts lie") + " outside the hull");
      return;
    }
    ACommand.Return();
  }
};

} // namespace hydro_table

// The draught can be a table column but not a chart quantity, because it is already the vertical
// axis of the charts.
THydrostaticSummaryValues HydrostaticTableValues() {
  THydrostaticSummaryValues Result = HydrostaticChartValues();
  Result.Include(svDraught);
  return Result;
}

// The range is taken from the enumeration, so a value inserted between these two becomes available
// to charts and tables alike.
THydrostaticSummaryValues HydrostaticChartValues() { return hydro_table::ValueRange(svDisplacement, svMCT); }

// A quantity without units gets its short name alone, with no empty brackets. UpdateGraph uses
// this text both as the series name and in the axis title.
std::string HydrostaticSummaryValueLabel(THydrostaticSummaryValue Value) {
  const THydrostaticSummaryValueDetails Details(Value);
  return Details.Units.empty() ? Details.Short : Details.Short + " [" + Details.Units + "]";
}

// The widths are minimums: a displacement of 1234.5 takes eight characters with its three decimals
// and is padded to nine, while a larger one widens the text.
std::string HydrostaticTablesProgressText(const THydrostaticsSummary& ASummary) {
  return Format("Draught: %5.3f; Disp: %9.3f", ASummary.Draught, ASummary.Displacement);
}

// ---------------------------------------------------------------------------------------------
// TGeoHydrostaticChartOptions

TGeoHydrostaticChartOptions::TGeoHydrostaticChartOptions(TGeoHydrostaticCurves* ACurves) : FCurves(ACurves) {}

TGeoHydrostaticChartOptions::~TGeoHydrostaticChartOptions() { Clear(); }

// Valid indices run from 0 to Count() - 1, so an empty list rejects every index.
void TGeoHydrostaticChartOptions::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
}

THydrostaticSummaryValues TGeoHydrostaticChartOptions::GetOptions(int Index) const {
  CheckIndex(Index);
  return *FList[static_cast<size_t>(Index)];
}

// The set is overwritten in place, so a chart page that points at it sees the new value without
// being told. Storing an equal set is not reported as a change.
void TGeoHydrostaticChartOptions::SetOptions(int Index, const THydrostaticSummaryValues& Value) {
  CheckIndex(Index);
  THydrostaticSummaryValues& Stored = *FList[static_cast<size_t>(Index)];
  if (Stored == Value) return;
  Stored = Value;
  FCurves->SettingsChanged();
}

// Each set is allocated separately, so the returned pointer stays valid while the list grows and
// until that set is deleted or the list is cleared. The list keeps ownership.
PHydrostaticSummaryValues TGeoHydrostaticChartOptions::Add(const THydrostaticSummaryValues& Value) {
  FList.push_back(std::make_unique<THydrostaticSummaryValues>(Value));
  PHydrostaticSummaryValues Result = FList.back().get();
  FCurves->SettingsChanged();
  return Result;
}

// The set is freed and later sets move down one index, but keep their addresses: after deleting
// index 1 of three, the former index 2 is found at 1.
void TGeoHydrostaticChartOptions::Delete(int Index) {
  CheckIndex(Index);
  FList.erase(FList.begin() + Index);
  FCurves->SettingsChanged();
}

// The list still owns the set. Writing through this pointer bypasses SettingsChanged, which
// SetOptions calls.
PHydrostaticSummaryValues TGeoHydrostaticChartOptions::OptionsItem(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)].get();
}

// Compares addresses and not contents, because two pages may show equal sets and must still be
// told apart.
int TGeoHydrostaticChartOptions::IndexOf(const THydrostaticSummaryValues* Item) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)].get() == Item) return I;
  return -1;
}

// A pointer that is not in the list, null included, is ignored. After a successful removal the
// caller's pointer refers to a freed set.
void TGeoHydrostaticChartOptions::Remove(const THydrostaticSummaryValues* Item) {
  const int Index = IndexOf(Item);
  if (Index >= 0) Delete(Index);
}

// Unlike Add and Delete this does not report a change, so the destructor can use it without
// calling back into the owning entity. It frees the sets that pages may point at.
void TGeoHydrostaticChartOptions::Clear() { FList.clear(); }

// ---------------------------------------------------------------------------------------------
// TGeoHydrostaticCurves

const TGeometryClassDescriptor& GeoHydrostaticCurvesClass() {
  // Built on the first call and shared afterwards, so later calls return the same object.
  static const hydro_table::TGeoHydrostaticCurvesClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoHydrostaticCurves::GeometryClass() const { return GeoHydrostaticCurvesClass(); }

TGeoHydrostaticCurves::TGeoHydrostaticCurves()
    : FDraughts(std::make_unique<TDoubleSeries>()),
      FChartOptions(std::make_unique<TGeoHydrostaticChartOptions>(this)) {}

TGeoHydrostaticCurves::~TGeoHydrostaticCurves() = default;

std::string TGeoHydrostaticCurves::Draughts() const { return FDraughts->ToString(); }

// Text that does not validate is ignored silently and the stored draughts remain; a caller that
// wants the reason has to validate first, as Evaluate does.
void TGeoHydrostaticCurves::SetDraughts(const std::string& Value) {
  if (!TDoubleSeries::Validate(Value) || Value == FDraughts->ToString()) return;
  FDraughts->FromString(Value);
  SettingsChanged();
}

void TGeoHydrostaticCurves::SetTableOptions(const THydrostaticSummaryValues& Value) {
  if (Value == FTableOptions) return;
  FTableOptions = Value;
  SettingsChanged();
}

// The setters and the chart option list report their changes here, so that editing a page's set
// counts as a change of this entity.
void TGeoHydrostaticCurves::SettingsChanged() { GeometryChange(true); }

// Draughts are written with ToStringF, which Load reads back with FromStringF, and not in the
// ToString form shown to the user. The page count has to precede the pages because Load reads that
// many lines after it: two pages give ChartPages=2, ChartPage1 and ChartPage2. The final empty
// line closes the block.
void TGeoHydrostaticCurves::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, "Geometry=" + AssociatedName());
  WriteGeoLine(F, "Draughts=" + FDraughts->ToStringF());
  WriteGeoLine(F, "TableOptions=" + HydrostaticSummaryValuesToString(FTableOptions));
  WriteGeoLine(F, "ChartPages=" + std::to_string(FChartOptions->Count()));
  for (int I = 0; I < FChartOptions->Count(); ++I)
    WriteGeoLine(F, Format("ChartPage%d=%s", I + 1, HydrostaticSummaryValuesToString(FChartOptions->GetOptions(I))));
  WriteGeoLine(F, "");
}

// Expects the stream to stand after the block's own header, since a line starting with "[" ends
// the reading. Keys may come in any order and case, unknown ones are skipped, and a missing key
// leaves its setting as it was. The chart page lines are the exception: they have to follow their
// count directly.
void TGeoHydrostaticCurves::Load(std::istream& F) {
  std::string Line;
  // A block cut short must not swallow the header of the block after it.
  while (F.peek() != '[' && ReadGeoLine(F, Line)) {
    const hydro_table::TKeyLine KeyLine = hydro_table::SplitKeyLine(Line);
    if (KeyLine.Key.empty() && KeyLine.Value.empty()) return; // the block's closing empty line
    const std::string Key = UpperCase(KeyLine.Key);
    if (Key == "GEOMETRY") {
      FAssociatedGeometry->SetName(KeyLine.Value);
    } else if (Key == "DRAUGHTS") {
      FDraughts->FromStringF(KeyLine.Value);
    } else if (Key == "TABLEOPTIONS") {
      FTableOptions = StringToHydrostaticSummaryValues(KeyLine.Value);
    } else if (Key == "CHARTPAGES") {
      const int Pages = StrToInt(KeyLine.Value);
      FChartOptions->Clear();
      for (int I = 0; I < Pages; ++I) {
        // The page lines end with the block: a shorter list than announced keeps what it has.
        if (F.peek() == '[' || !ReadGeoLine(F, Line)) return;
        const std::string Page = Trim(Line);
        if (Page.empty()) return;
        // The page number before "=" is not checked; the order of the lines decides the order of
        // the pages. A line without "=" is read whole as a set of quantities.
        const size_t Equals = Page.find('=');
        FChartOptions->Add(StringToHydrostaticSummaryValues(Equals == std::string::npos ? std::string_view(Page)
                                                                                         : std::string_view(Page).substr(Equals + 1)));
      }
    }
  }
}

// A source of another class passes on just what the base class copies. The chart sets are added as
// new objects, so the two entities share none of them.
void TGeoHydrostaticCurves::Assign(const TGeometry& AGeometry) {
  TGeoDataAssociation::Assign(AGeometry);
  const auto* Source = dynamic_cast<const TGeoHydrostaticCurves*>(&AGeometry);
  if (Source == nullptr) return;
  FAssociatedGeometry->SetName(Source->AssociatedName());
  FDraughts->FromStringF(Source->FDraughts->ToStringF());
  FTableOptions = Source->FTableOptions;
  FChartOptions->Clear();
  for (int I = 0; I < Source->FChartOptions->Count(); ++I) FChartOptions->Add(Source->FChartOptions->GetOptions(I));
}

void TGeoHydrostaticCurves::Evaluate(TCommand& ACommand) {
  const bool Assigning = ACommand.IsAssignment();
  // The same match serves reading and assigning. An assigned text is validated here because
  // SetDraughts would drop a bad one without a message; a read value is returned in quotes, as a
  // string.
  if (ACommand.Match("*.Draughts", vtString, true)) {
    if (Assigning) {
      const std::string Text = ACommand.AssignedValue()->StringValue();
      std::string Message;
      if (!TDoubleSeries::Validate(Text, Message)) {
        ACommand.Error("Draughts: " + Message);
        return;
      }
      SetDraughts(Text);
      ACommand.Return();
    } else {
      ACommand.Return("\"" + Draughts() + "\"");
    }
    return;
  }
  // A Match that returns false may still have processed the command, so this is checked before the
  // next name is tried.
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.TableOptions", vtString, true)) {
    if (Assigning) {
      // Quantities a table cannot show are dropped.
      THydrostaticSummaryValues Value = StringToHydrostaticSummaryValues(ACommand.AssignedValue()->StringValue());
      for (int V = 0; V < HydrostaticSummaryValueCount; ++V)
        if (!HydrostaticTableValues().Contains(static_cast<THydrostaticSummaryValue>(V)))
          Value.Exclude(static_cast<THydrostaticSummaryValue>(V));
      SetTableOptions(Value);
      ACommand.Return();
    } else {
      ACommand.Return("\"" + HydrostaticSummaryValuesToString(FTableOptions) + "\"");
    }
    return;
  }
  if (ACommand.Processed()) return;
  TGeoDataAssociation::Evaluate(ACommand);
}

// ---------------------------------------------------------------------------------------------
// Chart pages

THydrostaticGraphPage::THydrostaticGraphPage(THydrostaticGraphPages* APages, const void* ATabSheet,
                                             TZtGraphModel* AGraph, PHydrostaticSummaryValues AOptions)
    : FPages(APages), FTabSheet(ATabSheet), FGraph(AGraph), FOptions(AOptions) {}

// FOptions must point at a live set, as it is read before anything else. An equal value returns
// early without redrawing.
void THydrostaticGraphPage::SetOptions(const THydrostaticSummaryValues& Value) {
  if (Value == *FOptions) return;
  // Through the settings entity, so that the document learns of the change.
  TGeoHydrostaticCurves* Curves = FPages->DataAssociation();
  const int Index = Curves != nullptr ? Curves->ChartOptions().IndexOf(FOptions) : -1;
  // The index is -1 when there are no settings or the set is not one of theirs; the set is then
  // written directly and no change is reported.
  if (Index >= 0)
    Curves->ChartOptions().SetOptions(Index, Value);
  else
    *FOptions = Value;
  UpdateGraph();
}

const THydrostaticsData& THydrostaticGraphPage::HydrostaticsData() const { return FPages->HydrostaticsData(); }

// Brings the graph in line with the set by matching series to quantities through the tag, which
// holds the enumeration value. A quantity that stays keeps its series and colour and has its
// points refilled, a new one gets a series, and one that has left the set loses it. Going from
// displacement and volume to volume alone thus removes the first series and refills the second.
// Without a graph just the caption is updated.
void THydrostaticGraphPage::UpdateGraph() {
  const THydrostaticSummaryValues Set = *FOptions;
  if (FGraph != nullptr) {
    TZtSeriesList& List = FGraph->Series();
    List.BeginUpdate();
    try {
      for (int V = 0; V < HydrostaticSummaryValueCount; ++V) {
        const auto Value = static_cast<THydrostaticSummaryValue>(V);
        TZtSeries* Series = nullptr;
        for (int I = 0; I < List.Count() && Series == nullptr; ++I)
          if (List.GetSeries(I)->Tag() == V) Series = List.GetSeries(I);
        if (Set.Contains(Value)) {
          if (Series == nullptr) {
            Series = List.Add(HydrostaticSummaryValueLabel(Value));
            Series->SetTag(V);
            // The new series counts with its initial black, so black is never picked.
            Series->SetColor(hydro_table::FirstUnusedColor(List));
          } else {
            Series->Clear();
          }
          hydro_table::FillSeries(*Series, HydrostaticsData(), Value);
        } else if (Series != nullptr) {
          List.Remove(Series);
        }
      }
    } catch (...) {
      // BeginUpdate has to be matched on failure too, or the series list would remain in its
      // updating state.
      List.EndUpdate();
      throw;
    }
    List.EndUpdate();
    FGraph->SetTitle(hydro_table::JoinValues(Set, [](THydrostaticSummaryValue V) { return THydrostaticSummaryValueDetails(V).Caption; }));
    FGraph->XAxis().SetTitle(hydro_table::JoinValues(Set, HydrostaticSummaryValueLabel));
  }
  FCaption = "Curves - " + hydro_table::JoinValues(Set, [](THydrostaticSummaryValue V) { return THydrostaticSummaryValueDetails(V).Short; });
}

THydrostaticGraphPages::THydrostaticGraphPages(const THydrostaticsData* AHydrostaticsData)
    : FHydrostaticsData(AHydrostaticsData) {}

THydrostaticGraphPages::~THydrostaticGraphPages() { Clear(); }

// Without a set from the caller, a new one with displacement and volume is stored in the settings,
// so these have to be attached first. A given set is just pointed at and has to outlive the page.
// Nothing is drawn here: the graph and caption follow at the next UpdateGraph.
THydrostaticGraphPage* THydrostaticGraphPages::Add(const void* ATabSheet, TZtGraphModel* AGraph,
                                                   PHydrostaticSummaryValues AOptions) {
  if (AOptions == nullptr) {
    if (FDataAssociation == nullptr) throw Exception("A chart page needs the settings of the analysis");
    AOptions = FDataAssociation->ChartOptions().Add({svDisplacement, svVolume});
  }
  FList.push_back(std::make_unique<THydrostaticGraphPage>(this, ATabSheet, AGraph, AOptions));
  return FList.back().get();
}

void THydrostaticGraphPages::Delete(int Index) {
  THydrostaticGraphPage* Page = GetPageByIndex(Index);
  // The pointer is fetched before the page is destroyed, and the set is removed after it, so that
  // the page never points at a freed set.
  const PHydrostaticSummaryValues Options = Page->StoredOptions();
  FList.erase(FList.begin() + Index);
  if (FDataAssociation != nullptr) FDataAssociation->ChartOptions().Remove(Options);
}

// A tab sheet without a page is ignored, whereas the overload taking an index throws for one out
// of range.
void THydrostaticGraphPages::Delete(const void* ATabSheet) {
  const int Index = IndexOf(ATabSheet);
  if (Index >= 0) Delete(Index);
}

// Drops the pages but leaves their sets in the settings, unlike Delete. Closing the pages
// therefore does not lose the stored chart layout.
void THydrostaticGraphPages::Clear() { FList.clear(); }

// The tab sheet serves purely as a key: its address is compared and it is not dereferenced.
int THydrostaticGraphPages::IndexOf(const void* ATabSheet) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)]->TabSheet() == ATabSheet) return I;
  return -1;
}

THydrostaticGraphPage* THydrostaticGraphPages::GetPageByIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

// Returns null for an unknown tab sheet, where GetPageByIndex throws for a bad index.
THydrostaticGraphPage* THydrostaticGraphPages::GetPageByTabSheet(const void* ATabSheet) const {
  const int Index = IndexOf(ATabSheet);
  return Index < 0 ? nullptr : FList[static_cast<size_t>(Index)].get();
}

// Pages do not notice new summaries by themselves, so Calculate calls this once the data has been
// replaced.
void THydrostaticGraphPages::SyncroniseGraphs() {
  for (auto& Page : FList) Page->UpdateGraph();
}

// ---------------------------------------------------------------------------------------------
// THydrostaticTables

THydrostaticTables::THydrostaticTables() : FPages(std::make_unique<THydrostaticGraphPages>(&FHydrostatics)) {}

THydrostaticTables::~THydrostaticTables() = default;

// Returns false when there is no single selected entity with hydrostatics. It has to succeed
// before Calculate can evaluate anything.
bool THydrostaticTables::Bind(TGeometryList* AList) {
  TGeometry* Entity = GetSingleHydrostaticsSelection(AList);
  if (Entity == nullptr) return false;
  FEntity = Entity;
  // New settings start from the entity's design draught, in the user's decimal separator.
  bool Made = false;
  FDataAssociation =
      TGeoDataAssociation::FindOrAdd<TGeoHydrostaticCurves>(*AList, *FEntity, [&Made](TGeoHydrostaticCurves&) {
        Made = true;
      });
  if (FDataAssociation == nullptr) return false;
  // The callback above sets the flag for settings that were made and not found. The design draught
  // is then offered as text, 4.5 becoming "4.500" or "4,500", and reaches the settings when
  // Calculate stores it.
  if (Made) {
    FInitialDraughtText = FloatToStrFixed(FEntity->GetDesignDraught(), 3);
    std::replace(FInitialDraughtText.begin(), FInitialDraughtText.end(), '.', UserDecimalSeparator());
  } else {
    FInitialDraughtText = FDataAssociation->Draughts();
  }
  // The pages need the settings before Add can create a set for a new page.
  FPages->SetDataAssociation(FDataAssociation);
  return true;
}

// The range is the vertical extent of the hull's bounding box. Without a bound hull the text is
// empty.
std::string THydrostaticTables::DraughtRangeText() const {
  if (FEntity == nullptr) return {};
  const TMaxMin Box = FEntity->BoundsBox();
  const std::string L = DesignUnitsToString(DesignUnits());
  return Format("Available Draught Range: %0.3f%s - %0.3f%s", Box.MinZ, L, Box.MaxZ, L);
}

// Returns true when the draughts were evaluated. Old results are dropped first and the table and
// charts are refreshed in either case, so a rejected text leaves them empty instead of showing
// figures for other draughts. An exception from the evaluation ends the progress and is passed on
// before that refresh.
bool THydrostaticTables::Calculate(const std::string& ADraughtText, std::string& AErrorMessage, IProgress* AProgress) {
  AErrorMessage.clear();
  if (FDataAssociation != nullptr) FDataAssociation->SetDraughts(ADraughtText);
  FHydrostatics.Clear();
  FDraughts.clear();
  bool Computed = false;
  // The order matters: empty text stops the test before Validate runs and so leaves the message
  // empty, which the script command relies on.
  if (!ADraughtText.empty() && TDoubleArray::Validate(ADraughtText, AErrorMessage) && FEntity != nullptr) {
    const TArray Draughts(ADraughtText);
    const int N = Draughts.Count();
    if (AProgress != nullptr) AProgress->BeginProgress();
    try {
      for (int I = 0; I < N; ++I) {
        // Dividing by N - 1 needs at least two draughts; a single one gets no percentage. Five
        // draughts report 0, 25, 50, 75 and 100, each before its draught is evaluated.
        if (AProgress != nullptr && N >= 2)
          AProgress->SetProgress(static_cast<int32_t>(std::lround(100.0 * I / (N - 1))));
        const double Draught = Draughts.Values()[static_cast<size_t>(I)];
        THydrostaticsSummary Summary = FEntity->EvaluateHydrostatics(WaterplaneAtDraught(Draught));
        // Below the keel the body reports no draught of its own: the row keeps the one asked for,
        // so that it reads as the warning that names it.
        if (Draught < FEntity->BoundsBox().MinZ) Summary.Draught = Draught;
        if (AProgress != nullptr) AProgress->SetMessage(HydrostaticTablesProgressText(Summary));
        FHydrostatics.Add(Summary);
        // Kept in step with FHydrostatics, one entry per row, because the summary's own draught
        // may differ from the one asked for.
        FDraughts.push_back(Draught);
        // Lets pending messages be handled between draughts, so that a long list does not block
        // the window until the end.
        PlatformServices().ProcessMessages();
      }
    } catch (...) {
      if (AProgress != nullptr) AProgress->EndProgress();
      throw;
    }
    if (AProgress != nullptr) AProgress->EndProgress();
    Computed = true;
  }
  UpdateTable(AProgress);
  FPages->SyncroniseGraphs();
  return Computed;
}

// Refills the grid from the stored summaries without evaluating the hull again, so a change of
// columns is cheap. Without settings the default columns are used.
void THydrostaticTables::UpdateTable(IProgress* AProgress) {
  if (AProgress != nullptr) {
    AProgress->BeginProgress();
    AProgress->SetMessage("Updating table, Please Wait...");
  }
  PlatformServices().ProcessMessages();
  const THydrostaticSummaryValues Options =
      FDataAssociation != nullptr ? FDataAssociation->TableOptions() : DefaultHydrostaticTableOptions;
  FillHydroSummaryGrid(FHydrostatics, Options, *FGridTarget);
  // Grid row 0 holds the headings, so summary 0 belongs to grid row 1.
  for (int Row = 0; Row < FHydrostatics.Count(); ++Row)
    for (int32_t Col = 0; Col < FGridTarget->ColCount(); ++Col) {
      TZtCell& Cell = FGridTarget->GetCell(Col, Row + 1);
      // The colour is also reset for rows inside the hull, because the grid is reused and a cell
      // may still be red from an earlier list.
      if (RowOutsideHull(Row)) Cell.SetTextColor(clRed);
      else Cell.SetParentTextColor(true);
    }
  if (AProgress != nullptr) AProgress->EndProgress();
}

// The table is redrawn even if the set is equal to the stored one. Without settings the value is
// not kept and the default columns appear.
void THydrostaticTables::SetTableOptions(const THydrostaticSummaryValues& Value) {
  if (FDataAssociation != nullptr) FDataAssociation->SetTableOptions(Value);
  UpdateTable();
}

// Read from the grid, so it shows the columns and rows of the last UpdateTable.
std::string THydrostaticTables::TableText() const { return GridClipboardTexts(*FGridTarget, true).Text; }

// Judges the draught that was asked for and not the one in the summary. A row without a draught,
// or a call without a hull, counts as not outside.
bool THydrostaticTables::RowOutsideHull(int ARow) const {
  if (FEntity == nullptr || ARow < 0 || ARow >= static_cast<int>(FDraughts.size())) return false;
  return !DraughtOutsideHullText(*FEntity, FDraughts[static_cast<size_t>(ARow)]).empty();
}

// Gives one text per draught outside the hull, in list order; a draught entered twice is reported
// twice. The script command prints these and uses their number in its error.
std::vector<std::string> THydrostaticTables::OutsideHullTexts() const {
  std::vector<std::string> Result;
  if (FEntity == nullptr) return Result;
  for (const double Draught : FDraughts)
    if (std::string Text = DraughtOutsideHullText(*FEntity, Draught); !Text.empty()) Result.push_back(std::move(Text));
  return Result;
}

} // namespace hulvane
