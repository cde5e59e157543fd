#pragma once
// What the group and opening tests share: the entity classes they read and write, and legacy
// macro text run on a document.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "model/document/GeometryInterface.h"
#include "script/MacroFile.h"
#include "spaces/GeoGroups.h"
#include "spaces/GeoOpening.h"

namespace hulvane::testing {

inline void RegisterGroupOpeningClassesOnce() {
  static const bool Done = [] {
    RegisterCurveEntityClasses();
    RegisterOpeningClass();
    RegisterGroupClasses();
    return true;
  }();
  (void)Done;
}

// Runs the text as a legacy macro file on the document; the error text, empty when it ran (then
// the macro's warnings and messages land in AMessages when given).
inline std::string RunMacroText(TGeometryInterface& ADocument, const std::filesystem::path& AFile,
                                const std::string& AText, std::vector<std::string>* AMessages = nullptr) {
  {
    std::ofstream Out(AFile);
    Out << AText;
  }
  TMacroFile Macro;
  Macro.LoadFromFile(AFile.string());
  try {
    ADocument.Macro(Macro);
  } catch (const std::exception& E) {
    return E.what();
  }
  if (AMessages != nullptr) *AMessages = Macro.Messages();
  return "";
}

} // namespace hulvane::testing
