#pragma once
// A lines file: named curves in station, waterline, buttock or named planes, with points given by
// frame number and distance or tied to earlier curves where those cross the curve's plane. The
// reader and the writer of the file; longitudinal positions go through a frame table.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetOptions.h"
#include "foundation/ObjectBase.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TFrames;
class TPolyline;
class TSeasafe;
class TSeasafeCurve;
class TSeasafePoint;

enum TSeasafeCurveTangent : uint8_t { ctNone, ctTangent, ctKnuckle };
enum TSeasafePointOption : uint8_t { poKnuckled, poLinear };
using TSeasafePointOptions = TCNSet<TSeasafePointOption, uint8_t>;
enum TSeasafeReferencePlane : uint8_t { prNone, prX, prY, prZ };
enum TSeasafePlaneOrientation : uint8_t { poNone, poXY, poYZ, poXZ, poExplicit };

class TSeasafeFrames : public TObject {
public:
  TSeasafeFrames();
  ~TSeasafeFrames() override;
  TFrames& Frames() const { return *FFrames; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& AName) { FName = AName; }

private:
  std::unique_ptr<TFrames> FFrames;
  std::string FName;
};

class TSeasafeFrameList {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TSeasafeFrames* GetFrames(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TSeasafeFrames* GetFramesByName(const std::string& AName) const;
  TSeasafeFrames* Add(std::unique_ptr<TSeasafeFrames> AFrames);
  void Clear() { FList.clear(); }

private:
  std::vector<std::unique_ptr<TSeasafeFrames>> FList;
};

class TSeasafePlane : public TObject {
public:
  TMPlane FPlane;
  std::string FName;
  bool FSaved = false;
};

class TSeasafePlanes {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TSeasafePlane* GetPlane(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TSeasafePlane* GetPlaneByName(const std::string& AName) const;
  TSeasafePlane* Add(std::unique_ptr<TSeasafePlane> APlane);
  void Clear() { FList.clear(); }

private:
  std::vector<std::unique_ptr<TSeasafePlane>> FList;
};

// The point lies where the referenced curve crosses the plane X, Y or Z = position.
class TSeasafePointReference {
public:
  explicit TSeasafePointReference(TSeasafePoint* APoint) : FPoint(APoint) {}
  TSeasafeCurve* Curve() const { return FCurve; }
  TSeasafeReferencePlane Plane() const { return FPlane; }
  double Position() const { return FPosition; }
  // Sets all three for a principal plane and a curve, else clears the reference.
  void Reference(TSeasafeCurve* ACurve, TSeasafeReferencePlane APlane, double APosition);
  void Clear() { Reference(nullptr, prNone, 0); }
  // Empty (and the reference cleared) when incomplete.
  std::string Name();
  // The zero plane (and the reference cleared) when incomplete.
  TMPlane IntersectionPlane();
  // The reference plane is parallel to the plane of the point's curve.
  bool IntersectUsingCurvePlane() const;

private:
  TSeasafePoint* FPoint;
  TSeasafeCurve* FCurve = nullptr;
  TSeasafeReferencePlane FPlane = prNone;
  double FPosition = 0;
};

class TSeasafePlaneReference {
public:
  explicit TSeasafePlaneReference(TSeasafeCurve* ACurve) : FCurve(ACurve) {}
  TSeasafePlaneOrientation Orientation() const { return FOrientation; }
  // Only poNone to poXZ; leaving poExplicit drops the plane; poNone also sets the position 0.
  void SetOrientation(TSeasafePlaneOrientation AValue);
  double Position() const { return FPosition; }
  // Kept for the principal orientations, else 0.
  void SetPosition(double AValue);
  // The zero plane for none; a poExplicit without a plane falls back to poNone.
  TMPlane Plane();
  TSeasafePlane* PlaneReference() const { return FPlaneReference; }
  void SetPlaneReference(TSeasafePlane* APlane);
  std::string PlaneName() const;
  // The model's plane of that name, when there is one.
  void SetPlaneName(const std::string& AName);

private:
  TSeasafeCurve* FCurve;
  TSeasafePlaneOrientation FOrientation = poNone;
  double FPosition = 0;
  TSeasafePlane* FPlaneReference = nullptr;
};

class TSeasafePoint : public TObject {
public:
  TSeasafePoint() : FReference(std::make_unique<TSeasafePointReference>(this)) {}
  TSeasafeCurve* Curve() const { return FCurve; }
  const TMVector& Position() const { return FPosition; }
  // Also clears the reference.
  void SetPosition(const TMVector& AValue);
  TSeasafePointOptions Options() const { return FOptions; }
  void SetOptions(TSeasafePointOptions AValue) { FOptions = AValue; }
  TSeasafePointReference& Reference() const { return *FReference; }
  bool IsReferencePoint() const { return FReference->Plane() != prNone; }

private:
  friend class TSeasafeCurve;
  TSeasafeCurve* FCurve = nullptr;
  TMVector FPosition;
  TSeasafePointOptions FOptions;
  std::unique_ptr<TSeasafePointReference> FReference;
};

class TSeasafeCurve : public TObject {
public:
  TSeasafeCurve() : FPlane(std::make_unique<TSeasafePlaneReference>(this)) {}
  TSeasafe* Seasafe() const { return FSeasafe; }
  int Count() const { return static_cast<int>(FList.size()); }
  TSeasafePoint* GetPoint(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TSeasafePoint* Add(std::unique_ptr<TSeasafePoint> APoint);
  TSeasafePoint* Add(const TMVector& APosition, TSeasafePointOptions AOptions);
  void Delete(int Index);
  void Delete(TSeasafePoint* APoint);
  // Frees the points; the plane orientation becomes poNone.
  void Clear();
  const std::string& Name() const { return FName; }
  void SetName(const std::string& AName) { FName = AName; }
  TSeasafeCurveTangent Tangent() const { return FTangent; }
  void SetTangent(TSeasafeCurveTangent AValue) { FTangent = AValue; }
  TSeasafePlaneReference& Plane() const { return *FPlane; }

private:
  friend class TSeasafeCurves;
  TSeasafe* FSeasafe = nullptr;
  std::vector<std::unique_ptr<TSeasafePoint>> FList;
  std::string FName;
  TSeasafeCurveTangent FTangent = ctNone;
  std::unique_ptr<TSeasafePlaneReference> FPlane;
};

class TSeasafeCurves {
public:
  explicit TSeasafeCurves(TSeasafe* ASeasafe) : FSeasafe(ASeasafe) {}
  int Count() const { return static_cast<int>(FList.size()); }
  TSeasafeCurve* GetCurve(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TSeasafeCurve* GetCurveByName(const std::string& AName) const;
  TSeasafeCurve* Add(std::unique_ptr<TSeasafeCurve> ACurve);
  void Delete(TSeasafeCurve* ACurve);
  void Clear() { FList.clear(); }

private:
  TSeasafe* FSeasafe;
  std::vector<std::unique_ptr<TSeasafeCurve>> FList;
};

class TSeasafe : public TObject {
public:
  TSeasafe();
  ~TSeasafe() override;
  TSeasafe(const TSeasafe&) = delete;
  TSeasafe& operator=(const TSeasafe&) = delete;

  TSeasafeFrameList& FrameDefinitions() { return FFrameDefintions; }
  TSeasafeFrames* CurrentFrames() const { return FCurrentFrames; }
  void SetCurrentFrames(TSeasafeFrames* AFrames) { FCurrentFrames = AFrames; }
  TSeasafeCurves& Curves() { return FCurves; }
  TSeasafePlanes& Planes() { return FPlanes; }
  double LBP() const { return FLBP; }
  void SetLBP(double AValue) { FLBP = AValue; }

  void Clear();
  // Clears the model and reads the file; a number that is no number raises and keeps what was read.
  void LoadFromFile(const std::string& AFileName);
  void LoadFromStrings(const std::vector<std::string>& ALines);
  void SaveToFile(const std::string& AFileName);
  std::vector<std::string> SaveToStrings();

  // A copy of the frame table under a unique name; current when none is.
  TSeasafeFrames* Add(const TFrames& AFrames, const std::string& AName);
  // A curve from the polyline's points (none for an empty polyline), named after "Polyline1".
  TSeasafeCurve* Add(const TPolyline& APolyline);
  // The name, or while a curve bears it, the name with its trailing number incremented.
  std::string UniqueCurveName(const std::string& AName) const;

  // "f D d" of the nearest frame and the distance from it ("f" alone below 0.001); "0 D x" without
  // a current frame definition.
  std::string FormatFramePosition(double AX) const;
  // The fractional frame number; "?" without a current frame definition.
  std::string FormatFrameNumber(double AX) const;
  // X(f) + d of the current frame definition; the plain f + d without one.
  double FramePosition(double AFrame, double ADistance) const;

private:
  TSeasafeFrameList FFrameDefintions;
  TSeasafeFrames* FCurrentFrames = nullptr;
  TSeasafeCurves FCurves;
  TSeasafePlanes FPlanes;
  double FLBP = 0;
};

// Letter codes of the file.
std::string SeasafeTangentCode(TSeasafeCurveTangent ATangent);
TSeasafeCurveTangent SeasafeTangentOfCode(const std::string& ACode);
std::string SeasafeOptionsCode(TSeasafePointOptions AOptions);
TSeasafePointOptions SeasafeOptionsOfCode(const std::string& ACode);

} // namespace hulvane
