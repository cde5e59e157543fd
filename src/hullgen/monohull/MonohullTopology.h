#pragma once
// Recognition of a monohull's form curves among the curves of a network: which curve is the
// midship section (or the two ends of a parallel middle body), which curves form the centreline
// (stem, middle-body keel, stern), the flat of side and flat of bottom boundaries, the deck edge,
// the transom, the knuckles and the planar sections, waterlines and buttocks, each sorted into a
// forward, a midship and an aft region. The classification is made once, on construction; a
// caller that changes the curves builds a new topology. The same class measures the recognised
// form at a draught: the design waterline's ends, the midship and transom areas and a bulbous
// bow's root and tip.
//
// Coordinates: X forward, Y half-breadth (the centreline plane is Y = 0, one side modelled), Z up.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetOptions.h"
#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TBSpline;
class TCNCurve;
class TCNNode;
class TCNNodes;
class TCNPoint;
class TPolyline;

// The region forward of the forward midship section.
class TCNHullSurfaceForward {
public:
  TCNCurve* FFlatOfBottom = nullptr;
  TCNCurve* FFlatOfSide = nullptr;
  TCNCurve* FMidshipSection = nullptr;
  TCNCurves FStem;
  TCNCurves FDeck;
  TCNCurves FSections, FWaterlines, FButtocks;
  TCNCurves FKnuckles;
  TMaxMin FSize;
};

// The parallel middle body; only filled when the two midship sections are different curves.
class TCNHullSurfaceMidship {
public:
  TCNCurve* FMidshipSectionForward = nullptr;
  TCNCurve* FMidshipSectionAft = nullptr;
  TCNCurve* FFlatOfBottom = nullptr;
  TCNCurve* FFlatOfSide = nullptr;
  TCNCurve* FDeck = nullptr;
  TCNCurve* FCL = nullptr;
  TCNCurves FKnuckles;
  TMaxMin FSize;
};

// The region aft of the aft midship section.
class TCNHullSurfaceAft {
public:
  TCNCurve* FMidshipSection = nullptr;
  TCNCurve* FFlatOfBottom = nullptr;
  TCNCurve* FFlatOfSide = nullptr;
  TCNCurves FTransom;
  TCNCurves FStern;
  TCNCurves FDeck;
  TCNCurves FSections, FWaterlines, FButtocks;
  TCNCurves FKnuckles;
  TMaxMin FSize;
};

struct TSectionSortInfo {
  TCNCurve* Curve = nullptr;
  double X = 0;
  double Area = 0;
};

// Transverse sections with their station and area, sorted by station.
class TSectionSort {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TCNCurve* GetCurve(int Index) const;
  const TSectionSortInfo& GetInfo(int Index) const;
  void Add(TCNCurve* ACurve, double AX, double AArea);
  void Clear() { FList.clear(); }
  // Ascending station; equal stations keep no particular order.
  void Sort();
  // One "name X area" line per item, X and area with 3 decimals.
  void SaveToFile(const std::string& AFilename) const;

private:
  std::vector<TSectionSortInfo> FList;
};

// The full (both sides) Y-Z area of a transverse section: the curve's polyline brought to its
// section start and, when open, closed with its mirror image.
double MonohullSectionArea(TCNCurve& ACurve);
// The same section outline, prepared for area sums; the caller owns it.
std::unique_ptr<TPolyline> MonohullClosedSection(TCNCurve& ACurve);
// Equal point counts and every pair of points within 1e-4 in Y and Z, compared from the same
// end when both run the same way (down or up), else end against opposite end.
bool SameSectionShape(TCNCurve& A, TCNCurve& B);

// Of the sorted sections the largest (the first of equal areas) and its neighbour of the same
// shape within 10 % of its area, if any: AForward and AAft receive their indices (both the
// largest's without such a neighbour). False without a section of positive area. Raises the
// ambiguity error when both neighbours match.
bool ChooseMidshipSections(const TSectionSort& ASort, int& AForward, int& AAft);

// Lowers ABest to the smallest X at which a curve of AList crosses APlane, among the crossings
// AAccept takes; false when no accepted crossing is below ABest.
bool SmallestCrossingX(const TMPlane& APlane, TCNCurves& AList, const std::function<bool(double)>& AAccept,
                       double& ABest);

// The bulb's root (most aft point of its neck) and tip (most forward point) on a stem B-spline,
// searching only forward of AXMid and not in the last knot span. False when either is missing or
// a second, different one is found.
bool FindBulbExtremes(TBSpline& AStem, double AXMid, TMVector& ARoot, TMVector& ATip);

class TCNMonohullTopology : public TCNFormTopology {
public:
  // Classifies the curves among ANodes. Raises "TCNHullTopology.ProcessMidshipSections - Midship
  // section curve abiguous, unable to generate hull topology" when both neighbours of the largest
  // section match it; any other unrecognisable hull gives empty lists.
  explicit TCNMonohullTopology(TCNNodes* ANodes);
  ~TCNMonohullTopology() override;
  TCNMonohullTopology(const TCNMonohullTopology&) = delete;
  TCNMonohullTopology& operator=(const TCNMonohullTopology&) = delete;

  bool IsTopology(TCNNode* ANode) override;
  TCNFormTopologyIdents QueryTopologyIdent(TCNNode* ANode) override;
  void QueryFormTopology(TCNFormTopologyIdent ATopologyIdent, TCNNodes& ANodes) override;
  // The classification report as plain text lines.
  void SaveToFile(const std::string& AFileName) override;
  void SaveToStream(std::ostream& F);

  bool HasParallelMiddleBody() const;
  // X of the first point of the forward (aft) midship section; 0 without one.
  double PMBF() const;
  double PMBA() const;
  double PMBMid() const { return (PMBF() + PMBA()) / 2; }
  TCNCurves& Transom() { return FAft->FTransom; }

  // X of the forward end of the waterline at Z = ADraught: of the stems' crossings forward of
  // PMBMid the one nearest the middle body. Raises "TCNMonohullTopology.CalculateDWLForward -
  // Intersection of Stem at Draught not found" without one.
  double CalculateDWLForward(double ADraught);
  // X of the aftmost stern crossing aft of PMBMid, else of the aftmost transom crossing. Raises
  // "TCNMonohullTopology.CalculateDWLAft - Intersection of Stern at Draught not found".
  double CalculateDWLAft(double ADraught);
  double CalculateLBP(double ADraught) { return CalculateDWLForward(ADraught); }
  double CalculateWaterlineLength(double ADraught) { return CalculateDWLForward(ADraught) - CalculateDWLAft(ADraught); }
  // Full underwater area of the aft midship section; 0 on a hull without midship section.
  double CalculateMidshipSectionArea(double ADraught);
  // ALateralArea is not computed (set to 0).
  bool CalculateBulbGeometry(TMVector& ABulbRoot, TMVector& ABulbTip, double& ALateralArea);
  // Full underwater area of the transom; 0 without transom curves.
  double CalculateTransomArea(double ADraught);
  // The most forward X of the transom below the waterplane (its crossing with the waterplane
  // included); NaN when no transom curve is immersed. A transom whose foot lies forward of the
  // waterline's aft end cuts every section between the two.
  double CalculateTransomForwardX(double ADraught);

  // Read access for callers that walk the classification.
  TCNHullSurfaceForward& Forward() { return *FForward; }
  TCNHullSurfaceMidship& Midship() { return *FMidship; }
  TCNHullSurfaceAft& Aft() { return *FAft; }
  TCNCurves& TopologyCurves() { return FTopologyCurves; }
  TCNCurves& BoundaryCurves() { return FBoundaryCurves; }
  TCNCurves& CentreLine() { return FCentreLine; }
  TCNCurves& Deck() { return FDeck; }
  TCNCurves& FlatOfSide() { return FFlatOfSide; }
  TCNCurves& FlatOfBottom() { return FFlatOfBottom; }
  TCNCurves& Sections() { return FSections; }
  TCNCurves& Waterlines() { return FWaterlines; }
  TCNCurves& Buttocks() { return FButtocks; }
  TCNCurves& Knuckles() { return FKnuckles; }
  const TMaxMin& Size() const { return FSize; }

private:
  void Classify();
  void FindBoundaryCurves();
  void ProcessMidshipSections();
  void ProcessForward();
  void ProcessAft();
  void ProcessMidship();
  void FindTransom(TCNCurves& ACandidates);
  void DeckWalkForward(TCNCurves& ACandidates);
  void DeckWalkAft(TCNCurves& ACandidates);
  void MergeLists();

  TCNNodes* FNodes;
  TCNCurves FTopologyCurves;
  TCNCurves FBoundaryCurves;
  TCNCurves FFlatOfSide, FFlatOfBottom, FDeck, FCentreLine;
  TCNCurves FSections, FButtocks, FWaterlines, FKnuckles;
  std::unique_ptr<TCNHullSurfaceForward> FForward;
  std::unique_ptr<TCNHullSurfaceMidship> FMidship;
  std::unique_ptr<TCNHullSurfaceAft> FAft;
  TMaxMin FSize;
};

} // namespace hulvane
