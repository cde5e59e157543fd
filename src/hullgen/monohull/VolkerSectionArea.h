#pragma once
// Section area curves for sizing a hull from its principal particulars: a run, a parallel middle
// body and an entrance, each end shaped by a quartic that reproduces its prismatic coefficient
// exactly (with, in the second generator, an immersed transom aft and a bulbous bow forward of
// the forward end), and the bulb design diagrams that give a bulb's volume, area, length and
// breadth parameters from the block coefficient.
//
// Positions are stations X along the length (XAft to XFwd); areas are full section areas; Am is
// the largest (midship) section area.
#include <array>
#include <cstdint>
#include <span>

#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/ZtHydro.h"

namespace hulvane {

struct TInterpolationPoint {
  double X = 0, Y = 0;
};
// Points with increasing X.
using TInterpolationTable = std::span<const TInterpolationPoint>;

// The first Y below the table, the last above it, else linear on the first segment holding X;
// 0 when no segment holds it (an empty table, a non-number).
double InterpolateTable(TInterpolationTable Table, double X);

// The end slope k of an end shape for its prismatic coefficient, from a table of 23 points
// (Cp 0.5 .. 0.75, clamped beyond).
TInterpolationTable TanEndAngleTable();
double TanEndAngle(double Cp);

// The normalised area of an end at u (0 at the end's extreme, 1 at the full section) for its
// prismatic coefficient and end slope k: f(0) = 0, f(1) = 1, f'(0) = k, and the integral over
// 0 .. 1 is Cp whatever k is. Without k, the table's.
double VolkerEndShape(double U, double Cp, double K);
double VolkerEndShape(double U, double Cp);
// The centroid of the end as a fraction of its length from the extreme.
double EndCentroid(double Cp, double K);
double EndCentroid(double Cp);

// The twelve digitised curves of the bulb diagrams: each function is the mean of an A and a B
// curve.
enum class TKrachtCurve : uint8_t {
  CbToCvprA,
  CbToCvprB,
  CbToCzbA,
  CbToCzbB,
  CvprToCabtA,
  CvprToCabtB,
  CvprToCablA,
  CvprToCablB,
  CvprToClprA,
  CvprToClprB,
  CvprToCbbA,
  CvprToCbbB
};

class TKrachtBulbDiagrams {
public:
  static constexpr int CurveCount = 12;
  static TInterpolationTable Curve(TKrachtCurve ACurve);

  // The bulb volume as a fraction of the displacement volume, from the block coefficient.
  static double CbToCvpr(double ACb);
  static double CbToCzb(double ACb);
  // From the bulb volume fraction: the bulb area at the forward end over the midship area, and
  // the length, longitudinal and breadth parameters.
  static double CvprToCabt(double ACvpr);
  static double CvprToCabl(double ACvpr);
  static double CvprToClpr(double ACvpr);
  static double CvprToCbb(double ACvpr);
};

// A run from XAft to XPMBAft, the middle body at Am, an entrance from XPMBFwd to XFwd.
class TVolkerSectionAreaGenerator : public TSectionAreaFunction {
public:
  explicit TVolkerSectionAreaGenerator(const TSectionAreaSummary& ASectionAreaSummary);

  double MinX() const override { return FSectionAreaSummary.XAft; }
  double MaxX() const override { return FSectionAreaSummary.XFwd; }
  double Area(double X) const override;

  // Finds the run and entrance coefficients that give the prismatic coefficient and the LCB
  // (the run's searched between 0.35 and 0.75; a target outside gives the nearer end), then
  // generates from them.
  TSectionAreaSummary GenerateFromDistribution(double ACp, double ALCB);
  // Fills the run, middle-body, entrance and total fields of the working summary from the run
  // and entrance coefficients and returns a copy.
  TSectionAreaSummary GenerateFromEnds(double ACpa, double ACpf);
  // The LCB of the curve whose run has this coefficient and whose entrance keeps the searched
  // total prismatic coefficient.
  double LCBFromRunCp(double ACpRun);
  // The hydrostatics of the area curve by integration.
  THydrostaticsSummary ValidationHydrostatics() const;

  const TSectionAreaSummary& SectionAreaSummary() const { return FSectionAreaSummary; }

private:
  TSectionAreaSummary FSectionAreaSummary;
  double FSearchCp = 0;
  double FSearchLCB = 0;
};

// The same with an immersed transom at XAft and a bulb forward of XFwd whose area is a cubic
// fitted to the bulb's area at XFwd, its length and its volume.
class TVolkerBulbTransomSectionAreaGenerator : public TSectionAreaFunction {
public:
  explicit TVolkerBulbTransomSectionAreaGenerator(const TSectionAreaSummary& ASectionAreaSummary);

  double MinX() const override { return FSectionAreaSummary.XAft; }
  double MaxX() const override { return FSectionAreaSummary.XFwd + FBulbLength; }
  double Area(double X) const override;

  // Each setter refits the bulb with the summary's run and entrance coefficients.
  void SetBulbArea(double Value);
  void SetBulbLength(double Value);
  void SetBulbVolume(double Value);
  double BulbArea() const { return FBulbArea; }
  double BulbLength() const { return FBulbLength; }
  double BulbVolume() const { return FBulbVolume; }
  // The immersed transom area; it takes effect at the next evaluation.
  void SetTransomArea(double Value) { FTransomArea = Value; }
  double TransomArea() const { return FTransomArea; }
  // The bulb's area cubic A(x) = a x^3 + b x^2 + c x + d and its centroid (all 0 without a
  // bulb).
  double BulbA() const { return FBulbA; }
  double BulbB() const { return FBulbB; }
  double BulbC() const { return FBulbC; }
  double BulbD() const { return FBulbD; }
  double BulbCentroid() const { return FBulbCentroid; }

  // As the plain generator's; the run's coefficient is searched between 0.5 and 0.75.
  TSectionAreaSummary GenerateFromDistribution(double ACp, double ALCB);
  TSectionAreaSummary GenerateFromEnds(double ACpa, double ACpf);
  double LCBFromRunCp(double ACpRun);
  THydrostaticsSummary ValidationHydrostatics() const;
  // The end slope parameter of the run's shape, and the slope of the area curve at XFwd.
  double TanEndAngleAP() const;
  double TanEndAngleFP() const;

  const TSectionAreaSummary& SectionAreaSummary() const { return FSectionAreaSummary; }

  // The six volume components, in order: transom prism, run shape, middle body, bulb-area
  // prism, bulb, entrance shape.
  struct TComponent {
    double Volume = 0, Centroid = 0;
  };
  using TComponents = std::array<TComponent, 6>;
  // Evaluates the components for the coefficients (refitting the bulb cubic).
  TComponents EvaluateComponents(double ACpEntrance, double ACpRun);

private:
  void FitBulb(double ACpEntrance);
  double EntranceCpFor(double ACpRun) const;
  // The prismatic coefficient of the entrance's shape above the bulb's area.
  double EntranceShapeCp(double ACpEntrance) const;

  TSectionAreaSummary FSectionAreaSummary;
  double FSearchCp = 0;
  double FSearchLCB = 0;
  double FTransomArea = 0;
  double FBulbArea = 0;
  double FBulbVolume = 0;
  double FBulbLength = 0;
  double FBulbA = 0, FBulbB = 0, FBulbC = 0, FBulbD = 0;
  double FBulbCentroid = 0;
};

} // namespace hulvane
