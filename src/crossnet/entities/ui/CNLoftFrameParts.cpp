/*
 * Builds, wires and refreshes two sets of controls for loft panels: the station list of one family
 * with its buttons, and the display boxes. Building comes first, because connecting and updating
 * both dereference the widget pointers it stores. The click handlers keep the caller's functions
 * rather than an entity pointer, so the entity is looked up at the moment of the click. Station
 * changes leave through the panel's edit callback as a function to apply to the stations, while
 * the display boxes set flags on the entity directly. The update functions carry state the other
 * way, into the widgets.
 */
#include "crossnet/entities/ui/CNLoftFrameParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

#include <string>
#include <vector>

#include "controls/ui/FillDlg.h"
#include "crossnet/entities/GCNLoftSurface.h"
#include "kernel/Contours.h"
#include "model/GeometryList.h"

namespace hulvane {

namespace {

// Indexed by family without a range check, so AIndex must be 0 to 2.
const char* const CNLoftPartsRangeTitles[3] = {"Define Section Positions", "Define Waterline Positions",
                                               "Define Buttock Positions"};

// A value or a range of the family AIndex, asked for within the extent of the loft's curves.
bool CNLoftPartsAskStations(TGeometry& AEntity, int AIndex, TDoubleArrayParameters& AParameters) {
  // A loft offers the range of its design curves; any other entity, and a loft whose curves are
  // its own rather than the document's (none referenced), its own box.
  auto* Loft = dynamic_cast<TGeoCNLoftSurface*>(&AEntity);
  TMaxMin Box = Loft != nullptr ? Loft->LoftSurface()->Curves().Size() : TMaxMin{};
  if (Box.Unassigned()) Box = AEntity.BoundsBox();
  // Both limits stay 0 when neither box is assigned, and the dialog still opens.
  double Min = 0;
  double Max = 0;
  if (!Box.Unassigned()) {
    // The families run in the order X, Z, Y, not X, Y, Z. With a box of X 0 to 120, Y -8 to 8 and
    // Z 0 to 9, index 1 offers 0 to 9 and index 2 offers -8 to 8.
    if (AIndex == 0)
      Min = Box.MinX, Max = Box.MaxX;
    else if (AIndex == 1)
      Min = Box.MinZ, Max = Box.MaxZ;
    else
      Min = Box.MinY, Max = Box.MaxY;
  }
  return ExecuteRangeDialog(AParameters, CNLoftPartsRangeTitles[AIndex], Min, Max);
}

} // namespace

// The widgets are children of AGroup, which deletes them; the struct only points at them.
void BuildCNLoftStationControls(QWidget* AGroup, QGridLayout* AGrid, TCNLoftStationControls& AControls) {
  TCNLoftStationControls& G = AControls;
  G.List = new QListWidget(AGroup);
  G.List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  G.List->setMaximumHeight(50);
  G.Add = new QPushButton("Add", AGroup);
  G.Delete = new QPushButton("Delete", AGroup);
  G.CopyFromContours = new QPushButton("Copy from Contours", AGroup);
  G.DeleteAll = new QPushButton("Delete All", AGroup);
  // The selection handler runs only on a change, so the starting state is set here.
  G.Delete->setEnabled(false);
  AGrid->addWidget(G.List, 0, 0, 2, 1);
  AGrid->addWidget(G.Add, 0, 1);
  AGrid->addWidget(G.Delete, 0, 2);
  AGrid->addWidget(G.CopyFromContours, 1, 1);
  AGrid->addWidget(G.DeleteAll, 1, 2);
  AGrid->setColumnStretch(0, 1);
}

// AContext bounds the life of the connections: once it is destroyed Qt no longer runs the
// handlers. They copy the pointers and functions they need, so AControls itself is not referenced
// later.
void ConnectCNLoftStationControls(QObject* AContext, TCNLoftStationControls& AControls, int AIndex,
                                  std::function<TGeometry*()> AEntity, TCNLoftStationEdit AEdit) {
  QListWidget* List = AControls.List;
  QPushButton* Delete = AControls.Delete;
  QObject::connect(List, &QListWidget::itemSelectionChanged, AContext,
                   [List, Delete] { Delete->setEnabled(!List->selectedItems().isEmpty()); });
  // The entity serves only to find the range offered. The change refers to the local Parameters,
  // so AEdit has to apply it before returning.
  QObject::connect(AControls.Add, &QPushButton::clicked, AContext, [AIndex, AEntity, AEdit] {
    TGeometry* Entity = AEntity();
    if (Entity == nullptr) return;
    TDoubleArrayParameters Parameters;
    if (!CNLoftPartsAskStations(*Entity, AIndex, Parameters)) return;
    // A single value, or start to end by step; the list keeps its order and drops repeats.
    AEdit(AIndex, [&](TCNLoftIntersections& AStations) { AStations.Add(Parameters); });
  });
  // Row numbers serve directly as station indices, so the list must still match the stations in
  // order.
  QObject::connect(Delete, &QPushButton::clicked, AContext, [List, AIndex, AEdit] {
    std::vector<int> Rows;
    for (int I = 0; I < List->count(); ++I)
      if (List->item(I)->isSelected()) Rows.push_back(I);
    // Leaving before AEdit avoids an edit that changes nothing.
    if (Rows.empty()) return;
    AEdit(AIndex, [&](TCNLoftIntersections& AStations) {
      // Deletes from the highest row down so that the remaining indices stay valid. For rows 1 and
      // 3, 3 goes first; going upwards, deleting 1 would move the old row 3 to 2, and Delete(3)
      // would hit the old row 4.
      for (auto R = Rows.rbegin(); R != Rows.rend(); ++R) AStations.Delete(*R);
    });
  });
  QObject::connect(AControls.DeleteAll, &QPushButton::clicked, AContext,
                   [AIndex, AEdit] { AEdit(AIndex, [](TCNLoftIntersections& AStations) { AStations.Clear(); }); });
  QObject::connect(AControls.CopyFromContours, &QPushButton::clicked, AContext, [AIndex, AEntity, AEdit] {
    TContourIntersections* Source = CNLoftFrameContours(AEntity(), AIndex);
    if (Source == nullptr || Source->Count() == 0) return;
    AEdit(AIndex, [&](TCNLoftIntersections& AStations) { AStations.Assign(*Source); });
  });
}

void UpdateCNLoftStationControls(TCNLoftStationControls& AControls, const TCNLoftIntersections& AStations,
                                 const TContourIntersections* AContours) {
  std::vector<std::string> Texts;
  AStations.Populate(Texts);
  AControls.List->clear();
  for (const std::string& T : Texts) AControls.List->addItem(QString::fromStdString(T));
  // Refilling the list drops the selection, so Delete waits for a new one.
  AControls.Delete->setEnabled(false);
  AControls.DeleteAll->setEnabled(AControls.List->count() > 0);
  AControls.CopyFromContours->setEnabled(AContours != nullptr && AContours->Count() > 0);
}

// The result points into the document's own contours, so the caller must not delete it.
TContourIntersections* CNLoftFrameContours(TGeometry* AEntity, int AIndex) {
  if (AEntity == nullptr || AEntity->Owner() == nullptr) return nullptr;
  TContours* Contours = AEntity->Owner()->FindContours();
  if (Contours == nullptr) return nullptr;
  switch (AIndex) {
  case 0:
    return &Contours->XContours();
  case 1:
    return &Contours->ZContours();
  default:
    return &Contours->YContours();
  }
}

void CNLoftFrameCheck(QCheckBox* ABox, bool AChecked, bool AEnabled) {
  ABox->setChecked(AChecked);
  ABox->setEnabled(AEnabled);
}

void BuildCNLoftViewBoxes(QWidget* AGroup, QGridLayout* AGrid, TCNLoftViewBoxes& ABoxes) {
  // Takes the pointer by reference so that the new box lands in the struct.
  auto Box = [AGroup, AGrid](QCheckBox*& ABox, const char* AName, const char* ACaption, int ARow, int ACol) {
    ABox = new QCheckBox(ACaption, AGroup);
    ABox->setObjectName(AName);
    AGrid->addWidget(ABox, ARow, ACol);
  };
  Box(ABoxes.ViewSections, "ViewSections", "View Sections", 0, 0);
  Box(ABoxes.ViewWaterlines, "ViewWaterlines", "View Waterlines", 1, 0);
  Box(ABoxes.ViewButtocks, "ViewButtocks", "View Buttocks", 2, 0);
  // Each curvature box shares the row of the family it depends on.
  Box(ABoxes.ShowSectionCurvature, "ShowSectionCurvature", "Show Section Curvature", 0, 1);
  Box(ABoxes.ShowWaterlineCurvature, "ShowWaterlineCurvature", "Show Waterline Curvature", 1, 1);
  Box(ABoxes.ShowButtockCurvature, "ShowButtockCurvature", "Show Buttock Curvature", 2, 1);
  Box(ABoxes.ViewMirrored, "ViewMirrored", "View Mirrored", 3, 0);
  Box(ABoxes.DrawContourColours, "DrawContourColours", "Draw in Contour Colours", 3, 1);
  Box(ABoxes.ViewDesignCurves, "ViewDesignCurves", "View Design Curves", 4, 0);
}

void ConnectCNLoftViewBoxes(QObject* AContext, const TCNLoftViewBoxes& ABoxes,
                            std::function<TGeoCNLoftSurface*()> AEntity, std::function<void()> AAfter) {
  using TCNLoftViewSetter = void (*)(TGeoCNLoftSurface&, bool);
  auto Flag = [AContext, &AEntity, &AAfter](QCheckBox* ABox, TCNLoftViewSetter ASetter) {
    // Listens to clicked, which setChecked does not emit, so refreshing the boxes never writes
    // back to the entity. AEntity and AAfter are copied here because the handler outlives this
    // call.
    QObject::connect(ABox, &QCheckBox::clicked, AContext, [ABox, ASetter, AEntity, AAfter] {
      TGeoCNLoftSurface* Entity = AEntity();
      if (Entity == nullptr) return;
      ASetter(*Entity, ABox->isChecked());
      // An empty std::function throws when called, hence the test.
      if (AAfter) AAfter();
    });
  };
  Flag(ABoxes.ViewSections, [](TGeoCNLoftSurface& E, bool V) { E.SetDrawSections(V); });
  Flag(ABoxes.ViewWaterlines, [](TGeoCNLoftSurface& E, bool V) { E.SetDrawWaterlines(V); });
  Flag(ABoxes.ViewButtocks, [](TGeoCNLoftSurface& E, bool V) { E.SetDrawButtocks(V); });
  Flag(ABoxes.ShowSectionCurvature, [](TGeoCNLoftSurface& E, bool V) { E.SetDrawSectionCurvature(V); });
  Flag(ABoxes.ShowWaterlineCurvature, [](TGeoCNLoftSurface& E, bool V) { E.SetDrawWaterlineCurvature(V); });
  Flag(ABoxes.ShowButtockCurvature, [](TGeoCNLoftSurface& E, bool V) { E.SetDrawButtockCurvature(V); });
  Flag(ABoxes.ViewMirrored, [](TGeoCNLoftSurface& E, bool V) { E.SetMirrored(V); });
  Flag(ABoxes.DrawContourColours, [](TGeoCNLoftSurface& E, bool V) { E.SetDrawContourColors(V); });
  Flag(ABoxes.ViewDesignCurves, [](TGeoCNLoftSurface& E, bool V) { E.SetDrawOutline(V); });
}

void UpdateCNLoftViewBoxes(const TCNLoftViewBoxes& ABoxes, const TGeoCNLoftSurface& AEntity) {
  ABoxes.ViewSections->setChecked(AEntity.GetDrawSections());
  ABoxes.ViewWaterlines->setChecked(AEntity.GetDrawWaterlines());
  ABoxes.ViewButtocks->setChecked(AEntity.GetDrawButtocks());
  // A curvature box keeps its check while disabled: with sections hidden and their curvature flag
  // on, it shows checked but greyed. Clicking a family box does not itself change this; the panel
  // has to run this update again.
  CNLoftFrameCheck(ABoxes.ShowSectionCurvature, AEntity.GetDrawSectionCurvature(), AEntity.GetDrawSections());
  CNLoftFrameCheck(ABoxes.ShowWaterlineCurvature, AEntity.GetDrawWaterlineCurvature(), AEntity.GetDrawWaterlines());
  CNLoftFrameCheck(ABoxes.ShowButtockCurvature, AEntity.GetDrawButtockCurvature(), AEntity.GetDrawButtocks());
  ABoxes.ViewMirrored->setChecked(AEntity.Mirrored());
  ABoxes.DrawContourColours->setChecked(AEntity.GetDrawContourColors());
  ABoxes.ViewDesignCurves->setChecked(AEntity.DrawOutline());
}

} // namespace hulvane
