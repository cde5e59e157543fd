#pragma once
// Input files of the thin-ship wave-resistance program (".mlt"): run parameters one value a line,
// each line's text after "#" a comment, with the hull's half-breadths on a regular grid of
// equally spaced stations and waterlines in the middle. The model reads every value to reach the
// grid and the values after it.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace hulvane {

class TMichletPoint {
public:
  double FY = 0;
};

// NumU stations by NumV waterlines; point (I, J) at I + J * NumU.
class TMichletGrid {
public:
  // The largest count of stations or waterlines read (a file asking for more is refused).
  static constexpr int MaxCount = 1000;
  int NumU() const { return FNumU; }
  int NumV() const { return FNumV; }
  // A new count frees every point and makes NumU x NumV points of half-breadth 0.
  void SetNumU(int Value);
  void SetNumV(int Value);
  TMichletPoint& GetPoint(int I, int J);
  const TMichletPoint& GetPoint(int I, int J) const;

private:
  void Resize();
  std::vector<TMichletPoint> FList;
  int32_t FNumU = 0;
  int32_t FNumV = 0;
};

class TMichletSpeedAngle {
public:
  double FSpeed = 0;
  double FAngle = 0;
};

class TMichletSpeedAngleList {
public:
  void Add(double ASpeed, double AAngle) { FList.push_back(TMichletSpeedAngle{ASpeed, AAngle}); }
  void Delete(int Index) { FList.erase(FList.begin() + Index); }
  void Clear() { FList.clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  const TMichletSpeedAngle& GetSpeedAngle(int Index) const { return FList.at(static_cast<size_t>(Index)); }

private:
  std::vector<TMichletSpeedAngle> FList;
};

class TMichletSectorialOutput {
public:
  double FR0 = 0, FR1 = 0, FBeta = 0;
  int32_t FNr = 0, FNBeta = 0;
  void Assign(const TMichletSectorialOutput& A) { *this = A; }
};

class TMichletRectangularOutput {
public:
  double FX0 = 0, FX1 = 0, FY0 = 0, FY1 = 0;
  int32_t FNWX = 0, FNWY = 0;
  void Assign(const TMichletRectangularOutput& A) { *this = A; }
};

class TMichletBeachesWalls {
public:
  double FX0 = 0, FX1 = 0, FY0 = 0, FZ0 = 0, FZ1 = 0, FSlope = 0;
  int32_t FNbx = 0, FNbz = 0;
};

enum TMichletSkinFriction : uint8_t { msfNone, msfITTC1957, msfGrigson };
enum TMichletPressureSignature : uint8_t { mpsNone, mpsSlenderBody };

struct TMichletLoadParameters {
  double FP1 = 0, FP2 = 0, FP3 = 0;
};

class TMichletFile {
public:
  // Reads the whole file. A value that does not convert (or a file that ends early) raises the
  // conversion error with the number of the line.
  void LoadFromFile(const std::string& AFileName);
  void LoadFromStream(std::istream& F);
  // Writes the values in the order they are read, one a line with its name after "#", the
  // offsets one station a line; numbers with "." and up to 10 significant digits.
  void SaveToFile(const std::string& AFileName) const;
  void SaveToStream(std::ostream& F) const;

  int32_t FInputFileType = 0, FInputFileSubType = 0, FOutputFileType = 0, FOutputFileSubType = 0;
  int32_t FCourseParticulars = 0, FNumberofHulls = 0;
  double FGravitationalAcceleration = 0, FWaterDensity = 0, FWaterKinematicViscosity = 0;
  double FBaseEddyKinematicViscosity = 0, FWaterDepth = 0, FAirDensity = 0, FAirKinematicViscosity = 0;
  double FWindSpeed = 0, FWindDirection = 0, FMinimumSpeed = 0, FMaximumSpeed = 0;
  int32_t FNumberOfSpeeds = 0, FLeewayParameters = 0, FWaveDragNTheta = 0;
  TMichletSkinFriction FSkinFrictionMethod = msfNone;
  double FViscousDragFormFactor = 0, FWaveDragFormFactor = 0;
  TMichletPressureSignature FPressureSignatureMethod = mpsNone;
  int32_t FShipLoadingType = 0;
  TMichletLoadParameters FShipLoadingParameters;
  TMichletSectorialOutput FSectorialOutput;
  TMichletRectangularOutput FRectangularOutput;
  TMichletBeachesWalls FBeachesAndWalls;
  TMichletGrid FHull;
  double FDisplacementVolume = 0, FLength = 0, FDraught = 0, FLongitudinalSeparation = 0, FLateralSeparation = 0;
  int32_t FHullLoadingType = 0;
  TMichletLoadParameters FHullLoadingParameters;
  int32_t FTrimMethod = 0, FSinkageMethod = 0, FHeelMethod = 0;
  TMichletSpeedAngleList FTrims, FSinkages, FHeels;
  int32_t FAppendages = 0, FOtherParticulars = 0;
};

} // namespace hulvane
