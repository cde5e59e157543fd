/*
 * Shows three lists describing an undo manager's state and links the window's life to that
 * manager. UpdateForm pulls the lines from the manager, and the resize handler places the lists.
 * Either side can end the link: the manager through ReleaseManager, the window through Detach.
 */
#include "model/ui/UndoInformationForm.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QResizeEvent>

namespace hulvane {

namespace {

void FillUndoListBox(QListWidget* ListBox, const TUndoStrings& Lines) {
  ListBox->clear();
  for (const std::string& Line : Lines) ListBox->addItem(QString::fromStdString(Line));
}

} // namespace

TUndoInformationForm::TUndoInformationForm(TUndoManager* AManager, QWidget* AParent)
    : QWidget(AParent, Qt::Tool | Qt::WindowStaysOnTopHint), FManager(AManager) {
  setObjectName("UndoInformationForm");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Undo Debug Information");
  UndoListBox = new QListWidget(this);
  UndoListBox->setObjectName("UndoListBox");
  RedoListBox = new QListWidget(this);
  RedoListBox->setObjectName("RedoListBox");
  PRMListBox = new QListWidget(this);
  PRMListBox->setObjectName("PRMListBox");
  resize(450, 200);
}

TUndoInformationForm::~TUndoInformationForm() { Detach(); }

// The pointer is cleared before the manager is told, so a nested or second call does nothing.
// Closing relies on this: closeEvent detaches first and the destructor calls Detach again.
void TUndoInformationForm::Detach() {
  TUndoManager* Manager = FManager;
  FManager = nullptr;
  if (Manager != nullptr) Manager->InformationFormClosed(this);
}

void TUndoInformationForm::ShowForm() {
  show();
  raise();
}

void TUndoInformationForm::UpdateForm() {
  // Once detached, the lists keep the lines they last showed.
  if (FManager == nullptr) return;
  TUndoStrings Lines;
  FManager->UndoStackDefinition(Lines);
  FillUndoListBox(UndoListBox, Lines);
  FManager->RedoStackDefinition(Lines);
  FillUndoListBox(RedoListBox, Lines);
  FManager->PRMStackDefinition(Lines);
  FillUndoListBox(PRMListBox, Lines);
}

QRect TUndoInformationForm::ListRect(int Index, const QSize& ClientSize) {
  // At the initial width of 450, W is (450 - 6) / 3 = 148, so the lists start at 0, 150 and 300
  // and the last one ends at 448.
  const int W = (ClientSize.width() - 6) / 3;
  return QRect(Index * (W + 2), 0, W, ClientSize.height());
}

void TUndoInformationForm::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  UndoListBox->setGeometry(ListRect(0, size()));
  RedoListBox->setGeometry(ListRect(1, size()));
  PRMListBox->setGeometry(ListRect(2, size()));
}

void TUndoInformationForm::closeEvent(QCloseEvent* Event) {
  // WA_DeleteOnClose deletes the window only after the close is accepted, so detaching here keeps
  // the manager from using it in between.
  Detach();
  QWidget::closeEvent(Event);
}

void InstallUndoInformationForm() {
  RegisterUndoInformationForm(
      [](TUndoManager& AManager) -> IUndoInformationForm* { return new TUndoInformationForm(&AManager); });
}

} // namespace hulvane
