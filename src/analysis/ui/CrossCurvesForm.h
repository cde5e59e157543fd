#pragma once
// The modal "Cross Curves" window: the table of levers by draught and heel, the cross curves
// against displacement and the lever curves against heel of the one selected hull, with the
// draughts, angles and height of the centre of gravity kept in the hull's settings entity.
#include <QDialog>

#include <memory>

#include "analysis/CrossCurves.h"
#include "analysis/ui/StabilityCurveFormParts.h"

class QTabWidget;

namespace hulvane {

class TGeometryList;
class TZtGraph;
class TZtGrid;
class TZtGridPrintPreview;
class TZtPrintPreview;
class TZtSpinEdit;
class TZtStatusBar;

class TCrossCurvesForm : public QDialog {
public:
  explicit TCrossCurvesForm(QWidget* AParent = nullptr);
  ~TCrossCurvesForm() override;

  // The document whose selected hull the window analyses.
  void LoadInformation(TGeometryList* AHullList) { FHullList = AHullList; }

  TZtGrid* Grid() const { return ZtGrid1; }
  TZtGraph* KNGraph() const { return ZtGraph1; }
  TZtGraph* GZGraph() const { return ZtGraph2; }
  TGeoCrossCurves* DataAssociation() const { return FDataAssociation; }

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void InitialiseAnalysis();
  void CalculateCrossCurves();
  void UpdateTable();
  void UpdateKNGraph();
  void UpdateGZGraph();
  void EnableControls(bool AEnable);
  void CopyActionExecute();
  void PrintActionExecute();
  void PrintPreviewActionExecute();
  void EditChanging(TZtEdit* AEdit);
  void EditValidate(const std::string& AValue, bool& AAccept);

  TGeometryList* FHullList = nullptr;
  TGeometry* FEntity = nullptr;
  TGeoCrossCurves* FDataAssociation = nullptr;
  std::unique_ptr<TCrossCurveData> FCrossCurveData;
  bool FActivated = false;

  TZtToolbar* ZtToolbar1;
  TStabilityCurveActions FActions;
  TZtEdit* ZtEdit1;
  TZtEdit* ZtEdit2;
  TZtSpinEdit* ZtSpinEdit1;
  QTabWidget* PageControl1;
  TZtGrid* ZtGrid1;
  TZtGraph* ZtGraph1;
  TZtGraph* ZtGraph2;
  TZtStatusBar* ZtStatusBar1;
  std::unique_ptr<TZtPrintPreview> ZtPrintPreview1;
  std::unique_ptr<TZtGridPrintPreview> ZtGridPrintPreview1;
};

// Opens the window modally on the document.
void ShowCrossCurves(TGeometryList* AHullList);
// Exactly one selected entity offers hydrostatics.
bool CrossCurvesEnabled(const TGeometryList* AHullList);

} // namespace hulvane
