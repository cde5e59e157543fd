/*
 * Lays the program's version values over a copy of the design texts, field by field, so one
 * missing value does not disturb the others.
 */
#include "app/AboutTexts.h"

#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

constexpr int VersionKeyFileVersion = 2;
constexpr int VersionKeyLegalCopyright = 4;
constexpr int VersionKeyProductName = 6;

} // namespace

TAboutTexts DesignAboutTexts() {
  return {"About", "Hulvane", "Copyright Tarno. All rights reserved.", "10.4"};
}

TAboutTexts AboutTexts(bool AHasInfo, const std::function<std::string(int)>& AValue, const TAboutTexts& ADesign) {
  TAboutTexts Texts = ADesign;
  if (!AHasInfo || !AValue) {
    Texts.Caption = "About ";
    return Texts;
  }
  const std::string Product = AValue(VersionKeyProductName);
  // Set even when the product name is empty: the caption is then "About " while Product keeps the
  // design text.
  Texts.Caption = "About " + Product;
  if (!Product.empty()) Texts.Product = Product;
  if (const std::string Version = AValue(VersionKeyFileVersion); !Version.empty()) Texts.Version = Version;
  if (const std::string Copyright = AValue(VersionKeyLegalCopyright); !Copyright.empty()) Texts.Copyright = Copyright;
  return Texts;
}

TAboutTexts ProgramAboutTexts() { return AboutTexts(HasVersionInfo(), GetVersionInfoValue); }

} // namespace hulvane
