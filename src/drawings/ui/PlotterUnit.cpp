/*
 * Lays model entities out on paper pages at a chosen scale, previews the sheet in a view and
 * prints a range of pages. Page coordinates are millimetres from the printable area's lower-left
 * corner: the preview draws them as they are, the canvas turns them into printer pixels. A choice
 * in the window goes to GPlotter first and then through Changed, which sets the controls back from
 * the plotter and redraws, so the plotter holds the state. Both the window and printing work on
 * the shared system printer, whose metrics must be read into the plotter again after the device or
 * page size changes.
 */
#include "drawings/ui/PlotterUnit.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPen>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "controls/ui/ZtPrinting.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ui/ZtSystemPrinter.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"
#include "view3d/ViewCursors.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

namespace {

constexpr double MillimetresPerInch = 25.399999961392;

// The order matters: item 0 is a slot whose text ShowScale rewrites, and items 2 and 3 are
// commands. The other texts go to SetScaleFactorStr as they stand and are compared with
// ScaleFactorStr, so their wording must keep that form.
const char* const ScaleItems[] = {"1:1", "1:1",  "Scale To Fit", "Custom Scale Factor...", "2:1", "4:1",
                                  "5:1", "1:2",  "1:4",          "1:5",                    "1:10", "1:25",
                                  "1:33", "1:50", "1:100",        "1:200",                  "1:500"};
// Positions in ScaleItems; they must move with the list, or ScaleChosen would hand a caption to
// the plotter as a scale.
constexpr int ScaleToFitItem = 2;
constexpr int CustomScaleItem = 3;

} // namespace

// ---------------------------------------------------------------------------------------------
// The printer canvas

TGeometryPlotterCanvas::TGeometryPlotterCanvas(QPainter& ACanvas, int AWidthPixels, int AHeightPixels,
                                               double APageWidthMM, double APageHeightMM)
    : TCanvasInterface(ACanvas, AWidthPixels, AHeightPixels) {
  // Pixels per millimetre on each axis: 4200 pixels over 200 mm give 21. A page size of zero or
  // less falls back to 1, which avoids a division by zero.
  const double SX = APageWidthMM > 0 ? AWidthPixels / APageWidthMM : 1;
  const double SY = APageHeightMM > 0 ? AHeightPixels / APageHeightMM : 1;
  FPixelTransformation = ScaleMatrix(SX, SY, 1);
  FInversePixelTransformation = MatrixInverse(FPixelTransformation);
  // A painter just opened on a printer holds a default pen that Qt's PDF engine never takes up:
  // lines drawn with it, and with any pen equal to it (a black line colour), come out a tenth of a
  // printer dot wide, a faint trace on paper. The canvas sets a pen of its own, one printer dot
  // wide, so that every line is stroked as drawn.
  QPen Pen = ACanvas.pen();
  // A cosmetic pen keeps its width in device dots whatever transformation the painter carries.
  Pen.setCosmetic(true);
  Pen.setWidth(1);
  ACanvas.setPen(Pen);
}

TPoint TGeometryPlotterCanvas::WorldToScreen(double X, double Y, double Z) {
  // Page Y grows upwards and painter Y downwards, so Y is taken from the height: at 20 pixels per
  // mm on a height of 5600, Y = 100 mm lands on 5600 - 2000 = 3600. Both axes round to the nearest
  // pixel.
  const TMVector P = TransformPoint(FPixelTransformation, {X, Y, Z});
  return {static_cast<int>(std::lround(P.X)), FHeight - static_cast<int>(std::lround(P.Y))};
}

void TGeometryPlotterCanvas::SetLineColor(TColor Value) { TCanvasInterface::SetLineColor(PaperColor(Value)); }

// Undoes the flip first and the scale second, the reverse of WorldToScreen. Because that one
// rounds, a point comes back only to within its pixel. Z is taken as 0.
TMVector TGeometryPlotterCanvas::ScreenToWorld(int X, int Y) {
  return TransformPoint(FInversePixelTransformation, {double(X), double(FHeight - Y), 0});
}

// ---------------------------------------------------------------------------------------------
// The printer

TPrinterPageMetrics ReadPrinterMetrics(QPrinter& APrinter) {
  // The turn comes before the readings, since width and height depend on the orientation. It stays
  // in force on the caller's printer afterwards.
  if (APrinter.printerState() != QPrinter::Active) APrinter.setPageOrientation(QPageLayout::Portrait);
  TPrinterPageMetrics M;
  M.WidthPixels = APrinter.width();
  M.HeightPixels = APrinter.height();
  M.PrintableWidthMM = APrinter.widthMM();
  M.PrintableHeightMM = APrinter.heightMM();
  M.WidthDPI = APrinter.logicalDpiX();
  M.HeightDPI = APrinter.logicalDpiY();
  // Both rectangles are in pixels at this resolution. The paint rectangle lies inside the full
  // sheet, so its left and top are the margins.
  const int Resolution = APrinter.resolution();
  const QRect Full = APrinter.pageLayout().fullRectPixels(Resolution);
  const QRect Paint = APrinter.pageLayout().paintRectPixels(Resolution);
  const auto ToMM = [](int Pixels, int Dpi) {
    // Whole millimetres: 4960 pixels at 600 dpi come to 209.97 and round to 210. A resolution of
    // zero gives 0 instead of dividing by it.
    return Dpi > 0 ? static_cast<int>(std::lround(Pixels / double(Dpi) * MillimetresPerInch)) : 0;
  };
  M.PhysicalWidthMM = ToMM(Full.width(), Resolution);
  M.PhysicalHeightMM = ToMM(Full.height(), Resolution);
  M.LeftMarginMM = ToMM(Paint.left(), Resolution);
  M.TopMarginMM = ToMM(Paint.top(), Resolution);
  // The far margins are what remains, so that margin, printable size and margin add up exactly to
  // the sheet: 210 - 200 - 5 leaves 5. Rounding differences end up here.
  M.RightMarginMM = M.PhysicalWidthMM - M.PrintableWidthMM - M.LeftMarginMM;
  M.BottomMarginMM = M.PhysicalHeightMM - M.PrintableHeightMM - M.TopMarginMM;
  return M;
}

void PrintPlotterPages(TGeometryPlotter& APlotter, QPrinter& APrinter, int AFrom, int ATo, const std::string& ATitle) {
  TZtSystemPrinter Printer(&APrinter);
  // An empty plotter must leave here, as the clamps below need Count() - 1 to be at least 0.
  if (Printer.Printing() || APlotter.Count() == 0) return;
  APlotter.SetMetrics(ReadPrinterMetrics(APrinter));
  const std::string Title = ATitle.empty() ? ExecutableName() + " - Plotter" : ATitle;
  Printer.SetTitle(Title);
  APrinter.setPageOrientation(QPageLayout::Portrait);
  // The last page is clamped from the first one up, so a reversed range prints one page: 4 to 1
  // out of six pages becomes 4 to 4.
  const int From = std::clamp(AFrom, 0, APlotter.Count() - 1);
  const int To = std::clamp(ATo, From, APlotter.Count() - 1);
  Printer.BeginDocument(Title);
  try {
    // A missing painter raises inside the try block, so the document already begun is still ended
    // before the error goes on to the caller.
    QPainter* Sheet = Printer.Canvas();
    if (Sheet == nullptr) throw Exception("TGeometryPlotter.Print - The printer did not begin the document");
    // One canvas serves all the sheets, and it goes out of scope before EndDocument on either
    // path.
    TGeometryPlotterCanvas Canvas(*Sheet, APrinter.width(), APrinter.height(), APlotter.PageWidthMM(),
                                  APlotter.PageHeightMM());
    for (int I = From; I <= To; ++I) {
      // BeginDocument has already opened the first sheet; asking for a new one only between pages
      // leaves no blank sheet at either end.
      if (I > From) Printer.NewPage();
      APlotter.GetPage(I)->DrawEntities(Canvas, true);
    }
  } catch (...) {
    Printer.EndDocument();
    throw;
  }
  Printer.EndDocument();
}

// ---------------------------------------------------------------------------------------------
// The window

TPlotterForm::TPlotterForm(QWidget* AParent)
    : QDialog(AParent), GPlotter(std::make_unique<TGeometryPlotter>(ReadPrinterMetrics(CurrentSystemPrinter()))) {
  setObjectName("PlotterForm");
  setWindowTitle("Scale Printing");
  // The controls must exist before RefreshControls sets them. The plotter it reads was made in the
  // initialiser list.
  BuildControls();
  RefreshControls();
}

// The view is a child widget, deleted by the base class after this class's members are gone. Its
// handlers use GPlotter, so they are taken off while it still exists.
TPlotterForm::~TPlotterForm() {
  View->OnRedraw = nullptr;
  View->OnMouseDown = nullptr;
  View->OnMouseMove = nullptr;
  View->OnMouseUp = nullptr;
}

// Builds the bars and the view, then connects them. Qt's parent and child ownership frees the
// widgets and actions, so the pointer fields own nothing.
void TPlotterForm::BuildControls() {
  auto* Layout = new QVBoxLayout(this);
  Bar = new QToolBar("Printing", this);
  PrintAction = Bar->addAction("Print");
  PrinterSettingsAction = Bar->addAction("Printer Settings...");
  PrinterBox = new TZtPrinterComboBox(Bar);
  PrinterBox->setToolTip("Selected Printer");
  Bar->addWidget(PrinterBox);
  PageSizeBox = new TZtPageSizeComboBox(Bar);
  PageSizeBox->setToolTip("Current Page Size");
  Bar->addWidget(PageSizeBox);
  Bar->addSeparator();
  UnitsBox = new QComboBox(Bar);
  UnitsBox->setToolTip("Model Design Units");
  // The order is that of TDesignUnits: the index is cast to the enum when chosen and back in
  // RefreshControls.
  for (const char* Unit : {"Metres", "Centimetres", "Millimetres", "Feet", "Inches"}) UnitsBox->addItem(Unit);
  Bar->addWidget(UnitsBox);
  ScaleBox = new QComboBox(Bar);
  ScaleBox->setToolTip("Print Scale Factor");
  for (const char* Item : ScaleItems) ScaleBox->addItem(Item);
  Bar->addWidget(ScaleBox);
  Layout->addWidget(Bar);

  PageBar = new QToolBar("Pages", this);
  const auto Add = [this](const char* Hint) {
    QAction* A = PageBar->addAction(Hint);
    A->setToolTip(Hint);
    return A;
  };
  FirstPageAction = Add("First Page");
  PreviousPageAction = Add("Previous Page");
  PageEdit = new QSpinBox(PageBar);
  PageEdit->setToolTip("Current Page");
  PageBar->addWidget(PageEdit);
  NextPageAction = Add("Next Page");
  LastPageAction = Add("Last Page");
  AllPagesAction = Add("Apply Settings to All Pages");
  AllPagesAction->setCheckable(true);
  PageBar->addSeparator();
  // A QActionGroup is exclusive by default: checking one action unchecks the other, also when
  // RefreshControls does it.
  auto* Orientation = new QActionGroup(this);
  PortraitAction = Add("Portrait Print Orientation");
  LandscapeAction = Add("Landscape Print Orientation");
  for (QAction* A : {PortraitAction, LandscapeAction}) {
    A->setCheckable(true);
    Orientation->addAction(A);
  }
  Layout->addWidget(PageBar);
  // The projection and the view's own actions in a bar of their own, so that every one shows.
  ViewBar = new QToolBar("View", this);
  const auto AddToView = [this](const char* Hint) {
    QAction* A = ViewBar->addAction(Hint);
    A->setToolTip(Hint);
    return A;
  };
  auto* Model = new QActionGroup(this);
  // The order is that of TGeometryModelOrientation, since the index is cast to it on a click and
  // compared with it in RefreshControls.
  const char* ModelHints[3] = {"XY Model Orientation (Waterlines)", "YZ Model Orientation (Stations)",
                               "XZ Model Orientation (Buttocks)"};
  const char* ModelCaptions[3] = {"XY", "YZ", "XZ"};
  for (int I = 0; I < 3; ++I) {
    ModelActions[I] = AddToView(ModelHints[I]);
    ModelActions[I]->setText(ModelCaptions[I]);
    ModelActions[I]->setCheckable(true);
    Model->addAction(ModelActions[I]);
  }
  ViewBar->addSeparator();
  ZoomExtentsAction = AddToView("Zoom to Extents");
  ZoomPageAction = AddToView("Zoom to Page Extents");
  ZoomAction = AddToView("Zoom");
  PanAction = AddToView("Pan the Page");
  OffsetAction = AddToView("Offset Geometry");
  ResetOffsetAction = AddToView("Reset Offset");
  Layout->addWidget(ViewBar);

  View = new TOpenGLViewWidget(this);
  View->setMinimumSize(640, 480);
  Layout->addWidget(View, 1);
  resize(1100, 800);

  connect(PrintAction, &QAction::triggered, this, [this] { Print(); });
  // The dialog edits the shared system printer itself, so after acceptance the plotter has to read
  // its metrics again.
  connect(PrinterSettingsAction, &QAction::triggered, this, [this] {
    QPageSetupDialog Dialog(&CurrentSystemPrinter(), this);
    if (Dialog.exec() == QDialog::Accepted) DeviceChanged();
  });
  PrinterBox->OnChange = [this](TZtCustomPrinterComboBox&) { DeviceChanged(); };
  // Only the metrics are read again here; DeviceChanged would also update this box, the one that
  // sent the change.
  PageSizeBox->OnChange = [this](TZtCustomPrinterComboBox&) {
    GPlotter->SetMetrics(ReadPrinterMetrics(CurrentSystemPrinter()));
    Changed(true);
  };
  connect(FirstPageAction, &QAction::triggered, this, [this] { SetPage(0); });
  connect(PreviousPageAction, &QAction::triggered, this, [this] {
    if (GPlotter->PageIndex() > 0) SetPage(GPlotter->PageIndex() - 1);
  });
  connect(NextPageAction, &QAction::triggered, this, [this] {
    if (GPlotter->PageIndex() < GPlotter->Count() - 1) SetPage(GPlotter->PageIndex() + 1);
  });
  connect(LastPageAction, &QAction::triggered, this, [this] {
    if (GPlotter->PageIndex() < GPlotter->Count() - 1) SetPage(GPlotter->Count() - 1);
  });
  // The box counts from 1 and the plotter from 0. Without the FSetting check, the value set by
  // RefreshControls would come back as a page change.
  connect(PageEdit, &QSpinBox::valueChanged, this, [this](int Value) {
    if (!FSetting) SetPage(Value - 1);
  });
  // toggled is also sent when code sets the check, hence the FSetting guard. The orientation and
  // model actions listen to triggered, which setChecked does not send, and need none.
  connect(AllPagesAction, &QAction::toggled, this, [this](bool On) {
    if (FSetting) return;
    GPlotter->SetSettingsForAllPages(On);
    Changed(false);
  });
  connect(PortraitAction, &QAction::triggered, this, [this] {
    GPlotter->SetPageOrientation(ppPortrait);
    Changed(true);
  });
  connect(LandscapeAction, &QAction::triggered, this, [this] {
    GPlotter->SetPageOrientation(ppLandscape);
    Changed(true);
  });
  for (int I = 0; I < 3; ++I)
    connect(ModelActions[I], &QAction::triggered, this, [this, I] {
      GPlotter->SetModelOrientation(static_cast<TGeometryModelOrientation>(I));
      Changed(false);
    });
  connect(UnitsBox, &QComboBox::currentIndexChanged, this, [this](int Index) {
    // currentIndexChanged comes from code as well as from the user, and with -1 when nothing is
    // selected.
    if (FSetting || Index < 0) return;
    GPlotter->SetDesignUnits(static_cast<TDesignUnits>(Index));
    GPlotter->ResetOffsets();
    Changed(true);
  });
  // activated comes only from the user, and also when the current item is picked again. So
  // ShowScale can set the index freely, and the custom scale can be asked for twice running.
  connect(ScaleBox, &QComboBox::activated, this, [this](int Index) { ScaleChosen(Index); });
  connect(ZoomExtentsAction, &QAction::triggered, this, [this] { View->ZoomAll(); });
  connect(ZoomPageAction, &QAction::triggered, this, [this] {
    if (TGeometryPage* Page = GPlotter->ActivePage()) View->ZoomBoundBox(Page->PageExtents());
  });
  connect(ZoomAction, &QAction::triggered, this, [this] { View->SetInteractionMode(imZoom); });
  connect(PanAction, &QAction::triggered, this, [this] { View->SetInteractionMode(imPan); });
  connect(OffsetAction, &QAction::triggered, this, [this] { View->SetInteractionMode(imUser); });
  connect(ResetOffsetAction, &QAction::triggered, this, [this] {
    GPlotter->ResetOffsets();
    Changed(true);
  });

  View->SetBackColor(ColorToRGB(clAppWorkSpace));
  View->SetProjection(cmParallel);
  View->ViewXY();
  // The mode that the Offset Geometry action sets, so it is in force from the start.
  View->SetInteractionMode(imUser);
  View->OnRedraw = [this](TOpenGLViewCore&, IGraphics& G) { DrawPreview(G); };
  // A left press opens an offset edit, moves carry it on and the left release closes it;
  // FMouseDown ties the three together. Other buttons neither start nor end a drag.
  View->OnMouseDown = [this](TOpenGLViewCore& Sender, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft) return;
    FMouseDown = true;
    GPlotter->BeginEditOffset(Sender, X, Y);
  };
  View->OnMouseMove = [this](TOpenGLViewCore& Sender, TShiftState, int X, int Y) {
    Sender.SetCursor(crUserMove);
    if (!FMouseDown) return;
    GPlotter->DoEditOffset(Sender, X, Y);
    View->Render();
  };
  View->OnMouseUp = [this](TOpenGLViewCore& Sender, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft || !FMouseDown) return;
    FMouseDown = false;
    GPlotter->EndEditOffset(Sender, X, Y);
  };
}

void TPlotterForm::DrawPreview(IGraphics& AView) {
  TGeometryPage* Page = GPlotter->ActivePage();
  if (Page == nullptr) return;
  const TPrinterPageMetrics M = Page->PageMetrics();
  // The origin is the printable area's corner, so the sheet starts at negative coordinates: with a
  // left margin of 5 on a 210 mm sheet, Left is -5 and Right is 205.
  const double Left = -M.LeftMarginMM, Bottom = -M.BottomMarginMM;
  const double Right = M.PhysicalWidthMM - M.LeftMarginMM, Top = M.PhysicalHeightMM - M.BottomMarginMM;
  // The shadow's shift to the right and down, a sixtieth of the shorter printable side: 3 mm for
  // 180 mm.
  const double D = std::min(M.PrintableWidthMM, M.PrintableHeightMM) / 60.0;
  // Another kind of IGraphics gives null here; the filled shadow and paper are then left out,
  // while the outlines and entities are still drawn.
  auto* GL = dynamic_cast<TOpenGLViewCore*>(&AView);
  if (GL != nullptr) {
    // With the depth test off the order of drawing decides what covers what: shadow, paper,
    // outlines, then entities. It is turned on again at the end.
    GL->DisableDepthTest();
    GL->FillQuad({Left + D, Bottom - D, -1}, {Right + D, Bottom - D, -1}, {Right + D, Top - D, -1},
                 {Left + D, Top - D, -1}, clBlack, 1);
    GL->FillQuad({Left, Bottom, -0.5}, {Right, Bottom, -0.5}, {Right, Top, -0.5}, {Left, Top, -0.5},
                 ColorToRGB(clWindow), 1);
  }
  const auto Rectangle = [&AView](double X1, double Y1, double X2, double Y2) {
    AView.LineStart(X1, Y1, 0);
    AView.LineNext(X2, Y1, 0);
    AView.LineNext(X2, Y2, 0);
    AView.LineNext(X1, Y2, 0);
    AView.LineNext(X1, Y1, 0);
    AView.LineFinish();
  };
  AView.SetLineColor(clBlack);
  AView.SetLineStyle(psSolid);
  Rectangle(Left, Bottom, Right, Top);
  // Dashed lines mark the printable area inside the solid edge of the sheet.
  AView.SetLineStyle(psDash);
  Rectangle(0, 0, M.PrintableWidthMM, M.PrintableHeightMM);
  AView.SetLineStyle(psSolid);
  Page->DrawEntities(AView, false);
  if (GL != nullptr) GL->EnableDepthTest();
}

void TPlotterForm::LoadGeometry(TGeometryList& AGeometry) {
  // Null entries and hidden entities do not count towards the question, but the whole list is
  // still handed to AddGeometry.
  int Visible = 0;
  for (int I = 0; I < AGeometry.Count(); ++I)
    if (AGeometry.GetObject(I) != nullptr && !AGeometry.GetObject(I)->Style().Contains(gsHiddenData)) ++Visible;
  TGeometryPlotterPageGeneration Generation = pgSinglePage;
  if (Visible >= 2 &&
      MessageDlg("Split Geometry elements into separate pages", mtInformation, mbYesNo) == mrYes)
    Generation = pgMultiPage;
  GPlotter->AddGeometry(AGeometry, Generation);
  View->Render();
  View->ZoomAll();
  RefreshControls();
}

void TPlotterForm::RefreshControls() {
  // While FSetting is on, the handlers for the page number, the units and the all pages switch
  // ignore the signals that these settings send.
  FSetting = true;
  UnitsBox->setCurrentIndex(static_cast<int>(GPlotter->DesignUnits()));
  const TGeometryPage* Page = GPlotter->ActivePage();
  // Without an active page the controls show portrait and the XY orientation.
  PortraitAction->setChecked(Page == nullptr || Page->PageOrientation() == ppPortrait);
  LandscapeAction->setChecked(Page != nullptr && Page->PageOrientation() == ppLandscape);
  for (int I = 0; I < 3; ++I)
    ModelActions[I]->setChecked((Page != nullptr ? Page->ModelOrientation() : moXY) == I);
  AllPagesAction->setChecked(GPlotter->SettingsForAllPages());
  const int Count = GPlotter->Count(), Index = GPlotter->PageIndex();
  PageEdit->setEnabled(Count > 0);
  // The range goes before the value, because a spin box clamps its value to the range in force.
  // With three pages and index 1 it shows 2 in the range 1 to 3; with no pages the range is 0 to
  // 0.
  PageEdit->setRange(Count > 0 ? 1 : 0, Count);
  PageEdit->setValue(Index + 1);
  FirstPageAction->setEnabled(Index > 0);
  PreviousPageAction->setEnabled(Index > 0);
  NextPageAction->setEnabled(Index < Count - 1);
  LastPageAction->setEnabled(Index < Count - 1);
  FSetting = false;
  ShowScale();
}

void TPlotterForm::ShowScale() {
  const TGeometryPage* Page = GPlotter->ActivePage();
  // Scale to fit wins over the factor, so the factor's own text is not shown while it is on.
  if (Page != nullptr && Page->ScaleToFit()) {
    ScaleBox->setCurrentIndex(ScaleToFitItem);
    return;
  }
  const QString Text = QString::fromStdString(GPlotter->ScaleFactorStr());
  // The first item is the slot of a scale the list does not offer.
  for (int I = 1; I < ScaleBox->count(); ++I)
    if (I != ScaleToFitItem && I != CustomScaleItem && ScaleBox->itemText(I) == Text) {
      ScaleBox->setCurrentIndex(I);
      return;
    }
  // A factor such as 1:75 matches no item, so it is written into item 0 and selected there.
  // Picking that item later passes the same text back to the plotter.
  ScaleBox->setItemText(0, Text);
  ScaleBox->setCurrentIndex(0);
}

void TPlotterForm::ScaleChosen(int Index) {
  try {
    if (Index == ScaleToFitItem) {
      GPlotter->SetScaleToFit(true);
    } else if (Index == CustomScaleItem) {
      // Cancelling the query leaves the scale as it was; the refresh at the end moves the box off
      // the command item.
      std::string Text = "1:1";
      if (PlatformServices().InputQuery("Custom Scale Factor", "Scale Factor", Text)) {
        // The factor is set before the fit is switched off, so a text that raises leaves the fit
        // setting untouched.
        GPlotter->SetScaleFactorStr(Text);
        GPlotter->SetScaleToFit(false);
      }
    } else if (Index >= 0) {
      GPlotter->SetScaleFactorStr(ScaleBox->itemText(Index).toStdString());
      GPlotter->SetScaleToFit(false);
    }
  } catch (const std::exception& Error) {
    PlatformServices().MessageDlg(Error.what(), mtError, mbOKOnly, mrOk);
  }
  // Runs after success, cancel and error alike, so the box shows the plotter's actual scale again.
  Changed(true);
}

void TPlotterForm::SetPage(int Index) {
  GPlotter->SetPageIndex(Index);
  Changed(true);
}

void TPlotterForm::DeviceChanged() {
  PageSizeBox->UpdateToDeviceSettings();
  GPlotter->SetMetrics(ReadPrinterMetrics(CurrentSystemPrinter()));
  Changed(true);
}

// Call it after the plotter has changed, since the controls and the view are both drawn from it.
// AZoom also fits the view again; without it the user's zoom stays.
void TPlotterForm::Changed(bool AZoom) {
  RefreshControls();
  View->Render();
  if (AZoom) View->ZoomAll();
}

void TPlotterForm::Print() {
  const int Count = GPlotter->Count();
  if (Count == 0) return;
  QPrinter& Printer = CurrentSystemPrinter();
  QPrintDialog Dialog(&Printer, this);
  // The dialog counts pages from 1, the plotter from 0.
  Dialog.setMinMax(1, Count);
  Dialog.setFromTo(1, Count);
  Dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  Dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
  if (Dialog.exec() != QDialog::Accepted) return;
  // The dialog may have switched the printer or its paper, so both boxes and the plotter's metrics
  // follow before any page is printed.
  PrinterBox->UpdateToDeviceSettings();
  DeviceChanged();
  Printer.setPageOrientation(QPageLayout::Portrait);
  switch (Dialog.printRange()) {
  case QAbstractPrintDialog::Selection:
    // Selection stands for the page now shown in the window.
    PrintPlotterPages(*GPlotter, Printer, GPlotter->PageIndex(), GPlotter->PageIndex(), "");
    break;
  case QAbstractPrintDialog::PageRange:
    // Back to indexes: pages 2 to 4 become 1 to 3. A page number of 0 would give -1, which
    // PrintPlotterPages clamps to the first page.
    PrintPlotterPages(*GPlotter, Printer, Dialog.fromPage() - 1, Dialog.toPage() - 1, "");
    break;
  default:
    PrintPlotterPages(*GPlotter, Printer, 0, Count - 1, "");
    break;
  }
}

// The geometry is loaded before exec, so the question about splitting comes up before the window
// does. The call returns once the window is closed.
void PrintToScale(TGeometryList& ADocument) {
  TPlotterForm Form;
  Form.LoadGeometry(ADocument);
  Form.exec();
}

} // namespace hulvane
