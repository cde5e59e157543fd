#pragma once
// The geometry definition text of named points, curves and surfaces: a curve lies on a location
// surface (usually a principal plane), its points are two-dimensional coordinates in a coordinate
// plane or references to earlier curves, and a surface is a patch through named curves. The reader
// resolves names while it reads (so a definition can use only what came before) and keeps every
// problem as a message on the object it concerns; it never stops for a fault in the text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ObjectBase.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TFrames;
class TTrackInfo;
class TNapa;
class TNapaCurve;
class TNapaPoint;
class TNapaPoints;
class TNapaSurface;

enum TNapaLocationSurfaceKind : uint8_t {
  skPrinciplePlaneX,
  skPrinciplePlaneY,
  skPrinciplePlaneZ,
  skPrinciplePlaneXReference,
  skPrinciplePlaneYReference,
  skPrinciplePlaneZReference,
  skPlane,
  skCurve
};
enum TNapaCurveReferenceType : uint8_t {
  nrNone,
  nrLocationSurface,
  nrExplictPlane,
  nrLessThanPlane,
  nrGreaterThanPlane,
  nrCurveIntersection
};
enum TNapaPointTangentkind : uint8_t { ntNone, ntAngle, ntRelaxed };
// The snapping constraints already own "scNone": the side conditions keep their unit's name.
namespace Napa {
enum TNapaCurveSideCondition : uint8_t { scNone, scMainFrame, scParallel, scKnuckle };
}
using Napa::TNapaCurveSideCondition;
enum TNapaSurfaceType : uint8_t { stUndefined, stPatch, stCombination };

// A number as the writer puts it: "." whatever the locale, the shortest text that reads back to
// the same double (a decimal comma would split items, four digits would move points).
std::string NapaNumber(double AValue);
// The items of a definition: separated by blanks or commas outside parentheses; empty ones dropped.
std::vector<std::string> NapaItems(std::string_view AText);

class TNapaNamedPoint : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TNapaNamedPoint", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TNapa* Napa() const { return FNapa; }
  const std::string& Name() const { return FName; }
  const TMVector& Position() const { return FPosition; }
  std::string Definition() const;
  void SetDefinition(const std::string& AText);
  double ParseCoordinate(const std::string& AText);
  // "(x, y, z)"; the origin and a message when malformed.
  TMVector ParsePosition(const std::string& AText);

private:
  friend class TNapaNamedPoints;
  TNapa* FNapa = nullptr;
  std::string FName;
  TMVector FPosition{};
};

class TNapaNamedPoints {
public:
  explicit TNapaNamedPoints(TNapa* ANapa) : FNapa(ANapa) {}
  TNapaNamedPoint* Add(std::unique_ptr<TNapaNamedPoint> APoint);
  void Clear() { FList.clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  TNapaNamedPoint* GetPoint(int Index) const { return FList.at(Index).get(); }
  TNapaNamedPoint* GetPointByName(std::string_view AName) const;
  bool Contains(std::string_view AName) const { return GetPointByName(AName) != nullptr; }

private:
  TNapa* FNapa;
  std::vector<std::unique_ptr<TNapaNamedPoint>> FList;
};

class TNapaPointTangent : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TNapaPointTangent", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TNapaPointTangent(TNapaPoint* APoint) : FPoint(APoint) {}
  TNapaPoint* Point() const { return FPoint; }
  TNapaPointTangentkind Kind() const { return FKind; }
  void SetKind(TNapaPointTangentkind AKind) { FKind = AKind; }
  double Angle() const { return FAngle; }
  void SetAngle(double AAngle) { FAngle = AAngle; }
  // AIsLast selects the written form "a/" (last) or "/a" (next).
  std::string Definition(bool AIsLast) const;
  void SetDefinition(const std::string& AText);
  bool IsX() const;
  bool IsY() const;
  bool IsZ() const;
  bool IsOrthogonal() const;

private:
  TOrthogonalPlane ListPlane() const;
  TNapaPoint* FPoint;
  TNapaPointTangentkind FKind = ntNone;
  double FAngle = 0;
};

class TNapaCurveReference : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TNapaCurveReference", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TNapaCurveReference(TNapaPoint* APoint) : FPoint(APoint) { Clear(); }
  void Clear();
  TNapaCurveReferenceType Kind() const { return FKind; }
  void SetKind(TNapaCurveReferenceType AKind) {
    if (AKind == nrNone) Clear();
  }
  TNapaCurve* Curve1() const { return FCurve1; }
  TNapaCurve* Curve2() const { return FCurve2; }
  TOrthogonalPlane Plane() const { return FPlane; }
  double Position() const { return FPosition; }
  TMPlane IntersectionPlane() const;
  std::string Definition() const;
  void SetDefinition(const std::string& AText);

private:
  friend class TNapaPoints;
  TNapaCurve* FindCurve(const std::string& AName);
  TNapaPoint* FPoint;
  TNapaCurveReferenceType FKind = nrNone;
  TNapaCurve* FCurve1 = nullptr;
  TNapaCurve* FCurve2 = nullptr;
  TOrthogonalPlane FPlane = opXYZ;
  double FPosition = -1;
};

class TNapaPoint : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TNapaPoint", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TNapaPoint(TNapaPoints* APoints);
  TNapaPoints* Points() const { return FPoints; }
  TNapaPointTangent& LastTangent() const { return *FLastTangent; }
  TNapaPointTangent& NextTangent() const { return *FNextTangent; }
  TNapaCurveReference& Reference() const { return *FReference; }
  double U() const { return FU; }
  double V() const { return FV; }
  void SetUV(double AU, double AV) {
    FU = AU;
    FV = AV;
  }
  std::string Definition() const;
  void SetDefinition(const std::string& AText);
  // The point on its curve's location plane (the origin when it has none).
  TMVector Position() const;

private:
  TNapaPoints* FPoints;
  std::unique_ptr<TNapaPointTangent> FLastTangent;
  std::unique_ptr<TNapaPointTangent> FNextTangent;
  std::unique_ptr<TNapaCurveReference> FReference;
  double FU = 0;
  double FV = 0;
};

class TNapaPoints : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TNapaPoints", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TNapaPoints(TNapaCurve* ACurve) : FCurve(ACurve) {}
  TNapaCurve* Curve() const { return FCurve; }
  int Count() const { return static_cast<int>(FList.size()); }
  TNapaPoint* GetPoint(int Index) const { return FList.at(Index).get(); }
  TOrthogonalPlane Plane() const { return FPlane; }
  void SetPlane(TOrthogonalPlane APlane);
  bool IsPolyline() const { return FIsPolyline; }
  // The list's plane takes U and V from the point; with no coordinate plane nothing is added.
  TNapaPoint* Add(const TMVector& APoint);
  TNapaPoint* AddReference(TNapaCurve* ACurve);
  TNapaPoint* AddReference(TNapaCurve* ACurve, TOrthogonalPlane APlane, double APosition);
  TNapaPoint* AddReference(TNapaCurve* ACurve1, TNapaCurve* ACurve2);
  std::string Definition() const;
  void SetDefinition(const std::string& AText);
  // True for the curve's own points list (not the one a curved location surface holds).
  bool IsCurvePoints() const;

private:
  TNapaPoint* NewPoint();
  TNapaCurve* FCurve;
  TOrthogonalPlane FPlane = opXYZ;
  bool FIsPolyline = false;
  std::vector<std::unique_ptr<TNapaPoint>> FList;
};

class TNapaLocationSurface : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TNapaLocationSurface", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TNapaLocationSurface(TNapaCurve* ACurve) : FCurve(ACurve) {}
  TNapaCurve* Curve() const { return FCurve; }
  TNapaLocationSurfaceKind Kind() const { return FKind; }
  void SetKind(TNapaLocationSurfaceKind AKind) { FKind = AKind; }
  double Position() const { return FPosition; }
  void SetPosition(double APosition) { FPosition = APosition; }
  TMPlane Plane() const;
  void SetPlane(const TMPlane& APlane);
  bool IsPlane() const { return FKind != skCurve; }
  TNapaPoints* Points() const { return FPoints.get(); }
  TNapaCurve* RefCurve1() const { return FRefCurve1; }
  TNapaCurve* RefCurve2() const { return FRefCurve2; }
  // Principal planes as "X 12.5"; a tilted plane that contains a principal direction in the
  // two-point form ("YZ (u, v) (u, v)"); any other plane cannot be written and raises, naming
  // the curve (an empty line would shift every later line of the block).
  std::string Definition() const;
  void SetDefinition(const std::string& AText);
  void Clear();

private:
  TNapaCurve* FCurve;
  TNapaLocationSurfaceKind FKind = skPrinciplePlaneX;
  std::unique_ptr<TNapaPoints> FPoints;
  double FPosition = 0;
  TMPlane FPlane{};
  TNapaCurve* FRefCurve1 = nullptr;
  TNapaCurve* FRefCurve2 = nullptr;
};

class TNapaCurve : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TNapaCurve", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TNapaCurve();
  TNapa* Napa() const { return FNapa; }
  void SetNapa(TNapa* ANapa) { FNapa = ANapa; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& AName) { FName = AName; }
  TNapaCurveSideCondition SideCondition() const { return FSideCondition; }
  void SetSideCondition(TNapaCurveSideCondition ACondition) { FSideCondition = ACondition; }
  TNapaLocationSurface& LocationSurface() const { return *FLocationSurface; }
  TNapaPoints& Points() const { return *FPoints; }
  void Clear();
  double ParseCoordinate(const std::string& AText);
  // "(u, v)" or "(u v)"; (0, 0) and a message when malformed.
  void ParsePlanePoint(const std::string& AText, double& AU, double& AV);
  // Records a message on this curve (for everything the curve owns).
  void Track(const TObject* AObject, const std::string& AText) const;

private:
  TNapaCurveSideCondition FSideCondition = Napa::scNone;
  TNapa* FNapa = nullptr;
  std::string FName;
  std::unique_ptr<TNapaLocationSurface> FLocationSurface;
  std::unique_ptr<TNapaPoints> FPoints;
};

// Refers to curves without owning them; a curve is held once.
class TNapaCurves {
public:
  virtual ~TNapaCurves() = default;
  virtual void Add(TNapaCurve* ACurve);
  virtual void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TNapaCurve* GetCurve(int Index) const { return FItems.at(Index); }
  TNapaCurve* GetCurveByName(std::string_view AName) const;
  int IndexOf(std::string_view AName) const;
  bool Contains(std::string_view AName) const { return IndexOf(AName) >= 0; }
  bool Contains(const TNapaCurve* ACurve) const;

protected:
  std::vector<TNapaCurve*> FItems;
};

// The model's own curves: owns them.
class TNapaCurveList : public TNapaCurves {
public:
  explicit TNapaCurveList(TNapa* ANapa) : FNapa(ANapa) {}
  ~TNapaCurveList() override { TNapaCurveList::Clear(); }
  void Add(TNapaCurve* ACurve) override;
  TNapaCurve* Add(std::unique_ptr<TNapaCurve> ACurve);
  void Clear() override;

private:
  TNapa* FNapa;
  std::vector<std::unique_ptr<TNapaCurve>> FOwned;
};

class TNapaSurfaces {
public:
  virtual ~TNapaSurfaces() = default;
  virtual void Add(TNapaSurface* ASurface);
  virtual void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TNapaSurface* GetSurface(int Index) const { return FItems.at(Index); }
  TNapaSurface* GetSurfaceByName(std::string_view AName) const;
  int IndexOf(std::string_view AName) const;
  bool Contains(std::string_view AName) const { return IndexOf(AName) >= 0; }
  bool Contains(const TNapaSurface* ASurface) const;

protected:
  std::vector<TNapaSurface*> FItems;
};

class TNapaSurfaceList : public TNapaSurfaces {
public:
  explicit TNapaSurfaceList(TNapa* ANapa) : FNapa(ANapa) {}
  ~TNapaSurfaceList() override { TNapaSurfaceList::Clear(); }
  void Add(TNapaSurface* ASurface) override;
  TNapaSurface* Add(std::unique_ptr<TNapaSurface> ASurface);
  void Clear() override;

private:
  TNapa* FNapa;
  std::vector<std::unique_ptr<TNapaSurface>> FOwned;
};

class TNapaSurface : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TNapaSurface", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TNapa* Napa() const { return FNapa; }
  void SetNapa(TNapa* ANapa) { FNapa = ANapa; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& AName) { FName = AName; }
  TNapaCurves* Curves() const { return FCurves.get(); }
  TNapaSurfaces* Surfaces() const { return FSurfaces.get(); }
  TNapaSurfaceType SurfaceType() const;
  void SetSurfaceType(TNapaSurfaceType AType);
  std::string Definition() const;
  void SetDefinition(const std::string& AText);

private:
  std::string FName;
  TNapa* FNapa = nullptr;
  std::unique_ptr<TNapaCurves> FCurves;
  std::unique_ptr<TNapaSurfaces> FSurfaces;
};

class TNapa : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TNapa", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TNapa();
  ~TNapa() override;
  TNapa(const TNapa&) = delete;
  TNapa& operator=(const TNapa&) = delete;

  TNapaNamedPoints& Points() { return *FPoints; }
  TNapaCurveList& Curves() { return *FCurves; }
  TNapaSurfaceList& Surfaces() { return *FSurfaces; }
  TTrackInfo* Info() const { return FInfo; }
  void SetInfo(TTrackInfo* AInfo) { FInfo = AInfo; }
  TFrames* Frames() const { return FFrames.get(); }

  void LoadFromFile(const std::string& AFileName);
  // Adds what the text defines to what the model holds.
  void LoadFromStrings(const std::vector<std::string>& ALines);
  void SaveToStrings(std::vector<std::string>& ALines) const;
  // The lines of SaveToStrings, ending CR LF.
  void SavetoFile(const std::string& AFileName) const;
  // Appends the text, broken after the first comma outside parentheses beyond column 80; the
  // continuation lines begin with six blanks.
  static void AddWrapped(std::vector<std::string>& ALines, const std::string& AText);
  // A message about an object of the model; without a collector it is raised instead.
  void TrackInfo(const TObject* AObject, const std::string& AObjectCaption, const std::string& AText) const;

private:
  void ReadBlock(int AKind, std::vector<std::string>& ALines);
  void ReadCurve(const std::vector<std::string>& ALines);
  void ReadFrames(const std::vector<std::string>& ALines);
  std::unique_ptr<TNapaNamedPoints> FPoints;
  std::unique_ptr<TNapaCurveList> FCurves;
  std::unique_ptr<TNapaSurfaceList> FSurfaces;
  TTrackInfo* FInfo = nullptr;
  std::unique_ptr<TFrames> FFrames;
};

// Joins the lines of one block: ";" splits a line, a trailing "," pulls in the next line.
void NapaJoinLines(std::vector<std::string>& ALines);

} // namespace hulvane
