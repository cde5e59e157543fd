#pragma once
// Checks the window tests of the entity model share: counting pixels of a colour in a part of a
// picture, and saving the picture in the build's screens/ folder for a person to look at.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace hulvane::testing {

// The number of pixels in the rectangle close to the colour.
inline int PixelsNear(const QImage& Image, const QRect& Area, const QColor& Colour, int Tolerance = 60) {
  int N = 0;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X) {
      const QColor C = Image.pixelColor(X, Y);
      if (std::abs(C.red() - Colour.red()) + std::abs(C.green() - Colour.green()) +
              std::abs(C.blue() - Colour.blue()) <= Tolerance)
        ++N;
    }
  return N;
}

// Saves the picture as <Name>.png in the folder CTest names in HULVANE_SCREENS_DIR (screens/ of
// the working folder when run by hand).
inline void SaveScreen(const QImage& Image, const std::string& Name) {
  const char* Named = std::getenv("HULVANE_SCREENS_DIR");
  const std::string Folder = Named && *Named ? Named : "screens";
  std::filesystem::create_directories(Folder);
  ASSERT_TRUE(Image.save(QString::fromStdString(Folder + "/" + Name + ".png")));
}

} // namespace hulvane::testing
