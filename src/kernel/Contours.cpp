/*
 * Keeps sets of X, Y and Z stations and cuts triangles at them to make contour polylines.
 * TContours owns the three sets, and each set reports its changes back to it, which calls
 * OnChange. Stations come from counts, spacings, planar polylines or text; adding and searching
 * halve the interval and so rely on ascending order. CreateContoursFromPolygons takes one station
 * at a time: PolygonContourSegment adds one segment per crossed triangle to a shared line list,
 * then ChainContourSegments empties that list, joins the segments and hands the polylines to the
 * result.
 */
#include "kernel/Contours.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/TextBlocks.h"
#include "kernel/Welds.h"

namespace hulvane {

namespace {

// More stations than any drawing or table can use; a request beyond it is a mistake.
constexpr double MaxStations = 1e6;
constexpr const char* TooManyStations = "TContourIntersections.Add - Too many stations";

double StationCoord(const TRPoint& P, TCoordComponent C) {
  switch (C) {
  case ccX: return P.X;
  case ccY: return P.Y;
  case ccZ: return P.Z;
  default: return 0;
  }
}

TColor ContourColor(TCoordComponent C) {
  switch (C) {
  case ccY: return YContourColor;
  case ccZ: return ZContourColor;
  default: return XContourColor;
  }
}

// Sets the colour and marks the polyline coloured even when the colour equals the current one.
void SetContourColor(TPolyline& P, TColor Color) {
  // Flipping the lowest bit gives some other colour, so the call that follows is a real change.
  if (P.DrawColor() == Color) P.SetDrawColor(Color ^ 1);
  P.SetDrawColor(Color);
}

// The spacing for about Count stations over Range; 0 (nothing to do) for a count of 0 or 1.
double SpacingForCount(int Count, double Range) {
  // Count stations enclose Count - 1 intervals, so 11 stations divide the range by 10; a count of
  // 1 would divide by zero.
  if (Count == 0 || Count == 1) return 0;
  return NiceNumber(true, NiceNumber(false, Range) / (Count - 1));
}

void StationsBySpacing(TContourIntersections& Set, double Spacing, double Min, double Max) {
  // The negated comparisons also turn away NaN. Returning before Clear means that a spacing of 0
  // leaves the present stations in place, which GenerateContours relies on for planes it has no
  // spacing for.
  if (!(std::abs(Spacing) > 1e-4) || !(Max > Min)) return;
  Set.Clear();
  // Stations are whole multiples of the spacing, so 0 is among them when the range spans it.
  // Rounding may move an end inwards by half a spacing, and the extra station on each side makes
  // up for that. From 0 to 10 by 2, Lo is 0, Hi is 5 and Steps is 7, which gives the eight
  // stations -2, 0, 2 up to 12.
  const int Lo = RoundToInteger(static_cast<float>(Min / Spacing));
  const int Hi = RoundToInteger(static_cast<float>(Max / Spacing));
  // The difference of two extreme ints would overflow an int, so it is taken in 64 bits before the
  // cap is tested.
  const long long Steps = static_cast<long long>(Hi) - Lo + 2;
  if (Steps > MaxStations) throw Exception(TooManyStations);
  // The int argument selects the overload that takes a number of steps; a double would select the
  // one that takes a step size.
  Set.Add((Lo - 1.0) * Spacing, (Hi + 1.0) * Spacing, static_cast<int>(Steps));
}

// A type of its own lets ReadFromfile catch the cap and nothing else, and report it as a read
// error with the key of the line.
struct EContourStationCap : Exception {
  EContourStationCap() : Exception(TooManyStations) {}
};

// Collects the values of a station list typed as text; stops with the station cap's error as soon
// as the text expands beyond it, before the values cost more memory or time.
class TContourStationCollector : public TDoubleArray {
public:
  int Count() const override { return static_cast<int>(FValues.size()); }
  double GetValue(int Index) override { return FValues.at(static_cast<size_t>(Index)); }
  bool Contains(double AValue) const override {
    return std::find(FValues.begin(), FValues.end(), AValue) != FValues.end();
  }
  void Add(double AValue) override {
    // The test comes before the value is stored, so exactly 1000000 values fit.
    if (FValues.size() >= static_cast<size_t>(MaxStations)) throw EContourStationCap();
    FValues.push_back(AValue);
  }
  // A text of ranges beyond the cap is refused before a value is made.
  void Expecting(int64_t ACount) override {
    // The sum is made in doubles because a very large ACount could overflow an integer sum.
    if (static_cast<double>(FValues.size()) + static_cast<double>(ACount) > MaxStations) throw EContourStationCap();
  }
  using TDoubleArray::Add;
  void Clear() override { FValues.clear(); }
  std::vector<double>& Values() { return FValues; }

private:
  std::vector<double> FValues;
};

// Stations typed as text come as ranges, each already in order: the ascending runs are merged
// (n log runs), a list in falling order is turned round, and only a list of many short runs is
// sorted outright.
void SortStations(std::vector<double>& Values) {
  if (std::is_sorted(Values.begin(), Values.end())) return;
  if (std::is_sorted(Values.rbegin(), Values.rend())) {
    std::reverse(Values.begin(), Values.end());
    return;
  }
  constexpr size_t MaxMergedRuns = 256;
  // Bounds holds the index at which each ascending run starts. The scan stops once there are more
  // than 256 runs, since the list is then sorted outright anyway.
  std::vector<size_t> Bounds{0};
  for (size_t I = 1; I < Values.size() && Bounds.size() <= MaxMergedRuns; ++I)
    if (Values[I] < Values[I - 1]) Bounds.push_back(I);
  if (Bounds.size() > MaxMergedRuns) {
    std::sort(Values.begin(), Values.end());
    return;
  }
  // The closing bound makes run R span Bounds[R] up to Bounds[R + 1].
  Bounds.push_back(Values.size());
  // Each round merges neighbouring pairs of runs and so about halves their number. For 1 2 5 3 4 0
  // the bounds are 0, 3, 5, 6; the first round leaves 0, 5, 6 and the second 0, 6, which is one
  // sorted run.
  while (Bounds.size() > 2) {
    std::vector<size_t> Merged{0};
    for (size_t R = 0; R + 2 < Bounds.size(); R += 2) {
      std::inplace_merge(Values.begin() + static_cast<ptrdiff_t>(Bounds[R]),
                         Values.begin() + static_cast<ptrdiff_t>(Bounds[R + 1]),
                         Values.begin() + static_cast<ptrdiff_t>(Bounds[R + 2]));
      Merged.push_back(Bounds[R + 2]);
    }
    // With an odd number of runs the last one has no partner and is carried over to the next
    // round.
    if (Merged.back() != Values.size()) Merged.push_back(Values.size());
    Bounds = std::move(Merged);
  }
}

// Add drops exact duplicates alone. Stations measured from polylines differ by rounding, so here a
// value within 1e-4 of a present one is dropped and the earlier one stays.
void AddNearUnique(TContourIntersections& Set, double Value) {
  for (int I = 0; I < Set.Count(); ++I)
    if (std::abs(Set.GetValue(I) - Value) < 1e-4) return;
  Set.Add(Value);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TContourIntersections::TContourIntersections(TContourIntersectionPlane APlane, TContours* AContours)
    : FContours(AContours), FPlane(APlane) {}

TContourIntersections::~TContourIntersections() {
  // The owner is being destroyed when it frees its sets: it is told nothing then.
  FList.clear();
}

void TContourIntersections::Changed() {
  // A set made without an owner works the same but reports to nobody.
  if (FContours) FContours->Changed();
}

double TContourIntersections::GetValue(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[Index];
}

// The cast picks the const overload; without it this method would call itself without end.
double TContourIntersections::GetValue(int Index) { return static_cast<const TContourIntersections&>(*this).GetValue(Index); }

void TContourIntersections::SetValue(int Index, double AValue) {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  FList[Index] = AValue;
  Changed();
}

// Neither the index nor the order is tested: the caller must pass 0 to Count() and a place that
// keeps the values ascending.
void TContourIntersections::Insert(int Index, double AValue) {
  FList.insert(FList.begin() + Index, AValue);
  Changed();
}

// Finds the place by halving and ignores a value that is already there. Adding 4 to 1, 3, 5, 9
// starts with Lo = 0 and Hi = 3; Mid = 1 holds 3, so Lo becomes 1; Mid = 2 holds 5, so Hi becomes
// 2; the two are now neighbours and 4 goes in at index 2.
void TContourIntersections::Add(double AValue) {
  // NaN compares false with everything, so it has no place in a sorted set.
  if (std::isnan(AValue)) return;
  // Handling both ends first guarantees that the value lies between the first and last station
  // when the search starts.
  if (FList.empty() || FList.front() > AValue) return Insert(0, AValue);
  if (FList.back() < AValue) return Insert(Count(), AValue);
  int Lo = 0, Hi = Count() - 1;
  // Halving the interval each round ends within 64 rounds.
  for (int Round = 0; Round < 64; ++Round) {
    const int Mid = (Lo + Hi) / 2;
    if (AValue == FList[Mid] || AValue == FList[Lo] || AValue == FList[Hi]) return;
    if (Hi <= Lo + 1) return Insert(Hi, AValue);
    if (AValue >= FList[Lo] && AValue <= FList[Mid])
      Hi = Mid;
    else if (AValue >= FList[Mid] && AValue <= FList[Hi])
      Lo = Mid;
    else
      return;
  }
}

// Steps counts intervals, so both ends are included: 0 to 10 in 4 steps adds 0, 2.5, 5, 7.5 and
// 10. Working each value out from StartValue keeps rounding errors from adding up. With 0 steps
// the start alone is added, which also avoids dividing by zero.
void TContourIntersections::Add(double StartValue, double EndValue, int Steps) {
  if (Steps < 0) return;
  if (Steps > MaxStations) throw Exception(TooManyStations);
  if (Steps == 0) return Add(StartValue);
  for (int I = 0; I <= Steps; ++I) Add(StartValue + (static_cast<double>(I) / Steps) * (EndValue - StartValue));
}

// EndValue is a limit and need not be hit: 0 to 1 by 0.3 stops at about 0.9. A step of 0 adds the
// start alone, and a negative or NaN step adds nothing.
void TContourIntersections::Add(double StartValue, double EndValue, double StepValue) {
  if (StepValue == 0) return Add(StartValue);
  if (!(StepValue > 0)) return;
  if ((EndValue - StartValue) / StepValue > MaxStations) throw Exception(TooManyStations);
  double V = StartValue;
  for (int I = 0; V <= EndValue && I <= MaxStations; ++I) {
    Add(V);
    const double Next = V + StepValue;
    // A step too small for the precision of V leaves it unchanged, as 1 added to 1e16 does;
    // without this exit the loop would repeat the same value until its count ran out.
    if (Next == V) break;
    V = Next;
  }
}

void TContourIntersections::AddStations(std::vector<double> AValues) {
  // NaN must go before sorting, because std::sort and std::merge need a consistent order.
  std::erase_if(AValues, [](double V) { return std::isnan(V); });
  if (AValues.empty()) return;
  SortStations(AValues);
  std::vector<double> Merged;
  Merged.reserve(FList.size() + AValues.size());
  // Both lists are sorted, so one linear pass merges them and brings equal values together for
  // unique. Adding 3, 2 to 1, 3 gives 1, 2, 3, 3 and then 1, 2, 3.
  std::merge(FList.begin(), FList.end(), AValues.begin(), AValues.end(), std::back_inserter(Merged));
  Merged.erase(std::unique(Merged.begin(), Merged.end()), Merged.end());
  // The cap is tested on the merged copy, so the set is still unchanged when this throws.
  if (Merged.size() > static_cast<size_t>(MaxStations)) throw Exception(TooManyStations);
  // An unchanged size means that nothing new came in, so the owner is not told. Otherwise it is
  // told once for the whole batch, where repeated Add calls would tell it once per value.
  if (Merged.size() == FList.size()) return;
  FList = std::move(Merged);
  Changed();
}

void TContourIntersections::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FList.erase(FList.begin() + Index);
  Changed();
}

void TContourIntersections::Delete(double AValue) {
  const int I = IndexOf(AValue);
  if (I >= 0) Delete(I);
}

void TContourIntersections::Clear() {
  FList.clear();
  Changed();
}

// Looks for an exact match with the same halving as Add; a value that differs in the last bit
// gives -1. Testing the ends first settles values outside the set and guarantees a bracketed
// start.
int TContourIntersections::IndexOf(double AValue) const {
  if (FList.empty() || AValue < FList.front() || AValue > FList.back() || std::isnan(AValue)) return -1;
  if (AValue == FList.front()) return 0;
  if (AValue == FList.back()) return Count() - 1;
  int Lo = 0, Hi = Count() - 1;
  for (int Round = 0; Round < 64; ++Round) {
    const int Mid = (Lo + Hi) / 2;
    if (AValue == FList[Mid]) return Mid;
    if (AValue == FList[Lo]) return Lo;
    if (AValue == FList[Hi]) return Hi;
    if (Hi <= Lo + 1) return -1;
    if (AValue >= FList[Lo] && AValue <= FList[Mid])
      Hi = Mid;
    else if (AValue >= FList[Mid] && AValue <= FList[Hi])
      Lo = Mid;
    else
      return -1;
  }
  return -1;
}

void TContourIntersections::ValidateExtents(double AMin, double AMax, bool RemoveContoursOnLimits) {
  // Running from the last index down keeps the indices still to be visited valid after a deletion.
  for (int I = Count() - 1; I >= 0; --I) {
    const double V = FList[I];
    // With limits 0 and 10 and stations 0, 5 and 10, RemoveContoursOnLimits leaves 5, while
    // without it all three stay.
    const bool Remove = RemoveContoursOnLimits ? !(AMin + 1e-9 <= V && V <= AMax - 1e-9) : (V > AMax || V < AMin);
    if (Remove) Delete(I);
  }
}

void TContourIntersections::Populate(std::vector<std::string>& AStrings) const {
  AStrings.clear();
  for (double V : FList) AStrings.push_back(Format("%0.3f", V));
}

// ---------------------------------------------------------------------------------------------

TContours::TContours()
    : FXContours(std::make_unique<TContourIntersections>(ciSections, this)),
      FYContours(std::make_unique<TContourIntersections>(ciButtocks, this)),
      FZContours(std::make_unique<TContourIntersections>(ciWaterlines, this)) {}

TContours::~TContours() {
  // The sets are destroyed after this body runs; with the handler gone, nothing can call out with
  // a half-destroyed object.
  OnChange = nullptr;
}

void TContours::Changed() {
  if (OnChange) OnChange(this);
}

void TContours::Assign(const TContours& AContours) {
  // Assigning to itself would empty the source in Clear before it is copied. OnChange is not
  // copied, so the handler stays with its own object.
  if (&AContours == this) return;
  Clear();
  FXContours->Assign(*AContours.FXContours);
  FYContours->Assign(*AContours.FYContours);
  FZContours->Assign(*AContours.FZContours);
}

std::unique_ptr<TContours> TContours::Copy() const {
  auto Result = std::make_unique<TContours>();
  Result->Assign(*this);
  return Result;
}

TContourIntersections& TContours::GetIntersections(TContourIntersectionPlane AIntersections) const {
  switch (AIntersections) {
  case ciWaterlines: return *FZContours;
  case ciButtocks: return *FYContours;
  default: return *FXContours;
  }
}

void TContours::AddContour(TCoordComponent PlaneType, double Value) {
  switch (PlaneType) {
  case ccX: FXContours->Add(Value); break;
  case ccY: FYContours->Add(Value); break;
  case ccZ: FZContours->Add(Value); break;
  default: break;
  }
}

void TContours::AddContours(TCoordComponent PlaneType, double StartValue, double EndValue, int Steps) {
  if (Steps < 0) return;
  if (Steps > MaxStations) throw Exception(TooManyStations);
  if (Steps == 0) return AddContour(PlaneType, StartValue);
  for (int I = 0; I <= Steps; ++I)
    AddContour(PlaneType, StartValue + (static_cast<double>(I) / Steps) * (EndValue - StartValue));
}

bool TContours::Empty() const {
  return FXContours->Count() == 0 && FYContours->Count() == 0 && FZContours->Count() == 0;
}

void TContours::Clear() {
  FXContours->Clear();
  FYContours->Clear();
  FZContours->Clear();
}

// An axis without stations keeps the limits ClearMaxMin gave it, so a caller must not take them
// for a real extent.
TMaxMin TContours::Size() const {
  TMaxMin B;
  ClearMaxMin(B);
  for (int I = 0; I < FXContours->Count(); ++I) {
    const double V = FXContours->GetValue(I);
    B.MinX = std::min(B.MinX, V);
    B.MaxX = std::max(B.MaxX, V);
  }
  for (int I = 0; I < FYContours->Count(); ++I) {
    const double V = FYContours->GetValue(I);
    B.MinY = std::min(B.MinY, V);
    B.MaxY = std::max(B.MaxY, V);
  }
  for (int I = 0; I < FZContours->Count(); ++I) {
    const double V = FZContours->GetValue(I);
    B.MinZ = std::min(B.MinZ, V);
    B.MaxZ = std::max(B.MaxZ, V);
  }
  return B;
}

void TContours::ValidateExtents(const TMaxMin& ASize, bool RemoveContoursOnLimits) {
  FXContours->ValidateExtents(ASize.MinX, ASize.MaxX, RemoveContoursOnLimits);
  FYContours->ValidateExtents(ASize.MinY, ASize.MaxY, RemoveContoursOnLimits);
  FZContours->ValidateExtents(ASize.MinZ, ASize.MaxZ, RemoveContoursOnLimits);
}

void TContours::GenerateContours(int XCount, int YCount, int ZCount, const TMaxMin& Extents,
                                 TContourIntersectionPlanes APlanes) {
  const double XSpacing = Extents.MaxX > Extents.MinX && APlanes.Contains(ciSections)
                              ? SpacingForCount(XCount, Extents.MaxX - Extents.MinX)
                              : 0;
  // YCount is spread over half the Y extent: for -10 to 10 the spacing is worked out over 10. The
  // stations are still laid over the full extent, so about twice as many result.
  const double YSpacing = Extents.MaxY > Extents.MinY && APlanes.Contains(ciButtocks)
                              ? SpacingForCount(YCount, (Extents.MaxY - Extents.MinY) / 2)
                              : 0;
  const double ZSpacing = Extents.MaxZ > Extents.MinZ && APlanes.Contains(ciWaterlines)
                              ? SpacingForCount(ZCount, Extents.MaxZ - Extents.MinZ)
                              : 0;
  // The spacings are doubles, which selects the overload below. A spacing of 0 leaves the set of
  // that plane as it is.
  GenerateContours(XSpacing, YSpacing, ZSpacing, Extents, APlanes);
}

void TContours::GenerateContours(double XSpacing, double YSpacing, double ZSpacing, const TMaxMin& Extents,
                                 TContourIntersectionPlanes APlanes) {
  if (APlanes.Contains(ciSections)) StationsBySpacing(*FXContours, XSpacing, Extents.MinX, Extents.MaxX);
  if (APlanes.Contains(ciButtocks)) StationsBySpacing(*FYContours, YSpacing, Extents.MinY, Extents.MaxY);
  if (APlanes.Contains(ciWaterlines)) StationsBySpacing(*FZContours, ZSpacing, Extents.MinZ, Extents.MaxZ);
}

void TContours::GenerateContours(const TPolylineList& AList, TContourIntersectionPlanes APlanes) {
  // For a unit normal this admits planes tilted by up to about 0.8 degrees from the axis.
  constexpr double Parallel = 1 - 1e-4;
  for (const auto& P : AList) {
    if (!P || P->Count() == 0) continue;
    // The station is read from the polyline itself and not from its plane. The else chain lets one
    // polyline add at most one station.
    const TMVector N = P->GetPlane().Normal;
    if (APlanes.Contains(ciSections) && std::abs(N.X) > Parallel)
      AddNearUnique(*FXContours, P->X());
    else if (APlanes.Contains(ciButtocks) && std::abs(N.Y) > Parallel)
      AddNearUnique(*FYContours, P->First()->Y);
    else if (APlanes.Contains(ciWaterlines) && std::abs(N.Z) > Parallel)
      AddNearUnique(*FZContours, P->First()->Z);
  }
}

void TContours::WriteToFile(std::ostream& F) const {
  if (FXContours->Count() > 0) F << "X=" << FXContours->ToStringF() << "\n";
  if (FYContours->Count() > 0) F << "Y=" << FYContours->ToStringF() << "\n";
  if (FZContours->Count() > 0) F << "Z=" << FZContours->ToStringF() << "\n";
}

void TContours::ReadFromfile(std::istream& F) {
  Clear();
  // The stations of each set are collected first and merged once: inserting them one by one
  // into the sorted sets costs the square of their number.
  TContourIntersections* Sets[3] = {FXContours.get(), FYContours.get(), FZContours.get()};
  std::vector<double> Read[3];
  auto MergeRead = [&](int K) {
    Sets[K]->AddStations(std::move(Read[K]));
    // A moved-from vector has no specified content, so it is cleared before more rows are
    // collected in it.
    Read[K].clear();
  };
  std::string Line;
  // The block ends at the first empty line or at the end of the stream; lines without "=" and
  // unknown keys are passed over.
  while (ReadBlockLine(F, Line) && !Line.empty()) {
    if (Line.find('=') == std::string::npos) continue;
    const std::string Key = UpperCase(Trim(TextBefore("=", Line)));
    std::string Value = Trim(TextAfter("=", Line));
    const int K = Key == "X" ? 0 : Key == "Y" ? 1 : Key == "Z" ? 2 : -1;
    if (K >= 0) {
      // The values go into a collector first, so those parsed from a list that turns out invalid
      // do not reach the set.
      TContourStationCollector Collector;
      bool Valid = false;
      try {
        Valid = Collector.FromStringF(Value);
      } catch (const EContourStationCap&) {
        throw EReadError(Format("TContours.ReadFromfile - More than %d stations in the line \"%s=\"",
                                static_cast<int>(MaxStations), Key.c_str()));
      }
      // Rows collected earlier must be in the set before this line takes effect, or the Clear for
      // an invalid list would miss them and the final merge would bring them back.
      MergeRead(K);
      if (!Valid) {
        // An invalid list empties its set, as reading it into the set directly would.
        Sets[K]->Clear();
        continue;
      }
      Sets[K]->AddStations(std::move(Collector.Values()));
    } else if (Key == "COUNT") {
      if (Value.size() > 255) Value.resize(255);
      const int N = StrToInt(Value);
      // A row holds a code and a number: "2 1.5" adds 1.5 to the Y stations, as codes 1, 2 and 3
      // stand for X, Y and Z. A missing or unreadable row stops the read with an error.
      for (int I = 0; I < N; ++I) {
        std::string Row;
        if (!ReadBlockLine(F, Row))
          throw EReadError(Format("TContours.ReadFromfile - Station %d of %d is missing", I + 1, N));
        std::istringstream S(Row);
        std::string CodeText, NumberText;
        S >> CodeText >> NumberText;
        int Code = 0;
        double Number = 0;
        try {
          Code = StrToInt(CodeText);
          Number = TextToFloat(NumberText);
        } catch (const Exception&) {
          throw EReadError("TContours.ReadFromfile - Invalid station in line \"" + Row + "\"");
        }
        // A row with another code is skipped but still counts as one of the N rows.
        if (Code < 1 || Code > 3) continue;
        std::vector<double>& Target = Read[Code - 1];
        if (Target.size() >= static_cast<size_t>(MaxStations))
          throw EReadError(Format("TContours.ReadFromfile - More than %d stations in the list of %d",
                                  static_cast<int>(MaxStations), N));
        Target.push_back(Number);
      }
    }
  }
  // Rows of COUNT lists that no later line of their own set has merged are still waiting here.
  for (int K = 0; K < 3; ++K) MergeRead(K);
}

void TContours::SaveToFile(const std::string& FileName) const {
  auto F = CreateBlockFile(FileName);
  F << "[" << ClassType().Name << "]\n";
  WriteToFile(F);
  FinishBlockFile(F, FileName);
}

// ---------------------------------------------------------------------------------------------

TContourPolygonExtent::TContourPolygonExtent(const TPolygon* APolygon) : Polygon(APolygon) {
  const TMaxMin B = APolygon->MaxMin();
  MinX = B.MinX, MaxX = B.MaxX, MinY = B.MinY, MaxY = B.MaxY, MinZ = B.MinZ, MaxZ = B.MaxZ;
}

// The limits are taken once per polygon, since they are compared again for each station. The
// entries point at the polygons and do not own them, so the list must outlive this object.
TContourPolygonExtents::TContourPolygonExtents(const TPolygonList& APolygonList) {
  FList.reserve(APolygonList.Count());
  for (const TPolygon* P : APolygonList) FList.emplace_back(P);
}

const TContourPolygonExtent& TContourPolygonExtents::GetPolygon(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[Index];
}

// ---------------------------------------------------------------------------------------------

void PolygonContourSegment(const TPolygon& APolygon, TCoordComponent AComponent, TLines& ALines, double AValue) {
  if (APolygon.PolygonType() != ptTri) return;
  if (AComponent != ccX && AComponent != ccY && AComponent != ccZ) return;
  const TRPoint* P[3] = {APolygon.P1(), APolygon.P2(), APolygon.P3()};
  if (!P[0] || !P[1] || !P[2]) return;
  const double C[3] = {StationCoord(*P[0], AComponent), StationCoord(*P[1], AComponent), StationCoord(*P[2], AComponent)};
  // A triangle lying almost parallel to the plane has no single line of intersection and gives no
  // segment.
  if (std::abs(C[0] - C[1]) < 1e-4 && std::abs(C[0] - C[2]) < 1e-4) return;

  std::unique_ptr<TRPoint> Ends[2];
  int Found = 0;
  // Corners exactly on the station are taken first and copied unchanged, so neighbouring triangles
  // yield the same end point. When two corners are on it, the edge between them is the segment;
  // the triangle across that edge may yield it again, and ChainContourSegments removes the
  // duplicate.
  for (int I = 0; I < 3 && Found < 2; ++I)
    if (C[I] == AValue) {
      Ends[Found] = std::make_unique<TRPoint>();
      Ends[Found]->Assign(*P[I]);
      ++Found;
    }
  for (int I = 0; I < 3 && Found < 2; ++I) {
    const int J = (I + 1) % 3;
    // An edge with a corner on the station is skipped because that corner has already been taken
    // above.
    if (C[I] == AValue || C[J] == AValue || !InRange(C[I], C[J], AValue)) continue;
    const double T = (AValue - C[I]) / (C[J] - C[I]);
    auto Q = MakePoint(P[I]->X + T * (P[J]->X - P[I]->X), P[I]->Y + T * (P[J]->Y - P[I]->Y),
                       P[I]->Z + T * (P[J]->Z - P[I]->Z));
    // Interpolation may miss the station by a rounding error; setting the coordinate outright
    // keeps the whole contour in its plane.
    Q->SetCoord(AComponent, AValue);
    Ends[Found++] = std::move(Q);
  }
  // A triangle that touches the plane with one corner has a single end and gives no segment.
  if (Found == 2 && !SamePoint(*Ends[0], *Ends[1])) ALines.Add(std::move(Ends[0]), std::move(Ends[1]));
}

void ChainContourSegments(TLines& ALines, TPolylineList& AList, TCoordComponent AComponent) {
  // The segments as owned point pairs, oriented and sorted.
  struct TSegment {
    std::unique_ptr<TRPoint> A, B;
  };
  std::vector<TSegment> Segments;
  Segments.reserve(ALines.Count());
  for (int I = 0; I < ALines.Count(); ++I) {
    TRLine* L = ALines.GetLine(I);
    // Two triangles may yield their shared edge in opposite directions; putting both into the same
    // direction lets the duplicate test compare A with A and B with B.
    L->Sort();
    Segments.push_back({L->P1()->Copy(), L->P2()->Copy()});
  }
  // The segments now own copies of the points, so the caller's list can be emptied, ready for the
  // next station.
  ALines.Clear();
  // Sorting puts equal segments next to each other, which the duplicate test below needs.
  std::stable_sort(Segments.begin(), Segments.end(), [](const TSegment& S, const TSegment& T) {
    const int C = ComparePoints(*S.A, *T.A);
    if (C != 0) return C < 0;
    return ComparePoints(*S.B, *T.B) < 0;
  });
  // Going backwards, an erase moves nothing that is still to be visited. Segments without length
  // go first, then the right-hand one of two equal neighbours.
  for (int I = static_cast<int>(Segments.size()) - 1; I >= 0; --I) {
    if (SamePoint(*Segments[I].A, *Segments[I].B)) {
      Segments.erase(Segments.begin() + I);
      continue;
    }
    if (I + 1 < static_cast<int>(Segments.size()) && SamePoint(*Segments[I + 1].A, *Segments[I].A) &&
        SamePoint(*Segments[I + 1].B, *Segments[I].B))
      Segments.erase(Segments.begin() + I + 1);
  }

  TPolylineList Working;
  const TColor Color = ContourColor(AComponent);
  while (!Segments.empty()) {
    // A polyline starts from the first segment left and grows at both ends. From AB, BC and CD it
    // starts as A, B; the first pass finds nothing at the front and adds C at the back, and the
    // second adds D.
    auto P = std::make_unique<TPolyline>();
    P->AddPoint(Segments.front().A.get());
    P->AddPoint(Segments.front().B.get());
    Segments.erase(Segments.begin());
    SetContourColor(*P, Color);
    // Each pass attaches at most one segment at each end and stops when it attaches none.
    auto Attach = [&](bool AtFront) {
      const TRPoint& End = AtFront ? *P->First() : *P->Last();
      for (auto It = Segments.begin(); It != Segments.end(); ++It) {
        // Either end of a segment may meet the polyline; the opposite end becomes the new end
        // point.
        const TRPoint* Other = SamePoint(*It->A, End) ? It->B.get() : SamePoint(*It->B, End) ? It->A.get() : nullptr;
        if (!Other) continue;
        if (AtFront)
          P->Insert(0, Other->Copy());
        else
          P->AddPoint(Other);
        Segments.erase(It);
        return true;
      }
      return false;
    };
    while (!Segments.empty()) {
      const bool Front = Attach(true);
      const bool Back = Attach(false);
      if (!Front && !Back) break;
    }
    Working.Add(std::move(P));
  }
  // Polylines shorter than 0.001 are dropped before welding. The negated test also drops one whose
  // length is NaN.
  for (int I = Working.Count() - 1; I >= 0; --I)
    if (!(Working.GetPolyline(I)->Length() >= 0.001)) Working.Delete(I);
  // Working holds the curves of this station alone, so curves of neighbouring stations cannot be
  // welded to each other however close the stations are.
  if (Working.Count() > 1) {
    TWelds Welds(Working);
    Welds.WeldAllCurves(0.001);
  }
  AList.Transfer(Working);
}

// Returns nullptr both when there are no stations and when no station cuts a triangle, so the
// caller must test the result.
std::unique_ptr<TPolylineList> CreateContoursFromPolygons(const TPolygonList& APolygonList, const TContours& AContours) {
  if (AContours.Empty()) return nullptr;
  GlobalConsole->Writeln("  Creating Contours from Polygon Representation...");
  const TContourPolygonExtents Extents(APolygonList);
  // One list serves the stations in turn; this works because ChainContourSegments empties it after
  // each.
  TLines Lines;
  auto Result = std::make_unique<TPolylineList>();
  auto Stations = [&](const TContourIntersections& Set, TCoordComponent C) {
    for (int S = 0; S < Set.Count(); ++S) {
      const double Station = Set.GetValue(S);
      for (int I = 0; I < Extents.Count(); ++I) {
        const TContourPolygonExtent& E = Extents.GetPolygon(I);
        const double Min = C == ccX ? E.MinX : C == ccY ? E.MinY : E.MinZ;
        const double Max = C == ccX ? E.MaxX : C == ccY ? E.MaxY : E.MaxZ;
        // The limits are inclusive so that a triangle meeting the plane with just an edge is still
        // passed on.
        if (Min <= Station && Station <= Max) PolygonContourSegment(*E.Polygon, C, Lines, Station);
      }
      ChainContourSegments(Lines, *Result, C);
    }
  };
  Stations(AContours.XContours(), ccX);
  Stations(AContours.YContours(), ccY);
  Stations(AContours.ZContours(), ccZ);
  if (Result->Count() == 0) return nullptr;
  return Result;
}

} // namespace hulvane
