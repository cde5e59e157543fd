/*
 * Creates menu actions and appends them to a pop-up menu or to an item's sub-menu.
 */
#include "foundation/ui/ZtMenuFactory.h"

#include <QAction>
#include <QMenu>

namespace hulvane {

QAction* CreateMenuItem(const std::string& caption, QObject* owner, TZtMenuEvent event) {
  auto* item = new QAction(QString::fromStdString(caption), owner);
  // With the item as context object the connection ends when the item is destroyed; an empty
  // handler is not connected.
  if (event) QObject::connect(item, &QAction::triggered, item, [event = std::move(event)] { event(); });
  return item;
}

QAction* TZtMenuFactory::Add(const std::string& caption, TZtMenuEvent event) {
  if (FPopupMenu) {
    QAction* item = CreateMenuItem(caption, FPopupMenu, std::move(event));
    FPopupMenu->addAction(item);
    return item;
  }
  if (FMenuItem) {
    auto* subMenu = FMenuItem->menu<QMenu*>();
    if (!subMenu) {
      // The sub-menu belongs to the item's owner, so it lives exactly as long as the item's menu.
      subMenu = new QMenu(qobject_cast<QWidget*>(FMenuItem->parent()));
      FMenuItem->setMenu(subMenu);
    }
    // The new item belongs to the parent of FMenuItem, not to the sub-menu that shows it.
    QAction* item = CreateMenuItem(caption, FMenuItem->parent(), std::move(event));
    subMenu->addAction(item);
    return item;
  }
  return nullptr;
}

} // namespace hulvane
