#pragma once
// The writer of ACIS SAT text files (save version 400). A model holds bodies, each a half-edge
// manifold whose vertices, fins, edges and faces are made by the body's own factories, so that
// every topological object can carry the entries of its records; and geometry objects (B-spline
// curves, B-spline surfaces and parameter-space curves) that write records with one braced
// sub-record each.
//
// Every record of the file has an entry. Entries are numbered in creation order just before the
// file is written, and a record's pointers ("$n") are resolved while it is written, so a record
// may point to one that comes after it. After the geometry is sorted by record number, an object's
// place in the geometry list is the number of its sub-record, the number "ref n" uses.
//
// A face carrying a B-spline surface also needs its surface turned to follow its loop, a
// parameter-space curve for each fin and, for an edge without a curve of its own, a curve along
// the surface side it lies on: OrientFaceSurface, FinCurve and EdgeCurve.
#include <ctime>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "crossnet/network/SurfaceManifold.h"
#include "foundation/ZtMaths.h"
#include "kernel/Surface.h"

namespace hulvane {

class TBSpline;
class TBSplineSurface;
class TACISModel;
class TACISModelBody;
class TACISModelSurface;

// The time written into the header (now, unless a test sets a clock); nullptr restores now.
void SetACISClock(std::tm (*AClock)());
std::tm ACISNow();
// "ddd mmm dd hh:nn:ss yyyy" with English names, e.g. "Thu Dec 10 15:23:06 2026".
std::string ACISDateText(const std::tm& ATime);

// A knot vector as the file writes it: each distinct value with its multiplicity, the two end
// values with one less (the degree of a clamped vector); the text ends with a blank.
struct TACISKnot {
  std::string KnotString;
  int Count = 0;
};
// From the first ACount values of AKnots (control points + order of them).
TACISKnot KnotString(const std::vector<double>& AKnots, int ACount);

// ---------------------------------------------------------------------------------------------
// Entries

// Writes the record whose number is LineIndex.
using TACISEntrySave = std::function<void(int LineIndex)>;

class TACISEntry {
public:
  TACISEntry(TACISModel* AModel, TACISEntrySave ASave) : FModel(AModel), FEntrySave(std::move(ASave)) {}
  void WriteDataToFile(int LineIndex) {
    if (FEntrySave) FEntrySave(LineIndex);
  }

  int FIndex = -1;
  TACISModel* FModel;
  TACISEntrySave FEntrySave;
};

// The record number of an entry; -1 for none.
int ACISRef(const TACISEntry* AEntry);

// ---------------------------------------------------------------------------------------------
// Geometry

class TACISModelGeometry {
public:
  explicit TACISModelGeometry(TACISModel* AModel) : FModel(AModel) {}
  virtual ~TACISModelGeometry() = default;
  TACISModelGeometry(const TACISModelGeometry&) = delete;
  TACISModelGeometry& operator=(const TACISModelGeometry&) = delete;

  // Writes the record with its sub-record.
  virtual void SaveEntry(int LineIndex);
  // Made on first request, bound to SaveEntry.
  TACISEntry* Entry();
  TACISEntry* ExistingEntry() const { return FEntry; }
  // The place in the model's geometry list: after sorting, the number of the sub-record.
  int Index() const;

  TACISModel* FModel;

private:
  TACISEntry* FEntry = nullptr;
};

class TACISModelCurve : public TACISModelGeometry {
public:
  explicit TACISModelCurve(TACISModel* AModel);
  ~TACISModelCurve() override;
  void SaveEntry(int LineIndex) override;
  // A copy of the B-spline; a custom knot type becomes non-uniform.
  void Assign(const TBSpline& ABSpline);
  double MinT() const;
  double MaxT() const;
  TMVector Ft(double T) const;

  std::unique_ptr<TBSpline> FBSpline;
};

using TACISModelSurfaceEdgeSide = TSurfaceEdge; // seUMin, seVMin, seUMax, seVMax

// Which side of a surface a fin lies on and between which side parameters.
class TACISModelSurfaceEdge : public TACISModelGeometry {
public:
  TACISModelSurfaceEdge(TACISModel* AModel, TFin* AFin, TACISModelSurface* ASurface, TACISModelSurfaceEdgeSide ASide,
                        double AFirst, double ASecond);
  void SaveEntry(int LineIndex) override;

  TFin* FFin;
  TACISModelSurface* FSurface;
  TACISModelSurfaceEdgeSide FEdge;
  double FMinSurfaceEdgeParameter;
  double FMaxSurfaceEdgeParameter;
  bool FReversed;
};

// How well one side of a surface matches an edge: the side parameters at the edge's two ends and
// the distances of the ends and the edge's middle from the side curve.
struct TACISSideMatch {
  double TA = 0;
  double TB = 0;
  double DA = 0;
  double DM = 0;
  double DB = 0;
  double Score = 0;
  TACISModelSurfaceEdgeSide Side = seUMin;
};

class TACISModelSurface : public TACISModelGeometry {
public:
  explicit TACISModelSurface(TACISModel* AModel);
  ~TACISModelSurface() override;
  void SaveEntry(int LineIndex) override;
  // A copy of the surface; a custom knot type becomes non-uniform.
  void Assign(const TBSplineSurface& ASurface);
  // The fin's parameter-space curve, added to the geometry with its entry.
  TACISModelSurfaceEdge* FinCurve(TFin* AFin);
  // A curve along the surface side the edge lies on, from its first to its second vertex, added
  // to the geometry with its entry.
  TACISModelCurve* EdgeCurve(TEdge* AEdge);

  std::unique_ptr<TBSplineSurface> FBSplineSurface;
};

// Turns the surface of the face (u then v) to run with the face's loop.
void OrientFaceSurface(TFace& AFace);
// The first fin of the loop, from its first fin, that starts within 0.005 of the point in every
// coordinate; nullptr when there is none.
TFin* FinAtPosition(const TFace& AFace, const TMVector& APoint);
TACISSideMatch MatchSide(const TBSplineSurface& ASurface, TACISModelSurfaceEdgeSide ASide, const TMVector& A,
                         const TMVector& B, const TMVector& M);

// ---------------------------------------------------------------------------------------------
// Topology made by a body's factories

class TACISModelVertex : public TVertex {
public:
  TACISModelVertex(TManifold* AManifold, TACISModelBody* ABody) : TVertex(AManifold), FModelBody(ABody) {}
  TACISModelBody* FModelBody;
  TACISEntry* FVertex = nullptr;
  TACISEntry* FPoint = nullptr;
};

class TACISModelFin : public TFin {
public:
  TACISModelFin(TManifold* AManifold, TEdge* AEdge, TACISModelBody* ABody) : TFin(AManifold, AEdge), FModelBody(ABody) {}
  TACISModelBody* FModelBody;
  TACISEntry* FCoEdge = nullptr;
  TACISModelSurfaceEdge* FPCurve = nullptr;
};

class TACISModelEdge : public TBSplineEdge {
public:
  TACISModelEdge(TManifold* AManifold, TACISModelBody* ABody) : TBSplineEdge(AManifold), FModelBody(ABody) {}
  // The curve's B-spline, or nullptr.
  TBSpline* BSpline() const override;
  // Into the existing curve, or a new curve of the model; nullptr does nothing.
  void SetBSpline(const TBSpline* Value) override;
  // The curve's range; 0 and 1 without a curve.
  double MinT() const;
  double MaxT() const;

  TACISModelBody* FModelBody;
  TACISEntry* FEdge = nullptr;
  TACISEntry* FStraight = nullptr;
  TACISModelCurve* FCurve = nullptr;
};

class TACISModelFace : public TBSplineFace {
public:
  TACISModelFace(TManifold* AManifold, TACISModelBody* ABody) : TBSplineFace(AManifold), FModelBody(ABody) {}
  TBSplineSurface* BSpline() const override;
  void SetBSpline(const TBSplineSurface* Value) override;

  TACISModelFace* FNextFace = nullptr;
  TACISModelBody* FModelBody;
  TACISEntry* FLoop = nullptr;
  TACISEntry* FFace = nullptr;
  TACISEntry* FPlane = nullptr;
  TACISModelSurface* FSurface = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Bodies and the model

class TACISModelBody {
public:
  explicit TACISModelBody(TACISModel* AModel);
  ~TACISModelBody();
  TACISModelBody(const TACISModelBody&) = delete;
  TACISModelBody& operator=(const TACISModelBody&) = delete;

  TACISEntry* AddEntry(TACISEntrySave ASave);
  TManifold& Manifold() const { return *FManifold; }
  // Edges and no faces.
  bool IsWire() const;
  // Neither faces nor edges: nothing to write.
  bool IsEmpty() const;

  TACISModel* FModel;
  TACISEntry* FBody = nullptr;
  TACISEntry* FShell = nullptr;
  TACISEntry* FLump = nullptr;
  TACISEntry* FWire = nullptr;
  std::unique_ptr<TManifold> FManifold;
};

class TACISModel {
public:
  TACISModel();
  ~TACISModel();
  TACISModel(const TACISModel&) = delete;
  TACISModel& operator=(const TACISModel&) = delete;

  TACISModelBody* CreateBody();
  TACISModelCurve* Add(const TBSpline& ABSpline);
  TACISModelSurface* Add(const TBSplineSurface& ASurface);
  // Appends a geometry object (the model takes it).
  template <typename T>
  T* AddGeometry(std::unique_ptr<T> AGeometry) {
    T* Result = AGeometry.get();
    FGeometry.push_back(std::move(AGeometry));
    return Result;
  }
  TACISEntry* AddEntry(TACISEntrySave ASave);
  void DeleteGeometry(TACISModelGeometry* AGeometry);
  void WriteLine(const std::string& AText);
  // Raises EInOutError when the file cannot be created or written.
  void SaveToFile(const std::string& AFileName);
  // The same text to a stream (the header's date from the clock).
  void SaveToStream(std::ostream& AStream);

  int BodyCount() const { return static_cast<int>(FBodies.size()); }
  TACISModelBody* GetBody(int Index) const { return FBodies[static_cast<size_t>(Index)].get(); }
  int GeometryCount() const { return static_cast<int>(FGeometry.size()); }
  TACISModelGeometry* GetGeometry(int Index) const { return FGeometry[static_cast<size_t>(Index)].get(); }
  int IndexOf(const TACISModelGeometry* AGeometry) const;

private:
  void PrepareBody(TACISModelBody& ABody);
  void Prepare();

  std::ostream* FTextFile = nullptr;
  std::vector<std::unique_ptr<TACISModelBody>> FBodies;
  std::vector<std::unique_ptr<TACISEntry>> FEntries;
  std::vector<std::unique_ptr<TACISModelGeometry>> FGeometry;
  // The bodies written (those with faces or edges).
  std::vector<TACISModelBody*> FWritten;
};

} // namespace hulvane
