#include "crossnet/network/CrossnetCurve.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/network/CrossnetSegments.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSplineClosestPoint.h"

namespace hulvane {

namespace {

[[noreturn]] void CNCurveAddressError(const char* AOperation, const std::string& AName, const TCNBeadAddress& A) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%d:%f", A.SegmentIndex, A.T);
  throw Exception(std::string("TCNCurve.") + AOperation + "(ABeadAddress) - SegmentIndex out of bounds [" + AName +
                  ";" + Buffer + "]");
}

} // namespace

TCNCurve::TCNCurve()
    : FBSpline(std::make_unique<TCNBSpline>()), FConstraints(std::make_unique<TCNConstraints>(this)),
      FSegments(std::make_unique<TCNSegments>(this)) {
  FVersion = 2;
  FRibbonTangentType = rtcNone;
}

TCNCurve::~TCNCurve() {
  // Segments refer to the points and constraints to point indices: both go before the points.
  FBSpline.reset();
  FSegments.reset();
  FConstraints.reset();
}

void TCNCurve::Invalidate() {
  if (FStatus < csUpdateCurve) FStatus = csUpdateCurve;
}

void TCNCurve::HandleMessage(TCNMessage& AMessage) {
  TCNCurveRepresentation::HandleMessage(AMessage);
  FConstraints->HandleMessage(AMessage);
}

void TCNCurve::Draw(IGraphics& View) {
  EnsureUpdated();
  FRepresentation->Draw(View);
}

void TCNCurve::ResolveReferencesPostCopy() {
  FPoints->ResolveReferencesPostCopy();
  FConstraints->ResolveReferencesPostCopy();
}

void TCNCurve::ResolveReferencesPostPaste() {
  FPoints->ResolveReferencesPostPaste();
  FConstraints->ResolveReferencesPostPaste();
}

void TCNCurve::ValidateReferences() {
  FPoints->ValidateReferences();
  FConstraints->ValidateReferences();
}

void TCNCurve::SetRibbonTangentType(TCNRibbonTangentType Value) {
  if (Value == FRibbonTangentType) return;
  FRibbonTangentType = Value;
  SetStatus(csUpdateSegments);
  SendMessage(std::make_unique<TCNRibbonTangentChangeMessage>());
}

void TCNCurve::PointInserted(int Index, TCNPoint* APoint) {
  TCNCurveRepresentation::PointInserted(Index, APoint);
  SetStatus(csUpdateSegments);
}

void TCNCurve::PointDeleted(int Index, TCNPoint* APoint) {
  TCNCurveRepresentation::PointDeleted(Index, APoint);
  SetStatus(csUpdateSegments);
}

void TCNCurve::RangeBeadAddress(TCNBeadAddress& ABeadAddress) {
  if (ABeadAddress.SegmentIndex < 0 || ABeadAddress.SegmentIndex >= FSegments->Count()) return;
  TCNSegment* Segment = FSegments->GetSegment(ABeadAddress.SegmentIndex);
  if (std::fabs(ABeadAddress.T - Segment->MaxT()) < 1e-8) ABeadAddress = MakeBeadAddress(ABeadAddress.SegmentIndex + 1, 0.0);
}

void TCNCurve::Clear() {
  FBSpline->Clear();
  FSegments->Clear();
  FConstraints->Clear();
  TCNCurveRepresentation::Clear();
}

void TCNCurve::ResetPoint(int Index) {
  TCNCurveRepresentation::ResetPoint(Index);
  SetStatus(csUpdateSegments);
}

TCNBeadAddress TCNCurve::F(int Index) {
  EnsureUpdated();
  for (int I = 0; I < FSegments->Count(); ++I) {
    TCNSegment* Segment = FSegments->GetSegment(I);
    const int FirstIndex = Segment->FirstPointIndex();
    if (FirstIndex >= 0 && FirstIndex <= Index && Index <= FirstIndex + Segment->Count() - 1) return Segment->F(Index);
  }
  return NullBeadAddress;
}

TMVector TCNCurve::F(const TCNBeadAddress& ABeadAddress) {
  EnsureUpdated();
  const int N = FSegments->Count();
  if (ABeadAddress.SegmentIndex >= 0 && ABeadAddress.SegmentIndex < N)
    return FSegments->GetSegment(ABeadAddress.SegmentIndex)->Ft(ABeadAddress.T);
  if (N > 0 && ABeadAddress.SegmentIndex == N && ABeadAddress.T == 0.0) {
    TCNSegment* Segment = FSegments->Last();
    return Segment->Ft(Segment->MaxT());
  }
  CNCurveAddressError("F", Name(), ABeadAddress);
}

TFrenetFrame TCNCurve::Frenet(const TCNBeadAddress& ABeadAddress) {
  EnsureUpdated();
  const int N = FSegments->Count();
  if (ABeadAddress.SegmentIndex >= 0 && ABeadAddress.SegmentIndex < N)
    return FSegments->GetSegment(ABeadAddress.SegmentIndex)->Frenet(ABeadAddress.T);
  if (N > 0 && ABeadAddress.SegmentIndex == N && ABeadAddress.T == 0.0) {
    TCNSegment* Segment = FSegments->Last();
    return Segment->Frenet(Segment->MaxT());
  }
  CNCurveAddressError("Frenet", Name(), ABeadAddress);
}

TCurveDerivatives TCNCurve::Derivatives(const TCNBeadAddress& ABeadAddress) {
  EnsureUpdated();
  const int N = FSegments->Count();
  if (ABeadAddress.SegmentIndex >= 0 && ABeadAddress.SegmentIndex < N)
    return FSegments->GetSegment(ABeadAddress.SegmentIndex)->Derivatives(ABeadAddress.T);
  if (N > 0 && ABeadAddress.SegmentIndex == N && ABeadAddress.T == 0.0) {
    TCNSegment* Segment = FSegments->Last();
    return Segment->Derivatives(Segment->MaxT());
  }
  CNCurveAddressError("Derivatives", Name(), ABeadAddress);
}

TCNBeadAddress TCNCurve::F(const TMVector& APoint) {
  TCNBeadAddress Result = NullBeadAddress;
  EnsureUpdated();
  if (FSegments->Count() == 0 || FBSpline->Count() == 0) return Result;
  double T = 0;
  BSplineClosestPoint(FBSpline->BSpline(), APoint, T);
  double Lo = FSegments->GetSegment(0)->MinT();
  double Hi = FSegments->GetSegment(0)->MaxT();
  for (int I = 0; I < FSegments->Count(); ++I) {
    if (Lo <= T && T <= Hi) return MakeBeadAddress(I, T - Lo);
    if (I + 1 < FSegments->Count()) {
      Lo = Hi;
      Hi = Hi + FSegments->GetSegment(I + 1)->MaxT();
    }
  }
  return Result;
}

void TCNCurve::Assign(TCNCurve& ACurve) {
  TCNCurveRepresentation::Assign(ACurve);
  FBSpline->Assign(*ACurve.FBSpline);
  FConstraints->Assign(*ACurve.FConstraints);
  FRibbonTangentType = ACurve.FRibbonTangentType;
  FCurveOptions = ACurve.FCurveOptions;
  SetStatus(csUpdateSegments);
}

void TCNCurve::SetStatus(TCNCurveStatus Value) {
  if (Value <= FStatus) return;
  FStatus = Value;
  Change();
}

void TCNCurve::SetCurveOptions(TCNCurveOptions Value) {
  if (Value == FCurveOptions) return;
  FCurveOptions = Value;
  SetStatus(csUpdateSegments);
}

TCNElasticMode TCNCurve::ElasticMode() const { return FOverrideElastic ? emOff : hulvane::ElasticMode(); }

TCNBSpline& TCNCurve::BSpline() {
  EnsureUpdated();
  return *FBSpline;
}

void TCNCurve::ReversePoints() {
  FPoints->Reverse();
  Change();
  SendMessage(std::make_unique<TCNReversePointsMessage>());
  SetStatus(csUpdateSegments);
}

void TCNCurve::Transform(const TMMatrix& AMatrix) { FPoints->Transform(AMatrix); }

void TCNCurve::Transform(const TTransformationFunction& ATransformationFunction) {
  FPoints->Transform(ATransformationFunction);
}

void TCNCurve::DrawPolygon(IGraphics& View) {
  FSegments->DrawPolygon(View);
  FPoints->Draw(View);
}

void TCNCurve::DrawTangents(IGraphics& View) {
  for (int I = 0; I < Count(); ++I) {
    TCNPoint* P = GetPoint(I);
    for (TCNTangent* Handle : {&P->LastTangent(), &P->NextTangent()})
      if (Handle->State() != tsFree) View.Vector(P->Position(), Handle->Vector(), 1, false);
  }
}

void TCNCurve::ValidateCurve() {
  for (int I = 1; I < Count(); ++I) {
    if (!SameVector(GetPoint(I)->Position(), GetPoint(I - 1)->Position())) continue;
    TInfoMessage Message;
    Message.Initialise();
    Message.Caption = "Curve contains duplicated point positions";
    Message.SetExtents(Size());
    Message.SetReference(this);
    auto Graphic = std::make_unique<TPolyline>();
    Graphic->Assign(*FRepresentation);
    TrackInfo(Message, std::move(Graphic));
    return;
  }
}

bool TCNCurve::ValidBeadAddress(const TCNBeadAddress& ABeadAddress) {
  const int N = FSegments->Count();
  if (ABeadAddress.SegmentIndex == N && ABeadAddress.T == 0.0) return true;
  if (ABeadAddress.SegmentIndex < 0 || ABeadAddress.SegmentIndex >= N) return false;
  TCNSegment* Segment = FSegments->GetSegment(ABeadAddress.SegmentIndex);
  return Segment->MinT() <= ABeadAddress.T && ABeadAddress.T <= Segment->MaxT();
}

void TCNCurve::EnsureUpdated() {
  if (!Updated()) Update();
}

void TCNCurve::UpdateCurve() {
  if (FStatus == csUpdated) return;
  ClearInfo(nullptr);
  ValidateCurve();
  FConstraints->ConstrainPoints();
  FPoints->Update();
  BuildTangents();
  if (FStatus == csUpdateCurve) {
    BuildRepresentation();
    FStatus = csUpdated;
  } else {
    FSegments->BuildSegments();
    BuildRepresentation();
    FStatus = csUpdated;
    SendMessage(std::make_unique<TCNCurveReparameterisationMessage>());
  }
  StoreUpdatePoints();
}

void TCNCurve::BuildRepresentation() {
  FRepresentation->Clear();
  FSegments->BuildRepresentation(*FRepresentation);
  FSegments->BSpline(*FBSpline, false);
}

void TCNCurve::BuildTangents() {
  using namespace vecmath;
  FPoints->ResetTangents();
  FConstraints->ApplyTangents();
  for (int I = 1; I + 1 < Count(); ++I) {
    TCNPoint* P = GetPoint(I);
    if (!GetSegmentBreak(I) || P->State() != psInterpolated) continue;
    TCNPoint* Prev = GetPoint(I - 1);
    TCNPoint* Next = GetPoint(I + 1);
    const bool PrevFree = Prev->State() == psFree;
    const bool NextFree = Next->State() == psFree;
    if (PrevFree && NextFree) {
      P->SetState(psTangent);
      P->LastTangent().SetState(tsVector);
      P->NextTangent().SetState(tsVector);
      P->NextTangent().SetVector(Mul(Sub(Next->Position(), Prev->Position()), 0.25));
    } else if (NextFree) {
      P->SetState(psTangent);
      P->LastTangent().SetState(tsDirection);
      P->LastTangent().SetVector(Unit(Sub(P->Position(), Next->Position())));
    } else if (PrevFree) {
      P->SetState(psTangent);
      P->NextTangent().SetState(tsDirection);
      P->NextTangent().SetVector(Unit(Sub(P->Position(), Prev->Position())));
    }
  }
  FPoints->ConstrainTangents();
}

} // namespace hulvane
