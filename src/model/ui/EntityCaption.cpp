#include "model/ui/EntityCaption.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

namespace hulvane {

QLabel* AddEntityCaptionRow(QWidget* Frame, QVBoxLayout* Layout) {
  auto* TopPanel = new QWidget(Frame);
  auto* TopLayout = new QHBoxLayout(TopPanel);
  TopLayout->setContentsMargins(4, 2, 4, 2);
  auto* Caption = new QLabel(TopPanel);
  Caption->setObjectName("EntityClass");
  QFont LabelFont("Arial");
  LabelFont.setBold(true);
  LabelFont.setItalic(true);
  LabelFont.setPointSize(10);
  Caption->setFont(LabelFont);
  QPalette LabelPalette = Caption->palette();
  LabelPalette.setColor(QPalette::WindowText, Qt::blue);
  Caption->setPalette(LabelPalette);
  TopLayout->addWidget(Caption);
  TopLayout->addStretch();
  Layout->addWidget(TopPanel);
  return Caption;
}

} // namespace hulvane
