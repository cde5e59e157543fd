#pragma once
// The least-squares curve fit: an ordered run of samples (points of a curve entity, plane cuts of
// the model, closest approaches to network curves) is cut at its major points into fit segments.
// Each segment becomes a cubic B-spline fitted by least squares with an optimised or chosen number
// of control points and an optional smoothing weight, or a plain straight or blended piece, or is
// left out at the ends of the chain. The fit is previewed with its deviation from the samples and
// its curvature, then written out as a network curve whose points are the fitted control points,
// optionally attached to the curves the samples came from and to the curves it crosses.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetConstraints.h"
#include "crossnet/surface/CNIntersectionSegments.h"
#include "kernel/BSplineInterpolation.h"
#include "kernel/CurveAnalysis.h"

namespace hulvane {

class TCNCurve;
class TCNCurveFit;

enum TCNCurveFitSegmentType : uint8_t { fsRemove, fsNone, fsStraight, fsBlend, fsFit, fsUninitialised };

// A set of segment kinds, bit n = kind n.
struct TCNCurveFitSegmentTypes {
  uint8_t Bits = 0;
  constexpr TCNCurveFitSegmentTypes() = default;
  constexpr TCNCurveFitSegmentTypes(std::initializer_list<TCNCurveFitSegmentType> Values) {
    for (auto V : Values) Bits |= uint8_t(1u << V);
  }
  constexpr bool Contains(TCNCurveFitSegmentType V) const { return (Bits >> V) & 1u; }
  constexpr void Include(TCNCurveFitSegmentType V) { Bits |= uint8_t(1u << V); }
  constexpr bool Empty() const { return Bits == 0; }
  constexpr bool operator==(const TCNCurveFitSegmentTypes&) const = default;
};

// The caption of a kind's button ("Remove", "None", "Straight", "Blend", "Fit"; empty for the
// uninitialised state).
std::string CNCurveFitSegmentTypeCaption(TCNCurveFitSegmentType AType);

// Tangent legs of straight, blended and unfitted pieces, as a fraction of the chord: the leg of a
// cubic Bezier that best follows a circular arc.
inline constexpr double CNCurveFitBlendLeg = 0.390322943;
// A fit with a control-point coordinate beyond this has blown up.
inline constexpr double CNCurveFitBlowUpLimit = 1e8;

// One deviation sample.
class TCNCurveFitPoint : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveFitPoint", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TMVector FPoint; // the sample
  TMVector FCurve; // the nearest point of the fitted curve
  double FT = 0;   // its parameter
  double FDeviation = 0;
};

// How far the samples lie from a fitted curve.
class TCNCurveFitAnalysis : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveFitAnalysis", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Analyses at once: nothing unless the curve's end control points are the first and the last
  // sample (within 1e-4); otherwise every sample from the second on with its nearest curve point.
  TCNCurveFitAnalysis(const TPolyline& APoints, TBSpline& ACurve);
  ~TCNCurveFitAnalysis() override;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCNCurveFitPoint* GetPoint(int Index) const;
  // The porcupine: from every curve point to its tip, curve point + Scale x (sample - curve point),
  // and the tips joined.
  void Draw(IGraphics& View, double Scale);

private:
  void Clear() { FList.clear(); }
  void Analyse(const TPolyline& APoints, TBSpline& ACurve);
  std::vector<std::unique_ptr<TCNCurveFitPoint>> FList;
};

class TCNCurveFitSegment : public TCNIntersectionSegment {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveFitSegment", &TCNIntersectionSegment::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // No fit points, curvature or deviation yet; kind fsUninitialised.
  TCNCurveFitSegment(TCNIntersectionPoints* APoints, int AStartIndex, int AEndIndex);
  ~TCNCurveFitSegment() override;

  // The number of fit points; 0 before the first rebuild made them.
  int SampleCount() const { return FFitPoints ? FFitPoints->Count() : 0; }
  // The kinds the user may choose: an end segment of the kept chain may be removed, a fit needs
  // more samples than 4 plus the clamped ends; a removed segment without a kept neighbour offers
  // nothing.
  TCNCurveFitSegmentTypes FitOptions() const;
  // The segment's line in the segment list.
  std::string TextSummary() const;

  int FitCount() const { return FFitCount; }
  // Capped by the owner's maximum fit point count.
  void SetFitCount(int Value);
  double Smoothing() const { return FSmoothing; }
  void SetSmoothing(double Value) { FSmoothing = Value; }
  TCNCurveFitSegmentType SegmentType() const { return FSegmentType; }
  void SetSegmentType(TCNCurveFitSegmentType Value) { FSegmentType = Value; }
  int MinCount() const { return FMinCount; }
  int MaxCount() const { return FMaxCount; }
  double MaxDeviation() const { return FMaxDeviation; }
  double MeanDeviation() const { return FMeanDeviation; }
  const TPolyline* FitPoints() const { return FFitPoints.get(); }
  const TEndCondition& StartCondition() const { return FStartCondition; }
  const TEndCondition& EndCondition() const { return FEndCondition; }
  TCNCurveFitAnalysis* Deviation() const { return FDeviation.get(); }
  TCurveAnalysis* Curvature() const { return FCurvature.get(); }
  void SetOnCurvatureRequestModelSize(TCurveAnalysis::TRequestModelSize Value);

  // Tries counts from 4 (plus the clamped ends) upwards and keeps the one with the smallest
  // maximum deviation; the search stops at the second successive rise of the maximum deviation,
  // at a fit that blows up, or at samples - 1. Resets the smoothing; makes collinear samples
  // fsNone.
  void OptimiseFitCount();
  // Remakes the curve now, even when it is current.
  void Update();

  void DrawCurvature(IGraphics& View);
  void DrawCurvature(IGraphics& View, bool ConnectingLine);
  void DrawCurvature(IGraphics& View, bool ConnectingLine, double TuftScale);
  void DrawCurvature(IGraphics& View, const TCurvatureDrawOptions& Options);
  void DrawDeviation(IGraphics& View, double AScale);
  void DrawSamples(IGraphics& View, TEditHandleIcon Icon);

  // Run by the guarded rebuild: end conditions, classification, then the fitted, straight or
  // blended curve (none for a removed segment).
  void GenerateCurve() override;

  // All samples lie within 1e-4 of the straight line the end conditions allow. A closed run
  // (first and last sample equal with samples between) is not collinear.
  bool IsCollinear() const;
  // A control point of the curve lies beyond 1e8 in some coordinate.
  bool IsBlownUp() const;

  int FFitCount = 0;
  int FMinCount = 0;
  int FMaxCount = 0;
  double FSmoothing = 0;
  double FMaxDeviation = 0;
  double FMeanDeviation = 0;
  std::unique_ptr<TPolyline> FFitPoints;
  TEndCondition FStartCondition;
  TEndCondition FEndCondition;
  TCNCurveFitSegmentType FSegmentType = fsUninitialised;
  std::unique_ptr<TCurveAnalysis> FCurvature;
  std::unique_ptr<TCNCurveFitAnalysis> FDeviation;
  TCurveAnalysis::TRequestModelSize FCurvatureRequestModelSize;

private:
  TCNCurveFit* CurveFit() const;
  TFitEndTangents FitFlags() const;
  int ClampedEnds() const;
  // A fit of ACount control points with the segment's end conditions; nullptr when the system
  // cannot be solved.
  std::unique_ptr<TBSpline> FitCurve(int ACount, double ASmoothing) const;
  void SetDeviationFromCurve();
  void MakeEndConditions();
  void MakePlainCurve();
  // The neighbour exists and is not removed.
  static bool IsKept(const TCNIntersectionSegment* ASegment);
};

class TCNCurveFit : public TCNIntersectionSegments {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveFit", &TCNIntersectionSegments::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNCurveFit(TCNIntersectionPoints* APoints = nullptr);
  ~TCNCurveFit() override;

  std::unique_ptr<TCNIntersectionSegment> CreateSegment(TCNIntersectionPoints* APoints, int AStartIndex,
                                                        int AEndIndex) override;
  // Sorted along the network curves the points lie on, coincident neighbours removed.
  void PreparePoints(TCNIntersectionPoints* APoints) override;

  TCNCurveFitSegment* GetSegment(int Index) const;
  TCNCurveFitSegment* First() const;
  TCNCurveFitSegment* Last() const;

  void SetOnCurvatureRequestModelSize(TCurveAnalysis::TRequestModelSize Value);
  bool HasMaximumFitPoints() const { return FHasMaximumFitPoints; }
  int MaximumFitPoints() const { return FMaximumFitPoints; }
  void SetMaximumFitPoints(int Value);
  // Every new segment takes this count instead of optimising.
  void SuggestedPointCount(int ACount);
  bool SegmentCountSuggested() const { return FSegmentCountSuggested; }
  int SuggestedSegmentCount() const { return FSuggestedSegmentCount; }

  void DrawCurvature(IGraphics& View);
  void DrawCurvature(IGraphics& View, bool ConnectingLine);
  void DrawCurvature(IGraphics& View, bool ConnectingLine, double TuftScale);
  void DrawCurvature(IGraphics& View, const TCurvatureDrawOptions& Options);
  void DrawDeviation(IGraphics& View, double AScale);
  void DrawSamples(IGraphics& View, TEditHandleIcon Icon);
  // One summary line per segment.
  void EnumerateSegments(std::vector<std::string>& AStrings) const;

  // A new network curve through the kept segments' end samples and inner control points.
  // AttachParent: end samples on network curves become vertex references or beads on them.
  // AttachChild: every network curve crossed at an inner sample gets a bead on the new curve.
  std::unique_ptr<TCNCurve> GenerateCNCurve(TCNPlaneType APlaneConstraint, bool AttachParent, bool AttachChild);

  bool FHasMaximumFitPoints = false;
  int FMaximumFitPoints = 0;
  bool FSegmentCountSuggested = false;
  int FSuggestedSegmentCount = 0;
  TCurveAnalysis::TRequestModelSize FCurvatureRequestModelSize;
};

} // namespace hulvane
