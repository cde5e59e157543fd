#pragma once
// The table of offsets kept in the document: a hidden entity bound to the one surface it measures,
// holding the stations, the grids and the report style (the offsets themselves are measured again
// whenever the table is shown). "cmdCreateTableOfOffsets" with one surface selected finds or makes
// it and opens the table's window through a hook the window layer installs; a program without
// windows runs the same session without showing anything, so a first use sets up and stores the
// stations and grids as opening and closing the window would.
//
// TTableOfOffsetsSession is the window's model without widgets.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "analysis/GeoDataAssociation.h"
#include "drawings/TableOfOffsets.h"

namespace hulvane {

class IProgress;
class TFrames;
class TGeometryList;
class TSurfaceAnalysisRepresentation;

class TGeoTableOfOffsets : public TGeoDataAssociation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoTableOfOffsets", &TGeoDataAssociation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  TGeoTableOfOffsets();
  ~TGeoTableOfOffsets() override;

  TTableOfOffsets& TableOfOffsets() const { return *FTableOfOffsets; }

  // The base attributes; from another table also its bound entity and its table.
  void Assign(const TGeometry& AGeometry) override;
  // "[TTableOfOffsets]", "Geometry=" + the surface's name, the table's text, an empty line.
  void Save(std::ostream& F) override;
  // The reference name, then the table's text up to the block's end.
  void Load(std::istream& F) override;

private:
  std::unique_ptr<TTableOfOffsets> FTableOfOffsets;
};

// "Table Of Offsets", block "[TTableOfOffsets]"; answers "cmdCreateTableOfOffsets".
const TGeometryClassDescriptor& GeoTableOfOffsetsClass();
void RegisterTableOfOffsetsClasses();

// A document, exactly one selected entity, and that entity a surface (generated or draggable).
bool CanGenerateTableOfOffsets(const TGeometryList* AList);
// True when the table can measure the object: a B-spline surface or a list of them.
bool IsTableOfOffsetsSurface(const TObject* AData);
// With exactly one entity with contours selected: its table (the first one bound to it, else a
// new one added to the list), shown through ShowTableOfOffsetsForm. Raises, adding nothing, when
// the entity's data is neither a B-spline surface nor a list of them.
void CreateTableOfOffsets(TGeometryList& AList);

// What shows a table: the window layer installs its window; without one, the session is loaded
// and stored at once.
using TTableOfOffsetsFormHook = std::function<void(TGeoTableOfOffsets&)>;
void SetTableOfOffsetsFormHook(TTableOfOffsetsFormHook AHook);
void ShowTableOfOffsetsForm(TGeoTableOfOffsets& AEntity);

// The X positions of the whole frames inside X = AMinX … AMaxX, in increasing X: from the first
// whole frame at or past one end to the last one before the other (a reversed scheme numbers its
// frames against X, so the ends are taken in frame order). Nothing for a scheme without zones.
std::vector<double> FramePositions(const TFrames& AFrames, double AMinX, double AMaxX);

// The grid pages of the window, in order: (sections, waterlines), (sections, buttocks),
// (waterlines, buttocks).
constexpr int TableOfOffsetsGridPages = 3;

// The table window's state and actions without widgets.
class TTableOfOffsetsSession {
public:
  TTableOfOffsetsSession();
  ~TTableOfOffsetsSession();

  // Initialises the working table from the entity: a first use gets the three grids, stations
  // over the surface's extents (41 sections, 11 buttocks, 11 waterlines, none on or beyond the
  // limits) and the report defaults; a stored table is copied, stations outside the extents
  // removed, and its offsets generated. Raises when the surface cannot be measured.
  void LoadEntity(TGeoTableOfOffsets& AEntity, IProgress* AProgress = nullptr);
  // The working table into the entity, which announces its change.
  void Store();

  TGeoTableOfOffsets* Entity() const { return FEntity; }
  TTableOfOffsets& Table() const { return *FTable; }
  TSurfaceAnalysisRepresentation* Representation() const { return FRepresentation.get(); }
  TMaxMin Extents() const;
  // The extent along the stations of a family: X for sections, Z for waterlines, Y for buttocks.
  void FamilyExtent(TContourIntersectionPlane APlane, double& AMin, double& AMax) const;

  bool OffsetsInvalidated() const { return FOffsetsInvalidated; }
  bool ReportInvalidated() const { return FReportInvalidated; }
  // Measures the offsets (only while they are invalidated); the report becomes invalidated.
  void Generate(IProgress* AProgress);
  void ReportUpdated() { FReportInvalidated = false; }

  // The grid of a page (0 … 2), nullptr when the table has no such grid.
  TTooOffsetGrid* PageGrid(int APage) const;
  // "%s on %s" of the page's grid, row family first; empty without a grid.
  std::string PageCaption(int APage) const;

  // Station edits; each removes stations outside the extents and invalidates the offsets.
  void AddStations(TContourIntersectionPlane APlane, double AStart, double AEnd, double AStep);
  void DeleteStations(TContourIntersectionPlane APlane, std::vector<int> AIndices);
  void DeleteAllStations(TContourIntersectionPlane APlane);
  // The document's stations of the family, when it has any.
  bool CanCopyFromContours(TContourIntersectionPlane APlane) const;
  void CopyFromContours(TContourIntersectionPlane APlane);
  // The document's frames entity, when its scheme has zones.
  bool CanCopyFromFrames() const;
  // The sections become the whole frames inside the extents.
  void CopyFromFrames();

  // The page's grid transposed; the report invalidated.
  void FlipPage(int APage);
  void ToggleReverseRows();

private:
  void StationsEdited();

  TGeoTableOfOffsets* FEntity = nullptr;
  TObject* FSurface = nullptr;
  std::unique_ptr<TTableOfOffsets> FTable;
  std::unique_ptr<TSurfaceAnalysisRepresentation> FRepresentation;
  bool FOffsetsInvalidated = true, FReportInvalidated = true;
};

} // namespace hulvane
