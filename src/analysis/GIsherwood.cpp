/*
 * Keeps references to planar polylines of the document and turns their outlines into wind drag
 * coefficients for a row of headings. Closed outlines become elements and an open polyline can
 * give the lateral perimeter; both are reached through references that may not resolve, so the
 * code asks for the polyline again at the time of use. CalculateCoefficients hands outlines,
 * perimeter and mast count to a calculation object and stores its rows. The grid and chart
 * functions just copy those stored rows, so the calculation has to run before them. Save and Load
 * depend on one fixed order of lines.
 */
#include "analysis/GIsherwood.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>

#include "controls/ZtGraph.h"
#include "controls/ZtGrid.h"
#include "controls/ZtGridClipboard.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"
#include "kernel/SectionPolylines.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryReferences.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// An absolute distance in the polyline's own units: points at Y = 5 and 5.00005 share a plane,
// points at 5 and 5.0002 do not.
constexpr double IsherwoodTolerance = 0.0001;
constexpr const char* IsherwoodCommand = "cmdIsherwood";
// Stands for the choice of no perimeter polyline: ListPerimeterPolylines offers it, and the script
// assignment accepts it back like an empty name.
constexpr const char* IsherwoodNone = "<none>";

// At least AMinimum points, closed or open as asked, and every point's coordinate (0 for X, 1
// for Y) within the tolerance of the first point's.
bool IsherwoodPlaneTest(const TGeoPline* APolyline, int AMinimum, bool AClosed, int ACoordinate) {
  // Refusing null here lets callers pass the result of a failed cast or name lookup without a test
  // of their own.
  if (APolyline == nullptr) return false;
  const TPolyline& P = APolyline->Polyline();
  // The count test also protects GetPoint(0) below, as the callers ask for at least two points.
  if (P.Count() < AMinimum || P.Closed() != AClosed) return false;
  const auto Coordinate = [ACoordinate](const TRPoint& Point) { return ACoordinate == 0 ? Point.X : Point.Y; };
  // Points are measured against the first one, not against their neighbour, so a slow drift does
  // not pass: X = 0, 0.00008, 0.00016 fails at the third point.
  const double First = Coordinate(*P.GetPoint(0));
  for (int I = 1; I < P.Count(); ++I)
    if (std::abs(Coordinate(*P.GetPoint(I)) - First) > IsherwoodTolerance) return false;
  return true;
}

// Gives nullptr for a null entity as well as for one of another class, so an unresolved reference
// can be passed straight in.
TGeoPline* AsPline(TGeometry* AGeometry) { return dynamic_cast<TGeoPline*>(AGeometry); }

class TGeoIsherwoodClass : public TGeometryClassOf<TGeoIsherwood> {
public:
  // Save writes this name in brackets as the first line of the block, which makes it part of the
  // file format.
  std::string DataClassName() const override { return "TIsherwood"; }

  // The first windage entity of the document is shown; without one a new one, owned by the list,
  // is shown and then added (the list purges it again while it has no elements). Run without a
  // window, the coefficients are written to the console instead.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // A command that is already processed, or matches less than fully, is left untouched.
    if (ACommand.Processed() || ACommand.Match(IsherwoodCommand) != cmMatchAll) return;
    TGeoIsherwood* Entity = TGeoIsherwood::Find(GeoList);
    std::unique_ptr<TGeoIsherwood> Made;
    if (Entity == nullptr) {
      Made = std::make_unique<TGeoIsherwood>();
      // The owner has to be set before the form opens: the polyline lists and the lookup by name
      // find nothing without it.
      Made->SetOwner(&GeoList);
      Entity = Made.get();
    }
    if (TGeoIsherwood::FormHook()) {
      Entity->ShowForm();
    } else {
      // The rows must be computed first, because FillIsherwoodGrid copies what is stored and
      // calculates nothing.
      Entity->CalculateCoefficients();
      TZtGridBase Grid;
      FillIsherwoodGrid(*Entity, Grid);
      GlobalConsole->Writeln(Format("Wind drag coefficients of %d outlines:", Entity->Elements().Count()));
      const std::string Text = GridClipboardTexts(Grid, true).Text;
      size_t Start = 0;
      while (Start < Text.size()) {
        size_t End = Text.find("\r\n", Start);
        // Text without a closing line break still yields its last line; Start then becomes the
        // size plus 2, which ends the loop.
        if (End == std::string::npos) End = Text.size();
        GlobalConsole->Writeln(Text.substr(Start, End - Start));
        Start = End + 2;
      }
    }
    // Entity points at the object Made owns, so the handover comes after its last use. By now the
    // form has also had its chance to give the entity elements.
    if (Made != nullptr) GeoList.Add(std::move(Made));
    ACommand.Return();
  }
};

// The next line of the block; the block's end where a line is expected is an error naming it.
std::string IsherwoodLine(std::istream& F, const char* AWhat) {
  std::string Line;
  // Peeking leaves the bracket in the stream, so the header of the following block stays whole
  // when this one is too short.
  if (F.peek() == '[' || !ReadGeoLine(F, Line) || Line.empty())
    throw EReadError(std::string("TIsherwood: missing line \"") + AWhat + "\"");
  return Line;
}

// "Masts=2" gives "2", untrimmed; a line without an equals sign gives an empty text. The key is
// not compared, so Load tells the lines apart by their order alone.
std::string AfterEquals(const std::string& ALine) {
  const size_t Equals = ALine.find('=');
  return Equals == std::string::npos ? std::string() : ALine.substr(Equals + 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Elements

TGeoIsherwoodElement::TGeoIsherwoodElement(TGeoIsherwood* AIsherwood)
    : FIsherwood(AIsherwood), FGeometry(std::make_unique<TGeometryReference>(AIsherwood)) {
  // A deleted polyline leaves its name behind: the element shows it and saves it.
  FGeometry->OnDeleting = [this](TGeometry*, TGeometryReference* AReference) {
    // Name() falls back on this copy once the reference has no name of its own left.
    FLostName = AReference->DeletingName();
    if (FIsherwood != nullptr) FIsherwood->Changed();
  };
}

TGeoIsherwoodElement::~TGeoIsherwoodElement() = default;

std::string TGeoIsherwoodElement::Name() {
  // Called for its effect, not its result: the reference gets the chance to find its entity before
  // its name is read.
  FGeometry->Geometry();
  const std::string& Name = FGeometry->Name();
  // The lost name is used only while the reference has neither a name nor a target, so a polyline
  // chosen later takes precedence.
  return Name.empty() && !FGeometry->IsReferenced() ? FLostName : Name;
}

TGeoPline* TGeoIsherwoodElement::Polyline() { return AsPline(FGeometry->Geometry()); }

void TGeoIsherwoodElement::SetPolyline(TGeoPline* Value) {
  // Setting nullptr on an element that has no polyline returns here, so the remembered name of a
  // deleted one survives.
  if (Value == Polyline()) return;
  FGeometry->SetGeometry(Value);
  // A new choice ends the memory of the deleted polyline; otherwise its name could show up again
  // when the reference is empty.
  FLostName.clear();
  if (FIsherwood != nullptr) FIsherwood->Changed();
}

void TGeoIsherwoodElement::SetElementType(TIsherwoodAreaType Value) {
  if (Value == FElementType) return;
  FElementType = Value;
  if (FIsherwood != nullptr) FIsherwood->Changed();
}

// The texts serve the file as well as the display: WriteToFile stores them, while
// SetElementTypeAsString and ReadFromFile compare them in upper case. A new spelling has to be
// changed in those places too.
std::string TGeoIsherwoodElement::ElementTypeAsString() const {
  switch (FElementType) {
  case atLateral:
    return "Lateral";
  case atLateralSuperstructure:
    return "Lateral Superstructure";
  default:
    return "Transverse";
  }
}

void TGeoIsherwoodElement::SetElementTypeAsString(const std::string& Value) {
  TGeoPline* Line = Polyline();
  // An element whose polyline is gone keeps what it had: its role cannot be tested.
  if (Line == nullptr) return;
  // The plane of the outline decides before the text does: an outline at constant X becomes
  // transverse even when the text asks for "Lateral".
  if (TGeoIsherwood::IsLateral(Line)) {
    const std::string Upper = UpperCase(Value);
    if (Upper == "LATERAL SUPERSTRUCTURE")
      FElementType = atLateralSuperstructure;
    else if (Upper == "LATERAL")
      FElementType = atLateral;
  } else {
    FElementType = atTransverse;
  }
  if (FIsherwood != nullptr) FIsherwood->Changed();
}

TMaxMin TGeoIsherwoodElement::Size() {
  if (TGeoPline* Line = Polyline()) return Line->Polyline().Size();
  TMaxMin Box;
  Box.Clear();
  return Box;
}

TAreaSummary TGeoIsherwoodElement::Area() {
  TAreaSummary Summary;
  if (TGeoPline* Line = Polyline()) PolygonAreaSummary(Line->Polyline(), Summary);
  return Summary;
}

TGeoIsherwoodElements::~TGeoIsherwoodElements() = default;

TGeoIsherwoodElement& TGeoIsherwoodElements::GetElement(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return *FList[static_cast<size_t>(Index)];
}

// Tests neither for a usable plane nor for a duplicate and does not call Changed itself;
// AddElementByName does these things around it.
TGeoIsherwoodElement& TGeoIsherwoodElements::Add(TGeoPline* APolyline) {
  auto Element = std::make_unique<TGeoIsherwoodElement>(FIsherwood);
  Element->FGeometry->SetGeometry(APolyline);
  // The superstructure role is not derived from the shape. A lateral outline starts as plain
  // lateral and has to be switched afterwards.
  Element->FElementType = TGeoIsherwood::IsLateral(APolyline) ? atLateral : atTransverse;
  FList.push_back(std::move(Element));
  return *FList.back();
}

void TGeoIsherwoodElements::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  // Frees the element together with its reference. The elements behind it move down by one, so a
  // loop that deletes should run from the end.
  FList.erase(FList.begin() + Index);
}

bool TGeoIsherwoodElements::Contains(const TGeoPline* APolyline) const {
  // Needed because an element that does not resolve also yields nullptr, which would count as a
  // match in the loop below.
  if (APolyline == nullptr) return false;
  for (const auto& Element : FList)
    if (Element->Polyline() == APolyline) return true;
  return false;
}

TMaxMin TGeoIsherwoodElements::Size() const {
  TMaxMin Box;
  Box.Clear();
  for (const auto& Element : FList) Box.Add(Element->Size());
  return Box;
}

void TGeoIsherwoodElements::WriteToFile(std::ostream& F) const {
  // The name goes last because it may hold commas: "Lateral,Hull, side" is split at its first
  // comma into the type "Lateral" and the name "Hull, side".
  for (const auto& Element : FList) WriteGeoLine(F, Element->ElementTypeAsString() + "," + Element->Name());
}

void TGeoIsherwoodElements::ReadFromFile(std::istream& F, int ACount) {
  for (int I = 0; I < ACount; ++I) {
    std::string Line;
    // A count beyond the lines there are must not swallow the next block.
    if (F.peek() == '[' || !ReadGeoLine(F, Line) || Line.empty())
      throw EReadError(Format("TIsherwood: element %d of %d is missing", I + 1, ACount));
    const size_t Comma = Line.find(',');
    // Without a comma the whole line is taken as the type and the name stays empty.
    const std::string Type = UpperCase(Trim(Line.substr(0, Comma)));
    auto Element = std::make_unique<TGeoIsherwoodElement>(FIsherwood);
    // The role comes from the text alone, and an unknown text means transverse. The polyline
    // cannot be consulted here, since just its name is known until the reference resolves.
    Element->FElementType = Type == "LATERAL SUPERSTRUCTURE" ? atLateralSuperstructure
                            : Type == "LATERAL"              ? atLateral
                                                             : atTransverse;
    Element->FGeometry->SetName(Comma == std::string::npos ? std::string() : Line.substr(Comma + 1));
    FList.push_back(std::move(Element));
  }
}

// ---------------------------------------------------------------------------------------------
// The entity

const TGeometryClassDescriptor& GeoIsherwoodClass() {
  // Built at the first call, so code that runs during static initialisation gets a finished
  // descriptor too.
  static const TGeoIsherwoodClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoIsherwood::GeometryClass() const { return GeoIsherwoodClass(); }

TGeoIsherwood::TGeoIsherwood()
    : FElements(std::make_unique<TGeoIsherwoodElements>(this)),
      FLateralPerimeterGeometry(std::make_unique<TGeometryReference>(this)) {
  FVisible = vmHide;
  FStyle.Include(gsHiddenData);
  // A row is heading, Cx, Cy, Cn, with headings 10 degrees apart: R = 3 gives {30, 0, 0, 0}. The
  // table and the chart thus have their headings before any calculation has run.
  for (int R = 0; R < IsherwoodHeadingCount; ++R) FWindageCoefficients[static_cast<size_t>(R)] = {10.0 * R, 0, 0, 0};
}

TGeoIsherwood::~TGeoIsherwood() {
  // The elements' references are owned by this entity: they go before it does.
  FElements->Clear();
}

// A closed outline of three or more points at constant Y. X and Z are not looked at.
bool TGeoIsherwood::IsLateral(const TGeoPline* APolyline) { return IsherwoodPlaneTest(APolyline, 3, true, 1); }

// The same at constant X. An outline constant in both X and Y passes both tests, and code that
// asks IsLateral first then treats it as lateral.
bool TGeoIsherwood::IsTransverse(const TGeoPline* APolyline) { return IsherwoodPlaneTest(APolyline, 3, true, 0); }

// Two points are enough for a length. Being open, such a line fails both area tests, so one
// polyline cannot qualify as outline and perimeter at once.
bool TGeoIsherwood::IsLateralPerimeter(const TGeoPline* APolyline) {
  return IsherwoodPlaneTest(APolyline, 2, false, 1);
}

void TGeoIsherwood::SetMasts(int Value) {
  if (Value == FMasts) return;
  FMasts = Value;
  Changed();
}

TGeoPline* TGeoIsherwood::LateralPerimeterGeometry() { return AsPline(FLateralPerimeterGeometry->Geometry()); }

void TGeoIsherwood::SetLateralPerimeterGeometry(TGeoPline* Value) {
  // Compared with the referenced entity itself, not with its cast to a polyline, so that nullptr
  // still clears a reference bound to another kind of entity.
  if (Value == FLateralPerimeterGeometry->Geometry()) return;
  FLateralPerimeterGeometry->SetGeometry(Value);
  // The name goes too, or the reference could find the old polyline again by it.
  if (Value == nullptr) FLateralPerimeterGeometry->SetName("");
  Changed();
}

double TGeoIsherwood::LateralPerimeter() {
  if (TGeoPline* Line = LateralPerimeterGeometry()) return Line->Polyline().Length();
  return FLateralPerimeterValue;
}

void TGeoIsherwood::SetLateralPerimeter(double Value) {
  // The typed value is locked while a polyline supplies the length. The value is dropped silently
  // here; Evaluate tests the same condition beforehand to report an error.
  if (LateralPerimeterGeometry() != nullptr || Value == FLateralPerimeterValue) return;
  FLateralPerimeterValue = Value;
  Changed();
}

void TGeoIsherwood::ListAreaPolylines(std::vector<std::string>& AStrings) {
  AStrings.clear();
  if (FOwner == nullptr) return;
  for (int I = 0; I < FOwner->Count(); ++I) {
    TGeoPline* Line = AsPline(FOwner->GetObject(I));
    // Unnamed polylines are passed over because elements are chosen and saved by name; those
    // already in use are left out so that no outline counts twice.
    if (Line == nullptr || Line->GetName().empty() || FElements->Contains(Line)) continue;
    if (IsLateral(Line) || IsTransverse(Line)) AStrings.push_back(Line->GetName());
  }
}

void TGeoIsherwood::ListPerimeterPolylines(std::vector<std::pair<std::string, TGeoPline*>>& AEntries) {
  AEntries.clear();
  if (FOwner != nullptr)
    for (int I = 0; I < FOwner->Count(); ++I) {
      TGeoPline* Line = AsPline(FOwner->GetObject(I));
      if (Line == nullptr || Line->GetName().empty() || FElements->Contains(Line)) continue;
      if (IsLateralPerimeter(Line)) AEntries.emplace_back(Line->GetName(), Line);
    }
  // Stands outside the owner test, so the list ends with this entry even when the entity has no
  // owner.
  AEntries.emplace_back(IsherwoodNone, nullptr);
}

void TGeoIsherwood::AddElementByName(const std::string& AName) {
  if (FOwner == nullptr || AName.empty()) return;
  TGeoPline* Line = AsPline(FOwner->GetObjectByName(AName));
  // A name that does not qualify is dropped without an error and without a change report.
  if (Line == nullptr || FElements->Contains(Line) || !(IsLateral(Line) || IsTransverse(Line))) return;
  FElements->Add(Line);
  Changed();
}

void TGeoIsherwood::CalculateCoefficients() {
  // Resetting first keeps an empty or failed run from leaving the coefficients of the run before.
  for (int R = 0; R < IsherwoodHeadingCount; ++R) FWindageCoefficients[static_cast<size_t>(R)] = {10.0 * R, 0, 0, 0};
  if (FElements->Count() == 0) return;
  TIsherwoodWindageCalculation Calculation;
  Calculation.SetPerimeter(LateralPerimeter());
  Calculation.SetMastCount(FMasts);
  for (int I = 0; I < FElements->Count(); ++I) {
    TGeoIsherwoodElement& Element = FElements->GetElement(I);
    // An element whose polyline no longer resolves has no outline to give.
    if (TGeoPline* Line = Element.Polyline()) Calculation.AddArea(Line->Polyline(), Element.ElementType());
  }
  // Success is read from the heading of row 1. Row 0 belongs to heading 0 and would look the same
  // after a failure.
  Calculation.Calculate();
  // A calculation that could not run leaves all its rows zero, headings included: the rows
  // then keep their headings.
  if (Calculation.WindCoefficients()[1][0] != 0) FWindageCoefficients = Calculation.WindCoefficients();
}

// One function shared by all entities. EvaluateClass tests it to choose between the window and the
// console table.
std::function<void(TGeoIsherwood&)>& TGeoIsherwood::FormHook() {
  static std::function<void(TGeoIsherwood&)> Hook;
  return Hook;
}

void TGeoIsherwood::ShowForm() {
  if (FormHook()) FormHook()(*this);
}

TGeoIsherwood* TGeoIsherwood::Find(TGeometryList& AList) {
  for (int I = 0; I < AList.Count(); ++I)
    if (auto* Found = dynamic_cast<TGeoIsherwood*>(AList.GetObject(I))) return Found;
  return nullptr;
}

// The requested value is ignored and hidden passed on, so an operation that shows all entities
// cannot bring this one into view.
void TGeoIsherwood::SetVisible(TGeometryVisibility) { TGeometry::SetVisible(vmHide); }

// Elements alone decide: a mast count or a perimeter without any outline does not keep the entity
// in the document.
bool TGeoIsherwood::RequiresPurge() { return FElements->Count() == 0; }

void TGeoIsherwood::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, Format("Masts=%d", FMasts));
  // Writes the length in effect, so a referenced polyline's length replaces the typed value:
  // 123.45678 is stored as 123.457. After loading, that number serves whenever the polyline does
  // not resolve.
  WriteGeoLine(F, Format("LateralPerimeter=%0.3f", LateralPerimeter()));
  TGeoPline* Perimeter = LateralPerimeterGeometry();
  WriteGeoLine(F, "LateralPerimeterGeometry=" + (Perimeter != nullptr ? Perimeter->GetName() : std::string()));
  WriteGeoLine(F, Format("AreaCount=%d", FElements->Count()));
  FElements->WriteToFile(F);
  WriteGeoLine(F, "");
}

void TGeoIsherwood::Load(std::istream& F) {
  // The lines are read in the order Save writes them. The fields are set directly, past the
  // setters and their change reports.
  FMasts = StrToInt(AfterEquals(IsherwoodLine(F, "Masts=")));
  FLateralPerimeterValue = TextToFloat(AfterEquals(IsherwoodLine(F, "LateralPerimeter=")));
  // Just the name is stored, so the polyline need not be in the document yet.
  FLateralPerimeterGeometry->SetName(AfterEquals(IsherwoodLine(F, "LateralPerimeterGeometry=")));
  const std::string CountLine = IsherwoodLine(F, "AreaCount=");
  const int Count = StrToInt(AfterEquals(CountLine));
  // A negative count would end the read loop at once and pass for an empty list.
  if (Count < 0) throw EReadError("TIsherwood: invalid element count in line \"" + CountLine + "\"");
  FElements->ReadFromFile(F, Count);
}

// -- script members: the settings the window edits

void TGeoIsherwood::Evaluate(TCommand& ACommand) {
  // The members common to all geometry come first; a command they settle is not looked at again.
  TGeometry::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  const bool Assign = ACommand.IsAssignment();
  if (ACommand.Match("*.Masts", vtInteger, true)) {
    if (Assign) {
      SetMasts(ACommand.AssignedValue()->IntValue());
      ACommand.Return();
    } else {
      ACommand.Return(static_cast<int32_t>(FMasts));
    }
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.LateralPerimeter", vtFloat, true)) {
    if (Assign) {
      // Checked here because SetLateralPerimeter would discard the value without telling the
      // script.
      if (LateralPerimeterGeometry() != nullptr) {
        ACommand.Error("LateralPerimeter is the length of the polyline " + LateralPerimeterGeometry()->GetName());
        return;
      }
      SetLateralPerimeter(ACommand.AssignedValue()->FloatValue());
      ACommand.Return();
    } else {
      ACommand.Return(LateralPerimeter());
    }
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.LateralPerimeterGeometry", vtString, true)) {
    if (!Assign) {
      TGeoPline* Line = LateralPerimeterGeometry();
      ACommand.Return("\"" + (Line != nullptr ? Line->GetName() : std::string()) + "\"");
      return;
    }
    const std::string Name = ACommand.AssignedValue()->StringValue();
    if (Name.empty() || Name == IsherwoodNone) {
      SetLateralPerimeterGeometry(nullptr);
      ACommand.Return();
      return;
    }
    // An unknown name and an entity of another class both become nullptr, which IsLateralPerimeter
    // refuses, so one error covers them.
    TGeoPline* Line = FOwner != nullptr ? AsPline(FOwner->GetObjectByName(Name)) : nullptr;
    if (!IsLateralPerimeter(Line) || FElements->Contains(Line)) {
      ACommand.Error("LateralPerimeterGeometry: " + Name + " is not an open polyline in a plane of constant Y");
      return;
    }
    SetLateralPerimeterGeometry(Line);
    ACommand.Return();
  }
}

// ---------------------------------------------------------------------------------------------
// Results

void FillIsherwoodGrid(TGeoIsherwood& AEntity, TZtGridBase& AGrid) {
  static constexpr const char* Headers[] = {"Angle [degrees]", "Cx", "Cy", "Cn"};
  AGrid.BeginUpdate();
  AGrid.SetGridSize(4, IsherwoodHeadingCount + 1);
  AGrid.SetFixedRows(1);
  AGrid.SetFixedColumns(1);
  AGrid.GetColumn(0).SetWidth(110);
  for (int32_t Col = 0; Col < 4; ++Col) {
    AGrid.GetCell(Col, 0).SetValue(TZtGridValue{std::string(Headers[Col])});
    TZtColumn& Column = AGrid.GetColumn(Col);
    Column.SetFormat(lfNumeric);
    Column.FloatFormat().SetFormat(ffFixed);
    Column.FloatFormat().SetDigits(3);
    // Grid row R + 1 shows coefficient row R, as row 0 holds the headers. The columns follow the
    // order inside the row, the heading first.
    for (int R = 0; R < IsherwoodHeadingCount; ++R)
      AGrid.GetCell(Col, R + 1).SetValue(TZtGridValue{AEntity.WindageCoefficients()[static_cast<size_t>(R)][static_cast<size_t>(Col)]});
  }
  AGrid.EndUpdate();
}

// The old series are removed from the front until none is left, so plotting again replaces the
// curves instead of piling them up.
void PlotIsherwood(TGeoIsherwood& AEntity, TZtGraphModel& AGraph) {
  while (AGraph.Series().Count() > 0) AGraph.Series().Remove(AGraph.Series().GetSeries(0));
  AGraph.SetTitle("Isherwood Wind Drag Force Coefficients");
  AGraph.XAxis().SetTitle("Wind Direction - Degrees");
  // Fixed ranges put the charts of different ships on one scale. The vertical axis runs from -1.2
  // to 1.2 in 12 steps of 0.2.
  AGraph.XAxis().SetAutoMin(false);
  AGraph.XAxis().SetAutoMax(false);
  AGraph.XAxis().SetMin(0);
  AGraph.XAxis().SetMax(180);
  AGraph.YAxis().SetTitle("Drag Coefficient");
  AGraph.YAxis().SetAutoMin(false);
  AGraph.YAxis().SetAutoMax(false);
  AGraph.YAxis().SetAutoGap(false);
  AGraph.YAxis().SetMin(-1.2);
  AGraph.YAxis().SetMax(1.2);
  AGraph.YAxis().SetGap(0.2);
  // Names and colours are matched by position, and that position plus 1 is the column of the
  // coefficient row.
  static constexpr const char* Names[] = {"Cx", "Cy", "Cn"};
  static constexpr TColor Colors[] = {clRed, clGreen, clBlue};
  for (size_t S = 0; S < 3; ++S) {
    TZtSeries* Series = AGraph.Series().Add(Names[S]);
    Series->SetColor(Colors[S]);
    // Row[0] is the heading, so series S takes Row[S + 1]: S = 1 plots Cy from Row[2].
    for (const auto& Row : AEntity.WindageCoefficients()) Series->Add(Row[0], Row[S + 1]);
  }
  AGraph.SetShowLegend(true);
}

} // namespace hulvane
