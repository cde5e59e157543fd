#pragma once
// Pieces shared by the side panels of the loft-surface entities (the lofting and the loft
// generation): the station lists of the three families with their buttons, and the display
// boxes of the families, their curvature, mirroring, contour colours and design curves. Each
// panel frames them in its own group boxes and layouts.
#include <functional>

class QCheckBox;
class QGridLayout;
class QListWidget;
class QObject;
class QPushButton;
class QWidget;

namespace hulvane {

class TCNLoftIntersections;
class TContourIntersections;
class TGeoCNLoftSurface;
class TGeometry;

// The stations of one family (0 sections, 1 waterlines, 2 buttocks) without their group box.
struct TCNLoftStationControls {
  QListWidget* List = nullptr;
  QPushButton* Add = nullptr;
  QPushButton* Delete = nullptr;
  QPushButton* CopyFromContours = nullptr;
  QPushButton* DeleteAll = nullptr;
};

// The station list and its buttons, made in AGroup and placed in its grid.
void BuildCNLoftStationControls(QWidget* AGroup, QGridLayout* AGrid, TCNLoftStationControls& AControls);

// Changes the stations of the family AIndex as one edit of the panel (an undo step, then the
// loft regenerates); the panel does nothing while it fills its controls or has no entity.
using TCNLoftStationEdit = std::function<void(int AIndex, const std::function<void(TCNLoftIntersections&)>& AChange)>;

// The buttons' actions: add a value or a range (asked for within the extent of the loft's
// curves), delete the selected values, copy the document's contours, delete all.
void ConnectCNLoftStationControls(QObject* AContext, TCNLoftStationControls& AControls, int AIndex,
                                  std::function<TGeometry*()> AEntity, TCNLoftStationEdit AEdit);

// Fills the list from the stations; the buttons follow the list and the document's contours.
void UpdateCNLoftStationControls(TCNLoftStationControls& AControls, const TCNLoftIntersections& AStations,
                                 const TContourIntersections* AContours);

// The document's contours of the family AIndex; nullptr without an entity, a document or
// contours.
TContourIntersections* CNLoftFrameContours(TGeometry* AEntity, int AIndex);

// Checks and enables a box in one step.
void CNLoftFrameCheck(QCheckBox* ABox, bool AChecked, bool AEnabled);

// The display boxes; a panel derives from them so that they are its own members.
struct TCNLoftViewBoxes {
  QCheckBox* ViewSections = nullptr;
  QCheckBox* ViewWaterlines = nullptr;
  QCheckBox* ViewButtocks = nullptr;
  QCheckBox* ShowSectionCurvature = nullptr;
  QCheckBox* ShowWaterlineCurvature = nullptr;
  QCheckBox* ShowButtockCurvature = nullptr;
  QCheckBox* ViewMirrored = nullptr;
  QCheckBox* DrawContourColours = nullptr;
  QCheckBox* ViewDesignCurves = nullptr;
};

// The boxes made in AGroup, in two columns of AGrid.
void BuildCNLoftViewBoxes(QWidget* AGroup, QGridLayout* AGrid, TCNLoftViewBoxes& ABoxes);

// A click sets the entity's flag (AEntity gives nullptr while the panel fills its controls or
// has no entity), then AAfter runs when given.
void ConnectCNLoftViewBoxes(QObject* AContext, const TCNLoftViewBoxes& ABoxes,
                            std::function<TGeoCNLoftSurface*()> AEntity, std::function<void()> AAfter = {});

// The boxes from the entity; a curvature box is enabled while its family is shown.
void UpdateCNLoftViewBoxes(const TCNLoftViewBoxes& ABoxes, const TGeoCNLoftSurface& AEntity);

} // namespace hulvane
