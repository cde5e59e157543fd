/*
 * Builds two widget parts for edit frames: a caption row and a scrolling body. The new widgets are
 * children of the given frame, directly or through a parent in between, so Qt deletes them with it
 * and callers only borrow the returned pointers.
 */
#include "model/ui/EntityCaption.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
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

// The frame must not have a layout yet, because constructing Outer on it installs Outer as its
// layout.
QScrollArea* AddScrollingFrameBody(QWidget* Frame, QWidget*& ABody, QVBoxLayout*& ALayout) {
  auto* Outer = new QVBoxLayout(Frame);
  Outer->setContentsMargins(0, 0, 0, 0);
  auto* Scroll = new QScrollArea(Frame);
  // Makes the body follow the width of the viewport, so that its rows stretch with the frame.
  Scroll->setWidgetResizable(true);
  Outer->addWidget(Scroll);
  ABody = new QWidget(Scroll);
  Scroll->setWidget(ABody);
  ALayout = new QVBoxLayout(ABody);
  ALayout->setContentsMargins(4, 4, 4, 4);
  return Scroll;
}

} // namespace hulvane
