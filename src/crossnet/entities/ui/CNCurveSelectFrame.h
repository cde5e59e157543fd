#pragma once
// The side panel of the curve-picking creators (surface, loft, hull generator): the creator's
// title, the picked Crossnet curves with adding from a menu of the remaining ones and removing
// the chosen ones, the create button and "Cancel".
#include <memory>

#include <QWidget>

#include "crossnet/entities/GCNCurveSelector.h"
#include "model/GeometryMenu.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

namespace hulvane {

class TCNCurveSelectFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCNCurveSelectFrame(TGeoCNCurveSelector* ACreator, QWidget* AParent = nullptr);
  ~TCNCurveSelectFrame() override;

  // Title, create button and its state from the creator; the picks listed; nothing to remove.
  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }
  // The menu of the curves not yet picked, as the "Add" button shows it.
  void FillPopup();
  // Drops the chosen list entries from the picks.
  void RemoveChosen();

  TGeoCNCurveSelector* Creator() const { return FCreator; }

  QLabel* Title = nullptr;
  QGroupBox* SelectGroup = nullptr;
  QPushButton* AddButton = nullptr;
  QToolButton* RemoveButton = nullptr;
  QPushButton* CreateButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QListWidget* ListBox1 = nullptr;
  QMenu* PopupMenu1 = nullptr;

private:
  TGeoCNCurveSelector* FCreator;
  // The items behind the popup's actions, kept while the menu shows them.
  std::unique_ptr<TGMenuItem> FAvailable;
};

void RegisterCNCurveSelectFrame();

} // namespace hulvane
