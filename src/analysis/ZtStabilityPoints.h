#pragma once
// Points of interest of a stability calculation (unprotected openings, reference points) and the
// deck edge turned into a chain of such points: how far each lies above a waterplane, whether it
// is immersed, and at which heel angle of a righting-lever curve it first goes under water.
//
// A point's height above a waterplane is Normal . P - Offset; zero or less is immersed. Heel
// angles are radians inside, degrees on charts.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/ZtHydro.h"

namespace hulvane {

class IGraphics;
class THydrostaticsData;
class TPolyline;
class TZtCanvas;
class TZtGraphModel;

enum TStabilityReferencePointType : uint8_t { spUnprotected, spReference };
extern const TOrdinalTypeInfo StabilityReferencePointTypeInfo;

enum TStabilityPointImmersionState : uint8_t { isNotImmersed, isImmersed, isImmersesUnderHeel };
extern const TOrdinalTypeInfo StabilityPointImmersionStateInfo;

// One record of the immersion search.
struct TImmersionPoint {
  double Heel = 0, Immersion = 0, Gz = 0;
};

// The immersion angle's value while none is known (immersed at equilibrium, or never immersing).
double NoImmersionAngle();

class TPointOfInterest {
public:
  TPointOfInterest() = default;
  TPointOfInterest(double aX, double aY, double aZ) : FX(aX), FY(aY), FZ(aZ) {}
  explicit TPointOfInterest(const TMVector& APosition) : TPointOfInterest(APosition.X, APosition.Y, APosition.Z) {}

  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  TStabilityReferencePointType PointType() const { return FPointType; }
  void SetPointType(TStabilityReferencePointType Value) { FPointType = Value; }
  TMVector Position() const { return {FX, FY, FZ}; }
  void SetPosition(const TMVector& Value);
  bool Mirrored() const { return FMirrored; }
  void SetMirrored(bool Value) { FMirrored = Value; }

  TStabilityPointImmersionState ImmersionState() const { return FImmersionState; }
  bool ImmersionAngleCalculated() const { return FImmersionAngleCalculated; }
  double DistanceToWaterplane() const { return FDistanceToWaterplane; }
  double ImmersionAngle() const { return FImmersionAngle; } // radians
  double GZLever() const { return FGZLever; }
  int GZState() const { return FGZState; }

  // The height of APosition above the waterplane, of its image (X, -Y, Z) when AMirrored.
  static double ImmersionHeight(const TMVector& APosition, const TMPlane& AWaterPlane, bool AMirrored);
  static bool Immersed(const TMVector& APosition, const TMPlane& AWaterPlane, bool AMirrored);
  // The point's height; for a mirrored point the lower of the point and its image.
  double ImmersionHeight(const TMPlane& AWaterPlane) const;
  bool Immersed(const TMPlane& AWaterPlane) const;

  void EvaluateEquilibriumPosition(const THydrostaticsSummary& AHydrostatics);
  // Runs CalculateImmersionAngle when the series holds more than one result and its equilibrium
  // is found; otherwise the previous results stay.
  void EvaluateImmersionAngle(const THydrostaticsData* AHydrostaticsData);
  // The search for the first immersion over the heel series from the equilibrium (between records
  // AIndex and AIndex + 1, at AEquilibriumHeel): upwards, then downwards; the crossing of smaller
  // magnitude is kept, and the GZ state follows the crossing kept.
  void CalculateImmersionAngle(const THydrostaticsData& AData, int AIndex, double AEquilibriumHeel);
  void ClearEquilibriumAngle() { FImmersionAngleCalculated = false; }

  // The name and a marker at the point (and at its image when mirrored off the centreline).
  void Draw(IGraphics& View) const;
  // The same, in BelowColor when immersed at the waterplane, else AboveColor.
  void Draw(IGraphics& View, const TMPlane& AWaterplane, TColor AboveColor, TColor BelowColor) const;
  // The height marks down to the waterplane; with CriticalOnly only the lower of point and image.
  void DrawImmersion(IGraphics& View, const TMPlane& AWaterplane, bool CriticalOnly) const;
  void DrawImmersion(IGraphics& View, const TMPlane& AWaterplane, TColor AboveColor, TColor BelowColor,
                     bool CriticalOnly) const;
  // The mark on a GZ chart at the immersion angle, when the point immerses under heel.
  void Draw(const TZtGraphModel& AGraph, TZtCanvas& ACanvas) const;

  // One line: "type,x,y,z,mirrored,name" (the name may hold commas).
  void ReadFromFile(std::istream& F);
  void WriteToFile(std::ostream& F) const;
  std::string Text() const;
  void SetText(const std::string& ALine);

private:
  std::string FName;
  TStabilityReferencePointType FPointType = spReference;
  double FX = 0, FY = 0, FZ = 0;
  TStabilityPointImmersionState FImmersionState = isNotImmersed;
  bool FMirrored = false;
  bool FImmersionAngleCalculated = false;
  double FDistanceToWaterplane = 0;
  double FImmersionAngle = 0;
  double FGZLever = 0;
  int FGZState = 0;
};

// The owning list of points, with the one nearest the water at equilibrium and the one that
// immerses first under heel.
class TPointsOfInterest {
public:
  TPointsOfInterest() = default;
  TPointsOfInterest(const TPointsOfInterest&) = delete;
  TPointsOfInterest& operator=(const TPointsOfInterest&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "TPointsOfInterest.GetPoint - List index out of bounds (<index>)".
  TPointOfInterest* GetPoint(int Index) const;
  TPointOfInterest* First() const { return GetPoint(0); }
  TPointOfInterest* Last() const { return GetPoint(Count() - 1); }

  // "Point1", or the next free name after it (names compared without regard to case).
  TPointOfInterest* Add();
  // Names given here are taken as they are.
  TPointOfInterest* Add(const std::string& AName);
  TPointOfInterest* Add(double X, double Y, double Z);
  TPointOfInterest* Add(const TMVector& APosition);
  TPointOfInterest* Add(const std::string& AName, const TMVector& APosition);
  void Delete(int Index);
  void Delete(const std::string& AName);
  void Clear();
  bool Contains(const std::string& AName) const { return IndexOf(AName) >= 0; }
  int IndexOf(const std::string& AName) const;
  int IndexOf(const TPointOfInterest* APoint) const;

  // The point of the smallest height, the first on a tie; nullptr for an empty list.
  TPointOfInterest* CriticalPoint(const TMPlane& AWaterplane) const;
  TPointOfInterest* CriticalPointEquilibrium() const { return FCriticalPointEqulibrium; }
  TPointOfInterest* CriticalPointImmersion() const { return FCriticalPointImmersion; }

  void EvaluateEquilibriumPosition(const THydrostaticsSummary& AHydrostatics);
  // The equilibrium evaluation must have run before.
  void EvaluateImmersionAngle(const THydrostaticsData* AHydrostaticsData);
  void ClearEquilibriumAngle();

  void Draw(IGraphics& View) const;
  void Draw(IGraphics& View, const TMPlane& AWaterplane, TColor AboveColor, TColor BelowColor,
            bool CriticalOnly) const;
  void DrawImmersion(IGraphics& View, const TMPlane& AWaterplane, bool CriticalOnly) const;
  void DrawImmersion(IGraphics& View, const TMPlane& AWaterplane, TColor AboveColor, TColor BelowColor,
                     bool CriticalOnly) const;
  void Draw(const TZtGraphModel& AGraph, TZtCanvas& ACanvas, bool CriticalOnly) const;

  // "PointCount=<n>", then a line per point. Reading replaces nothing: the points are added.
  void ReadFromFile(std::istream& F);
  void WriteToFile(std::ostream& F) const;
  void SaveToFile(const std::string& AFileName) const;
  void LoadFromFile(const std::string& AFileName);

private:
  std::vector<std::unique_ptr<TPointOfInterest>> FList;
  TPointOfInterest* FCriticalPointEqulibrium = nullptr;
  TPointOfInterest* FCriticalPointImmersion = nullptr;
};

// A deck line turned into points named "Deck", optionally completed by its mirror image into one
// chain over the centreline, with its freeboard at equilibrium and its immersion angle.
class TDeckImmersion {
public:
  TDeckImmersion();
  explicit TDeckImmersion(const TPolyline& APolyline);
  ~TDeckImmersion();
  TDeckImmersion(const TDeckImmersion&) = delete;
  TDeckImmersion& operator=(const TDeckImmersion&) = delete;

  // Copies the line and rebuilds the points.
  void Assign(const TPolyline& APolyline);
  bool Mirrored() const { return FMirrored; }
  void SetMirrored(bool Value);
  // The line has points and lies on one side of the centreline, starting or ending at it.
  bool CanMirror() const;
  void Clear();

  const TPolyline& Polyline() const { return *FPolyline; }
  const TPointsOfInterest& Points() const { return *FPointsOfInterest; }
  TPointOfInterest* CriticalPointEquilibrium() const { return FPointsOfInterest->CriticalPointEquilibrium(); }
  TPointOfInterest* CriticalPointImmersion() const { return FPointsOfInterest->CriticalPointImmersion(); }
  double DistanceToWaterplane() const { return FDistanceToWaterplane; }
  // Radians; 9999 when cleared or when the deck never immerses.
  double ImmersionAngle() const { return FImmersionAngle; }
  TStabilityPointImmersionState ImmersionState() const { return FImmersionState; }
  bool ImmersionAngleCalculated() const { return FImmersionAngleCalculated; }

  void EvaluateEquilibriumPosition(const THydrostaticsSummary& AHydrostatics);
  void EvaluateImmersionAngle(const THydrostaticsData* AHydrostaticsData);
  void ClearEquilibriumAngle();

  void Draw(IGraphics& View) const;
  void Draw(IGraphics& View, const TMPlane& AWaterplane, TColor AboveColor, TColor BelowColor) const;
  // The coloured deck, and the freeboard of its lowest point when no point is immersed.
  void DrawImmersion(IGraphics& View, const TMPlane& AWaterplane, TColor AboveColor, TColor BelowColor) const;
  void Draw(const TZtGraphModel& AGraph, TZtCanvas& ACanvas) const;

  static constexpr double ClearedImmersionAngle = 9999;

private:
  void BuildDeckPoints();

  std::unique_ptr<TPolyline> FPolyline;
  std::unique_ptr<TPointsOfInterest> FPointsOfInterest;
  double FDistanceToWaterplane = 0;
  double FImmersionAngle = ClearedImmersionAngle;
  TStabilityPointImmersionState FImmersionState = isNotImmersed;
  bool FImmersionAngleCalculated = false;
  bool FMirrored = false;
};

} // namespace hulvane
