/*
 * Asks in a fixed-size modal dialog whether to export the selection or everything, and turns the
 * way it ended into a number. The two buttons close the dialog with mrYes or mrAll, while the icon
 * and the question are painted on the form itself instead of being held in labels.
 * ExportSelectionAnswer then maps the modal result to the caller's 1, 2 or 0.
 */
#include "controls/ui/ExportSelectionForm.h"

#include <QFontMetrics>
#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include "controls/ui/SimpleForm.h"
#include "foundation/PlatformServices.h"

namespace hulvane {

TExportSelectionForm::TExportSelectionForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("ExportSelectionDlg");
  setWindowTitle("Export Selected Objects");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(360, 95);
  SetDialogFont(this);
  setAutoFillBackground(true);
  QPalette P = palette();
  P.setColor(QPalette::Window, P.color(QPalette::Base));
  setPalette(P);

  // The panel takes the lower 48 of the 95 pixels, from y = 47, so it stays clear of the painted
  // icon, which ends at y = 42.
  auto* Panel = new QWidget(this);
  Panel->setGeometry(0, 95 - 48, 360, 48);
  auto* Bevel = new QFrame(Panel);
  Bevel->setFrameShape(QFrame::HLine);
  Bevel->setFrameShadow(QFrame::Sunken);
  Bevel->setGeometry(0, 0, 360, 5);
  EverythingButton = new QPushButton("Export Everything", Panel);
  EverythingButton->setGeometry(360 - 7 - 137, 6, 137, 25);
  EverythingButton->setDefault(true);
  SelectionButton = new QPushButton("Export Selection", Panel);
  SelectionButton->setGeometry(360 - 7 - 137 - 6 - 137, 6, 137, 25);
  QObject::connect(EverythingButton, &QPushButton::clicked, this, [this] { done(mrAll); });
  QObject::connect(SelectionButton, &QPushButton::clicked, this, [this] { done(mrYes); });
}

void TExportSelectionForm::PaintContents(QPainter& Canvas) {
  const QIcon Icon = style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this);
  Icon.paint(&Canvas, QRect(10, 10, 32, 32));
  const int TextHeight = QFontMetrics(font()).height();
  Canvas.setPen(palette().color(QPalette::WindowText));
  // Centres the text on the 32 pixel icon: a font 16 high starts at 10 + (32 - 16) / 2 = 18.
  Canvas.drawText(QRect(52, 10 + (32 - TextHeight) / 2, width() - 52, TextHeight),
                  Qt::AlignLeft | Qt::AlignTop, "Export Selected Objects or Everything?");
}

void TExportSelectionForm::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  PaintContents(Canvas);
}

// Any result other than mrYes and mrAll counts as no choice, so Escape or the close button gives
// 0.
int ExportSelectionAnswer(int ModalResult) {
  return ModalResult == mrYes ? 1 : ModalResult == mrAll ? 2 : 0;
}

int ShowExportSelectionDialog() {
  TExportSelectionForm Form;
  return ExportSelectionAnswer(Form.exec());
}

} // namespace hulvane
