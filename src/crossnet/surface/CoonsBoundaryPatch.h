#pragma once
// A Coons patch kept alive over two to four boundary B-splines that belong to somebody else (the
// blended surface passes the curves of the B-spline entities it refers to). The curves are
// arranged as a small graph of corners and edges; when a curve end moves, the neighbouring
// curve's end at that corner follows it, so the boundary stays closed. The surface is rebuilt by
// Update whenever a curve or the wanted patch type changed since the last build.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Geom.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"

namespace hulvane {

class IGraphics;
class TBSplineList;
class TCoonsPatchEdge;

enum TCoonsPatchType : uint8_t { cpBiLinear, cpBiCubic };

// "cpBiCubic" for cpBiCubic, "cpBiLinear" otherwise.
std::string CoonsPatchTypeToString(TCoonsPatchType AType);
// cpBiCubic when the upper-cased text contains "BICUBIC", cpBiLinear otherwise.
TCoonsPatchType StringToCoonsPatchType(std::string_view AText);

class TCoonsPatchObject {
public:
  virtual ~TCoonsPatchObject() = default;
  virtual bool IsValid() const = 0;
  virtual void Update() = 0;
};

// A corner where at most two boundary curves meet.
class TCoonsPatchVertex : public TCoonsPatchObject {
public:
  // The end point at this corner of the first edge (the second when there is no first); the zero
  // vector when neither gives one.
  TMVector Position() const;
  bool IsValid() const override { return FEdge1 && FEdge2; }
  int EdgeCount() const { return (FEdge1 ? 1 : 0) + (FEdge2 ? 1 : 0); }
  // Into the first free slot; ignored when the corner already joins two edges.
  void AddEdge(TCoonsPatchEdge* AEdge);
  // A single remaining edge moves to the first slot.
  void RemoveEdge(TCoonsPatchEdge* AEdge);
  // The other edge at this corner, or nullptr when AEdge is not here.
  TCoonsPatchEdge* OtherEdge(const TCoonsPatchEdge* AEdge) const;
  // Keeps the corner closed: an edge end that moved since the last build drags the other edge's
  // end with it; when both moved they meet at their midpoint. Writes into the curves.
  void Update() override;
  TCoonsPatchEdge* Edge1() const { return FEdge1; }
  TCoonsPatchEdge* Edge2() const { return FEdge2; }

private:
  TCoonsPatchEdge* FEdge1 = nullptr;
  TCoonsPatchEdge* FEdge2 = nullptr;
};

// One boundary curve between two corners.
class TCoonsPatchEdge : public TCoonsPatchObject {
public:
  TCoonsPatchEdge();
  ~TCoonsPatchEdge() override;
  TCoonsPatchEdge(const TCoonsPatchEdge&) = delete;
  TCoonsPatchEdge& operator=(const TCoonsPatchEdge&) = delete;

  // First and last point of the curve; the zero vector without a curve.
  TMVector Position1() const;
  TMVector Position2() const;
  bool IsValid() const override { return FCurveReference && FVertex1 && FVertex2; }
  // The curve differs from its state at the last build; false without a curve.
  bool Changed() const;
  // Each sets the corner only when it has fewer than two edges, and adds this edge to it.
  void SetVertex1(TCoonsPatchVertex* AVertex);
  void SetVertex2(TCoonsPatchVertex* AVertex);
  TCoonsPatchVertex* Vertex1() const { return FVertex1; }
  TCoonsPatchVertex* Vertex2() const { return FVertex2; }
  // The curve point at the corner; nullptr for another corner or without a curve.
  TRPoint* EndPoint(const TCoonsPatchVertex* AVertex) const;
  // The point at the corner moved since the last build (by 1e-30 or more in some coordinate).
  bool EndChanged(const TCoonsPatchVertex* AVertex) const;
  // The other edge at the first corner, and at the second.
  TCoonsPatchEdge* PrevEdge() const;
  TCoonsPatchEdge* NextEdge() const;
  // The second corner when AEdge is NextEdge, the first when it is PrevEdge, else nullptr.
  TCoonsPatchVertex* SharedVertex(const TCoonsPatchEdge* AEdge) const;
  // Exchanges the corners and toggles Swapped.
  void Reverse();
  // Records the curve as it now is.
  void Update() override;

  TBSpline* Curve() const { return FCurveReference; }
  void SetCurve(TBSpline* ACurve) { FCurveReference = ACurve; }
  bool Swapped() const { return FSwapped; }
  bool OwnsCurve() const { return FOwnsCurve; }
  void SetOwnsCurve(bool Value) { FOwnsCurve = Value; }
  const TBSpline& CurveCopy() const { return *FCurveCopy; }

private:
  bool FSwapped = false;
  bool FOwnsCurve = false;
  TCoonsPatchVertex* FVertex1 = nullptr;
  TCoonsPatchVertex* FVertex2 = nullptr;
  TBSpline* FCurveReference = nullptr;
  std::unique_ptr<TBSpline> FCurveCopy;
};

// An owning list of corners or edges.
class TCoonsPatchObjects {
public:
  virtual ~TCoonsPatchObjects() = default;
  int Count() const { return static_cast<int>(FList.size()); }
  // Every object valid; an empty list is valid.
  bool IsValid() const;
  void Add(std::unique_ptr<TCoonsPatchObject> AObject);
  // Removed and freed; nothing when it is not listed.
  void Delete(TCoonsPatchObject* AObject);
  void Clear() { FList.clear(); }
  // Each object's Update in list order.
  void Update();

protected:
  std::vector<std::unique_ptr<TCoonsPatchObject>> FList;
};

class TCoonsPatchVertices : public TCoonsPatchObjects {
public:
  TCoonsPatchVertex* GetVertex(int Index) const;
  // A new empty corner, appended.
  TCoonsPatchVertex* Add();
  // The first corner with an edge at Position within 0.0001 per component, else nullptr.
  TCoonsPatchVertex* VertexAt(const TMVector& Position) const;
};

class TCoonsPatchEdges : public TCoonsPatchObjects {
public:
  TCoonsPatchEdge* GetEdge(int Index) const;
  // A new edge without curve or corners, appended.
  TCoonsPatchEdge* Add();
  // Some edge's curve changed.
  bool Changed() const;
};

// A non-owning list of boundary curves.
class TCoonsCurves {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TBSpline* GetCurve(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  // Ignored when already listed.
  void Add(TBSpline* ACurve);
  void Delete(TBSpline* ACurve);
  void Clear() { FList.clear(); }

private:
  std::vector<TBSpline*> FList;
};

class TCoonsPatch {
public:
  TCoonsPatch();
  virtual ~TCoonsPatch();
  TCoonsPatch(const TCoonsPatch&) = delete;
  TCoonsPatch& operator=(const TCoonsPatch&) = delete;

  // Clear, then one edge a curve in order (null curves skipped); true when they close a loop of
  // two to four curves. The curves stay the caller's and must outlive their use by the patch.
  bool AddCurves(std::span<TBSpline* const> Curves);
  bool AddCurves(TBSpline* Curve1, TBSpline* Curve2, TBSpline* Curve3, TBSpline* Curve4);
  bool AddCurves(const TBSplineList& ABSplines);
  bool AddCurves(const TCoonsCurves& ACoonsCurves);
  // Whether the curves would form a valid patch (tried on a scratch patch).
  static bool ValidCurves(std::span<TBSpline* const> Curves);
  static bool ValidCurves(TBSpline* Curve1, TBSpline* Curve2, TBSpline* Curve3, TBSpline* Curve4);
  static bool ValidCurves(const TBSplineList& ABSplines);
  static bool ValidCurves(const TCoonsCurves& ACoonsCurves);

  // Frees all corners and edges.
  void Clear();
  // Every corner and edge valid, as many corners as edges, and two to four edges.
  virtual bool IsValid() const;
  // A curve changed or the wanted type differs from the one last built.
  bool Changed() const;
  // Rebuilds when Changed and returns true; false otherwise. The builders' connection errors
  // pass out (the edge records are then not refreshed).
  bool Update();
  // Joins two neighbouring edges into one edge that owns the joined curve and rebuilds; nullptr
  // (and nothing changed) when they are not neighbours.
  TCoonsPatchEdge* CollapseEdges(TCoonsPatchEdge* AEdge1, TCoonsPatchEdge* AEdge2);
  void Draw(IGraphics& View);
  void DrawEdges(IGraphics& View);
  void DrawVertices(IGraphics& View);

  TCoonsPatchType PatchType() const { return FPatchType; }
  void SetPatchType(TCoonsPatchType Value) { FPatchType = Value; }
  // The kind last built; 2 (neither kind) before the first build.
  int LastPatchType() const { return FLastPatchType; }
  const TCoonsPatchVertices& Vertices() const { return FVertices; }
  const TCoonsPatchEdges& Edges() const { return FEdges; }
  TBSplineSurface& Surface() const { return *FSurface; }

private:
  TCoonsPatchEdge* AddCurve(TBSpline* ACurve);
  void OrientEdges();
  void BuildSurface();

  TCoonsPatchType FPatchType = cpBiLinear;
  int FLastPatchType = 2;
  TCoonsPatchVertices FVertices;
  TCoonsPatchEdges FEdges;
  std::unique_ptr<TBSplineSurface> FSurface;
};

} // namespace hulvane
