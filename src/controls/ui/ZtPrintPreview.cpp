/*
 * Builds the modal print preview window and the component that opens it. Commands in the base
 * window change the one shared system printer and then have the previewer read it again. The
 * previewer reports back through its page settings handler, which leads to the virtual Render, so
 * new paper or margins end in a new recording. The form passes that recording on to its owner's
 * OnPrint, guarded by FPrintingEnabled. The component carries its stored margins in, renders once,
 * runs the window and takes the margins back.
 */
#include "controls/ui/ZtPrintPreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include <cmath>

#include "controls/ui/ZtToolbar.h"
#include "foundation/ui/ZtCursors.h"

namespace hulvane {

namespace {

TZtToolbarGroup* PreviewGroup(TZtToolbar* Bar, const char* Caption, int Left) {
  auto* Group = new TZtToolbarGroup(Bar);
  Group->SetCaption(Caption);
  Group->move(Left, 0);
  return Group;
}

// Buttons three to a column, as small buttons with their captions.
void PreviewButtons(TZtToolbarGroup* Group, std::initializer_list<QAction*> Actions, int ColumnWidth) {
  int i = 0;
  for (QAction* A : Actions) {
    auto* Button = new TZtToolbarButton(Group);
    Button->SetButtonType(tbSmallButtonCaption);
    Button->SetAction(A);
    // Column i / 3, row i % 3. With a column width of 100 the fifth action has i = 4 and lands at
    // x = 3 + 1 * 100 = 103, y = 3 + 1 * 22 = 25.
    Button->move(3 + (i / 3) * ColumnWidth, 3 + (i % 3) * 22);
    ++i;
  }
}

bool PreviewPageSetupDialog(int& Left, int& Top, int& Right, int& Bottom) {
  QPrinter& P = CurrentSystemPrinter();
  P.setPageMargins(QMarginsF(Left, Top, Right, Bottom), QPageLayout::Millimeter);
  QPageSetupDialog Dialog(&P);
  const bool Confirmed = Dialog.exec() == QDialog::Accepted;
  const QMarginsF M = P.pageLayout().margins(QPageLayout::Millimeter);
  Left = static_cast<int>(M.left());
  Top = static_cast<int>(M.top());
  Right = static_cast<int>(M.right());
  Bottom = static_cast<int>(M.bottom());
  return Confirmed;
}

bool PreviewPrintDialog(QPrinter& P) {
  QPrintDialog Dialog(&P);
  return Dialog.exec() == QDialog::Accepted;
}

} // namespace

// ---- the shared window

TZtPrintPreviewWindow::TZtPrintPreviewWindow(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle(QStringLiteral("Print Preview"));
  // The actions are children of the window and die with it. Their effects look up
  // ZtPrintPreviewer1 when triggered, so they can be made before the previewer exists.
  auto Action = [this](const char* Caption, std::function<void()> Effect) {
    auto* A = new QAction(QString::fromUtf8(Caption), this);
    connect(A, &QAction::triggered, this, [Effect = std::move(Effect)] { Effect(); });
    return A;
  };
  PrintAction = Action("Print...", [this] {
    if (PrintDialog1 && PrintDialog1(CurrentSystemPrinter())) ZtPrintPreviewer1->PrintDocument();
  });
  PageSetupAction = Action("Page Setup...", [this] { PageSetup(); });
  PrinterSettingsAction = Action("Printer Settings...", [this] { PrinterSettings(); });
  PagePortraitAction = Action("Portrait", [this] { SetOrientation(false); });
  PageLandscapeAction = Action("Landscape", [this] { SetOrientation(true); });
  // A click toggles a checkable action by itself, so clicking the orientation already in force
  // would uncheck it; SetOrientation ends with UpdateActions, which puts both marks right.
  PagePortraitAction->setCheckable(true);
  PageLandscapeAction->setCheckable(true);
  ZoomPageAction = Action("Whole Page", [this] { ZtPrintPreviewer1->ViewWholePage(); });
  ZoomPageWidthAction = Action("Page Width", [this] { ZtPrintPreviewer1->ViewPageWidth(); });
  Zoom100PercentAction = Action("100%", [this] { ZtPrintPreviewer1->SetPageViewScale(100); });
  ZoomInAction = Action("Zoom In", [this] { ZtPrintPreviewer1->ZoomIn(); });
  ZoomOutAction = Action("Zoom Out", [this] { ZtPrintPreviewer1->ZoomOut(); });
  ClosePreviewAction = Action("Close Preview", [this] { close(); });
  PageSetupDialog1 = PreviewPageSetupDialog;
  PrinterSetupDialog1 = PreviewPrintDialog;
  PrintDialog1 = PreviewPrintDialog;

  auto* Outer = new QVBoxLayout(this);
  Outer->setContentsMargins(0, 0, 0, 0);
  Outer->setSpacing(0);
  ZtToolbar1 = new TZtToolbar(this);
  Outer->addWidget(ZtToolbar1);
  PreviewButtons(PreviewGroup(ZtToolbar1, "Print / Page Settings", 0),
                 {PrintAction, PageSetupAction, PrinterSettingsAction}, 130);
  PreviewButtons(PreviewGroup(ZtToolbar1, "Page Orientation", 140), {PagePortraitAction, PageLandscapeAction}, 100);
  // The selectors sit in one box, so that the ribbon lays them out as one column.
  auto* Selection = new QWidget(PreviewGroup(ZtToolbar1, "Printer / Page Selection", 250));
  Selection->setGeometry(3, 3, 280, 60);
  auto* PrinterLabel = new QLabel(QStringLiteral("Printer:"), Selection);
  PrinterLabel->setGeometry(4, 4, 66, 22);
  ZtPrinterComboBox1 = new TZtPrinterComboBox(Selection);
  ZtPrinterComboBox1->setGeometry(72, 4, 204, 24);
  auto* PageLabel = new QLabel(QStringLiteral("Page Size:"), Selection);
  PageLabel->setGeometry(4, 34, 66, 22);
  ZtPageSizeComboBox1 = new TZtPageSizeComboBox(Selection);
  ZtPageSizeComboBox1->setGeometry(72, 34, 204, 24);
  PreviewButtons(PreviewGroup(ZtToolbar1, "Page View", 540),
                 {ZoomPageAction, ZoomPageWidthAction, Zoom100PercentAction, ZoomInAction, ZoomOutAction}, 100);
  PreviewButtons(PreviewGroup(ZtToolbar1, "Actions", 760), {ClosePreviewAction}, 110);

  FClientLayout = new QHBoxLayout();
  FClientLayout->setContentsMargins(0, 0, 0, 0);
  FClientLayout->setSpacing(0);
  ZtPrintPreviewer1 = new TZtPrintPreviewer(this);
  ZtPrintPreviewer1->viewport()->setCursor(ZtCursor(12));
  FClientLayout->addWidget(ZtPrintPreviewer1, 1);
  Outer->addLayout(FClientLayout, 1);

  // The printer box has already switched the system printer when this runs. Papers and orientation
  // may differ on the new one, hence the refresh of the paper list and the marks.
  ZtPrinterComboBox1->OnChange = [this](TZtCustomPrinterComboBox&) {
    ZtPrintPreviewer1->UpdateCurrentPrinterDeviceSettings();
    ZtPageSizeComboBox1->UpdateToDeviceSettings();
    UpdateActions();
  };
  ZtPageSizeComboBox1->OnChange = [this](TZtCustomPrinterComboBox&) {
    ZtPrintPreviewer1->UpdateCurrentPrinterDeviceSettings();
  };
  // Render is pure virtual in this class, so the handler must not fire before the derived
  // constructor runs; the derived window starts the first reading itself.
  ZtPrintPreviewer1->OnPageSettingsChanged = [this](TZtPrintPreviewer&) { Render(); };
  UpdateActions();
  resize(1000, 760);
  ZtToolbar1->resize(1000, ZtToolbar1->height());
  ZtToolbar1->Loaded();
}

TZtPrintPreviewWindow::~TZtPrintPreviewWindow() {
  // Nothing may record into a window that goes.
  FPrintingEnabled = false;
  // The previewer is a child widget and is deleted after this body, when the derived Render is
  // already gone; a late notification would call a pure virtual method.
  ZtPrintPreviewer1->OnPageSettingsChanged = nullptr;
}

std::string TZtPrintPreviewWindow::PreviewCaption(const std::string& Title) {
  return Title.empty() ? std::string("Print Preview") : "Print Preview [" + Title + "]";
}

void TZtPrintPreviewWindow::UpdateActions() {
  const bool Landscape = CurrentSystemPrinter().pageLayout().orientation() == QPageLayout::Landscape;
  PagePortraitAction->setChecked(!Landscape);
  PageLandscapeAction->setChecked(Landscape);
}

void TZtPrintPreviewWindow::WithoutRecording(const std::function<void()>& Call) {
  // The earlier value is put back, not simply true, so a nested call leaves recording off until
  // the outermost one ends.
  const bool Was = FPrintingEnabled;
  FPrintingEnabled = false;
  try {
    Call();
  } catch (...) {
    FPrintingEnabled = Was;
    throw;
  }
  FPrintingEnabled = Was;
}

void TZtPrintPreviewWindow::PageSetup() {
  TZtPrintPreviewer& V = *ZtPrintPreviewer1;
  int Left = V.PageMarginLeftMM(), Top = V.PageMarginTopMM(), Right = V.PageMarginRightMM(),
      Bottom = V.PageMarginBottomMM();
  if (PageSetupDialog1) PageSetupDialog1(Left, Top, Right, Bottom);
  // Confirmed or not, the dialog's margins are taken.
  V.SetPageMarginLeftMM(Left);
  V.SetPageMarginTopMM(Top);
  V.SetPageMarginRightMM(Right);
  V.SetPageMarginBottomMM(Bottom);
  ZtPageSizeComboBox1->UpdateToDeviceSettings();
  // Must follow the margin setters: it discards the recorded pages and notifies the handler, which
  // records with the margins it finds.
  V.UpdateCurrentPrinterDeviceSettings();
  UpdateActions();
  PageSetupDone();
}

void TZtPrintPreviewWindow::PrinterSettings() {
  // The answer is not looked at; the selectors, preview and marks are refreshed after a cancelled
  // dialog too.
  if (PrinterSetupDialog1) PrinterSetupDialog1(CurrentSystemPrinter());
  ZtPrinterComboBox1->UpdateToDeviceSettings();
  ZtPageSizeComboBox1->UpdateToDeviceSettings();
  ZtPrintPreviewer1->UpdateCurrentPrinterDeviceSettings();
  UpdateActions();
}

void TZtPrintPreviewWindow::SetOrientation(bool Landscape) {
  // The orientation lives on the system printer, and the previewer picks up the turned page by
  // reading it again: A4 goes from 210 by 297 mm to 297 by 210.
  CurrentSystemPrinter().setPageOrientation(Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  ZtPrintPreviewer1->UpdateCurrentPrinterDeviceSettings();
  UpdateActions();
}

// ---- the print preview window

TZtPrintPreviewForm::TZtPrintPreviewForm(QWidget* AParent) : TZtPrintPreviewWindow(AParent) {
  // By now Render resolves to this class. OnPrint is still empty, so this pass records nothing.
  ZtPrintPreviewer1->UpdateCurrentPrinterDeviceSettings();
}

void TZtPrintPreviewForm::SetMargins(int Left, int Top, int Right, int Bottom) {
  // A render set off in here skips OnPrint, so the caller has to record afterwards, as Execute
  // does with RenderDocument.
  WithoutRecording([&] {
    ZtPrintPreviewer1->SetPageMarginLeftMM(Left);
    ZtPrintPreviewer1->SetPageMarginTopMM(Top);
    ZtPrintPreviewer1->SetPageMarginRightMM(Right);
    ZtPrintPreviewer1->SetPageMarginBottomMM(Bottom);
  });
}

void TZtPrintPreviewForm::GetMargins(int& Left, int& Top, int& Right, int& Bottom) const {
  Left = ZtPrintPreviewer1->PageMarginLeftMM();
  Top = ZtPrintPreviewer1->PageMarginTopMM();
  Right = ZtPrintPreviewer1->PageMarginRightMM();
  Bottom = ZtPrintPreviewer1->PageMarginBottomMM();
}

void TZtPrintPreviewForm::RenderDocument() {
  // The handler has to begin and end the document on this recording printer itself. The caption
  // comes second because beginning a document changes the title.
  if (OnPrint && FPrintingEnabled) OnPrint(this, ZtPrintPreviewer1->Printer());
  setWindowTitle(QString::fromStdString(PreviewCaption(ZtPrintPreviewer1->Printer().Title())));
}

// ---- the component

TZtPrintPreview::~TZtPrintPreview() = default;

void TZtPrintPreview::Execute(QWidget* AParent) {
  auto Form = std::make_unique<TZtPrintPreviewForm>(AParent);
  // Passes the component as Sender instead of the form. It has to be set before RenderDocument
  // below, or the first recording would be empty.
  Form->OnPrint = [this](void*, TZtPrinter& APrinter) {
    if (OnPrint) OnPrint(this, APrinter);
  };
  Form->SetMargins(FPageMarginLeftMM, FPageMarginTopMM, FPageMarginRightMM, FPageMarginBottomMM);
  Form->RenderDocument();
  if (OnShowForm) OnShowForm(*Form);
  Form->exec();
  // Reached however the window was closed. A printer made earlier gets the new margins here; one
  // made later takes them from the fields in Printer().
  Form->GetMargins(FPageMarginLeftMM, FPageMarginTopMM, FPageMarginRightMM, FPageMarginBottomMM);
  if (FPrinter) FPrinter->SetMargin(FPageMarginLeftMM, FPageMarginTopMM, FPageMarginRightMM, FPageMarginBottomMM);
}

TZtSystemPrinter& TZtPrintPreview::Printer() {
  if (!FPrinter) {
    FPrinter = std::make_unique<TZtSystemPrinter>(&CurrentSystemPrinter());
    FPrinter->SetMargin(FPageMarginLeftMM, FPageMarginTopMM, FPageMarginRightMM, FPageMarginBottomMM);
  }
  return *FPrinter;
}

} // namespace hulvane
