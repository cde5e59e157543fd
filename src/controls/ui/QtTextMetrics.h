#pragma once
// Text metrics of a Qt font, for the layouts of the control library.
#include <QFont>
#include <QFontMetrics>

#include "controls/TextMetrics.h"

namespace hulvane {

class TQtTextMetrics : public ITextMetrics {
public:
  explicit TQtTextMetrics(const QFont& AFont) : FMetrics(AFont) {}
  // Measured at the resolution of the device the text is drawn on (a printer's page).
  TQtTextMetrics(const QFont& AFont, QPaintDevice* ADevice) : FMetrics(AFont, ADevice) {}
  int TextWidth(std::string_view Text) const override;
  int TextHeight(std::string_view Text) const override;

private:
  QFontMetrics FMetrics;
};

} // namespace hulvane
