/*
 * Builds compartments, kept as lists of cross sections along X, from blocks of macro text.
 * CreateCompartment reads a block into a TCompartmentDefinition, whose boundaries each hold
 * nothing, one number or a polyline. The definition then either cuts sections out of a named hull
 * or makes four-cornered sections from the boundaries alone. Both ways ask the boundaries for
 * their limit at a section's X through Interpolate, and both end in AddCompartmentLists, which
 * fills the geometry list. CompartmentMirror instead copies an existing compartment across the
 * centreplane. The two readers are reached through the table that RegisterCompartmentMacroReaders
 * fills.
 */
#include "entities/curves/Compartment.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPline.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineListCutting.h"
#include "kernel/SectionPolylines.h"
#include "kernel/Welds.h"
#include "model/GeometryList.h"
#include "script/MacroFile.h"

namespace hulvane {

namespace {

// Ends closer than this to a fitted hull's extent are taken as that extent.
constexpr double CompartmentTolerance = 1e-4;
// A section interval above this gets a warning that suggests more sections.
constexpr double CoarseSectionInterval = 4.5;

// The characters go through unsigned char because std::toupper is undefined for negative values,
// which a plain char can hold.
std::string CompartmentUpper(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  return S;
}

// The text after the line's first blank; empty when there is none.
std::string CompartmentRestOfLine(const std::string& ALine) {
  const size_t Blank = ALine.find(' ');
  return Blank == std::string::npos ? std::string() : ALine.substr(Blank + 1);
}

// A number too long for the buffer is cut off by snprintf, not written past its end.
std::string CompartmentFixed3(double Value) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%0.3f", Value);
  return Buffer;
}

TMPlane CompartmentPlane(const TMVector& Normal, const TMVector& Point) { return PlaneFromNormalAndPoint(Normal, Point); }

// Every point gets the same X, so the section stays flat across the length; Y and Z are kept.
void SetSectionX(TPolyline& ASection, double X) {
  for (TRPoint* P : ASection) P->X = X;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCompartmentBoundary

TCompartmentBoundary::TCompartmentBoundary(TCompartmentBoundaryPosition APosition, TCompartmentDefinition* ACompartment)
    : FCompartment(ACompartment), FPosition(APosition) {}

TCompartmentBoundary::~TCompartmentBoundary() = default;

std::string TCompartmentBoundary::PositionName() const {
  switch (FPosition) {
  case bpTop: return "Top";
  case bpBottom: return "Bottom";
  case bpInside: return "Inside";
  case bpOutside: return "Outside";
  }
  return "";
}

// Both checks throw, so FLimit is returned just for a boundary that holds a single number.
double TCompartmentBoundary::Limit() const {
  if (FBoundaryType == btNone) FCompartment->RaiseDefinitionError(PositionName() + " limit has not been defined");
  if (FBoundaryType == btShape)
    FCompartment->RaiseDefinitionError(PositionName() + " limit is a polyline not a single value");
  return FLimit;
}

// A shape set earlier stays stored, but the type now makes Interpolate take the number.
void TCompartmentBoundary::SetLimit(double Value) {
  FLimit = Value;
  FBoundaryType = btValue;
}

// Asking for the shape already turns the boundary into a polyline one, even if no point follows.
// The sorted copy is dropped here and not when points change, so fetch the shape anew for each
// change instead of keeping the reference across an Interpolate call.
TPolyline& TCompartmentBoundary::Shape() {
  if (!FShape) FShape = std::make_unique<TPolyline>();
  FSortedValid = false;
  FBoundaryType = btShape;
  return *FShape;
}

// The boundary keeps its own copy, so later edits of the source polyline do not reach it.
void TCompartmentBoundary::Assign(const TPolyline& APolyline) {
  FShape = APolyline.Copy();
  FSortedValid = false;
  FBoundaryType = btShape;
}

void TCompartmentBoundary::Add(double X, double Y, double Z) { Shape().Add(X, Y, Z); }

void TCompartmentBoundary::Clear() {
  FShape.reset();
  FSortedValid = false;
  FBoundaryType = btNone;
}

// Top and bottom limits are heights, so they read Z; inside and outside limits are distances from
// the centreplane, so they read Y.
double TCompartmentBoundary::ShapeCoordinate(const TRPoint& P) const {
  return FPosition == bpTop || FPosition == bpBottom ? P.Z : P.Y;
}

// Gives the limit at X: the fixed number, or a straight line between the shape's points. With
// points (0, 2) and (10, 4), X = 5 gives 3, and X = 15 carries the last segment on to 5.
double TCompartmentBoundary::Interpolate(double X) const {
  if (FBoundaryType == btNone || (FBoundaryType == btShape && (!FShape || FShape->Count() == 0)))
    FCompartment->RaiseDefinitionError(PositionName() + " limit has not been defined");
  if (FBoundaryType == btValue) return FLimit;
  const std::vector<std::pair<double, double>>& Points = SortedShape();
  const size_t N = Points.size();
  // The shape can have points and still end up empty here, since points without a finite X are
  // left out of the sorted list.
  if (N == 0) FCompartment->RaiseDefinitionError(PositionName() + " limit has not been defined");
  // One point has no slope, so its value holds along the whole length.
  if (N == 1) return Points[0].second;
  auto Through = [X](const std::pair<double, double>& A, const std::pair<double, double>& B) {
    // Two points at the same X would divide by zero; the first one's value is used.
    if (A.first == B.first) return A.second;
    return A.second + (B.second - A.second) * (X - A.first) / (B.first - A.first);
  };
  if (X < Points.front().first) return Through(Points[0], Points[1]);
  if (X > Points.back().first) return Through(Points[N - 2], Points[N - 1]);
  // The last segment that holds X decides, so a shared vertex takes the later segment's value:
  // that is the segment ending at the first point beyond X (or the last segment).
  const auto Beyond = std::upper_bound(Points.begin(), Points.end(), X,
                                       [](double V, const std::pair<double, double>& P) { return V < P.first; });
  // X is not before the first point here, so K is at least 1 and K - 1 is valid. With points at 0,
  // 10 and 20, X = 10 gives K = 2, the segment from 10 to 20; X = 20 finds nothing beyond and is
  // held at K = 2.
  const size_t K = std::min(static_cast<size_t>(Beyond - Points.begin()), N - 1);
  const auto& A = Points[K - 1];
  const auto& B = Points[K];
  // This happens only at the end of the shape: with points at 0, 10 and 10, X = 10 gives the mean
  // of the last two. A step further in takes the value of the later point, because the segment
  // after it is chosen.
  if (A.first == B.first) return (A.second + B.second) / 2;
  return A.second + (B.second - A.second) * (X - A.first) / (B.first - A.first);
}

// The sorted list is built on first use and kept, as Interpolate runs once or more for each
// section. Whatever changes the shape has to reset FSortedValid.
const std::vector<std::pair<double, double>>& TCompartmentBoundary::SortedShape() const {
  if (!FSortedValid) {
    // Points at one X keep the order they were given in.
    FSorted.clear();
    if (FShape) {
      FSorted.reserve(static_cast<size_t>(FShape->Count()));
      // A point without a finite X has no place along the length.
      for (const TRPoint* P : *FShape)
        if (std::isfinite(P->X)) FSorted.emplace_back(P->X, ShapeCoordinate(*P));
    }
    std::stable_sort(FSorted.begin(), FSorted.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    FSortedValid = true;
  }
  return FSorted;
}

// ---------------------------------------------------------------------------------------------
// TCompartmentDefinition

TCompartmentDefinition::TCompartmentDefinition()
    : FTop(std::make_unique<TCompartmentBoundary>(bpTop, this)),
      FBottom(std::make_unique<TCompartmentBoundary>(bpBottom, this)),
      FInside(std::make_unique<TCompartmentBoundary>(bpInside, this)),
      FOutside(std::make_unique<TCompartmentBoundary>(bpOutside, this)) {}

TCompartmentDefinition::~TCompartmentDefinition() = default;

// The flag is kept apart from the value because 0 is a valid position and cannot stand for "not
// given".
void TCompartmentDefinition::SetFront(double Value) {
  FFront = Value;
  FHasFront = true;
}

void TCompartmentDefinition::SetBack(double Value) {
  FBack = Value;
  FHasBack = true;
}

void TCompartmentDefinition::SetFitName(const std::string& Value) {
  FFitName = Value;
  FHasFitName = true;
}

void TCompartmentDefinition::SetReflectName(const std::string& Value) {
  FReflectName = Value;
  FHasReflectName = true;
}

// This throws each time, so callers go on after it without a return of their own. The message
// starts with the macro's file name and line.
void TCompartmentDefinition::RaiseDefinitionError(const std::string& Msg) const {
  throw Exception("Error: " + FFileName + "(" + std::to_string(FMacroLine) + ") Compartment " + FName + " - " + Msg);
}

void TCompartmentDefinition::CreateCompartment(TGeometryList& GeoList, const std::string& AFileName, int AMacroLine) {
  // File name and line are stored first, since any error raised during the build puts them into
  // its message.
  FFileName = AFileName;
  FMacroLine = AMacroLine;
  // A fit name that was given but is empty counts as no fit, and the boundaries alone define the
  // shape.
  if (FHasFitName && !FFitName.empty())
    FitToEntity(GeoList);
  else
    BuildFromBoundaries(GeoList);
}

void TCompartmentDefinition::AddCompartmentLists(TGeometryList& GeoList, std::unique_ptr<TPolylineList> ASections,
                                                 bool ASort) {
  auto MakeList = [&](const TPolylineList& ASource, const std::string& AName) {
    auto List = std::make_unique<TGeoPList>();
    List->PolyList().AddList(ASource);
    if (ASort) List->PolyList().XSort();
    List->SetPermeability(FPermeability);
    List->SetName(AName);
    List->SetMirrored(FMirrored);
    List->SetDrawCompartment(true);
    GeoList.Add(std::move(List));
  };
  MakeList(*ASections, FName);
  if (FHasReflectName && !FReflectName.empty()) {
    // A point at Y = 3 moves to Y = -3, with X and Z unchanged. The sections are turned over in
    // place, so this has to come after the first list is made.
    ASections->Transform(ScaleMatrix(1, -1, 1));
    MakeList(*ASections, FReflectName);
  }
}

void TCompartmentDefinition::FitToEntity(TGeometryList& GeoList) {
  TGeometry* Fit = GeoList.GetObjectByName(FFitName);
  if (Fit == nullptr) RaiseDefinitionError("Fit entity " + FFitName + " not found");
  // The hull is asked for only when the style says there is one; an entity without the style and
  // one that returns none end in the same error.
  THullRepresentation* Hull = Fit->Style().Contains(gsHasRepresentation) ? Fit->GetHullRepresentation() : nullptr;
  if (Hull == nullptr)
    RaiseDefinitionError("Unable to contour " + FFitName + ", it does not represent a valid hull surface");
  // The front is the end with the larger X. The two can be compared only when both were given; a
  // missing one is filled in from the hull below.
  if (FHasFront && FHasBack && FFront < FBack) std::swap(FFront, FBack);

  const TMaxMin Bounds = Fit->BoundsBox();
  const double T = CompartmentTolerance;
  // The outside flags are collected before anything is raised, so that two bad ends are reported
  // in one message.
  bool FrontOutside = false, BackOutside = false, FrontMoved = false, BackMoved = false;
  // An end within the tolerance of the hull's extent is taken just inside it, and put back
  // onto the extent once the sections are made.
  if (!FHasFront || std::fabs(FFront - Bounds.MaxX) < T) {
    // Ten tolerances are 0.001, so for a hull ending at X = 100 the front is taken at 99.999. A
    // given front of 99.99995 is within 0.0001 of the end and is treated the same way.
    FFront = Bounds.MaxX - 10 * T;
    FrontMoved = true;
  } else {
    FrontOutside = FFront > Bounds.MaxX;
  }
  if (!FHasBack || std::fabs(FBack - Bounds.MinX) < T) {
    FBack = Bounds.MinX + 10 * T;
    BackMoved = true;
  } else {
    BackOutside = FBack < Bounds.MinX;
  }
  const std::string Extent = " which is defined between " + CompartmentFixed3(Bounds.MinX) + " and " +
                             CompartmentFixed3(Bounds.MaxX);
  if (FrontOutside && BackOutside) RaiseDefinitionError("The aft and forward extent is outside " + FFitName + Extent);
  if (BackOutside) RaiseDefinitionError("The aft extent is outside " + FFitName + Extent);
  if (FrontOutside) RaiseDefinitionError("The forward extent is outside " + FFitName + Extent);

  const double Length = FFront - FBack;
  // Written as a negated comparison so that a length that is not a number is refused too, along
  // with zero and negative ones.
  if (!(Length >= T)) RaiseDefinitionError("Compartment " + FName + " has no Length");
  // The count includes both ends, so 11 sections over a length of 20 stand 2 apart. A count of 1
  // would divide by zero; the macro reader refuses anything below 2.
  FSectionsInterval = Length / (FSections - 1);

  auto Sections = std::make_unique<TPolylineList>();
  for (int I = 0; I < FSections; ++I) {
    std::unique_ptr<TPolyline> Section = Hull->GenerateCalculationSection(FBack + I * FSectionsInterval);
    // Positions where the hull gives no section are skipped, so the list can be shorter than
    // FSections, and each section in it has a first point.
    if (Section && Section->Count() > 0) Sections->Add(std::move(Section));
  }
  if (Sections->Count() == 0) RaiseDefinitionError("Unable to contour " + FFitName);

  auto Clipped = std::make_unique<TPolylineList>();
  for (int I = 0; I < Sections->Count(); ++I) {
    auto Section = Sections->GetPolyline(I)->Copy();
    const double X = Section->First()->X;
    // Each plane's normal points out of the compartment, down at the bottom and up at the top. The
    // limits are taken at this section's own X, so a sloping boundary cuts each section at a
    // different height.
    if (FBottom->HasBoundary())
      ClipClosedPolylineByPlane(*Section, CompartmentPlane({0, 0, -1}, {0, 0, FBottom->Interpolate(X)}));
    if (FTop->HasBoundary())
      ClipClosedPolylineByPlane(*Section, CompartmentPlane({0, 0, 1}, {0, 0, FTop->Interpolate(X)}));
    if (!FMirrored) {
      // With neither side given the section keeps its full width; one without the other is
      // refused.
      if (FInside->HasBoundary() && FOutside->HasBoundary()) {
        const double Yi = FInside->Interpolate(X), Yo = FOutside->Interpolate(X);
        // The larger and smaller Y are sorted out here, so a compartment on the negative side
        // works as well: inside -2 and outside -5 keep the strip from -5 to -2.
        ClipClosedPolylineByPlane(*Section, CompartmentPlane({0, 1, 0}, {0, std::max(Yi, Yo), 0}));
        ClipClosedPolylineByPlane(*Section, CompartmentPlane({0, -1, 0}, {0, std::min(Yi, Yo), 0}));
      } else if (FInside->HasBoundary() != FOutside->HasBoundary()) {
        RaiseDefinitionError("Both or neither Inside and Outside Boundaries must be defined" + FFitName);
      }
    } else if (FOutside->HasBoundary()) {
      // A mirrored compartment is cut evenly on both sides, so an outside limit of 4 keeps Y from
      // -4 to 4. The inside boundary is not used here.
      const double Yo = FOutside->Interpolate(X);
      ClipClosedPolylineByPlane(*Section, CompartmentPlane({0, 1, 0}, {0, Yo, 0}));
      ClipClosedPolylineByPlane(*Section, CompartmentPlane({0, -1, 0}, {0, -Yo, 0}));
    }
    RemoveCoincidentPoints(*Section);
    RemoveColinearPoints(*Section);
    // A closed outline repeats its first point, so four points make a triangle, the least that
    // encloses an area. The count comes after the point removal, or a flattened section could
    // still pass.
    if (Section->Count() >= 4) Clipped->Add(std::move(Section));
  }
  if (FMirrored && Clipped->Count() > 0) {
    std::unique_ptr<TPolylineList> Half =
        SplitPolylinesByPlane(*Clipped, 1, CompartmentPlane({0, 1, 0}, {0, 0, 0}), false, false);
    // Only one half about the centreplane is kept. A missing result becomes an empty list, which
    // the count check further down turns into an error.
    Clipped = Half ? std::move(Half) : std::make_unique<TPolylineList>();
    MergeSectionPieces(*Clipped);
  }
  if (Clipped->Count() > 0) {
    // Sorting comes first because the next two lines take the first section as the aft end and the
    // last as the forward end.
    Clipped->XSort();
    // A back taken at 0.001 for a hull that starts at 0 is set to 0 again, so the compartment
    // reaches the hull's end.
    if (BackMoved) SetSectionX(*Clipped->First(), Bounds.MinX);
    if (FrontMoved) SetSectionX(*Clipped->Last(), Bounds.MaxX);
  }
  // One section alone has no length, so at least two must survive the clipping.
  if (Clipped->Count() < 2)
    RaiseDefinitionError("Compartment " + FName + " was not created, Check to see if it is inside " + FFitName);
  AddCompartmentLists(GeoList, std::move(Clipped), true);
}

// Every boundary but the inside one is required here, as there is no hull to supply a missing
// limit.
void TCompartmentDefinition::BuildFromBoundaries(TGeometryList& GeoList) {
  if (!FHasBack) RaiseDefinitionError("Back Boundary is not defined");
  if (!FHasFront) RaiseDefinitionError("Front Boundary is not defined");
  if (!FBottom->HasBoundary()) RaiseDefinitionError("Bottom Boundary is not defined");
  if (!FTop->HasBoundary()) RaiseDefinitionError("Top Boundary is not defined");
  if (!FOutside->HasBoundary()) RaiseDefinitionError("Outside Boundary is not defined");
  // With the front as the larger X the interval is not negative, and the sections run from back to
  // front.
  if (FFront < FBack) std::swap(FFront, FBack);
  FSectionsInterval = (FFront - FBack) / (FSections - 1);
  auto Sections = std::make_unique<TPolylineList>();
  for (int I = 0; I < FSections; ++I) {
    const double X = FBack + I * FSectionsInterval;
    const double Zb = FBottom->Interpolate(X), Zt = FTop->Interpolate(X), Yo = FOutside->Interpolate(X);
    // Without an inside boundary the compartment reaches the centreplane.
    const double Yi = FInside->HasBoundary() ? FInside->Interpolate(X) : 0.0;
    auto Section = std::make_unique<TPolyline>();
    // The corners run along the bottom from inside to outside, then back along the top. With Y
    // from 0 to 5 and Z from 0 to 3 that is (0, 0), (5, 0), (5, 3), (0, 3).
    Section->Add(X, Yi, Zb);
    Section->Add(X, Yo, Zb);
    Section->Add(X, Yo, Zt);
    Section->Add(X, Yi, Zt);
    // An unmirrored section is closed by repeating its first corner; a mirrored one stays open on
    // its inner side.
    if (!FMirrored) Section->Add(X, Yi, Zb);
    Sections->Add(std::move(Section));
  }
  // No sorting is needed, since the loop made the sections in rising X.
  AddCompartmentLists(GeoList, std::move(Sections), false);
}

// ---------------------------------------------------------------------------------------------
// The macro readers

namespace {

// A TOP, BOTTOM, INSIDE or OUTSIDE line: a number, a polyline entity's name, an expression, or a
// shape block of lines "X value" up to "END" or "}". True when the shape block ended with "END",
// which ends the compartment block as well.
bool ReadCompartmentBoundary(const std::string& ALine, TCompartmentBoundary& Boundary, int Kind, TMacroFile& Macro,
                             TGeometryList& GeoList) {
  const std::string Word2 = ExtractWord(ALine, 2);
  if (Word2 != "BEGIN" && Word2 != "{") {
    double Value = 0;
    // A plain number is tried first, then an entity name, then an expression, so a polyline whose
    // name reads as a number cannot be used here.
    if (TryTextToFloat(Word2, Value)) {
      Boundary.Clear();
      Boundary.SetLimit(Value);
      return false;
    }
    // The name is the whole rest of the line and may contain blanks, while an expression is taken
    // from the second word alone.
    const std::string Name = Trim(CompartmentRestOfLine(ALine));
    if (auto* Pline = dynamic_cast<TGeoPline*>(GeoList.GetObjectByName(Name))) {
      Boundary.Assign(Pline->Polyline());
      return false;
    }
    Boundary.Clear();
    Boundary.SetLimit(GeoList.ProcessValue(Word2, Macro));
    return false;
  }
  // Starting from an empty boundary lets a repeated block replace the earlier one instead of
  // adding points to it.
  Boundary.Clear();
  while (!Macro.Eof()) {
    const std::string Text = CompartmentUpper(Macro.ReadLine());
    if (Text == "END") return true;
    if (Text == "}") return false;
    if (Text.empty()) continue;
    const double X = GeoList.ProcessValue(ExtractWord(Text, 1), Macro);
    const double V = GeoList.ProcessValue(ExtractWord(Text, 2), Macro);
    if (!std::isfinite(X) || !std::isfinite(V)) Macro.RaiseException("Invalid boundary point " + Text);
    // The value goes into the coordinate that ShapeCoordinate reads back: Z for top and bottom
    // (kind 2), Y for inside and outside. The two choices have to agree.
    if (Kind == 2)
      Boundary.Add(X, 0, V);
    else
      Boundary.Add(X, V, 0);
  }
  // The file ended inside the block. The caller then leaves its loop without an END and reports
  // that.
  return false;
}

} // namespace

void CreateCompartment(TMacroFile& Macro, TGeometryList& GeoList) {
  // Taken before any line of the block is read, so that errors found after the block still point
  // to where it starts.
  const int FirstLine = Macro.Line() - 1;
  TCompartmentDefinition Definition;
  Definition.SetName(Trim(CompartmentRestOfLine(Macro.CurrentLine())));
  const std::string& Name = Definition.Name();
  bool Ended = false;
  while (!Ended && !Macro.Eof()) {
    const std::string Line = CompartmentUpper(Macro.ReadLine());
    if (Line == "END") {
      Ended = true;
      break;
    }
    if (Line.empty()) continue;
    // Evaluated only in the branches that call it, so commands whose second word is a name are not
    // read as numbers.
    auto Value2 = [&] { return GeoList.ProcessValue(ExtractWord(Line, 2), Macro); };
    if (ContainsWord("PERM", Line)) {
      Definition.SetPermeability(Value2());
    } else if (ContainsWord("FRONT", Line)) {
      Definition.SetFront(Value2());
    } else if (ContainsWord("BACK", Line)) {
      Definition.SetBack(Value2());
    } else if (ContainsWord("TOP", Line)) {
      // A shape closed with END finishes the compartment as well; closing it with a brace lets
      // further commands follow.
      Ended = ReadCompartmentBoundary(Line, Definition.Top(), 2, Macro, GeoList);
    } else if (ContainsWord("BOTTOM", Line)) {
      Ended = ReadCompartmentBoundary(Line, Definition.Bottom(), 2, Macro, GeoList);
    } else if (ContainsWord("INSIDE", Line)) {
      Ended = ReadCompartmentBoundary(Line, Definition.Inside(), 1, Macro, GeoList);
    } else if (ContainsWord("OUTSIDE", Line)) {
      Ended = ReadCompartmentBoundary(Line, Definition.Outside(), 1, Macro, GeoList);
    } else if (ContainsWord("FIT", Line)) {
      const std::string FitName = CompartmentRestOfLine(Line);
      Definition.SetFitName(FitName);
      // The entity is looked up here just to report a bad name at its own line; FitToEntity finds
      // it again when the compartment is built.
      TGeometry* Fit = GeoList.GetObjectByName(FitName);
      if (Fit == nullptr) Macro.RaiseException(FitName + " not found");
      if (!Fit->Style().Contains(gsHasRepresentation)) Macro.RaiseException(FitName + " is not a fitable entity");
    } else if (ContainsWord("REFLECT", Line)) {
      Definition.SetReflectName(CompartmentRestOfLine(Line));
    } else if (ContainsWord("SECTIONS", Line)) {
      int Sections = 0;
      try {
        Sections = StrToInt(ExtractWord(Line, 2));
      } catch (const Exception& E) {
        // The conversion error is passed on as a macro error, so it is reported like the other
        // faults in the block.
        Macro.RaiseException(E.Message());
      }
      // The interval is the length divided by the count less one, so a single section cannot work.
      if (Sections < 2) Macro.RaiseException("Must be 2 or more sections in a compartment");
      // Every section is built and kept: a count beyond any real compartment would only cost
      // memory and time.
      if (Sections > MaxCompartmentSections)
        Macro.RaiseException("Must be at most " + std::to_string(MaxCompartmentSections) +
                             " sections in a compartment");
      Definition.SetSections(Sections);
    } else if (ContainsWord("MIRRORED", Line)) {
      Definition.SetMirrored(true);
    } else {
      Macro.RaiseException("Unknown Command " + ExtractWord(Line, 1));
    }
  }
  // Nothing is built from an unfinished block: this check stands before the definition is used.
  if (!Ended) Macro.RaiseExceptionExt("No END for Compartment " + Name, FirstLine);
  GlobalConsole->Writeln("Creating Compartment " + Name + "...");
  Definition.CreateCompartment(GeoList, Macro.FileName(), FirstLine);
  // The interval is known only after the build, which also puts front and back in order and fills
  // in an end left out of a fitted compartment.
  if (Definition.SectionsInterval() > CoarseSectionInterval) {
    const double Length = Definition.Front() - Definition.Back();
    const int Suggested = static_cast<int>(std::ceil(Length / CoarseSectionInterval));
    Macro.WarningExt("Compartment " + Name + " has its sections " + CompartmentFixed3(Definition.SectionsInterval()) +
                         " apart; " + std::to_string(Suggested) + " sections would keep them within " +
                         CompartmentFixed3(CoarseSectionInterval),
                     FirstLine);
  }
}

void CompartmentMirror(TMacroFile& Macro, TGeometryList& GeoList) {
  const int FirstLine = Macro.Line() - 1;
  const std::string Name = Trim(CompartmentRestOfLine(Macro.CurrentLine()));
  TGeoPList* Source = nullptr;
  bool HasPermeability = false;
  // The value matters only together with HasPermeability; without a PERM line the copy keeps the
  // permeability of its source.
  double Permeability = 1.0;
  bool Ended = false;
  while (!Macro.Eof()) {
    const std::string Line = CompartmentUpper(Macro.ReadLine());
    if (Line == "END") {
      Ended = true;
      break;
    }
    if (Line.empty()) continue;
    if (ContainsWord("SOURCE", Line)) {
      const std::string SourceName = CompartmentRestOfLine(Line);
      TGeometry* Found = GeoList.GetObjectByName(SourceName);
      if (Found == nullptr) Macro.RaiseException(SourceName + " not found");
      // The source must be a polyline list, because the copy is later given a permeability and
      // drawn as a compartment, which this type provides.
      Source = dynamic_cast<TGeoPList*>(Found);
      if (Source == nullptr) Macro.RaiseException(SourceName + " is not a Polylist Compartment");
    } else if (ContainsWord("PERM", Line)) {
      Permeability = GeoList.ProcessValue(ExtractWord(Line, 2), Macro);
      HasPermeability = true;
    } else {
      Macro.RaiseException("Unknown Command " + ExtractWord(Line, 1));
    }
  }
  if (!Ended) Macro.RaiseExceptionExt("No END for CMirror " + Name, FirstLine);
  // Without a source there is nothing to mirror: a block that silently adds nothing would hide
  // the fault from the macro's author.
  if (Source == nullptr) Macro.RaiseExceptionExt("No SOURCE for CMirror " + Name, FirstLine);
  GlobalConsole->Writeln("Creating Compartment " + Name + "...");
  std::unique_ptr<TGeometry> Copy = Source->Copy();
  // Mirror only points into Copy, which stays the owner until the list takes it over; if anything
  // raises before that, the copy is freed.
  auto* Mirror = dynamic_cast<TGeoPList*>(Copy.get());
  if (Mirror == nullptr) Macro.RaiseExceptionExt("Unable to copy " + Source->GetName(), FirstLine);
  // The copy may carry over the source's selection, so it is cleared to leave the new compartment
  // unselected.
  Mirror->SetSelected(false);
  Mirror->Transform(ScaleMatrix(1, -1, 1));
  Mirror->SetName(Name);
  Mirror->SetDrawCompartment(true);
  if (HasPermeability) Mirror->SetPermeability(Permeability);
  // All changes are made before this point, so the list receives the compartment already mirrored
  // and named.
  GeoList.Add(std::move(Copy));
}

// Until this has run, the table does not hold these two readers, so it belongs before the first
// macro that creates or mirrors a compartment.
void RegisterCompartmentMacroReaders() {
  TPolylineListMacroReaders& Readers = PolylineListMacroReaders();
  Readers.CreateCompartment = CreateCompartment;
  Readers.CompartmentMirror = CompartmentMirror;
}

} // namespace hulvane
