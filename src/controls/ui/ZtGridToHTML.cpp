/*
 * Runs a modal window that previews a grid as an HTML report and lets the user edit the report's
 * style. The style lives in the document generator, not in the window: control events write to it
 * and mark the preview as out of date, and UpdateReport writes a temporary file from it and loads
 * that into the browser. UpdateReportSettings goes the other way, from style to controls, with
 * FShowing set so that the events it causes write nothing back. LoadGrid supplies the grid and
 * generator and must run before the style can be used.
 */
#include "controls/ui/ZtGridToHTML.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "controls/ui/ZtPrinting.h"
#include "controls/ui/ZtToolbar.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

TZtSpinEdit* HtmlFormSpin(QWidget* Parent, int Min, int Max) {
  auto* Spin = new TZtSpinEdit(Parent);
  Spin->SetSpinType(spInteger);
  Spin->SetMinValue(Min);
  Spin->SetMaxValue(Max);
  Spin->setFixedSize(60, 21);
  return Spin;
}

// The style box's index of a font style: regular, bold, italic, bold italic.
int HtmlFormStyleIndex(TFontStyles Style) {
  const bool Bold = Style & (1u << fsBold), Italic = Style & (1u << fsItalic);
  return Bold && Italic ? 3 : Italic ? 2 : Bold ? 1 : 0;
}

// Inverse of HtmlFormStyleIndex: 3 sets both bits, while 0, or the -1 of a combo box with no
// selection, gives the regular style.
TFontStyles HtmlFormStyleOfIndex(int Index) {
  TFontStyles Style = 0;
  if (Index == 1 || Index == 3) Style |= 1u << fsBold;
  if (Index == 2 || Index == 3) Style |= 1u << fsItalic;
  return Style;
}

// Shared by the save and load actions, so that both use the same extension and filter.
TFileDialogOptions HtmlStyleDialog(const char* Title) {
  TFileDialogOptions Options;
  Options.Title = Title;
  Options.DefaultExtension = "lbs";
  Options.Filters = {{"Vazi Rizu Style", "*.lbs"}};
  return Options;
}

} // namespace

void RegisterGridToHTMLWindow() {
  TZtGridToHTMLDocument::SetExecuteHandler(
      [](TZtGridToHTMLDocument& Document, const IZtReportTable& Table, const std::string& Title) {
        // The form is filled before it is shown. exec blocks until the window closes, so the table
        // and document, which the form holds by pointer, are still there while it is in use; the
        // form is then destroyed and removes its preview file.
        auto Form = std::make_unique<TZtGridToHTMLDocumentForm>();
        Form->LoadGrid(Table, Document, Title);
        Form->exec();
      });
}

// Builds the actions first, because the toolbar, the menu and the Apply button take them, then the
// widgets, then the connections. The action bodies refer to widgets that do not exist yet, which
// works because they run on a trigger, after construction.
TZtGridToHTMLDocumentForm::TZtGridToHTMLDocumentForm(QWidget* AParent)
    : QDialog(AParent), FTempFileName(TempFolder() + "HTMLGridReport.htm") {
  setWindowTitle(QStringLiteral("Grid to HTML"));
  FShowing = true;
  // The form owns the action through its parent. The wrapping lambda drops the checked flag that
  // triggered sends, so an effect needs no parameter.
  auto Action = [this](const char* Caption, std::function<void()> Effect) {
    auto* A = new QAction(QString::fromUtf8(Caption), this);
    connect(A, &QAction::triggered, this, [Effect = std::move(Effect)] { Effect(); });
    return A;
  };
  ApplyReportSettingsAction = Action("Apply", [this] { UpdateReport(); });
  // QTextBrowser copies its selection, so the whole report is selected first. textCursor returns a
  // copy, so the cleared cursor has to be set again to remove the highlight.
  CopyAction = Action("Copy", [this] {
    WebBrowser1->selectAll();
    WebBrowser1->copy();
    QTextCursor C = WebBrowser1->textCursor();
    C.clearSelection();
    WebBrowser1->setTextCursor(C);
  });
  PrintAction = Action("Print...", [this] {
    QPrintDialog Dialog(&CurrentSystemPrinter(), this);
    if (Dialog.exec() == QDialog::Accepted) WebBrowser1->document()->print(&CurrentSystemPrinter());
  });
  // The preview dialog asks for its pages through paintRequested, and the shown document is
  // printed to the printer it passes in.
  PrintPreviewAction = Action("Print Preview...", [this] {
    QPrintPreviewDialog Dialog(&CurrentSystemPrinter(), this);
    connect(&Dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* Printer) { WebBrowser1->document()->print(Printer); });
    Dialog.exec();
  });
  PrintSettingsAction = Action("Print Settings...", [this] {
    QPrintDialog Dialog(&CurrentSystemPrinter(), this);
    Dialog.exec();
  });
  // Generates the report afresh from the grid instead of copying the preview file. It therefore
  // follows the style's separate style sheet setting, and also changes not yet applied, while Copy
  // and Print take the report as last shown.
  SaveAction = Action("Save...", [this] {
    TFileDialogOptions Options;
    Options.Title = "Save Report";
    Options.DefaultExtension = "htm";
    Options.Filters = {{"Html Files", "*.htm"}};
    std::string FileName;
    if (FGrid && PlatformServices().SaveFileDialog(Options, FileName)) FHTMLGenerator->HTML(FileName, *FGrid, FTitle);
  });
  SaveStyleAction = Action("Save...", [this] {
    std::string FileName;
    if (PlatformServices().SaveFileDialog(HtmlStyleDialog("Save Vazi Rizu Style"), FileName))
      Style().SaveToFile(FileName);
  });
  // An empty list means that no file was chosen. The loaded style is put into the controls first
  // and then rendered, as in the other actions that replace the style.
  LoadStyleAction = Action("Load...", [this] {
    const std::vector<std::string> Files = PlatformServices().OpenFileDialog(HtmlStyleDialog("Open Vazi Rizu Style"));
    if (Files.empty()) return;
    Style().LoadFromFile(Files.front());
    UpdateReportSettings();
    UpdateReport();
  });
  // The style itself stays as it is, so the controls need no refresh.
  SaveDefaultStyleAction = Action("Save as Default Style", [this] {
    Style().WriteToApplicationSettings();
    UpdateReport();
  });
  // Differs from Reset in the argument alone: true here, false there.
  LoadDefaultStyleAction = Action("Load Default Style", [this] {
    Style().Initialise(true);
    UpdateReportSettings();
    UpdateReport();
  });
  ResetStyleAction = Action("Reset", [this] {
    Style().Initialise(false);
    UpdateReportSettings();
    UpdateReport();
  });

  auto* Outer = new QVBoxLayout(this);
  Outer->setContentsMargins(0, 0, 0, 0);
  Outer->setSpacing(0);
  ZtToolbar1 = new TZtToolbar(this);
  auto* Output = new TZtToolbarGroup(ZtToolbar1);
  Output->SetCaption("Output");
  int i = 0;
  for (QAction* A : {CopyAction, PrintAction, PrintPreviewAction, PrintSettingsAction, SaveAction}) {
    auto* Button = new TZtToolbarButton(Output);
    Button->SetButtonType(tbSmallButtonCaption);
    Button->SetAction(A);
    // Fills columns of three from top to bottom: the fifth button (i = 4) lands at 3 + 120 = 123,
    // 3 + 22 = 25.
    Button->move(3 + (i / 3) * 120, 3 + (i % 3) * 22);
    ++i;
  }
  Outer->addWidget(ZtToolbar1);

  auto* Body = new QHBoxLayout();
  auto* Panel = new QWidget(this);
  Panel->setFixedWidth(300);
  auto* Column = new QVBoxLayout(Panel);
  Column->setContentsMargins(6, 6, 6, 6);

  auto* FontGroup = new QGroupBox(QStringLiteral(" Font "), Panel);
  auto* FontGrid = new QGridLayout(FontGroup);
  ZtFontTypefaceComboBox1 = new TZtFontTypefaceComboBox(FontGroup);
  ZtFontTypefaceComboBox1->Loaded();
  ZtFontStyleComboBox1 = new TZtFontStyleComboBox(FontGroup);
  ZtFontStyleComboBox1->Loaded();
  ZtSpinEdit1 = HtmlFormSpin(FontGroup, 6, 140);
  FontGrid->addWidget(new QLabel(QStringLiteral("Typeface:"), FontGroup), 0, 0);
  FontGrid->addWidget(ZtFontTypefaceComboBox1, 0, 1);
  FontGrid->addWidget(new QLabel(QStringLiteral("Style:"), FontGroup), 1, 0);
  FontGrid->addWidget(ZtFontStyleComboBox1, 1, 1);
  FontGrid->addWidget(new QLabel(QStringLiteral("Size:"), FontGroup), 2, 0);
  FontGrid->addWidget(ZtSpinEdit1, 2, 1, Qt::AlignLeft);
  Column->addWidget(FontGroup);

  auto* Colours = new QGroupBox(QStringLiteral(" Table Colours "), Panel);
  auto* ColourGrid = new QGridLayout(Colours);
  ZtColorPanel1 = new TZtColorPanel(Colours);
  ZtColorPanel2 = new TZtColorPanel(Colours);
  ZtColorPanel3 = new TZtColorPanel(Colours);
  CheckBox2 = new QCheckBox(QStringLiteral("Alternate:"), Colours);
  ZtColorPanel4 = new TZtColorPanel(Colours);
  ColourGrid->addWidget(new QLabel(QStringLiteral("Border:"), Colours), 0, 0);
  ColourGrid->addWidget(ZtColorPanel1, 0, 1);
  ColourGrid->addWidget(new QLabel(QStringLiteral("Headers:"), Colours), 1, 0);
  ColourGrid->addWidget(ZtColorPanel2, 1, 1);
  ColourGrid->addWidget(new QLabel(QStringLiteral("Cells:"), Colours), 2, 0);
  ColourGrid->addWidget(ZtColorPanel3, 2, 1);
  ColourGrid->addWidget(CheckBox2, 3, 0);
  ColourGrid->addWidget(ZtColorPanel4, 3, 1);
  Column->addWidget(Colours);

  auto* Layout = new QGroupBox(QStringLiteral(" Layout and Output "), Panel);
  auto* LayoutGrid = new QGridLayout(Layout);
  ZtSpinEdit2 = HtmlFormSpin(Layout, 0, 100);
  CheckBox4 = new QCheckBox(QStringLiteral("Page Break after"), Layout);
  ZtSpinEdit3 = HtmlFormSpin(Layout, 1, 20);
  CheckBox1 = new QCheckBox(QStringLiteral("Separate Style Sheet"), Layout);
  LayoutGrid->addWidget(new QLabel(QStringLiteral("Columns per Table:"), Layout), 0, 0);
  LayoutGrid->addWidget(ZtSpinEdit2, 0, 1);
  LayoutGrid->addWidget(CheckBox4, 1, 0);
  LayoutGrid->addWidget(ZtSpinEdit3, 1, 1);
  LayoutGrid->addWidget(new QLabel(QStringLiteral("Tables"), Layout), 1, 2);
  LayoutGrid->addWidget(CheckBox1, 2, 0, 1, 3);
  Column->addWidget(Layout);

  auto* Buttons = new QHBoxLayout();
  Button1 = new QPushButton(QStringLiteral("Styles.."), Panel);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->addAction(LoadDefaultStyleAction);
  PopupMenu1->addAction(SaveDefaultStyleAction);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(SaveStyleAction);
  PopupMenu1->addAction(LoadStyleAction);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(ResetStyleAction);
  connect(Button1, &QPushButton::clicked, this,
          [this] { PopupMenu1->popup(Button1->mapToGlobal(QPoint(0, Button1->height()))); });
  Button2 = new QPushButton(ApplyReportSettingsAction->text(), Panel);
  connect(Button2, &QPushButton::clicked, ApplyReportSettingsAction, &QAction::trigger);
  // A QPushButton takes no QAction, so the button follows the action's enabled state through its
  // changed signal. Code elsewhere enables or disables just the action.
  connect(ApplyReportSettingsAction, &QAction::changed, this,
          [this] { Button2->setEnabled(ApplyReportSettingsAction->isEnabled()); });
  Buttons->addWidget(Button1);
  Buttons->addWidget(Button2);
  Column->addLayout(Buttons);
  Column->addStretch();

  WebBrowser1 = new QTextBrowser(this);
  // A click on a link in the report must not replace the preview.
  WebBrowser1->setOpenLinks(false);
  Body->addWidget(Panel);
  Body->addWidget(WebBrowser1, 1);
  Outer->addLayout(Body, 1);

  // Every control writes the style at once; Apply shows it.
  connect(ZtFontTypefaceComboBox1, &QComboBox::currentTextChanged, this, [this](const QString& Name) {
    if (FShowing) return;
    // The style box shows its entries in the chosen typeface, so its own font follows the name.
    QFont F = ZtFontStyleComboBox1->font();
    F.setFamily(Name);
    ZtFontStyleComboBox1->setFont(F);
    FontChanged();
  });
  connect(ZtFontStyleComboBox1, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!FShowing) FontChanged();
  });
  ZtSpinEdit1->OnChange = [this](QObject*) {
    if (!FShowing) FontChanged();
  };
  // One handler serves the four colour panels, with the style's setter passed as a member pointer.
  // The inner lambda captures Set by value, so it does not depend on this local helper after the
  // constructor returns.
  auto Colour = [this](TZtColorPanel* Panel, void (TZtGridHTMLOutputStyle::*Set)(TColor)) {
    Panel->OnChange = [this, Set](TZtColorPanel* Sender) {
      if (FShowing || !FHTMLGenerator) return;
      (Style().*Set)(Sender->Color());
      InvalidateReportSettings();
    };
  };
  Colour(ZtColorPanel1, &TZtGridHTMLOutputStyle::SetTableBorderColor);
  Colour(ZtColorPanel2, &TZtGridHTMLOutputStyle::SetTableHeaderColor);
  Colour(ZtColorPanel3, &TZtGridHTMLOutputStyle::SetTableCellColor);
  Colour(ZtColorPanel4, &TZtGridHTMLOutputStyle::SetTableCellAlternateColor);
  connect(CheckBox2, &QCheckBox::toggled, this, [this](bool On) {
    // Comes before the guard so that the panel follows the box even while the style is being
    // shown; the guard holds back just the write to the style.
    ZtColorPanel4->setEnabled(On);
    if (FShowing || !FHTMLGenerator) return;
    Style().SetTableApplyAlternateCellColor(On);
    InvalidateReportSettings();
  });
  ZtSpinEdit2->OnChange = [this](QObject*) {
    if (FShowing || !FHTMLGenerator) return;
    Style().SetMaxColumnCount(ZtSpinEdit2->ValueI());
    InvalidateReportSettings();
  };
  connect(CheckBox4, &QCheckBox::toggled, this, [this](bool On) {
    ZtSpinEdit3->setEnabled(On);
    if (FShowing || !FHTMLGenerator) return;
    Style().SetBreakAfterTable(On);
    InvalidateReportSettings();
  });
  ZtSpinEdit3->OnChange = [this](QObject*) {
    if (FShowing || !FHTMLGenerator) return;
    Style().SetTablesPerBreak(ZtSpinEdit3->ValueI());
    InvalidateReportSettings();
  };
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool On) {
    if (FShowing || !FHTMLGenerator) return;
    Style().SetSeparateStyleSheet(On);
    InvalidateReportSettings();
  });
  // The browser-emulation step of other platforms has nothing to do here: the text browser
  // renders the report as it is.
  FReportInvalidated = true;
  // Control events count from now on, though the handlers still write nothing until LoadGrid has
  // set a generator.
  FShowing = false;
  resize(1000, 700);
}

TZtGridToHTMLDocumentForm::~TZtGridToHTMLDocumentForm() {
  // With an error code, remove reports a failure there instead of throwing out of the destructor.
  std::error_code Ignored;
  std::filesystem::remove(FTempFileName, Ignored);
}

// Keeps pointers to the grid and generator, so both must outlive their use by the form; the title
// is copied. The controls are filled before the report is made, which leaves Apply disabled.
void TZtGridToHTMLDocumentForm::LoadGrid(const IZtReportTable& AGrid, TZtGridToHTMLDocument& AHTMLDocumentGenerator,
                                         const std::string& ATitle) {
  FGrid = &AGrid;
  FHTMLGenerator = &AHTMLDocumentGenerator;
  FTitle = ATitle;
  UpdateReportSettings();
  UpdateReport();
}

void TZtGridToHTMLDocumentForm::UpdateReportSettings() {
  if (!FHTMLGenerator) return;
  // S refers to the live style, so an event let through here would damage it. If the style has
  // size 12 and the box still shows 8, selecting the typeface would run FontChanged and write 8
  // back before the size is read. The old flag is put back at the end, so a call made while it is
  // already set does not clear it.
  const bool Was = FShowing;
  FShowing = true;
  const TZtGridHTMLOutputStyle& S = Style();
  QFont F = ZtFontStyleComboBox1->font();
  F.setFamily(QString::fromStdString(S.Font().Name));
  ZtFontStyleComboBox1->setFont(F);
  ZtFontTypefaceComboBox1->SelectTypeface(QString::fromStdString(S.Font().Name));
  ZtFontStyleComboBox1->setCurrentIndex(HtmlFormStyleIndex(S.Font().Style));
  ZtSpinEdit1->SetValueI(S.Font().Size);
  ZtColorPanel1->SetColor(S.TableBorderColor());
  ZtColorPanel2->SetColor(S.TableHeaderColor());
  ZtColorPanel3->SetColor(S.TableCellColor());
  CheckBox2->setChecked(S.TableApplyAlternateCellColor());
  ZtColorPanel4->SetColor(S.TableCellAlternateColor());
  // toggled fires just on a change of state, so the panel is also set here for a box that already
  // had the right value.
  ZtColorPanel4->setEnabled(S.TableApplyAlternateCellColor());
  ZtSpinEdit2->SetValueI(S.MaxColumnCount());
  CheckBox4->setChecked(S.BreakAfterTable());
  ZtSpinEdit3->setEnabled(S.BreakAfterTable());
  ZtSpinEdit3->SetValueI(S.TablesPerBreak());
  CheckBox1->setChecked(S.SeparateStyleSheet());
  FShowing = Was;
}

void TZtGridToHTMLDocumentForm::UpdateReport() {
  if (!FHTMLGenerator || !FGrid) return;
  TZtGridHTMLOutputStyle& S = Style();
  const bool Separate = S.SeparateStyleSheet();
  // The preview embeds its style sheet: no ".css" file is written for it.
  S.SetSeparateStyleSheet(false);
  // The user's choice is put back on failure too; otherwise a later Save would embed the style
  // sheet against the setting. The lines after the restore are then skipped, so the old preview
  // stays and Apply keeps its state.
  try {
    FHTMLGenerator->HTML(FTempFileName, *FGrid, FTitle);
  } catch (...) {
    S.SetSeparateStyleSheet(Separate);
    throw;
  }
  S.SetSeparateStyleSheet(Separate);
  WebBrowser1->clearHistory();
  // The file name is the same each time, and QTextBrowser does not reload a source equal to the
  // current one. The empty address in between forces the new content to be read.
  WebBrowser1->setSource(QUrl());
  WebBrowser1->setSource(QUrl::fromLocalFile(QString::fromStdString(FTempFileName)));
  ApplyReportSettingsAction->setEnabled(false);
  FReportInvalidated = false;
}

// Marks the preview as out of date without rendering it, so several changes can be made before one
// Apply.
void TZtGridToHTMLDocumentForm::InvalidateReportSettings() {
  ApplyReportSettingsAction->setEnabled(true);
  FReportInvalidated = true;
}

void TZtGridToHTMLDocumentForm::FontChanged() {
  if (!FHTMLGenerator) return;
  // Starts from the current font so that fields without a control keep their values, then writes
  // name, style and size together. The callers test FShowing; this method does not.
  TFontSpec F = Style().Font();
  F.Name = ZtFontTypefaceComboBox1->currentText().toStdString();
  F.Style = HtmlFormStyleOfIndex(ZtFontStyleComboBox1->currentIndex());
  F.Size = ZtSpinEdit1->ValueI();
  Style().SetFont(F);
  InvalidateReportSettings();
}

} // namespace hulvane
