#pragma once
// A colour swatch: a small framed square showing a colour that opens the colour dialog when
// clicked; forms and frames use it wherever a colour is chosen.
#include <functional>
#include <optional>

#include <QWidget>

#include "foundation/ZtColors.h"

namespace hulvane {

class TZtColorPanel : public QWidget {
public:
  // Asks the user for a colour starting from the given one; nothing when cancelled.
  using TColorChooser = std::function<std::optional<TColor>(TColor Current, QWidget* Parent)>;

  explicit TZtColorPanel(QWidget* AParent = nullptr);

  TColor Color() const { return FColor; }
  // Setting the colour in code repaints and fires nothing.
  void SetColor(TColor Value);
  // What a click does: the colour dialog, then OnChange when a colour was confirmed.
  void Click();

  std::function<void(TZtColorPanel* Sender)> OnChange;

  // The dialog the swatches open (QColorDialog); tests put their own answer in.
  static void SetColorChooser(TColorChooser Chooser);

  QSize sizeHint() const override { return QSize(21, 21); }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  TColor FColor = clWhite;
};

} // namespace hulvane
