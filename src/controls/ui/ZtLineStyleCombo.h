#pragma once
// A combo box offering the five pen styles, each with a sample line, optionally preceded by
// "By Layer" and able to show "<different>" when objects with different styles are edited
// together. The items and state rules live in controls/ZtLineStyleCombo.h.
#include <functional>

#include <QComboBox>

#include "controls/ZtLineStyleCombo.h"

namespace hulvane {

class TZtLineStyleComboBox : public QComboBox {
public:
  explicit TZtLineStyleComboBox(QWidget* AParent = nullptr);

  int PictureWidth() const { return FPictureWidth; }
  void SetPictureWidth(int Value); // only positive values are taken
  TPenStyle SelectedStyle() const { return FModel.SelectedStyle(); }
  void SetSelectedStyle(TPenStyle Value);
  TPenStyle LayerStyle() const { return FModel.LayerStyle(); }
  void SetLayerStyle(TPenStyle Value) { FModel.SetLayerStyle(Value); }
  TZtPenStyleState State() const { return FModel.State(); }
  void SetState(TZtPenStyleState Value);
  TZtPenStyleComboBoxOptions Options() const { return FModel.Options(); }
  void SetOptions(TZtPenStyleComboBoxOptions Value) { FModel.SetOptions(Value); }
  TZtLineStyleModel& Model() { return FModel; }

  // Fired after the user chose an item.
  std::function<void(TZtLineStyleComboBox* Sender)> OnChange;
  // Called after an item was drawn, with the index, the text rectangle and whether it is selected.
  std::function<void(TZtLineStyleComboBox* Sender, int Index, const QRect& Rect, bool Selected)>
      OnDrawItem;

  // Draws one item (the edit part when EditPart is set) into the rectangle.
  void DrawItem(QPainter& Canvas, int Index, QRect Rect, bool Selected, bool EditPart);

  void showPopup() override;

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  void SyncItems();

  TZtLineStyleModel FModel;
  int FPictureWidth = 32;
  bool FSyncing = false;
};

} // namespace hulvane
