#pragma once
// The lines export window ("Export Lines Macro"): conversion options on one tab, the converted
// curves' tree with its menu of curve types on the other, a view of the curves in which a curve
// is picked and its points' types are edited, and the save button that writes the macro.
#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

#include "exchange/ship/IoTribonLines.h"
#include "exchange/ship/TribonLines.h"
#include "foundation/ZtColors.h"
#include "view3d/contracts/EditorInterface.h"
#include "view3d/contracts/ScreenTypes.h"

class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace hulvane {

class TGeometryList;
class TOpenGLViewWidget;
class IGraphics;

struct TLinesExportColors {
  TColor Back = clBlack;
  TColor Select = clRed;
  TColor Draw = clWhite;
  TColor NonEdit = clGray;
};

class TLinesExportForm : public QDialog {
public:
  explicit TLinesExportForm(QWidget* AParent = nullptr);
  ~TLinesExportForm() override;

  // Reads what the document offers and converts it; a failure of this first conversion reaches
  // the caller.
  void LoadGeometry(TGeometryList& AGeometryList);
  // Rebuilds the package from the document under the options shown.
  void Process();
  TLinesExportOptions Options() const;
  TTribonLinesExportPackage& LinesFile() { return *FLinesFile; }
  TTribonLinesCurve* Selected() const { return FSelected; }
  bool EditSelected() const { return FEditSelected; }
  // Writes the package (the save button asks for the name first).
  void SaveToFile(const std::string& AFileName);
  void ShowTypeMenu(const QPoint& AGlobal);
  QMenu* TypeMenu() const { return FTypeMenu; }

private:
  void BuildControls();
  void UpdateOptions();
  void UpdateActions();
  void ProcessTreeView();
  void FillList(const std::vector<std::string>& ANames);
  void TreeSelectionChanged();
  void SelectCurve(TTribonLinesCurve* ACurve);
  void ChangeType(TTribonLinesCurveType AType);
  void PrepareTypeMenu();
  void DeleteSelected();
  void SetSelectedPointTypes(TTribonLinesPointType AType);
  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action);
  void SelectRect(IGraphics& View, const TRect& ARect, TShiftState Shift);
  void Redraw(IGraphics& View);
  void Save();
  // An option changed: rebuild, and show an error without closing.
  void OptionChanged();

  std::unique_ptr<TTribonLinesExportPackage> FLinesFile;
  TGeometryList* FGeometryList = nullptr;
  TTribonLinesCurve* FSelected = nullptr;
  bool FEditSelected = false;
  bool HasCNSurface = false;
  bool HasCNLofting = false;
  bool FLoading = false;
  TLinesTreeModel FTree;

  QTabWidget* PageControl1;
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7, *CheckBox8,
      *CheckBox9, *CheckBox10, *CheckBox11, *CheckBox12, *CheckBox13, *CheckBox14, *CheckBox15;
  QDoubleSpinBox *ZtSpinEdit1, *ZtSpinEdit2, *ZtSpinEdit3, *ZtSpinEdit4, *ZtSpinEdit5, *ZtSpinEdit6;
  QLabel *CurvesLabel, *CNLabel;
  QRadioButton *RadioButton1, *RadioButton2;
  QListWidget* CheckListBox1;
  QPushButton *Button1, *Button2;
  QTreeWidget* TreeView1;
  QMenu* FTypeMenu;
  QMenu* FMidshipMenu;
  std::vector<std::pair<QAction*, TTribonLinesCurveType>> FTypeActions;
  QToolBar* ToolBar1;
  QAction *SaveAction, *DeleteAction, *ModifyPointTypesAction, *SetOrdinaryAction, *SetKnuckleAction;
  TOpenGLViewWidget* View;
};

// Opens the window on the document; the colours come from the program's settings.
void RegisterLinesExportForm(std::function<TLinesExportColors()> AColors);

} // namespace hulvane
