/*
 * Turns the occupied cells of a section's grid into ordered point sequences that trace curves
 * through the cloud. TCloudSection::FitPoints drives the work: a flood fill groups touching cells,
 * each group becomes a sequence with at most one averaged point per cell, and then Sort,
 * SplitAtGaps and IdentifyEnds run in that order. Splitting measures the links between list
 * neighbours, so it needs sorted sequences, and the final ends are known only after the splits.
 * Fit points hold raw pointers to grid cells and sequences hold one to their section, so neither
 * may be used after the section's grid is gone.
 */
#include "pointcloud/sections/CloudSectionFitPoints.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "foundation/Exception.h"
#include "foundation/ZtColors.h"
#include "kernel/Curve.h"

namespace hulvane {

namespace {

constexpr TColor WhiteColour = 0xFFFFFF;
constexpr TColor YellowColour = 0x00FFFF;
// The last end of a sequence gathers its replacement points within this distance.
constexpr float LastEndRadius = 0.05f;

void DropUnselected(TCloudSectionPoints& APoints) { APoints.DeleteUnselected(); }

} // namespace

// Averages the mean cell width and the mean cell height, then applies the cap. A grid of 1.0 by
// 0.5 with 50 cells each way gives (0.02 + 0.01) / 2 = 0.015.
double CloudSectionFitRadius(const TCloudSectionRectangleGrid& AGrid) {
  const TCloudSectionSize& S = AGrid.Size();
  const double M = ((double(S.MaxU) - S.MinU) / AGrid.CountU() + (double(S.MaxV) - S.MinV) / AGrid.CountV()) / 2;
  return std::min(M, 0.025);
}

void TCloudSectionFitPoint::Draw(IGraphics& View) const {
  if (FRectangle != nullptr) {
    FRectangle->Points().Draw(View);
    View.SetLineColor(FRectangle->Selected() ? YellowColour : WhiteColour);
    FRectangle->Size().Draw(View);
    // Yellow marks the outline alone; without this reset the orientation of a selected cell would
    // be drawn in yellow too.
    View.SetLineColor(WhiteColour);
  }
  FOrientation.Draw(View);
}

TCloudSectionFitPoints::TCloudSectionFitPoints(const TCloudSectionRectangles& ARectangleSequence, bool ASelected,
                                               TCloudSection* ASection)
    : FSection(ASection) {
  // FSection is already initialised here, and Add needs it to reach the grid.
  Add(ARectangleSequence, ASelected);
}

// The position is averaged over a disc that can reach into neighbouring cells, which smooths the
// curve, while the orientation comes from the cell's own points. With ASelected, only cells
// holding selected points qualify and only selected points are averaged. The old fit points are
// gone even when there is no grid to build new ones from.
void TCloudSectionFitPoints::Add(const TCloudSectionRectangles& ARectangleSequence, bool ASelected) {
  Clear();
  const TCloudSectionRectangleGrid* Grid = FSection != nullptr ? FSection->Rectangles() : nullptr;
  if (Grid == nullptr) return;
  // The fit radius is capped at 0.025, so this is at most 0.05.
  const float Radius = static_cast<float>(2 * CloudSectionFitRadius(*Grid));
  for (int I = 0; I < ARectangleSequence.Count(); ++I) {
    TCloudSectionRectangle* Cell = ARectangleSequence.GetRectangle(I);
    if (!((!ASelected && !Cell->Empty()) || Cell->SelectCount() > 0)) continue;
    const TCloudSectionPoint C = Cell->Points().Centre();
    TCloudSectionPoints Near;
    Grid->Collect(C, Radius, Near);
    if (!ASelected) {
      if (Near.Count() == 0) continue;
      Add(std::make_unique<TCloudSectionFitPoint>(Cell, C, Near.Centre(), Cell->Points().Orientation()));
    } else {
      const auto Selected = Near.Selected();
      if (Selected->Count() == 0) continue;
      Add(std::make_unique<TCloudSectionFitPoint>(Cell, C, Selected->Centre(), Cell->Points().Selected()->Orientation()));
    }
  }
}

std::unique_ptr<TCloudSectionFitPoint> TCloudSectionFitPoints::Remove(TCloudSectionFitPoint* APoint) {
  for (auto It = FList.begin(); It != FList.end(); ++It)
    if (It->get() == APoint) {
      // Ownership moves out before the erase, which then destroys an empty slot and not the fit
      // point. A pointer that is not in the list gives nullptr.
      std::unique_ptr<TCloudSectionFitPoint> Taken = std::move(*It);
      FList.erase(It);
      return Taken;
    }
  return nullptr;
}

void TCloudSectionFitPoints::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
  FList.erase(FList.begin() + Index);
}

// Orders the points by greedy chaining: one start point, then repeatedly the remaining point
// closest to either end of the chain. Growing at both ends means the start need not be a true end
// of the curve. The cost is quadratic in the number of points.
void TCloudSectionFitPoints::Sort() {
  if (Count() < 2) return;
  TCloudSectionSize Box;
  for (const auto& P : FList) Box.Add(P->FPosition);
  // The point closest to a corner of the bounding box starts the chain, as it is likely to lie
  // near an end of the curve.
  const TCloudSectionPoint Corners[4] = {
      {Box.MinU, Box.MinV}, {Box.MaxU, Box.MinV}, {Box.MinU, Box.MaxV}, {Box.MaxU, Box.MaxV}};
  size_t Start = 0;
  double Best = std::numeric_limits<double>::max();
  for (size_t I = 0; I < FList.size(); ++I)
    for (const TCloudSectionPoint& C : Corners) {
      const TCloudSectionPoint D = FList[I]->FPosition - C;
      const double D2 = D.Dot(D);
      if (D2 < Best) Best = D2, Start = I;
    }
  std::vector<std::unique_ptr<TCloudSectionFitPoint>> Remaining;
  std::deque<std::unique_ptr<TCloudSectionFitPoint>> Chain;
  for (size_t I = 0; I < FList.size(); ++I) {
    if (I == Start)
      Chain.push_back(std::move(FList[I]));
    else
      Remaining.push_back(std::move(FList[I]));
  }
  FList.clear();
  while (!Remaining.empty()) {
    double Nearest = std::numeric_limits<double>::max();
    size_t Winner = Remaining.size();
    bool AtHead = false;
    for (size_t I = 0; I < Remaining.size(); ++I) {
      // Points at U = 2, 0, 1 on one line start with 2, which lies on a corner. Then 1 is nearest
      // and goes to the head, then 0 does, giving 0, 1, 2. The comparisons are strict, so a tie
      // between head and tail goes to the head.
      const double DH = Remaining[I]->FPosition.Distance(Chain.front()->FPosition);
      if (DH < Nearest) Nearest = DH, Winner = I, AtHead = true;
      const double DT = Remaining[I]->FPosition.Distance(Chain.back()->FPosition);
      if (DT < Nearest) Nearest = DT, Winner = I, AtHead = false;
    }
    if (Winner == Remaining.size()) {
      // Positions that are not numbers: put back what was taken before raising.
      for (auto& P : Chain) FList.push_back(std::move(P));
      for (auto& P : Remaining) FList.push_back(std::move(P));
      throw Exception("TCloudSectionFitPoints.Sort - No nearest sort point selected");
    }
    if (AtHead)
      Chain.push_front(std::move(Remaining[Winner]));
    else
      Chain.push_back(std::move(Remaining[Winner]));
    Remaining.erase(Remaining.begin() + static_cast<std::ptrdiff_t>(Winner));
  }
  for (auto& P : Chain) FList.push_back(std::move(P));
}

// Replaces each end fit point by up to two: a new outermost one from a square at the outer end of
// its oriented rectangle, and an inner one from the nearby points outside that square. An end
// therefore keeps the count or raises it by one, so the list still has two points when the second
// end is handled.
void TCloudSectionFitPoints::IdentifyEnds(bool ASelected) {
  if (Count() < 2 || FSection == nullptr || FSection->Rectangles() == nullptr) return;
  const TCloudSectionRectangleGrid& Grid = *FSection->Rectangles();
  const float FirstRadius = static_cast<float>(2 * CloudSectionFitRadius(Grid));
  for (int End = 0; End < 2; ++End) {
    const bool First = End == 0;
    TCloudSectionFitPoint* E = First ? FList.front().get() : FList.back().get();
    const TCloudSectionFitPoint* N = First ? FList[1].get() : FList[FList.size() - 2].get();
    // Shift along the orientation that places the square. With ExtentU 4 and ExtentV 1, Q is -1.5,
    // which leads away from the neighbour while the orientation points towards it; the sign flips
    // below when it points the other way.
    float Q = (E->FOrientation.ExtentV - E->FOrientation.ExtentU) / 2;
    const TCloudSectionPoint Dir = (N->FPosition - E->FPosition).Normalise();
    if (E->FOrientation.Orientation.Dot(Dir) < 0) Q = -Q;
    TCloudSectionOrientation Square;
    Square.Centre = E->FOrientation.Map(Q, 0);
    Square.Orientation = E->FOrientation.Orientation;
    Square.ExtentU = Square.ExtentV = E->FOrientation.ExtentV;
    TCloudSectionPoints A;
    Grid.Collect(Square, A);
    if (ASelected) DropUnselected(A);
    // Without points in the square this end stays as it is; the last end is still tried after the
    // first.
    if (A.Count() == 0) {
      if (First) continue;
      return;
    }
    const TCloudSectionPoint NewEnd = A.Centre();
    TCloudSectionPoints B;
    Grid.Collect(E->FRectanglePointsCentroid, First ? FirstRadius : LastEndRadius, B);
    // Points already counted for the new end must not pull on the inner point as well.
    B.Delete(Square);
    if (ASelected) DropUnselected(B);
    // Read before Remove below, whose discarded result destroys E.
    TCloudSectionRectangle* Cell = E->FRectangle;
    if (B.Count() > 0) {
      E->FPosition = B.Centre();
      // The cell and its centroid stay; only position and orientation follow the reduced set of
      // points.
      E->FOrientation = B.Orientation();
    } else {
      Remove(E);
    }
    auto Point = std::make_unique<TCloudSectionFitPoint>(Cell, Cell->Points().Centre(), NewEnd, Square);
    if (First)
      FList.insert(FList.begin(), std::move(Point));
    else
      FList.push_back(std::move(Point));
  }
}

std::unique_ptr<TPolyline> TCloudSectionFitPoints::Polyline() const {
  if (Count() < 2 || FSection == nullptr) return nullptr;
  auto Line = std::make_unique<TPolyline>();
  for (const auto& P : FList) Line->Add(FSection->UnMapVector(P->FPosition));
  return Line;
}

void TCloudSectionFitPoints::Draw(IGraphics& View) const {
  for (const auto& P : FList) P->Draw(View);
}

void TCloudSectionFitPoints::DrawLine(IGraphics& View) const {
  if (FList.empty() || FSection == nullptr) return;
  View.LineStart(FSection->UnMapVector(FList.front()->FPosition));
  for (size_t I = 1; I < FList.size(); ++I) View.LineNext(FSection->UnMapVector(FList[I]->FPosition));
  View.LineFinish();
  for (const auto& P : FList) {
    const TMVector V = FSection->UnMapVector(P->FPosition);
    View.EditHandle(V.X, V.Y, V.Z, eiCircle);
  }
}

// The list takes ownership; the returned pointer stays valid while the sequence remains in it,
// even if the vector reallocates.
TCloudSectionFitPoints* TCloudSectionFitSequences::Add(std::unique_ptr<TCloudSectionFitPoints> ASequence) {
  FList.push_back(std::move(ASequence));
  return FList.back().get();
}

// Walks sequences and links backwards, so sequences appended by a split are not visited again and
// the indices still to come stay valid. With AGap 5, points at 0, 1, 2, 10, 11 become 0, 1, 2 and
// a new sequence 11, 10.
void TCloudSectionFitSequences::SplitAtGaps(double AGap) {
  for (int S = Count() - 1; S >= 0; --S) {
    TCloudSectionFitPoints* Sequence = GetSequence(S);
    for (int K = Sequence->Count() - 2; K >= 0; --K) {
      if (K + 1 >= Sequence->Count()) continue;
      if (Sequence->GetPoint(K)->FPosition.Distance(Sequence->GetPoint(K + 1)->FPosition) <= AGap) continue;
      // The end is that of the sequence as already shortened by earlier splits, not of the
      // original one.
      if (K + 1 == Sequence->Count() - 1) {
        // A lone end point beyond a gap is dropped.
        Sequence->Delete(K + 1);
        continue;
      }
      auto Split = std::make_unique<TCloudSectionFitPoints>(Sequence->Section());
      // Taking points from the back reverses the new sequence; neighbours stay neighbours, so it
      // is still in curve order.
      while (Sequence->Count() > K + 1) {
        Split->FList.push_back(std::move(Sequence->FList.back()));
        Sequence->FList.pop_back();
      }
      Add(std::move(Split));
      Sequence = GetSequence(S);
    }
  }
}

void TCloudSectionFitSequences::Draw(IGraphics& View) const {
  for (const auto& S : FList) S->DrawLine(View);
}

// Returns nullptr when there is no grid or no cell qualifies. Otherwise the caller owns the
// sequences, some of which may be empty or hold a single point.
std::unique_ptr<TCloudSectionFitSequences> TCloudSection::FitPoints(double AGap, bool ASelected) {
  if (!FRectangles) return nullptr;
  TCloudSectionRectangleGrid& Grid = *FRectangles;
  TCloudSectionRectangleSet Candidates;
  for (int I = 0; I < Grid.Count(); ++I) {
    TCloudSectionRectangle* Cell = Grid.GetRectangleByIndex(I);
    if (ASelected ? Cell->Selected() && Cell->SelectCount() > 0 : !Cell->Empty()) Candidates.Add(Cell);
  }
  TCloudSectionRectangleSequences Groups;
  while (Candidates.Count() > 0) {
    auto Group = std::make_unique<TCloudSectionRectangleSet>();
    TCloudSectionRectangleSet Working;
    // Flood fill from one candidate over the eight surrounding cells. The seed leaves Candidates
    // when it is processed, so the outer loop makes progress each time.
    Working.Add(Candidates.Last());
    while (Working.Count() > 0) {
      TCloudSectionRectangle* Cell = Working.Last();
      Working.Remove(Cell);
      Candidates.Remove(Cell);
      Group->Add(Cell);
      for (int C = Cell->U() - 1; C <= Cell->U() + 1; ++C)
        for (int R = Cell->V() - 1; R <= Cell->V() + 1; ++R) {
          TCloudSectionRectangle* Next = Grid.GetRectangle(C, R);
          if (Next == nullptr || Next == Cell || Next->Empty()) continue;
          // A selected cell without selected points may still join and so connect two parts of a
          // group; Add later makes no fit point for it.
          if (ASelected && !Next->Selected()) continue;
          // Without this test two adjacent cells would keep adding each other and the fill would
          // not end.
          if (Group->Contains(Next) || Working.Contains(Next)) continue;
          Working.Add(Next);
        }
    }
    Groups.Add(std::move(Group));
  }
  if (Groups.Count() == 0) return nullptr;
  auto Result = std::make_unique<TCloudSectionFitSequences>();
  for (int G = 0; G < Groups.Count(); ++G)
    Result->Add(std::make_unique<TCloudSectionFitPoints>(*Groups.GetSequence(G), ASelected, this));
  for (int S = 0; S < Result->Count(); ++S) Result->GetSequence(S)->Sort();
  Result->SplitAtGaps(AGap);
  // The count is read after the split, so the sequences it appended get their ends too.
  for (int S = 0; S < Result->Count(); ++S) Result->GetSequence(S)->IdentifyEnds(ASelected);
  return Result;
}

} // namespace hulvane
