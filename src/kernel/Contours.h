#pragma once
// Contour stations and the contours of face meshes. A hull is examined through transverse sections
// at stations along X, buttocks at offsets in Y and waterlines at heights in Z: TContours holds the
// three station sets (each a TContourIntersections kept ascending and free of exact duplicates),
// fills them from values, ranges, counts, spacings, existing polylines or text, and
// CreateContoursFromPolygons cuts a triangle mesh at every station and chains the pieces into
// polylines coloured by station type.
//
// Station values are in the design length unit. Where a TCoordComponent picks the station type,
// ccX means sections, ccY buttocks and ccZ waterlines.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ValueLists.h"
#include "foundation/ZtColors.h"

namespace hulvane {

class TContours;
class TPolygonList;
class TPolylineList;

enum TContourIntersectionPlane : uint8_t { ciSections, ciWaterlines, ciButtocks };

// A set of station kinds; as a bit mask ciSections = 1, ciWaterlines = 2, ciButtocks = 4.
struct TContourIntersectionPlanes {
  uint8_t Bits = 0;
  constexpr TContourIntersectionPlanes() = default;
  constexpr TContourIntersectionPlanes(std::initializer_list<TContourIntersectionPlane> Planes) {
    for (auto P : Planes) Bits |= uint8_t(1u << P);
  }
  constexpr bool Contains(TContourIntersectionPlane P) const { return (Bits >> P) & 1u; }
};

// The program-wide contour colours (TColor, blue-green-red order): sections yellow, buttocks red,
// waterlines blue. The settings' colour schemes overwrite them.
inline TColor XContourColor = 0x00FFFF;
inline TColor YContourColor = 0x0000FF;
inline TColor ZContourColor = 0xFF0000;

// One station set, always ascending; exact duplicates are not stored. Every change is reported
// to the owning TContours (when there is one).
class TContourIntersections : public TDoubleArray {
public:
  static constexpr TClassDescriptor ClassInfo{"TContourIntersections", &TDoubleArray::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TContourIntersections(TContourIntersectionPlane APlane, TContours* AContours);
  ~TContourIntersections() override;

  TContourIntersectionPlane Plane() const { return FPlane; }
  int Count() const override { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)".
  double GetValue(int Index) override;
  double GetValue(int Index) const;
  double First() const { return GetValue(0); }
  double Last() const { return GetValue(Count() - 1); }
  // Overwrites in place without re-sorting.
  void SetValue(int Index, double AValue);
  bool Contains(double AValue) const override { return IndexOf(AValue) >= 0; }
  // Sorted insertion; a value already present (exactly) or NaN is not added.
  void Add(double AValue) override;
  using TDoubleArray::Add;
  // Start + i / Steps (End - Start) for i = 0 .. Steps; nothing for a negative Steps, Start
  // alone for Steps = 0. Raises "TContourIntersections.Add - Too many stations" beyond a million.
  void Add(double StartValue, double EndValue, int Steps);
  // Start, Start + Step, ... up to End (a running sum); Start alone for a Step of 0, nothing for a
  // negative Step. Raises "TContourIntersections.Add - Too many stations" beyond a million.
  void Add(double StartValue, double EndValue, double StepValue);
  // Merges many values at once (sorted once, NaN and exact duplicates dropped), so that a long
  // list read from text costs n log n; raises "TContourIntersections.Add - Too many stations"
  // when the set would hold more than a million and is then left as it was.
  void AddStations(std::vector<double> AValues);
  // A bad index is ignored.
  void Delete(int Index);
  void Delete(double AValue);
  void Clear() override;
  // The index of a value exactly equal to AValue, or -1.
  int IndexOf(double AValue) const;
  // Removes values outside [AMin, AMax]; with RemoveContoursOnLimits also those within 1e-9 of a
  // limit.
  void ValidateExtents(double AMin, double AMax, bool RemoveContoursOnLimits);
  // One "%0.3f" line per value.
  void Populate(std::vector<std::string>& AStrings) const;

private:
  void Insert(int Index, double AValue);
  void Changed();

  TContours* FContours;
  std::vector<double> FList;
  TContourIntersectionPlane FPlane;
};

class TContours : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TContours", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TContours();
  ~TContours() override;
  TContours(const TContours&) = delete;
  TContours& operator=(const TContours&) = delete;

  // Called with this object whenever a station set changes.
  std::function<void(TContours* Sender)> OnChange;

  void Assign(const TContours& AContours);
  std::unique_ptr<TContours> Copy() const;
  TContourIntersections& GetIntersections(TContourIntersectionPlane AIntersections) const;
  TContourIntersections& XContours() const { return *FXContours; }
  TContourIntersections& YContours() const { return *FYContours; }
  TContourIntersections& ZContours() const { return *FZContours; }

  // ccX, ccY and ccZ add to the section, buttock and waterline stations; others do nothing.
  void AddContour(TCoordComponent PlaneType, double Value);
  // Start + i / Steps (End - Start) for i = 0 .. Steps; Start alone for Steps = 0.
  void AddContours(TCoordComponent PlaneType, double StartValue, double EndValue, int Steps);
  bool Empty() const;
  void Clear();
  // The box of the stations; an axis without stations keeps the cleared values.
  TMaxMin Size() const;
  void ValidateExtents(const TMaxMin& ASize, bool RemoveContoursOnLimits);

  // Stations at nice spacings for about the given counts over the extents (buttocks over the
  // half breadth). A count of 0 or 1 leaves its set unchanged.
  void GenerateContours(int XCount, int YCount, int ZCount, const TMaxMin& Extents,
                        TContourIntersectionPlanes APlanes);
  // The multiples of each spacing from one step below the extents to one step above.
  void GenerateContours(double XSpacing, double YSpacing, double ZSpacing, const TMaxMin& Extents,
                        TContourIntersectionPlanes APlanes);
  // A station for every planar polyline lying in a principal plane of a requested kind.
  void GenerateContours(const TPolylineList& AList, TContourIntersectionPlanes APlanes);

  // "X=", "Y=", "Z=" lines with the range syntax, one per non-empty set.
  void WriteToFile(std::ostream& F) const;
  // Clears, then reads lines up to an empty line or the end. Also takes the older "COUNT=n"
  // block of n rows "code value" (1 sections, 2 buttocks, 3 waterlines).
  void ReadFromfile(std::istream& F);
  void SaveToFile(const std::string& FileName) const;

private:
  friend class TContourIntersections;
  void Changed();

  std::unique_ptr<TContourIntersections> FXContours;
  std::unique_ptr<TContourIntersections> FYContours;
  std::unique_ptr<TContourIntersections> FZContours;
};

// The extents of one face (the face is referenced).
class TContourPolygonExtent {
public:
  explicit TContourPolygonExtent(const TPolygon* APolygon);
  const TPolygon* Polygon;
  double MinX, MaxX, MinY, MaxY, MinZ, MaxZ;
};

// One extent per face of a list, in the list's order.
class TContourPolygonExtents {
public:
  explicit TContourPolygonExtents(const TPolygonList& APolygonList);
  int Count() const { return static_cast<int>(FList.size()); }
  const TContourPolygonExtent& GetPolygon(int Index) const;

private:
  std::vector<TContourPolygonExtent> FList;
};

// Appends the segment where a triangle crosses the station plane (coordinate AComponent =
// AValue), if there is one; quadrilaterals and triangles flat in that coordinate add nothing.
void PolygonContourSegment(const TPolygon& APolygon, TCoordComponent AComponent, TLines& ALines, double AValue);
// Chains the segments of one station into coloured polylines, appends them to AList and leaves
// ALines empty.
void ChainContourSegments(TLines& ALines, TPolylineList& AList, TCoordComponent AComponent);
// The contours of a mesh at every station: sections, then buttocks, then waterlines; nullptr when
// there are no stations or none cuts the mesh.
std::unique_ptr<TPolylineList> CreateContoursFromPolygons(const TPolygonList& APolygonList, const TContours& AContours);

} // namespace hulvane
