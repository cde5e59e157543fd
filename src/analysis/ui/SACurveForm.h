#pragma once
// The modal "Section Area Curve" window: the section area curves of the one selected hull, one
// per draught, as a chart and as a table by calculation section, showing half areas, full areas,
// proportions of the largest area or local section coefficients; the draughts and the kind are
// kept in the hull's settings entity.
#include <QDialog>

#include <memory>

#include "analysis/SACurve.h"
#include "analysis/ui/StabilityCurveFormParts.h"

class QActionGroup;
class QTabWidget;

namespace hulvane {

class TGeometryList;
class TPolylineList;
class TZtGraph;
class TZtGrid;
class TZtGridPrintPreview;
class TZtPrintPreview;
class TZtStatusBar;

class TSecAreaForm : public QDialog {
public:
  explicit TSecAreaForm(QWidget* AParent = nullptr);
  ~TSecAreaForm() override;

  void LoadInformation(TGeometryList* AHullList) { FHullList = AHullList; }

  TZtGrid* Grid() const { return ZtGrid1; }
  TZtGraph* Graph() const { return ZtGraph1; }
  TGeoSectionAreaCurves* DataAssociation() const { return FDataAssociation; }
  // The idle update of the actions: the HTML document only on the data tab, the ticked type.
  void UpdateActions();

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void InitialiseAnalysis();
  void CalculateSectionAreaCurves();
  void EnableControls(bool AEnable);
  void SetType(TGeoSectionAreaCurveType AType);
  bool GraphTab() const;

  TGeometryList* FHullList = nullptr;
  TGeometry* FEntity = nullptr;
  TPolylineList* FCalculationSections = nullptr;
  bool FCreatingHull = false;
  bool FActivated = false;
  TGeoSectionAreaCurves* FDataAssociation = nullptr;

  TZtToolbar* ZtToolbar1;
  TStabilityCurveActions FActions;
  QAction* FullAreaAction;
  QAction* LocalSectionAreaCoefficientAction;
  QAction* MaxAreaCoefficientAction;
  QAction* HalfAreaAction;
  TZtEdit* ZtEdit1;
  QTabWidget* PageControl1;
  TZtGraph* ZtGraph1;
  TZtGrid* ZtGrid1;
  TZtStatusBar* ZtStatusBar1;
  std::unique_ptr<TZtPrintPreview> ZtPrintPreview1;
  std::unique_ptr<TZtGridPrintPreview> ZtGridPrintPreview1;
};

void ShowSectionAreaCurves(TGeometryList* AHullList);
bool SectionAreaCurvesEnabled(const TGeometryList* AHullList);

} // namespace hulvane
