#pragma once
// The curve of the network: points governed by constraints, from which it builds segments, the
// joined B-spline of the whole curve and a display polyline. As a node of the dependency graph it
// marks itself out of date on any change (its status only rises until an update) and updates in
// a fixed sequence: validate, constrain points, update points, tangents, segments.
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "crossnet/network/CrossnetBSpline.h"
#include "crossnet/network/CrossnetCurveRepresentation.h"
#include "crossnet/network/CrossnetOptions.h"
#include "kernel/CurveAnalysis.h"

namespace hulvane {

class TCNConstraints;
class TCNSegments;

// The order matters: the status only rises until an update.
enum TCNCurveStatus : uint8_t {
  csUpdated,       // up to date
  csUpdateCurve,   // rebuild the polyline and the joined B-spline from the segments
  csUpdateSegments // rebuild the segments as well
};

enum TCNCurveOption : uint8_t {
  coFitChordLength,        // segments interpolate with chord-length parameters
  coSurfaceBoundary,       // the curve bounds the surface
  coAbsoluteSurfaceTangent, // the ribbon tangent counts as a surface tangent
  // Its straight spans between two knuckles along X are a parallel middle body put into the hull:
  // the surface leaves each such span as it leaves the span's aft end, and leaves the curve's
  // other pieces as it did before the body was there.
  coBodySpans
};
using TCNCurveOptions = TCNSet<TCNCurveOption, uint8_t>;

class TCNCurve : public TCNCurveRepresentation {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurve", &TCNCurveRepresentation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNCurve();
  ~TCNCurve() override;

  // A number no other curve of this run has had: whoever keeps a curve that may be deleted
  // meanwhile compares by it, since a new curve may take a freed one's address.
  uint64_t SerialId() const { return FSerialId; }
  // Changes whenever the segments are rebuilt, to a number no curve of this run has had: what
  // is derived from the curve's geometry may be kept while it stays the same.
  uint64_t GeometryRevision() const { return FGeometryRevision; }

  void DoUpdate() override { UpdateCurve(); }
  void Invalidate() override;
  // The node's handling, then the constraints'.
  void HandleMessage(TCNMessage& AMessage) override;
  bool Updated() override { return FStatus == csUpdated; }
  void Draw(IGraphics& View) override;
  // The curve block after its class-name line (see WriteDataToFile for the lines).
  void ReadDataFromFile(std::istream& F) override;
  // "Name=", "Version=", "CurveOptions=[...]", "TangentRibbon=", the constraints, "NumPoints="
  // and one "%0.6f %0.6f %0.6f" line per point, a reference point followed by its text in
  // parentheses.
  void WriteDataToFile(std::ostream& F) override;
  void ResolveReferencesPostCopy() override;
  void ResolveReferencesPostPaste() override;
  void ValidateReferences() override;

  void SetRibbonTangentType(TCNRibbonTangentType Value) override;
  void PointInserted(int Index, TCNPoint* APoint) override;
  void PointDeleted(int Index, TCNPoint* APoint) override;
  // An address within 1e-8 of its segment's end moves to the start of the next segment.
  void RangeBeadAddress(TCNBeadAddress& ABeadAddress) override;
  // Empties B-spline, segments, constraints, points and snapshot; no status change.
  void Clear() override;
  void ResetPoint(int Index) override;
  // The address of point Index: the first segment holding it answers.
  TCNBeadAddress F(int Index) override;
  // Raise "TCNCurve.F(ABeadAddress) - SegmentIndex out of bounds [name;index:T]" (and the same
  // for Frenet and Derivatives) for an address outside the segments and not the curve's end.
  TMVector F(const TCNBeadAddress& ABeadAddress) override;
  // The nearest point of the joined B-spline; the null address when no segment takes it.
  TCNBeadAddress F(const TMVector& APoint) override;
  using TCNCurveRepresentation::F;
  TFrenetFrame Frenet(const TCNBeadAddress& ABeadAddress) override;
  TCurveDerivatives Derivatives(const TCNBeadAddress& ABeadAddress);
  TCNRibbonTangent RibbonTangent(const TCNBeadAddress& ABeadAddress) override;
  // The crossing with a plane near a previous estimate (APosition, ABeadAddress), which both
  // receive the crossing; true when the curve does not cross the plane (nothing changes then).
  bool F(const TMPlane& APlane, TMVector& APosition, TCNBeadAddress& ABeadAddress);
  // The nearest point: the address stays as it was when no segment takes the parameter.
  void NearestBeadAddress(const TMVector& APoint, TCNBeadAddress& ABeadAddress, TMVector& AClosest);
  void NearestBeadAddressToLine(const TMVectorLine& ALine, TCNBeadAddress& ABeadAddress, TMVector& AClosest);
  void NearestPointToLine(const TMVectorLine& ALine, TMVector& AClosest);
  // The piece of the curve between two addresses; the caller owns it.
  std::unique_ptr<TCNBSpline> SubCurve(const TCNBeadAddress& AMin, const TCNBeadAddress& AMax);
  // The curve has a cubic-spline constraint and no reference point inside a segment.
  bool CanConvertToBSpline();
  // Turns the cubic-spline segments into B-spline segments; false and nothing changed when it
  // cannot.
  bool ConvertToBSpline();
  // The segment ends and the interior positions of the reference points of the given curves on
  // this one.
  void VertexPoints(IBeadCollector& ABeadCollector, TCNNodes& ACurves);
  // The ribbon direction sampled along every segment, as short lines of twice RibbonLength.
  void DrawRibbonTangent(IGraphics& View, double RibbonLength);
  // Points between two anchors follow the anchors' movement since the last update with a smooth
  // cubic weight along the old chord length, when the curve's elastic mode allows it.
  void ElasticAdjust();
  // The curvature of the whole curve. The analysis keeps the curve it analysed to analyse it again
  // later, so it is given the curve's own joined B-spline, which lives as long as the curve.
  void Analyse(TCurveAnalysis& ACurvature);
  // The curve as scripts see it (its name, points, B-spline and point edits).
  IScriptCNCurve& ScriptCurve();

  // The representation's Assign, then B-spline, constraints, ribbon type and options; the
  // segments are rebuilt on the next update.
  void Assign(TCNCurve& ACurve);
  TCNCurveStatus Status() const { return FStatus; }
  // Only raises; a raise calls Change.
  void SetStatus(TCNCurveStatus Value);
  TCNCurveOptions CurveOptions() const { return FCurveOptions; }
  void SetCurveOptions(TCNCurveOptions Value);
  bool OverrideElastic() const { return FOverrideElastic; }
  void SetOverrideElastic(bool Value) { FOverrideElastic = Value; }
  TCNElasticMode ElasticMode() const;
  TCNConstraints& Constraints() { return *FConstraints; }
  TCNSegments& Segments() { return *FSegments; }
  // The joined B-spline, brought up to date first.
  TCNBSpline& BSpline();
  void ReversePoints();
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& ATransformationFunction);
  void DrawPolygon(IGraphics& View);
  void DrawTangents(IGraphics& View);
  // Reports the first pair of coincident neighbouring points as an information message.
  void ValidateCurve();
  bool ValidBeadAddress(const TCNBeadAddress& ABeadAddress);
  void UpdateCurve();
  // Reset every point's tangents, let the constraints apply theirs, then the breaks of older
  // curves and the points' own tangent constraining.
  void BuildTangents();

private:
  void BuildRepresentation();
  void EnsureUpdated();

  std::unique_ptr<TCNBSpline> FBSpline;
  std::unique_ptr<TCNConstraints> FConstraints;
  std::unique_ptr<TCNSegments> FSegments;
  TCNCurveStatus FStatus = csUpdated;
  bool FOverrideElastic = false;
  TCNCurveOptions FCurveOptions{coFitChordLength};
  std::unique_ptr<IScriptCNCurve> FScriptCurve;
  uint64_t FSerialId;
  uint64_t FGeometryRevision;
};

// The curve point nearest the view's mouse ray through a screen point.
void NearestCurvePointToScreenPoint(const TPoint& AScreenPoint, TCNCurve& ACurve, IGraphics& View, TMVector& AClosest);

} // namespace hulvane
