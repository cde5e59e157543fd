#pragma once
// Context actions with Qt: a QAction as the platform action a context action wraps, and the
// QAction that shows one of the program's display-free actions (the copy, paste and delete
// actions among them) in a window, with its shortcut and states, running it on the focus widget.
#include <memory>

#include <QAction>
#include <QPointer>

#include "controls/ZtActions.h"

class QWidget;

namespace hulvane {

// A QAction as a platform action. Its checked and enabled changes reach the items that wrap it;
// when the QAction goes, they read their own fields again.
class TQtPlatformAction : public IZtPlatformAction {
public:
  // The image index is the action's place in the popup's image list (QAction has none).
  explicit TQtPlatformAction(QAction* AAction, int32_t AImageIndex = -1);
  ~TQtPlatformAction();
  TQtPlatformAction(const TQtPlatformAction&) = delete;
  TQtPlatformAction& operator=(const TQtPlatformAction&) = delete;

  QAction* Action() const { return FAction; }
  std::string Caption() const override;
  int32_t ImageIndex() const override { return FImageIndex; }
  // The tool tip, then "|" and the status tip when there is one.
  std::string Hint() const override;
  bool Checked() const override;
  bool Enabled() const override;
  bool Execute() override;
  void AddLink(TZtActionLink* Link) override { FLinks->Add(Link); }
  void RemoveLink(TZtActionLink* Link) override { FLinks->Remove(Link); }

private:
  QPointer<QAction> FAction;
  int32_t FImageIndex;
  bool FChecked = false;
  bool FEnabled = true;
  QMetaObject::Connection FChanged;
  QMetaObject::Connection FDestroyed;
  std::unique_ptr<TZtActionLinks> FLinks;
};

// The focus widget as the target of an action: copy, paste and clear reach a line edit (also
// inside a spin box or an editable combo box) or a text edit; a widget that implements
// IZtActionTarget itself (the grids) gets the message; other widgets ignore it.
class TZtWidgetTarget : public IZtActionTarget {
public:
  explicit TZtWidgetTarget(QWidget* AWidget) : FWidget(AWidget) {}
  QWidget* Widget() const { return FWidget; }
  void Perform(TZtEditMessage Message) override;

private:
  QPointer<QWidget> FWidget;
};

// The widget with the keyboard focus as an action target; none without one.
std::unique_ptr<IZtActionTarget> FocusedActionTarget();

// A QAction showing a display-free action in a window: caption, shortcut, tips, checked and
// enabled states follow the action, and triggering runs it (an action without a handler runs on
// the focus widget). Its shortcut goes before the focus widget's own use of the key, as an
// action list's shortcut does, so that a handler of Ctrl+C sees the key before a line edit.
class TZtActionBinding : public QAction {
public:
  // Added to the widget's actions; the action must outlive the binding or tell it (its links).
  TZtActionBinding(TZtCustomAction& AAction, QWidget* AWidget);
  ~TZtActionBinding() override;

  TZtCustomAction* ZtAction() const { return FZtAction; }
  // Takes the action's caption, shortcut, tips and states.
  void UpdateFromAction();

private:
  class TBindingLink;
  TZtCustomAction* FZtAction;
  std::unique_ptr<TBindingLink> FLink;
};

} // namespace hulvane
