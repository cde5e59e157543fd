#pragma once
// Knot vectors and the non-rational B-spline curve TBSpline, whose control points are the points
// of the polyline it derives from. Also the shared knot routines (span search, basis functions
// and their derivatives, sampling of a parameter range) that the B-spline surface reuses, the
// multiplicity list TKnotVector, knot insertion, splitting, reparameterisation and knuckles, and
// the "[TBSpline]" text block.
//
// Knots are stored in a growable array: a curve may have any number of control points. The free
// routines take the knots as a span, so both a curve's knot array and a fixed TBasis serve.
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/Curve.h"

namespace hulvane {

class TArray;

enum TKnotType : uint8_t { ktOpen, ktBezier, ktPeriodic, ktNonUniform, ktCustom };

// Basis function derivatives: first index the derivative order, second the function (0..p).
using TBSplineDerivatives = std::vector<std::vector<double>>;

// One distinct knot value and its multiplicity.
struct TKnot {
  double Value = 0;
  int Count = 0;
};

// A knot vector held as distinct values with multiplicities, ascending. Values closer than 1e-4
// count as the same knot.
class TKnotVector {
public:
  TKnotVector() = default;
  // As SetBasis.
  explicit TKnotVector(std::span<const double> ABasis);

  void Assign(const TKnotVector& AKnotVector);
  // Raises "List index out of bounds (Index)" outside 0..Count - 1.
  TKnot& GetKnot(int Index);
  const TKnot& GetKnot(int Index) const;
  int Count() const { return static_cast<int>(FList.size()); }
  // The knots spelled out, each value Count times.
  std::vector<double> Basis() const;
  // Reads the values from the first while they do not decrease; a value above the last knot starts
  // a new knot, an equal one raises its multiplicity.
  void SetBasis(std::span<const double> ABasis);

  // The clamped uniform vector of ACount control points of order AOrder.
  void GenerateUniform(int ACount, int AOrder);
  // Raises the multiplicity of a knot within 1e-4, or inserts a new knot in order. A value below
  // the first knot is not added.
  void Add(double AValue, int ACount);
  void Clear() { FList.clear(); }
  bool Contains(double AValue) const { return IndexOf(AValue) >= 0; }
  int IndexOf(double AValue) const; // -1 when absent
  // The union with the larger multiplicities. A knot of the other below the first knot is dropped;
  // one beyond the last raises the list-index error.
  void Merge(const TKnotVector& AKnotVector);
  void Merge(std::span<const double> ABasis);
  // What this vector has beyond the other (the other must be contained in it, as after a merge).
  // Raises "TKnotVector.Differences - Unable to generate differences, passed knot vector does not
  // appear to have been properly merged".
  std::unique_ptr<TKnotVector> Differences(const TKnotVector& AKnotVector) const;
  std::unique_ptr<TKnotVector> Differences(std::span<const double> ABasis) const;
  // Each value Count times, each followed by a blank.
  std::string AsString() const;

private:
  std::vector<TKnot> FList;
};

// Knots[Index], or 0 for an index outside the array.
double KnotAt(std::span<const double> Knots, int Index);
// True when the range [MinT, MaxT] lies in Knots[Order - 1]..Knots[NumPoints] (within 1e-9), is
// longer than 1e-4, and Knots[0..NumPoints + Order - 1] do not decrease.
bool IsValidKnotVector(int NumPoints, int Order, std::span<const double> Knots, double MinT, double MaxT);
// The span s of u with Knots[s - 1] <= u < Knots[s] (one more than the usual span index); p is the
// degree. A u within 1e-9 outside Knots[p]..Knots[n + 1] is taken as that end; farther outside (or
// not a number) raises "BSpline.FindSpan - Knot Value outside the range of the Knot Vector".
int FindSpan(int n, int p, std::span<const double> Knots, double u);
// The p + 1 non-zero basis functions of degree p over span i (Knots[i] <= u < Knots[i + 1]).
void BasisFunctions(int i, int p, std::span<const double> Knots, std::span<double> N, double u);
// Ders[k][r]: the k-th derivative of basis function r over span i, for k = 0..n. Ders must have at
// least n + 1 rows of p + 1 values; orders above p are 0.
void BasisFunctionDerivatives(int i, int p, int n, TBSplineDerivatives& Ders, std::span<const double> Knots,
                              double u);
// The same table in one array, row k (the k-th derivatives) at Ders[k * (p + 1)]; allocates nothing
// for degrees below 16.
void BasisFunctionDerivatives(int i, int p, int n, std::span<double> Ders, std::span<const double> Knots, double u);
// Inserts Value into an ascending array of fixed length (the last entry is lost); at the end of the
// ascending run (before trailing zeros) the value overwrites the first entry after it.
void InsertSortedBasisValue(std::span<double> Values, double Value);
// Sample parameters of a knot range: uniformly spaced, or a whole number of samples per knot span
// (at most MaxSamples, else uniform with MaxSamples). All values are limited to [MinT, MaxT].
// Raises "Bspline.ParameterisationArray - Not enough Knots to parameterise with" when the knots
// have fewer than two distinct values.
void ParameterisationArray(int NumPoints, int Order, int NumSamples, int MaxSamples, double MinT, double MaxT,
                           std::span<const double> Knots, TDigitisationParameterisation Parameterisation,
                           std::vector<double>& Parameters);
// The knots of a direction of N control points of order k as the knot type makes them, in K
// (grown to N + k knots, as zeros): open (clamped uniform; also for Bezier) or periodic knots,
// or, for the types whose knots are their own, those knots repaired to run non-decreasing.
void BuildKnotVector(TKnotType AType, int N, int k, std::vector<double>& K);
// The first Count knots as "[k0 k1 ...]" (10 significant digits, "." as decimal point); knots
// beyond the end of K are written as 0.
std::string KnotVectorText(std::span<const double> K, int Count);
// "Open", "Bezier", "Periodic", "NonUniform" or "Custom".
std::string KnotTypeName(TKnotType AType);
// The knot type whose name (in capitals) occurs in the text, case ignored; false for none.
bool KnotTypeFromText(std::string_view AText, TKnotType& AType);

// How many samples a curve or surface direction of n control points gets: 10 a point for a few,
// fewer for more, 4 a point from 20 on.
int DigitisationPointCount(int n);
// The control-point step of knot insertion: Target's coordinates become Alpha A + (1 - Alpha) B;
// its other fields stay.
void BlendPoint(TRPoint& Target, const TRPoint& A, const TRPoint& B, double Alpha);

// The fields of a control point that TRPoint::Assign copies, with a new point's values.
struct TPointValues {
  double X = 0, Y = 0, Z = 0, R = 1, T = 0;
  int N = 0;
};
// Rows of control points (as many in each) over the same order and knots, refined with ANewKnots
// at once: the knots and every row become what TBSpline::InsertKnots makes of the row as a
// non-uniform curve of its own (and the same multiplicity error is raised), without a point
// object per control point. ARows must not be empty, the order at least 1.
void InsertKnotsIntoRows(int AOrder, std::vector<double>& AKnots, std::vector<std::vector<TPointValues>>& ARows,
                         std::span<const double> ANewKnots);

// The result of FindKnuckle: the run of coincident control points First..Last.
struct TKnuckleRun {
  bool Found = false;
  int First = -1;
  int Last = -1;
};

class TBSpline : public TPolyline {
public:
  static constexpr TClassDescriptor ClassInfo{"TBSpline", &TPolyline::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TBSpline(int AOrder = 4);
  ~TBSpline() override;

  // Zeroes the knots, then frees the points; order and knot type stay.
  void Clear() override;
  // Reverses the points; owned knot vectors (non-uniform, custom) are mirrored with them.
  void ReversePointOrder() override;
  // Knot[Order - 1]..Knot[NumPoints]; a custom curve narrows that to its custom range (1e-6 inside).
  // Raises "Undefinied Parameter range for BSpline" for a knot type outside the enumeration.
  double MaxT() const override;
  double MinT() const override;
  void SetMaxT(double Value) { FCustomMaxT = Value; }
  void SetMinT(double Value) { FCustomMinT = Value; }
  double dT() const { return MaxT() - MinT(); }
  double CustomMinT() const { return FCustomMinT; }
  double CustomMaxT() const { return FCustomMaxT; }

  // One connected line through the samples; the control polygon for fewer points than the order,
  // an order below 3 or more than 200 points.
  void Draw(IGraphics& View) override;
  // The curve point at t (R = 1, T = t); the origin for fewer points than the order or an order
  // below 2. Open knots are rebuilt first when the range is empty. Never adds control points.
  std::unique_ptr<TRPoint> Ft(double t) override;
  // The first point found by bisection whose coordinate is within Accuracy of the value; nullptr
  // when the value is not bracketed.
  std::unique_ptr<TRPoint> Fx(double X) override;
  std::unique_ptr<TRPoint> Fy(double Y) override;
  std::unique_ptr<TRPoint> Fz(double Z) override;
  // Point and first three derivatives; all zero for a degenerate curve.
  TCurveDerivatives Derivatives(double T) override;
  TFrenetFrame Frenet(double T) override;
  // 10 samples a control point, at most 300.
  void Digitisation(TDigitisationParameterisation Parameterisation,
                    TDigitisationParameters& Parameters) override;
  // Segments samples (non-uniform), or the control polygon for a degenerate curve.
  std::unique_ptr<TPolyline> ResultLine() const override;
  // The "[TBSpline]" block: optional knot type, knots and range, the order, then the polyline block.
  void WriteDataToFile(std::ostream& F) const override;
  // Raises "TBSpline.ReadDataFromFile - Error in field MinTParameter" (MaxTParameter) and "Error
  // in field BSpline.Order"; the polyline reader's errors for the points.
  void ReadDataFromFile(std::istream& F) override;

  int Order() const { return FOrder; }
  // A Bezier curve becomes an open one; then the order is set.
  void SetOrder(int Value);
  int Segments() const { return FSegments; }
  void SetSegments(int Value) { FSegments = Value; }
  double Accuracy() const { return FAccuracy; }
  void SetAccuracy(double Value) { FAccuracy = Value; }
  TKnotType KnotType() const { return FKnotType; }
  // Bezier also sets the order to the point count.
  void SetKnotType(TKnotType Value);
  std::string KnotTypeAsString() const;
  // The first of "OPEN", "BEZIER", "PERIODIC", "NONUNIFORM", "CUSTOM" that the upper-cased text
  // contains sets the type (the order is not changed); raises "TBSpline.KnotTypeByString -
  // Unknown knotType" when none does.
  void SetKnotTypeAsString(std::string_view Value);
  // "[" + Knot[0..NumPoints + Order - 1] as "%0.10g", blank separated + "]".
  std::string KnotAsString() const;
  // Sets Knot[0], Knot[1], ... to the words between "[" and "]", each truncated to six decimals of
  // its single-precision form (the precision of knots in files); the knots after the last word keep
  // their values.
  void SetKnotAsString(std::string_view Value);
  bool IsBezierCurve() const { return Count() == FOrder; }
  bool IsBezierMode() const { return FKnotType == ktBezier; }

  // Knot Index; 0 beyond the stored knots.
  double Knot(int Index) const;
  // Sets knot Index, growing the knot array as needed.
  void SetKnot(int Index, double Value);
  // The stored knots (at least NumPoints + Order once CalcKnot has run; may be longer).
  const std::vector<double>& Knots() const { return FKnot; }
  void SetKnots(std::vector<double> Value) { FKnot = std::move(Value); }
  // The values of every basis function at the parameter of the last CalcBasis, one a control point.
  const std::vector<double>& Basis() const { return FBasis; }

  // A new curve with this one's points, settings and knots.
  std::unique_ptr<TBSpline> Copy() const;
  void Assign(const TBSpline& ABSpline);
  // Builds the knot vector for the knot type (derived types), or repairs the order of owned knots.
  void CalcKnot();
  // Every basis function of the whole knot vector at T into Basis.
  void CalcBasis(double T);
  bool ValidateKnotVector() const;

  // End derivatives from the control polygon; zero with fewer than 2 points.
  TMVector DerivativeFirst();
  TMVector DerivativeLast();
  // Unit vectors from the end points into the curve along the control polygon.
  TMVector TangentFirst() const;
  TMVector TangentLast() const;

  // Knot insertion (Boehm): nothing unless Knot[0] < U < the last knot. Raises "TBSpline.InsertKnot
  // - Unable to insert Knot, Index outside of range was accessed" when the affected points fall
  // outside the list.
  void InsertKnot(double U);
  // Knot refinement in one pass; the values are taken in ascending order.
  void InsertKnots(std::span<const double> NewKnots);
  void InsertKnots(std::initializer_list<double> NewKnots);
  void InsertKnots(const TArray& NewKnots);
  void InsertKnots(const TKnotVector& NewKnots);
  // Inserts the middle of the knot span that control point Index mainly governs.
  void InsertKnotVertexIndex(int Index);
  // Raises each break value to a knot of full multiplicity (knots within a billionth of the range
  // snap to it).
  void InsertKnotBreaks(const TArray& KnotBreaks);
  void InsertKnotBreaks(std::span<const double> NewKnots);
  // Two new curves, both normalised to [0, 1], meeting at the point at T. Raises "TBSpline.Subdivide
  // - Trying to subdivide BSpline outside of its parameter range".
  void Subdivide(double T, std::unique_ptr<TBSpline>& Curve1, std::unique_ptr<TBSpline>& Curve2) const;
  // The piece between two parameters, normalised to [0, 1]. Raises "TBSpline.SubCurve - UpperT is
  // less than LowerT", and "TBSpline.SubCurve - Bound is not a knot of the curve" when a bound lies
  // outside the knot range.
  std::unique_ptr<TBSpline> SubCurve(double AMinT, double AMaxT) const;
  // Maps Knot[Order - 1]..the last knot linearly onto the new range; the type becomes non-uniform.
  // Nothing happens with fewer than 2 points or an empty range.
  void ReparameteriseKnotVector(double AMinTNew, double AMaxTNew);
  void NormaliseKnotVector();
  // Knuckles (Order - 1 coincident inner control points) exist only on open curves.
  bool GetCanKnuckle(int Index) const;
  bool GetKnuckle(int Index) const;
  void SetKnuckle(int Index, bool Val);

private:
  // The knots and order as CalcKnot would leave them, without changing the curve.
  void CalculatedKnots(int& AOrder, std::vector<double>& AKnots) const;
  double RangeMin(int AOrder, const std::vector<double>& AKnots) const;
  double RangeMax(int AOrder, const std::vector<double>& AKnots) const;
  // The curve point at t for the given order and knots (at least NumPoints + Order of them).
  TMVector Evaluate(int AOrder, std::span<const double> AKnots, double t) const;
  void EnsureKnotCount(int ACount);
  std::unique_ptr<TRPoint> FCoordinateSearch(TCoordComponent Coord, double Value);
  void ReplacePoints(std::vector<std::unique_ptr<TRPoint>> APoints);
  // Sets the knots from their text like SetKnotAsString and returns how many the text gave.
  int ReadKnotText(std::string_view Value);
  // Raises the reader's error for a knot line of fewer than NumPoints + Order knots or with a
  // knot below its predecessor.
  void CheckKnotLine(int KnotsRead) const;

  int FOrder = 4;
  int FSegments = 100;
  double FAccuracy = 1e-4;
  TKnotType FKnotType = ktOpen;
  double FCustomMaxT = 0;
  double FCustomMinT = 0;
  std::vector<double> FKnot;
  std::vector<double> FBasis;
};

// The run of Order - 1 coincident control points that contains Index (none for an order below 3).
TKnuckleRun FindKnuckle(const TBSpline& Curve, int Index);

// Reads a file whose first line is "[TBSpline]" ("File does not contain a BSpline" otherwise).
std::unique_ptr<TBSpline> LoadBSplineFromFile(const std::string& FileName);

// The position of a control point, and its replacement, for routines that compute on vectors.
TMVector ControlPoint(const TBSpline& Curve, int Index);
void SetControlPoint(TBSpline& Curve, int Index, const TMVector& V);

} // namespace hulvane
