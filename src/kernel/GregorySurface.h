#pragma once
// The four-sided bicubic Gregory patch: a cubic Bezier net of 16 points whose four inner points
// are each replaced by a pair blended rationally by the parameters, so that the cross-boundary
// tangents of every edge can be set independently of the neighbouring edges. The patch runs over
// [0, 1] x [0, 1] and converts itself exactly into a rational 8 x 8 Bezier B-spline surface.
//
// Point numbering: Pk (k = 0..15) sits at U index k mod 4 and V index k div 4 of the net. The inner
// pairs are (P5, P16) at (1, 1), (P6, P17) at (2, 1), (P9, P18) at (1, 2) and (P10, P19) at (2, 2):
// the first of each pair serves the edges U = 0 / U = 1, the second the edges V = 0 / V = 1.
#include <array>
#include <iosfwd>
#include <memory>
#include <string>

#include "kernel/Surface.h"

namespace hulvane {

class TBSpline;
class TBSplineSurface;

class TGregorySurface : public TSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGregorySurface", &TSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  static constexpr int PointCount = 20;

  // 20 points at the origin (R = 1); segment counts 25, 25 and 50.
  TGregorySurface();
  ~TGregorySurface() override;

  // The point object itself (Index 0..19).
  TRPoint* GetPoint(int Index) const { return FPoints[static_cast<size_t>(Index)].get(); }
  // Copies X, Y, Z, R, T and N of Val into the stored point.
  void SetPoint(int Index, const TRPoint& Val);
  int Count() const { return PointCount; }

  void Assign(const TGregorySurface& ASurface);
  std::unique_ptr<TGregorySurface> Copy() const;
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);

  TMVector Fuv(double U, double V) override;
  // Exact first and second partial derivatives of the rational blend.
  TSurfaceDerivatives Derivatives(double U, double V) override;
  // The boundary polygon and the eight lines from the inner points to their edge points.
  void DrawPolygon(IGraphics& View) override;
  // The box of the 20 points.
  TMaxMin Size() const override;

  // The Bezier net of the patch at (U, V) (inner points blended) into the first 4 x 4 points of
  // AMesh: mesh point (I, J) is the net point of V index I and U index J.
  void BezierMesh(double U, double V, TMesh& AMesh) const;
  // The exact rational Bezier form: an 8 x 8 Bezier net, rational, weights in R. Its first index
  // runs along this patch's V direction. Corner weights are 1e-10 instead of their exact 0.
  void AssignTo(TBSplineSurface& ABSplineSurface) const;
  // The boundary curve as a cubic Bezier of copies of its four points.
  std::unique_ptr<TBSpline> ExtractEdge(TSurfaceEdge Edge) const;
  // Exchanges the parameter directions; twice restores the patch.
  void FlipUV();

  // 20 lines "%13.6f %13.6f %13.6f" (X, Y, Z), P0 first.
  void WriteDataToFile(std::ostream& F) const;
  // 20 lines of three numbers each (the rest of a line is ignored). Raises an EReadError naming the
  // line for a missing line or one that does not start with three numbers; the points read before
  // keep their new values.
  void ReadDataFromFile(std::istream& F);
  // "[TGregorySurface]", then the text block.
  void SaveToFile(const std::string& FileName) const;

private:
  TMVector P(int Index) const;
  std::array<std::unique_ptr<TRPoint>, PointCount> FPoints;
};

// A patch with the corners P0 = A, P3 = B, P15 = C, P12 = D, straight edges, and inner points on
// the lines joining opposite edge points at 0.25 and 0.75.
std::unique_ptr<TGregorySurface> GregorySurfaceFromCorners(const TMVector& A, const TMVector& B, const TMVector& C,
                                                           const TMVector& D);

} // namespace hulvane
