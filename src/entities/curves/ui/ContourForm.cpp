/*
 * Runs the dialogs that edit a TContours object: three tables of X, Y and Z positions, and a page
 * that generates them from spacings or selected polyline lists. UpdateGrids copies the contour
 * sets into the tables, and OkClick parses the tables and rebuilds the sets from them. Generate
 * and Delete All, however, change the sets at once. LoadObject must come before exec, because it
 * supplies the contours and the extents or geometry list that the buttons work on. Parsing errors
 * are thrown as exceptions and caught by ContourFormGuard at the button. The Execute functions at
 * the end wrap this sequence and are installed as hooks.
 */
#include "entities/curves/ui/ContourForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "entities/curves/GeoContours.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/Formatting.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ui/ZtExceptionHandling.h"
#include "kernel/Contours.h"
#include "model/GeometryList.h"

namespace hulvane {

namespace {

constexpr const char* ContourSettingsGroup = "Contours";
constexpr const char* NotANumber = "Unable to convert text to number";

// Runs a button's action; its error is reported and the dialog stays open.
template <typename F>
void ContourFormGuard(F&& Call) {
  // Qt does not support exceptions that leave a slot, so they must be stopped here. Without a
  // global handler the text goes to a plain message box.
  try {
    Call();
  } catch (const std::exception& E) {
    if (TZtExceptionHandling* Handler = GlobalExceptionHandling())
      Handler->HandleException(E);
    else
      MessageDlg(E.what(), mtError, {mbOK});
  }
}

// Throws instead of returning a fallback, so call it only from code that runs inside
// ContourFormGuard. The focus moves first, so the user lands on the bad field after the message.
double ContourEditNumber(QLineEdit* AEdit) {
  double Value = 0;
  if (TryTextToFloat(AEdit->text().toStdString(), Value)) return Value;
  AEdit->setFocus();
  throw std::runtime_error(NotANumber);
}

// The user's decimal separator, three decimals.
QString ContourSpacingText(double AValue) {
  // The text is built with a point and then adapted, so 1.5 becomes "1,500" for a user whose
  // separator is a comma.
  std::string Text = FloatToStrFixed(AValue, 3);
  const char Separator = UserDecimalSeparator();
  if (Separator != '.') std::replace(Text.begin(), Text.end(), '.', Separator);
  return QString::fromStdString(Text);
}

// OkClick reads this text back into the contour sets, so the precision shown here is also the
// precision that is kept.
QString ContourStationText(double AValue) { return QString::fromStdString(FormatFloatOptionalDecimals(AValue, 6)); }

QPushButton* ContourButton(const char* ACaption, QWidget* AParent, QLayout* ALayout) {
  auto* Button = new QPushButton(ACaption, AParent);
  ALayout->addWidget(Button);
  return Button;
}

// The dialog's closing row: "Ok" (the default button) runs the action, guarded; "Cancel" rejects.
template <typename FOk>
void AddContourOkCancelRow(QDialog* ADialog, QVBoxLayout* ALayout, QPushButton*& AOk, QPushButton*& ACancel, FOk OnOk) {
  // The two buttons are returned through references to the dialog's own fields. "Ok" does not
  // close the dialog by itself: OnOk has to call accept(), and if it throws, the dialog stays
  // open. OnOk is captured by value because the connection outlives this call.
  auto* Buttons = new QHBoxLayout();
  Buttons->addStretch(1);
  AOk = ContourButton("Ok", ADialog, Buttons);
  AOk->setDefault(true);
  ACancel = ContourButton("Cancel", ADialog, Buttons);
  ALayout->addLayout(Buttons);
  QObject::connect(AOk, &QPushButton::clicked, ADialog, [OnOk] { ContourFormGuard(OnOk); });
  QObject::connect(ACancel, &QPushButton::clicked, ADialog, &QDialog::reject);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TContourStepsDlg

TContourStepsDlg::TContourStepsDlg(QWidget* AParent) : QDialog(AParent) {
  setObjectName("ContourStepsDlg");
  setWindowTitle("Add Contour Group");
  auto* Layout = new QVBoxLayout(this);
  GroupBox = new QGroupBox(" Group Setup ", this);
  auto* Grid = new QGridLayout(GroupBox);
  auto AddEdit = [&](int ARow, const char* ALabel, const char* AText) {
    auto* Edit = new QLineEdit(AText, GroupBox);
    Grid->addWidget(new QLabel(ALabel, GroupBox), ARow, 0);
    Grid->addWidget(Edit, ARow, 1);
    // Each field is checked as soon as it is left or Enter is pressed. Edit is copied into the
    // slot, since AddEdit's own references end with the constructor; the inner lambda may use
    // references because the guard runs it at once.
    connect(Edit, &QLineEdit::editingFinished, this, [this, Edit] { ContourFormGuard([&] { ReadEdit(Edit); }); });
    return Edit;
  };
  Edit1 = AddEdit(0, "Start:", "0.000");
  Edit2 = AddEdit(1, "End:", "0.000");
  Edit3 = AddEdit(2, "Number of Contours:", "0");
  Layout->addWidget(GroupBox);
  AddContourOkCancelRow(this, Layout, OkButton, CancelButton, [this] { OkClick(); });
}

void TContourStepsDlg::ReadEdit(QLineEdit* AEdit) {
  if (AEdit == Edit1) {
    StartC = ContourEditNumber(Edit1);
  } else if (AEdit == Edit2) {
    EndC = ContourEditNumber(Edit2);
  } else if (AEdit == Edit3) {
    const double Value = ContourEditNumber(Edit3);
    // Only whole numbers up to a million in size pass, so the cast to int is exact: 12 is taken,
    // 12.5 is refused, and NaN fails too because it differs from itself. Negative counts get
    // through here and are dropped later by ApplyGroup.
    if (Value != std::floor(Value) || std::fabs(Value) > 1e6) {
      Edit3->setFocus();
      throw std::runtime_error(NotANumber);
    }
    Number = static_cast<int>(Value);
  }
}

void TContourStepsDlg::OkClick() {
  // All three fields are read again, so the result matches the text on screen even if an earlier
  // check failed. The first bad field throws and keeps the dialog open.
  ReadEdit(Edit1);
  ReadEdit(Edit2);
  ReadEdit(Edit3);
  if (EndC < StartC) throw std::runtime_error("Start must be smaller than End");
  accept();
}

// ---------------------------------------------------------------------------------------------
// TContourPagesForm

TContourPagesForm::TContourPagesForm(QWidget* AParent) : QDialog(AParent) {
  setWindowTitle("Contour Setup");
  auto* Layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  Layout->addWidget(Pages);
  // The tab order is relied on elsewhere: Grids, UpdateGrids, DeleteAllClick and OkClick take 0,
  // 1, 2 as X, Y, Z. The build page must stay behind them, at index 3, where Grids returns null.
  const char* Captions[3] = {"X Contours", "Y Contours", "Z Contours"};
  QTableWidget** GridFields[3] = {&XGrid, &YGrid, &ZGrid};
  for (int I = 0; I < 3; ++I) {
    auto* Page = new QWidget(Pages);
    auto* PageLayout = new QHBoxLayout(Page);
    auto* Grid = new QTableWidget(0, 1, Page);
    Grid->setObjectName(QString("XYZ"[I]) + "Grid");
    Grid->horizontalHeader()->setVisible(false);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    *GridFields[I] = Grid;
    PageLayout->addWidget(Grid, 1);
    auto* Buttons = new QVBoxLayout();
    connect(ContourButton("Add Contour", Page, Buttons), &QPushButton::clicked, this, [this] { AddContourClick(); });
    DeleteButtons[I] = ContourButton("Delete Contour", Page, Buttons);
    DeleteButtons[I]->setEnabled(false);
    connect(DeleteButtons[I], &QPushButton::clicked, this, [this] { DeleteContourClick(); });
    connect(ContourButton("Delete All", Page, Buttons), &QPushButton::clicked, this, [this] { DeleteAllClick(); });
    connect(ContourButton("Group", Page, Buttons), &QPushButton::clicked, this,
            [this] { ContourFormGuard([this] { GroupClick(); }); });
    Buttons->addStretch(1);
    PageLayout->addLayout(Buttons);
    QPushButton* Delete = DeleteButtons[I];
    // This only ever enables the button. Should there be no row left, DeleteContourClick finds
    // nothing to remove.
    connect(Grid, &QTableWidget::currentCellChanged, this, [Delete](int Row, int, int, int) {
      if (Row >= 0) Delete->setEnabled(true);
    });
    Pages->addTab(Page, Captions[I]);
  }

  BuildPage = new QWidget(Pages);
  auto* BuildLayout = new QVBoxLayout(BuildPage);
  SpacingGroup = new QGroupBox(" Contour Spacing ", BuildPage);
  auto* Spacing = new QGridLayout(SpacingGroup);
  auto AddSpacing = [&](int ARow, const char* ACaption, QCheckBox*& ACheck, QLineEdit*& AEdit) {
    ACheck = new QCheckBox(ACaption, SpacingGroup);
    AEdit = new QLineEdit("1.000", SpacingGroup);
    Spacing->addWidget(ACheck, ARow, 0);
    Spacing->addWidget(AEdit, ARow, 1);
    QLineEdit* Edit = AEdit;
    // The edit follows its check box, including when LoadSettings sets the box, so no other code
    // has to enable or disable it.
    connect(ACheck, &QCheckBox::toggled, Edit, &QLineEdit::setEnabled);
    ACheck->setChecked(true);
  };
  AddSpacing(0, "X Spacing:", XSpacingCheck, XSpacingEdit);
  AddSpacing(1, "Y Spacing:", YSpacingCheck, YSpacingEdit);
  AddSpacing(2, "Z Spacing:", ZSpacingCheck, ZSpacingEdit);
  // Left unconnected here: each derived form connects it to its own GenerateSpacingClick.
  SpacingGenerateButton = new QPushButton("Generate", SpacingGroup);
  Spacing->addWidget(SpacingGenerateButton, 3, 1);
  BuildLayout->addWidget(SpacingGroup);
  Pages->addTab(BuildPage, "Build Contours");

  AddContourOkCancelRow(this, Layout, OkButton, CancelButton, [this] { OkClick(); });
  Pages->setCurrentWidget(BuildPage);
  resize(380, 420);
}

QTableWidget* TContourPagesForm::Grids(int AIndex) const {
  switch (AIndex) {
  case 0: return XGrid;
  case 1: return YGrid;
  case 2: return ZGrid;
  default: return nullptr;
  }
}

// Null on the build page; the button handlers test for that and do nothing.
QTableWidget* TContourPagesForm::CurrentGrid() const { return Grids(Pages->currentIndex()); }

void TContourPagesForm::ShowPage(int AIndex) { Pages->setCurrentIndex(AIndex); }

void TContourPagesForm::UpdateGrids() {
  if (FContours == nullptr) return;
  for (int I = 0; I < 3; ++I) {
    QTableWidget* Grid = Grids(I);
    // The X page shows the sections, Y the buttocks and Z the waterlines. DeleteAllClick uses the
    // same mapping, so the two must change together.
    const TContourIntersections& Set = FContours->GetIntersections(I == 0 ? ciSections : I == 1 ? ciButtocks : ciWaterlines);
    // Changing the row count can move the current cell. Blocking the signal keeps a refill from
    // enabling the delete button as if the user had chosen a row.
    const QSignalBlocker Blocker(Grid);
    Grid->setRowCount(Set.Count());
    for (int R = 0; R < Set.Count(); ++R) Grid->setItem(R, 0, new QTableWidgetItem(ContourStationText(Set.GetValue(R))));
  }
}

void TContourPagesForm::AddContourClick() {
  QTableWidget* Grid = CurrentGrid();
  if (Grid == nullptr) return;
  // The new row goes above the current one, or to the top when there is none (currentRow is -1).
  // If it stays blank, OkClick skips it.
  const int Row = std::max(Grid->currentRow(), 0);
  Grid->insertRow(Row);
  Grid->setItem(Row, 0, new QTableWidgetItem(""));
  Grid->setCurrentCell(Row, 0);
}

void TContourPagesForm::DeleteContourClick() {
  QTableWidget* Grid = CurrentGrid();
  if (Grid == nullptr) return;
  // The set merges repeated rows and sorts them, so that they can be removed from the bottom up.
  // With rows 1 and 3 chosen, 3 goes first; removing 1 first would shift the old row 4 into place
  // 3.
  std::set<int> Rows;
  for (const QModelIndex& Index : Grid->selectionModel()->selectedIndexes()) Rows.insert(Index.row());
  if (Rows.empty() && Grid->currentRow() >= 0) Rows.insert(Grid->currentRow());
  Grid->setUpdatesEnabled(false);
  for (auto It = Rows.rbegin(); It != Rows.rend(); ++It) Grid->removeRow(*It);
  Grid->setUpdatesEnabled(true);
}

void TContourPagesForm::DeleteAllClick() {
  QTableWidget* Grid = CurrentGrid();
  if (Grid == nullptr || FContours == nullptr) return;
  const int Index = Pages->currentIndex();
  // Empties the contour set immediately, while adding or deleting single rows touches only the
  // table until Ok.
  FContours->GetIntersections(Index == 0 ? ciSections : Index == 1 ? ciButtocks : ciWaterlines).Clear();
  Grid->setRowCount(0);
}

// On cancel the three outputs keep the values the caller gave them.
bool TContourPagesForm::AskGroup(double& AStart, double& AEnd, int& ANumber) {
  TContourStepsDlg Dialog(this);
  if (Dialog.exec() != QDialog::Accepted) return false;
  AStart = Dialog.StartC;
  AEnd = Dialog.EndC;
  ANumber = Dialog.Number;
  return true;
}

void TContourPagesForm::GroupClick() {
  if (CurrentGrid() == nullptr) return;
  double Start = 0, End = 0;
  int Number = 0;
  if (AskGroup(Start, End, Number)) ApplyGroup(Start, End, Number);
}

void TContourPagesForm::ApplyGroup(double AStart, double AEnd, int ANumber) {
  QTableWidget* Grid = CurrentGrid();
  // A count of zero or less, or a start that is not below the end, leaves the table as it was.
  // Written this way, the test also stops a NaN.
  if (Grid == nullptr || ANumber <= 0 || !(AStart < AEnd)) return;
  const std::vector<double> Values = ContourGroupValues(AStart, AEnd, ANumber);
  // The group replaces whatever the table held rather than adding to it, and reaches the contour
  // sets only with Ok.
  Grid->setRowCount(static_cast<int>(Values.size()));
  for (int R = 0; R < static_cast<int>(Values.size()); ++R)
    Grid->setItem(R, 0, new QTableWidgetItem(ContourStationText(Values[static_cast<size_t>(R)])));
}

void TContourPagesForm::OkClick() {
  if (FContours == nullptr) {
    accept();
    return;
  }
  // Every row is read before the sets change, so a bad one loses nothing.
  std::vector<double> Read[3];
  for (int I = 0; I < 3; ++I) {
    QTableWidget* Grid = Grids(I);
    for (int R = 0; R < Grid->rowCount(); ++R) {
      const QTableWidgetItem* Item = Grid->item(R, 0);
      // A cell that was never filled has no item and counts as blank, just like one holding only
      // spaces.
      const std::string Text = Item == nullptr ? std::string() : Trim(Item->text().toStdString());
      if (Text.empty()) continue;
      double Value = 0;
      if (!TryTextToFloat(Text, Value)) {
        // The user is taken to the offending row before the error is shown. The throw also skips
        // accept(), so the dialog stays open.
        ShowPage(I);
        Grid->setCurrentCell(R, 0);
        throw std::runtime_error(NotANumber);
      }
      Read[I].push_back(Value);
    }
  }
  FContours->Clear();
  // Same order as the tables: Read[0] came from the X page and goes to ccX, and so on.
  const TCoordComponent Planes[3] = {ccX, ccY, ccZ};
  for (int I = 0; I < 3; ++I)
    for (double Value : Read[I]) FContours->AddContour(Planes[I], Value);
  accept();
}

// An unchecked axis yields 0 and its text is not read, so bad text in a disabled field raises no
// error. A bad checked field throws before the caller has generated anything.
void TContourPagesForm::ReadSpacings(double& X, double& Y, double& Z) const {
  X = XSpacingCheck->isChecked() ? ContourEditNumber(XSpacingEdit) : 0;
  Y = YSpacingCheck->isChecked() ? ContourEditNumber(YSpacingEdit) : 0;
  Z = ZSpacingCheck->isChecked() ? ContourEditNumber(ZSpacingEdit) : 0;
}

// ---------------------------------------------------------------------------------------------
// TContourForm

TContourForm::TContourForm(QWidget* AParent, std::string ASettingsFile)
    : TContourPagesForm(AParent), FSettingsFile(std::move(ASettingsFile)) {
  setObjectName("ContourForm");
  // The casts depend on the base constructor giving this group a QGridLayout and the build page a
  // QVBoxLayout; another layout type there would make them undefined. The base fills grid rows 0
  // to 3, so the extra box takes row 4.
  auto* Spacing = static_cast<QGridLayout*>(SpacingGroup->layout());
  SelectedObjectsCheck = new QCheckBox("Use Selected Objects Only", SpacingGroup);
  Spacing->addWidget(SelectedObjectsCheck, 4, 0, 1, 2);
  PolylineListGroup = new QGroupBox(" Contours from Selected Polyline List Sections ", BuildPage);
  auto* Lists = new QGridLayout(PolylineListGroup);
  PolylineListGenerateButton = new QPushButton("Generate", PolylineListGroup);
  UpdateYZCheck = new QCheckBox("Update Y and Z Contours", PolylineListGroup);
  Lists->addWidget(PolylineListGenerateButton, 0, 1);
  Lists->addWidget(UpdateYZCheck, 1, 0, 1, 2);
  auto* BuildLayout = static_cast<QVBoxLayout*>(BuildPage->layout());
  BuildLayout->addWidget(PolylineListGroup);
  BuildLayout->addStretch(1);
  connect(SpacingGenerateButton, &QPushButton::clicked, this, [this] { ContourFormGuard([this] { GenerateSpacingClick(); }); });
  connect(PolylineListGenerateButton, &QPushButton::clicked, this,
          [this] { ContourFormGuard([this] { GeneratePolylineListClick(); }); });
}

void TContourForm::LoadSettings() {
  const TApplicationSettings Settings = FSettingsFile.empty() ? TApplicationSettings() : TApplicationSettings(FSettingsFile);
  const char* G = ContourSettingsGroup;
  XSpacingCheck->setChecked(Settings.ReadBoolean(G, "XSpacingOn", true));
  YSpacingCheck->setChecked(Settings.ReadBoolean(G, "YSpacingOn", true));
  ZSpacingCheck->setChecked(Settings.ReadBoolean(G, "ZSpacingOn", true));
  SelectedObjectsCheck->setChecked(Settings.ReadBoolean(G, "SelectedObjects", false));
  // "ClearXYContours" is the stored key of the "Update Y and Z Contours" box. Renaming it would
  // lose the choices users have already saved.
  UpdateYZCheck->setChecked(Settings.ReadBoolean(G, "ClearXYContours", true));
  // Spacings are stored as whole thousandths, so the default of 1000 shows as 1.000 and a stored
  // 2500 as 2.500. SaveSettings applies the same factor.
  XSpacingEdit->setText(ContourSpacingText(Settings.ReadInteger(G, "XSpacing", 1000) / 1000.0));
  YSpacingEdit->setText(ContourSpacingText(Settings.ReadInteger(G, "YSpacing", 1000) / 1000.0));
  ZSpacingEdit->setText(ContourSpacingText(Settings.ReadInteger(G, "ZSpacing", 1000) / 1000.0));
}

void TContourForm::SaveSettings() {
  TApplicationSettings Settings = FSettingsFile.empty() ? TApplicationSettings() : TApplicationSettings(FSettingsFile);
  const char* G = ContourSettingsGroup;
  Settings.WriteBoolean(G, "XSpacingOn", XSpacingCheck->isChecked());
  Settings.WriteBoolean(G, "YSpacingOn", YSpacingCheck->isChecked());
  Settings.WriteBoolean(G, "ZSpacingOn", ZSpacingCheck->isChecked());
  Settings.WriteBoolean(G, "SelectedObjects", SelectedObjectsCheck->isChecked());
  Settings.WriteBoolean(G, "ClearXYContours", UpdateYZCheck->isChecked());
  // An edit that does not read keeps its stored value.
  auto WriteSpacing = [&](const char* AKey, QLineEdit* AEdit) {
    double Value = 0;
    // The limit keeps the stored number inside 32 bits: 2e6 * 1000 = 2,000,000,000, below
    // 2,147,483,647. Rounding matters because 1.001 * 1000 comes out just under 1001 in double
    // precision, and truncation would store 1000.
    if (TryTextToFloat(AEdit->text().toStdString(), Value) && std::fabs(Value) < 2e6)
      Settings.WriteInteger(G, AKey, static_cast<int32_t>(std::lround(Value * 1000)));
  };
  WriteSpacing("XSpacing", XSpacingEdit);
  WriteSpacing("YSpacing", YSpacingEdit);
  WriteSpacing("ZSpacing", ZSpacingEdit);
  Settings.Save();
}

void TContourForm::LoadObject(TContours& AContours, TGeometryList& AGeometryList) {
  // Only addresses are kept, so the contours and the geometry list must outlive the form's use.
  FContours = &AContours;
  FGList = &AGeometryList;
  LoadSettings();
  UpdateGrids();
  // Has to follow LoadSettings, which may tick the selection box from the stored value. With
  // nothing selected, the box is cleared and disabled.
  const bool HasSelection = AGeometryList.NumSelected() > 0;
  SelectedObjectsCheck->setEnabled(HasSelection);
  if (!HasSelection) SelectedObjectsCheck->setChecked(false);
  const bool HasLists = HasSelectedPolylineList(AGeometryList);
  PolylineListGenerateButton->setEnabled(HasLists);
  UpdateYZCheck->setEnabled(HasLists);
}

void TContourForm::LoadObject(TContours& AContours, const TMaxMin& ASize) {
  FContours = &AContours;
  // A null list makes GenerateSpacingClick use FSize. The ticked, disabled box is then for display
  // only, and the polyline group is disabled because it needs a list.
  FGList = nullptr;
  FSize = ASize;
  LoadSettings();
  UpdateGrids();
  SelectedObjectsCheck->setEnabled(false);
  SelectedObjectsCheck->setChecked(true);
  PolylineListGroup->setEnabled(false);
}

void TContourForm::GenerateSpacingClick() {
  if (FContours == nullptr) return;
  double X = 0, Y = 0, Z = 0;
  // Throws on bad text before any contour is touched, and the settings are not saved either.
  ReadSpacings(X, Y, Z);
  // With a geometry list the extents are worked out afresh at each click, from the selection only
  // if the box is both enabled and ticked.
  const TMaxMin Extents =
      FGList != nullptr
          ? ContourGenerationExtents(*FGList, SelectedObjectsCheck->isEnabled() && SelectedObjectsCheck->isChecked())
          : FSize;
  GenerateContoursBySpacing(*FContours, X, Y, Z, Extents);
  UpdateGrids();
  SaveSettings();
}

void TContourForm::GeneratePolylineListClick() {
  if (FContours == nullptr || FGList == nullptr) return;
  GenerateContoursFromSelectedPolylineLists(*FContours, *FGList, UpdateYZCheck->isChecked());
  UpdateGrids();
  // Settings are saved only after a generation that did not throw.
  SaveSettings();
}

// ---------------------------------------------------------------------------------------------
// TStandaloneContourForm

TStandaloneContourForm::TStandaloneContourForm(QWidget* AParent) : TContourPagesForm(AParent) {
  // This variant has no polyline group and neither loads nor saves settings, so its spacings start
  // at the base form's 1.000 with all three axes on.
  setObjectName("StandaloneContourForm");
  static_cast<QVBoxLayout*>(BuildPage->layout())->addStretch(1);
  connect(SpacingGenerateButton, &QPushButton::clicked, this, [this] { ContourFormGuard([this] { GenerateSpacingClick(); }); });
}

void TStandaloneContourForm::LoadObject(TContours& AContours, const TMaxMin& ASize) {
  FContours = &AContours;
  FSize = ASize;
  UpdateGrids();
}

void TStandaloneContourForm::GenerateSpacingClick() {
  if (FContours == nullptr) return;
  double X = 0, Y = 0, Z = 0;
  ReadSpacings(X, Y, Z);
  GenerateContoursBySpacing(*FContours, X, Y, Z, FSize);
  UpdateGrids();
}

// ---------------------------------------------------------------------------------------------

bool ExecuteDocumentContourDialog(TContours& AContours, TGeometryList& AGeometryList) {
  // True means the form was closed with Ok. False does not prove that AContours is unchanged,
  // since Generate and Delete All write to it directly.
  TContourForm Form;
  Form.LoadObject(AContours, AGeometryList);
  return Form.exec() == QDialog::Accepted;
}

bool ExecuteContourSetupDialog(TContours& AContours, const TMaxMin& ASize) {
  // Same form as above, but generation uses the fixed ASize in place of a geometry list.
  TContourForm Form;
  Form.LoadObject(AContours, ASize);
  return Form.exec() == QDialog::Accepted;
}

bool ExecuteStandaloneContourDialog(TContours& AContours, const TMaxMin& ASize) {
  TStandaloneContourForm Form;
  Form.LoadObject(AContours, ASize);
  return Form.exec() == QDialog::Accepted;
}

void RegisterContourDialogs() {
  // The hooks are held by reference, so the assignments change the shared object. This must run
  // before a dialog is requested through them.
  TContourDialogHooks& Hooks = ContourDialogHooks();
  Hooks.DocumentContours = ExecuteDocumentContourDialog;
  Hooks.ContourSetup = ExecuteContourSetupDialog;
  Hooks.StandaloneContours = ExecuteStandaloneContourDialog;
}

} // namespace hulvane
