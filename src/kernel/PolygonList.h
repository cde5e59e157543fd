#pragma once
// TPolygonList: the owning list of triangle and quadrilateral faces behind polygon-list entities,
// closed meshes and plate meshes. Besides list upkeep it triangulates, selects by box, draws
// itself, reads and writes its "NumberofPolygons=" text block, and is a floating body of the
// hydrostatics engine: volume and the full hydrostatic record of a closed face mesh below any
// waterplane. A mesh that lies on one side of Y = 0 and reaches it within 0.05 stands for the
// whole two-sided body and is integrated together with its mirror image.
//
// Waterplanes are evaluated from a packed copy of the faces (the triangles' coordinates in one
// contiguous array), built on first use and dropped by Changed(), which every change of the list
// calls; code that moves corners of listed faces in place calls it itself. A large mesh is cut
// into fixed blocks of faces that the machine's cores integrate side by side; the blocks' sums
// are added in block order, so results do not depend on the number of threads. Building the copy
// changes the list's state: one list is not evaluated from several threads at once.
#include <iosfwd>
#include <memory>
#include <string>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "hydrostatics/ZtHydro.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TPolyline;

// The threads a mesh's waterplanes are spread over: 0 (the default) for as many of the machine's
// cores as the mesh's size repays, N for up to N (one per block of 4096 triangles), 1 for the
// calling thread alone. MeshThreadCount is the setting, or the cores for 0.
void SetMeshThreadCount(int Count);
int MeshThreadCount();

class TPolygonList : public TPolygons, public IHydrostatics {
public:
  static constexpr TClassDescriptor ClassInfo{"TPolygonList", &TPolygons::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TPolygonList();
  ~TPolygonList() override;

  // The list takes over the faces given by raw pointer or unique_ptr.
  using TPolygons::Add;
  using TPolygons::Insert;
  TPolygon* Add(std::unique_ptr<TPolygon> APolygon);
  TPolygon* Insert(int Index, std::unique_ptr<TPolygon> APolygon);

  // Frees the face. Raises "TPolygonList.Delete - Attempting to delete a Polygon with an Index
  // outside the current range".
  void Delete(int Index) override;
  // Removes and frees the face; a face that is not in the list is left alone.
  void Delete(TPolygon* APolygon) override;
  void Clear() override;
  // Drops the packed copy of the faces.
  void Changed() override;

  bool DrawNormals() const { return FDrawNormals; }
  void SetDrawNormals(bool Value) { FDrawNormals = Value; }

  // Clear, then copies of every face of AList and its normal-drawing flag.
  void Assign(const TPolygonList& AList);
  std::unique_ptr<TPolygonList> Copy() const;
  // Appends copies of the faces; nothing for nullptr.
  void AddList(const TPolygons* AList);
  // Moves AList's faces to the end of this list; AList is left empty.
  void TransferList(TPolygonList& AList);
  void FlipNormals();
  int CountSelected() const;
  // Non-owning lists of faces: the selected ones, those with a corner in the box, those without.
  std::unique_ptr<TPolygons> SelectedPolygons() const;
  std::unique_ptr<TPolygons> SelectPolygons(const TMaxMin& MaxMin) const;
  std::unique_ptr<TPolygons> SelectPolygonsInverse(const TMaxMin& MaxMin) const;
  // Highest corner first; equal keys keep no defined order.
  void ZSort();

  // A new list where each quad is split into (P1, P2, P3) and (P1, P3, P4); colours and vertex
  // normals of a split quad are not carried over.
  std::unique_ptr<TPolygonList> CopyAsTriangles() const;
  // Splits every quad in place, its two halves adjacent.
  void MakeAllTriangles();
  void ConvertToTriangles();

  // Edges (and normals when DrawNormals is set) through the view.
  void Draw(IGraphics& View);
  void DrawPolygons(IGraphics& View);
  // Filled with the view's background and outlined with its line colour.
  void DrawHidden(IGraphics& View);
  void DrawFaceNormals(IGraphics& View);
  void DrawVertexNormals(IGraphics& View);

  // Writes "[TPolygonList]" and the text block; raises the input-output error of the file.
  void SaveToFile(const std::string& FileName) const;
  virtual void WriteDataToFile(std::ostream& F) const;
  // Appends the faces of a text block (the list is not cleared first). A count that is not an
  // integer raises "TPolygonList.ReadDataFromFile - Invalid polygon count" naming the line;
  // faces read before a failing face stay in the list.
  virtual void ReadDataFromFile(std::istream& F);

  // Total face area and the area-weighted centre; the cleared summary for zero area.
  TAreaSummary Area() const;
  // The enclosed volume and its centroid, with no waterplane.
  TVolumeSummary Volume() const;
  // The transverse section of the mesh at station X, closed for its extents; nullptr when the
  // plane misses the mesh.
  std::unique_ptr<TPolyline> GenerateCalculationSection(double X) const;

  // IHydrostatics. The immersed side of a waterplane is the side opposite its normal.
  TVolumeSummary EvaluateVolume(const TMPlane& Waterplane) override;
  // Fills the waterplane, extents (in the waterplane's frame), draught, Lwl, Bwl, volume,
  // displacement, centre of buoyancy, wetted and waterplane areas, Tpc, Lcf, Tcf, the
  // frontal area as MaxSecArea, the waterplane's second moments, BM, KM, GM, Mct, immersed
  // draught and the form coefficients. BM, KM, GM and Mct are 0 for a zero volume or a zero
  // waterline length.
  THydrostaticsSummary EvaluateHydrostatics(const TMPlane& Waterplane) override;
  TImmersionLimits EvaluateImmersionLimits(const TMPlane& Waterplane) override;
  TMaxMin Size() override;
  TMaxMin Size() const;

private:
  void DrawFaceNormal(IGraphics& View, const TPolygon& Polygon, double Scale);
  void DrawFaceVertexNormals(IGraphics& View, const TPolygon& Polygon, double Scale);
  double DrawScale() const;
  // Whether the mesh is half of a two-sided body (see the unit comment).
  bool IsHalfMesh() const;
  struct TPackedFaces;
  // The packed copy of the faces, built when missing.
  TPackedFaces& Packed();

  bool FDrawNormals = false;
  std::unique_ptr<TPackedFaces> FPacked;
};

} // namespace hulvane
