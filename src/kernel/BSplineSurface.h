#pragma once
// The tensor-product B-spline surface. Its control net is the point grid of TMesh: the point (I, J)
// is the control point of the I-th basis function in U and the J-th in V. Each direction has its
// own order and knot vector, built from one knot type as the B-spline curve builds its own.
// Evaluation is non-rational (X, Y, Z only); the R of the points is kept as the weight of a
// rational surface but not applied.
//
// Knots are stored in growable arrays (a direction may have any number of control points); an
// entry beyond the stored ones reads as 0. The knots of open, Bezier and periodic surfaces are
// derived from the counts and orders by CalcKnots; those of non-uniform and custom surfaces are
// owned data. Fuv, the range getters, ExtractEdge and the writer use the knots as they are: after
// changing the net, the orders or the knot type call CalcKnots (Derivatives, the sampling and
// drawing operations do so themselves).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/BSpline.h"
#include "kernel/Surface.h"

namespace hulvane {

class TBSplineSurface : public TMesh {
public:
  static constexpr TClassDescriptor ClassInfo{"TBSplineSurface", &TMesh::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Orders min(4, NumU) and min(4, NumV), open knots (all 0 until CalcKnots), no points.
  TBSplineSurface(int ANumU, int ANumV);
  ~TBSplineSurface() override;

  using TMesh::Assign;
  using TSurface::Digitisation;
  using TSurface::Polygons;
  using TSurface::SurfaceMesh;

  // The knot range: Knot[Order - 1]..Knot[Num] per direction; a custom surface narrows it to its
  // custom range. Raise "Undefinied Parameter range for BSpline Surface" for an unknown knot type.
  double MinU() const override;
  double MaxU() const override;
  double MinV() const override;
  double MaxV() const override;
  double dU() const { return MaxU() - MinU(); }
  double dV() const { return MaxV() - MinV(); }

  // The surface point; the origin for a net with fewer points than the order in a direction or an
  // order below 2. Never creates control points. A parameter outside its knots by more than 1e-9
  // raises the span search's error.
  TMVector Fuv(double U, double V) override;
  // Point and first and second partial derivatives (CalcKnots first); all zero where Fuv gives the
  // origin.
  TSurfaceDerivatives Derivatives(double U, double V) override;
  // Densities per use, from the control point counts.
  void Digitisation(TDigitisationQuality Option, int GroupCount, int& UDensity, int& VDensity) override;
  // Samples spread over the knot spans, at most 100 per direction; both empty for a net that cannot
  // be evaluated. Raises "TSurface.Digitisation - The sampling density must be at least 1".
  void Digitisation(int UDensity, int VDensity, TDigitisationParameters& UParameters,
                    TDigitisationParameters& VParameters) override;
  // Lines of constant U and V through the samples; nothing for a net that cannot be evaluated.
  void Draw(IGraphics& View) override;
  // The control net.
  void DrawPolygon(IGraphics& View) override;
  std::unique_ptr<TMesh> SurfaceMesh(int UDensity, int VDensity) override;
  // Parameter curves that cross at the sample grid (nothing for a net that cannot be evaluated).
  void SurfaceMesh(TPolylineList& APolylineList, TDigitisationQuality Quality, int GroupCount) override;
  void Outline(TPolylineList& APolylineList, TDigitisationQuality Quality, int GroupCount) override;

  // Also resets orders (min(4, count)), segment counts, accuracy and knot type; the knots, custom
  // range and rational flag stay.
  void DefineSurface(int ANumU, int ANumV) override;
  // Optional knot type, knot and range lines, "RationalSurface", "OrderU=", "OrderV=", then the
  // mesh block.
  void WriteDataToFile(std::ostream& F) const override;
  // Raises "TBSplineSurface.ReadDataFromFile - Error in reading MinUParameter" (MinV, MaxU, MaxV),
  // "TBSplineSurface.ReadDataFromFile - Error reading OrderU" (OrderV), and the mesh reader's
  // errors. The knots are rebuilt for the net read.
  void ReadDataFromFile(std::istream& F) override;
  // An order above the new count drops to it.
  void RemoveU(int U) override;
  void RemoveV(int V) override;
  // Owned knot vectors are mirrored with the net; FlipUV also exchanges orders, knots and ranges.
  void FlipU() override;
  void FlipV() override;
  void FlipUV() override;
  // Frees the points and zeroes every knot.
  void Clear() override;

  int OrderU() const { return FOrderU; }
  int OrderV() const { return FOrderV; }
  // A Bezier surface becomes an open one; then the order is set.
  void SetOrderU(int Value);
  void SetOrderV(int Value);
  TKnotType KnotType() const { return FKnotType; }
  // Bezier also sets the orders to the point counts.
  void SetKnotType(TKnotType Value);
  // "Open", "Bezier", "Periodic", "NonUniform", "Custom".
  std::string KnotTypeAsString() const;
  // The first of "OPEN", "BEZIER", "PERIODIC", "NONUNIFORM", "CUSTOM" contained in the upper-cased
  // text; raises "TBSplineSurface.KnotTypeByString - Unknown knotType" when none is.
  void SetKnotTypeAsString(std::string_view Value);
  // "[" + Knot[0..Num + Order - 1] as "%0.10g", blank separated + "]".
  std::string KnotUAsString() const;
  std::string KnotVAsString() const;
  // Sets Knot[0], Knot[1], ... to the words between "[" and "]"; later knots keep their values.
  void SetKnotUAsString(std::string_view Value);
  void SetKnotVAsString(std::string_view Value);
  bool IsBezierMode() const { return FKnotType == ktBezier; }
  bool IsBezierU() const { return NumU() == FOrderU; }
  bool IsBezierV() const { return NumV() == FOrderV; }
  bool IsBezierSurface() const { return IsBezierU() && IsBezierV(); }
  bool NURBS() const { return FNURBS; }
  void SetNURBS(bool Value) { FNURBS = Value; }
  double Accuracy() const { return FAccuracy; }
  void SetAccuracy(double Value) { FAccuracy = Value; }
  // The custom range, used by the custom knot type.
  double CustomMinU() const { return FCustomMinU; }
  double CustomMaxU() const { return FCustomMaxU; }
  double CustomMinV() const { return FCustomMinV; }
  double CustomMaxV() const { return FCustomMaxV; }
  void SetCustomRangeU(double AMin, double AMax);
  void SetCustomRangeV(double AMin, double AMax);

  // Knot Index; 0 beyond the stored knots.
  double KnotU(int Index) const;
  double KnotV(int Index) const;
  void SetKnotU(int Index, double Value);
  void SetKnotV(int Index, double Value);
  const std::vector<double>& KnotsU() const { return FKnotU; }
  const std::vector<double>& KnotsV() const { return FKnotV; }
  void SetKnotsU(std::vector<double> Value);
  void SetKnotsV(std::vector<double> Value);
  // The value of every basis function (one a control point) at the parameters of the last
  // CalcBasis.
  const std::vector<double>& BasisU() const { return FBasisU; }
  const std::vector<double>& BasisV() const { return FBasisV; }

  // A new surface with this one's net, orders, knots, type, range and rational flag.
  std::unique_ptr<TBSplineSurface> Copy() const;
  void Assign(const TBSplineSurface& ASurf);
  // The same, the point objects taken from ASurf (about to be dropped; it keeps no points).
  void AssignTaking(TBSplineSurface& ASurf);
  // Builds the knot vectors of derived knot types; repairs the order of owned ones.
  void CalcKnots();
  // Every basis function of both knot vectors; skipped for a direction whose parameter, knots,
  // order and count are those of the last call.
  void CalcBasis(double U, double V);

  // The line of constant U (ttU) or V (ttV) at the fraction T of the range.
  void DrawParameter(TTType ATType, double T, IGraphics& View);
  void DrawEdge(TSurfaceEdge Edge, IGraphics& View);
  // The boundary row of control points as a B-spline with the direction's order, knots and range;
  // a custom surface gives a non-uniform curve.
  std::unique_ptr<TBSpline> ExtractEdge(TSurfaceEdge Edge) const;
  // The unit vector from a corner of the net to its neighbour along the edge. Raises the
  // CornerTangent "not found" error when APoint is no corner on that edge.
  TMVector CornerTangent(const TMVector& APoint, TSurfaceEdge AEdge) const;

  // Knot insertion, subdivision, knot vector remapping and knuckle rows (BSplineSurfaceKnots.cpp).
  // Each rebuilds the knots first; every knot change leaves the surface non-uniform, and the shape
  // stays as it was.
  // Boehm insertion of one knot; nothing unless it lies strictly inside the knot vector. Raises
  // "TBSplineSurface.InsertKnotU - Unable to insert Knot, Index outside of range was accessed" (the
  // V twin names InsertKnotV); the surface is unchanged then.
  void InsertKnotU(double U);
  void InsertKnotV(double V);
  // Knot refinement with the values (taken in ascending order); nothing for none. A value outside
  // the knot range raises the span search's error.
  void InsertKnotsU(std::span<const double> NewUKnots);
  void InsertKnotsV(std::span<const double> NewVKnots);
  // Two new surfaces cut at the parameter, with the knots of their halves (not renormalised).
  void SubdivideU(double U, std::unique_ptr<TBSplineSurface>& ASurface1,
                  std::unique_ptr<TBSplineSurface>& ASurface2) const;
  void SubdivideV(double V, std::unique_ptr<TBSplineSurface>& ASurface1,
                  std::unique_ptr<TBSplineSurface>& ASurface2) const;
  // Maps Knot[Order - 1]..the last knot onto 0..1 (the new range); nothing for an empty range.
  void NormaliseKnotVectorU();
  void NormaliseKnotVectorV();
  void ReparameteriseKnotVectorU(double AMinUNew, double AMaxUNew);
  void ReparameteriseKnotVectorV(double AMinVNew, double AMaxVNew);
  // A knuckle row is a run of Order - 1 coincident inner rows (a crease); only open surfaces have
  // them, and making or removing one changes only the net.
  bool GetCanKnuckleU(int UIndex) const;
  bool GetCanKnuckleV(int VIndex) const;
  bool GetKnuckleU(int UIndex) const;
  bool GetKnuckleV(int VIndex) const;
  void SetKnuckleU(int UIndex, bool Val);
  void SetKnuckleV(int VIndex, bool Val);
  // The lowest run of Order - 1 coincident inner rows near Index in the direction (ttU or ttV).
  static TKnuckleRun FindKnuckle(const TBSplineSurface& Surface, TTType Direction, int Index);

private:
  // The cached basis of one direction and what it was computed for.
  struct TBasisCache {
    double Last = MaxDouble;
    int Num = -1;
    int Order = -1;
    uint64_t Revision = 0;
  };

  // The non-zero basis functions of one direction at its last parameter (Rows 1: the values;
  // Rows 3: values, first and second derivatives, Order values a row) and their span, with what
  // they were computed for: shading meshes and parameter lines evaluate many points at one
  // parameter of a direction.
  struct TSpanBasis {
    double Last = 0;
    int Span = -1; // nothing cached
    int Num = -1;
    int Order = -1;
    uint64_t Revision = 0;
    std::vector<double> Values;
    // Whether the knots searched for spans ascend, for the knots, count and order it was found for.
    bool Ascending = false;
    int AscendingNum = -1;
    int AscendingOrder = -1;
    uint64_t AscendingRevision = 0;
  };
  // What the knots of a direction were last built for by CalcKnots.
  struct TKnotKey {
    bool Built = false;
    TKnotType Type = ktOpen;
    int Num = -1;
    int Order = -1;
    uint64_t Revision = 0;
  };

  // At least two points and an order of at least 2 in each direction, and no fewer points than
  // the order.
  bool Evaluable() const;
  void EnsureKnotStorage();
  void CalcKnotU();
  void CalcKnotV();
  // The knots of one direction (ttU or ttV) rebuilt for the knot type.
  void CalcDirectionKnots(TTType ADirection);
  void CalcBasisU(double U);
  void CalcBasisV(double V);
  // FindSpan(N, p, AKnots, T), starting from the span Hint + 1 of the last call.
  int FindSpanFrom(TSpanBasis& ACache, const std::vector<double>& AKnots, int N, int p, double T, int Hint);
  // Whether ACache holds T for these knots, count and order.
  bool Holds(const TSpanBasis& ACache, int N, int AOrder, double T) const;
  // The span of T over AKnots (as FindSpan gives it, at most N), from ACache when it holds T. The
  // span is found before the basis is computed, so that the net's points can be fetched meanwhile.
  int LocateSpan(TSpanBasis& ACache, const std::vector<double>& AKnots, int N, int AOrder, double T);
  // The basis rows of T in the span LocateSpan gave, from ACache when it holds T.
  const double* SpanBasis(TSpanBasis& ACache, const std::vector<double>& AKnots, int N, int AOrder, double T,
                          int Rows, int Span);
  // The whole basis of one direction at T into ABasis, unless ACache says it is there already.
  void CalcDirectionBasis(TBasisCache& ACache, const std::vector<double>& AKnots, int N, int AOrder,
                          double T, std::vector<double>& ABasis);
  std::unique_ptr<TPolyline> ParameterLineU(const TDigitisationParameters& VParameters, double U);
  std::unique_ptr<TPolyline> ParameterLineV(const TDigitisationParameters& UParameters, double V);
  void DrawParameterLineU(const TDigitisationParameters& VParameters, IGraphics& View, double U);
  void DrawParameterLineV(const TDigitisationParameters& UParameters, IGraphics& View, double V);
  void SampleU(int Samples, TDigitisationParameters& Parameters) const;
  void SampleV(int Samples, TDigitisationParameters& Parameters) const;
  void KnotsChanged() { ++FKnotRevision; }

  // Orders, knots, type, range and rational flag of ASurf (the net already has its size).
  void AssignSettings(const TBSplineSurface& ASurf);
  int FOrderU = 4;
  int FOrderV = 4;
  TKnotType FKnotType = ktOpen;
  double FAccuracy = 0.001;
  double FCustomMaxU = 0;
  double FCustomMaxV = 0;
  double FCustomMinU = 0;
  double FCustomMinV = 0;
  bool FNURBS = false;
  std::vector<double> FKnotU;
  std::vector<double> FKnotV;
  std::vector<double> FBasisU;
  std::vector<double> FBasisV;
  TBasisCache FCacheU;
  TBasisCache FCacheV;
  TSpanBasis FPointU, FPointV;      // for Fuv
  TSpanBasis FDerivedU, FDerivedV;  // for Derivatives
  TKnotKey FKnotKeyU, FKnotKeyV;
  uint64_t FKnotRevision = 0;
};

} // namespace hulvane
