#pragma once
// Frame tests: a host widget holding frames one below the other without margins, as the side
// panel does, and the area a child covers in the host's pixels.
#include <QPoint>
#include <QRect>
#include <QVBoxLayout>
#include <QWidget>

namespace hulvane::testing {

struct FrameHost {
  QWidget Host;
  QVBoxLayout* Layout;
  FrameHost() : Layout(new QVBoxLayout(&Host)) { Layout->setContentsMargins(0, 0, 0, 0); }
  QRect Area(QWidget* W) { return QRect(W->mapTo(&Host, QPoint(0, 0)), W->size()); }
};

} // namespace hulvane::testing
