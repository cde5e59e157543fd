/*
 * Splits a chain of intersection points into runs that share their end points, links touching runs
 * as neighbours and leaves it to a subclass to fit a curve to each. BuildSegments prepares and
 * retypes the points in place, then stores each run as a pair of indices into the chain, so a
 * later change to the chain leaves those indices stale until Regenerate. Curves come afterwards,
 * in Update: a run may ask a neighbour for its tangent, which makes that neighbour's curve on the
 * spot, and the updating flag turns a circular request into an exception.
 */
#include "crossnet/surface/CNIntersectionSegments.h"

#include <fstream>
#include <ostream>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/TextBlocks.h"

namespace hulvane {

namespace {

using namespace vecmath;

// The relaxed axis of a ribbon rule: 0, 1 or 2, and whether it is an "in" kind; -1 for the others.
int SegRelaxedAxis(TCNRibbonTangentType AType, bool& AIn) {
  switch (AType) {
  case rtcRelaxedXin:
    AIn = true;
    return 0;
  case rtcRelaxedXout:
    AIn = false;
    return 0;
  case rtcRelaxedYin:
    AIn = true;
    return 1;
  case rtcRelaxedYout:
    AIn = false;
    return 1;
  case rtcRelaxedZin:
    AIn = true;
    return 2;
  case rtcRelaxedZOut:
    AIn = false;
    return 2;
  default:
    // AIn is left as it was here, so a caller tests the axis before reading it.
    return -1;
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCNIntersectionSegment

TCNIntersectionSegment::TCNIntersectionSegment(TCNIntersectionPoints* APoints, int AStartIndex, int AEndIndex)
    : FPoints(APoints), FStartIndex(AStartIndex), FEndIndex(AEndIndex) {}

TCNIntersectionSegment::~TCNIntersectionSegment() = default;

void TCNIntersectionSegment::Update() {
  if (FUpdating || FUpdated) return;
  FUpdating = true;
  try {
    // With the old curve gone first, a tangent asked for while the new one is being made raises in
    // EnsureCurve instead of answering from the outdated shape.
    FCurve.reset();
    GenerateCurve();
    // Set only after GenerateCurve returns: a run whose curve failed stays out of date and is
    // tried again by the next Update.
    FUpdated = true;
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

int TCNIntersectionSegment::GetIndex() const { return FSegments != nullptr ? FSegments->IndexOf(this) : -1; }

void TCNIntersectionSegment::Draw(IGraphics& View) {
  // Drawing does not make a missing curve; such a run is left out until it is updated.
  if (FCurve) FCurve->Draw(View);
}

void TCNIntersectionSegment::DrawPolygon(IGraphics& View) {
  if (FCurve) FCurve->DrawPolygon(View, eiCircle);
}

TCNIntersectionPoint* TCNIntersectionSegment::First() const { return FPoints->GetPoint(FStartIndex); }

TCNIntersectionPoint* TCNIntersectionSegment::Last() const { return FPoints->GetPoint(FEndIndex); }

TCNIntersectionPoint* TCNIntersectionSegment::GetPoints(int Index) const { return FPoints->GetPoint(FStartIndex + Index); }

TMaxMin TCNIntersectionSegment::Size() const {
  TMaxMin Box;
  if (FCurve) {
    for (int I = 0; I < FCurve->Count(); ++I) Box.Add(*FCurve->GetPoint(I));
    return Box;
  }
  if (FPoints == nullptr) return Box;
  // The second bound covers a chain that has become shorter since the run was cut.
  for (int I = FStartIndex; I <= FEndIndex && I < FPoints->Count(); ++I) Box.Add(FPoints->GetPoint(I)->FPosition);
  return Box;
}

void TCNIntersectionSegment::EnsureCurve(const char* ACaller) {
  if (FCurve) return;
  if (FUpdating)
    throw Exception(ClassName() + ACaller + " - Trying to get tangent while curve is calculating, rentrant code");
  // FCurve may still be null afterwards, for a run that cannot have a curve, so both tangent
  // methods test it again.
  Update();
}

TMVector TCNIntersectionSegment::StartTangent() {
  EnsureCurve(".GetStartTangent");
  if (!FCurve || FCurve->Count() < 2) return {};
  return Unit(Sub(Vec(*FCurve->GetPoint(1)), Vec(*FCurve->GetPoint(0))));
}

TMVector TCNIntersectionSegment::EndTangent() {
  EnsureCurve(".GetEndTangent");
  const int N = FCurve ? FCurve->Count() : 0;
  if (N < 2) return {};
  // Taken from the last control point back to the one before it; a run continuing from here needs
  // the opposite sign.
  return Unit(Sub(Vec(*FCurve->GetPoint(N - 2)), Vec(*FCurve->GetPoint(N - 1))));
}

// ---------------------------------------------------------------------------------------------
// TCNIntersectionSegments

TCNIntersectionSegments::~TCNIntersectionSegments() { FList.clear(); }

TCNIntersectionSegment* TCNIntersectionSegments::GetSegment(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

TCNIntersectionSegment* TCNIntersectionSegments::First() const { return FList.empty() ? nullptr : FList.front().get(); }

TCNIntersectionSegment* TCNIntersectionSegments::Last() const { return FList.empty() ? nullptr : FList.back().get(); }

int TCNIntersectionSegments::IndexOf(const TCNIntersectionSegment* ASegment) const {
  for (size_t I = 0; I < FList.size(); ++I)
    if (FList[I].get() == ASegment) return static_cast<int>(I);
  return -1;
}

TCNIntersectionSegment* TCNIntersectionSegments::Add(std::unique_ptr<TCNIntersectionSegment> ASegment) {
  if (!ASegment) return nullptr;
  ASegment->FSegments = this;
  FList.push_back(std::move(ASegment));
  return FList.back().get();
}

void TCNIntersectionSegments::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  TCNIntersectionSegment* Segment = FList[static_cast<size_t>(Index)].get();
  // Each link is cleared only if it still points back at this segment. The two neighbours are not
  // joined to each other, since a gap now lies between them.
  if (Segment->FLastSegment != nullptr && Segment->FLastSegment->FNextSegment == Segment)
    Segment->FLastSegment->FNextSegment = nullptr;
  if (Segment->FNextSegment != nullptr && Segment->FNextSegment->FLastSegment == Segment)
    Segment->FNextSegment->FLastSegment = nullptr;
  FList.erase(FList.begin() + Index);
}

// A segment that is not in the list gives index -1, which the other overload ignores.
void TCNIntersectionSegments::Delete(TCNIntersectionSegment* ASegment) { Delete(IndexOf(ASegment)); }

void TCNIntersectionSegments::Clear() { FList.clear(); }

void TCNIntersectionSegments::PreparePoints(TCNIntersectionPoints* APoints) {
  if (APoints != nullptr && APoints->Count() > 1) {
    APoints->SortNearest();
    APoints->RemoveDuplicates();
  }
}

void TCNIntersectionSegments::BuildSegments(TCNIntersectionPoints* APoints) {
  PreparePoints(APoints);
  Clear();
  if (APoints == nullptr) return;
  const int N = APoints->Count();
  // A relaxed ribbon turns into the side the chain leaves it by.
  for (int I = 1; I + 1 < N; ++I) {
    TCNIntersectionPoint* P = APoints->GetPoint(I);
    bool In = false;
    const int Axis = SegRelaxedAxis(P->RibbonTangent(), In);
    if (Axis < 0) continue;
    // The chord between the two neighbours gives the direction of travel. For rtcRelaxedXin with
    // neighbours at X 2 and then 5, D.X is 3 and the point becomes ipRelaxedIn; the same chain
    // walked from 5 to 2 gives -3 and ipRelaxedOut. With no movement along the axis it is a plain
    // point.
    const TMVector D = Sub(APoints->GetPoint(I + 1)->FPosition, APoints->GetPoint(I - 1)->FPosition);
    const double C = Axis == 0 ? D.X : Axis == 1 ? D.Y : D.Z;
    if (C > 0)
      P->FPointType = In ? ipRelaxedIn : ipRelaxedOut;
    else if (C < 0)
      P->FPointType = In ? ipRelaxedOut : ipRelaxedIn;
    else
      P->FPointType = ipPoint;
  }
  if (N < 2) return;
  int S = 0, BoundaryCount = 0;
  TCNIntersectionSegment* Previous = nullptr;
  while (true) {
    // Without a major or boundary point ahead, the run reaches to the end of the chain.
    int E = N - 1;
    for (int I = S + 1; I < N; ++I) {
      const TCNIntersectionPoint* P = APoints->GetPoint(I);
      if (P->IsMajor() || (FRespectBoundarySequence && P->Boundary())) {
        E = I;
        break;
      }
    }
    const bool EndOnBoundary = APoints->GetPoint(E)->Boundary();
    // The chain's first point is never counted. With boundary points at 0, 3, 5 and 8 and no major
    // points, run 0-3 ends on count 1 and is kept, 3-5 on count 2 and is dropped, 5-8 on count 3
    // and is kept.
    if (FRespectBoundarySequence && EndOnBoundary) ++BoundaryCount;
    // Between two boundary points with an even count the chain runs outside the surface.
    const bool Outside = FRespectBoundarySequence && BoundaryCount % 2 == 0 && APoints->GetPoint(S)->Boundary() &&
                         EndOnBoundary;
    if (!Outside) {
      TCNIntersectionSegment* Segment = Add(CreateSegment(APoints, S, E));
      // After a dropped stretch the previous run ends at an earlier index, so the runs on either
      // side of the gap stay unlinked.
      if (Segment != nullptr && Previous != nullptr && Previous->FEndIndex == S) {
        Previous->FNextSegment = Segment;
        Segment->FLastSegment = Previous;
      }
      if (Segment != nullptr) Previous = Segment;
    }
    if (E >= N - 1) break;
    // The next run starts on the point that ended this one. E is always beyond S, so the loop
    // advances.
    S = E;
  }
}

void TCNIntersectionSegments::Regenerate() {
  Clear();
  BuildSegments(FPoints);
}

void TCNIntersectionSegments::UpdateSegments() {
  // Lowered in a pass of its own: a curve made early because a neighbour asked for its tangent
  // would otherwise be marked out of date again and made twice.
  for (auto& Segment : FList) Segment->FUpdated = false;
  for (auto& Segment : FList) Segment->Update();
}

void TCNIntersectionSegments::Update() {
  Regenerate();
  UpdateSegments();
}

void TCNIntersectionSegments::Draw(IGraphics& View) {
  for (auto& Segment : FList) Segment->Draw(View);
}

void TCNIntersectionSegments::DrawPolygon(IGraphics& View) {
  for (auto& Segment : FList) Segment->DrawPolygon(View);
}

void TCNIntersectionSegments::WriteDataToFile(std::ostream& F) const {
  for (const auto& Segment : FList) {
    // Skipped runs leave no mark, so a block's place in the output can differ from its segment's
    // index.
    if (!Segment->FCurve) continue;
    F << '[' << Segment->FCurve->ClassName() << "]\n";
    Segment->FCurve->WriteDataToFile(F);
    F << '\n';
  }
}

void TCNIntersectionSegments::SaveToFile(const std::string& AFilename) const {
  std::ofstream F = CreateBlockFile(AFilename);
  WriteDataToFile(F);
  FinishBlockFile(F, AFilename);
}

} // namespace hulvane
