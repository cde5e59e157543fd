/*
 * Measures how far points and a deck edge lie above a waterplane, finds the heel at which they go
 * under water, and draws the results in 3D views and on a lever chart. Evaluation runs in two
 * stages: the equilibrium stage stores each point's distance to the waterplane, then the immersion
 * stage searches the heel series and relies on those stored distances to pick the critical point.
 * A list owns its points and keeps bare pointers to the critical ones, so deletion has to reset
 * them. The deck converts a polyline into such a list, mirrored if asked, and copies the critical
 * point's results as its own.
 */
#include "analysis/ZtStabilityPoints.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "controls/ZtCanvas.h"
#include "controls/ZtGraph.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "hydrostatics/HydrostaticsData.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineListCutting.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

// The names stand in the order of the enum values, because SetText casts the index found here
// straight to the enum. They are also the words looked up when a point line is read, so a renamed
// entry makes existing files fail with an unknown point type.
const TOrdinalTypeInfo StabilityReferencePointTypeInfo{
    okEnumeration, "TStabilityReferencePointType", {"spUnprotected", "spReference"}, nullptr};
const TOrdinalTypeInfo StabilityPointImmersionStateInfo{
    okEnumeration, "TStabilityPointImmersionState", {"isNotImmersed", "isImmersed", "isImmersesUnderHeel"}, nullptr};

// Being the largest double, this value loses against any real crossing when magnitudes are
// compared, so the downward search needs no separate test for "nothing found upwards".
double NoImmersionAngle() { return std::numeric_limits<double>::max(); }

namespace {

// A point whose |Y| is no larger than this counts as lying on the centreline. Its image would
// coincide with it, so it is neither drawn nor added a second time.
constexpr double MirrorTolerance = 1e-4;
// Guards the division in CrossingHeel against two heights that are practically equal.
constexpr double SameHeightTolerance = 1e-30;

TMVector MirrorImage(const TMVector& P) { return {P.X, -P.Y, P.Z}; }

// Line width is applied to OpenGL views alone; for another kind of view the cast yields null and
// the call does nothing.
void SetViewLineWidth(IGraphics& View, float Width) {
  if (auto* GLView = dynamic_cast<TOpenGLView*>(&View)) GLView->SetLineWidth(Width);
}

std::string HeightText(double Height) { return FormatWithDecimalPoint("%0.3f", Height); }

// The open dimension line from a position down (or up) to the waterplane, its length and the name.
void DrawPointImmersionMark(IGraphics& View, const TMVector& P, const TMPlane& AWaterplane, const std::string& AName) {
  // Q is the foot of the perpendicular on the waterplane, so the printed length is measured square
  // to the water, not along Z, and carries no sign.
  const TMVector Q = ProjectPointOntoPlane(AWaterplane, P);
  DrawDimensionLine(View, P, Q, 10);
  TextOutAligned(VectorMidPoint(P, Q), 0, 0, 1, 1, HeightText(DistanceBetweenPoints(P, Q)), View);
  // As the length has no sign, the signed height decides where the name goes: a point at or below
  // the water gets a different offset and alignment from one above it.
  if (TPointOfInterest::ImmersionHeight(P, AWaterplane, false) <= 0)
    TextOutAligned(P, 3, -4, 0, 0, AName, View);
  else
    TextOutAligned(P, 0, 7, 2, 2, AName, View);
  View.EditHandle(P.X, P.Y, P.Z, eiMarker);
}

void DrawPointLabel(IGraphics& View, const TMVector& P, const std::string& AName) {
  TextOutAligned(P, 0, 7, 0, 2, AName, View);
  View.EditHandle(P.X, P.Y, P.Z, eiMarker);
}

// The crossing where the height goes from A (at HeelA) to B (at HeelB) through zero; HeelA when
// the two heights are the same.
double CrossingHeel(double HeelA, double A, double HeelB, double B) {
  // Linear interpolation between the two records. With A = 0.6 at heel 0.2 and B = -0.2 at heel
  // 0.3, the fraction is -0.6 / -0.8 = 0.75 and the crossing lies at 0.2 + 0.75 * 0.1 = 0.275.
  if (std::fabs(A - B) >= SameHeightTolerance) return HeelA + (-A / (B - A)) * (HeelB - HeelA);
  return HeelA;
}

int SignOf(double Value) { return Value > 0 ? 1 : (Value < 0 ? -1 : 0); }

// "spReference,1,2,3,True,Vent, aft" gives six fields, the last being "Vent, aft". A line with
// fewer commas gives fewer fields, and the caller must allow for that.
std::vector<std::string> SplitPointLine(const std::string& ALine) {
  // Five commas at most: the name after them keeps its own.
  std::vector<std::string> Fields;
  size_t Start = 0;
  while (Fields.size() < 5) {
    const size_t Comma = ALine.find(',', Start);
    if (Comma == std::string::npos) break;
    Fields.push_back(ALine.substr(Start, Comma - Start));
    Start = Comma + 1;
  }
  Fields.push_back(ALine.substr(Start));
  return Fields;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TPointOfInterest

void TPointOfInterest::SetPosition(const TMVector& Value) {
  FX = Value.X;
  FY = Value.Y;
  FZ = Value.Z;
}

// Signed height, negative under water. With Normal (0, 0.6, 0.8) and Offset 4, the point (1, 5, 6)
// gives 3 + 4.8 - 4 = 3.8, while its mirror image gives -3 + 4.8 - 4 = -2.2. Under heel the two
// sides therefore have to be tested separately.
double TPointOfInterest::ImmersionHeight(const TMVector& APosition, const TMPlane& AWaterPlane, bool AMirrored) {
  const TMVector P = AMirrored ? MirrorImage(APosition) : APosition;
  return DotProduct(AWaterPlane.Normal, P) - AWaterPlane.Offset;
}

bool TPointOfInterest::Immersed(const TMVector& APosition, const TMPlane& AWaterPlane, bool AMirrored) {
  return ImmersionHeight(APosition, AWaterPlane, AMirrored) <= 0;
}

double TPointOfInterest::ImmersionHeight(const TMPlane& AWaterPlane) const {
  const double Height = ImmersionHeight(Position(), AWaterPlane, false);
  if (!FMirrored) return Height;
  return std::min(Height, ImmersionHeight(Position(), AWaterPlane, true));
}

bool TPointOfInterest::Immersed(const TMPlane& AWaterPlane) const { return ImmersionHeight(AWaterPlane) <= 0; }

// Keeps the signed height, mirror image included. The list compares these stored values to choose
// its critical point at equilibrium.
void TPointOfInterest::EvaluateEquilibriumPosition(const THydrostaticsSummary& AHydrostatics) {
  FDistanceToWaterplane = ImmersionHeight(AHydrostatics.Waterplane);
}

void TPointOfInterest::EvaluateImmersionAngle(const THydrostaticsData* AHydrostaticsData) {
  if (AHydrostaticsData == nullptr || AHydrostaticsData->Count() <= 1) return;
  int Index = 0;
  double Angle = 0;
  if (AHydrostaticsData->FindEquilibrium(Index, Angle)) CalculateImmersionAngle(*AHydrostaticsData, Index, Angle);
}

// Converts the series into heights and looks for a change from dry to wet on either side of the
// equilibrium. The result is a state, an angle, and, for immersion under heel, the lever and the
// direction of the lever curve at that angle. The angle stays at NoImmersionAngle when the point
// is already wet or never gets wet.
void TPointOfInterest::CalculateImmersionAngle(const THydrostaticsData& AData, int AIndex, double AEquilibriumHeel) {
  FGZState = 0;
  // The waterplane is taken at the equilibrium heel itself, which may lie between two records.
  const THydrostaticsSummary Equilibrium = AData.FHeel(AEquilibriumHeel);
  FImmersionAngle = NoImmersionAngle();
  if (Immersed(Equilibrium.Waterplane)) {
    FImmersionState = isImmersed;
  } else {
    FImmersionState = isNotImmersed;
    std::vector<TImmersionPoint> Points;
    Points.reserve(static_cast<size_t>(AData.Count()));
    for (int I = 0; I < AData.Count(); ++I) {
      const THydrostaticsSummary Record = AData.GetHydrostatics(I);
      Points.push_back({Record.Heel, ImmersionHeight(Record.Waterplane), Record.GZLever});
    }
    const int Last = static_cast<int>(Points.size()) - 1;
    // Each step tests the interval from I - 1 to I, so the first one is the interval holding the
    // equilibrium. With AIndex = 1 the search starts between records 1 and 2. The lower bound of 1
    // keeps I - 1 a valid index.
    for (int I = std::max(AIndex + 1, 1); I <= Last; ++I) {
      const TImmersionPoint& A = Points[static_cast<size_t>(I - 1)];
      const TImmersionPoint& B = Points[static_cast<size_t>(I)];
      // Both comparisons include zero, so a height of exactly 0 at a record is found as a crossing
      // too.
      if (A.Immersion >= 0 && B.Immersion <= 0) {
        FImmersionAngle = CrossingHeel(A.Heel, A.Immersion, B.Heel, B.Immersion);
        FImmersionState = isImmersesUnderHeel;
        // The sign tells whether the lever rises (1), falls (-1) or stays level (0) across the
        // interval; the chart uses it to place the name beside the curve.
        FGZState = SignOf(B.Gz - A.Gz);
        break;
      }
    }
    // Walks the other way, A now being the record nearer the equilibrium. With AIndex = 1 the
    // first interval runs from record 1 to record 0; the interval above AIndex was already covered
    // by the upward search.
    for (int J = std::min(AIndex - 1, Last - 1); J >= 0; --J) {
      const TImmersionPoint& A = Points[static_cast<size_t>(J + 1)];
      const TImmersionPoint& B = Points[static_cast<size_t>(J)];
      if (A.Immersion >= 0 && B.Immersion <= 0) {
        const double C = CrossingHeel(A.Heel, A.Immersion, B.Heel, B.Immersion);
        // The label's side on the chart belongs to the crossing whose angle is kept.
        if (std::fabs(C) < std::fabs(FImmersionAngle)) {
          FImmersionAngle = C;
          // The operands are swapped against the upward search because A has the higher index
          // here, so the sign still describes the lever in the direction of the series.
          FGZState = SignOf(A.Gz - B.Gz);
        }
        FImmersionState = isImmersesUnderHeel;
        break;
      }
    }
  }
  // The lever is looked up at the final angle, after both searches, so that it matches the
  // crossing that was kept. In the other two states there is no heel to look it up at, and the
  // chart drawing skips them.
  if (FImmersionState == isImmersesUnderHeel) FGZLever = AData.FHeel(FImmersionAngle).GZLever;
  FImmersionAngleCalculated = true;
}

void TPointOfInterest::Draw(IGraphics& View) const {
  DrawPointLabel(View, Position(), FName);
  if (FMirrored && std::fabs(FY) > MirrorTolerance) DrawPointLabel(View, MirrorImage(Position()), FName);
}

void TPointOfInterest::Draw(IGraphics& View, const TMPlane& AWaterplane, TColor AboveColor, TColor BelowColor) const {
  const TColor Previous = View.GetLineColor();
  // One colour serves both labels: if either the point or its image is immersed, both are drawn in
  // BelowColor.
  View.SetLineColor(Immersed(AWaterplane) ? BelowColor : AboveColor);
  Draw(View);
  View.SetLineColor(Previous);
}

void TPointOfInterest::DrawImmersion(IGraphics& View, const TMPlane& AWaterplane, bool CriticalOnly) const {
  if (FMirrored && std::fabs(FY) > MirrorTolerance) {
    const double E = ImmersionHeight(Position(), AWaterplane, false);
    const double F = ImmersionHeight(Position(), AWaterplane, true);
    // With CriticalOnly the lower side is marked. Both conditions include equality, so an upright
    // ship, where E equals F, still gets a mark on each side.
    if (!CriticalOnly || E <= F) DrawPointImmersionMark(View, Position(), AWaterplane, FName);
    if (!CriticalOnly || E >= F) DrawPointImmersionMark(View, MirrorImage(Position()), AWaterplane, FName);
  } else {
    DrawPointImmersionMark(View, Position(), AWaterplane, FName);
  }
}

void TPointOfInterest::DrawImmersion(IGraphics& View, const TMPlane& AWaterplane, TColor AboveColor,
                                     TColor BelowColor, bool CriticalOnly) const {
  const TColor Previous = View.GetLineColor();
  // Unlike the plain label drawing, each side is coloured by its own height, so one side can
  // appear wet while the other is dry.
  auto ColourFor = [&](double Height) { View.SetLineColor(Height <= 0 ? BelowColor : AboveColor); };
  if (FMirrored && std::fabs(FY) > MirrorTolerance) {
    const double E = ImmersionHeight(Position(), AWaterplane, false);
    const double F = ImmersionHeight(Position(), AWaterplane, true);
    if (!CriticalOnly || E <= F) {
      ColourFor(E);
      DrawPointImmersionMark(View, Position(), AWaterplane, FName);
    }
    if (!CriticalOnly || E >= F) {
      ColourFor(F);
      DrawPointImmersionMark(View, MirrorImage(Position()), AWaterplane, FName);
    }
  } else {
    // There is a single mark here, so 0 and 1 merely serve as heights that select BelowColor or
    // AboveColor.
    ColourFor(Immersed(AWaterplane) ? 0 : 1);
    DrawPointImmersionMark(View, Position(), AWaterplane, FName);
  }
  View.SetLineColor(Previous);
}

// Draws a vertical bar from the zero line to the lever at the immersion angle, then the name at
// its far end. Points without a calculated crossing under heel draw nothing, since their angle is
// not a place on the chart.
void TPointOfInterest::Draw(const TZtGraphModel& AGraph, TZtCanvas& ACanvas) const {
  if (!FImmersionAngleCalculated || FImmersionState != isImmersesUnderHeel) return;
  const double Degrees = FImmersionAngle * 180 / M_PI;
  TPoint P1 = AGraph.ClientPoint(Degrees, 0);
  TPoint P2 = AGraph.ClientPoint(Degrees, FGZLever);
  // Client Y grows downwards, so these shifts lengthen the bar by 3 pixels at both ends, whichever
  // side of the axis the lever is on.
  if (FGZLever >= 0) {
    P1.Y += 3;
    P2.Y -= 3;
  } else {
    P1.Y -= 3;
    P2.Y += 3;
  }
  ACanvas.SetPenColor(clZtBlack);
  ACanvas.MoveTo(P1);
  ACanvas.LineTo(P2);
  const TPoint Extent = ACanvas.TextExtent(FName);
  const int W = Extent.X, H = Extent.Y;
  int Left, Top;
  // The name goes beyond the bar's end, on the side the curve leaves free. Above the axis a rising
  // curve leaves room at the left and a falling one at the right; below the axis it is the
  // reverse. A level curve gets the name centred.
  if (FGZLever <= 0) {
    Left = FGZState > 0 ? P2.X + 2 : (FGZState < 0 ? P2.X - W - 2 : P2.X - W / 2);
    Top = P2.Y + 2;
  } else {
    Left = FGZState > 0 ? P2.X - W : (FGZState < 0 ? P2.X : P2.X - W / 2);
    Top = P2.Y - H + 2;
  }
  ACanvas.TextOut(Left, Top, FName);
}

// The name comes last because it may contain commas, and SetText splits at the first five only.
// Coordinates are rounded to three decimals, so 1.23456 is read back as 1.235.
std::string TPointOfInterest::Text() const {
  return FormatWithDecimalPoint("%s,%0.3f,%0.3f,%0.3f,%s,%s",
                                EnumerationToString(StabilityReferencePointTypeInfo, FPointType, false), FX, FY,
                                FZ, std::string(FMirrored ? "True" : "False"), FName);
}

void TPointOfInterest::SetText(const std::string& ALine) {
  const std::vector<std::string> Fields = SplitPointLine(ALine);
  // A missing field reads as an empty string, so a short line never indexes past the end of the
  // list.
  auto Field = [&](size_t I) { return I < Fields.size() ? Fields[I] : std::string(); };
  const int Type = StringToEnumeration(StabilityReferencePointTypeInfo, Trim(Field(0)));
  if (Type < 0)
    throw Exception("TPointOfInterest.ReadFromFile - Unknown point type (" + Field(0) + ")");
  // The numbers are parsed into locals before any member is assigned, so a line rejected up to
  // this stage leaves the point as it was.
  const double X = TextToFloat(Trim(Field(1)));
  const double Y = TextToFloat(Trim(Field(2)));
  const double Z = TextToFloat(Trim(Field(3)));
  FPointType = static_cast<TStabilityReferencePointType>(Type);
  FX = X;
  FY = Y;
  FZ = Z;
  // Looks for the word anywhere in the field, whatever its case or surrounding blanks. Text
  // without it, including a missing field, means not mirrored.
  FMirrored = UpperCase(Field(4)).find("TRUE") != std::string::npos;
  FName = Field(5);
}

void TPointOfInterest::ReadFromFile(std::istream& F) {
  std::string Line;
  if (!std::getline(F, Line)) throw Exception("TPointOfInterest.ReadFromFile - Unexpected end of file");
  // Lines are written with CR LF while getline strips just the LF. A CR left in place would become
  // part of the name, the last field.
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  SetText(Line);
}

void TPointOfInterest::WriteToFile(std::ostream& F) const { F << Text() << "\r\n"; }

// ---------------------------------------------------------------------------------------------
// TPointsOfInterest

TPointOfInterest* TPointsOfInterest::GetPoint(int Index) const {
  // This check also covers First and Last on an empty list, which ask for index 0 and -1.
  if (Index < 0 || Index >= Count())
    throw Exception(Format("TPointsOfInterest.GetPoint - List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

TPointOfInterest* TPointsOfInterest::Add() {
  std::string Name = "Point1";
  while (Contains(Name)) Name = IncrementName(Name, false);
  // The list owns the point on the heap, so the returned pointer survives growth of the vector and
  // ends with Delete or Clear.
  auto Point = std::make_unique<TPointOfInterest>();
  Point->SetName(Name);
  FList.push_back(std::move(Point));
  return FList.back().get();
}

// The generated name is simply overwritten, with no check for duplicates. The deck relies on this,
// as all of its points are called "Deck".
TPointOfInterest* TPointsOfInterest::Add(const std::string& AName) {
  TPointOfInterest* Point = Add();
  Point->SetName(AName);
  return Point;
}

TPointOfInterest* TPointsOfInterest::Add(double X, double Y, double Z) { return Add(TMVector{X, Y, Z}); }

TPointOfInterest* TPointsOfInterest::Add(const TMVector& APosition) {
  TPointOfInterest* Point = Add();
  Point->SetPosition(APosition);
  return Point;
}

TPointOfInterest* TPointsOfInterest::Add(const std::string& AName, const TMVector& APosition) {
  TPointOfInterest* Point = Add(AName);
  Point->SetPosition(APosition);
  return Point;
}

void TPointsOfInterest::Delete(int Index) {
  // GetPoint raises on a bad index before anything is changed.
  TPointOfInterest* Point = GetPoint(Index);
  // The critical points refer into the list: a freed point must not stay behind as one.
  if (FCriticalPointEqulibrium == Point) FCriticalPointEqulibrium = nullptr;
  if (FCriticalPointImmersion == Point) FCriticalPointImmersion = nullptr;
  FList.erase(FList.begin() + Index);
}

// Removes the first point of that name, compared without regard to case; an unknown name is
// ignored.
void TPointsOfInterest::Delete(const std::string& AName) {
  const int Index = IndexOf(AName);
  if (Index >= 0) Delete(Index);
}

void TPointsOfInterest::Clear() {
  FCriticalPointEqulibrium = nullptr;
  FCriticalPointImmersion = nullptr;
  FList.clear();
}

int TPointsOfInterest::IndexOf(const std::string& AName) const {
  for (int I = 0; I < Count(); ++I)
    if (SameText(FList[static_cast<size_t>(I)]->Name(), AName)) return I;
  return -1;
}

// Compares addresses, so it tells points of equal name apart.
int TPointsOfInterest::IndexOf(const TPointOfInterest* APoint) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[static_cast<size_t>(I)].get() == APoint) return I;
  return -1;
}

// Works from the given waterplane rather than from stored distances, so it can be used for a view
// at any heel without a prior evaluation.
TPointOfInterest* TPointsOfInterest::CriticalPoint(const TMPlane& AWaterplane) const {
  TPointOfInterest* Result = nullptr;
  double Lowest = 0;
  for (const auto& Point : FList) {
    const double Height = Point->ImmersionHeight(AWaterplane);
    if (Result == nullptr || Height < Lowest) {
      Result = Point.get();
      Lowest = Height;
    }
  }
  return Result;
}

void TPointsOfInterest::EvaluateEquilibriumPosition(const THydrostaticsSummary& AHydrostatics) {
  for (const auto& Point : FList) Point->EvaluateEquilibriumPosition(AHydrostatics);
  // An empty list has no critical point to update: Delete and Clear have already reset the
  // pointer.
  if (FList.empty()) return;
  FCriticalPointEqulibrium = FList.front().get();
  // Runs after all distances are stored, since it compares them with each other. The strict
  // comparison keeps the earlier point on a tie.
  for (const auto& Point : FList)
    if (Point->DistanceToWaterplane() < FCriticalPointEqulibrium->DistanceToWaterplane())
      FCriticalPointEqulibrium = Point.get();
}

void TPointsOfInterest::EvaluateImmersionAngle(const THydrostaticsData* AHydrostaticsData) {
  FCriticalPointImmersion = nullptr;
  int Index = 0;
  double Angle = 0;
  // The equilibrium is located once and handed to every point, instead of each point searching the
  // same series through its own EvaluateImmersionAngle.
  if (AHydrostaticsData != nullptr && AHydrostaticsData->Count() > 1 &&
      AHydrostaticsData->FindEquilibrium(Index, Angle))
    for (const auto& Point : FList) Point->CalculateImmersionAngle(*AHydrostaticsData, Index, Angle);
  if (FList.empty()) return;
  // A point already wet at equilibrium outranks any that immerses later, so no angles are
  // compared. This reads the result of EvaluateEquilibriumPosition, which is why that call comes
  // first.
  if (FCriticalPointEqulibrium != nullptr && FCriticalPointEqulibrium->DistanceToWaterplane() <= 0) {
    FCriticalPointImmersion = FCriticalPointEqulibrium;
    return;
  }
  for (const auto& Point : FList) {
    if (Point->ImmersionState() != isImmersesUnderHeel) continue;
    // Compares magnitudes, so immersion at -0.3 comes before immersion at 0.5, whichever side the
    // ship heels to.
    if (FCriticalPointImmersion == nullptr ||
        std::fabs(Point->ImmersionAngle()) < std::fabs(FCriticalPointImmersion->ImmersionAngle()))
      FCriticalPointImmersion = Point.get();
  }
}

void TPointsOfInterest::ClearEquilibriumAngle() {
  for (const auto& Point : FList) Point->ClearEquilibriumAngle();
  FCriticalPointImmersion = nullptr;
}

void TPointsOfInterest::Draw(IGraphics& View) const {
  for (const auto& Point : FList) Point->Draw(View);
}

void TPointsOfInterest::Draw(IGraphics& View, const TMPlane& AWaterplane, TColor AboveColor, TColor BelowColor,
                             bool CriticalOnly) const {
  if (CriticalOnly) {
    if (TPointOfInterest* Point = CriticalPoint(AWaterplane)) Point->Draw(View, AWaterplane, AboveColor, BelowColor);
    return;
  }
  for (const auto& Point : FList) Point->Draw(View, AWaterplane, AboveColor, BelowColor);
}

void TPointsOfInterest::DrawImmersion(IGraphics& View, const TMPlane& AWaterplane, bool CriticalOnly) const {
  if (CriticalOnly) {
    // Passing true on restricts the chosen point as well: if it is mirrored, its lower side alone
    // is marked.
    if (TPointOfInterest* Point = CriticalPoint(AWaterplane)) Point->DrawImmersion(View, AWaterplane, true);
    return;
  }
  for (const auto& Point : FList) Point->DrawImmersion(View, AWaterplane, false);
}

void TPointsOfInterest::DrawImmersion(IGraphics& View, const TMPlane& AWaterplane, TColor AboveColor,
                                      TColor BelowColor, bool CriticalOnly) const {
  if (CriticalOnly) {
    if (TPointOfInterest* Point = CriticalPoint(AWaterplane))
      Point->DrawImmersion(View, AWaterplane, AboveColor, BelowColor, true);
    return;
  }
  for (const auto& Point : FList) Point->DrawImmersion(View, AWaterplane, AboveColor, BelowColor, false);
}

void TPointsOfInterest::Draw(const TZtGraphModel& AGraph, TZtCanvas& ACanvas, bool CriticalOnly) const {
  if (CriticalOnly) {
    // The chart has no waterplane to measure against, so it takes the critical point stored by
    // EvaluateImmersionAngle; before that has run there may be nothing to draw.
    if (FCriticalPointImmersion != nullptr) FCriticalPointImmersion->Draw(AGraph, ACanvas);
    return;
  }
  for (const auto& Point : FList) Point->Draw(AGraph, ACanvas);
}

void TPointsOfInterest::ReadFromFile(std::istream& F) {
  std::string Line;
  if (!std::getline(F, Line)) throw Exception("TPointsOfInterest.ReadFromFile - Unexpected end of file");
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  const size_t Equals = Line.find('=');
  // Accepts both "PointCount=3" and a bare "3", since the whole line is used when there is no
  // equals sign.
  const int32_t Wanted = StrToInt(Trim(Equals == std::string::npos ? Line : Line.substr(Equals + 1)));
  if (Wanted < 0) throw Exception(Format("TPointsOfInterest.ReadFromFile - Invalid point count (%d)", Wanted));
  // Each point is read into a copy first: a bad line adds nothing of itself.
  for (int32_t I = 0; I < Wanted; ++I) {
    // Tested ahead of the read so that a file cut short reports how many points were obtained.
    // Those read before the failure remain in the list.
    if (F.peek() == std::char_traits<char>::eof())
      throw Exception(Format("TPointsOfInterest.ReadFromFile - Unexpected end of file after %d of %d points", I, Wanted));
    TPointOfInterest Read;
    Read.ReadFromFile(F);
    // Add supplies a temporary generated name; the assignment that follows replaces it with the
    // name from the file, even if that name is already in use.
    TPointOfInterest* Point = Add();
    *Point = Read;
  }
}

void TPointsOfInterest::WriteToFile(std::ostream& F) const {
  F << "PointCount=" << Count() << "\r\n";
  for (const auto& Point : FList) Point->WriteToFile(F);
}

void TPointsOfInterest::SaveToFile(const std::string& AFileName) const {
  // The text is built completely before the file is opened, because opening truncates what was
  // there.
  std::ostringstream Text;
  WriteToFile(Text);
  // Binary mode keeps the CR LF endings as written; text mode on Windows would add another CR to
  // each.
  std::ofstream F(AFileName, std::ios::binary | std::ios::trunc);
  if (!F) throw Exception("TPointsOfInterest.SaveToFile - Cannot create " + AFileName);
  F << Text.str();
  if (!F) throw Exception("TPointsOfInterest.SaveToFile - Cannot write " + AFileName);
}

void TPointsOfInterest::LoadFromFile(const std::string& AFileName) {
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw Exception("TPointsOfInterest.LoadFromFile - Cannot open " + AFileName);
  ReadFromFile(F);
}

// ---------------------------------------------------------------------------------------------
// TDeckImmersion

TDeckImmersion::TDeckImmersion()
    : FPolyline(std::make_unique<TPolyline>()), FPointsOfInterest(std::make_unique<TPointsOfInterest>()) {}

// Delegating first creates the polyline and the point list, which Assign needs.
TDeckImmersion::TDeckImmersion(const TPolyline& APolyline) : TDeckImmersion() { Assign(APolyline); }

// Defined here because the header only declares TPolyline, and unique_ptr needs the complete type
// to destroy it.
TDeckImmersion::~TDeckImmersion() = default;

// The mirror setting survives a new line and is applied again in the rebuild. Clear has to run
// first, as building only appends.
void TDeckImmersion::Assign(const TPolyline& APolyline) {
  FPolyline->Assign(APolyline);
  Clear();
  BuildDeckPoints();
}

// Rebuilds from the stored polyline, which is never mirrored itself, so switching on and off loses
// nothing.
void TDeckImmersion::SetMirrored(bool Value) {
  if (Value == FMirrored) return;
  FMirrored = Value;
  Clear();
  BuildDeckPoints();
}

bool TDeckImmersion::CanMirror() const {
  // An empty line has no meaningful extents to classify.
  if (FPolyline->Count() == 0) return false;
  const int Side = ClassifyCentrelineExtents(FPolyline->Size());
  return Side == 0 || Side == 1;
}

// Drops the points and all results but keeps the polyline, from which the points can be built
// again.
void TDeckImmersion::Clear() {
  FPointsOfInterest->Clear();
  ClearEquilibriumAngle();
}

void TDeckImmersion::BuildDeckPoints() {
  const int N = FPolyline->Count();
  if (N == 0) return;
  auto At = [&](int I) {
    const TRPoint* P = FPolyline->GetPoint(I);
    return TMVector{P->X, P->Y, P->Z};
  };
  auto AddPoint = [&](const TMVector& P) { FPointsOfInterest->Add("Deck", P); };
  // A line that cannot be mirrored is used as it stands, even with the mirror setting on.
  if (!FMirrored || !CanMirror()) {
    for (int I = 0; I < N; ++I) AddPoint(At(I));
    return;
  }
  // The chain starts at the end farther from the centreline, so both halves meet in the middle. A
  // line with Y = 4, 0 becomes 4, 0, -4, the centreline point being left out of the second half;
  // with Y = 4, 0.5 it becomes 4, 0.5, -0.5, -4. The images are real points, so none of them has
  // its own mirror flag set.
  if (std::fabs(At(0).Y) >= std::fabs(At(N - 1).Y)) {
    // From the outboard end in to the centreline, then out again on the other side.
    for (int I = 0; I < N; ++I) AddPoint(At(I));
    for (int I = N - 1; I >= 0; --I)
      if (I != N - 1 || std::fabs(At(I).Y) > MirrorTolerance) AddPoint(MirrorImage(At(I)));
  } else {
    // The same chain for a line stored from the centreline outwards: Y = 0, 4 is walked backwards
    // first and also gives 4, 0, -4.
    for (int I = N - 1; I >= 0; --I) AddPoint(At(I));
    for (int I = 0; I < N; ++I)
      if (I != 0 || std::fabs(At(I).Y) > MirrorTolerance) AddPoint(MirrorImage(At(I)));
  }
}

void TDeckImmersion::EvaluateEquilibriumPosition(const THydrostaticsSummary& AHydrostatics) {
  FPointsOfInterest->EvaluateEquilibriumPosition(AHydrostatics);
  if (TPointOfInterest* Critical = FPointsOfInterest->CriticalPointEquilibrium())
    FDistanceToWaterplane = Critical->DistanceToWaterplane();
}

void TDeckImmersion::EvaluateImmersionAngle(const THydrostaticsData* AHydrostaticsData) {
  FPointsOfInterest->EvaluateImmersionAngle(AHydrostaticsData);
  // The deck immerses when its first point does, so that point's results are taken over. If it was
  // already wet at equilibrium, the angle copied is NoImmersionAngle, not ClearedImmersionAngle.
  if (TPointOfInterest* Critical = FPointsOfInterest->CriticalPointImmersion()) {
    FImmersionAngleCalculated = Critical->ImmersionAngleCalculated();
    FImmersionAngle = Critical->ImmersionAngle();
    FImmersionState = Critical->ImmersionState();
  } else {
    FImmersionAngleCalculated = true;
    FImmersionState = isNotImmersed;
    FImmersionAngle = ClearedImmersionAngle;
  }
}

void TDeckImmersion::ClearEquilibriumAngle() {
  FPointsOfInterest->ClearEquilibriumAngle();
  FDistanceToWaterplane = 0;
  FImmersionAngle = ClearedImmersionAngle;
  FImmersionState = isNotImmersed;
  FImmersionAngleCalculated = false;
}

void TDeckImmersion::Draw(IGraphics& View) const {
  const int N = FPointsOfInterest->Count();
  if (N == 0) return;
  SetViewLineWidth(View, 2);
  View.LineStart(FPointsOfInterest->GetPoint(0)->Position());
  for (int I = 1; I < N; ++I) View.LineNext(FPointsOfInterest->GetPoint(I)->Position());
  View.LineNext(FPointsOfInterest->GetPoint(0)->Position());
  View.LineFinish();
  SetViewLineWidth(View, 1);
  for (int I = 0; I < N; ++I) {
    const TMVector P = FPointsOfInterest->GetPoint(I)->Position();
    View.EditHandle(P.X, P.Y, P.Z, eiDot);
  }
}

void TDeckImmersion::Draw(IGraphics& View, const TMPlane& AWaterplane, TColor AboveColor, TColor BelowColor) const {
  const int N = FPointsOfInterest->Count();
  if (N == 0) return;
  const TColor Previous = View.GetLineColor();
  TPolylineList Deck;
  auto Line = std::make_unique<TPolyline>();
  for (int I = 0; I < N; ++I) Line->Add(FPointsOfInterest->GetPoint(I)->Position());
  // Repeating the first point closes the mirrored outline, so the joining edge is also split and
  // coloured.
  if (FMirrored) Line->Add(FPointsOfInterest->GetPoint(0)->Position());
  Deck.Add(std::move(Line));
  auto DrawPart = [&](int Side, TColor Colour) {
    // Splitting at the waterplane lets an edge that crosses the water change colour at the
    // crossing, not at its next point. A side without a result is skipped.
    const std::unique_ptr<TPolylineList> Part = SplitPolylinesByPlane(Deck, Side, AWaterplane, false, false);
    if (!Part) return;
    View.SetLineColor(Colour);
    SetViewLineWidth(View, 2);
    for (int I = 0; I < Part->Count(); ++I) View.Polyline(*Part->GetPolyline(I));
    SetViewLineWidth(View, 1);
  };
  DrawPart(1, AboveColor);
  DrawPart(-1, BelowColor);
  for (int I = 0; I < N; ++I) {
    const TPointOfInterest* Point = FPointsOfInterest->GetPoint(I);
    // The chain already contains both sides as separate points, so each dot is judged by its own
    // position, without a mirror image.
    View.SetLineColor(TPointOfInterest::Immersed(Point->Position(), AWaterplane, false) ? BelowColor : AboveColor);
    const TMVector P = Point->Position();
    View.EditHandle(P.X, P.Y, P.Z, eiDot);
  }
  View.SetLineColor(Previous);
}

void TDeckImmersion::DrawImmersion(IGraphics& View, const TMPlane& AWaterplane, TColor AboveColor,
                                   TColor BelowColor) const {
  // Drawn before the search, so the coloured deck is shown even when the search below returns
  // early.
  Draw(View, AWaterplane, AboveColor, BelowColor);
  const TPointOfInterest* Lowest = nullptr;
  double LowestHeight = std::numeric_limits<double>::max();
  for (int I = 0; I < FPointsOfInterest->Count(); ++I) {
    const TPointOfInterest* Point = FPointsOfInterest->GetPoint(I);
    const double Height = TPointOfInterest::ImmersionHeight(Point->Position(), AWaterplane, false);
    if (Height < LowestHeight) {
      LowestHeight = Height;
      Lowest = Point;
      // An immersed deck has no freeboard to show.
      if (Height < 0) return;
    }
  }
  if (Lowest == nullptr) return;
  const TColor Previous = View.GetLineColor();
  View.SetLineColor(AboveColor);
  const TMVector P = Lowest->Position();
  const TMVector Q = ProjectPointOntoPlane(AWaterplane, P);
  DrawFilledDimensionLine(View, P, Q, 10);
  TextOutAligned(VectorMidPoint(P, Q), 0, 0, 1, 1, HeightText(LowestHeight), View);
  View.SetLineColor(Previous);
}

// The whole deck gets a single mark, that of its critical point, rather than one per "Deck" point.
void TDeckImmersion::Draw(const TZtGraphModel& AGraph, TZtCanvas& ACanvas) const {
  if (TPointOfInterest* Critical = FPointsOfInterest->CriticalPointImmersion()) Critical->Draw(AGraph, ACanvas);
}

} // namespace hulvane
