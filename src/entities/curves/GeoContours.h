#pragma once
// The document's contour stations: a hidden entity that owns the one set of stations (sections
// along X, buttocks along Y, waterlines along Z) every hull-like entity cuts its contour lines
// at. It keeps its name "Contours", is never shown or selected, saves the stations with the
// document ("[TContours]") and answers the script object "Contours". The setup dialogs that edit
// the stations are installed by the user interface; headless, the stations stay as they are.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/Contours.h"
#include "model/Geometry.h"

namespace hulvane {

class TGeometryList;

class TGeoContours : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoContours", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  // Named "Contours", hidden, with no stations.
  TGeoContours();
  ~TGeoContours() override;

  TContours& Contours() const { return *FContours; }
  TObject* GetData() const override { return FContours.get(); }

  // The name stays "Contours", the entity stays deselected and hidden, whatever is asked.
  void SetName(const std::string& Value) override;
  void SetSelected(bool Value) override;
  void SetVisible(TGeometryVisibility Value) override;
  // Sets holding only a single 0 are cleared first; purged when nothing is left, or when this
  // is not the document's own contour entity.
  bool RequiresPurge() override;
  void Assign(const TGeometry& AGeometry) override;
  void Evaluate(TCommand& ACommand) override;
  // "[TContours]", the station lines and an empty line; nothing when purged or empty.
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;

  // The document's contour entity: its first TGeoContours, made and added when there is none.
  static TGeoContours* DocumentContours(TGeometryList& AList);
  // The setup dialog on the document's stations; then, whatever its result, the change is
  // announced, every entity that draws contours is invalidated and the document redrawn.
  static void EditContours(TGeometryList& AList);
  // The same dialog, then the contour display is turned off on every entity that has it on.
  static void ContoursOff(TGeometryList& AList);

private:
  std::unique_ptr<TContours> FContours;
  // The purge check emptied the stations (they held single zeros only).
  bool FEmptiedForPurge = false;
};

// The contour dialogs, installed by the user interface; each edits the stations in place and is
// true when confirmed. Without them nothing is asked and the stations stay.
struct TContourDialogHooks {
  std::function<bool(TContours& AContours, TGeometryList& AList)> DocumentContours;
  std::function<bool(TContours& AContours, const TMaxMin& ASize)> ContourSetup;
  std::function<bool(TContours& AContours, const TMaxMin& ASize)> StandaloneContours;
};
TContourDialogHooks& ContourDialogHooks();

// The dialog for a document's stations (the document's extents and selection).
bool RunDocumentContourDialog(TContours& AContours, TGeometryList& AList);
// The dialog for stations over a box of their own (no document).
bool RunContourSetupDialog(TContours& AContours, const TMaxMin& ASize);
// The dialog without the document part, for stations that belong to no document.
bool RunStandaloneContourDialog(TContours& AContours, const TMaxMin& ASize);

// --- what the contour dialogs do, shared by both forms

// The values of an evenly spaced group: Start + i (End - Start) / (Number - 1), i = 0 .. Number - 1;
// a single value is the start; nothing for a Number below 1 or an End not above the Start.
std::vector<double> ContourGroupValues(double Start, double End, int Number);
// Stations at the spacings over the extents in all three directions; a direction whose spacing
// is 0 keeps its stations.
void GenerateContoursBySpacing(TContours& AContours, double XSpacing, double YSpacing, double ZSpacing,
                               const TMaxMin& Extents);
// The extents of a document's spacing generation: its selection's when asked and there is one,
// else the whole document's.
TMaxMin ContourGenerationExtents(TGeometryList& AList, bool ASelectedOnly);
// Stations from the sections of the document's selected polyline lists, in document order. With
// AUpdateYZ all three sets are cleared and refilled, otherwise only the X set.
void GenerateContoursFromSelectedPolylineLists(TContours& AContours, TGeometryList& AList, bool AUpdateYZ);
// Whether a polyline list of the document is selected.
bool HasSelectedPolylineList(TGeometryList& AList);

const TGeometryClassDescriptor& GeoContoursClass();

} // namespace hulvane
