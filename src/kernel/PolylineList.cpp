/*
 * Keeps curves in lists that own them and in lists that only point at them, and reads an owning
 * list as the cross sections of a floating body. Owned polylines enter through Add, Insert or
 * Transfer and leave through Remove, which hands ownership back, or through the deleting methods,
 * which free them. For hydrostatics the non-empty polylines, in list order, become section records
 * with area, immersion and waterline data, and a sections summary integrates them. The list order
 * is therefore the station order the integration sees. The reference lists and the iterators hold
 * raw pointers, so the owning list must outlive them.
 */
#include "kernel/PolylineList.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>

#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "hydrostatics/UnderwaterSections.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

// The sort key of XSort, YSort and ZSort. An empty polyline has no last point, so it sorts by its
// own X value along X and by 0 along Y and Z.
double LastCoordinate(const TPolyline* P, TCoordComponent Coord) {
  if (P->Count() == 0) return Coord == ccX ? P->X() : 0;
  return P->Last()->GetCoord(Coord);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TPolylineList

TPolylineList::~TPolylineList() { Clear(); }

TPolyline* TPolylineList::GetPolyline(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FList[Index].get();
}

// A null pointer is dropped here, so the loops over FList can dereference its items without a
// test.
void TPolylineList::Add(std::unique_ptr<TPolyline> APolyline) {
  if (APolyline) FList.push_back(std::move(APolyline));
}

void TPolylineList::Insert(int Index, std::unique_ptr<TPolyline> APolyline) {
  if (!APolyline) return;
  // Index may equal Count, which appends. The null test comes first, so a null polyline with a bad
  // index does nothing instead of raising.
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  FList.insert(FList.begin() + Index, std::move(APolyline));
}

// Remove hands over ownership and the reset of that temporary frees the polyline at once; pointers
// to it held elsewhere, as in TCurves, then dangle.
void TPolylineList::Delete(int Index) { Remove(Index).reset(); }

void TPolylineList::Delete(const TPolyline* APolyline) { Remove(APolyline).reset(); }

void TPolylineList::DeleteWhere(const std::function<bool(const TPolyline*)>& Doomed) {
  // Doomed runs while erase_if is shifting the items, so it must judge only the polyline it is
  // given and not read or change this list.
  std::erase_if(FList, [&](const std::unique_ptr<TPolyline>& P) { return Doomed(P.get()); });
}

std::unique_ptr<TPolyline> TPolylineList::Remove(int Index) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  // The pointer is moved out before the erase, which then destroys an empty slot and not the
  // polyline.
  auto Result = std::move(FList[Index]);
  FList.erase(FList.begin() + Index);
  return Result;
}

std::unique_ptr<TPolyline> TPolylineList::Remove(const TPolyline* APolyline) {
  const int Index = IndexOf(APolyline);
  if (Index < 0) return nullptr;
  return Remove(Index);
}

void TPolylineList::Clear() { FList.clear(); }

// Compares addresses, not geometry: a copy with the same points is not found.
int TPolylineList::IndexOf(const TPolyline* APolyline) const {
  for (int i = 0; i < Count(); ++i)
    if (FList[i].get() == APolyline) return i;
  return -1;
}

void TPolylineList::Assign(const TPolylineList& AList) {
  // Without this test Clear would free the very items that are about to be copied.
  if (&AList == this) return;
  Clear();
  AddList(AList);
}

std::unique_ptr<TPolylineList> TPolylineList::Copy() const {
  auto Result = std::make_unique<TPolylineList>();
  Result->Assign(*this);
  return Result;
}

void TPolylineList::AddList(const TPolylineList& AList) {
  const int n = AList.Count(); // AList may be this list
  // With n fixed, copying a list onto itself doubles it and stops. Access by index also survives
  // the reallocation that Add can cause, where an iterator into the same list would not.
  for (int i = 0; i < n; ++i) Add(AList.GetPolyline(i)->Copy());
}

void TPolylineList::Transfer(TPolylineList& AList) {
  if (&AList == this) return;
  // Room is made before the first move, so a failed allocation leaves both lists as they were and
  // the loop below cannot reallocate.
  if (FList.capacity() < FList.size() + AList.FList.size()) FList.reserve(FList.size() + AList.FList.size());
  for (auto& P : AList.FList) FList.push_back(std::move(P));
  // The moved-from slots hold null pointers and have to go, since the other methods expect none.
  AList.FList.clear();
}

void TPolylineList::Transform(const TMMatrix& AMatrix) {
  for (auto& P : FList) P->Transform(AMatrix);
}

void TPolylineList::Transform(const TTransformationFunction& AFunction) {
  for (auto& P : FList) P->Transform(AFunction);
}

void TPolylineList::RemoveColor() {
  for (auto& P : FList) P->RemoveColor();
}

bool TPolylineList::HasColor() const {
  return std::any_of(FList.begin(), FList.end(), [](const auto& P) { return P->Colored() || P->Filled(); });
}

TMaxMin TPolylineList::MaxMin() const {
  TMaxMin Result;
  Result.Clear();
  for (const auto& P : FList) Result = MaxMinUnion(Result, P->Size());
  return Result;
}

void TPolylineList::Draw(IGraphics& View) {
  for (auto& P : FList) P->Draw(View);
}

void TPolylineList::NoColorDraw(IGraphics& View) {
  for (auto& P : FList) P->NoColorDraw(View);
}

void TPolylineList::DrawDirection(IGraphics& View) {
  for (auto& P : FList) P->DrawDirection(View);
}

// The sorts are merge sorts: keys that are not numbers make no strict order, and a merge sort
// still stays within the list then.
void TPolylineList::Sort(const TPolylineCompare& Compare) {
  // Only a negative result puts A before B; items that compare as 0 keep their present order.
  std::stable_sort(FList.begin(), FList.end(),
            [&](const auto& A, const auto& B) { return Compare(A.get(), B.get()) < 0; });
}

void TPolylineList::XSort() {
  std::stable_sort(FList.begin(), FList.end(),
            [](const auto& A, const auto& B) { return LastCoordinate(A.get(), ccX) < LastCoordinate(B.get(), ccX); });
}

void TPolylineList::YSort() {
  std::stable_sort(FList.begin(), FList.end(),
            [](const auto& A, const auto& B) { return LastCoordinate(A.get(), ccY) < LastCoordinate(B.get(), ccY); });
}

void TPolylineList::ZSort() {
  std::stable_sort(FList.begin(), FList.end(),
            [](const auto& A, const auto& B) { return LastCoordinate(A.get(), ccZ) < LastCoordinate(B.get(), ccZ); });
}

// Builds one marker point for each polyline, lets the point list order itself as a chain, then
// moves the polylines into the order of the markers. The list keeps the same polyline objects, so
// outside pointers stay valid while indices change.
void TPolylineList::SortNearestMidPosition() {
  if (Count() < 2) return;
  // Each mid point remembers its polyline by its index in N.
  TPolyline Mids;
  for (int i = 0; i < Count(); ++i) {
    TPolyline& P = *FList[i];
    // The range must exist before the middle of it is asked for.
    P.EnsureParameterised();
    auto Mid = P.Ft((P.MinT() + P.MaxT()) / 2);
    // A polyline without a mid point gets a default point, so that its index still takes part in
    // the chain.
    if (!Mid) Mid = std::make_unique<TRPoint>();
    Mid->N = i;
    Mids.IncludePoint(std::move(Mid));
  }
  Mids.SortNearest();
  std::vector<std::unique_ptr<TPolyline>> Sorted;
  Sorted.reserve(FList.size());
  for (int i = 0; i < Mids.Count(); ++i) {
    const int Index = Mids.GetPoint(i)->N;
    // A slot already moved out is null, so an index met twice is taken once. With three polylines
    // and chain indices 2, 0, 2 the result is 2, 0 and then 1 from the loop below.
    if (Index >= 0 && Index < Count() && FList[Index]) Sorted.push_back(std::move(FList[Index]));
  }
  // Whatever the chain missed keeps its place after the chain, so that nothing is lost.
  for (auto& P : FList)
    if (P) Sorted.push_back(std::move(P));
  FList = std::move(Sorted);
}

// The bracketed class name is written here and not by WriteDataToFile, so the bare block can also
// be written to a stream without it.
void TPolylineList::SaveToFile(const std::string& FileName) const {
  auto F = CreateBlockFile(FileName);
  F << '[' << ClassName() << "]\n";
  WriteDataToFile(F);
  FinishBlockFile(F, FileName);
}

void TPolylineList::WriteDataToFile(std::ostream& F) const {
  F << "NumPolylines=" << Count() << '\n';
  for (const auto& P : FList) P->WriteDataToFile(F);
}

// Starts at the count line, so a caller reading a saved file must already have consumed the
// bracketed class name.
void TPolylineList::ReadDataFromFile(std::istream& F) {
  const std::string Line = ReadBlockLine(F);
  // Unlike the other fields, the count is not read from a line without "=".
  int n = 0;
  if (Line.find('=') == std::string::npos || !TryBlockInteger(BlockFieldValue(Line), n))
    throw Exception("Error in field PolylineList.NumPolylines");
  // A zero or negative count reads no polylines and raises nothing.
  for (int i = 0; i < n; ++i) {
    auto P = std::make_unique<TPolyline>();
    P->ReadDataFromFile(F); // a failing block frees only this polyline
    Add(std::move(P));
  }
}

// Works in three passes: one record for each non-empty polyline, then interpolated end sections
// between a wet and a dry neighbour, then a Hydrostatics run that tidies the summary. The dry
// records must stay until the second pass is done, because it needs both neighbours.
std::unique_ptr<TSectionsSummary> TPolylineList::CalculateSectionSummary(const TMPlane& Waterplane) {
  auto Summary = std::make_unique<TSectionsSummary>(Waterplane);
  // The section behind each record (empty polylines have no outline and give no record).
  std::vector<TPolyline*> Sections;
  for (const auto& P : FList) {
    if (P->Count() == 0) continue;
    TUnderwaterSectionIterator Underwater(Waterplane, *P);
    TSectionSummary Record;
    EvaluateSectionSummary(Underwater, Record);
    Record.X = P->X();
    Record.WettedArea = SectionWettedGirth(Underwater);
    Record.Waterline = CalculateWaterlineSummary(Underwater);
    // Immersion is measured over the whole outline, not just its underwater part, so that a dry
    // section gets the negative value the search for end sections relies on.
    auto All = P->Iterator();
    Record.Immersion = MaxDepthBelowPlane(*All, Waterplane);
    Summary->Add(Record);
    // Filled in step with Summary, so that index i means the same station in both.
    Sections.push_back(P.get());
  }

  // End sections where the body leaves the water between two stations. Going down from the top
  // keeps the lower indices valid after an insertion.
  auto LowestWaterline = [&](int Index) {
    // The waterplane is shifted by the section's own immersion, down for a wet section and up for
    // a dry one, which brings it to the section's lowest point.
    const TMPlane Plane{Waterplane.Normal, Waterplane.Offset - Summary->GetSection(Index)->Immersion};
    TUnderwaterSectionIterator Iterator(Plane, *Sections[Index]);
    return CalculateWaterlineSummary(Iterator);
  };
  // Sections gets no entry for an inserted end section, so the two lists match only below the last
  // insertion; the loop reads no higher.
  for (int a = static_cast<int>(Sections.size()) - 1; a >= 1; --a) {
    const int i = a - 1;
    const TSectionSummary SI = *Summary->GetSection(i);
    const TSectionSummary SA = *Summary->GetSection(a);
    // Needs strictly opposite signs. A section that just touches the water, with immersion 0, is
    // itself the end and gets no extra one.
    if (!((SI.Immersion > 0 && SA.Immersion < 0) || (SI.Immersion < 0 && SA.Immersion > 0))) continue;
    const TWaterlineSummary WLi = LowestWaterline(i);
    const TWaterlineSummary WLa = LowestWaterline(a);
    // The fraction of the way from section i to section a at which immersion reaches 0. Immersion
    // 2 at X 10 and -1 at X 13 give t = -2 / (-1 - 2) = 2/3, so X is 12. The signs differ, so the
    // divisor is not 0; two sections at the same X use t = 0.
    const double t = std::abs(SA.X - SI.X) > 0 ? -SI.Immersion / (SA.Immersion - SI.Immersion) : 0;
    auto Lerp = [t](double A, double B) { return A + t * (B - A); };
    TSectionSummary End;
    End.Area = 0;
    End.Y = End.Z = End.Multiplier = 0;
    End.Immersion = End.WettedArea = End.Beam = End.Depth = 0;
    End.Waterline.Multiplier = 0;
    End.Waterline.Origin = InterpolateVectors(WLi.Origin, WLa.Origin, t);
    // Only when both lowest waterlines have a length is there a line to interpolate, as with a
    // flat bottom. Otherwise the body ends in a point, placed by the waterlines' X values, and the
    // remaining waterline fields keep their initial values.
    if (WLi.Length > 0 && WLa.Length > 0) {
      End.X = Lerp(SI.X, SA.X);
      End.Waterline.Length = Lerp(WLi.Length, WLa.Length);
      End.Waterline.X = Lerp(WLi.X, WLa.X);
      End.Waterline.Arm = Lerp(WLi.Arm, WLa.Arm);
      End.Waterline.ArmSum = Lerp(WLi.ArmSum, WLa.ArmSum);
      End.Waterline.Arm2Sum = Lerp(WLi.Arm2Sum, WLa.Arm2Sum);
      End.Waterline.Bwl = Lerp(WLi.Bwl, WLa.Bwl);
    } else {
      End.X = Lerp(WLi.X, WLa.X);
      End.Waterline.X = End.X;
    }
    End.Size.Clear();
    End.Size.MaxX = End.Size.MinX = End.X;
    // Inserting at a puts the end section between its two neighbours.
    Summary->Insert(a, End);
  }
  // This pass removes the dry sections and sets the multipliers; its result is not needed.
  Summary->Hydrostatics();
  return Summary;
}

TVolumeSummary TPolylineList::Volume() {
  TSectionsSummary Summary;
  for (const auto& P : FList) {
    if (P->Count() == 0) continue;
    TSectionSummary Record;
    auto All = P->Iterator();
    EvaluateSectionSummary(*All, Record);
    // No waterplane is involved, so a fixed positive immersion marks the section as wet.
    Record.Immersion = 1;
    Record.X = P->X();
    Summary.Add(Record);
  }
  return Summary.Volume();
}

// A shorter path than CalculateSectionSummary: no wetted girth, no waterline and no interpolated
// end sections, only area, immersion and station.
TVolumeSummary TPolylineList::EvaluateVolume(const TMPlane& Waterplane) {
  TSectionsSummary Summary(Waterplane);
  for (const auto& P : FList) {
    if (P->Count() == 0) continue;
    TUnderwaterSectionIterator Underwater(Waterplane, *P);
    TSectionSummary Record;
    EvaluateSectionSummary(Underwater, Record);
    auto All = P->Iterator();
    Record.Immersion = MaxDepthBelowPlane(*All, Waterplane);
    Record.X = P->X();
    Summary.Add(Record);
  }
  return Summary.Volume();
}

THydrostaticsSummary TPolylineList::EvaluateHydrostatics(const TMPlane& Waterplane) {
  // The summary has already been through one Hydrostatics pass, so this one runs on the sections
  // that pass left.
  return CalculateSectionSummary(Waterplane)->Hydrostatics();
}

// Projects the points on the plane's normal and ignores its offset. With normal (0, 0, 1) and
// points at Z -2 and 5 the limits are -2 and 5. A list without points returns the inverted
// starting range, Min above Max, which callers can test for.
TImmersionLimits TPolylineList::EvaluateImmersionLimits(const TMPlane& Waterplane) {
  TImmersionLimits Result{MaxDouble, -MaxDouble};
  for (const auto& P : FList)
    for (const TRPoint* Point : *P) {
      const double D = DotProduct(Waterplane.Normal, TMVector{Point->X, Point->Y, Point->Z});
      if (D < Result.Min) Result.Min = D;
      if (D > Result.Max) Result.Max = D;
    }
  return Result;
}

TPolylineIterator TPolylineList::GetEnumerator() const { return TPolylineIterator(*this); }

// ---------------------------------------------------------------------------------------------
// TBSplineList

TBSpline* TBSplineList::GetBSpline(int Index) const { return dynamic_cast<TBSpline*>(GetPolyline(Index)); }

// Hides the base Assign and is not virtual: a call through a TPolylineList reference runs the base
// version, which makes polyline copies.
void TBSplineList::Assign(const TBSplineList& AList) {
  if (&AList == this) return;
  Clear();
  for (int i = 0; i < AList.Count(); ++i) {
    if (const TBSpline* S = AList.GetBSpline(i))
      Add(S->Copy());
    else
      Add(AList.GetPolyline(i)->Copy());
  }
}

std::unique_ptr<TBSplineList> TBSplineList::Copy() const {
  auto Result = std::make_unique<TBSplineList>();
  Result->Assign(*this);
  return Result;
}

// Speaks for the first item only: later B-splines may have other counts, and a plain polyline in
// front gives 0.
int TBSplineList::Segments() const {
  if (Count() == 0) return 0;
  const TBSpline* S = GetBSpline(0);
  return S ? S->Segments() : 0;
}

void TBSplineList::SetSegments(int Value) {
  for (int i = 0; i < Count(); ++i)
    if (TBSpline* S = GetBSpline(i)) S->SetSegments(Value);
}

void TBSplineList::DrawPolygon(IGraphics& View) {
  for (int i = 0; i < Count(); ++i)
    if (TBSpline* S = GetBSpline(i)) S->DrawPolygon(View);
}

void TBSplineList::DrawPolygon(IGraphics& View, TEditHandleIcon Icon) {
  for (int i = 0; i < Count(); ++i)
    if (TBSpline* S = GetBSpline(i)) S->DrawPolygon(View, Icon);
}

// Unlike the base version it writes no class name for the list, as WriteDataToFile gives each
// curve its own header.
void TBSplineList::SaveToFile(const std::string& FileName) const {
  auto F = CreateBlockFile(FileName);
  WriteDataToFile(F);
  FinishBlockFile(F, FileName);
}

void TBSplineList::WriteDataToFile(std::ostream& F) const {
  for (const auto& P : FList) {
    F << '[' << P->ClassName() << "]\n";
    P->WriteDataToFile(F);
    F << '\n';
  }
}

std::unique_ptr<TPolylineList> TBSplineList::ResultLines() const {
  auto Result = std::make_unique<TPolylineList>();
  // Add ignores null, so a curve that yields no result line would leave the result shorter than
  // this list.
  for (const auto& P : FList) Result->Add(P->ResultLine());
  return Result;
}

TBSplineIterator TBSplineList::GetEnumerator() const { return TBSplineIterator(*this); }

// ---------------------------------------------------------------------------------------------
// Reference lists and iterators

TBSpline* TBSplines::GetBSpline(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FList[Index];
}

// Neither null nor duplicates are filtered; a B-spline added twice must be deleted twice.
void TBSplines::Add(TBSpline* ABSpline) { FList.push_back(ABSpline); }

void TBSplines::Delete(const TBSpline* ABSpline) {
  const auto It = std::find(FList.begin(), FList.end(), ABSpline);
  if (It != FList.end()) FList.erase(It);
}

TBSplineIterator TBSplines::GetEnumerator() const { return TBSplineIterator(*this); }

TCurve* TCurves::GetCurve(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FList[Index];
}

int TCurves::IndexOf(const TCurve* ACurve) const {
  const auto It = std::find(FList.begin(), FList.end(), ACurve);
  return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

void TCurves::Add(TCurve* ACurve) { FList.push_back(ACurve); }

void TCurves::Add(const TPolylineList& APolylineList) {
  // The pointers stay good only as long as the source list keeps those polylines; later additions
  // to that list do not show up here.
  for (const auto& P : APolylineList) FList.push_back(P.get());
}

void TCurves::Add(const TBSplines& ABSplines) {
  for (TBSpline* S : ABSplines) FList.push_back(S);
}

void TCurves::Delete(const TCurve* ACurve) {
  const auto It = std::find(FList.begin(), FList.end(), ACurve);
  if (It != FList.end()) FList.erase(It);
}

// The index starts at -1, so the first call moves to item 0. The constructors set just one of the
// two list pointers, and the count is read afresh on each call.
bool TBSplineIterator::MoveNext() {
  ++FIndex;
  if (FListContainer) return FIndex < FListContainer->Count();
  if (FList) return FIndex < FList->Count();
  return false;
}

// Before the first MoveNext the index is -1 and the list raises its index error. In a TBSplineList
// a plain polyline comes back as nullptr, so loops over mixed lists have to test for it.
TBSpline* TBSplineIterator::Current() const {
  if (FListContainer) return FListContainer->GetBSpline(FIndex);
  if (FList) return FList->GetBSpline(FIndex);
  return nullptr;
}

// The order of the tests decides the narrow cases. -0.02 to 4 gives 0, -4 to 0.03 gives 1, -3 to 3
// gives 2 and 1 to 4 gives 3, while a sliver from -0.03 to 0.03 meets both near-zero tests and
// gives 0 because MinY is looked at first.
int ClassifyCentrelineExtents(const TMaxMin& ABox) {
  if (ABox.MinY >= ABox.MaxY) return 3;
  if (std::abs(ABox.MinY) < 0.05) return 0;
  if (std::abs(ABox.MaxY) < 0.05) return 1;
  // MinY within 0.05 of zero has already returned, so MinY < 0.05 here means -0.05 or lower.
  if (ABox.MaxY > 0.05 && ABox.MinY < 0.05) return 2;
  return 3;
}

} // namespace hulvane
