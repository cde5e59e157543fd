#pragma once
// A plain owning list of loose 3D points with a small text block of its own ("NumPoints=" and one
// fixed-width row per point). It is the data of the point list entity and travels wherever loose
// points do: pasted coordinates, the exchange formats and the least-squares plane fit.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/InterfacedObject.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TPolyline;

class TPointCloud : public TDummyInterfacedObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TPointCloud", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TPointCloud() = default;
  TPointCloud(const TPointCloud&) = delete;
  TPointCloud& operator=(const TPointCloud&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // Outside 0 to Count - 1 it raises "List index out of bounds (Index)".
  TRPoint* GetPoint(int Index) const;
  // The list takes the point over.
  TRPoint* Add(std::unique_ptr<TRPoint> APoint);
  TRPoint* Add(const TMVector& APoint);
  TRPoint* Add(double X, double Y, double Z);
  // Copies of every point, in order.
  void Add(const TRPoints& ARPoints);
  void Delete(int Index);
  void Clear();
  TRPoint* First() const { return GetPoint(0); }
  TRPoint* Last() const { return GetPoint(Count() - 1); }
  void Assign(const TPointCloud& APointList);
  void Assign(const TRPoints& ARPoints);
  // Clears ARPoints and fills it with copies of this list's points.
  void AssignTo(TRPoints& ARPoints) const;
  std::unique_ptr<TPointCloud> Copy() const;
  void Transform(const TMMatrix& AMatrix);
  void Transform(const TTransformationFunction& AFunction);
  // A cleared box extended by every point.
  TMaxMin MaxMin() const;
  // A cross at every point, in the colour the caller has set.
  void Draw(IGraphics& View) const;

  // "NumPoints=n", then "X Y Z" per point, each number right-aligned in 10 characters with 3
  // decimals.
  void WriteDataToFile(std::ostream& F) const;
  // The count line, then that many points of three numbers each (the rest of a point's last line
  // is passed over). A count that is no whole number raises "Error in field PointList.NumPoints";
  // a text that ends before the last point raises a read error; the points read are appended.
  void ReadDataFromFile(std::istream& F);
  // "[TPointCloud]" and the text block in a new or truncated file.
  void SaveToFile(const std::string& FileName) const;

private:
  std::vector<std::unique_ptr<TRPoint>> FList;
};

// A polyline through at least two points: the first two fix the first segment, every later point
// goes into the segment nearest it. The order of the input decides the result.
std::unique_ptr<TPolyline> PolylineThroughPoints(const TPointCloud& ACloud);

} // namespace hulvane
