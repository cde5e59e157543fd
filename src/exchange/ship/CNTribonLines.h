#pragma once
// Crossnet curves into a lines export package: each curve is sampled segment by segment, cut
// where another exported curve is attached to it, its tangent and knuckle points carrying angles
// measured in the curve's plane; on request the curves are then typed from the hull's topology
// (middle body, flat of side and bottom, deck, transom, stem and stern, knuckle lines) and as
// sections, waterlines and buttocks.
#include <cstdint>
#include <vector>

#include "crossnet/network/CrossnetOptions.h"
#include "exchange/ship/TribonLines.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TCNCurve;
class TCNNodes;
class TCNPoint;
class TCNSegment;

enum TCNTribonLinesExportOption : uint8_t { coIdentifyTopology, coIdentifyContours };
using TCNTribonLinesExportOptions = TCNSet<TCNTribonLinesExportOption, uint8_t>;

class TCNTribonLinesInterface {
public:
  TCNTribonLinesInterface() = default;
  TCNTribonLinesInterface(const TCNTribonLinesInterface&) = delete;
  TCNTribonLinesInterface& operator=(const TCNTribonLinesInterface&) = delete;

  // Converts every Crossnet curve of ANodes in their order, then types the curves when Options is
  // not empty.
  void Process(TCNNodes& ANodes, double ASampleChordLength, TCNTribonLinesExportOptions Options,
               TTribonLinesExportPackage& ALinesFile);

  // The signed angle of D in the current curve's plane; 0 without a plane.
  double PlaneAngle(const TMVector& D) const;
  // A curve of one line (tangents along it included) is straight.
  static bool IsStraight(const TTribonLinesCurve& ACurve);
  // False when the curve is straight or its points lie in no one plane.
  static bool FindCurvePlane(const TTribonLinesCurve& ACurve, TMPlane& APlane);
  // Angles of a joined curve measured again in the plane its points now lie in.
  void SetPlaneAngles(TTribonLinesCurve& ACurve);

private:
  void SetPlane(TOrthogonalPlane AKind, const TMVector& ANormal);
  void ConvertCurve(TCNCurve& ACurve);
  void ConvertSegment(TCNCurve& ACurve, int ASegment, TTribonLinesCurve& ALines);
  void CollectSplitParameters(TCNCurve& ACurve, int ASegment, std::vector<double>& AList);
  void SetPointProperties(TCNPoint& APoint, TCNSegment& ASegment, TTribonLinesPoint& ALines);
  void IdentifyCurves(TCNTribonLinesExportOptions Options);

  TTribonLinesExportPackage* FLinesFile = nullptr;
  TCNNodes* FNodes = nullptr;
  double FSampleChordLength = 0.5;
  // The curve being converted.
  bool FStraight = false;
  TOrthogonalPlane FPlaneKind = opXYZ;
  TMVector FNormal;
  TMVector FReference;
};

void ConvertCNCurves(TCNNodes& ANodes, TTribonLinesExportPackage& ALinesFile, TCNTribonLinesExportOptions Options,
                     double ASampleChordLength);

} // namespace hulvane
