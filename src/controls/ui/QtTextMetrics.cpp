/*
 * Measures UTF-8 text with a Qt font; the height is the font's, whatever the text.
 */
#include "controls/ui/QtTextMetrics.h"

#include <QString>

namespace hulvane {

int TQtTextMetrics::TextWidth(std::string_view Text) const {
  return FMetrics.horizontalAdvance(QString::fromUtf8(Text.data(), qsizetype(Text.size())));
}

int TQtTextMetrics::TextHeight(std::string_view) const { return FMetrics.height(); }

} // namespace hulvane
