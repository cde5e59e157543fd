#pragma once
// What the about window shows, from the version values compiled into the program: the caption
// "About " and the product name, the product, the copyright and the file version. A value that is
// missing leaves the window's own text.
#include <functional>
#include <string>

namespace hulvane {

struct TAboutTexts {
  std::string Caption;
  std::string Product;
  std::string Copyright;
  std::string Version;
};

// The window's own texts before the version values are read.
TAboutTexts DesignAboutTexts();

// AHasInfo: the program carries version values; AValue(key index) gives one ("" when missing),
// in the order of GetVersionInfoValue.
TAboutTexts AboutTexts(bool AHasInfo, const std::function<std::string(int)>& AValue,
                       const TAboutTexts& ADesign = DesignAboutTexts());

// The program's own values.
TAboutTexts ProgramAboutTexts();

} // namespace hulvane
