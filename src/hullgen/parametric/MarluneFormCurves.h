#pragma once
// The yacht-hull generator's form curves: the base every form curve shares (lazy update,
// invalidation, progress texts, drawing), and the longitudinal curves solved to their own
// targets: the profile (centre-plane outline, through the waterline at its aft end), the sheer
// line (deck edge, reaching the largest half-breadth asked for), the design waterline (solved to
// its waterplane coefficient and centre of flotation) and the diagonals fitted through the points
// the special sections leave in them. The least-squares parabola extrapolates a diagonal aft to
// the transom plane.
//
// Coordinates: X from the hull's aft end (the transom bottom) to the stem head, Y the
// half-breadth, Z up from the lowest point of the keel line, the design waterline at Z = Tc. The
// waterline runs from AftOverhang = Loa - (Lwl + FwdOverhang) over 21 stations
// StationX(i) = AftOverhang + i Lwl / 20.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;
class TBSpline;
class TFormCurve;
class TPolyline;

using TFormCurveChangeEvent = std::function<void(TFormCurve* Sender)>;
using TMarluneMessageEvent = std::function<void(const std::string& AMessage)>;

inline constexpr int MarluneStationCount = 21;
inline constexpr double MarluneDegreesToRadians = 0.017453292519943295;
// The first diagonal's angle and the keel flat's angle (10 degrees), both held in single precision.
inline constexpr double MarluneFirstDiagonalAngle = 0.7853981852531433;
inline constexpr double MarluneKeelFlatAngle = 0.17453292;

// The bracketed root search every form curve solves with: as FindValueBrent, except that with
// fvoFinalEvaluation the function's last call is at the result also when the target was not
// bracketed and the better end was taken, so that the curve's state is that of the result.
double MarluneFindValue(TFindValueOptions Options, double A, double B, double Target, const TDoubleFunction& F);

class TFormCurve {
public:
  TFormCurve();
  virtual ~TFormCurve();
  TFormCurve(const TFormCurve&) = delete;
  TFormCurve& operator=(const TFormCurve&) = delete;

  // Rebuilds the curve when it is not up to date. The curve counts as up to date afterwards even
  // when the rebuild raised (the exception propagates and OnChange is not fired).
  void Update();
  // Marks the curve for a rebuild; nothing else (the generator invalidates the dependants).
  void Invalidate() { FUpdated = false; }
  bool Updated() const { return FUpdated; }
  // Update, then the box of the curve's control points.
  TMaxMin Size();
  // Updates when needed and draws the curve; with construction drawing on, also a handle at every
  // control point; when mirrored, also a copy about the centre plane.
  virtual void Draw(IGraphics& View);
  // Draws the curve as it is, without updating it.
  void DrawCurrent(IGraphics& View) const;

  TBSpline& Curve() const { return *FCurve; }
  bool Mirrored() const { return FMirrored; }
  void SetMirrored(bool Value) { FMirrored = Value; }
  void SetOnChange(TFormCurveChangeEvent AEvent) { FOnChange = std::move(AEvent); }
  void SetOnMessage(TMarluneMessageEvent AEvent) { FOnMessage = std::move(AEvent); }

  // Drawing of construction handles, shared by every form curve (set by the generator for its
  // construction drawing, cleared for ordinary drawing).
  static bool ConstructionDrawing();
  static void SetConstructionDrawing(bool Value);

protected:
  virtual void DoUpdate() {}
  void DoMessage(const std::string& AText) const;
  void DoChange();
  // Stores Value and invalidates when it differs from Field.
  void Change(double& Field, double Value);

  std::unique_ptr<TBSpline> FCurve;
  TFormCurveChangeEvent FOnChange;
  TMarluneMessageEvent FOnMessage;
  bool FUpdated = false;
  bool FMirrored = false;
};

// A form curve along the hull with its points at the 21 stations.
class TLongitudinalFormCurve : public TFormCurve {
public:
  double Loa() const { return FLoa; }
  double Lwl() const { return FLwl; }
  double FwdOverhang() const { return FFwdOverhang; }
  double Tc() const { return FTc; }
  void SetLoa(double Value) { Change(FLoa, Value); }
  void SetLwl(double Value) { Change(FLwl, Value); }
  void SetFwdOverhang(double Value) { Change(FFwdOverhang, Value); }
  void SetTc(double Value) { Change(FTc, Value); }
  double AftOverhang() const { return FLoa - (FLwl + FFwdOverhang); }
  double StationX(int Index) const { return AftOverhang() + (Index / 20.0) * FLwl; }

  // The stored point at station Index when the curve reaches that X, else (StationX(i), 0, 0).
  virtual TMVector GetPosition(int Index) const;
  bool HasPosition(int Index) const;
  // The curve's points at the 21 stations (an entry is missing where the curve has no point).
  virtual void CalculatePositions();

protected:
  std::array<std::optional<TMVector>, MarluneStationCount> FPositions;
  double FLoa = 0, FLwl = 0, FFwdOverhang = 0, FTc = 0;
};

// The centre-plane outline from the transom bottom over the keel to the stem head. The transom
// height is solved so that the profile passes through the waterline at the aft end of the
// waterline.
class TProfile : public TLongitudinalFormCurve {
public:
  double FreeBow() const { return FFreeBow; }
  double ForeFoot() const { return FForeFoot; }
  double BowCurvature() const { return FBowCurvature; }
  double FreeAft() const { return FFreeAft; }
  double TransomAngle() const { return FTransomAngle; }
  void SetFreeBow(double Value) { Change(FFreeBow, Value); }
  void SetForeFoot(double Value) { Change(FForeFoot, Value); }
  void SetBowCurvature(double Value) { Change(FBowCurvature, Value); }
  void SetFreeAft(double Value) { Change(FFreeAft, Value); }
  void SetTransomAngle(double Value) { Change(FTransomAngle, Value); }
  // The solved height of the transom bottom above the waterline (updates first).
  double TransomHeight();

protected:
  void DoUpdate() override;

private:
  void BuildProfile();

  double FFreeBow = 0, FForeFoot = 0, FBowCurvature = 0, FFreeAft = 0, FTransomAngle = 0;
  double FTransomHeight = 0;
  // Stem geometry of the last build.
  TMVector FP1, FP2;
};

// The deck edge: a quadratic through the transom corner, the middle and the stem head, whose
// largest half-breadth is BMax / 2.
class TSheerLine : public TLongitudinalFormCurve {
public:
  double FreeAft() const { return FFreeAft; }
  double FreeMid() const { return FFreeMid; }
  double FreeBow() const { return FFreeBow; }
  double BMax() const { return FBMax; }
  double BTransom() const { return FBTransom; }
  double TransomHeight() const { return FTransomHeight; }
  double TransomAngle() const { return FTransomAngle; }
  void SetFreeAft(double Value) { Change(FFreeAft, Value); }
  void SetFreeMid(double Value) { Change(FFreeMid, Value); }
  void SetFreeBow(double Value) { Change(FFreeBow, Value); }
  void SetBMax(double Value) { Change(FBMax, Value); }
  void SetBTransom(double Value) { Change(FBTransom, Value); }
  void SetTransomHeight(double Value) { Change(FTransomHeight, Value); }
  void SetTransomAngle(double Value) { Change(FTransomAngle, Value); }
  // The largest half-breadth of the curve, sampled at 50 n + 1 parameters (n control points).
  double SampledMaxHalfBreadth() const;

protected:
  void DoUpdate() override;

private:
  double FFreeAft = 0, FFreeMid = 0, FFreeBow = 0, FBMax = 0, FBTransom = 0;
  double FTransomHeight = 0, FTransomAngle = 0;
};

// The design waterline, solved to its waterplane coefficient and centre of flotation.
class TWaterline : public TLongitudinalFormCurve {
public:
  double Bwl() const { return FBwl; }
  // Per cent of Lwl aft of the waterline's forward end, kept within 25 to 75.
  double Lcf() const { return FLcf; }
  double Cwp() const { return FCwp; }
  void SetBwl(double Value) { Change(FBwl, Value); }
  void SetLcf(double Value);
  void SetCwp(double Value) { Change(FCwp, Value); }
  double VCwp() const { return FVCwp; }
  double VLcf() const { return FVLcf; }
  double CalculatedCwp() const { return FCalculatedCwp; }
  // A fraction of Lwl aft of the forward end (not per cent).
  double CalculatedLcf() const { return FCalculatedLcf; }
  double Sf() const { return FSf; }

protected:
  void DoUpdate() override;

private:
  void BuildWaterline();
  void PlaceShapePoints();
  void CalculateCwpLcf();

  double FBwl = 0, FLcf = 0, FCwp = 0;
  double FVCwp = 0.95, FVLcf = 0.05, FSf = 0;
  double FCalculatedCwp = 0, FCalculatedLcf = 0;
};

// A diagonal: the curve through the points where the sections meet a line in the section plane
// leaving the centre plane at BaseZ at Angle from the downward vertical towards +Y. Each defining
// point keeps its distance along that line (its offset) in R; the last one is the bow point.
class TDiagonal : public TLongitudinalFormCurve {
public:
  TDiagonal(double ABase, double AAngle);
  ~TDiagonal() override;

  double BaseZ() const { return FBaseZ; }
  double Angle() const { return FAngle; }
  double BowX() const { return FBowX; }
  void SetBaseZ(double Value);
  void SetAngle(double Value) { FAngle = Value; }
  void SetBowX(double Value);

  TMVector GetPosition(int Index) const override;
  double GetOffset(int Index) const;
  void SetOffset(int Index, double Value);
  // The diagonal's line in the section plane of station Index.
  TMVectorLine Line(int Index) const;
  // Removes the defining points of stations 5 and 15.
  void ClearQuarters();
  // Removes every defining point but the bow point.
  void ClearAll();
  // The defining point of station Index (matched on its exact X; never the bow point), or -1.
  int IndexOfStation(int Index) const;
  const TPolyline& Points() const { return *FPoints; }

protected:
  void DoUpdate() override;

private:
  double FBaseZ = 0, FAngle = 0, FBowX = 0;
  std::unique_ptr<TPolyline> FPoints;
};

// y(x) and z(x) as parabolas fitted by least squares through points, and where that curve meets a
// plane.
class TDiagonalLeastSquares {
public:
  void Clear();
  void Add(const TMVector& APoint);
  void Solve();
  // The point of the fitted curve on the plane: of the two roots the one nearer to x = 0. Raises
  // "TDiagonalLeastSquares.F - Quadratic Diagonal Equation has no roots" when the curve never
  // reaches the plane, and "TDiagonalLeastSquares.F - Diagonal has no quadratic term" when the
  // fit is straight (no quadratic to solve).
  TMVector F(const TMPlane& APlane);

  int n = 0;
  double Ex = 0, Ex2 = 0, Ex3 = 0, Ex4 = 0, Ey = 0, Eyx = 0, Eyx2 = 0, Ez = 0, Ezx = 0, Ezx2 = 0;
  double Ay = 0, By = 0, Cy = 0, Az = 0, Bz = 0, Cz = 0;
};

} // namespace hulvane
