#pragma once
// Lists of surfaces handled as one body: TSurfaces refers to any surfaces and passes drawing,
// extents, segment counts, meshes and faces on to each; TBSplineSurfaces is the same list of
// B-spline surfaces with transformation and the "NumSurfaces=" text block; TBSplineSurfaceList owns
// its B-spline surfaces and reads them back. Also the cutting of B-spline surfaces into single-span
// (Bezier) patches at their knots, and the picking of the surface whose edge is nearest the mouse.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "kernel/BSplineSurface.h"

namespace hulvane {

class TPolygonList;
class TPolylineList;

// A list that refers to its surfaces and never frees them.
class TSurfaces : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TSurfaces", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Empty, with the segment counts 4, 4 and 10.
  TSurfaces() = default;
  ~TSurfaces() override;
  TSurfaces(const TSurfaces&) = delete;
  TSurfaces& operator=(const TSurfaces&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Raise "List index out of bounds (Index)" outside the list (also First and Last of an empty one).
  TSurface* GetSurface(int Index) const;
  TSurface* First() const { return GetSurface(0); }
  TSurface* Last() const { return GetSurface(Count() - 1); }
  int IndexOf(const TSurface* ASurface) const; // -1 when absent
  bool Contains(const TSurface* ASurface) const { return IndexOf(ASurface) >= 0; }
  // Appends the reference (an owning list takes the surface over).
  void Add(TSurface* ASurface);
  // Appends every member of the other list (references).
  void Add(const TSurfaces& ASurfaces);
  // Removes the entry (an owning list frees it). Raises the index error outside the list.
  virtual void Delete(int Index);
  // Delete of the surface's entry; nothing when it is not in the list.
  void Delete(const TSurface* ASurface);
  virtual void Clear();

  int USegments() const { return FUSegments; }
  int VSegments() const { return FVSegments; }
  int ISegments() const { return FISegments; }
  // Store the count and give it to every member.
  void SetUSegments(int Value);
  void SetVSegments(int Value);
  void SetISegments(int Value);

  // The union of the members' boxes; the cleared box for an empty list.
  TMaxMin Size() const;
  void Draw(IGraphics& View);
  void DrawPolygon(IGraphics& View);
  void DrawNormals(IGraphics& View, double ALength);
  // Each member's parameter curves (or outline) at the default quality into the list.
  void SurfaceMesh(TPolylineList& APolylineList);
  void Outline(TPolylineList& APolylineList);
  // The faces of all members in list order; each member samples with the list's size as its group
  // count (or with the given densities).
  std::unique_ptr<TPolygonList> Polygons();
  std::unique_ptr<TPolygonList> Polygons(TDigitisationQuality Quality);
  std::unique_ptr<TPolygonList> Polygons(int UDensity, int VDensity);

protected:
  void CheckIndex(int Index) const;

  int FUSegments = 4;
  int FVSegments = 4;
  int FISegments = 10;
  std::vector<TSurface*> FList;
};

// A reference list whose members are B-spline surfaces.
class TBSplineSurfaces : public TSurfaces {
public:
  static constexpr TClassDescriptor ClassInfo{"TBSplineSurfaces", &TSurfaces::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TBSplineSurface* GetSurface(int Index) const { return static_cast<TBSplineSurface*>(TSurfaces::GetSurface(Index)); }
  TBSplineSurface* First() const { return GetSurface(0); }
  TBSplineSurface* Last() const { return GetSurface(Count() - 1); }
  void Add(TBSplineSurface* ASurface) { TSurfaces::Add(ASurface); }
  void Add(const TBSplineSurfaces& ASurfaces) { TSurfaces::Add(ASurfaces); }

  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);
  // "NumSurfaces=" and the count, then each member's block (no header lines).
  void WriteDataToFile(std::ostream& F) const;
  // "[TBSplineSurfaceList]" (whichever list writes), then the text block.
  void SaveToFile(const std::string& FileName) const;
};

// The owning list: frees its members on Delete, Clear and destruction.
class TBSplineSurfaceList : public TBSplineSurfaces {
public:
  static constexpr TClassDescriptor ClassInfo{"TBSplineSurfaceList", &TBSplineSurfaces::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TBSplineSurfaceList() = default;
  ~TBSplineSurfaceList() override;

  // Gives the surface the segment counts 5, 5 and 10, then takes it over.
  TBSplineSurface* Add(std::unique_ptr<TBSplineSurface> ASurf);
  // Adds a copy of every member of the other list.
  void Add(const TBSplineSurfaces& ASurfaces);
  // Takes the surface over as it is (its segment counts untouched).
  TBSplineSurface* Append(std::unique_ptr<TBSplineSurface> ASurf);
  void Delete(int Index) override;
  using TSurfaces::Delete;
  void Clear() override;

  // Clear, then copies of the other list's members.
  void Assign(const TBSplineSurfaces& ASurfaces);
  std::unique_ptr<TBSplineSurfaceList> Copy() const;
  // Appends the surfaces of a "NumSurfaces=" block (the list is not cleared). Raises "Error in
  // field BSplineSurfaceList.NumSurfaces" for a count that is not an integer, and the surface
  // reader's errors; the surfaces read before an error stay in the list.
  void ReadDataFromFile(std::istream& F);
  // Replaces every member by its single-span patches, U pieces in order, each followed by its V
  // pieces.
  void SplitIntoPatches();
};

// Appends to AList the pieces of the surface cut at every interior knot of one direction
// (ADirection 0: U, 1: V); its knots are rebuilt first. Each piece is open with its own range;
// pieces of a non-uniform surface keep the other direction's knots. Raises
// "SplitBSplineSurfaceAtKnots - An interior knot has a multiplicity above the degree" (nothing is
// appended then).
void SplitBSplineSurfaceAtKnots(TBSplineSurface& ASurface, int ADirection, TBSplineSurfaceList& AList);
// Appends the patches of the surface cut at every interior knot in U and in V.
void SplitBSplineSurfaceIntoPatches(TBSplineSurface& ASurface, TBSplineSurfaceList& AList);
// The member whose control-net edge is nearest the mouse ray on screen (among those whose widened
// box the ray crosses; ties keep the earlier), and the point of its edges nearest the ray. False
// and the origin when there is none.
bool PickBSplineSurfaceEdge(const TPoint& APoint, const TBSplineSurfaces& AList, IGraphics& AView,
                            TMVector& APosition);

} // namespace hulvane
