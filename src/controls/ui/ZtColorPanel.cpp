/*
 * Shows a colour in a small sunken frame and lets a left click choose another. A click asks the
 * chooser shared by all swatches or, when none is set, the Qt colour dialog; a confirmed answer is
 * stored, repainted and reported through OnChange.
 */
#include "controls/ui/ZtColorPanel.h"

#include <QColorDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/ui/ZtControls.h"

namespace hulvane {

namespace {

TZtColorPanel::TColorChooser& PanelColorChooser() {
  static TZtColorPanel::TColorChooser Chooser;
  return Chooser;
}

std::optional<TColor> PanelDialogColor(TColor Current, QWidget* Parent) {
  const QColor Chosen = QColorDialog::getColor(ToQColor(Current), Parent);
  // The dialog returns an invalid colour when cancelled.
  if (!Chosen.isValid())
    return std::nullopt;
  return FromQColor(Chosen);
}

} // namespace

TZtColorPanel::TZtColorPanel(QWidget* AParent) : QWidget(AParent) { resize(21, 21); }

void TZtColorPanel::SetColorChooser(TColorChooser Chooser) { PanelColorChooser() = std::move(Chooser); }

void TZtColorPanel::SetColor(TColor Value) {
  if (Value == FColor)
    return;
  FColor = Value;
  update();
}

void TZtColorPanel::Click() {
  const TColorChooser& Chooser = PanelColorChooser();
  const std::optional<TColor> Chosen = Chooser ? Chooser(FColor, this) : PanelDialogColor(FColor, this);
  if (!Chosen)
    return;
  // Stored directly, so OnChange fires even when the same colour is confirmed again.
  FColor = *Chosen;
  update();
  if (OnChange)
    OnChange(this);
}

void TZtColorPanel::mouseReleaseEvent(QMouseEvent* Event) {
  // Releasing outside the swatch drops the click.
  if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
    Click();
}

void TZtColorPanel::changeEvent(QEvent* Event) {
  if (Event->type() == QEvent::EnabledChange)
    repaint();
  QWidget::changeEvent(Event);
}

void TZtColorPanel::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  const QRect R = rect();
  // When disabled the swatch shows the button colour, but FColor keeps its value.
  Canvas.fillRect(R, isEnabled() ? ToQColor(FColor) : palette().color(QPalette::Button));
  // A sunken one-pixel frame: shadow at top and left, highlight at bottom and right.
  Canvas.setPen(ToQColor(clBtnShadow));
  Canvas.drawLine(R.topLeft(), R.topRight());
  Canvas.drawLine(R.topLeft(), R.bottomLeft());
  // Drawn second, so the highlight covers the two corners shared with the shadow.
  Canvas.setPen(ToQColor(clBtnHighlight));
  Canvas.drawLine(R.bottomLeft(), R.bottomRight());
  Canvas.drawLine(R.topRight(), R.bottomRight());
}

} // namespace hulvane
