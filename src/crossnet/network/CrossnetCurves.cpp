/*
 * Analyses a curve segment by segment and gives curve-typed access to two kinds of node
 * collection. Each segment analysis asks its TCNCurveAnalysis for the model size, so all of them
 * share one scale. The collections hold general nodes; every access by index passes through one
 * checked cast, and the size and name lookups build on it.
 */
#include "crossnet/network/CrossnetCurves.h"

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetSegments.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// The type check makes the static_cast valid; a null node or one of another type gives nullptr.
TCNCurve* CurvesAsCurve(TCNNode* ANode) {
  return ANode != nullptr && ANode->InheritsFrom(TCNCurve::ClassInfo) ? static_cast<TCNCurve*>(ANode) : nullptr;
}

} // namespace

// No size handler can be set yet, so requests made during this first analysis get the curve's own
// size.
TCNCurveAnalysis::TCNCurveAnalysis(TCNCurve& ACNCurve) { Analyse(ACNCurve); }

TCNCurveAnalysis::~TCNCurveAnalysis() = default;

void TCNCurveAnalysis::RequestModelSize(TMaxMin& ASize) {
  if (FOnRequestModelSize)
    FOnRequestModelSize(*this, ASize);
  else
    ASize = FSize;
}

// Can be called again, since the earlier results are dropped first. FSize is set before the loop
// so that it is ready when a segment asks for it.
void TCNCurveAnalysis::Analyse(TCNCurve& ACNCurve) {
  FList.clear();
  FSize = ACNCurve.Size();
  TCNSegments& Segments = ACNCurve.Segments();
  for (int I = 0; I < Segments.Count(); ++I) {
    auto Analysis = std::make_unique<TCurveAnalysis>();
    // The callback captures this object's address, which copying would not carry over correctly;
    // the class forbids copies.
    Analysis->SetOnRequestModelSize([this](TCurveAnalysis&, TMaxMin& ASize) { RequestModelSize(ASize); });
    Analysis->Analyse(&Segments.GetSegment(I)->BSpline().BSpline());
    FList.push_back(std::move(Analysis));
  }
}

void TCNCurveAnalysis::Draw(IGraphics& View, bool ConnectingLine) {
  for (auto& A : FList) A->Draw(View, ConnectingLine);
}

void TCNCurveAnalysis::Draw(IGraphics& View, const TCurvatureDrawOptions& Options) {
  for (auto& A : FList) A->Draw(View, Options);
}

void TCNCurveAnalysis::Draw(IGraphics& View, bool ConnectingLine, double TuftScale) {
  for (auto& A : FList) A->Draw(View, ConnectingLine, TuftScale);
}

// Both lists then refer to the same nodes; no curve is duplicated.
void TCNCurves::Assign(TCNCurves& ACurves) {
  Clear();
  for (int I = 0; I < ACurves.Count(); ++I) Add(ACurves.GetNode(I));
}

void TCNCurves::Delete(TCNCurve* ACurve) { Remove(ACurve); }

TCNCurve* TCNCurves::GetCurve(int Index) { return CurvesAsCurve(GetNode(Index)); }

TCNCurve* TCNCurves::GetCurveByName(const std::string& AName) {
  for (int I = 0; I < Count(); ++I) {
    TCNCurve* C = GetCurve(I);
    // Members that are not curves are passed over, even if their name matches.
    if (C != nullptr && SameText(C->Name(), AName)) return C;
  }
  return nullptr;
}

TMaxMin TCNCurves::Size() {
  TMaxMin Result;
  Result.Clear();
  for (int I = 0; I < Count(); ++I)
    if (TCNCurve* C = GetCurve(I)) Result.Add(C->Size());
  return Result;
}

std::unique_ptr<TCNCurvesIterator> TCNCurves::GetEnumerator() { return std::make_unique<TCNCurvesIterator>(this); }

TCNCurve* TCNCurveReferences::GetCurve(int Index) { return CurvesAsCurve(GetNode(Index)); }

// The lookup goes by the reference's name; a hit whose target is not a curve still gives nullptr.
TCNCurve* TCNCurveReferences::GetCurveByName(const std::string& AName) {
  const int I = IndexOf(AName);
  return I < 0 ? nullptr : GetCurve(I);
}

TMaxMin TCNCurveReferences::Size() {
  TMaxMin Result;
  Result.Clear();
  for (int I = 0; I < Count(); ++I)
    if (TCNCurve* C = GetCurve(I)) Result.Add(C->Size());
  return Result;
}

// The iterator keeps a plain pointer to this list, so the list must outlive it.
std::unique_ptr<TCNCurvesIterator> TCNCurveReferences::GetEnumerator() {
  return std::make_unique<TCNCurvesIterator>(this);
}

} // namespace hulvane
