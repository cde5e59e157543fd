/*
 * Shows the knot models in three modal dialogs and hands the chosen values back to the caller. An
 * execute routine creates the form on the stack, LoadInfo loads its Model and fills the boxes from
 * it, and exec then runs until OK or Cancel. OK passes the box texts or row numbers to
 * Model.Accept, and the execute routine reads the results from the Model's fields once exec has
 * returned. LoadInfo has to come before exec, because the constructors leave the boxes empty.
 * RegisterKnotDialogs makes the curve variants reachable through the curve hooks.
 */
#include "entities/curves/ui/KnotForms.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "entities/curves/GeoBSpline.h"
#include "foundation/PlatformServices.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurface.h"

namespace hulvane {

namespace {

// The size is a minimum, not a fixed size, so the layout can still enlarge the form when the font
// or the labels need more room.
void KnotFormLook(QDialog& Form, const char* Name, const QString& Caption, int Width, int Height) {
  Form.setObjectName(Name);
  Form.setWindowTitle(Caption);
  Form.setModal(true);
  QFont Font(QStringLiteral("Tahoma"));
  Font.setPointSize(8);
  Form.setFont(Font);
  Form.setMinimumSize(Width, Height);
}

// "OK" (the default button) and "Cancel" on the right.
QHBoxLayout* KnotFormButtons(QDialog& Form, QPushButton*& Ok, QPushButton*& Cancel) {
  // Cancel is wired to reject here, but OK is left unconnected: each form connects it to its own
  // Button1Click, so that the model takes the input before the dialog closes.
  auto* Row = new QHBoxLayout();
  Row->addStretch(1);
  Ok = new QPushButton("OK", &Form);
  Ok->setObjectName("Button1");
  Ok->setDefault(true);
  Cancel = new QPushButton("Cancel", &Form);
  Cancel->setObjectName("Button2");
  Row->addWidget(Ok);
  Row->addWidget(Cancel);
  QObject::connect(Cancel, &QPushButton::clicked, &Form, &QDialog::reject);
  return Row;
}

void FillDirections(QComboBox* Box, const std::vector<std::string>& Directions, int Index, bool Enabled) {
  // Clearing and refilling a combo box emits currentIndexChanged, as the first item added becomes
  // current. With the signals blocked the form's change handler does not run on a half-filled
  // list, so a caller has to refresh the dependent boxes itself afterwards.
  const QSignalBlocker Block(Box);
  Box->clear();
  for (const std::string& D : Directions) Box->addItem(QString::fromStdString(D));
  Box->setCurrentIndex(Index);
  Box->setEnabled(Enabled);
}

// The message of a failed "OK" is shown; the dialog stays open.
void ShowKnotFormError(const std::string& Message) {
  // An empty message means that the OK handler has accepted the dialog, so there is nothing to
  // show.
  if (!Message.empty()) MessageDlg(Message, mtError, TMsgDlgButtons{mbOK});
}

} // namespace

// ---- reparameterisation

TKnotParameterisationForm::TKnotParameterisationForm(QWidget* AParent) : QDialog(AParent) {
  KnotFormLook(*this, "TKNOTPARAMETERISATIONFORM", "Reparameterise Knot Vector", 312, 73);
  auto* Layout = new QVBoxLayout(this);
  auto* Row = new QHBoxLayout();
  Row->addWidget(new QLabel("Direction:", this));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  Row->addWidget(ComboBox1);
  Row->addWidget(new QLabel("From", this));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Row->addWidget(Edit1);
  Row->addWidget(new QLabel("to", this));
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName("Edit2");
  Row->addWidget(Edit2);
  Layout->addLayout(Row);
  Layout->addLayout(KnotFormButtons(*this, Button1, Button2));
  // currentIndexChanged also fires for changes made by code, which is why FillDirections blocks
  // the box's signals.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int) { ComboBox1Change(); });
  connect(Button1, &QPushButton::clicked, this, [this] { ShowKnotFormError(Button1Click()); });
}

void TKnotParameterisationForm::LoadInfo(TTType ADirection, TBSplineSurface& ASurface) {
  Model.LoadInfo(ADirection, ASurface);
  // The blocked fill leaves both edits untouched, so ComboBox1Change is called explicitly to show
  // the range of the preselected direction.
  FillDirections(ComboBox1, Model.Directions(), Model.DirectionIndex(), true);
  ComboBox1Change();
}

void TKnotParameterisationForm::LoadInfo(TBSpline& ACurve) {
  Model.LoadInfo(ACurve);
  // A curve has a single direction, so the box shows row 0 and is disabled. DirectionAt still maps
  // that row, which lets both overloads share the change and OK handlers.
  FillDirections(ComboBox1, Model.Directions(), 0, false);
  ComboBox1Change();
}

// Replaces both texts with the model's range for the row, so numbers typed for one direction are
// dropped when another one is chosen.
void TKnotParameterisationForm::ComboBox1Change() {
  const TTType Direction = Model.DirectionAt(ComboBox1->currentIndex());
  Edit1->setText(QString::fromStdString(Model.MinText(Direction)));
  Edit2->setText(QString::fromStdString(Model.MaxText(Direction)));
}

std::string TKnotParameterisationForm::Button1Click() {
  // Accept reports through Failed which text it refused: 1 puts the focus in the "From" box, 2 in
  // the "to" box. With 0 the focus stays where it was.
  int Failed = 0;
  try {
    Model.Accept(ComboBox1->currentIndex(), Edit1->text().toStdString(), Edit2->text().toStdString(), Failed);
  } catch (const std::exception& E) {
    if (Failed == 1) Edit1->setFocus();
    if (Failed == 2) Edit2->setFocus();
    return E.what();
  }
  // Reached only when Accept did not throw, so a refused range can't close the dialog.
  accept();
  return "";
}

// ---- knot value

TKnotValueForm::TKnotValueForm(QWidget* AParent) : QDialog(AParent) {
  KnotFormLook(*this, "TKNOTVALUEFORM", "Insert Knot", 298, 76);
  auto* Layout = new QVBoxLayout(this);
  auto* Row = new QHBoxLayout();
  Row->addWidget(new QLabel("Direction:", this));
  ComboBox2 = new QComboBox(this);
  ComboBox2->setObjectName("ComboBox2");
  Row->addWidget(ComboBox2);
  Row->addWidget(new QLabel("at", this));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(true);
  // NoInsert keeps typed text from becoming a row when Enter is pressed. The rows thus stay in
  // step with Model.Items, which matters because ComboBox1Select passes the row number to the
  // model.
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setMinimumWidth(120);
  Row->addWidget(ComboBox1, 1);
  Layout->addLayout(Row);
  Layout->addLayout(KnotFormButtons(*this, Button1, Button2));
  connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int) { ComboBox2Change(); });
  // activated and textEdited are emitted for user actions and not for changes made by code. That
  // separates a picked knot from a typed one, and the texts the handlers write back do not call
  // them again. The line edit exists only once setEditable(true) has run.
  connect(ComboBox1, &QComboBox::activated, this, [this](int Index) { ComboBox1Select(Index); });
  connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& T) { ComboBox1Change(T); });
  connect(Button1, &QPushButton::clicked, this, [this] { ShowKnotFormError(Button1Click()); });
}

void TKnotValueForm::LoadInfo(TBSplineSurface& ASurface, TTType ADirection, int AOption) {
  Model.LoadInfo(ASurface, ADirection, AOption);
  // The caption comes from the model after it has received AOption, and replaces the title set by
  // the constructor.
  setWindowTitle(QString::fromStdString(Model.Caption()));
  FillDirections(ComboBox2, Model.Directions(), Model.DirectionIndex(), true);
  ListKnots(Model.FDirection);
}

void TKnotValueForm::LoadInfo(TBSpline& ACurve, int AOption) {
  Model.LoadInfo(ACurve, AOption);
  setWindowTitle(QString::fromStdString(Model.Caption()));
  FillDirections(ComboBox2, Model.Directions(), 0, false);
  // The curve's knots are listed under ttT, the one direction used for curves in these forms.
  ListKnots(ttT);
}

// Rebuilds the value box from the model's items, in the model's order, and leaves it without a
// selection or text. Anything picked or typed for the previous direction is therefore gone from
// the box.
void TKnotValueForm::ListKnots(TTType ADirection) {
  Model.ListKnots(ADirection);
  FUpdating = true;
  const QSignalBlocker Block(ComboBox1);
  ComboBox1->clear();
  for (const TKnotListItem& Item : Model.Items()) ComboBox1->addItem(QString::fromStdString(Item.Label), Item.LastIndex);
  // Adding the first item makes it current, so the selection and the text are cleared after the
  // loop. Otherwise the first knot would look like the user's choice.
  ComboBox1->setCurrentIndex(-1);
  ComboBox1->setEditText(QString());
  // An editable combo box has a completer by default, which could extend a typed number to the
  // label of a listed knot.
  ComboBox1->setCompleter(nullptr);
  FUpdating = false;
}

void TKnotValueForm::ComboBox2Change() { ListKnots(Model.DirectionAt(ComboBox2->currentIndex())); }

void TKnotValueForm::ComboBox1Select(int Index) {
  // A negative index means no row, so neither the text nor the model is changed.
  if (Index < 0) return;
  int Removed = 0;
  // The row's label is reduced to its number for display. The model gets the row, not this text,
  // so the rounding of a label does not reach the chosen knot.
  const std::string Text = TKnotValueModel::StripIndex(ComboBox1->itemText(Index).toStdString(), Removed);
  {
    const QSignalBlocker Block(ComboBox1);
    ComboBox1->setEditText(QString::fromStdString(Text).trimmed());
  }
  // The direction is stored before the row is selected, since a row number has a meaning only
  // within the list of one direction.
  Model.FDirection = Model.DirectionAt(ComboBox2->currentIndex());
  Model.Select(Index);
}

void TKnotValueForm::ComboBox1Change(const QString& Text) {
  if (FUpdating) return;
  // Told to the model on each user edit, before the early return below, so that ordinary typing
  // without an index part also replaces an earlier pick.
  Model.TextChanged();
  int Removed = 0;
  const std::string Stripped = TKnotValueModel::StripIndex(Text.toStdString(), Removed);
  if (Removed == 0) return;
  QLineEdit* Edit = ComboBox1->lineEdit();
  // setText moves the caret to the end, so its place is saved and shifted by the number of
  // characters removed. With the caret at 9 and 4 characters removed it lands at 5; with the caret
  // at 2 the result would be -2 and is held at 0.
  const int Caret = Edit->cursorPosition();
  const QSignalBlocker Block(ComboBox1);
  Edit->setText(QString::fromStdString(Stripped));
  Edit->setCursorPosition(std::max(0, Caret - Removed));
}

// Input can be refused in two ways: an exception, which also moves the focus to the value box, or
// a message returned by the model. In both cases the text goes back to the caller and accept is
// not called.
std::string TKnotValueForm::Button1Click() {
  std::string Message;
  try {
    Message = Model.Accept(ComboBox2->currentIndex(), ComboBox1->currentText().toStdString());
  } catch (const std::exception& E) {
    ComboBox1->setFocus();
    return E.what();
  }
  if (Message.empty()) accept();
  return Message;
}

// ---- raise degree

TKnotRaiseDegreeForm::TKnotRaiseDegreeForm(QWidget* AParent) : QDialog(AParent) {
  KnotFormLook(*this, "TKNOTRAISEDEGREEFORM", "Raise Knot Order (Degree+1)", 298, 77);
  auto* Layout = new QVBoxLayout(this);
  auto* Row = new QHBoxLayout();
  Row->addWidget(new QLabel("Direction:", this));
  ComboBox2 = new QComboBox(this);
  ComboBox2->setObjectName("ComboBox2");
  Row->addWidget(ComboBox2);
  Row->addWidget(new QLabel("at", this));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setMinimumWidth(60);
  Row->addWidget(ComboBox1, 1);
  Layout->addLayout(Row);
  auto* Labels = new QHBoxLayout();
  Label3 = new QLabel("Current Order:", this);
  Label3->setObjectName("Label3");
  Label4 = new QLabel("Current Order:", this);
  Label4->setObjectName("Label4");
  Labels->addWidget(Label3);
  Labels->addWidget(Label4);
  Labels->addStretch(1);
  Layout->addLayout(Labels);
  Layout->addLayout(KnotFormButtons(*this, Button1, Button2));
  connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int) { ComboBox2Change(); });
  // No error message is wired here, unlike in the other two forms: the order is chosen from a
  // fixed list, not typed.
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TKnotRaiseDegreeForm::ListOrders(TTType ADirection) {
  const QSignalBlocker Block(ComboBox1);
  ComboBox1->clear();
  for (int Order : Model.Orders(ADirection)) ComboBox1->addItem(QString::number(Order));
  // Preselects the first order offered. With an empty list the index is -1, and Button1Click
  // passes that on to the model.
  ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
}

void TKnotRaiseDegreeForm::LoadInfo(TBSplineSurface& ASurface, TTType ADirection) {
  Model.LoadInfo(ASurface, ADirection);
  FillDirections(ComboBox2, Model.Directions(), Model.DirectionIndex(), true);
  ListOrders(Model.FDirection);
  Label3->setText(QString::fromStdString(Model.Label3()));
  Label4->setText(QString::fromStdString(Model.Label4()));
  // A surface uses both order labels, while the curve overload hides the second. Visibility is set
  // in both overloads, so a form can be loaded again for the other kind.
  Label4->setVisible(true);
}

void TKnotRaiseDegreeForm::LoadInfo(TBSpline& ACurve) {
  Model.LoadInfo(ACurve);
  FillDirections(ComboBox2, Model.Directions(), 0, false);
  Label3->setText(QString::fromStdString(Model.Label3()));
  Label4->setVisible(false);
  ListOrders(ttT);
}

void TKnotRaiseDegreeForm::ComboBox2Change() {
  // The direction is written to the model at once, not on OK. The order list is then rebuilt for
  // it, which resets the choice to the first row.
  Model.FDirection = Model.DirectionAt(ComboBox2->currentIndex());
  ListOrders(Model.FDirection);
}

void TKnotRaiseDegreeForm::Button1Click() {
  // The model receives row numbers and turns them into direction and order itself, so the rows
  // must stay in the order in which the model listed them.
  Model.Accept(ComboBox2->currentIndex(), ComboBox1->currentIndex());
  accept();
}

// ---- execute routines

bool ExecuteKnotParameterisationDialog(TTType& ADirection, double& AMin, double& AMax, TBSplineSurface& ASurface) {
  TKnotParameterisationForm Form;
  Form.LoadInfo(ADirection, ASurface);
  if (Form.exec() != QDialog::Accepted) return false;
  // The form is a local object and exec only hides it, so its model can still be read here. After
  // Cancel the early return leaves the caller's three variables as they were.
  ADirection = Form.Model.FDirection;
  AMin = Form.Model.FMinT;
  AMax = Form.Model.FMaxT;
  return true;
}

bool ExecuteKnotParameterisationDialog(double& AMin, double& AMax, TBSpline& ACurve) {
  TKnotParameterisationForm Form;
  Form.LoadInfo(ACurve);
  if (Form.exec() != QDialog::Accepted) return false;
  AMin = Form.Model.FMinT;
  AMax = Form.Model.FMaxT;
  return true;
}

bool ExecuteKnotValueDialog(TBSplineSurface& ASurface, int AOption, TTType& ADirection, double& AKnot) {
  TKnotValueForm Form;
  Form.LoadInfo(ASurface, ADirection, AOption);
  const bool Ok = Form.exec() == QDialog::Accepted;
  // Copied back after Cancel too, so the caller has to test the returned flag before using the
  // knot.
  ADirection = Form.Model.FDirection;
  AKnot = Form.Model.FKnot;
  return Ok;
}

bool ExecuteKnotValueDialog(TBSpline& ACurve, int AOption, double& AKnot) {
  TKnotValueForm Form;
  Form.LoadInfo(ACurve, AOption);
  const bool Ok = Form.exec() == QDialog::Accepted;
  AKnot = Form.Model.FKnot;
  return Ok;
}

bool ExecuteKnotRaiseDegreeDialog(TBSplineSurface& ASurface, TTType& ADirection, int& AOrder) {
  TKnotRaiseDegreeForm Form;
  Form.LoadInfo(ASurface, ADirection);
  const bool Ok = Form.exec() == QDialog::Accepted;
  // ComboBox2Change writes the direction into the model immediately. A user who switches direction
  // and then cancels therefore still changes ADirection, although the result is false.
  ADirection = Form.Model.FDirection;
  AOrder = Form.Model.FOrder;
  return Ok;
}

bool ExecuteKnotRaiseDegreeDialog(TBSpline& ACurve, int& AOrder) {
  TKnotRaiseDegreeForm Form;
  Form.LoadInfo(ACurve);
  const bool Ok = Form.exec() == QDialog::Accepted;
  AOrder = Form.Model.FOrder;
  return Ok;
}

// Fills the shared hook table with the curve overloads; the surface overloads are not part of it.
// The lambdas adapt the argument order and turn ASubdivide into the option number: true gives 1, a
// split, and false gives 0, an insertion.
void RegisterKnotDialogs() {
  TBSplineCurveHooks& Hooks = BSplineCurveHooks();
  Hooks.KnotValueDialog = [](TBSpline& ACurve, bool ASubdivide, double& AValue) {
    return ExecuteKnotValueDialog(ACurve, ASubdivide ? 1 : 0, AValue);
  };
  Hooks.KnotParameterisationDialog = [](TBSpline& ACurve, double& AFrom, double& ATo) {
    return ExecuteKnotParameterisationDialog(AFrom, ATo, ACurve);
  };
  Hooks.RaiseDegreeDialog = [](TBSpline& ACurve, int& AOrder) { return ExecuteKnotRaiseDegreeDialog(ACurve, AOrder); };
}

} // namespace hulvane
