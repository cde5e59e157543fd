#pragma once
// The developable surface between two B-spline curves: straight rulings join a point of the first
// curve to a point of the second so that the tangent plane stays the same along each ruling, which
// lets the surface be unrolled flat without stretching. The surface keeps copies of its curves, a
// sampled derivative table per curve, the 3D rulings, the flat pattern and a B-spline surface
// fitted through the rulings (the last two built when first asked for), and has a text file of its
// own that holds the two curves.
//
// Every march and iteration here has a bound: the analysis of a curve, the march along the curves,
// the end extensions, both Newton searches of the ruling solver and the bisections of planar runs.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ObjectBase.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;
class TBSpline;
class TBSplineSurface;
class TPolygonList;
class TPolylineList;

enum TDevSurfCurveDerivativePointType : uint8_t { ptNormal, ptStraight, ptKnuckle, ptEnd };
enum TDevSurfRulingLineType : uint8_t { rlDevelopable, rlPlanar, rlUndevelopable, rlCoincidence };
enum TDevelopableSurfaceExtension : uint8_t { seQuadratic, seCubic };

// Drawing colours of the ruling types; a coincidence ruling keeps the current colour.
inline constexpr TColor DevelopableRulingColor = 65280;   // green
inline constexpr TColor PlanarRulingColor = 8421504;      // grey
inline constexpr TColor UndevelopableRulingColor = 255;   // red

struct TDevSurfCurveDerivativePoint {
  double T = 0;
  double dT = 0; // the parameter step that corresponds to the sampling length here
  TCurveDerivatives Derivatives;
  TDevSurfCurveDerivativePointType PointType = ptNormal;
};

struct TDevSurfRulingLine {
  double T1 = 0, T2 = 0;
  TMVector P1, P2;
  TMVector Normal; // unit surface normal along the ruling, or zero
  TDevSurfRulingLineType LineType = rlDevelopable;
};

struct TDevSurfRulingResult {
  TDevSurfRulingLine Line;
  bool Planar = false;
  TMPlane Plane;
  bool Valid = false;
};

// The sampled derivatives of one curve, strictly increasing in T. The curve is not owned.
class TDevSurfCurveDerivatives {
public:
  TDevSurfCurveDerivatives() = default;

  void Clear() { FList.clear(); }
  // Appends a copy only when the table is empty or AP's T is above the last T.
  void Add(const TDevSurfCurveDerivativePoint& AP);
  int Count() const { return static_cast<int>(FList.size()); }
  // Raise "List index out of bounds (Index)" outside the table.
  TDevSurfCurveDerivativePoint GetPoint(int Index) const;
  TDevSurfCurveDerivativePoint First() const { return GetPoint(0); }
  TDevSurfCurveDerivativePoint Last() const { return GetPoint(Count() - 1); }
  TBSpline* Curve() const { return FCurve; }

  // The sample nearest T (a tie takes the lower one); 0 for an empty table.
  int IndexOf(double T) const;
  // Move T to a neighbouring sample and return its index (-1 for an empty table).
  int Dec(double& T, int Decrement) const;
  int Inc(double& T, int Increment) const;
  // The dT of the sample nearest T (0 for an empty table).
  double dT(double T) const;
  // The ends of the run of samples around T whose tangents lie in the plane; false and OutT = -1
  // when neither the sample at T nor the next one does.
  bool FindPlanarStart(const TMPlane& APlane, double T, double& OutT) const;
  bool FindPlanarEnd(const TMPlane& APlane, double T, double& OutT) const;
  // Rebuilds the table for the curve (kept, not owned).
  void Analyse(TBSpline* ACurve);
  // The line through the samples and a handle at each by its type.
  void Draw(IGraphics& View) const;

private:
  bool InPlane(const TMVector& Qd, const TMPlane& APlane) const;

  TBSpline* FCurve = nullptr;
  std::vector<TDevSurfCurveDerivativePoint> FList;
};

// An ordered list of rulings: the 3D rulings of a surface or its flat pattern.
class TDevelopableSurfaceRulings {
public:
  TDevelopableSurfaceRulings() = default;

  void Clear() { FList.clear(); }
  void Add(const TDevSurfRulingLine& ALine) { FList.push_back(ALine); }
  void InsertFirst(const TDevSurfRulingLine& ALine) { FList.insert(FList.begin(), ALine); }
  void Assign(const TDevelopableSurfaceRulings& ARulings);
  int Count() const { return static_cast<int>(FList.size()); }
  // Raise "List index out of bounds (Index)" outside the list.
  TDevSurfRulingLine GetRuling(int Index) const;
  TDevSurfRulingLine First() const { return GetRuling(0); }
  TDevSurfRulingLine Last() const { return GetRuling(Count() - 1); }
  TDevSurfRulingLine& RulingRef(int Index) { return FList.at(static_cast<size_t>(Index)); }

  // The box of every P1 and P2 (a cleared box when empty).
  TMaxMin Size() const;
  // The first and last ruling, then the polylines through all P1 and all P2.
  void OutLine(TPolylineList& APolylineList) const;
  // One two-point polyline per ruling (coloured by type when ColorState), then the two edges.
  void RulingLines(TPolylineList& APolylineList, bool ColorState) const;
  // A new list like RulingLines with colours, also for fewer than two rulings.
  std::unique_ptr<TPolylineList> PolylineList() const;
  // Triangles between consecutive rulings, 20 steps along each, with vertex normals.
  std::unique_ptr<TPolygonList> PolygonList() const;
  // The plate of the given thickness: both faces and the two edge bands, no vertex normals.
  std::unique_ptr<TPolygonList> PolygonList(double Thickness) const;

  void Draw(IGraphics& View) const;
  void DrawNoColor(IGraphics& View) const;
  void DrawOutline(IGraphics& View) const;
  void DrawNormals(IGraphics& View, double Scale, bool Normalise) const;

  bool Mirrored() const { return FMirrored; }
  void SetMirrored(bool Value) { FMirrored = Value; }

  // The extents of a flat pattern: 0 and its width and height once unrolled.
  double FMinX = 0, FMinY = 0, FMaxX = 0, FMaxY = 0;

private:
  void DrawEdges(IGraphics& View) const;

  std::vector<TDevSurfRulingLine> FList;
  bool FMirrored = false;
};

// The colour a ruling type is drawn in; -1 for a coincidence ruling (it keeps the current colour).
TColor RulingTypeColor(TDevSurfRulingLineType AType);

class TDevelopableSurface : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TDevelopableSurface", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // An empty surface: no curves, tables, rulings or fitted surface.
  TDevelopableSurface();
  // Generate with the two curves.
  TDevelopableSurface(const TBSpline& ACurve1, const TBSpline& ACurve2);
  ~TDevelopableSurface() override;
  TDevelopableSurface(const TDevelopableSurface&) = delete;
  TDevelopableSurface& operator=(const TDevelopableSurface&) = delete;

  // The extension, then Generate with the other surface's curves (nothing more when it has none).
  void Assign(const TDevelopableSurface& ASurface);
  // Builds tables and rulings from copies of the two curves.
  void Generate(const TBSpline& ACurve1, const TBSpline& ACurve2);

  // The curve's derivatives, continued beyond its parameter range by the extension.
  TCurveDerivatives CurveDerivatives(TBSpline& ACurve, double T) const;
  // The ruling through parameter T of curve 1 or 2; any other curve number is invalid.
  TDevSurfRulingResult RulingLine(int CurveNo, double T);

  // Builds the flat pattern.
  void Undevelop();
  // A new B-spline surface fitted through the rulings (nullptr when the fit cannot complete).
  std::unique_ptr<TBSplineSurface> FitSurface();
  // Fits once and keeps the result.
  TBSplineSurface* Surface();
  void GenerateSurface();

  std::unique_ptr<TPolygonList> DevelopedPolygons() const;
  std::unique_ptr<TPolylineList> DevelopedPolylines() const;
  std::unique_ptr<TPolylineList> UndevelopedPolylines();
  void Outline(TPolylineList& APolylineList) const;
  void RulingLines(TPolylineList& APolylineList, bool ColorState) const;
  TMaxMin Size() const;
  double SelectByPoint(const TPoint& AScreenPoint, IGraphics& View) const;
  bool SelectByRect(const TRect& AScreenRect, IGraphics& View) const;

  void DrawCurves(IGraphics& View) const;
  void Draw(IGraphics& View) const;
  void DrawUndeveloped(IGraphics& View) const;

  // The two curves and the surface block; raises the file errors of the text blocks.
  void SaveToFile(const std::string& AFileName) const;
  void WriteToStream(std::ostream& F) const;

  TBSpline* Curve1() const { return FCurves[0].get(); }
  TBSpline* Curve2() const { return FCurves[1].get(); }
  const TDevSurfCurveDerivatives* DerivativeTable(int Index) const { return FCurvesDerivativeTable[Index].get(); }
  TDevelopableSurfaceRulings* DevelopedRulings() const { return FDevelopedRulings.get(); }
  TDevelopableSurfaceRulings* UndevelopedRulings() const { return FUnDevelopedRulings.get(); }
  TDevelopableSurfaceExtension Extension() const { return FExtension; }
  void SetExtension(TDevelopableSurfaceExtension Value) { FExtension = Value; }
  // Stores copies of the curves without generating (the file reader's road).
  void SetCurves(const TBSpline& ACurve1, const TBSpline& ACurve2);

private:
  // Lets the tests reach the march's gap filling directly.
  friend struct TDevelopableSurfaceTestAccess;

  struct TMarchState {
    double T1 = 0, T2 = 0;
    double MaxT1 = 0, MaxT2 = 0;
    int Drive = 2;
    TDevSurfRulingResult Ruling;
    int Status = 2;
  };
  enum TWhere { wFirst, wLast };

  // Solves the ruling from curve CurveIndex (0 or 1) at T.
  TDevSurfRulingResult SolveRuling(int CurveIndex, double T);
  void ClipRulingToEnds(TDevSurfRulingLine& ALine) const;
  void AddRuling(TWhere Where, TDevSurfRulingLineType AType, double T1, double T2);
  TMarchState FillRulings(TWhere Where, const TMarchState& A, const TMarchState& B, TDevSurfRulingLineType AType);
  TMarchState MarchStep(const TMarchState& Src);
  bool AdvanceMarch(TMarchState& State) const;
  double ExtensionStepFloor(int ADrive) const;
  void ExtendStart(const TMarchState& S0);
  void ExtendEnd(const TMarchState& E);
  void Place(TWhere Where, const TDevSurfRulingLine& ALine);

  std::unique_ptr<TBSpline> FCurves[2];
  std::unique_ptr<TDevSurfCurveDerivatives> FCurvesDerivativeTable[2];
  std::unique_ptr<TDevelopableSurfaceRulings> FDevelopedRulings;
  std::unique_ptr<TDevelopableSurfaceRulings> FUnDevelopedRulings;
  std::unique_ptr<TBSplineSurface> FSurface;
  TDevelopableSurfaceExtension FExtension = seQuadratic;
};

// "seQuadratic" or "seCubic".
std::string DevelopableSurfaceExtensionName(TDevelopableSurfaceExtension AExtension);

// Reads the surface's own file: its curves and extension, without rulings (the caller generates).
// nullptr when there is neither a surface block nor exactly two curves. Raises "File does not
// contain any BSplines", "Developable Surface File does not contain two BSpline curves", and an
// EReadError naming the line for a damaged curve block or extension.
std::unique_ptr<TDevelopableSurface> LoadDevelopableSurfaceFromFile(const std::string& AFileName);
std::unique_ptr<TDevelopableSurface> LoadDevelopableSurfaceFromStream(std::istream& F);

} // namespace hulvane
