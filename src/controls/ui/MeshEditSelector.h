#pragma once
// A small picture of a point mesh as a grid of U lines (vertical) and V lines (horizontal); in
// the U or V view the selected line is thick, and a click reports the nearest line and where a
// new one would be inserted. The mesh edit frames pick rows and columns with it.
#include <functional>

#include "controls/MeshEditSelector.h"
#include "controls/ui/ZtControls.h"

namespace hulvane {

class TMeshEditSelector;

using TMeshSelectEvent = std::function<void(TMeshEditSelector* Sender, TMeshEditSelectorView GridDirection,
                                            int GridIndex, int InsertIndex)>;

class TMeshEditSelector : public TZtBorderControl {
public:
  // 80 x 80 pixels on white.
  explicit TMeshEditSelector(QWidget* AParent = nullptr);

  TMeshEditSelectorView GridView() const { return FState.GridView(); }
  void SetGridView(TMeshEditSelectorView Value);
  int GridUCount() const { return FState.GridUCount(); }
  void SetGridUCount(int Value);
  int GridVCount() const { return FState.GridVCount(); }
  void SetGridVCount(int Value);
  int GridUSelected() const { return FState.GridUSelected(); }
  void SetGridUSelected(int Value);
  int GridVSelected() const { return FState.GridVSelected(); }
  void SetGridVSelected(int Value);
  TColor GridColor() const { return FState.GridColor(); }
  void SetGridColor(TColor Value);
  // The grid of the last paint: the client area 20 pixels in from every side.
  TRect GridRect() const { return FGridRect; }

  QSize sizeHint() const override { return {80, 80}; }

  TMeshSelectEvent OnMeshSelect;

protected:
  void Paint(QPainter& Canvas) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void changeEvent(QEvent* Event) override;

private:
  void Accepted(bool Changed);
  TMeshEditSelectorState FState;
  TRect FGridRect;
};

} // namespace hulvane
