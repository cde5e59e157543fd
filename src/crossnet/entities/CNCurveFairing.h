#pragma once
// Fairing of a network curve, segment by segment: each segment's points are moved so that a
// bending energy of the segment's B-spline falls against a pull back towards the unfaired shape,
// the balance set by a bias between 0 (unchanged) and 1 (fairest). End points, end tangents and
// reference points are held. The fairing keeps its own copies of points and B-splines; nothing in
// the network changes until Apply writes the faired points back.
#include <functional>
#include <memory>
#include <vector>

#include "kernel/BSpline.h"
#include "kernel/BSplineInterpolation.h"
#include "kernel/CurveAnalysis.h"

namespace hulvane {

class IGraphics;
class TCNCurve;
class TCNCurveAnalysis;
class TCNSegment;
class TZtMatrix;

enum TCNCurveFairingModel : uint8_t {
  fmSmoothing,   // second differences of the control points
  fmSecondOrder, // integral of the squared second derivative (curvature energy)
  fmThirdOrder   // integral of the squared third derivative
};

// Gives the curvature analyses the model's box (for tuft scaling).
using TCNFairingModelSizeEvent = std::function<void(TMaxMin& ASize)>;

// The point flag word kept in N of the fairing's points.
inline constexpr int CNFairInterpolated = 1; // the B-spline passes through the point
inline constexpr int CNFairFixed = 2;        // an end or a reference point: it never moves

// Element (i, j) = integral over the whole range of the d1-th derivative of basis function i
// times the d2-th derivative of basis function j (1-based, m x m for m control points).
std::unique_ptr<TZtMatrix> BSplineEnergyMatrix(const TBSpline& ASpline, int ADerivative1, int ADerivative2);
// Tridiagonal: 2 on the diagonal, -1 beside it.
std::unique_ptr<TZtMatrix> SmoothingMatrix(const TBSpline& ASpline);

class TCNFairingSegment : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNFairingSegment", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNFairingSegment(TCNSegment* ASegment);
  ~TCNFairingSegment() override;
  TCNFairingSegment(const TCNFairingSegment&) = delete;
  TCNFairingSegment& operator=(const TCNFairingSegment&) = delete;

  // Once per pass (see ResetState). A segment whose end tangent is decided by the next segment
  // fairs that one first. Raises "TCNFairingSegment.Fair - Unhandled case of re-entrant code,
  // this was not expected" when called again while it runs.
  void Fair(double Amount, TCNCurveFairingModel AFairingModel);
  void ResetState();

  void Draw(IGraphics& View);
  void DrawPoints(IGraphics& View);
  void DrawControlPolygon(IGraphics& View, TEditHandleIcon Icon);
  void DrawCurvature(IGraphics& View);
  void DrawCurvature(IGraphics& View, const TCurvatureDrawOptions& Options);
  void DrawCurvature(IGraphics& View, bool ConnectingLine, double TuftScale);

  // Joins this segment to the one after it (nullptr ends the chain).
  void LinkNext(TCNFairingSegment* ANext);
  void SetOnRequestModelSize(const TCNFairingModelSizeEvent& AEvent);

  TCNSegment* Segment() const { return FSegment; }
  TCNFairingSegment* LastSegment() const { return FLastSegment; }
  TCNFairingSegment* NextSegment() const { return FNextSegment; }
  bool Updating() const { return FUpdating; }
  bool Updated() const { return FUpdated; }
  const TPolyline& OriginalPoints() const { return *FOriginalPoints; }
  const TPolyline& FairedPoints() const { return *FFairedPoints; }
  const TBSpline& OriginalCurve() const { return *FOriginalCurve; }
  const TBSpline& FairedCurve() const { return *FFairedCurve; }
  TCurveAnalysis& Curvature() const { return *FCurvature; }
  // The faired point that stands for segment point AIndex (coincident neighbours share one).
  int FairedIndexOf(int AIndex) const;

private:
  void AssignSegment(TCNSegment* ASegment);
  static bool IsInterpolated(const TRPoint& APoint) { return (APoint.N & CNFairInterpolated) != 0; }
  static bool IsFixed(const TRPoint& APoint) { return (APoint.N & CNFairFixed) != 0; }
  TMVector StartDirection() const;
  TMVector EndDirection() const;
  TMVector ImposedStartTangent() const;
  TMVector ImposedEndTangent() const;
  // The control-point offset of the inner faired points under these end conditions.
  int ControlOffset(const TEndCondition& AStartCondition) const;
  void BuildFairedCurve(const TEndCondition& AStartCondition, const TEndCondition& AEndCondition);
  void FairNextFirst(double Amount);
  void FairTwoPoints(double Amount);
  void FairPoints(double Amount, TCNCurveFairingModel AFairingModel);
  // The faired shape is the unfaired one.
  void KeepOriginal();

  TCNFairingSegment* FLastSegment = nullptr;
  TCNFairingSegment* FNextSegment = nullptr;
  bool FUpdating = false;
  bool FUpdated = false;
  std::unique_ptr<TPolyline> FOriginalPoints;
  std::unique_ptr<TPolyline> FFairedPoints;
  std::unique_ptr<TBSpline> FOriginalCurve;
  std::unique_ptr<TBSpline> FFairedCurve;
  TCNSegment* FSegment = nullptr;
  std::unique_ptr<TCurveAnalysis> FCurvature;
  // Segment point index -> faired point index.
  std::vector<int> FPointMap;
};

// The owning list of a curve's fairing segments, in curve order.
class TCNFairingSegments : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNFairingSegments", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCNFairingSegment* GetSegment(int Index) const;
  // Links the new segment to the previous last one.
  TCNFairingSegment* Add(std::unique_ptr<TCNFairingSegment> ASegment);
  void Clear() { FList.clear(); }
  void ResetStates();
  void Fair(double Amount, TCNCurveFairingModel AFairingModel);
  void Draw(IGraphics& View);
  void DrawPoints(IGraphics& View);
  void DrawControlPolygon(IGraphics& View, TEditHandleIcon Icon);
  void DrawCurvature(IGraphics& View);
  void DrawCurvature(IGraphics& View, const TCurvatureDrawOptions& Options);
  void DrawCurvature(IGraphics& View, bool ConnectingLine, double TuftScale);

private:
  std::vector<std::unique_ptr<TCNFairingSegment>> FList;
};

class TCNCurveFairing : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveFairing", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // The curve may be nullptr: then there are no segments. No fairing is computed yet.
  explicit TCNCurveFairing(TCNCurve* ACurve);
  ~TCNCurveFairing() override;
  TCNCurveFairing(const TCNCurveFairing&) = delete;
  TCNCurveFairing& operator=(const TCNCurveFairing&) = delete;

  // Discards every fairing result and starts again on the curve (nullptr: none).
  void AssignCurve(TCNCurve* ACurve);
  TCNCurve* Curve() const { return FCurve; }
  TCNFairingSegments& Segments() { return *FSegments; }
  TCNCurveFairingModel Model() const { return FModel; }
  // A change refairs the whole curve.
  void SetModel(TCNCurveFairingModel Value);
  double Bias() const { return FBias; }
  void SetBias(double Value);
  void SetOnRequestModelSize(const TCNFairingModelSizeEvent& AEvent);

  // Refairs with the stored model and bias.
  void Update();
  // Fairs with these values; the stored model and bias stay.
  void Fair(double Amount, TCNCurveFairingModel AFairingModel);
  // Writes the faired positions into the curve's inner segment points; ends and reference points
  // stay. The caller brings the curve up to date.
  void Apply();

  void Draw(IGraphics&) {}
  void DrawOriginal(IGraphics& View);
  void DrawOriginalControlPolygon(IGraphics& View, TEditHandleIcon Icon);
  void DrawOriginalPoints(IGraphics& View);
  void DrawOriginalCurvature(IGraphics& View);
  void DrawOriginalCurvature(IGraphics& View, const TCurvatureDrawOptions& Options);
  void DrawOriginalCurvature(IGraphics& View, bool ConnectingLine, double TuftScale);
  void DrawFaired(IGraphics& View) { FSegments->Draw(View); }
  void DrawFairedControlPolygon(IGraphics& View, TEditHandleIcon Icon) { FSegments->DrawControlPolygon(View, Icon); }
  void DrawFairedPoints(IGraphics& View) { FSegments->DrawPoints(View); }
  void DrawFairedCurvature(IGraphics& View) { FSegments->DrawCurvature(View); }
  void DrawFairedCurvature(IGraphics& View, const TCurvatureDrawOptions& Options) {
    FSegments->DrawCurvature(View, Options);
  }
  void DrawFairedCurvature(IGraphics& View, bool ConnectingLine, double TuftScale) {
    FSegments->DrawCurvature(View, ConnectingLine, TuftScale);
  }

private:
  void BuildSegments(TCNCurve* ACurve);

  TCNCurve* FCurve = nullptr;
  std::unique_ptr<TCNFairingSegments> FSegments;
  TCNCurveFairingModel FModel = fmSecondOrder;
  double FBias = 0;
  std::unique_ptr<TCNCurveAnalysis> FOriginalCurvature;
  TCNFairingModelSizeEvent FOnRequestModelSize;
};

} // namespace hulvane
