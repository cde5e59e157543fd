/*
 * Builds and runs the edit panel of a surface: its definition curves, patch generation options,
 * view options and a grid of point coordinates. The constructor creates the controls, connects
 * them and calls UpdateFrame, which copies the state of the surface into them. Changes to the
 * generation options meet in ChangeOptions, which takes the undo step, regenerates and redraws;
 * view options and point edits go to the surface by their own calls. FUpdating and signal blockers
 * keep a refresh from being taken for user input. FSurface can be null, so entry points test it
 * before use.
 */
#include "crossnet/entities/ui/CNSurfaceFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "crossnet/entities/CNCurvesEditor.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/ui/ManifoldCheckForm.h"
#include "crossnet/network/CrossnetReferencePoints.h"
#include "crossnet/surface/CNSurface.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// Coordinates of points that follow another node.
constexpr TColor CNSurfaceFrameFollowerColor = 0xFF0000;

// The box belongs to AParent, which deletes it; the returned pointer is for connecting and
// refreshing it.
QCheckBox* CNSurfaceFrameBox(QWidget* AParent, QLayout* ALayout, const char* ACaption) {
  auto* Box = new QCheckBox(ACaption, AParent);
  ALayout->addWidget(Box);
  return Box;
}

QLabel* CNSurfaceFrameHeading(QWidget* AParent, QLayout* ALayout, const char* ACaption) {
  auto* Label = new QLabel(QString("<b>%1</b>").arg(ACaption), AParent);
  ALayout->addWidget(Label);
  return Label;
}

} // namespace

// Works in three steps: create the widgets, connect the handlers, fill in the values. As the
// handlers are already connected when UpdateFrame runs, the refresh depends on FUpdating and the
// signal blockers to leave the surface unchanged.
TCNSurfaceFrame::TCNSurfaceFrame(TGeoCNSurface* ASurface, QWidget* AParent) : QWidget(AParent), FSurface(ASurface) {
  setObjectName("CNSurfaceFrame");
  QWidget* Body = nullptr;
  QVBoxLayout* Layout = nullptr;
  // Sets Body and Layout through its parameters. The groups below are children of Body, not of the
  // frame, so that they scroll.
  AddScrollingFrameBody(this, Body, Layout);
  EntityClass = AddEntityCaptionRow(Body, Layout);
  EntityClass->setText("CNSurface");

  auto* NameGroup = new QGroupBox("Name and Color", Body);
  auto* NameLayout = new QHBoxLayout(NameGroup);
  NameEdit = new QLineEdit(NameGroup);
  NameEdit->setObjectName("NameEdit");
  ColorPanel = new TZtColorPanel(NameGroup);
  ColorPanel->setFixedSize(40, 22);
  NameLayout->addWidget(NameEdit, 1);
  NameLayout->addWidget(ColorPanel);
  Layout->addWidget(NameGroup);

  auto* CurvesGroup = new QGroupBox("Definition Curves", Body);
  auto* CurvesLayout = new QVBoxLayout(CurvesGroup);
  CurveList = new QListWidget(CurvesGroup);
  // Several curves can be selected at once, and DeleteCurvesClick removes them together.
  CurveList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  CurveList->setMaximumHeight(110);
  CurvesLayout->addWidget(CurveList);
  auto* CurveButtons = new QHBoxLayout();
  AddButton = new QPushButton("Add Selected", CurvesGroup);
  DeleteButton = new QToolButton(CurvesGroup);
  DeleteButton->setText(QString::fromUtf8("\u2715"));
  DeleteButton->setToolTip("Delete");
  DeleteButton->setEnabled(false);
  CurveButtons->addWidget(AddButton);
  CurveButtons->addWidget(DeleteButton);
  CurveButtons->addStretch(1);
  CurvesLayout->addLayout(CurveButtons);
  AddMenu = new QMenu(this);
  Layout->addWidget(CurvesGroup);

  auto* TypeGroup = new QGroupBox("Surface Patch Type", Body);
  auto* TypeLayout = new QVBoxLayout(TypeGroup);
  const char* PresetCaptions[] = {"Bi-Linear Bezier Blend", "Bi-Cubic Bezier Blend", "Coons Bezier", "Gregory Bezier",
                                  "Customised"};
  for (int I = 0; I < 5; ++I) {
    if (I == 0) CNSurfaceFrameHeading(TypeGroup, TypeLayout, "BSpline/NURBS Surfaces");
    if (I == 2) CNSurfaceFrameHeading(TypeGroup, TypeLayout, "Coons (Cubic Bezier) Surfaces");
    if (I == 4) CNSurfaceFrameHeading(TypeGroup, TypeLayout, "User Defined Surface Settings");
    PresetButtons[I] = new QRadioButton(PresetCaptions[I], TypeGroup);
    TypeLayout->addWidget(PresetButtons[I]);
  }
  Layout->addWidget(TypeGroup);

  auto* CustomGroup = new QGroupBox("Custom Surface Patch Options", Body);
  auto* CustomLayout = new QVBoxLayout(CustomGroup);
  auto* TypeRow = new QHBoxLayout();
  TypeRow->addWidget(new QLabel("Patch Type:", CustomGroup));
  PatchTypeList = new QComboBox(CustomGroup);
  TypeRow->addWidget(PatchTypeList, 1);
  CustomLayout->addLayout(TypeRow);
  const char* OptionCaptions[] = {"Join Adjacent Curve Edges", "Force Bezier Edges",  "Allow Triangle Patches",
                                  "Use Regular Subdivision",   "Use Irregular Subdivision", "Linear Tangent Interpolation"};
  // The order of these captions must match the field lists in UpdateCustomOptions and OptionClick,
  // since the three are linked by position alone.
  for (int I = 0; I < 6; ++I) OptionBoxes[I] = CNSurfaceFrameBox(CustomGroup, CustomLayout, OptionCaptions[I]);
  Layout->addWidget(CustomGroup);

  auto* ViewGroup = new QGroupBox("View Options", Body);
  auto* ViewLayout = new QVBoxLayout(ViewGroup);
  SetupContoursButton = new QPushButton("Setup Contours", ViewGroup);
  ViewLayout->addWidget(SetupContoursButton);
  ContoursBox = CNSurfaceFrameBox(ViewGroup, ViewLayout, "Contours");
  SurfacesBox = CNSurfaceFrameBox(ViewGroup, ViewLayout, "Surfaces");
  OutlinesBox = CNSurfaceFrameBox(ViewGroup, ViewLayout, "Patch Outlines");
  MirroredBox = CNSurfaceFrameBox(ViewGroup, ViewLayout, "Mirrored");
  Layout->addWidget(ViewGroup);

  auto* OverlayGroup = new QGroupBox("Extended View Options", Body);
  auto* OverlayLayout = new QVBoxLayout(OverlayGroup);
  const auto& Overlays = CNSurfaceOverlayBoxes();
  for (size_t I = 0; I < Overlays.size(); ++I) {
    if (I == 0) CNSurfaceFrameHeading(OverlayGroup, OverlayLayout, "Initial Manifold");
    if (I == 3) CNSurfaceFrameHeading(OverlayGroup, OverlayLayout, "Surface Tangent Generation");
    if (I == 6) CNSurfaceFrameHeading(OverlayGroup, OverlayLayout, "Local Subdivision");
    if (I == 12) CNSurfaceFrameHeading(OverlayGroup, OverlayLayout, "Surface Generation");
    OverlayBoxes[I] = CNSurfaceFrameBox(OverlayGroup, OverlayLayout, Overlays[I].Caption);
  }
  Layout->addWidget(OverlayGroup);

  auto* PointsGroup = new QGroupBox("Points", Body);
  auto* PointsLayout = new QVBoxLayout(PointsGroup);
  CopyButton = new QToolButton(PointsGroup);
  CopyButton->setText("Copy");
  CopyButton->setToolTip("Copy Grid");
  PointsLayout->addWidget(CopyButton, 0, Qt::AlignLeft);
  Grid = new TZtGrid(PointsGroup);
  Grid->setObjectName("Grid");
  // Four columns hold the point number, X, Y and Z. The first row and the first column are fixed
  // as headings, so point data starts at column 1, row 1.
  Grid->SetGridSize(4, 1);
  Grid->SetFixedColumns(1);
  Grid->SetFixedRows(1);
  Grid->SetFormat(lfNumeric);
  Grid->FloatFormat().SetFormat(ffFixed);
  Grid->FloatFormat().SetPrecision(15);
  Grid->FloatFormat().SetDigits(3);
  Grid->SetOptions(Grid->Options() | GridOptionBit(loRangeSelection) | GridOptionBit(loEditing) |
                   GridOptionBit(loAllowMultiCellPaste) | GridOptionBit(loAllowMultiCellEntry));
  Grid->setMinimumHeight(160);
  PointsLayout->addWidget(Grid, 1);
  Layout->addWidget(PointsGroup, 1);
  GridMenu = new QMenu(this);
  CopySelectedItem = GridMenu->addAction("Copy Selected Points", [this] { Grid->CopySelectionToClipboard(); });
  CopySelectedItem->setShortcut(QKeySequence::Copy);
  CopySelectedItem->setEnabled(false);
  PasteItem = GridMenu->addAction("Paste", [this] { Grid->PasteClipboardToSelection(); });
  PasteItem->setShortcut(QKeySequence::Paste);
  // With this policy Qt emits customContextMenuRequested instead of showing a menu of its own, and
  // the handler below opens GridMenu.
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);

  auto* DebugGroup = new QGroupBox("Debug Manifold (Waggenspack)", Body);
  auto* DebugLayout = new QHBoxLayout(DebugGroup);
  DebugButton = new QPushButton("Debug", DebugGroup);
  DebugLayout->addWidget(DebugButton);
  DebugLayout->addStretch(1);
  Layout->addWidget(DebugGroup);

  // --- handlers
  connect(NameEdit, &QLineEdit::editingFinished, this, [this] {
    // editingFinished comes when Return is pressed or the focus leaves, so the surface is renamed
    // once per edit and not at each keystroke.
    if (!FUpdating && FSurface != nullptr) FSurface->SetUIName(NameEdit->text().toStdString());
  });
  ColorPanel->OnChange = [this](TZtColorPanel*) {
    if (!FUpdating && FSurface != nullptr) FSurface->SetColor(ColorPanel->Color());
  };
  connect(CurveList, &QListWidget::itemSelectionChanged, this,
          [this] { DeleteButton->setEnabled(!CurveList->selectedItems().isEmpty()); });
  connect(AddButton, &QPushButton::clicked, this, [this] {
    // The menu is rebuilt at each click because the curves that can be added change with the model
    // and with the curves already used.
    RebuildAddMenu();
    AddMenu->popup(AddButton->mapToGlobal(QPoint(AddButton->width() + 2, AddButton->height() - 2)));
  });
  connect(DeleteButton, &QToolButton::clicked, this, [this] { DeleteCurvesClick(); });
  // The fifth button, "Customised", gets no handler: it shows that the options match no preset and
  // has no options of its own to apply.
  for (int I = 0; I < 4; ++I)
    connect(PresetButtons[I], &QRadioButton::clicked, this, [this, I] { PresetClick(static_cast<TCNSurfacePreset>(I)); });
  // currentIndexChanged also fires when code changes the index, unlike clicked on the boxes, so
  // code that refills this list has to block its signals.
  connect(PatchTypeList, &QComboBox::currentIndexChanged, this, [this](int Index) { PatchTypeChange(Index); });
  for (int I = 0; I < 6; ++I)
    connect(OptionBoxes[I], &QCheckBox::clicked, this, [this, I](bool Checked) { OptionClick(I, Checked); });
  for (QCheckBox* Box : OverlayBoxes) connect(Box, &QCheckBox::clicked, this, [this] { DrawOptionsClick(); });
  connect(SurfacesBox, &QCheckBox::clicked, this, [this](bool Checked) {
    if (!FUpdating && FSurface != nullptr) FSurface->SetDrawParameters(Checked);
  });
  connect(ContoursBox, &QCheckBox::clicked, this, [this](bool Checked) {
    if (FUpdating || FSurface == nullptr) return;
    // Ticking the box with no contours available first runs the command that edits them. The draw
    // flag is stored afterwards in either case, whatever came of the command.
    if (Checked && !FSurface->ContoursAvailable() && FSurface->Owner() != nullptr)
      FSurface->Owner()->Command("Contours.EditContours");
    FSurface->SetDrawContours(Checked);
  });
  connect(SetupContoursButton, &QPushButton::clicked, this, [this] {
    if (FSurface == nullptr || FSurface->Owner() == nullptr) return;
    FSurface->Owner()->Command("Contours.EditContours");
    // Covers a box that is ticked while the surface is not drawing contours, by switching the
    // drawing on once the command has returned.
    if (ContoursBox->isChecked() && !FSurface->DrawContours()) FSurface->SetDrawContours(true);
  });
  connect(OutlinesBox, &QCheckBox::clicked, this, [this](bool Checked) {
    if (!FUpdating && FSurface != nullptr) FSurface->SetDrawOutline(Checked);
  });
  connect(MirroredBox, &QCheckBox::clicked, this, [this](bool Checked) {
    if (!FUpdating && FSurface != nullptr) FSurface->SetMirrored(Checked);
  });
  connect(CopyButton, &QToolButton::clicked, this, [this] { Grid->CopyToClipboard(false); });
  connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    // Whether pasting is possible depends on the clipboard and the selection at that moment, so it
    // is asked each time the menu opens.
    PasteItem->setEnabled(Grid->CanPasteClipboardToSelection());
    GridMenu->popup(Grid->mapToGlobal(At));
  });
  Grid->OnSelectRange = [this](TZtGridBase&, const TZtGridRect& Range) { SelectRange(Range); };
  Grid->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    double D = 0;
    // Text that does not parse as a number is dropped and the point keeps its coordinate. Col and
    // Row are passed on as grid positions, headings included.
    if (FUpdating || FSurface == nullptr || !TryGridValueNumber(Value, D, PointGridDecimalComma)) return;
    CNSurfaceSetPointCells(*FSurface, {{Col, Row, D}});
  };
  Grid->OnMultiEditCell = [this](TZtGridBase&, TZtGridDataGrid& Data) {
    if (FUpdating || FSurface == nullptr) return;
    std::vector<TCNSurfacePointCell> Cells;
    // Both bounds are inclusive. Cells that are not numeric are left out while the others still
    // apply, and the collected cells go to the surface in a single call instead of one call per
    // cell.
    for (int R = Data.TopRow(); R <= Data.BottomRow(); ++R)
      for (int C = Data.LeftColumn(); C <= Data.RightColumn(); ++C) {
        double D = 0;
        if (TryGridValueNumber(Data.GetValue(C, R), D, PointGridDecimalComma)) Cells.push_back({C, R, D});
      }
    CNSurfaceSetPointCells(*FSurface, Cells);
  };
  connect(DebugButton, &QPushButton::clicked, this, [this] {
    if (FSurface != nullptr) FSurface->DebugManifold();
  });
  UpdateFrame();
}

// After the surface has been released the pointer is null and there is no one left to notify.
TCNSurfaceFrame::~TCNSurfaceFrame() {
  if (FSurface != nullptr) FSurface->FrameDestroyed(this);
}

// Refreshes the whole panel, including the number of grid rows; UpdatePoints is the lighter way
// when coordinates alone have moved. FUpdating has to be reset at the end, or later input would be
// ignored.
void TCNSurfaceFrame::UpdateFrame() {
  if (FSurface == nullptr) return;
  FUpdating = true;
  // setText moves the cursor to the end and drops the selection, so an unchanged name is left
  // alone.
  if (NameEdit->text().toStdString() != FSurface->GetName()) NameEdit->setText(QString::fromStdString(FSurface->GetName()));
  ColorPanel->SetColor(FSurface->Color());
  CurveList->setUpdatesEnabled(false);
  CurveList->clear();
  TCNCurveReferences& Curves = FSurface->Surface().Curves();
  for (int I = 0; I < Curves.Count(); ++I) {
    // A missing reference still gets a row, with empty text, so that the row number stays equal to
    // the curve index that DeleteCurvesClick uses.
    TCNReference* Reference = Curves.GetReference(I);
    CurveList->addItem(QString::fromStdString(Reference != nullptr ? Reference->Name() : std::string()));
  }
  CurveList->setUpdatesEnabled(true);
  // The refilled list has no selection, so there is nothing to delete yet.
  DeleteButton->setEnabled(false);
  UpdateCustomOptions();
  UpdateDrawOptions();
  {
    const QSignalBlocker B1(OutlinesBox), B2(SurfacesBox), B3(ContoursBox), B4(MirroredBox);
    const bool Contours = FSurface->DrawContours();
    // The outline box can be used only while contours are drawn and surfaces are not. With both on
    // it is disabled, though it still shows its state.
    OutlinesBox->setEnabled(Contours && !FSurface->DrawParameters());
    // The qualified call takes the TGeometry version even if a derived class overrides it. The box
    // shows a tick if either that flag or GetCanDrawOutline is true.
    OutlinesBox->setChecked(FSurface->TGeometry::DrawOutline() || FSurface->GetCanDrawOutline());
    SurfacesBox->setChecked(FSurface->DrawParameters());
    ContoursBox->setChecked(Contours);
    MirroredBox->setChecked(FSurface->Mirrored());
  }
  const int Count = FSurface->Editor().Points().Count();
  Grid->BeginUpdate();
  Grid->GetCell(1, 0).SetValue(TZtGridValue(std::string("X")));
  Grid->GetCell(2, 0).SetValue(TZtGridValue(std::string("Y")));
  Grid->GetCell(3, 0).SetValue(TZtGridValue(std::string("Z")));
  // The extra row is the heading. The size has to be set before the points are written, because
  // WritePointRow skips rows that do not exist.
  if (Grid->RowCount() != Count + 1) Grid->SetRowCount(Count + 1);
  Grid->GetColumn(0).SetWidth(20);
  for (int I = 0; I < Count; ++I) WritePointRow(I);
  Grid->EndUpdate();
  FUpdating = false;
}

// Writes point Index to grid row Index + 1, so point 0 stands in row 1 below the heading. A null
// point or a row beyond the grid is skipped. FSurface is not tested here; both callers do that and
// also wrap the calls in BeginUpdate and EndUpdate.
void TCNSurfaceFrame::WritePointRow(int Index) {
  TCNPoint* P = FSurface->Editor().Points().GetPoint(Index);
  if (P == nullptr || Index + 1 >= Grid->RowCount()) return;
  const TMVector At = P->Position();
  // Points of class TCNReferencePoint or derived from it get the follower colour, which sets them
  // apart from points with a position of their own.
  const TColor Text = P->InheritsFrom(TCNReferencePoint::ClassInfo) ? CNSurfaceFrameFollowerColor : clWindowText;
  Grid->GetCell(0, Index + 1).SetValue(TZtGridValue(std::to_string(Index)));
  const double Values[] = {At.X, At.Y, At.Z};
  for (int C = 1; C <= 3; ++C) {
    TZtCell& Cell = Grid->GetCell(C, Index + 1);
    Cell.SetValue(TZtGridValue(Values[C - 1]));
    Cell.SetTextColor(Text);
  }
}

// Rewrites the coordinates and leaves the row count alone. If points were added or removed,
// UpdateFrame is needed: the extra points would be skipped here and surplus rows would keep their
// old values.
void TCNSurfaceFrame::UpdatePoints() {
  if (FSurface == nullptr) return;
  FUpdating = true;
  Grid->BeginUpdate();
  for (int I = 0; I < FSurface->Editor().Points().Count(); ++I) WritePointRow(I);
  Grid->EndUpdate();
  FUpdating = false;
}

// Also called from ChangeOptions, when FUpdating is not set, so it blocks the signals of each
// control itself.
void TCNSurfaceFrame::UpdateCustomOptions() {
  if (FSurface == nullptr) return;
  const TCNSurfaceGenerationOptions& Options = FSurface->Surface().SurfaceType();
  for (QRadioButton* B : PresetButtons) {
    const QSignalBlocker Blocker(B);
    B->setChecked(false);
  }
  {
    // The result is used as an index, so it has to lie within the five preset buttons.
    const QSignalBlocker Blocker(PresetButtons[CNSurfaceShownPreset(Options)]);
    PresetButtons[CNSurfaceShownPreset(Options)]->setChecked(true);
  }
  {
    // Without the blocker, clearing and refilling the list would call PatchTypeChange, which would
    // change the options and come back here through ChangeOptions.
    const QSignalBlocker Blocker(PatchTypeList);
    PatchTypeList->clear();
    for (const char* Caption : {"Bi-Linear Bezier Blend", "Bi-Cubic Bezier Blend", "Coons Bezier", "Gregory Bezier"})
      PatchTypeList->addItem(Caption);
    // Turns the patch type into a list position, the reverse of CNSurfacePatchTypeAt in
    // PatchTypeChange, so the captions above must stand in the order those two functions use.
    PatchTypeList->setCurrentIndex(CNSurfacePatchTypeIndex(Options.PatchType));
  }
  const bool Values[] = {Options.JoinEdges, Options.BezierEdges, Options.AllowTriangles,
                         Options.PerformRegularSubdivision, Options.PerformIrregularSubdivision,
                         Options.LinearEdgeTangents};
  for (int I = 0; I < 6; ++I) {
    const QSignalBlocker Blocker(OptionBoxes[I]);
    OptionBoxes[I]->setChecked(Values[I]);
  }
}

void TCNSurfaceFrame::UpdateDrawOptions() {
  if (FSurface == nullptr) return;
  const auto& Overlays = CNSurfaceOverlayBoxes();
  for (size_t I = 0; I < Overlays.size(); ++I) {
    const QSignalBlocker Blocker(OverlayBoxes[I]);
    OverlayBoxes[I]->setChecked(FSurface->DrawOptions().Contains(Overlays[I].Member));
  }
}

// Common end of the three option handlers. ModifyUndo comes first so that the undo step holds the
// old options, and the surface is regenerated before it is redrawn. The controls are refreshed
// last because one changed option can also change which preset is shown.
void TCNSurfaceFrame::ChangeOptions(const TCNSurfaceGenerationOptions& AOptions) {
  if (FSurface == nullptr) return;
  FSurface->ModifyUndo();
  FSurface->Surface().SetSurfaceType(AOptions);
  FSurface->GeometryChange(true);
  FSurface->Redraw();
  UpdateCustomOptions();
}

void TCNSurfaceFrame::PresetClick(TCNSurfacePreset APreset) {
  if (FUpdating || APreset == cspCustomised || FSurface == nullptr) return;
  // A preset chooses the scheme; how triangles and split faces join stays the surface's own.
  TCNSurfaceGenerationOptions Options = CNSurfacePresetOptions(APreset);
  // Carries SmoothSplitFaces over from the current options; without this line choosing a preset
  // would overwrite it. The remaining fields take the values of the preset.
  Options.SmoothSplitFaces = FSurface->Surface().SurfaceType().SmoothSplitFaces;
  ChangeOptions(Options);
}

void TCNSurfaceFrame::PatchTypeChange(int AIndex) {
  // A combo box reports index -1 when it has no current entry, and that stands for no patch type.
  if (FUpdating || FSurface == nullptr || AIndex < 0) return;
  TCNSurfaceGenerationOptions Options = FSurface->Surface().SurfaceType();
  Options.PatchType = CNSurfacePatchTypeAt(AIndex);
  ChangeOptions(Options);
}

void TCNSurfaceFrame::OptionClick(int AOption, bool AChecked) {
  if (FUpdating || FSurface == nullptr) return;
  TCNSurfaceGenerationOptions Options = FSurface->Surface().SurfaceType();
  // The pointers lead into the local copy, so the surface stays unchanged until ChangeOptions
  // receives the copy. AOption 2, for example, sets AllowTriangles.
  bool* Fields[] = {&Options.JoinEdges, &Options.BezierEdges, &Options.AllowTriangles,
                    &Options.PerformRegularSubdivision, &Options.PerformIrregularSubdivision,
                    &Options.LinearEdgeTangents};
  if (AOption < 0 || AOption >= 6) return;
  *Fields[AOption] = AChecked;
  ChangeOptions(Options);
}

// Builds the complete set from the boxes instead of switching a single member, so one handler
// serves each overlay box. This needs the boxes to agree with the surface beforehand, which
// UpdateDrawOptions takes care of.
void TCNSurfaceFrame::DrawOptionsClick() {
  if (FUpdating || FSurface == nullptr) return;
  TCNSurfaceDrawOptions Options;
  const auto& Overlays = CNSurfaceOverlayBoxes();
  for (size_t I = 0; I < Overlays.size(); ++I)
    if (OverlayBoxes[I]->isChecked()) Options.Include(Overlays[I].Member);
  FSurface->SetDrawOptions(Options);
}

void TCNSurfaceFrame::DeleteCurvesClick() {
  if (FSurface == nullptr || CurveList->currentItem() == nullptr) return;
  FSurface->ModifyUndo();
  // The surface is undrawn while it still has its old curves, before any of them is removed.
  FSurface->Undraw();
  TCNCurveReferences& Curves = FSurface->Surface().Curves();
  // Runs from the end so that a removal does not shift the rows still to come. With rows 1 and 3
  // selected, 3 goes first and 1 is still right; going forwards, removing 1 would move curve 3 to
  // position 2. The test against Count skips rows that have no curve.
  for (int I = CurveList->count() - 1; I >= 0; --I)
    if (CurveList->item(I)->isSelected() && I < Curves.Count()) Curves.Remove(I);
  FSurface->Draw();
  FSurface->GeometryChange(true);
  UpdateFrame();
}

void TCNSurfaceFrame::RebuildAddMenu() {
  // Clearing also deletes the actions the menu owns, and their connections with them, so handlers
  // do not pile up over repeated clicks. Without a surface or an owning list the menu stays empty.
  AddMenu->clear();
  if (FSurface == nullptr || FSurface->Owner() == nullptr) return;
  TGeometryList& List = *FSurface->Owner();
  for (int I = 0; I < List.Count(); ++I) {
    auto* Curve = dynamic_cast<TGeoCNCurve*>(List.GetObject(I));
    // Objects that are not curves are passed over, as are curves that CanAdd turns down for this
    // surface.
    if (Curve == nullptr || !FSurface->Surface().Curves().CanAdd(&Curve->CNCurve())) continue;
    QAction* Item = AddMenu->addAction(QString::fromStdString(Curve->GetName()));
    connect(Item, &QAction::triggered, this, [this, Item] {
      QString Caption = Item->text();
      // In menu text an ampersand marks the shortcut letter and is not part of the name, so it is
      // taken out before the curve is looked up: "&Deck" gives "Deck".
      const int Mark = Caption.indexOf('&');
      if (Mark >= 0) Caption.remove(Mark, 1);
      if (FSurface != nullptr) FSurface->AddCurve(Caption.toStdString());
      UpdateFrame();
    });
  }
}

// Carries the row selection of the grid over to the points while the surface is being edited. Row
// numbers are one above point numbers, so rows 2 to 3 select points 1 and 2, and points outside
// the range are deselected. A negative Top means no selection and turns the copy entry off.
void TCNSurfaceFrame::SelectRange(const TZtGridRect& Range) {
  if (FSurface != nullptr && FSurface->Editing()) {
    TCNEditPoints& Points = FSurface->Editor().Points();
    for (int I = 0; I < Points.Count(); ++I)
      Points.GetPoint(I)->SetSelected(I + 1 >= Range.Top && I + 1 <= Range.Bottom);
    FSurface->Redraw();
  }
  CopySelectedItem->setEnabled(Range.Top >= 0);
}

// Has to run once before these frames can be created by name; an object of another type gives a
// frame without a surface. It also installs the hook through which a manifold is passed to the
// check form, so code that calls the hook does not need to know the form.
void RegisterCNSurfaceFrames() {
  RegisterEditFrameFactory("TCNSurfaceFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TCNSurfaceFrame(dynamic_cast<TGeoCNSurface*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  CNSurfaceCreatorHooks().ShowManifold = [](TManifold& AManifold) { ShowManifoldCheck(AManifold); };
}

} // namespace hulvane
