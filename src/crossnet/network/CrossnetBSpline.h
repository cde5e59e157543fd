#pragma once
// The B-splines of the curve network (a segment's curve, a curve's joined curve, the piece an
// edge carries): a thin owning wrapper of the kernel's B-spline that adds end derivatives, knot
// breaks, subdivision into pieces and sampling into a display polyline, and hides the kernel's
// lazy knot computation from its callers. All B-spline mathematics is the kernel's. Knots live in
// the kernel curve's growable knot array, so a curve may have any number of control points.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ObjectBase.h"
#include "kernel/BSpline.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TArray;
class TCNBSplines;

// Owns a kernel curve and forwards the point operations to it.
class TCNCustomPolyline : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCustomPolyline", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  ~TCNCustomPolyline() override;
  TCNCustomPolyline(const TCNCustomPolyline&) = delete;
  TCNCustomPolyline& operator=(const TCNCustomPolyline&) = delete;

  int Count() const { return FCustomPolyline->Count(); }
  // Raise "List index out of bounds (Index)" outside the points.
  TMVector GetPoint(int Index) const;
  void SetPoint(int Index, const TMVector& Val);
  // The cleared box when empty.
  TMaxMin Size() const { return FCustomPolyline->Size(); }
  // Distinct ends (1e-4 a coordinate) and every inner point within 1e-4 of the line through them.
  bool IsStraight() const;
  void Add(const TMVector& AVector) { FCustomPolyline->Add(AVector); }
  void Add(double X, double Y, double Z) { FCustomPolyline->Add(X, Y, Z); }
  void Insert(int Index, const TMVector& AVector);
  void Insert(int Index, double X, double Y, double Z);
  void Delete(int Index);
  void Clear() { FCustomPolyline->Clear(); }
  // Raise the list-index error when empty.
  TMVector First() const { return GetPoint(0); }
  TMVector Last() const { return GetPoint(Count() - 1); }
  TPolyline& CustomPolyline() { return *FCustomPolyline; }
  const TPolyline& CustomPolyline() const { return *FCustomPolyline; }

protected:
  // The subclass makes the kernel curve.
  explicit TCNCustomPolyline(std::unique_ptr<TPolyline> ACurve);

private:
  std::unique_ptr<TPolyline> FCustomPolyline;
};

// The piece of ACurve between two parameters, normalised to [0, 1]: the same B-spline as the
// whole curve refined at the bounds (TBSpline::SubCurve), cut from the control points that shape
// the piece alone, so that cutting a curve into all its pieces costs its length once.
std::unique_ptr<TBSpline> CNLocalSubCurve(const TBSpline& ACurve, double AMinT, double AMaxT);

class TCNBSpline : public TCNCustomPolyline {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNBSpline", &TCNCustomPolyline::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // An empty cubic with the kernel's default knot type.
  TCNBSpline();
  // Takes the kernel curve over.
  explicit TCNBSpline(std::unique_ptr<TBSpline> ACurve);

  std::unique_ptr<TCNBSpline> Copy() const;
  // Points, order, knot type, custom range and knots.
  void Assign(const TCNBSpline& ABSpline) { FBSpline->Assign(*ABSpline.FBSpline); }
  void Assign(const TBSpline& ABSpline) { FBSpline->Assign(ABSpline); }
  TBSpline& BSpline() { return *FBSpline; }
  const TBSpline& BSpline() const { return *FBSpline; }

  int Order() const { return FBSpline->Order(); }
  void SetOrder(int Value) { FBSpline->SetOrder(Value); }
  TKnotType KnotType() const { return FBSpline->KnotType(); }
  // Leaving the open type computes the open knots first, so that they are the starting vector of
  // the new type.
  void SetKnotType(TKnotType Value);
  // The open knots are computed first.
  double MinT();
  double MaxT();
  TMVector Ft(double T);
  TFrenetFrame Frenet(double T) { return FBSpline->Frenet(T); }
  TCurveDerivatives Derivatives(double T) { return FBSpline->Derivatives(T); }
  // (k - 1) / (Knot[k] - Knot[1]) (P1 - P0) and its mirror at the end; zero with fewer than two
  // points (or no knot span at that end).
  TMVector DerivativeFirst();
  TMVector DerivativeLast();
  // Unit control-polygon directions at the ends; zero with fewer than two points.
  TMVector TangentFirst() const;
  TMVector TangentLast() const;
  void Draw(IGraphics& View) { FBSpline->Draw(View); }
  void DrawPolygon(IGraphics& View) { FBSpline->DrawPolygon(View); }
  // One "[TBSpline]" block.
  void SaveToFile(const std::string& FileName) const { FBSpline->SaveToFile(FileName); }
  // Raises "File does not contain a BSpline" unless the first line is "[TBSpline]".
  void LoadFromFile(const std::string& FileName);
  // Appends the curve's samples to the polyline: knot-span based, 200 wanted, at most 300; each
  // point carries its parameter in R and Index in N.
  void BuildRepresentation(TPolyline& APolyline, int Index);
  void ReparameteriseKnotVector(double AMinTNew, double AMaxTNew);
  void NormaliseKnotVector();
  void InsertKnot(double U);
  void InsertKnots(std::span<const double> NewKnots);
  void InsertKnots(const TArray& NewKnots);
  // Raises every break value to a knot of full multiplicity (the order), so that the curve can be
  // cut there into independent pieces without changing its shape.
  void InsertKnotBreaks(std::span<const double> KnotBreaks);
  void InsertKnotBreaks(const TArray& KnotBreaks);
  // Degree elevation; nothing unless NewOrder is above the order.
  void RaiseDegree(int NewOrder);
  // The pieces between MinT, the knots (ascending, strictly inside the range) and MaxT, in a new
  // owning list; this curve stays as it is.
  std::unique_ptr<TCNBSplines> SubDivide(std::span<const double> NewKnots) const;
  std::unique_ptr<TCNBSplines> SubDivide(const TArray& NewKnots) const;
  // The kernel's split at T (its error outside the range).
  void Subdivide(double T, std::unique_ptr<TCNBSpline>& Curve1, std::unique_ptr<TCNBSpline>& Curve2) const;
  std::unique_ptr<TCNBSpline> SubCurve(double AMinT, double AMaxT) const;

private:
  TBSpline* FBSpline;
};

enum TCNBSplinesMode : uint8_t { bsmReference, bsmOwner };

// A list of network B-splines that owns its members (bsmOwner) or only refers to them.
class TCNBSplines {
public:
  explicit TCNBSplines(TCNBSplinesMode AMode);
  ~TCNBSplines();
  TCNBSplines(const TCNBSplines&) = delete;
  TCNBSplines& operator=(const TCNBSplines&) = delete;

  TCNBSplinesMode Mode() const { return FMode; }
  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)" outside the list.
  TCNBSpline* GetBSpline(int Index) const;
  TCNBSpline* First() const { return FList.empty() ? nullptr : FList.front(); }
  TCNBSpline* Last() const { return FList.empty() ? nullptr : FList.back(); }
  // The union of the members' boxes.
  TMaxMin Size() const;
  // The object itself; an owning list takes it over.
  void Add(TCNBSpline* ABSpline);
  void Add(std::unique_ptr<TCNBSpline> ABSpline);
  // Every member of the other list: copies in an owning list, the same objects otherwise.
  void Add(const TCNBSplines& ABSplines);
  // Frees the member first in an owning list.
  void Delete(int Index);
  // By identity; nothing when absent.
  void Delete(TCNBSpline* ABSpline);
  void Clear();
  // Copies of the members as one file of "[TBSpline]" blocks.
  void SaveToFile(const std::string& FileName) const;
  // Appends every "[TBSpline]" block of the file ("File does not contain any BSplines" when there
  // is none). A referring list keeps the curves it read alive until it is destroyed, since nobody
  // else holds them.
  void LoadFromFile(const std::string& FileName);
  void Draw(IGraphics& View);

private:
  TCNBSplinesMode FMode;
  std::vector<TCNBSpline*> FList;
  std::vector<std::unique_ptr<TCNBSpline>> FLoaded;
};

// A new curve along A and then B (B starts where A ends): the lower order is raised to the higher,
// the knots of B follow those of A shifted to A's end, and B's first point is dropped. The join is
// C0: n_A + n_B - 1 points and n_A + n_B - 1 + k knots. Neither argument changes.
std::unique_ptr<TCNBSpline> JoinBSplines(const TCNBSpline& A, const TCNBSpline& B);
// A new cubic Bezier with the curve's end points and end derivatives.
std::unique_ptr<TCNBSpline> EndTangentBezier(const TCNBSpline& ABSpline);

} // namespace hulvane
