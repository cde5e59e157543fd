/*
 * Shows a table of offsets in a dialog: station lists beside a 3D view, one grid per pair of curve
 * families, and an HTML report with its style controls. Handlers pass edits to FSession, and the
 * widgets are then refilled from it, so the session and not the widgets holds the data. Offsets
 * are generated when a later tab is opened or Generate is pressed, then go through ShowOffsets to
 * the grids and on to UpdatePreview, which writes the report to a temporary file and loads it in
 * the browser. Controls are built before they are connected, and LoadEntity must run before the
 * window is shown. Closing the dialog stores the session.
 */
#include "drawings/ui/OffsetTableForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGrid.h"
#include "controls/ui/ZtGridPrintPreview.h"
#include "controls/ui/ZtPrinting.h"
#include "controls/ui/ZtStatusBar.h"
#include "controls/ZtGridClipboard.h"
#include "drawings/ui/ZtRangeDialog.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "hydrostatics/representation/SurfaceRepresentation.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

namespace {

// One source shared by all windows, kept in a function-local static so that it exists on first use
// whatever the order of static initialisation. It stays empty until RegisterTableOfOffsetsForm
// sets it, so callers test it before calling.
std::function<TColor()>& TableBackColorSource() {
  static std::function<TColor()> Source;
  return Source;
}

// The family index 0, 1, 2 means sections, waterlines, buttocks throughout. It picks the same
// family from this array, the two caption arrays below and Stations, so all of them must keep one
// order.
constexpr TContourIntersectionPlane FamilyPlanes[3] = {ciSections, ciWaterlines, ciButtocks};
constexpr const char* FamilyGroups[3] = {"Section Positions", "Waterline Positions", "Buttock Positions"};
constexpr const char* AddCaptions[3] = {"Add Section Position or Sequence", "Add Waterline Position or Sequence",
                                        "Add Buttock Position or Sequence"};
// Tab titles used until the session gives a caption of its own; ShowPageCaptions falls back to
// them when that caption is empty.
constexpr const char* GridPageCaptions[TableOfOffsetsGridPages] = {"Waterlines on Sections", "Buttocks on Sections",
                                                                   "Buttocks on Waterlines"};
// The row number is itself the style value passed to IntegerToFontStyle, so the order matters: row
// 3 must combine rows 1 and 2. FontStyleRow does the reverse and masks off higher bits, so a style
// integer of 6 selects row 2, "Italic".
constexpr const char* FontStyleNames[4] = {"Regular", "Bold", "Italic", "Bold Italic"};

// The style combo's row of a font style: bold and italic only.
int FontStyleRow(TFontStyles AStyle) { return FontStyleToInteger(AStyle) & 3; }

// With keyboard tracking off, valueChanged waits until typing is finished. Entering 12 therefore
// reports 12 once, without passing through 1.
QSpinBox* SpinEdit(QWidget* AParent, int AMin, int AMax) {
  auto* Edit = new QSpinBox(AParent);
  Edit->setRange(AMin, AMax);
  Edit->setKeyboardTracking(false);
  return Edit;
}

} // namespace

// The order matters: the two connect steps use the widgets BuildControls creates. UpdateActions
// already reads Table() here, so the session must be able to give a table before any entity is
// loaded.
TOffsetTableForm::TOffsetTableForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("OffsetTableForm");
  setWindowTitle("Table of Offsets");
  // The preview file in a folder of the window's own under the temporary folder: two windows (or
  // two running programs) never write or remove each other's preview.
  FTempFileName = FTempFolder.isValid()
                      ? FTempFolder.filePath("TableOfOffsetsReport.htm").toStdString()
                      : (QDir::tempPath() + "/TableOfOffsetsReport.htm").toStdString();
  BuildControls();
  ConnectActions();
  ConnectStyleControls();
  // The grids start with no cells, so an unfilled page shows empty until ShowGrid runs.
  for (TZtGrid* Grid : Grids) Grid->SetGridSize(0, 0);
  UpdateActions();
}

TOffsetTableForm::~TOffsetTableForm() {
  // The view is a child widget and is destroyed by the QDialog base, after FSession is gone.
  // Clearing the callback keeps a late redraw from reaching the session.
  View->OnRedraw = nullptr;
  // Removing the file by name also covers the fallback path, which lies outside FTempFolder.
  QFile::remove(QString::fromStdString(FTempFileName));
}

// Creates widgets and layouts only. No signal is connected yet, so the currentChanged that
// QTabWidget sends when its first tab is added does not reach PageChanged.
void TOffsetTableForm::BuildControls() {
  auto* Layout = new QVBoxLayout(this);
  // Two rows of bars, so that every button shows beside the others at the window's width.
  auto* Bars = new QHBoxLayout();
  auto* ViewBars = new QHBoxLayout();
  OrganiseBar = new QToolBar("Organise", this);
  FlipTableAction = OrganiseBar->addAction("Flip Row / Column");
  ReverseButtockWaterlineAction = OrganiseBar->addAction("Reverse Y/Z Rows");
  ReverseButtockWaterlineAction->setCheckable(true);
  OutputBar = new QToolBar("Output", this);
  CopyAction = OutputBar->addAction("Copy");
  PrintAction = OutputBar->addAction("Print...");
  PrintPreviewAction = OutputBar->addAction("Print Preview...");
  PrintSettingsAction = OutputBar->addAction("Print Settings...");
  SaveAction = OutputBar->addAction("Save...");
  GenerateBar = new QToolBar("Generate", this);
  GenerateOffsetsAction = GenerateBar->addAction("Generate Offsets");
  ViewingBar = new QToolBar("Viewing", this);
  ZoomAction = ViewingBar->addAction("Zoom");
  PanAction = ViewingBar->addAction("Pan");
  RotateViewAction = ViewingBar->addAction("Rotate");
  ZoomAllAction = ViewingBar->addAction("Zoom All");
  SectionsViewAction = ViewingBar->addAction("Sections");
  WaterlinesViewAction = ViewingBar->addAction("Waterlines");
  ButtocksViewAction = ViewingBar->addAction("ButtocksView");
  for (QToolBar* Bar : {OrganiseBar, OutputBar, GenerateBar, ViewingBar}) {
    // Only the viewing bar goes to the second row; the other three share the first.
    Bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    (Bar == ViewingBar ? ViewBars : Bars)->addWidget(Bar);
  }
  Bars->addStretch(1);
  ViewBars->addStretch(1);
  Layout->addLayout(Bars);
  Layout->addLayout(ViewBars);

  Pages = new QTabWidget(this);
  Pages->addTab(BuildIntersectionsPage(), "Intersections");
  for (int I = 0; I < TableOfOffsetsGridPages; ++I) {
    Grids[I] = new TZtGrid(Pages);
    Grids[I]->setObjectName(QString("Grid%1").arg(I + 1));
    Pages->addTab(Grids[I], GridPageCaptions[I]);
  }
  Pages->addTab(BuildVaziRizuPage(), "Vazi Rizu");
  Layout->addWidget(Pages, 1);

  StatusBar = new TZtStatusBar(this);
  StatusBar->AddPanel()->SetWidth(420);
  StatusBar->AddPanel()->SetWidth(200);
  StatusBar->setMinimumHeight(20);
  Layout->addWidget(StatusBar);
  resize(1100, 720);
}

QWidget* TOffsetTableForm::BuildIntersectionsPage() {
  auto* Page = new QWidget(this);
  auto* Layout = new QHBoxLayout(Page);
  auto* Column = new QVBoxLayout();
  for (int K = 0; K < 3; ++K) {
    auto* Group = new QGroupBox(FamilyGroups[K], Page);
    auto* GroupLayout = new QHBoxLayout(Group);
    TStationGroup& S = Stations[K];
    S.List = new QListWidget(Group);
    S.List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    S.List->setMinimumWidth(110);
    GroupLayout->addWidget(S.List, 1);
    auto* Buttons = new QVBoxLayout();
    S.Add = new QPushButton("Add", Group);
    S.Delete = new QPushButton("Delete", Group);
    S.DeleteAll = new QPushButton("Delete All", Group);
    S.CopyFromContours = new QPushButton("Copy from Contours", Group);
    for (QPushButton* B : {S.Add, S.Delete, S.DeleteAll, S.CopyFromContours}) Buttons->addWidget(B);
    // Frames can supply section positions only, so just the first group gets this button, and the
    // other code reaches it through Stations[0].
    if (K == 0) {
      S.CopyFromFrames = new QPushButton("Copy from Frames", Group);
      Buttons->addWidget(S.CopyFromFrames);
    }
    Buttons->addStretch(1);
    GroupLayout->addLayout(Buttons);
    Column->addWidget(Group, 1);
  }
  Layout->addLayout(Column);
  View = new TOpenGLViewWidget(Page);
  View->setMinimumSize(480, 400);
  Layout->addWidget(View, 1);
  return Page;
}

QWidget* TOffsetTableForm::BuildVaziRizuPage() {
  auto* Page = new QWidget(this);
  auto* Layout = new QHBoxLayout(Page);
  Browser = new QTextBrowser(Page);
  // A clicked link must not replace the report in the preview.
  Browser->setOpenLinks(false);
  // The browser would break a number at its decimal point to fit a wide table.
  Browser->document()->setDefaultStyleSheet("td, th { white-space: nowrap; }");
  Layout->addWidget(Browser, 1);

  auto* Panel = new QWidget(Page);
  auto* Column = new QVBoxLayout(Panel);
  auto* FontGroup = new QGroupBox("Font", Panel);
  auto* FontLayout = new QGridLayout(FontGroup);
  TypefaceBox = new QFontComboBox(FontGroup);
  FontStyleBox = new QComboBox(FontGroup);
  for (const char* Name : FontStyleNames) FontStyleBox->addItem(Name);
  FontSizeEdit = SpinEdit(FontGroup, 6, 140);
  FontLayout->addWidget(new QLabel("Typeface:", FontGroup), 0, 0);
  FontLayout->addWidget(TypefaceBox, 0, 1);
  FontLayout->addWidget(new QLabel("Style:", FontGroup), 1, 0);
  FontLayout->addWidget(FontStyleBox, 1, 1);
  FontLayout->addWidget(new QLabel("Size:", FontGroup), 2, 0);
  FontLayout->addWidget(FontSizeEdit, 2, 1);
  Column->addWidget(FontGroup);

  auto* ColourGroup = new QGroupBox("Colours", Panel);
  auto* ColourLayout = new QGridLayout(ColourGroup);
  BorderColorPanel = new TZtColorPanel(ColourGroup);
  HeaderColorPanel = new TZtColorPanel(ColourGroup);
  CellColorPanel = new TZtColorPanel(ColourGroup);
  AlternateBox = new QCheckBox("Alternate:", ColourGroup);
  AlternateColorPanel = new TZtColorPanel(ColourGroup);
  ColourLayout->addWidget(new QLabel("Border:", ColourGroup), 0, 0);
  ColourLayout->addWidget(BorderColorPanel, 0, 1);
  ColourLayout->addWidget(new QLabel("Headers:", ColourGroup), 1, 0);
  ColourLayout->addWidget(HeaderColorPanel, 1, 1);
  ColourLayout->addWidget(new QLabel("Cells:", ColourGroup), 2, 0);
  ColourLayout->addWidget(CellColorPanel, 2, 1);
  ColourLayout->addWidget(AlternateBox, 3, 0);
  ColourLayout->addWidget(AlternateColorPanel, 3, 1);
  Column->addWidget(ColourGroup);

  auto* LayoutGroup = new QGroupBox("Layout", Panel);
  auto* TableLayout = new QGridLayout(LayoutGroup);
  ColumnsEdit = SpinEdit(LayoutGroup, 0, 100);
  TableLayout->addWidget(new QLabel("Columns per Table:", LayoutGroup), 0, 0);
  TableLayout->addWidget(ColumnsEdit, 0, 1);
  BreakAfterGroupBox = new QCheckBox("Page Break after each Group", LayoutGroup);
  TableLayout->addWidget(BreakAfterGroupBox, 1, 0, 1, 3);
  BreakAfterTableBox = new QCheckBox("Page Break after", LayoutGroup);
  TablesPerBreakEdit = SpinEdit(LayoutGroup, 1, 20);
  TableLayout->addWidget(BreakAfterTableBox, 2, 0);
  TableLayout->addWidget(TablesPerBreakEdit, 2, 1);
  TableLayout->addWidget(new QLabel("Tables", LayoutGroup), 2, 2);
  SeparateStyleSheetBox = new QCheckBox("Separate Style Sheet", LayoutGroup);
  TableLayout->addWidget(SeparateStyleSheetBox, 3, 0, 1, 3);
  Column->addWidget(LayoutGroup);

  auto* Buttons = new QHBoxLayout();
  ApplyButton = new QPushButton("Apply", Panel);
  StylesButton = new QPushButton("Styles..", Panel);
  StylesMenu = new QMenu(StylesButton);
  Buttons->addWidget(ApplyButton);
  Buttons->addWidget(StylesButton);
  Column->addLayout(Buttons);
  Column->addStretch(1);
  Layout->addWidget(Panel);
  return Page;
}

// Handlers capture K by value, because they run long after the loop has ended. The station
// handlers change the session first and then call StationsEdited, which refills the lists and
// redraws.
void TOffsetTableForm::ConnectActions() {
  connect(Pages, &QTabWidget::currentChanged, this, [this](int Page) { PageChanged(Page); });
  for (int K = 0; K < 3; ++K) {
    TStationGroup& S = Stations[K];
    connect(S.Add, &QPushButton::clicked, this, [this, K] { AddStations(K); });
    connect(S.Delete, &QPushButton::clicked, this, [this, K] { DeleteStations(K); });
    connect(S.DeleteAll, &QPushButton::clicked, this, [this, K] {
      FSession.DeleteAllStations(FamilyPlanes[K]);
      StationsEdited(K);
    });
    connect(S.CopyFromContours, &QPushButton::clicked, this, [this, K] {
      // The condition is asked again at the click, since the button's enabled state dates from the
      // last UpdateActions.
      if (!FSession.CanCopyFromContours(FamilyPlanes[K])) return;
      FSession.CopyFromContours(FamilyPlanes[K]);
      StationsEdited(K);
    });
    connect(S.List, &QListWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  }
  connect(Stations[0].CopyFromFrames, &QPushButton::clicked, this, [this] {
    if (!FSession.CanCopyFromFrames()) return;
    FSession.CopyFromFrames();
    StationsEdited(0);
  });

  connect(FlipTableAction, &QAction::triggered, this, [this] {
    // Tab 1 gives grid 0 and tab 2 gives grid 1. Intersections gives -1 and Vazi Rizu gives
    // TableOfOffsetsGridPages, and both are turned away here.
    const int GridPage = Pages->currentIndex() - 1;
    if (GridPage < 0 || GridPage >= TableOfOffsetsGridPages) return;
    FSession.FlipPage(GridPage);
    ShowGrid(GridPage);
    ShowPageCaptions();
  });
  connect(ReverseButtockWaterlineAction, &QAction::triggered, this, [this] {
    // The row order belongs to the table and not to one page, so every grid is shown again.
    // UpdateActions then sets the check mark from the table; setChecked does not send triggered,
    // so this handler is not entered again.
    FSession.ToggleReverseRows();
    for (int I = 0; I < TableOfOffsetsGridPages; ++I) ShowGrid(I);
    UpdateActions();
  });
  connect(CopyAction, &QAction::triggered, this, [this] { CopyPage(); });
  connect(PrintAction, &QAction::triggered, this, [this] { PrintPage(); });
  connect(PrintPreviewAction, &QAction::triggered, this, [this] { PreviewPage(); });
  connect(PrintSettingsAction, &QAction::triggered, this, [this] {
    QPageSetupDialog Dialog(&CurrentSystemPrinter(), this);
    Dialog.exec();
  });
  connect(SaveAction, &QAction::triggered, this, [this] { SaveReport(); });
  connect(GenerateOffsetsAction, &QAction::triggered, this, [this] { GenerateAndShow(); });

  // Connects an action to an interaction mode. The inner handler copies AMode, because this
  // helper's parameters are gone by the time the action is triggered.
  const auto Mode = [this](QAction* AAction, TInteractionMode AMode) {
    connect(AAction, &QAction::triggered, this, [this, AMode] {
      View->SetInteractionMode(AMode);
      View->Render();
    });
  };
  Mode(ZoomAction, imZoom);
  Mode(PanAction, imPan);
  Mode(RotateViewAction, imRotateView);
  connect(ZoomAllAction, &QAction::triggered, this, [this] { View->ZoomAll(); });
  connect(SectionsViewAction, &QAction::triggered, this, [this] { View->ViewYZ(); });
  connect(WaterlinesViewAction, &QAction::triggered, this, [this] { View->ViewXY(); });
  connect(ButtocksViewAction, &QAction::triggered, this, [this] { View->ViewZX(); });

  View->SetBackColor(TableBackColorSource() ? TableBackColorSource()() : clBlack);
  View->SetProjection(cmParallel);
  // Runs on every redraw of the view. Without a representation nothing is drawn. The outline and
  // intersections show the current stations, while the measured points are added only as long as
  // they are valid, so outdated crosses are not drawn over edited stations.
  View->OnRedraw = [this](TOpenGLViewCore&, IGraphics& G) {
    TSurfaceAnalysisRepresentation* Representation = FSession.Representation();
    if (Representation == nullptr) return;
    Representation->DrawOutline(G);
    Representation->DrawIntersections(G);
    if (!FSession.OffsetsInvalidated()) Table().Draw(G, eiCross);
  };
}

void TOffsetTableForm::ConnectStyleControls() {
  // The style object is replaced when the entity loads: every handler asks for the current one.
  const auto CurrentStyle = [this]() -> TTooReportStyle& { return Table().ReportStyle(); };
  // The font is changed as a whole: a copy is taken, Change alters one field, and the copy is set
  // back, so the other fields keep their values. While SetStyleControls fills the widgets,
  // FSetting stops their signals from being written back to the style.
  const auto Font = [this, CurrentStyle](auto Change) {
    if (FSetting) return;
    TFontSpec F = CurrentStyle().Font();
    Change(F);
    CurrentStyle().SetFont(F);
    StyleChanged();
  };
  connect(TypefaceBox, &QFontComboBox::currentFontChanged, this, [Font](const QFont& Value) {
    Font([&](TFontSpec& F) { F.Name = Value.family().toStdString(); });
  });
  connect(FontStyleBox, &QComboBox::currentIndexChanged, this, [Font](int Row) {
    if (Row >= 0) Font([&](TFontSpec& F) { F.Style = IntegerToFontStyle(Row); });
  });
  connect(FontSizeEdit, &QSpinBox::valueChanged, this, [Font](int Value) { Font([&](TFontSpec& F) { F.Size = Value; }); });
  const auto Colour = [this](TZtColorPanel* Panel, auto Apply) {
    Panel->OnChange = [this, Apply](TZtColorPanel* Sender) {
      if (FSetting) return;
      Apply(Sender->Color());
      StyleChanged();
    };
  };
  Colour(BorderColorPanel, [CurrentStyle](TColor C) { CurrentStyle().SetTableBorderColor(C); });
  Colour(HeaderColorPanel, [CurrentStyle](TColor C) { CurrentStyle().SetTableHeaderColor(C); });
  Colour(CellColorPanel, [CurrentStyle](TColor C) { CurrentStyle().SetTableCellColor(C); });
  Colour(AlternateColorPanel, [CurrentStyle](TColor C) { CurrentStyle().SetTableCellAlternateColor(C); });
  const auto Check = [this](QCheckBox* Box, auto Apply) {
    connect(Box, &QCheckBox::toggled, this, [this, Apply](bool On) {
      if (FSetting) return;
      Apply(On);
      StyleChanged();
    });
  };
  Check(AlternateBox, [CurrentStyle](bool On) { CurrentStyle().SetTableApplyAlternateCellColor(On); });
  Check(BreakAfterGroupBox, [CurrentStyle](bool On) { CurrentStyle().SetBreakAfterGroup(On); });
  Check(BreakAfterTableBox, [CurrentStyle](bool On) { CurrentStyle().SetBreakAfterTable(On); });
  Check(SeparateStyleSheetBox, [CurrentStyle](bool On) { CurrentStyle().SetSeparateStyleSheet(On); });
  const auto Spin = [this](QSpinBox* Edit, auto Apply) {
    connect(Edit, &QSpinBox::valueChanged, this, [this, Apply](int Value) {
      if (FSetting) return;
      Apply(Value);
      StyleChanged();
    });
  };
  Spin(ColumnsEdit, [CurrentStyle](int V) { CurrentStyle().SetMaxColumnCount(V); });
  Spin(TablesPerBreakEdit, [CurrentStyle](int V) { CurrentStyle().SetTablesPerBreak(V); });
  connect(ApplyButton, &QPushButton::clicked, this, [this] { UpdatePreview(); });

  // An action returns false when the user cancels its file dialog, and then nothing is refreshed.
  // An Exception is shown as a message and also ends the handler. Otherwise StyleMenuDone shows
  // the style in the controls and rewrites the preview.
  const auto StyleItem = [this](const char* ACaption, auto AAction) {
    QAction* Item = StylesMenu->addAction(ACaption);
    connect(Item, &QAction::triggered, this, [this, AAction] {
      try {
        if (!AAction()) return;
      } catch (const Exception& E) {
        PlatformServices().ShowMessage(E.Message());
        return;
      }
      StyleMenuDone();
    });
  };
  StyleItem("Load Default Style", [CurrentStyle] {
    CurrentStyle().Initialise(true);
    return true;
  });
  StyleItem("Save as Default Style", [CurrentStyle] {
    CurrentStyle().WriteToApplicationSettings();
    return true;
  });
  StyleItem("Save...", [CurrentStyle] {
    TFileDialogOptions Options;
    Options.Title = "Save Vazi Rizu Style";
    Options.DefaultExtension = "lbs";
    Options.Filters = {{"Vazi Rizu Style", "*.lbs"}};
    std::string FileName;
    if (!PlatformServices().SaveFileDialog(Options, FileName)) return false;
    CurrentStyle().SaveToFile(FileName);
    return true;
  });
  StyleItem("Load...", [CurrentStyle] {
    TFileDialogOptions Options;
    Options.Title = "Open Vazi Rizu Style";
    Options.DefaultExtension = "lbs";
    Options.Filters = {{"Vazi Rizu Style", "*.lbs"}};
    const std::vector<std::string> Files = PlatformServices().OpenFileDialog(Options);
    if (Files.empty()) return false;
    CurrentStyle().LoadFromFile(Files.front());
    return true;
  });
  StyleItem("Reset", [CurrentStyle] {
    CurrentStyle().Initialise(false);
    return true;
  });
  connect(StylesButton, &QPushButton::clicked, this,
          [this] { StylesMenu->popup(StylesButton->mapToGlobal(QPoint(0, StylesButton->height()))); });
}

// The session is loaded first because everything after it reads the loaded table and style.
// UpdateActions is called explicitly, since setCurrentIndex sends no signal when the Intersections
// tab is already the current one.
void TOffsetTableForm::LoadEntity(TGeoTableOfOffsets& AEntity) {
  FSession.LoadEntity(AEntity, &StatusBar->Progress());
  SetStyleControls();
  for (int K = 0; K < 3; ++K) FillStations(K);
  // A reopened table was measured as it loaded: it shows at once.
  if (!FSession.OffsetsInvalidated()) ShowOffsets();
  ShowPageCaptions();
  Pages->setCurrentIndex(pgIntersections);
  UpdateActions();
  View->Render();
  View->ZoomAll();
}

// Copies the style into the controls with FSetting raised, so that the signals sent by the setters
// change nothing in the style. This also protects values outside a control's range: a stored font
// size of 4 is shown as 6, the lowest FontSizeEdit allows, but the style keeps 4.
void TOffsetTableForm::SetStyleControls() {
  const TTooReportStyle& Style = Table().ReportStyle();
  FSetting = true;
  TypefaceBox->setCurrentFont(QFont(QString::fromStdString(Style.Font().Name)));
  // A typeface this system lacks still shows by its name.
  TypefaceBox->setEditText(QString::fromStdString(Style.Font().Name));
  FontStyleBox->setCurrentIndex(FontStyleRow(Style.Font().Style));
  FontSizeEdit->setValue(Style.Font().Size);
  BorderColorPanel->SetColor(Style.TableBorderColor());
  HeaderColorPanel->SetColor(Style.TableHeaderColor());
  CellColorPanel->SetColor(Style.TableCellColor());
  AlternateBox->setChecked(Style.TableApplyAlternateCellColor());
  AlternateColorPanel->SetColor(Style.TableCellAlternateColor());
  ColumnsEdit->setValue(Style.MaxColumnCount());
  BreakAfterGroupBox->setChecked(Style.BreakAfterGroup());
  BreakAfterTableBox->setChecked(Style.BreakAfterTable());
  TablesPerBreakEdit->setValue(Style.TablesPerBreak());
  SeparateStyleSheetBox->setChecked(Style.SeparateStyleSheet());
  FSetting = false;
  // The handlers returned early while FSetting was raised and so skipped StyleChanged; the
  // dependent controls have to be enabled or disabled here.
  AlternateColorPanel->setEnabled(AlternateBox->isChecked());
  TablesPerBreakEdit->setEnabled(BreakAfterTableBox->isChecked());
}

// The change is already in the style, but the preview is not rewritten for each one. Enabling
// Apply shows that the report lags behind; UpdatePreview disables it again.
void TOffsetTableForm::StyleChanged() {
  AlternateColorPanel->setEnabled(AlternateBox->isChecked());
  TablesPerBreakEdit->setEnabled(BreakAfterTableBox->isChecked());
  ApplyButton->setEnabled(true);
}

void TOffsetTableForm::StyleMenuDone() {
  SetStyleControls();
  UpdatePreview();
}

// List row N must stay line N of the populated intersections, because DeleteStations passes row
// numbers to the session. Sorting or filtering the list would delete the wrong stations.
void TOffsetTableForm::FillStations(int AFamily) {
  QListWidget* List = Stations[AFamily].List;
  List->clear();
  std::vector<std::string> Lines;
  Table().Intersections(FamilyPlanes[AFamily]).Populate(Lines);
  for (const std::string& Line : Lines) List->addItem(QString::fromStdString(Line));
}

void TOffsetTableForm::StationsEdited(int AFamily) {
  // Every edit removes the stations outside the extents, which may touch the other families.
  (void)AFamily;
  for (int K = 0; K < 3; ++K) FillStations(K);
  UpdateActions();
  View->Render();
}

// The dialog is given the family's extent as its limits. Cancelling it leaves the stations
// untouched.
void TOffsetTableForm::AddStations(int AFamily) {
  double Min = 0, Max = 0;
  FSession.FamilyExtent(FamilyPlanes[AFamily], Min, Max);
  TRangeDialog Dialog;
  if (!Dialog.Execute(AddCaptions[AFamily], Min, Max)) return;
  FSession.AddStations(FamilyPlanes[AFamily], Dialog.StartValue(), Dialog.EndValue(), Dialog.StepValue());
  StationsEdited(AFamily);
}

// Collects the selected rows in ascending order, whatever order they were clicked in: selecting
// row 3 and then row 1 passes 1, 3.
void TOffsetTableForm::DeleteStations(int AFamily) {
  std::vector<int> Rows;
  QListWidget* List = Stations[AFamily].List;
  for (int Row = 0; Row < List->count(); ++Row)
    if (List->item(Row)->isSelected()) Rows.push_back(Row);
  FSession.DeleteStations(FamilyPlanes[AFamily], Rows);
  StationsEdited(AFamily);
}

// Opening any tab after Intersections generates missing offsets. That path also rewrites the
// report through ShowOffsets, so the second branch is needed only when the offsets are valid but
// the report is out of date.
void TOffsetTableForm::PageChanged(int APage) {
  if (APage > pgIntersections && FSession.OffsetsInvalidated())
    GenerateAndShow();
  else if (APage == pgVaziRizu && FSession.ReportInvalidated())
    UpdatePreview();
  UpdateActions();
}

// Does nothing while the offsets are valid, so repeated calls cost no new measurement. Pending
// events are handled first, which lets a newly opened tab paint before the long calculation
// starts.
void TOffsetTableForm::GenerateAndShow() {
  if (!FSession.OffsetsInvalidated()) return;
  QApplication::processEvents();
  FSession.Generate(&StatusBar->Progress());
  ShowOffsets();
  UpdateActions();
  View->Render();
}

void TOffsetTableForm::ShowOffsets() {
  TZtStatusBarProgress& Progress = StatusBar->Progress();
  Progress.BeginProgress();
  // Ends the progress display on every way out, including an exception that UpdatePreview passes
  // on.
  struct TEnd {
    TZtStatusBarProgress& Progress;
    ~TEnd() { Progress.EndProgress(); }
  } End{Progress};
  for (int I = 0; I < TableOfOffsetsGridPages; ++I) {
    Progress.SetMessage("Displaying " + FSession.PageCaption(I));
    Progress.SetProgress(I * 33);
    ShowGrid(I);
  }
  Progress.SetMessage("Generating Vazi Rizu");
  Progress.SetProgress(100);
  UpdatePreview();
}

// Rebuilds one grid page from the session between BeginUpdate and EndUpdate. The size is set to
// zero before filling, so no cells of the earlier table remain, for instance after a flip has
// exchanged rows and columns.
void TOffsetTableForm::ShowGrid(int AGridPage) {
  TZtGrid* Grid = Grids[AGridPage];
  Grid->BeginUpdate();
  Grid->SetFormat(lfText);
  Grid->SetFixedFormat(lfText);
  Grid->SetAlignment(laCentre);
  Grid->SetFixedAlignment(laCentre);
  Grid->SetGridSize(0, 0);
  // A table stored without this page's grid shows it empty.
  if (const TTooOffsetGrid* Offsets = FSession.PageGrid(AGridPage)) {
    TZtGridInterface Cells(*Grid);
    Offsets->Populate(Cells, 3);
  }
  Grid->SetFixedRows(1);
  Grid->SetFixedColumns(1);
  // Only a cell whose text holds a line break gets the multiline format; the rest keep the plain
  // text format set above.
  for (int Col = 0; Col < Grid->ColCount(); ++Col)
    for (int Row = 0; Row < Grid->RowCount(); ++Row) {
      TZtCell& Cell = Grid->GetCell(Col, Row);
      if (GridValueText(Cell.Value()).find('\n') != std::string::npos) Cell.SetFormat(lfTextMultiline);
    }
  Grid->EndUpdate();
}

void TOffsetTableForm::ShowPageCaptions() {
  for (int I = 0; I < TableOfOffsetsGridPages; ++I) {
    const std::string Caption = FSession.PageCaption(I);
    Pages->setTabText(I + 1, Caption.empty() ? GridPageCaptions[I] : QString::fromStdString(Caption));
  }
}

// Writes the report to the temporary file and shows it. The user's separate style sheet setting is
// switched off for the writing and restored on both the normal and the failing path. If writing
// fails, the exception goes on to the caller, and neither the Apply button nor the session is told
// that the report is current.
void TOffsetTableForm::UpdatePreview() {
  // The preview always carries its style sheet inside: the browser reads one file.
  TTooReportStyle& Style = Table().ReportStyle();
  const bool Separate = Style.SeparateStyleSheet();
  Style.SetSeparateStyleSheet(false);
  try {
    Table().HTMLReport(FTempFileName);
  } catch (...) {
    Style.SetSeparateStyleSheet(Separate);
    throw;
  }
  Style.SetSeparateStyleSheet(Separate);
  // The preview has the same file name each time. Clearing the source and reloading make the
  // browser read the new content instead of keeping the page it already shows.
  Browser->setSource(QUrl());
  Browser->setSource(QUrl::fromLocalFile(QString::fromStdString(FTempFileName)));
  Browser->reload();
  ApplyButton->setEnabled(false);
  FSession.ReportUpdated();
}

// Gives null on the Intersections and Vazi Rizu tabs; callers use that to tell grid pages from the
// rest.
TZtGrid* TOffsetTableForm::CurrentGrid() const {
  const int GridPage = Pages->currentIndex() - 1;
  return GridPage >= 0 && GridPage < TableOfOffsetsGridPages ? Grids[GridPage] : nullptr;
}

// Derives every enabled state from the current tab, the list selections and the session, so it
// must be called after any of them changes. It changes no data and can be called at any time.
void TOffsetTableForm::UpdateActions() {
  const int Page = Pages->currentIndex();
  const bool GridPage = CurrentGrid() != nullptr;
  FlipTableAction->setEnabled(GridPage);
  ReverseButtockWaterlineAction->setEnabled(GridPage);
  ReverseButtockWaterlineAction->setChecked(Table().ReverseButtockWaterlineRows());
  for (QAction* Action : {CopyAction, PrintAction, PrintPreviewAction}) Action->setEnabled(Page != pgIntersections);
  SaveAction->setEnabled(Page == pgVaziRizu);
  GenerateOffsetsAction->setEnabled(FSession.OffsetsInvalidated());
  for (QAction* Action : {ZoomAction, PanAction, RotateViewAction, ZoomAllAction, SectionsViewAction,
                          WaterlinesViewAction, ButtocksViewAction})
    Action->setEnabled(Page == pgIntersections);
  for (int K = 0; K < 3; ++K) {
    TStationGroup& S = Stations[K];
    S.Delete->setEnabled(!S.List->selectedItems().isEmpty());
    S.DeleteAll->setEnabled(S.List->count() > 0);
    S.CopyFromContours->setEnabled(FSession.CanCopyFromContours(FamilyPlanes[K]));
  }
  Stations[0].CopyFromFrames->setEnabled(FSession.CanCopyFromFrames());
}

void TOffsetTableForm::CopyPage() {
  if (TZtGrid* Grid = CurrentGrid()) {
    Grid->CopyToClipboard(true);
  } else if (Pages->currentIndex() == pgVaziRizu) {
    Browser->selectAll();
    Browser->copy();
    // textCursor returns a copy, so the cleared selection takes effect only when the cursor is set
    // back. Without this the whole report would stay highlighted after copying.
    QTextCursor Cursor = Browser->textCursor();
    Cursor.clearSelection();
    Browser->setTextCursor(Cursor);
  }
}

void TOffsetTableForm::PrintPage() {
  // The dialog works on this same printer object, so the accepted settings are in place when the
  // report document is printed on it.
  QPrinter& Printer = CurrentSystemPrinter();
  QPrintDialog Dialog(&Printer, this);
  if (Dialog.exec() != QDialog::Accepted) return;
  if (TZtGrid* Grid = CurrentGrid())
    Grid->Print(Pages->tabText(Pages->currentIndex()).toStdString());
  else if (Pages->currentIndex() == pgVaziRizu)
    Browser->document()->print(&Printer);
}

void TOffsetTableForm::PreviewPage() {
  if (TZtGrid* Grid = CurrentGrid()) {
    TZtGridPrintPreview Preview;
    Preview.Execute(*Grid, Pages->tabText(Pages->currentIndex()).toStdString(), this);
  } else if (Pages->currentIndex() == pgVaziRizu) {
    QPrintPreviewDialog Preview(&CurrentSystemPrinter(), this);
    // The preview dialog asks for painting again when its page settings change, and each request
    // prints the document afresh to the printer it supplies.
    connect(&Preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* APrinter) { Browser->document()->print(APrinter); });
    Preview.exec();
  }
}

void TOffsetTableForm::SaveReport() {
  TFileDialogOptions Options;
  Options.Title = "Save Report";
  Options.DefaultExtension = "htm";
  Options.Filters = {{"Html Files", "*.htm"}};
  std::string FileName;
  if (!PlatformServices().SaveFileDialog(Options, FileName)) return;
  try {
    // Unlike the preview, the saved report follows the user's separate style sheet setting. A
    // failure is shown as a message and the window stays open.
    Table().HTMLReport(FileName);
  } catch (const Exception& E) {
    PlatformServices().ShowMessage(E.Message());
  }
}

// Accepting, rejecting and closing the dialog all arrive here. FStored is set before storing, so a
// further call does not store the session a second time.
void TOffsetTableForm::done(int Result) {
  if (!FStored) {
    FStored = true;
    FSession.Store();
  }
  QDialog::done(Result);
}

// The form lives only for this call. The entity is passed by reference and must outlast the modal
// loop, because the session is stored when the window closes.
void ShowTableOfOffsetsWindow(TGeoTableOfOffsets& AEntity) {
  TOffsetTableForm Form;
  Form.LoadEntity(AEntity);
  Form.exec();
}

// The colour source is read when a window is constructed, so a new one affects windows opened
// afterwards and not one already open.
void RegisterTableOfOffsetsForm(std::function<TColor()> ABackColor) {
  TableBackColorSource() = std::move(ABackColor);
  SetTableOfOffsetsFormHook(ShowTableOfOffsetsWindow);
}

} // namespace hulvane
