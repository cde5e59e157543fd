#pragma once
// The abstract parametric surface TSurface (a mapping from two parameters U, V to a point) with
// what every surface offers on top of that mapping: sampling densities, drawing as a net of
// parameter lines, sampling into point meshes, polylines, outlines and triangles. TMesh is the
// rectangular grid of NumU x NumV editable points: a surface of its own and the control net of
// the B-spline surface. Also the hits of a line on a surface.
//
// Mesh layout: the point (I, J), I = 0..NumU - 1, J = 0..NumV - 1, is list entry I + J NumU (U runs
// fastest). Points come into being lazily: a new or resized mesh holds no points, and GetPoint
// creates the missing entries up to the one asked for (at the origin, R = 1). Reading operations
// (evaluation, measuring, writing, drawing) never create points: a point not created yet reads as
// a new point would.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ObjectBase.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TMesh;
class TPolyline;
class TPolylineList;
class TPolygonList;

// seUMin is the row of points with U index 0 (it runs along V), seVMin the row with V index 0.
enum TSurfaceEdge : uint8_t { seUMin, seVMin, seUMax, seVMax };
enum TMeshSelectionState : uint8_t {
  mssNone,
  mssSingle,
  mssContiguousU,
  mssContiguousV,
  mssContigousUV,
  mssMultiU,
  mssMultiV,
  mssMultiUV
};

// What the selected points of a mesh form; every index is -1 when nothing is selected.
struct TMeshSelectionQuery {
  TMeshSelectionState Status = mssNone;
  int UStartIndex = -1;
  int UEndIndex = -1;
  int VStartIndex = -1;
  int VEndIndex = -1;
};

class TSurface;

// One hit of a line on a surface.
class TLineSurfaceIntersection : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TLineSurfaceIntersection", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  double U = 0;
  double V = 0;
  double T = 0; // along the line
  // The size of the parameter cell in which the hit was found (for refining it).
  double dU = 0;
  double dV = 0;
  TMVector Position;
  TSurface* Surface = nullptr; // not owned
};

// An owning list of hits.
class TLineSurfaceIntersections : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TLineSurfaceIntersections", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  // Raise "List index out of bounds (Index)" outside the list.
  TLineSurfaceIntersection* GetIntersection(int Index) const;
  TLineSurfaceIntersection* First() const;
  TLineSurfaceIntersection* Last() const;
  // Takes ownership; nothing for nullptr.
  TLineSurfaceIntersection* Add(std::unique_ptr<TLineSurfaceIntersection> AIntersection);
  // Appends copies of U, V, T, Position and Surface (dU and dV 0) of every hit of the other list.
  void Add(const TLineSurfaceIntersections& AIntersections);
  // Frees the hit; an index outside the list does nothing.
  void Delete(int Index);
  void Clear() { FList.clear(); }
  // Of hits whose positions agree within ATolerance in X, Y and Z the first one stays.
  void DeleteDuplicates(double ATolerance);
  // Ascending T; the order of equal values is not defined.
  void SortT();

private:
  std::vector<std::unique_ptr<TLineSurfaceIntersection>> FList;
};

// The abstract surface over [MinU, MaxU] x [MinV, MaxV]; 0..1 x 0..1 here, mapping to the origin.
// Every returned mesh, polyline and face list is new and owned by the caller; polylines appended
// to a list are owned by that list.
class TSurface : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TSurface", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TSurface() = default;
  ~TSurface() override;
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;

  virtual double MinU() const { return 0; }
  virtual double MaxU() const { return 1; }
  virtual double MinV() const { return 0; }
  virtual double MaxV() const { return 1; }
  // The number of parameter lines drawn in U and V (25 at creation).
  virtual int USegments() const { return FUSegments; }
  virtual int VSegments() const { return FVSegments; }
  // The intervals along each drawn line: the largest of its own value (50), USegments and VSegments.
  virtual int ISegments() const;
  virtual void SetUSegments(int Value) { FUSegments = Value; }
  virtual void SetVSegments(int Value) { FVSegments = Value; }
  virtual void SetISegments(int Value) { FISegments = Value; }

  virtual TMVector Fuv(double U, double V);
  // The point and its first and second partial derivatives (all zero here).
  virtual TSurfaceDerivatives Derivatives(double U, double V);
  // How many intervals to sample in each direction for a use; GroupCount is the number of surfaces
  // handled together (coarser for many).
  virtual void Digitisation(TDigitisationQuality Option, int GroupCount, int& UDensity, int& VDensity);
  // Density + 1 evenly spaced parameters per direction. Raises "TSurface.Digitisation - The
  // sampling density must be at least 1" for a smaller density, and "TSurface.Digitisation - The
  // sampling density is too large" when the samples would make a mesh of more points than an int
  // counts.
  virtual void Digitisation(int UDensity, int VDensity, TDigitisationParameters& UParameters,
                            TDigitisationParameters& VParameters);
  // The net of USegments + 1 lines of constant U and VSegments + 1 of constant V.
  virtual void Draw(IGraphics& View);
  virtual void DrawPolygon(IGraphics& View);
  // SurfaceMesh(USegments, VSegments).
  virtual std::unique_ptr<TMesh> SurfaceMesh();
  virtual std::unique_ptr<TMesh> SurfaceMesh(TDigitisationQuality Quality, int GroupCount);
  // A copy of a plain mesh; otherwise the points Fuv at the parameters of Digitisation.
  virtual std::unique_ptr<TMesh> SurfaceMesh(int UDensity, int VDensity);
  // Appends the lines of constant U, then those of constant V.
  virtual void SurfaceMesh(TPolylineList& APolylineList, TDigitisationQuality Quality, int GroupCount);
  // Appends the four boundary curves: U-min, V-min, U-max, V-max for a plain mesh (its edges), and
  // U-min, U-max, V-min, V-max for any other surface.
  virtual void Outline(TPolylineList& APolylineList, TDigitisationQuality Quality, int GroupCount);
  // Triangles of the cells of a plain mesh; any other surface is sampled into a mesh first.
  virtual std::unique_ptr<TPolygonList> Polygons();
  // sdoHydrostatics rounds the sampled points to thousandths first.
  virtual std::unique_ptr<TPolygonList> Polygons(TDigitisationQuality Quality, int GroupCount);
  virtual std::unique_ptr<TPolygonList> Polygons(int UDensity, int VDensity);
  // The cleared box here.
  virtual TMaxMin Size() const;

  // The densities for the use, then their parameters.
  void Digitisation(TDigitisationQuality Option, int GroupCount, TDigitisationParameters& UParameters,
                    TDigitisationParameters& VParameters);
  // An arrow ALength long along Qu x Qv at the middle of the parameter range.
  void DrawNormal(IGraphics& View, double ALength);
  // An object whose class is TMesh itself (not a descendant): handled by its points, not by Fuv.
  bool IsPlainMesh() const;

protected:
  int FUSegments = 25;
  int FVSegments = 25;
  int FISegments = 50;
};

class TMesh : public TSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TMesh", &TSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // A mesh of the given size without points. Raises "TMesh.DefineSurface - The point counts must
  // not be negative".
  TMesh(int ANumU, int ANumV);
  ~TMesh() override;

  using TSurface::Polygons;
  using TSurface::SurfaceMesh;

  int NumU() const { return FNumU; }
  int NumV() const { return FNumV; }
  // The points actually created (may be below NumU NumV).
  int Count() const { return static_cast<int>(FList.size()); }

  // Sets the two counts; points already created stay in the list.
  virtual void DefineSurface(int ANumU, int ANumV);
  // "NumU=", "NumV=", then one "%13.6f %13.6f %13.6f %10.3f" row (X, Y, Z, R) per point, I outer.
  virtual void WriteDataToFile(std::ostream& F) const;
  // Reads that block over the points already there (the mesh is not cleared first). Raises "Error
  // in field Mesh.NumU" / "Error in field Mesh.NumV" for a count that is no (usable) integer, and an
  // EReadError naming the line for a bad or missing row.
  virtual void ReadDataFromFile(std::istream& F);
  // Removes the row of points with that U (V) index; an index outside the mesh does nothing.
  virtual void RemoveU(int U);
  virtual void RemoveV(int V);
  // Reverse the U order, the V order, or exchange U and V (values move, point objects stay).
  virtual void FlipU();
  virtual void FlipV();
  virtual void FlipUV();
  // Frees every point; NumU and NumV stay.
  virtual void Clear();

  void Draw(IGraphics& View) override;
  // The box of the NumU NumV points.
  TMaxMin Size() const override;

  // The point object (I, J), created on demand. Raises "List index out of bounds (Index)" for a
  // negative list index and "TMesh.GetPoint - Point (I, J) lies outside the mesh of NumU x NumV
  // points" for one outside the grid.
  TRPoint* GetPoint(int I, int J);
  // Copies X, Y, Z, R, T and N of Point into the point (I, J).
  void SetPoint(int I, int J, const TRPoint& Point);
  // By list index, created on demand; raises "List index out of bounds (Index)" outside the grid.
  TRPoint* GetIPoint(int Index);
  // The point (I, J) for reading: a default point where none has been created yet. Outside the
  // grid it raises as GetPoint does.
  const TRPoint& PointAt(int I, int J) const;
  TMVector VectorAt(int I, int J) const;

  // A plain mesh with copies of the points.
  std::unique_ptr<TMesh> Copy() const;
  // Clear, the size of AMesh, then the values of each of its points.
  void Assign(const TMesh& AMesh);
  // What Assign gives, the point objects taken from AMesh instead of copied (for a mesh about to
  // be dropped): AMesh keeps its size but no points.
  void AssignTaking(TMesh& AMesh);
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);
  // Writes "[" + the class name + "]" and the text block to a new file.
  void SaveToFile(const std::string& FileName) const;

  // A new row at the end in U (V) at the origin; the other points keep their objects.
  void AddU();
  void AddV();
  // A new row at U (1 <= U <= NumU - 1) between the rows U - 1 and U, at the fraction T from the
  // first; otherwise nothing.
  void InsertU(int U, double T);
  void InsertV(int V, double T);

  // The unit normal of the net at the point: averaged over its neighbours (zero with fewer than two).
  TMVector GetNormal(int I, int J) const;
  // Copies of the row of points with U index Index (ttU) or V index Index (ttV); empty for ttT.
  std::unique_ptr<TPolyline> Polyline(TTType VU, int Index) const;
  // The row at SpanningT between Index and Index + 1.
  std::unique_ptr<TPolyline> Polyline(TTType VU, int Index, double SpanningT) const;
  std::unique_ptr<TPolyline> ExtractEdge(TSurfaceEdge Edge) const;
  // The surface's parameter curves (SurfaceMesh with sdoDefault).
  std::unique_ptr<TPolylineList> Polylines();
  // One polyline per U index (ttU) or per V index (otherwise).
  std::unique_ptr<TPolylineList> Polylines(TTType Direction) const;
  TMeshSelectionQuery SelectionQuery() const;

  // Evaluation reads the points' X, Y and Z from a copy of them in one block (a large net of
  // separately allocated points costs a wait for memory per point). The copy follows everything the
  // net hears of: its own operations, every GetPoint / GetIPoint (they hand out a point to be
  // written: that point is copied again before the next evaluation) and this call (all of them).
  // Code that writes a point through a pointer kept from before an evaluation calls it (the
  // surface entities do so on every change).
  void PointsChanged() {
    ++FPointsRevision;
    FHandedOut.clear();
  }

protected:
  // X, Y and Z of the point (I, J) at 3 (I + J NumU), for the NumU NumV grid points; a point not
  // created yet reads as PointAt gives it. Valid until the net changes.
  const double* Coordinates();

  // Creates the points not created yet up to NumU NumV.
  void Materialise();
  // Replaces the grid by new points of a new size, list entry k taking the values of Values[k].
  void Rebuild(int ANumU, int ANumV, const std::vector<std::unique_ptr<TRPoint>>& Values);
  int GridIndex(int I, int J) const;

  // The grid's point objects in list order; they live in FPointBlocks.
  std::vector<TRPoint*> FList;
  int FNumU = 0;
  int FNumV = 0;

  // A new point at the origin, owned by the mesh until Clear (or Rebuild) frees every point.
  TRPoint* NewPoint();

private:
  // The mesh's point objects, made in blocks of under a kilobyte: points made one by one would
  // each be a heap block of their own, spread over the heap, and evaluating or freeing the net
  // would wait for memory point by point. A block never moves, so that a point keeps its address
  // however the list is rearranged or grows.
  std::vector<std::unique_ptr<TRPoint[]>> FPointBlocks;
  size_t FBlockUsed = 0, FBlockSize = 0; // of the last block
  void FreePoints();

  // What the coordinate copy was made for: the revision, the counts and the number of points.
  struct TCoordinatesKey {
    uint64_t Revision = 0;
    int NumU = -1, NumV = -1;
    size_t Count = 0;
    bool operator==(const TCoordinatesKey&) const = default;
  };
  uint64_t FPointsRevision = 0;
  TCoordinatesKey FCoordinatesKey;
  std::vector<double> FCoordinates;
  // The list indices GetIPoint handed out since the copy was last brought up to date.
  std::vector<int> FHandedOut;
};

// The points drawn as one line strip; a point that is not a number ends the strip, and the next
// one starts a new strip. Nothing is drawn for no points.
void DrawPointStrip(IGraphics& View, const std::vector<TMVector>& Points);

// X, Y and Z of every point of the mesh rounded to a multiple of 0.001 (RoundToThousandth).
void RoundMeshCoordinates(TMesh& Mesh);
// The nearest multiple of 0.001, halves towards zero.
double RoundToThousandth(double X);

} // namespace hulvane
