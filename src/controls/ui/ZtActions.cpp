/*
 * Connects Qt's QAction with the program's own actions in both directions. A platform action wraps
 * a QAction and passes its checked and enabled changes to linked items, while a binding is a
 * QAction that copies the state of one program action and runs it when triggered. The first
 * binding made while an application exists installs an application-wide key filter and makes the
 * focus widget the target of actions. The filter walks one shared list of live bindings, which the
 * binding's constructor and destructor keep current.
 */
#include "controls/ui/ZtActions.h"

#include "foundation/ui/ZtExceptionHandling.h"

#include <algorithm>
#include <vector>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace hulvane {

namespace {

QString BindingText(const std::string& Text) { return QString::fromUtf8(Text.data(), qsizetype(Text.size())); }

// The live bindings, for the shortcut filter.
std::vector<TZtActionBinding*>& LiveBindings() {
  static std::vector<TZtActionBinding*> Bindings;
  return Bindings;
}

// Lets the shortcuts of bound actions go before the focus widget's own handling of the same
// keys: the focus widget is asked first whether it wants a key as a shortcut (a line edit wants
// Ctrl+C); the filter answers no for the keys of enabled bound actions of its window.
class TZtShortcutPriority : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::ShortcutOverride) return false;
    auto* Widget = qobject_cast<QWidget*>(Watched);
    if (!Widget) return false;
    const auto* Key = static_cast<QKeyEvent*>(Event);
    // This holds a single key combination, so a two-step shortcut such as "Ctrl+K, Ctrl+C" never
    // equals it and is left to Qt's usual handling.
    const QKeySequence Pressed(Key->keyCombination());
    for (TZtActionBinding* Binding : LiveBindings()) {
      if (!Binding->isEnabled() || Binding->shortcut() != Pressed) continue;
      for (QObject* Owner : Binding->associatedObjects()) {
        auto* OwnerWidget = qobject_cast<QWidget*>(Owner);
        if (OwnerWidget && OwnerWidget->window() == Widget->window()) {
          // An ignored ShortcutOverride lets Qt go on to try its shortcuts; returning true keeps
          // the event from the focus widget, which could otherwise accept it and take the key.
          Event->ignore();
          return true;
        }
      }
    }
    return false;
  }
};

void InstallActionRouting() {
  static QPointer<QObject> Filter;
  // Each binding calls this, but the work is done once per application. The filter is the
  // application's child, so the QPointer turns null when the application goes and a later one gets
  // a new filter.
  if (Filter || !QCoreApplication::instance()) return;
  Filter = new TZtShortcutPriority(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(Filter);
  SetActionTargetFinder(&FocusedActionTarget);
}

QLineEdit* LineEditOf(QWidget* Widget) {
  if (auto* Edit = qobject_cast<QLineEdit*>(Widget)) return Edit;
  // Null for a combo box that is not editable, in which case Perform goes on to its text edit
  // cases.
  if (auto* Combo = qobject_cast<QComboBox*>(Widget)) return Combo->lineEdit();
  if (qobject_cast<QAbstractSpinBox*>(Widget)) return Widget->findChild<QLineEdit*>();
  return nullptr;
}

} // namespace

// ---- platform action over a QAction ------------------------------------------------------------

TQtPlatformAction::TQtPlatformAction(QAction* AAction, int32_t AImageIndex)
    : FAction(AAction), FImageIndex(AImageIndex), FLinks(std::make_unique<TZtActionLinks>()) {
  if (!FAction) return;
  FChecked = FAction->isChecked();
  FEnabled = FAction->isEnabled();
  FChanged = QObject::connect(FAction, &QAction::changed, [this] {
    // QAction emits changed for text, icon and tip edits too, so the stored pair lets only real
    // state changes through. It is renewed before StateChanged, so a change made by a receiver is
    // compared with the new values.
    if (FAction->isChecked() == FChecked && FAction->isEnabled() == FEnabled) return;
    FChecked = FAction->isChecked();
    FEnabled = FAction->isEnabled();
    FLinks->StateChanged();
  });
  FDestroyed = QObject::connect(FAction, &QObject::destroyed, [this] {
    // The links let go of this platform action; items read their own fields from now on.
    FLinks = std::make_unique<TZtActionLinks>();
  });
}

TQtPlatformAction::~TQtPlatformAction() {
  QObject::disconnect(FChanged);
  QObject::disconnect(FDestroyed);
}

std::string TQtPlatformAction::Caption() const { return FAction ? FAction->text().toStdString() : ""; }

std::string TQtPlatformAction::Hint() const {
  if (!FAction) return "";
  std::string Hint = FAction->toolTip().toStdString();
  if (!FAction->statusTip().isEmpty()) Hint += "|" + FAction->statusTip().toStdString();
  return Hint;
}

bool TQtPlatformAction::Checked() const { return FAction && FAction->isChecked(); }
bool TQtPlatformAction::Enabled() const { return FAction && FAction->isEnabled(); }

bool TQtPlatformAction::Execute() {
  if (!FAction || !FAction->isEnabled()) return false;
  FAction->trigger();
  return true;
}

// ---- the focus widget as target ----------------------------------------------------------------

void TZtWidgetTarget::Perform(TZtEditMessage Message) {
  QWidget* W = FWidget;
  if (!W) return;
  // Asked first, so a widget with its own Perform gets the message even if it is also a line edit
  // or text edit.
  if (auto* Own = dynamic_cast<IZtActionTarget*>(W)) {
    Own->Perform(Message);
  } else if (QLineEdit* Edit = LineEditOf(W)) {
    switch (Message) {
    case emCopy: Edit->copy(); break;
    case emPaste: Edit->paste(); break;
    // Without a selection del() would remove the character after the cursor, hence the test.
    case emClear:
      // The clear message deletes the selection only.
      if (Edit->hasSelectedText()) Edit->del();
      break;
    }
  } else if (auto* Text = qobject_cast<QTextEdit*>(W)) {
    switch (Message) {
    case emCopy: Text->copy(); break;
    case emPaste: Text->paste(); break;
    // textCursor() returns a copy, but the copy edits the widget's own document.
    case emClear: Text->textCursor().removeSelectedText(); break;
    }
  } else if (auto* Plain = qobject_cast<QPlainTextEdit*>(W)) {
    switch (Message) {
    case emCopy: Plain->copy(); break;
    case emPaste: Plain->paste(); break;
    case emClear: Plain->textCursor().removeSelectedText(); break;
    }
  }
}

std::unique_ptr<IZtActionTarget> FocusedActionTarget() {
  QWidget* Focus = QApplication::focusWidget();
  if (!Focus) return nullptr;
  return std::make_unique<TZtWidgetTarget>(Focus);
}

// ---- bindings ----------------------------------------------------------------------------------

class TZtActionBinding::TBindingLink : public TZtActionLink {
public:
  TBindingLink(TZtActionBinding* ABinding, TZtCustomAction* AAction)
      : TZtActionLink(AAction), FBinding(ABinding) {}
  void StateChanged() override { FBinding->UpdateFromAction(); }
  void ActionDestroyed() override {
    ForgetAction();
    // With the pointer null, UpdateFromAction and the triggered handler return at once, and the
    // disabled state makes the shortcut filter pass this binding by.
    FBinding->FZtAction = nullptr;
    FBinding->setEnabled(false);
  }

private:
  TZtActionBinding* FBinding;
};

TZtActionBinding::TZtActionBinding(TZtCustomAction& AAction, QWidget* AWidget)
    : QAction(AWidget), FZtAction(&AAction), FLink(std::make_unique<TBindingLink>(this, &AAction)) {
  InstallActionRouting();
  LiveBindings().push_back(this);
  setShortcutContext(Qt::WindowShortcut);
  UpdateFromAction();
  if (AWidget) AWidget->addAction(this);
  QObject::connect(this, &QAction::triggered, this, Guarded([this] {
    if (!FZtAction) return;
    FZtAction->Update();
    FZtAction->Execute();
  }));
}

// The filter dereferences each entry of the list on a key press, so a binding must not stay in it
// after its end.
TZtActionBinding::~TZtActionBinding() { std::erase(LiveBindings(), this); }

void TZtActionBinding::UpdateFromAction() {
  if (!FZtAction) return;
  setText(BindingText(FZtAction->Caption()));
  setShortcut(QKeySequence(BindingText(FZtAction->ShortCut()), QKeySequence::PortableText));
  const std::string& Hint = FZtAction->Hint();
  // "Copy|Copies the selection" gives the tool tip "Copy" and the status tip "Copies the
  // selection". Without a bar, Bar is npos and both tips get the whole hint.
  const size_t Bar = Hint.find('|');
  setToolTip(BindingText(Hint.substr(0, Bar)));
  setStatusTip(BindingText(Bar == std::string::npos ? Hint : Hint.substr(Bar + 1)));
  // Once checkable, the binding stays so, and an action that goes from checked to unchecked still
  // shows an empty check mark. An action not yet seen checked leaves it a plain command.
  setCheckable(FZtAction->Checked() || isCheckable());
  setChecked(FZtAction->Checked());
  setEnabled(FZtAction->Enabled());
}

} // namespace hulvane
