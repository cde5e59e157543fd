#pragma once
// Smooth shading normals for triangular faces: for every distinct corner position the faces that
// meet there are gathered, and each face receives a vertex normal for that corner. Without an
// angle every corner gets the average of its faces' normals; with a crease angle (radians), faces
// that meet along a sharper edge keep separate normals so that the crease stays visible.
//
// Only the first three corners of a face take part: a quadrilateral's fourth corner neither
// gathers nor receives a normal. The faces' Id and R fields are overwritten as working values.
#include <memory>
#include <vector>

#include "foundation/Geom.h"

namespace hulvane {

// The faces that meet at one corner position; it references the faces and frees none of them.
class TVertexPolygons : public TPolygons {
public:
  static constexpr TClassDescriptor ClassInfo{"TVertexPolygons", &TPolygons::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // An empty entry for a copy of the position.
  explicit TVertexPolygons(const TRPoint& AVertex);
  ~TVertexPolygons() override;

  const TRPoint& Vertex() const { return *FVertex; }
  // The sum of the faces' unit normals made unit length (zero when the sum is zero).
  std::unique_ptr<TRPoint> Normal() const;
  // The sum of the faces' areas.
  double Area() const;
  // Every face gets Normal at this corner.
  virtual void Smooth();
  // Faces whose normals turn by Angle or more across a shared edge get separate normals.
  virtual void Smooth(double Angle);
  // Orders the faces around the corner by the signed angle of their centres about Normal, largest
  // first (the order among equal angles is not defined).
  void PolygonSort();

private:
  // The unit vector along the edge that two faces share at this corner, or nothing.
  bool SharedEdge(const TPolygon& A, const TPolygon& B, TRPoint& Edge) const;
  std::unique_ptr<TRPoint> FVertex;
};

// The entries of a set of faces, sorted by position (ComparePoints: X, then Y, then Z, equal
// within 1e-4); one entry per position.
class TSmoothingList {
public:
  TSmoothingList() = default;
  virtual ~TSmoothingList();
  TSmoothingList(const TSmoothingList&) = delete;
  TSmoothingList& operator=(const TSmoothingList&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TVertexPolygons* GetVertex(int Index) const;
  TVertexPolygons* First() const; // nullptr when empty
  TVertexPolygons* Last() const;  // nullptr when empty
  // The entry whose position compares equal to AVertex, or a new one at its sorted place.
  TVertexPolygons* Add(const TRPoint& AVertex);
  // Adds the face to the entries of its corners P1, P2 and P3.
  void AddPolygon(TPolygon& Polygon);
  void AddPolygons(const TPolygons& Polygons);
  void Smooth();
  void Smooth(double Angle);
  // Frees every entry.
  virtual void Clear();

protected:
  // Makes a new entry; descendants may give their own kind.
  virtual std::unique_ptr<TVertexPolygons> CreateVertexPolygons(const TRPoint& AVertex);

private:
  std::vector<std::unique_ptr<TVertexPolygons>> FList;
};

// Gives the faces vertex normals with the crease angle (radians); the faces keep them.
void SmoothPolygonNormals(const TPolygons& Polygons, double Angle);

} // namespace hulvane
