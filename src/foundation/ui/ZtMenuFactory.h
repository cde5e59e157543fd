#pragma once
// Adds items to pop-up menus and sub-menus.
#include <functional>
#include <string>

class QAction;
class QMenu;
class QObject;

namespace hulvane {

using TZtMenuEvent = std::function<void()>;

class TZtMenuFactory {
public:
  // Items go into the pop-up menu (not owned).
  explicit TZtMenuFactory(QMenu* popupMenu) : FPopupMenu(popupMenu) {}
  // Items go into the sub-items of the menu item (not owned); its sub-menu is made when missing.
  explicit TZtMenuFactory(QAction* menuItem) : FMenuItem(menuItem) {}

  // The new item with the caption and the click handler; nullptr when the factory has no menu.
  QAction* Add(const std::string& caption, TZtMenuEvent event);

private:
  QMenu* FPopupMenu = nullptr;
  QAction* FMenuItem = nullptr;
};

// A new item owned by the owner, with the caption and click handler, not inserted into any menu.
QAction* CreateMenuItem(const std::string& caption, QObject* owner, TZtMenuEvent event);

} // namespace hulvane
