#pragma once
// The weight estimate's window: one table per item kind on the pages "Point", "Area", "Volume"
// and "Structure", the totals below them, and the buttons that select more entities, open the
// material library and close. Every edit goes straight into the estimate's items; the page's
// table and the totals are then filled again.
#include <QDialog>

#include <array>

class QPushButton;
class QTabWidget;

namespace hulvane {

class TGeoWeightEstimate;
class TZtGrid;

class TWeightForm : public QDialog {
public:
  explicit TWeightForm(QWidget* AParent = nullptr);
  ~TWeightForm() override;

  void LoadObject(TGeoWeightEstimate& AWeightEstimate);
  // Fills the page's table (0 point, 1 area, 2 volume, 3 structure) and the totals.
  void UpdatePage(int APage);
  void UpdateTotalsGrid();

  QTabWidget* PageControl1 = nullptr;
  TZtGrid* PointLoadGrid = nullptr;
  TZtGrid* AreaLoadGrid = nullptr;
  TZtGrid* VolumeLoadGrid = nullptr;
  TZtGrid* StructureGrid = nullptr;
  TZtGrid* TotalGrid = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  TZtGrid* Grid(int APage) const;
  void ConnectGrid(int APage);

  TGeoWeightEstimate* FWeight = nullptr;
  bool FUpdating = false;
};

// Makes the window the one the weight estimate opens.
void RegisterWeightForm();

} // namespace hulvane
