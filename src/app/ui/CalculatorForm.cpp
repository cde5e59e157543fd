/*
 * Lets the user type an expression, evaluates it on the active document and logs the result in a
 * console control. A click on the button, a choice from the drop-down list and the Return key all
 * end in TCalculatorForm::Calculate, which passes the list's items to the free function Calculate
 * and adds what that appended. The document is asked for anew at each evaluation through a
 * callback. One shared window is tracked by a pointer that empties itself when the window is
 * closed.
 */
#include "app/ui/CalculatorForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "app/ToolWindowRules.h"
#include "controls/ui/Command.h"
#include "controls/ui/ZtDockPanel.h"
#include "foundation/ui/ZtExceptionHandling.h"

namespace hulvane {

namespace {

// QPointer turns null when the window is deleted, so closing it never leaves a dangling pointer
// here.
QPointer<TCalculatorForm>& CalculatorFormPointer() {
  static QPointer<TCalculatorForm> Form;
  return Form;
}

// A function-local static, so the source can be set before a window exists.
std::function<TGeometryInterface*()>& CalculatorDocumentSource() {
  static std::function<TGeometryInterface*()> Source;
  return Source;
}

} // namespace

TCalculatorForm::TCalculatorForm(std::function<TGeometryInterface*()> AActiveDocument, QWidget* AParent)
    : QDockWidget(AParent), FActiveDocument(std::move(AActiveDocument)) {
  setObjectName("CalculatorForm");
  setWindowTitle("Calculator");
  // Closing destroys the window and its history with it; the next GetCalculatorForm starts with an
  // empty list.
  setAttribute(Qt::WA_DeleteOnClose);
  setFloating(true);
  QFont Small = font();
  Small.setPixelSize(11);
  setFont(Small);
  auto* Panel = new TZtDockPanel(this);
  auto* Layout = new QVBoxLayout(Panel);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  auto* Top = new QWidget(Panel);
  Top->setObjectName("Panel1");
  Top->setFixedHeight(33);
  auto* TopLayout = new QHBoxLayout(Top);
  TopLayout->setContentsMargins(4, 4, 4, 4);
  FCalculate = new QToolButton(Top);
  FCalculate->setObjectName("SpeedButton1");
  FCalculate->setText("Calculate");
  FCalculate->setAutoRaise(true);
  FCalculate->setFixedWidth(100);
  FComboBox = new QComboBox(Top);
  FComboBox->setObjectName("ComboBox1");
  FComboBox->setEditable(true);
  // The history grows only by expressions that evaluated.
  FComboBox->setInsertPolicy(QComboBox::NoInsert);
  FClear = new QToolButton(Top);
  FClear->setObjectName("SpeedButton2");
  FClear->setAutoRaise(true);
  FClear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
  FClear->setToolTip("Clear");
  TopLayout->addWidget(FCalculate);
  TopLayout->addWidget(FComboBox, 1);
  TopLayout->addWidget(FClear);
  FConsole = new TVCLConsole(Panel);
  FConsole->setObjectName("VCLConsole1");
  QFont System = FConsole->font();
  System.setPixelSize(13);
  FConsole->setFont(System);
  Layout->addWidget(Top);
  Layout->addWidget(FConsole, 1);
  resize(459, 228);
  connect(FCalculate, &QToolButton::clicked, this, Guarded([this] { Calculate(); }));
  // Choosing from the history evaluates at once; Return in the edit is taken before the combo
  // box sees it (which would choose a matching item and evaluate a second time).
  connect(FComboBox, qOverload<int>(&QComboBox::activated), this, Guarded([this](int) { Calculate(); }));
  // The combo box has the focus and hands its keys to its edit directly, past any filter on the
  // edit: the filter sits on both.
  FComboBox->installEventFilter(this);
  // The edit exists only because setEditable(true) was called above; before that lineEdit() is
  // null.
  FComboBox->lineEdit()->installEventFilter(this);
  connect(FClear, &QToolButton::clicked, this, [this] { FConsole->Clear(); });
}

bool TCalculatorForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if ((AWatched == FComboBox || AWatched == FComboBox->lineEdit()) && AEvent->type() == QEvent::KeyPress) {
    const int Key = static_cast<QKeyEvent*>(AEvent)->key();
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
      Calculate();
      // True marks the key as handled, so neither the combo box nor its edit receives it.
      return true;
    }
  }
  return QDockWidget::eventFilter(AWatched, AEvent);
}

void TCalculatorForm::Calculate() {
  std::vector<std::string> History;
  for (int I = 0; I < FComboBox->count(); ++I) History.push_back(FComboBox->itemText(I).toStdString());
  // Items from this index on are new; the ones before it are already in the combo box.
  const size_t Before = History.size();
  const QString Expression = FComboBox->currentText();
  // The qualified name reaches the free function; the plain one would find this method. If
  // evaluation raises, the lines below are skipped and the combo box stays as it was.
  hulvane::Calculate(FActiveDocument ? FActiveDocument() : nullptr, Expression.toStdString(), History, *FConsole);
  for (size_t I = Before; I < History.size(); ++I) FComboBox->addItem(QString::fromStdString(History[I]));
  // Adding the first item to an empty combo box selects it and can change the edit, so the typed
  // text is put back.
  FComboBox->setEditText(Expression);
}

TCalculatorForm* GetCalculatorForm() {
  QPointer<TCalculatorForm>& Form = CalculatorFormPointer();
  // The window receives a copy of the source, so a source set later reaches only windows made
  // after that.
  if (Form.isNull()) Form = new TCalculatorForm(CalculatorDocumentSource());
  return Form.data();
}

TCalculatorForm* CalculatorFormInstance() { return CalculatorFormPointer().data(); }

// Call this before the first GetCalculatorForm; with an empty source the window finds no document
// and reports the calculator as unavailable.
void SetCalculatorDocumentSource(std::function<TGeometryInterface*()> ASource) {
  CalculatorDocumentSource() = std::move(ASource);
}

} // namespace hulvane
