#pragma once
// Intersection tools: what a division names in its Within and its limits (a hull, a plane, a box,
// a polygon mesh, another division or a principal plane written as "X=5") turned into a space
// boundary in a given cutting plane, clipped to given extents: a closed section for a region or an
// open line for a cut. Tools are made from names on demand and cached by name for one rebuild of
// one division only, because they refer to geometry that the document owns.
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class ISpaceManager;
class TBox;
class THullRepresentation;
class TObject;
class TPolygonList;
class TSpaceBoundary;
class TSpaceDivision;

// The slab method: the parameters (distances along the unit direction from the base point) where
// the line enters and leaves the box. False when it misses; ATMin and ATMax are set in any case.
// A direction without a component along an axis gives infinite slab parameters on that axis.
bool LineBoxIntersection(const TMVectorLine& ALine, const TMaxMin& ABox, double& ATMin, double& ATMax);

class TSpaceIntersection {
public:
  explicit TSpaceIntersection(const std::string& AName) : FName(AName) {}
  virtual ~TSpaceIntersection() = default;
  TSpaceIntersection(const TSpaceIntersection&) = delete;
  TSpaceIntersection& operator=(const TSpaceIntersection&) = delete;
  const std::string& Name() const { return FName; }
  // A new boundary in the cutting plane, or nullptr when nothing is cut.
  virtual std::unique_ptr<TSpaceBoundary> Intersection(const TMPlane& AIntersectionPlane, const TMaxMin& AExtents) = 0;

protected:
  std::string FName;
};

class TPlaneIntersection : public TSpaceIntersection {
public:
  // A principal plane text: "X=", "Y=" or "Z=" and a number.
  explicit TPlaneIntersection(const std::string& AName);
  TPlaneIntersection(const std::string& AName, const TMPlane& APlane) : TSpaceIntersection(AName), FPlane(APlane) {}
  const TMPlane& Plane() const { return FPlane; }
  // The open line where the planes meet across the extents, 1e-4 beyond them at both ends.
  std::unique_ptr<TSpaceBoundary> Intersection(const TMPlane& AIntersectionPlane, const TMaxMin& AExtents) override;

private:
  TMPlane FPlane;
};

class TBoxIntersection : public TSpaceIntersection {
public:
  TBoxIntersection(const std::string& AName, TBox* ABox) : TSpaceIntersection(AName), FBox(ABox) {}
  std::unique_ptr<TSpaceBoundary> Intersection(const TMPlane& AIntersectionPlane, const TMaxMin& AExtents) override;

private:
  TBox* FBox; // not owned
};

class TPolygonsIntersection : public TSpaceIntersection {
public:
  TPolygonsIntersection(const std::string& AName, TPolygonList* APolygons);
  std::unique_ptr<TSpaceBoundary> Intersection(const TMPlane& AIntersectionPlane, const TMaxMin& AExtents) override;

private:
  TPolygonList* FPolygons; // not owned
  TMaxMin FSize;
};

class TSurfaceRepresentationIntersection : public TSpaceIntersection {
public:
  TSurfaceRepresentationIntersection(const std::string& AName, THullRepresentation* ARepresentation)
      : TSpaceIntersection(AName), FRepresentation(ARepresentation) {}
  std::unique_ptr<TSpaceBoundary> Intersection(const TMPlane& AIntersectionPlane, const TMaxMin& AExtents) override;

private:
  THullRepresentation* FRepresentation; // not owned
};

class TSpaceDivisionIntersection : public TSpaceIntersection {
public:
  TSpaceDivisionIntersection(const std::string& AName, TSpaceDivision* ADivision)
      : TSpaceIntersection(AName), FDivision(ADivision) {}
  std::unique_ptr<TSpaceBoundary> Intersection(const TMPlane& AIntersectionPlane, const TMaxMin& AExtents) override;

private:
  TSpaceDivision* FDivision; // not owned
};

// The tools of one rebuild, by name (letter case ignored).
class TSpaceIntersections {
public:
  explicit TSpaceIntersections(ISpaceManager* AManager) : FManager(AManager) {}
  int Count() const { return static_cast<int>(FList.size()); }
  TSpaceIntersection* GetIntersection(int Index) const;
  TSpaceIntersection* GetIntersectionByName(const std::string& AName) const;
  TSpaceIntersection* Add(std::unique_ptr<TSpaceIntersection> ATool);
  void Delete(int Index);
  void Delete(TSpaceIntersection* ATool);
  void Delete(const std::string& AName);
  void Clear() { FList.clear(); }
  TSpaceIntersection* First() const { return FList.empty() ? nullptr : FList.front().get(); }
  TSpaceIntersection* Last() const { return FList.empty() ? nullptr : FList.back().get(); }
  bool Contains(const std::string& AName) const { return IndexOf(AName) >= 0; }
  int IndexOf(const std::string& AName) const;
  // The cached tool, a principal plane text's tool, or the tool of the document's entity of that
  // name; nullptr when there is none.
  TSpaceIntersection* Intersection(const std::string& AName);
  // Raises for an object that no tool can cut.
  std::unique_ptr<TSpaceIntersection> CreateIntersectionTool(const std::string& AName, TObject* AObject) const;

private:
  ISpaceManager* FManager; // not owned
  std::vector<std::unique_ptr<TSpaceIntersection>> FList;
};

} // namespace hulvane
