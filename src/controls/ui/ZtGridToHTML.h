#pragma once
// The grid report window: the report previewed in a text browser beside the style's controls
// (font, four colours, alternating rows, columns per table, page breaks, separate style sheet),
// with the style menu (default style, style files, reset) and copy, print, print preview and save.
// The preview file always embeds its style sheet.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>

#include <string>

#include "controls/ZtGridToHTML.h"
#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtSmallControls.h"
#include "controls/ui/ZtSpin.h"

namespace hulvane {

class TZtToolbar;

// Makes TZtGridToHTMLDocument::Execute open this window (the program calls it at start-up).
void RegisterGridToHTMLWindow();

class TZtGridToHTMLDocumentForm : public QDialog {
public:
  explicit TZtGridToHTMLDocumentForm(QWidget* AParent = nullptr);
  // The preview file goes with the window.
  ~TZtGridToHTMLDocumentForm() override;

  void LoadGrid(const IZtReportTable& AGrid, TZtGridToHTMLDocument& AHTMLDocumentGenerator, const std::string& ATitle);
  // The style into the controls.
  void UpdateReportSettings();
  // Writes the preview file with its style sheet embedded and shows it.
  void UpdateReport();
  void InvalidateReportSettings();
  bool ReportInvalidated() const { return FReportInvalidated; }
  const std::string& TempFileName() const { return FTempFileName; }
  TZtGridToHTMLDocument* Generator() const { return FHTMLGenerator; }

  TZtFontTypefaceComboBox* ZtFontTypefaceComboBox1;
  TZtFontStyleComboBox* ZtFontStyleComboBox1;
  TZtSpinEdit* ZtSpinEdit1; // size
  TZtColorPanel* ZtColorPanel1; // border
  TZtColorPanel* ZtColorPanel2; // headers
  TZtColorPanel* ZtColorPanel3; // cells
  QCheckBox* CheckBox2; // alternate
  TZtColorPanel* ZtColorPanel4;
  TZtSpinEdit* ZtSpinEdit2; // columns per table
  QCheckBox* CheckBox4; // page break after
  TZtSpinEdit* ZtSpinEdit3; // tables
  QCheckBox* CheckBox1; // separate style sheet
  QPushButton* Button1; // "Styles.."
  QPushButton* Button2; // Apply
  QMenu* PopupMenu1;
  TZtToolbar* ZtToolbar1;
  QTextBrowser* WebBrowser1;

  QAction* ApplyReportSettingsAction;
  QAction* CopyAction;
  QAction* PrintAction;
  QAction* PrintPreviewAction;
  QAction* PrintSettingsAction;
  QAction* SaveAction;
  QAction* SaveStyleAction;
  QAction* LoadStyleAction;
  QAction* SaveDefaultStyleAction;
  QAction* LoadDefaultStyleAction;
  QAction* ResetStyleAction;

private:
  TZtGridHTMLOutputStyle& Style() { return FHTMLGenerator->Style(); }
  void FontChanged();
  bool FReportInvalidated = true;
  const IZtReportTable* FGrid = nullptr;
  TZtGridToHTMLDocument* FHTMLGenerator = nullptr;
  std::string FTempFileName;
  std::string FTitle;
  // Set while the style is being shown, so that the controls' change events do nothing.
  bool FShowing = false;
};

} // namespace hulvane
