#pragma once
// What the image tests share.
#include <functional>
#include <string>

#include "foundation/Exception.h"
#include "images/ImageMaps.h"

namespace hulvane::images::testing {

// The program's error message a call raises, or "" when it raises none.
inline std::string MessageOf(const std::function<void()>& ACall) {
  try {
    ACall();
  } catch (const Exception& E) {
    return E.what();
  }
  return "";
}

// A map of one value everywhere.
inline TImageIntensityMap Filled(int AWidth, int AHeight, uint8_t AValue) {
  TImageIntensityMap Map(AWidth, AHeight);
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x)
      Map.SetPixel(x, y, AValue);
  return Map;
}

} // namespace hulvane::images::testing
