/*
 * Shows the parameters of the active geometry list in an editable grid and turns edits and button
 * clicks into changes of that list. The list is the source of truth: RefreshGrid rebuilds the rows
 * from it after changes made here and after messages arriving through the geometry client.
 * SelectCell, EditCell and DeleteClick share one raw pointer to the selected parameter, which
 * RefreshGrid drops once the list no longer holds it. One shared window is kept for
 * GetParametersForm, and the server function has to be installed before the first call, because it
 * is read when the window is made.
 */
#include "crossnet/entities/ui/ParametersForm.h"

#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "model/document/GeometryServer.h"
#include "controls/ui/ZtDockPanel.h"
#include "controls/ui/ZtGrid.h"
#include "crossnet/entities/GCNParameter.h"
#include "model/GeometryList.h"
#include "model/GeometryMessages.h"

namespace hulvane {

namespace {

// A function-local static is constructed on first use, so other static initialisers can install
// the server in any order.
std::function<TGeometryServer*()>& ParametersFormServer() {
  static std::function<TGeometryServer*()> Server;
  return Server;
}

// QPointer turns null by itself when Qt destroys the window, so GetParametersForm then makes a new
// one instead of returning a dangling pointer.
QPointer<TParametersForm>& ParametersFormPointer() {
  static QPointer<TParametersForm> Form;
  return Form;
}

} // namespace

TParametersForm::TParametersForm(TGeometryServer* AServer, QWidget* AParent) : QDockWidget(AParent) {
  setObjectName("ParametersForm");
  setWindowTitle("Crossnet Parameters");
  // The dock panel makes it a tool window that docks and tabs with the others.
  auto* Body = new TZtDockPanel(this);
  auto* Layout = new QVBoxLayout(Body);
  Layout->setContentsMargins(0, 0, 0, 0);
  ToolBar1 = new QToolBar(Body);
  ToolBar1->setObjectName("ToolBar1");
  ToolButton1 = new QToolButton(ToolBar1);
  ToolButton1->setObjectName("ToolButton1");
  ToolButton1->setText("+");
  ToolButton1->setToolTip("Add Parameter");
  ToolButton2 = new QToolButton(ToolBar1);
  ToolButton2->setObjectName("ToolButton2");
  ToolButton2->setText("-");
  ToolButton2->setToolTip("Delete Parameter");
  // Nothing is selected yet; SelectCell enables the button once a row resolves to a parameter.
  ToolButton2->setEnabled(false);
  ToolBar1->addWidget(ToolButton1);
  ToolBar1->addWidget(ToolButton2);
  Layout->addWidget(ToolBar1);
  ZtGrid1 = new TZtGrid(Body);
  ZtGrid1->setObjectName("ZtGrid1");
  ZtGrid1->SetGridSize(2, 1);
  ZtGrid1->SetFixedColumns(0);
  ZtGrid1->SetFixedRows(1);
  ZtGrid1->SetOptions(ZtGrid1->Options() | GridOptionBit(loEditing));
  ZtGrid1->GetColumn(0).SetWidth(110);
  ZtGrid1->GetColumn(1).SetWidth(90);
  Layout->addWidget(ZtGrid1, 1);

  QObject::connect(ToolButton1, &QToolButton::clicked, this, [this] { AddClick(); });
  QObject::connect(ToolButton2, &QToolButton::clicked, this, [this] { DeleteClick(); });
  ZtGrid1->OnSelectCell = [this](TZtGridBase&, int32_t Col, int32_t Row, bool&) { SelectCell(Col, Row); };
  ZtGrid1->OnEditCell = [this](TZtGridBase&, int32_t Col, int32_t Row, TZtGridValue& Value) {
    EditCell(Col, Row, GridValueText(Value));
  };

  // The grid has to exist before the client, since a message may lead straight to RefreshGrid. The
  // first fill comes last because ActiveList needs the client.
  FGeometryClient = std::make_unique<TGeometryClient>(AServer);
  FGeometryClient->OnMessage = [this](TGeoMessage& AMessage) { GeometryMessage(AMessage); };
  RefreshGrid();
}

TParametersForm::~TParametersForm() {
  // The client goes first, so that no message reaches the form while its widgets are being
  // destroyed.
  FGeometryClient.reset();
  // A window constructed directly, not through GetParametersForm, must leave the shared pointer
  // alone.
  if (ParametersFormPointer() == this) ParametersFormPointer() = nullptr;
}

TGeometryList* TParametersForm::ActiveList() const { return FGeometryClient ? FGeometryClient->Objects() : nullptr; }

void TParametersForm::GeometryMessage(TGeoMessage& AMessage) {
  if (AMessage.InheritsFrom(TGeoListChange::ClassInfo) || AMessage.InheritsFrom(TGeoActiveListChange::ClassInfo) ||
      AMessage.InheritsFrom(TGeoGeometryChange::ClassInfo))
    RefreshGrid();
}

// Works in two passes: the first counts the parameters so that the row count is set once, the
// second fills the rows. Five objects of which two are parameters give three rows, the header
// included. Without a list just the header remains.
void TParametersForm::RefreshGrid() {
  TGeometryList* List = ActiveList();
  int Count = 0;
  if (List != nullptr)
    for (int I = 0; I < List->Count(); ++I) Count += dynamic_cast<TGeoCNParameter*>(List->GetObject(I)) ? 1 : 0;
  // While this is set EditCell returns at once, so filling the cells cannot be taken for a user's
  // edit.
  FUpdating = true;
  ZtGrid1->BeginUpdate();
  ZtGrid1->SetRowCount(Count + 1);
  ZtGrid1->GetColumn(0).SetFormat(lfText);
  ZtGrid1->GetColumn(0).SetAlignment(laDefault);
  ZtGrid1->GetColumn(1).SetFormat(lfNumeric);
  ZtGrid1->GetColumn(1).FloatFormat().SetFormat(ffFixed);
  ZtGrid1->GetColumn(1).FloatFormat().SetDigits(3);
  ZtGrid1->GetCell(0, 0).SetValue(TZtGridValue(std::string("Name")));
  ZtGrid1->GetCell(1, 0).SetValue(TZtGridValue(std::string("Value")));
  int Row = 1;
  if (List != nullptr)
    for (int I = 0; I < List->Count(); ++I) {
      auto* Parameter = dynamic_cast<TGeoCNParameter*>(List->GetObject(I));
      if (Parameter == nullptr) continue;
      ZtGrid1->GetCell(0, Row).SetValue(TZtGridValue(Parameter->GetName()));
      ZtGrid1->GetCell(1, Row).SetValue(TZtGridValue(Parameter->Value()));
      ++Row;
    }
  ZtGrid1->EndUpdate();
  FUpdating = false;
  // The selected parameter may have gone with the list's change.
  if (FSelectedParameter != nullptr && (List == nullptr || List->IndexOf(FSelectedParameter) < 0)) {
    FSelectedParameter = nullptr;
    ToolButton2->setEnabled(false);
  }
}

// The row is resolved through the name shown in its first cell, not through an index into the
// list, which also holds other objects. The header row, a row past the end, or a name belonging to
// another kind of object clears the selection.
void TParametersForm::SelectCell(int, int ARow) {
  FSelectedParameter = nullptr;
  TGeometryList* List = ActiveList();
  if (ARow >= 1 && List != nullptr && ARow < ZtGrid1->RowCount())
    FSelectedParameter =
        dynamic_cast<TGeoCNParameter*>(List->GetObjectByName(GridValueText(ZtGrid1->GetCell(0, ARow).Value())));
  ToolButton2->setEnabled(FSelectedParameter != nullptr);
}

// The edit goes to the selected parameter and ignores the row, so SelectCell must have run for
// that row first. Text in the value column that is not a number leaves the parameter unchanged.
void TParametersForm::EditCell(int ACol, int, const std::string& AText) {
  if (FUpdating || FSelectedParameter == nullptr || ActiveList() == nullptr) return;
  if (ACol == 0) {
    // A typed name is a user's rename: it is made unique in the document.
    FSelectedParameter->SetUIName(AText);
  } else if (ACol == 1) {
    double Value = 0;
    if (!TryGridValueNumber(TZtGridValue(AText), Value)) return;
    FSelectedParameter->SetValue(Value);
    ActiveList()->Redraw();
  }
  // Shows what the parameter really holds now, such as a name that was altered to be unique.
  RefreshGrid();
}

void TParametersForm::AddClick() {
  TGeometryList* List = ActiveList();
  if (List == nullptr) return;
  List->Add(std::make_unique<TGeoCNParameter>());
  RefreshGrid();
}

void TParametersForm::DeleteClick() {
  TGeometryList* List = ActiveList();
  if (List == nullptr || FSelectedParameter == nullptr) return;
  // The selection is cleared before the deletion, because the list's change message can re-enter
  // RefreshGrid, which must not meet a pointer to a freed parameter.
  TGeoCNParameter* Gone = FSelectedParameter;
  FSelectedParameter = nullptr;
  ToolButton2->setEnabled(false);
  List->Delete(Gone);
  RefreshGrid();
}

// The server function is called once per window, at its creation. With no function installed the
// window gets a null server.
TParametersForm* GetParametersForm() {
  QPointer<TParametersForm>& Form = ParametersFormPointer();
  if (Form.isNull()) {
    TGeometryServer* Server = ParametersFormServer() ? ParametersFormServer()() : nullptr;
    Form = new TParametersForm(Server);
  }
  return Form.data();
}

// A window that already exists keeps the server it was made with.
void SetParametersFormServer(std::function<TGeometryServer*()> AServer) { ParametersFormServer() = std::move(AServer); }

} // namespace hulvane
