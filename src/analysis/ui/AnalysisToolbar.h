#pragma once
// The grouped tool bar of the analysis windows: captioned groups laid side by side, holding
// small captioned buttons bound to the window's actions and panels of parameter controls.
#include <functional>

class QAction;
class QObject;
class QWidget;

namespace hulvane {

class TZtToolbar;
class TZtToolbarButton;
class TZtToolbarGroup;

// The height every group's contents get below the caption.
constexpr int AnalysisToolbarHeight = 100;
// Rows of small buttons one above the other.
constexpr int AnalysisToolbarRowStep = 22;

TZtToolbar* NewAnalysisToolbar(QWidget& AParent);
// A group of the given width to the right of the groups already on the bar.
TZtToolbarGroup* AddToolbarGroup(TZtToolbar& AToolbar, const char* ACaption, int AWidth);
// A small captioned button at the place in the group; it follows the action and runs it.
TZtToolbarButton* AddToolbarButton(TZtToolbarGroup& AGroup, QAction* AAction, int ALeft, int ATop);
// An action of the window with its caption, running the handler when triggered.
QAction* MakeWindowAction(QObject* AOwner, const char* ACaption, std::function<void()> AHandler);

} // namespace hulvane
