/*
 * Builds the grouped tool bar of the analysis windows: a bar is made first, then groups are laid
 * on it from left to right, then buttons are placed in a group by coordinates relative to it.
 */
#include "analysis/ui/AnalysisToolbar.h"

#include <QAction>

#include "controls/ui/ZtToolbar.h"

namespace hulvane {

TZtToolbar* NewAnalysisToolbar(QWidget& AParent) {
  auto* Toolbar = new TZtToolbar(&AParent);
  Toolbar->setObjectName("ZtToolbar1");
  Toolbar->setMinimumHeight(AnalysisToolbarHeight);
  return Toolbar;
}

TZtToolbarGroup* AddToolbarGroup(TZtToolbar& AToolbar, const char* ACaption, int AWidth) {
  // The next group starts two pixels past the rightmost one: after a group of width 250 at x 2,
  // that is 2 + 250 + 2 = 254.
  int Left = 2;
  for (QObject* Child : AToolbar.children())
    if (auto* Group = dynamic_cast<TZtToolbarGroup*>(Child)) Left = std::max(Left, Group->x() + Group->width() + 2);
  auto* Group = new TZtToolbarGroup(&AToolbar);
  Group->SetCaption(ACaption);
  Group->SetBounds(Left, 2, AWidth, AnalysisToolbarHeight - 5);
  return Group;
}

TZtToolbarButton* AddToolbarButton(TZtToolbarGroup& AGroup, QAction* AAction, int ALeft, int ATop) {
  auto* Button = new TZtToolbarButton(&AGroup);
  Button->SetButtonType(tbSmallButtonCaption);
  Button->SetAction(AAction);
  Button->move(ALeft, ATop);
  if (!AAction->objectName().isEmpty()) Button->setObjectName(AAction->objectName() + "Button");
  return Button;
}

QAction* MakeWindowAction(QObject* AOwner, const char* ACaption, std::function<void()> AHandler) {
  auto* Action = new QAction(QString::fromUtf8(ACaption), AOwner);
  QObject::connect(Action, &QAction::triggered, AOwner, [H = std::move(AHandler)] { H(); });
  return Action;
}

} // namespace hulvane
