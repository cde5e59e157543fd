#pragma once
// The numerical tools of the surface loft fit: fit points that carry surface parameters, the foot
// point of a point on a B-spline surface (a sampled start refined by Newton steps inside a window),
// a least-squares cubic curve fit with fixed ends, a least-squares fit of the interior control
// points of a bilinear Coons surface, and a moving least-squares height fit. Nothing here is
// stored in documents; the point file is a debugging aid.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtMatrix.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"
#include "kernel/Curve.h"

namespace hulvane {

class IGraphics;

// A fit point with the surface parameters and foot point that the last parameterisation found.
class TSurfaceParameterisationPoint {
public:
  TSurfaceParameterisationPoint(const TMVector& APosition, double AU, double AV);
  explicit TSurfaceParameterisationPoint(const TMVector& APosition);
  explicit TSurfaceParameterisationPoint(const TRPoint& APosition);

  void Assign(const TSurfaceParameterisationPoint& APoint);
  // X, Y or Z of the position; raises "TSurfaceParameterisationPoint.GetCoord - ccX, ccY or ccZ
  // parameter expected" for any other component.
  double GetCoord(TCoordComponent Index) const;
  // A dot at the position and a line to the foot point.
  void Draw(IGraphics& View) const;

  TMVector FSurfacePoint{};
  TMVector FPosition{};
  double FU = 0;
  double FV = 0;
};

// A list of fit points that it does not own (TSurfaceParameterisationPointList owns them).
class TSurfaceParameterisationPoints {
public:
  TSurfaceParameterisationPoints() = default;
  virtual ~TSurfaceParameterisationPoints();
  TSurfaceParameterisationPoints(const TSurfaceParameterisationPoints&) = delete;
  TSurfaceParameterisationPoints& operator=(const TSurfaceParameterisationPoints&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TSurfaceParameterisationPoint* GetPoint(int Index) const;
  // A point object, by reference.
  void Add(TSurfaceParameterisationPoint* APoint);
  // Every point of another list, by reference (an owning list adds copies).
  virtual void Add(const TSurfaceParameterisationPoints& APoints);
  // New points, freed with the list (an owning list also frees them on Clear).
  TSurfaceParameterisationPoint* Add(const TMVector& APosition);
  TSurfaceParameterisationPoint* Add(const TRPoint& APosition);
  TSurfaceParameterisationPoint* Add(const TMVector& APosition, double AU, double AV);
  void Add(const TRPoints& APoints);
  // Empties the list; frees nothing.
  virtual void Clear();
  void Draw(IGraphics& View) const;
  // "NumPoints=" + count, then one "%10.6f %10.6f %10.6f %10.6f %10.6f" line (X, Y, Z, U, V) per
  // point.
  void WriteToFile(std::ostream& F) const;
  // Reads that form, adding new points. Raises EReadError naming the bad count or the point.
  void ReadFromFile(std::istream& F);
  // A new file with "[TSurfaceParameterisationPoints]" and the block.
  void SaveToFile(const std::string& FileName) const;

protected:
  // Whether the list frees its points.
  virtual bool OwnsPoints() const { return false; }
  std::vector<TSurfaceParameterisationPoint*> FList;
  // The points a non-owning list created itself.
  std::vector<std::unique_ptr<TSurfaceParameterisationPoint>> FCreated;
};

// A list that owns its points.
class TSurfaceParameterisationPointList : public TSurfaceParameterisationPoints {
public:
  TSurfaceParameterisationPointList() = default;
  explicit TSurfaceParameterisationPointList(const TRPoints& APoints);
  ~TSurfaceParameterisationPointList() override;

  using TSurfaceParameterisationPoints::Add;
  // Copies of the other list's points.
  void Add(const TSurfaceParameterisationPoints& APoints) override;
  // Frees the points.
  void Clear() override;
  void Assign(const TSurfaceParameterisationPoints& APoints);

protected:
  bool OwnsPoints() const override { return true; }
};

// Foot points on one B-spline surface. The surface is sampled once, at creation: when it changes
// afterwards a new parameterisation is needed.
class TSurfaceParameterisation {
public:
  // The surface is not owned and must outlive the parameterisation.
  explicit TSurfaceParameterisation(TBSplineSurface& ASurface);
  ~TSurfaceParameterisation();
  TSurfaceParameterisation(const TSurfaceParameterisation&) = delete;
  TSurfaceParameterisation& operator=(const TSurfaceParameterisation&) = delete;

  // The parameters of the foot point of APoint; a point far off the surface stops on the border of
  // the search window around its nearest sample, never outside the parameter range.
  void Parameterise(const TMVector& APoint, double& U, double& V);
  // The same for a fit point: writes FU, FV and FSurfacePoint.
  void Parameterise(TSurfaceParameterisationPoint& APoint);
  void Parameterise(const TSurfaceParameterisationPoints& APoints);
  // For points on one boundary (U = MinU, U = MaxU, V = MinV, V = MaxV): the closest point on that
  // boundary curve.
  void ParameteriseU0(const TSurfaceParameterisationPoints& APoints);
  void ParameteriseU1(const TSurfaceParameterisationPoints& APoints);
  void ParameteriseV0(const TSurfaceParameterisationPoints& APoints);
  void ParameteriseV1(const TSurfaceParameterisationPoints& APoints);

  int SampleCount() const { return static_cast<int>(FList.size()); }
  const TSurfaceParameterisationPoint& Sample(int Index) const { return *FList[static_cast<size_t>(Index)]; }

private:
  void Search(const TMVector& APoint, double& U, double& V, TMVector& SurfacePoint);
  void ParameteriseEdge(const TSurfaceParameterisationPoints& APoints, TSurfaceEdge Edge);

  std::vector<std::unique_ptr<TSurfaceParameterisationPoint>> FList;
  TBSplineSurface* FSurface;
};

// A cubic B-spline with Num control points whose ends are the first and last fit point and whose
// inner control points are the least-squares fit of the points (each carrying its curve parameter
// in R); nullptr when the normal equations are singular. Raises "Fitting.
// ParameterisedLeastSquaresCubicBSplineFit - BSpline Point Count is more than the number of
// supplied fit points" when there are fewer points than Num.
std::unique_ptr<TBSpline> ParameterisedLeastSquaresCubicBSplineFit(int Num, const TPolyline& Points);
// The bilinear Coons surface of the four boundaries with its interior control points fitted to the
// parameterised points by least squares; the boundary control points stay the Coons surface's.
std::unique_ptr<TBSplineSurface> ParameterisedLeastSquaresBSplineSurfaceFit(const TBSpline& UMinCurve,
                                                                            const TBSpline& UMaxCurve,
                                                                            const TBSpline& VMinCurve,
                                                                            const TBSpline& VMaxCurve,
                                                                            const TSurfaceParameterisationPoints& Points);

// A weighted bicubic height fit of scattered points around a position, in the frame whose Z is the
// given normal.
class TInterpolatingMovingLeastSquares {
public:
  // The points are not owned.
  TInterpolatingMovingLeastSquares(const TSurfaceParameterisationPoints& APoints, double ASampleLength,
                                   int ASampleCount);
  // The fitted surface point above APosition along ANormal; APosition itself when no point carries
  // weight.
  TMVector Solve(const TMVector& APosition, const TMVector& ANormal);
  // The 16 coefficients of the last solve (column j * 4 + k + 1 for x^k y^j), or null.
  const TZtMatrix* Coefficients() const { return FCoefficients.get(); }

private:
  const TSurfaceParameterisationPoints* FPoints;
  double FSampleLength;
  int FSampleCount;
  TMMatrix FTransformToXY{};
  TMMatrix FTransformFromXY{};
  std::unique_ptr<TZtMatrix> FCoefficients;
};

// Shared with the vertex refit: the rotation (about the origin) that turns ANormal onto +Z.
TMMatrix FittingRotationToZ(const TMVector& ANormal);
// The weighted bicubic least-squares coefficients (16 x 1) of heights Z over (X, Y) with the
// given weights, solved by SVD with singular values below 1e-6 of the largest cut; null without
// points.
std::unique_ptr<TZtMatrix> FittingWeightedBicubic(const std::vector<TMVector>& Points, const std::vector<double>& Weights);

} // namespace hulvane
