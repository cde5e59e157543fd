#pragma once
// The volume, area and extent report windows: a grid of one row per suitable entity, computed
// when the window opens, with copy, print, preview and HTML output.
#include <QDialog>

#include <memory>
#include <string>

#include "analysis/ContentReports.h"

class QAction;
class QPrinter;

namespace hulvane {

class TGeometryList;
class TZtGrid;
class TZtGridPrintPreview;
class TZtStatusBar;
class TZtToolbar;

class TContentReportForm : public QDialog {
public:
  TContentReportForm(QWidget* AParent, const char* ACaption, const char* AReportTitle);
  ~TContentReportForm() override;

  virtual void Calculate(TGeometryList& AList) = 0;

  TZtGrid* ZtGrid1 = nullptr;
  TZtStatusBar* StatusBar1 = nullptr;
  TZtToolbar* ZtToolbar1 = nullptr;
  QAction* CopyAction = nullptr;
  QAction* PrintSettingsAction = nullptr;
  QAction* PrintPreviewAction = nullptr;
  QAction* PrintAction = nullptr;
  QAction* HTMLDocumentAction = nullptr;

protected:
  void CopyActionExecute();
  void PrintActionExecute();
  void PrintPreviewActionExecute();
  void HTMLDocumentActionExecute();
  // Shows the grid's new contents.
  void GridFilled();

  std::string FReportTitle;
  std::unique_ptr<QPrinter> FPrinter;
  std::unique_ptr<TZtGridPrintPreview> ZtGridPrintPreview1;
};

class TVolumesForm : public TContentReportForm {
public:
  explicit TVolumesForm(QWidget* AParent = nullptr);
  void Calculate(TGeometryList& AList) override;
};

class TAreasForm : public TContentReportForm {
public:
  explicit TAreasForm(QWidget* AParent = nullptr);
  void Calculate(TGeometryList& AList) override;
};

class TExtentsForm : public TContentReportForm {
public:
  explicit TExtentsForm(QWidget* AParent = nullptr);
  void Calculate(TGeometryList& AList) override;
  TExtentsArrangement Arrangement() const;

  QAction* MinMaxArrangementAction = nullptr;
  QAction* XYZArrangementAction = nullptr;

private:
  void XYZArrangementActionExecute();
  TGeometryList* FList = nullptr;
};

// Each makes its window on the document's entity list, shows it modally and frees it on closing.
void ShowVolumesAndCentres(TGeometryList& AList);
void ShowAreasAndCentres(TGeometryList& AList);
void ShowEntityExtents(TGeometryList& AList);

} // namespace hulvane
