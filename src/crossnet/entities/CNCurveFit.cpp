/*
 * Turns runs of intersection samples into B-splines and joins the kept pieces into one network
 * curve. Each segment copies its samples, takes end tangents from its end points or kept
 * neighbours, and on first generation settles on a least-squares fit or a plain piece of two to
 * four control points. That choice is stored in the segment and steers later regenerations. The
 * deviation and curvature analyses describe the current curve, so regeneration drops them first;
 * the curvature is rebuilt at the next draw. The collection holds the settings its segments read
 * back: a maximum count, a suggested count and the model-size handler.
 */
#include "crossnet/entities/CNCurveFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetSnapQuery.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/BSplineClosestPoint.h"

namespace hulvane {

namespace {

using namespace vecmath;

// Points closer than this count as one (the system's point tolerance).
constexpr double CurveFitPointTolerance = 1e-4;

// The test is made per axis, so it describes a box and not a sphere: points 0.00009 apart on all
// three axes pass although their distance is about 0.000156. A NaN coordinate fails the
// comparison, so such points never match.
bool CurveFitSamePoint(const TMVector& A, const TMVector& B) {
  return std::fabs(A.X - B.X) <= CurveFitPointTolerance && std::fabs(A.Y - B.Y) <= CurveFitPointTolerance &&
         std::fabs(A.Z - B.Z) <= CurveFitPointTolerance;
}

// Distance of P from the line through AOrigin along ADirection; a zero direction gives the
// distance from the origin (a line of no direction is that one point).
double CurveFitLineDistance(const TMVector& AOrigin, const TMVector& ADirection, const TMVector& P) {
  const double L = Len(ADirection);
  if (L <= 0) return Len(Sub(P, AOrigin));
  // The cross product is the area spanned by the offset and the direction; dividing by the
  // direction's length leaves the height. With the origin at zero, direction (2,0,0) and P
  // (5,3,0), the area 6 over 2 gives 3.
  return Len(Cross(Sub(P, AOrigin), ADirection)) / L;
}

// The count search looks for the fewest control points that hold every sample within this part of
// the samples' extent.
constexpr double CurveFitSampleTolerance = 1e-4;

// The diagonal of the samples' box.
double CurveFitExtent(const TPolyline& APoints) {
  if (APoints.Count() < 1) return 0;
  TMVector Low = Vec(*APoints.GetPoint(0)), High = Low;
  for (int I = 1; I < APoints.Count(); ++I) {
    const TMVector P = Vec(*APoints.GetPoint(I));
    Low = {std::min(Low.X, P.X), std::min(Low.Y, P.Y), std::min(Low.Z, P.Z)};
    High = {std::max(High.X, P.X), std::max(High.Y, P.Y), std::max(High.Z, P.Z)};
  }
  // A box of 3 by 4 by 0 gives 5, from which the count search derives a tolerance of 0.0005.
  return Len(Sub(High, Low));
}

// The largest distance of a sample from the curve. The chord-midpoint deviation reported with a
// fit keeps the sagitta of every chord, which no count removes; the count is judged by how far the
// curve passes from the samples themselves.
double CurveFitSampleDeviation(const TPolyline& APoints, TBSpline& ACurve) {
  double Worst = 0;
  for (int I = 0; I < APoints.Count(); ++I) {
    const TMVector P = Vec(*APoints.GetPoint(I));
    Worst = std::max(Worst, Len(Sub(P, BSplineClosestPoint(ACurve, P))));
  }
  return Worst;
}

} // namespace

std::string CNCurveFitSegmentTypeCaption(TCNCurveFitSegmentType AType) {
  switch (AType) {
  case fsRemove:
    return "Remove";
  case fsNone:
    return "None";
  case fsStraight:
    return "Straight";
  case fsBlend:
    return "Blend";
  case fsFit:
    return "Fit";
  default:
    return "";
  }
}

// ---------------------------------------------------------------------------------------------
// TCNCurveFitAnalysis

TCNCurveFitAnalysis::TCNCurveFitAnalysis(const TPolyline& APoints, TBSpline& ACurve) { Analyse(APoints, ACurve); }

TCNCurveFitAnalysis::~TCNCurveFitAnalysis() { Clear(); }

TCNCurveFitPoint* TCNCurveFitAnalysis::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) throw Exception(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

// Fills the list only when the curve starts and ends at the samples' own ends; otherwise the list
// stays empty and Draw shows nothing. The first sample is skipped because that check has already
// matched it to the curve, so five samples give four entries.
void TCNCurveFitAnalysis::Analyse(const TPolyline& APoints, TBSpline& ACurve) {
  Clear();
  if (APoints.Count() < 1 || ACurve.Count() < 1) return;
  if (!CurveFitSamePoint(Vec(*APoints.GetPoint(0)), Vec(*ACurve.GetPoint(0))) ||
      !CurveFitSamePoint(Vec(*APoints.GetPoint(APoints.Count() - 1)), Vec(*ACurve.GetPoint(ACurve.Count() - 1))))
    return;
  for (int I = 1; I < APoints.Count(); ++I) {
    auto P = std::make_unique<TCNCurveFitPoint>();
    P->FPoint = Vec(*APoints.GetPoint(I));
    P->FCurve = BSplineClosestPoint(ACurve, P->FPoint, P->FT);
    P->FDeviation = Len(Sub(P->FPoint, P->FCurve));
    FList.push_back(std::move(P));
  }
}

// Stretches each deviation from the curve outwards and joins the tips. Scale 1 puts the tip on the
// sample itself; at scale 100 a deviation of 0.01 is drawn 1 long.
void TCNCurveFitAnalysis::Draw(IGraphics& View, double Scale) {
  TMVector Previous;
  for (int I = 0; I < Count(); ++I) {
    const TCNCurveFitPoint& P = *FList[static_cast<size_t>(I)];
    const TMVector Tip = Add(P.FCurve, Mul(Sub(P.FPoint, P.FCurve), Scale));
    View.Line(P.FCurve, Tip);
    if (I > 0) View.Line(Previous, Tip);
    Previous = Tip;
  }
}

// ---------------------------------------------------------------------------------------------
// TCNCurveFitSegment

TCNCurveFitSegment::TCNCurveFitSegment(TCNIntersectionPoints* APoints, int AStartIndex, int AEndIndex)
    : TCNIntersectionSegment(APoints, AStartIndex, AEndIndex) {}

// The curvature analysis was made from a bare pointer to FCurve, so it is released here, while the
// curve still exists.
TCNCurveFitSegment::~TCNCurveFitSegment() {
  FCurvature.reset();
  FDeviation.reset();
  FFitPoints.reset();
}

// Gives nullptr when the segment does not sit in a curve fit, which is why callers test the result
// before they read a limit from it.
TCNCurveFit* TCNCurveFitSegment::CurveFit() const { return dynamic_cast<TCNCurveFit*>(FSegments); }

// A missing neighbour counts as not kept, because the cast of nullptr gives nullptr; the ends of
// the chain need no test of their own. A segment whose type is still undecided counts as kept.
bool TCNCurveFitSegment::IsKept(const TCNIntersectionSegment* ASegment) {
  const auto* S = dynamic_cast<const TCNCurveFitSegment*>(ASegment);
  return S != nullptr && S->FSegmentType != fsRemove;
}

int TCNCurveFitSegment::ClampedEnds() const {
  return (FStartCondition.Kind == ecClamped ? 1 : 0) + (FEndCondition.Kind == ecClamped ? 1 : 0);
}

// fetStart and fetEnd are bit positions, not masks, hence the shifts.
TFitEndTangents TCNCurveFitSegment::FitFlags() const {
  TFitEndTangents Flags;
  if (FStartCondition.Kind == ecClamped) Flags.Bits |= uint8_t(1u << fetStart);
  if (FEndCondition.Kind == ecClamped) Flags.Bits |= uint8_t(1u << fetEnd);
  return Flags;
}

// The types a user may choose for this segment now. A removed segment with no kept neighbour gets
// an empty set, so a piece can only come back next to one that is kept.
TCNCurveFitSegmentTypes TCNCurveFitSegment::FitOptions() const {
  const bool LastKept = IsKept(FLastSegment);
  const bool NextKept = IsKept(FNextSegment);
  if (FSegmentType == fsRemove && !LastKept && !NextKept) return {};
  TCNCurveFitSegmentTypes Options{fsNone, fsStraight, fsBlend};
  // Each clamped end uses up one control point, and the count search goes no higher than one less
  // than the samples. With one clamped end the smallest fit has 5 points, so at least 6 samples
  // are needed.
  if (SampleCount() > 4 + ClampedEnds()) Options.Include(fsFit);
  // A segment between two kept ones cannot be removed, as that would tear a hole in the run that
  // GenerateCNCurve strings together.
  if (!(LastKept && NextKept)) Options.Include(fsRemove);
  return Options;
}

std::string TCNCurveFitSegment::TextSummary() const {
  const int N = GetIndex() + 1;
  const int S = SampleCount();
  switch (FSegmentType) {
  case fsRemove:
    return Format("%d: Removed - Samples: %d", N, S);
  case fsNone:
    return Format("%d: No Fit - Samples: %d", N, S);
  case fsStraight:
    return Format("%d: Straight - Samples: %d", N, S);
  case fsBlend:
    return Format("%d: Blend - Samples: %d", N, S);
  default:
    return Format("%d: Fit - Points: %d, Smoothing: %0.3f; Samples: %d", N, FFitCount, FSmoothing, S);
  }
}

// Only the upper limit is enforced. A value below 3 is stored as it is and makes GenerateCurve
// search for a count when the type is fsFit. The curve does not change until it is generated
// again.
void TCNCurveFitSegment::SetFitCount(int Value) {
  const TCNCurveFit* Owner = CurveFit();
  if (Owner != nullptr && Owner->FHasMaximumFitPoints && Value > Owner->FMaximumFitPoints)
    Value = Owner->FMaximumFitPoints;
  FFitCount = Value;
}

// The handler is stored for an analysis made later and also handed to one that already exists.
void TCNCurveFitSegment::SetOnCurvatureRequestModelSize(TCurveAnalysis::TRequestModelSize Value) {
  FCurvatureRequestModelSize = std::move(Value);
  if (FCurvature) FCurvature->SetOnRequestModelSize(FCurvatureRequestModelSize);
}

// Judges FCurve only, so a trial curve has to be put there first. NaN needs the explicit finite
// test, since it would pass the comparisons with the limit. No curve counts as not blown up.
bool TCNCurveFitSegment::IsBlownUp() const {
  if (!FCurve) return false;
  for (int I = 0; I < FCurve->Count(); ++I) {
    const TRPoint& P = *FCurve->GetPoint(I);
    if (std::fabs(P.X) > CNCurveFitBlowUpLimit || std::fabs(P.Y) > CNCurveFitBlowUpLimit ||
        std::fabs(P.Z) > CNCurveFitBlowUpLimit || !std::isfinite(P.X) || !std::isfinite(P.Y) ||
        !std::isfinite(P.Z))
      return true;
  }
  return false;
}

// Tells whether a straight line would serve as well as a fit. The inner samples must lie on the
// chord, and the line of each clamped tangent must also pass through the opposite end: samples in
// a row with a tangent at an angle to them still need a curve. Fewer than two samples count as
// collinear.
bool TCNCurveFitSegment::IsCollinear() const {
  if (!FFitPoints || FFitPoints->Count() < 2) return true;
  const int N = FFitPoints->Count();
  const TMVector First = Vec(*FFitPoints->GetPoint(0));
  const TMVector Last = Vec(*FFitPoints->GetPoint(N - 1));
  if (FStartCondition.Kind == ecClamped &&
      CurveFitLineDistance(First, FStartCondition.Vector, Last) > CurveFitPointTolerance)
    return false;
  if (FEndCondition.Kind == ecClamped &&
      CurveFitLineDistance(Last, FEndCondition.Vector, First) > CurveFitPointTolerance)
    return false;
  const TMVector Chord = Sub(Last, First);
  // A closed run has no line through its ends: its inner samples make it a curve.
  if (N > 2 && Len(Chord) <= 0) return false;
  for (int I = 1; I + 1 < N; ++I)
    if (CurveFitLineDistance(First, Chord, Vec(*FFitPoints->GetPoint(I))) > CurveFitPointTolerance) return false;
  return true;
}

// The one place where fits are made, for the search and for a stored count alike. Zero or negative
// smoothing selects the plain least-squares fit. The result is nullptr without samples or when the
// solver raises, so callers must test it.
std::unique_ptr<TBSpline> TCNCurveFitSegment::FitCurve(int ACount, double ASmoothing) const {
  if (!FFitPoints) return nullptr;
  try {
    if (ASmoothing <= 0)
      return LeastSquaresBSplineWithEndTangents(ACount, 4, *FFitPoints, FStartCondition.Vector,
                                                FEndCondition.Vector, FitFlags());
    return FairedLeastSquaresBSplineWithEndTangents(ACount, 4, *FFitPoints, FStartCondition.Vector,
                                                    FEndCondition.Vector, FitFlags(), ASmoothing);
  } catch (const Exception&) {
    // A singular system has no fit.
    return nullptr;
  }
}

void TCNCurveFitSegment::SetDeviationFromCurve() {
  FDeviation.reset();
  if (!FCurve || !FFitPoints) return;
  FDeviation = std::make_unique<TCNCurveFitAnalysis>(*FFitPoints, *FCurve);
}

// The fewest control points that hold every sample within a ten-thousandth of the samples'
// extent. A search that stops at the first rises of the deviation, or takes the count of the very
// smallest deviation, picks five points for a wave of eighty samples (a whole wave off) or twenty
// for a run that four points reproduce exactly: until the deviation comes near the tolerance its
// rises are the fits of too few points, and beyond the tolerance a smaller deviation is rounding.
// Two successive rises stop the search only once the best fit is within ten tolerances (a noisy
// run then keeps its smooth fit instead of following the noise); without any fit within the
// tolerance the count of the smallest deviation is taken.
void TCNCurveFitSegment::OptimiseFitCount() {
  // The type is overwritten and not just skipped, so that GenerateCurve goes on to build the plain
  // piece.
  if (IsCollinear()) FSegmentType = fsNone;
  if (FSegmentType != fsFit) return;
  FSmoothing = 0;
  // Four control points, plus one for each tangent that has to be met: 6 with both ends clamped.
  const int Smallest = 4 + ClampedEnds();
  constexpr double Largest = std::numeric_limits<double>::max();
  const double Tolerance = CurveFitSampleTolerance * CurveFitExtent(*FFitPoints);
  double BestDeviation = Largest;
  double PreviousDeviation = Largest;
  int Best = -1;
  int Rises = 0;
  // Staying below the number of samples keeps the search from ending in a curve with a control
  // point for every sample.
  int MaxTried = SampleCount() - 1;
  const TCNCurveFit* Owner = CurveFit();
  if (Owner != nullptr && Owner->FHasMaximumFitPoints && MaxTried > Owner->FMaximumFitPoints)
    MaxTried = Owner->FMaximumFitPoints;
  for (int Count = Smallest; Count <= MaxTried; ++Count) {
    std::unique_ptr<TBSpline> Trial = FitCurve(Count, 0);
    if (!Trial) break;
    // IsBlownUp looks at FCurve, so the trial takes its place for the test and the second swap
    // puts the former curve back. Both swaps must stay paired, or the deviation below would be
    // measured on the wrong curve.
    std::swap(Trial, FCurve);
    const bool BlownUp = IsBlownUp();
    std::swap(Trial, FCurve);
    if (BlownUp) break;
    const double Deviation = CurveFitSampleDeviation(*FFitPoints, *Trial);
    if (!std::isfinite(Deviation)) break;
    // Strictly smaller, so of two counts with equal deviation the lower one is kept.
    if (Deviation < BestDeviation) {
      Best = Count;
      BestDeviation = Deviation;
    }
    // The earlier counts all missed the tolerance, so this one has just been stored as the best.
    if (Deviation <= Tolerance) break;
    Rises = Deviation <= PreviousDeviation ? 0 : Rises + 1;
    PreviousDeviation = Deviation;
    // With an extent of 100 the tolerance is 0.01 and the best fit must be within 0.1. Deviations
    // 0.5, 0.08, 0.09, 0.12 stop here and keep the count that gave 0.08; 0.5, 0.6, 0.7 carry on,
    // since 0.5 is still too coarse.
    if (Rises >= 2 && BestDeviation <= 10 * Tolerance) break;
  }
  // No count could be fitted. The stored count stays as it was, and GenerateCurve turns a new
  // segment that has no curve into a plain piece.
  if (Best < 0) return;
  FCurvature.reset();
  // The trials were discarded one by one, so the winner is fitted again, without smoothing.
  FCurve = FitCurve(Best, 0);
  if (IsBlownUp()) FCurve.reset();
  FFitCount = Best;
  // The largest double stands for the deviation as long as there is no curve to measure.
  FMaxDeviation = Largest;
  FMeanDeviation = 0;
  if (FCurve) {
    const TFitDeviation D = BSplineFitDeviation(*FFitPoints, *FCurve);
    FMaxDeviation = D.MaxDeviation;
    FMeanDeviation = D.MeanDeviation;
  }
  SetDeviationFromCurve();
}

// Decides for each end whether a tangent is imposed. FFitPoints must be filled before the call. An
// end without a usable tangent keeps the default condition, and with fewer than two samples both
// ends do.
void TCNCurveFitSegment::MakeEndConditions() {
  FStartCondition = TEndCondition{};
  FEndCondition = TEndCondition{};
  const int N = SampleCount();
  if (N < 2) return;
  const TMVector First = Vec(*FFitPoints->GetPoint(0));
  const TMVector Second = Vec(*FFitPoints->GetPoint(1));
  const TMVector Last = Vec(*FFitPoints->GetPoint(N - 1));
  const TMVector SecondLast = Vec(*FFitPoints->GetPoint(N - 2));

  const TCNIntersectionPoint* Start = TCNIntersectionSegment::First();
  bool HasTangent = false;
  TMVector T;
  // A relaxed start follows the previous segment, but only if that one is kept; a tangent point
  // brings its own direction. Other point types leave the end free, as does a tangent of zero
  // length.
  if (Start->FPointType == ipRelaxedIn) {
    if (IsKept(FLastSegment)) {
      T = Mul(FLastSegment->EndTangent(), -1);
      HasTangent = Len(T) > 0;
    }
  } else if (Start->FPointType == ipTangent) {
    T = Start->Tangent();
    HasTangent = Len(T) > 0;
  }
  if (HasTangent) {
    // The tangent must point into the segment whatever sense its source had. With the chord along
    // (1,0,0), a tangent (-1,0,0) has dot product -1 and is turned round.
    if (Dot(T, Unit(Sub(Last, First))) < 0) T = Mul(T, -1);
    FStartCondition.Kind = ecClamped;
    // A third of the first sample spacing, because a cubic Bezier span leaves its end with three
    // times its first leg. For a unit tangent and samples 6 apart the vector is 2 long.
    FStartCondition.Vector = Mul(T, Len(Sub(Second, First)) / 3);
  }

  const TCNIntersectionPoint* End = TCNIntersectionSegment::Last();
  HasTangent = false;
  T = TMVector{};
  if (End->FPointType == ipRelaxedOut) {
    if (IsKept(FNextSegment)) {
      T = Mul(FNextSegment->StartTangent(), -1);
      HasTangent = Len(T) > 0;
    }
  } else if (End->FPointType == ipTangent) {
    T = End->Tangent();
    HasTangent = Len(T) > 0;
  }
  if (HasTangent) {
    // Compared with the chord from last to first, so the end vector points backwards into the
    // segment as well. MakePlainCurve relies on this when it adds the leg at both ends.
    if (Dot(T, Unit(Sub(First, Last))) < 0) T = Mul(T, -1);
    FEndCondition.Kind = ecClamped;
    FEndCondition.Vector = Mul(T, Len(Sub(Last, SecondLast)) / 3);
  }
}

// Builds the piece from the end samples and the clamped tangents alone; the inner samples have no
// influence. Fewer than two samples leave FCurve untouched.
void TCNCurveFitSegment::MakePlainCurve() {
  const int N = SampleCount();
  if (N < 2) return;
  const TMVector First = Vec(*FFitPoints->GetPoint(0));
  const TMVector Last = Vec(*FFitPoints->GetPoint(N - 1));
  const double D = Len(Sub(Last, First));
  const bool StartClamped = FStartCondition.Kind == ecClamped;
  const bool EndClamped = FEndCondition.Kind == ecClamped;
  // The argument matches the number of points added below: 2 with free ends, 3 with one clamped
  // end, 4 with both.
  auto Curve = std::make_unique<TBSpline>(2 + (StartClamped ? 1 : 0) + (EndClamped ? 1 : 0));
  Curve->Add(First.X, First.Y, First.Z);
  if (StartClamped) {
    // Only the direction of the end condition is used. Its length belongs to the sample spacing,
    // whereas the leg here is a fraction of the distance between the ends.
    const TMVector P = Add(First, Mul(Unit(FStartCondition.Vector), CNCurveFitBlendLeg * D));
    Curve->Add(P.X, P.Y, P.Z);
  }
  if (EndClamped) {
    const TMVector P = Add(Last, Mul(Unit(FEndCondition.Vector), CNCurveFitBlendLeg * D));
    Curve->Add(P.X, P.Y, P.Z);
  }
  Curve->Add(Last.X, Last.Y, Last.Z);
  FCurve = std::move(Curve);
}

// Rebuilds the curve from samples, end conditions and type, in that order, since each step needs
// the one before. The type may change on the way: an undecided one is settled here, and a fit that
// fails becomes fsNone and stays so in later calls.
void TCNCurveFitSegment::GenerateCurve() {
  FCurvature.reset();
  FDeviation.reset();
  // The samples are copied once and reused by later calls, so the fit keeps working on these
  // positions for as long as FFitPoints exists.
  if (!FFitPoints) {
    FFitPoints = std::make_unique<TPolyline>();
    for (int I = 0; I < Count(); ++I) {
      const TMVector& P = GetPoints(I)->FPosition;
      FFitPoints->Add(P.X, P.Y, P.Z);
    }
  }
  MakeEndConditions();

  bool Optimised = false;
  const TCNCurveFit* Owner = CurveFit();
  const int N = SampleCount();
  if (FSegmentType == fsUninitialised) {
    // Two samples can only give a plain piece. More are tried as a fit first, subject to the
    // checks below.
    FSegmentType = N == 2 ? fsNone : fsFit;
    if (FSegmentType == fsFit) {
      // Free ends allow 4 to N - 1 control points, and each clamped end raises both limits by one.
      // Ten samples with both ends clamped give 6 to 11.
      FMaxCount = N - 1;
      FMinCount = 4;
      if (FStartCondition.Kind == ecClamped) {
        FMaxCount = N;
        FMinCount = 5;
      }
      if (FEndCondition.Kind == ecClamped) {
        ++FMaxCount;
        ++FMinCount;
      }
      if (Owner != nullptr && Owner->FHasMaximumFitPoints && FMaxCount > Owner->FMaximumFitPoints)
        FMaxCount = Owner->FMaximumFitPoints;
      // Five samples with both ends clamped would need 6 control points, so the segment becomes a
      // plain piece.
      if (N < FMinCount) FSegmentType = fsNone;
    }
    if (FSegmentType == fsFit) {
      // A suggested count replaces the search and still passes through the maximum in SetFitCount.
      // The fit itself is then made in the switch below.
      if (Owner != nullptr && Owner->FSegmentCountSuggested) {
        SetFitCount(Owner->FSuggestedSegmentCount);
      } else {
        OptimiseFitCount();
        Optimised = true;
        if (!FCurve || FFitCount < 4) FSegmentType = fsNone;
      }
    }
  } else if (FSegmentType == fsFit && FFitCount < 3) {
    // A count below 3 on a segment already set to fsFit is a request to search again.
    OptimiseFitCount();
    Optimised = true;
  }

  switch (FSegmentType) {
  case fsFit:
    // After a search FCurve already holds the winning fit. Only a stored count has to be fitted
    // here, with the segment's own smoothing.
    if (!Optimised) {
      FCurve = FitCurve(FFitCount, FSmoothing);
      if (IsBlownUp()) FCurve.reset();
      // A fit that cannot be made or blew up falls back to a plain piece.
      if (!FCurve) {
        FSegmentType = fsNone;
        MakePlainCurve();
        break;
      }
    }
    if (FCurve) {
      SetDeviationFromCurve();
      const TFitDeviation D = BSplineFitDeviation(*FFitPoints, *FCurve);
      FMaxDeviation = D.MaxDeviation;
      FMeanDeviation = D.MeanDeviation;
    }
    break;
  // The three plain types share one construction; the end conditions alone decide how many control
  // points it gets.
  case fsNone:
  case fsStraight:
  case fsBlend:
    FCurve.reset();
    MakePlainCurve();
    break;
  default:
    FCurve.reset();
    break;
  }
}

void TCNCurveFitSegment::Update() {
  FUpdated = false;
  TCNIntersectionSegment::Update();
}

// The analysis is made at the first draw and kept, so repeated drawing costs no new analysis. Code
// that replaces FCurve must reset FCurvature, or the tufts of the former curve would be shown.
void TCNCurveFitSegment::DrawCurvature(IGraphics& View, const TCurvatureDrawOptions& Options) {
  if (!FCurve) return;
  if (!FCurvature) {
    FCurvature = std::make_unique<TCurveAnalysis>();
    FCurvature->SetOnRequestModelSize(FCurvatureRequestModelSize);
    FCurvature->Analyse(FCurve.get());
  }
  FCurvature->Draw(View, Options);
}

void TCNCurveFitSegment::DrawCurvature(IGraphics& View, bool ConnectingLine, double TuftScale) {
  if (!FCurve) return;
  if (!FCurvature) {
    FCurvature = std::make_unique<TCurveAnalysis>();
    FCurvature->SetOnRequestModelSize(FCurvatureRequestModelSize);
    FCurvature->Analyse(FCurve.get());
  }
  FCurvature->Draw(View, ConnectingLine, TuftScale);
}

void TCNCurveFitSegment::DrawCurvature(IGraphics& View, bool ConnectingLine) {
  if (!FCurve) return;
  if (!FCurvature) {
    FCurvature = std::make_unique<TCurveAnalysis>();
    FCurvature->SetOnRequestModelSize(FCurvatureRequestModelSize);
    FCurvature->Analyse(FCurve.get());
  }
  FCurvature->Draw(View, ConnectingLine);
}

void TCNCurveFitSegment::DrawCurvature(IGraphics& View) { DrawCurvature(View, true); }

void TCNCurveFitSegment::DrawDeviation(IGraphics& View, double AScale) {
  if (FDeviation) FDeviation->Draw(View, AScale);
}

void TCNCurveFitSegment::DrawSamples(IGraphics& View, TEditHandleIcon Icon) {
  if (!FFitPoints) return;
  for (int I = 0; I < FFitPoints->Count(); ++I) View.EditHandle(*FFitPoints->GetPoint(I), Icon);
}

// ---------------------------------------------------------------------------------------------
// TCNCurveFit

TCNCurveFit::TCNCurveFit(TCNIntersectionPoints* APoints) : TCNIntersectionSegments(APoints) {}

TCNCurveFit::~TCNCurveFit() = default;

std::unique_ptr<TCNIntersectionSegment> TCNCurveFit::CreateSegment(TCNIntersectionPoints* APoints, int AStartIndex,
                                                                   int AEndIndex) {
  // New segments receive the handler here and existing ones in SetOnCurvatureRequestModelSize, so
  // the order of setting it and creating segments does not matter.
  auto Segment = std::make_unique<TCNCurveFitSegment>(APoints, AStartIndex, AEndIndex);
  Segment->SetOnCurvatureRequestModelSize(FCurvatureRequestModelSize);
  return Segment;
}

void TCNCurveFit::PreparePoints(TCNIntersectionPoints* APoints) {
  if (APoints == nullptr || APoints->Count() == 0) return;
  APoints->SortAlongCNPoints();
  APoints->RemoveDuplicates();
}

// The unchecked cast holds only while the list contains the segments that CreateSegment makes;
// First and Last depend on the same rule.
TCNCurveFitSegment* TCNCurveFit::GetSegment(int Index) const {
  return static_cast<TCNCurveFitSegment*>(TCNIntersectionSegments::GetSegment(Index));
}

TCNCurveFitSegment* TCNCurveFit::First() const {
  return static_cast<TCNCurveFitSegment*>(TCNIntersectionSegments::First());
}

TCNCurveFitSegment* TCNCurveFit::Last() const {
  return static_cast<TCNCurveFitSegment*>(TCNIntersectionSegments::Last());
}

void TCNCurveFit::SetOnCurvatureRequestModelSize(TCurveAnalysis::TRequestModelSize Value) {
  FCurvatureRequestModelSize = std::move(Value);
  for (int I = 0; I < Count(); ++I) GetSegment(I)->SetOnCurvatureRequestModelSize(FCurvatureRequestModelSize);
}

// Counts already stored in segments are not cut down. The limit is read when a count is set or
// searched for and when an undecided segment is settled. A limit of 3 leaves the search nothing to
// try, so new segments become plain pieces.
void TCNCurveFit::SetMaximumFitPoints(int Value) {
  FMaximumFitPoints = Value;
  FHasMaximumFitPoints = true;
}

// The number is a count of control points per segment. It is used only for segments whose type is
// still undecided; others keep their own count.
void TCNCurveFit::SuggestedPointCount(int ACount) {
  FSegmentCountSuggested = true;
  FSuggestedSegmentCount = ACount;
}

void TCNCurveFit::DrawCurvature(IGraphics& View) {
  for (int I = 0; I < Count(); ++I) GetSegment(I)->DrawCurvature(View);
}

void TCNCurveFit::DrawCurvature(IGraphics& View, bool ConnectingLine) {
  for (int I = 0; I < Count(); ++I) GetSegment(I)->DrawCurvature(View, ConnectingLine);
}

void TCNCurveFit::DrawCurvature(IGraphics& View, bool ConnectingLine, double TuftScale) {
  for (int I = 0; I < Count(); ++I) GetSegment(I)->DrawCurvature(View, ConnectingLine, TuftScale);
}

void TCNCurveFit::DrawCurvature(IGraphics& View, const TCurvatureDrawOptions& Options) {
  for (int I = 0; I < Count(); ++I) GetSegment(I)->DrawCurvature(View, Options);
}

void TCNCurveFit::DrawDeviation(IGraphics& View, double AScale) {
  for (int I = 0; I < Count(); ++I) GetSegment(I)->DrawDeviation(View, AScale);
}

void TCNCurveFit::DrawSamples(IGraphics& View, TEditHandleIcon Icon) {
  for (int I = 0; I < Count(); ++I) GetSegment(I)->DrawSamples(View, Icon);
}

void TCNCurveFit::EnumerateSegments(std::vector<std::string>& AStrings) const {
  AStrings.clear();
  for (int I = 0; I < Count(); ++I) AStrings.push_back(GetSegment(I)->TextSummary());
}

namespace {

// Makes the new curve's point follow the network curve the sample lies on: a vertex reference
// when the sample stands on one of its points, else a bead.
void CurveFitAttachToParent(TCNCurve& ACurve, TCNPoint* APoint, const TCNIntersectionPoint& ASample) {
  TCNCurve* Host = ASample.CNCurve();
  // A sample that lies on no network curve leaves its point free.
  if (Host == nullptr || APoint == nullptr) return;
  TCNRelationshipQuery Query;
  Query.Node = Host;
  Query.Point = APoint;
  Query.WorldPoint = ASample.FPosition;
  Query.WorldDistance = 0;
  if (ASample.FPoint != nullptr) {
    Query.PointIndex = ASample.FPoint->Index();
    Query.RelationshipType = rtqPoint;
  } else {
    Query.BeadAddress = ASample.FBeadAddress;
    Query.RelationshipType = rtqBead;
  }
  // The type is tested again after this call, and only a point or bead reference is applied.
  TCNSnapQuery::ResolvePointReferenceHierarchy(&ACurve, Query);
  if (Query.RelationshipType == rtqPoint || Query.RelationshipType == rtqBead) ChangeRelationship(ACurve, Query);
}

// The network curve crossed at the sample gets a point there that is a bead on the new curve.
void CurveFitAttachChild(TCNCurve& ANewCurve, const TCNIntersectionPoint& ASample) {
  TCNCurve* Crossed = ASample.CNCurve();
  // The new curve must not become its own parent, and it needs two points before it has a bead to
  // offer.
  if (Crossed == nullptr || Crossed == &ANewCurve || ANewCurve.Count() < 2) return;
  TCNBeadAddress Address = NullBeadAddress;
  TMVector Closest;
  ANewCurve.NearestBeadAddress(ASample.FPosition, Address, Closest);
  if (TCNPlaneConstraint* Plane = Crossed->Constraints().Plane(); Plane != nullptr && Plane->PlaneType() != ptNone) {
    // The crossing of the new curve with the crossed curve's plane, searched from the nearest point.
    TMVector Position = Closest;
    TCNBeadAddress Crossing = Address;
    if (!ANewCurve.F(Plane->Plane(), Position, Crossing)) Address = Crossing;
  }
  if (!IsValidBeadAddress(Address)) return;
  TCNRelationshipQuery Query;
  Query.Node = &ANewCurve;
  Query.BeadAddress = Address;
  Query.WorldPoint = ANewCurve.F(Address);
  Query.RelationshipType = rtqBead;
  Query.WorldDistance = 0;
  TCNPoint* Inserted = nullptr;
  // The point goes between the two neighbours whose bead addresses enclose the sample: one between
  // points 1 and 2 becomes point 2. Both comparisons are strict, so a sample standing on an
  // existing point inserts nothing.
  for (int I = 0; I + 1 < Crossed->Count(); ++I) {
    if (BeadAddressLess(Crossed->F(I), ASample.FBeadAddress) && BeadAddressLess(ASample.FBeadAddress, Crossed->F(I + 1))) {
      Inserted = Crossed->Insert(I + 1, Query.WorldPoint);
      break;
    }
  }
  if (Inserted != nullptr) {
    Query.Point = Inserted;
    TCNSnapQuery::ResolvePointReferenceHierarchy(Crossed, Query);
    if (Query.RelationshipType == rtqBead) ChangeRelationship(*Crossed, Query);
  }
  Crossed->Update();
}

} // namespace

// Strings the kept segments together, each contributing its inner control points and its end
// sample. Removed segments add no points. The caller owns the result.
std::unique_ptr<TCNCurve> TCNCurveFit::GenerateCNCurve(TCNPlaneType APlaneConstraint, bool AttachParent,
                                                       bool AttachChild) {
  auto Curve = std::make_unique<TCNCurve>();
  bool WithPlane = APlaneConstraint == ptX || APlaneConstraint == ptY || APlaneConstraint == ptZ;
  // X, Y and Z planes are taken as asked, but a roll, pitch or yaw plane depends on where the ends
  // lie. The cross product with the unit chord is the sine of their angle: a roll plane with the
  // ends along X gives 0, and no constraint is added.
  if ((APlaneConstraint == ptRoll || APlaneConstraint == ptPitch || APlaneConstraint == ptYaw) && Count() > 0) {
    const TMVector Axis = APlaneConstraint == ptRoll    ? TMVector{1, 0, 0}
                          : APlaneConstraint == ptPitch ? TMVector{0, 1, 0}
                                                        : TMVector{0, 0, 1};
    const TMVector Chord = Unit(Sub(Last()->TCNIntersectionSegment::Last()->FPosition,
                                    First()->TCNIntersectionSegment::First()->FPosition));
    // A plane through the ends that contains the axis needs ends that do not lie along it.
    WithPlane = Len(Cross(Axis, Chord)) > CurveFitPointTolerance;
  }
  if (WithPlane) {
    TCNPlaneConstraint::AddConstraint(*Curve);
    if (TCNPlaneConstraint* Plane = Curve->Constraints().Plane()) Plane->SetPlaneType(APlaneConstraint);
  }

  // The end samples of the kept segments with the points they became.
  std::vector<std::pair<TCNPoint*, const TCNIntersectionPoint*>> Ends;
  for (int I = 0; I < Count(); ++I) {
    TCNCurveFitSegment* Segment = GetSegment(I);
    if (Segment->FSegmentType == fsRemove) continue;
    const TCNIntersectionPoint* Start = Segment->TCNIntersectionSegment::First();
    const TCNIntersectionPoint* End = Segment->TCNIntersectionSegment::Last();
    // Only the first kept segment adds its start; the following ones begin at the end sample the
    // previous one added. Two plain segments thus give three points.
    if (Curve->Count() == 0) Ends.emplace_back(Curve->Add(Start->FPosition), Start);
    if (const TBSpline* Fitted = Segment->Curve()) {
      const int N = Fitted->Count();
      // The spline's end points are left out because the samples supply them, and so is the
      // control point that carries a clamped tangent. Seven control points with both ends clamped
      // add 2 to 4; a plain piece gives an empty range and adds none.
      const int From = Segment->FStartCondition.Kind == ecClamped ? 2 : 1;
      const int To = Segment->FEndCondition.Kind == ecClamped ? N - 3 : N - 2;
      for (int J = From; J <= To; ++J) Curve->Add(Vec(*Fitted->GetPoint(J)));
    }
    Ends.emplace_back(Curve->Add(End->FPosition), End);
  }
  if (AttachParent)
    for (const auto& [Point, Sample] : Ends) CurveFitAttachToParent(*Curve, Point, *Sample);
  // Parents are attached before this update, children after it, because a child's bead address is
  // looked up on the finished curve.
  Curve->Update();
  if (AttachChild)
    for (int I = 0; I < Count(); ++I) {
      const TCNCurveFitSegment* Segment = GetSegment(I);
      // Inner samples only: the first and last sample of a segment are where the new curve has
      // points of its own.
      for (int J = 1; J + 1 < Segment->Count(); ++J) CurveFitAttachChild(*Curve, *Segment->GetPoints(J));
    }
  return Curve;
}

} // namespace hulvane
