#pragma once
// Text metrics of a Qt font, for the layouts of the control library.
#include <QFont>
#include <QFontMetrics>

#include "controls/TextMetrics.h"

namespace hulvane {

class TQtTextMetrics : public ITextMetrics {
public:
  explicit TQtTextMetrics(const QFont& AFont) : FMetrics(AFont) {}
  int TextWidth(std::string_view Text) const override;
  int TextHeight(std::string_view Text) const override;

private:
  QFontMetrics FMetrics;
};

} // namespace hulvane
