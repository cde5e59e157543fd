#pragma once
// Data requests passed to the entities of a list: an exporter, a drawing generator or another
// consumer says which forms it accepts (points, polylines, B-splines, surfaces, meshes, cloud
// points), and every entity that can give one of them adds one item with its data, or only
// counts itself when the request is count-only.
//
// The convention of every entity's Query: it adds exactly one item in the first of its own
// forms that the request accepts, named with the entity's name and carrying its colour and
// selected flag; data the entity keeps goes in by reference, data made for the request as an
// instance that the item owns.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ObjectBase.h"
#include "foundation/ZtColors.h"
#include "model/GeometryTypes.h"

namespace hulvane {

class TGeometry;

enum TGeometryFormat : uint8_t {
  gfPoints,
  gfCircle,
  gfArc,
  gfPlane,
  gfPolyline,
  gfCurve,
  gfBSplineCurve,
  gfMesh,
  gfSurface,
  gfBSplineSurface,
  gfSurfaces,
  gfBSplineSurfaces,
  gfPolygons,
  gfPolylines,
  gfSurfaceManifold,
  gfCloudPoints
};
using TGeometryFormats = TEnumSet<TGeometryFormat, uint32_t>;

enum TGeometryQueryPurpose : uint8_t { gpExportData, gpLinesPlan };

enum TGeometryDataState : uint8_t {
  gdsReference, // the item points at data the entity owns
  gdsInstance   // the item owns its data
};

// One entity's answer.
class TGeometryQueryItem : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeometryQueryItem", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeometryQueryItem(TGeometry* AGeometry, const std::string& AName, const std::string& AGroup,
                     TColor AColor, bool ASelected);
  TGeometryQueryItem(const TGeometryQueryItem&) = delete;
  TGeometryQueryItem& operator=(const TGeometryQueryItem&) = delete;

  const std::string& Name() const { return FName; }
  const std::string& Group() const { return FGroup; }
  TColor Color() const { return FColor; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value) { FSelected = Value; }
  // The data in the delivered form.
  TObject* Data() const { return FData; }
  TGeometry* Geometry() const { return FGeometry; }
  TGeometryDataState DataState() const { return FDataState; }
  // Data the entity keeps: the item only points at it.
  void SetReference(TObject* AData);
  // Data made for the request: the item owns it.
  void SetInstance(std::unique_ptr<TObject> AData);

private:
  std::string FName;
  std::string FGroup;
  TColor FColor;
  bool FSelected;
  TObject* FData = nullptr;
  TGeometry* FGeometry;
  TGeometryDataState FDataState = gdsInstance;
  std::unique_ptr<TObject> FOwnedData;
};

class TGeometryQuery : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeometryQuery", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeometryQuery() = default;
  TGeometryQuery(const TGeometryQuery&) = delete;
  TGeometryQuery& operator=(const TGeometryQuery&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // nullptr outside 0 to Count - 1.
  TGeometryQueryItem* GetItem(int Index) const;
  TGeometryQueryItem* First() const { return GetItem(0); }
  TGeometryQueryItem* Last() const { return GetItem(Count() - 1); }
  // Frees the item (and its data when it owns it).
  void Delete(int Index);
  void Clear() { FList.clear(); }
  // Deletes the items not marked selected.
  void RemoveUnselected();

  // Appends an item pointing at the entity's own data; raises for a count-only request.
  TGeometryQueryItem* AddReference(TGeometry* AGeometry, TObject* AData, const std::string& AName,
                                   const std::string& AGroup, TColor AColor, bool ASelected);
  // Appends an item owning data made for the request; raises for a count-only request.
  TGeometryQueryItem* AddInstance(TGeometry* AGeometry, std::unique_ptr<TObject> AData,
                                  const std::string& AName, const std::string& AGroup, TColor AColor,
                                  bool ASelected);
  // Counts one entity that could answer.
  void AddQuery(TGeometry* AGeometry);

  // Some item is marked selected.
  bool Selected() const;
  // The realisation quality entities tessellate with for the request.
  TDigitisationQuality DigitisationQuality() const { return sdoRender; }
  // The name of every item, one a line. Raises when the file cannot be written.
  void SaveToFile(const std::string& AFileName) const;

  TGeometryFormats Formats;
  TGeometryFormat PreferredFormat = gfPoints;
  TGeometryQueryPurpose Purpose = gpExportData;
  // Only count the entities that could answer.
  bool QueryOnly = false;
  int QueryCount() const { return FQueryCount; }

private:
  std::vector<std::unique_ptr<TGeometryQueryItem>> FList;
  int FQueryCount = 0;
};

} // namespace hulvane
