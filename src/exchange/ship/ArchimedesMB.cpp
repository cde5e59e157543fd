#include "exchange/ship/ArchimedesMB.h"

#include <cstddef>
#include <string_view>

#include "exchange/ship/SurfaceTextLines.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/SXML.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace archimedes_io {

// The number of a value tag; false for text that is no number.
bool NumberOf(const std::string& AText, double& AValue) {
  if (!IsNumberString(AText)) return false;
  AValue = TextToFloat(AText);
  return true;
}

// A flag or colour: only numeric text is taken, and it must then be a whole number.
bool IntegerOf(const std::string& AText, int& AValue, const std::string& ATag, const std::string& AAppendage) {
  if (!IsNumberString(AText)) return false;
  try {
    AValue = StrToInt(Trim(AText));
  } catch (const Exception& E) {
    throw Exception("ArchimedesMB Format Error (" + ATag + " of appendage \"" + AAppendage + "\"): " + E.Message());
  }
  return true;
}

class TArchimedesMBReader {
public:
  TArchimedesMBReader(TArchimedesMB& AHull, TSXMLReader& AXml) : FHull(AHull), FXml(AXml) {}

  void Run() {
    while (TSXMLTag* Tag = FXml.ReadTag()) Read(*Tag);
  }

private:
  void Read(TSXMLTag& ATag) {
    const std::string Name = UpperCase(ATag.Name());
    if (Name == "APPENDAGE") {
      if (!ATag.Close()) FAppendage = FHull.Add();
      // A self-closing appendage is an empty one.
      else if (ATag.Standalone()) FHull.Add();
      if (ATag.Close()) {
        FAppendage = nullptr;
        FSection = nullptr;
      }
      return;
    }
    if (Name == "SECTION") {
      if (!ATag.Close() && FAppendage == nullptr) {
        ATag.Skip();
        return;
      }
      if (!ATag.Close()) FSection = FAppendage->Add();
      else if (ATag.Standalone() && FAppendage != nullptr) FAppendage->Add();
      if (ATag.Close()) FSection = nullptr;
      return;
    }
    if (ATag.Close()) return;
    // A value tag: its text, then on to its end.
    const std::string Text = ATag.TextData();
    if (!ReadValue(Name, Text)) return;
    ATag.Skip();
  }

  // False for a tag that is no value tag of the place where it stands: it is passed over and what
  // it holds is read.
  bool ReadValue(const std::string& AName, const std::string& AText) {
    double Number = 0;
    int Integer = 0;
    if (AName == "HULL_NAME") FHull.FName = DecodeXmlText(AText);
    else if (AName == "DENSITY") {
      if (NumberOf(AText, Number)) FHull.FDensity = Number;
    } else if (AName == "AP") {
      if (NumberOf(AText, Number)) FHull.FAP = Number;
    } else if (AName == "FP") {
      if (NumberOf(AText, Number)) FHull.FFP = Number;
    } else if (AName == "FWD_DRAUGHT_MARK") {
      if (NumberOf(AText, Number)) FHull.FFwdDraughtMark = Number;
    } else if (AName == "MID_DRAUGHT_MARK") {
      if (NumberOf(AText, Number)) FHull.FMidDraughtMark = Number;
    } else if (AName == "AFT_DRAUGHT_MARK") {
      if (NumberOf(AText, Number)) FHull.FAftDraughtMark = Number;
    } else if (AName == "APPENDAGE_NAME" || AName == "ACTIVE" || AName == "FREE_FLOODING" || AName == "APPENDAGE_COLOUR") {
      if (FAppendage == nullptr) return true;
      if (AName == "APPENDAGE_NAME") FAppendage->FName = DecodeXmlText(AText);
      else if (AName == "ACTIVE") {
        if (IntegerOf(AText, Integer, AName, FAppendage->FName)) FAppendage->FActive = Integer == 1;
      } else if (AName == "FREE_FLOODING") {
        if (IntegerOf(AText, Integer, AName, FAppendage->FName)) FAppendage->FFreeFlooding = Integer == 1;
      } else if (IntegerOf(AText, Integer, AName, FAppendage->FName)) {
        FAppendage->FColor = Integer;
      }
    } else if (AName == "SECTION_NAME" || AName == "YCOORD" || AName == "OFFSETS") {
      if (FSection == nullptr) return true;
      if (AName == "SECTION_NAME") FSection->FName = DecodeXmlText(AText);
      else if (AName == "YCOORD") {
        if (NumberOf(AText, Number)) FSection->FY = Number;
      } else {
        ReadOffsets(AText);
      }
    } else {
      return false;
    }
    return true;
  }

  // Words in pairs: the first starts a point and gives its offset, the second its height.
  void ReadOffsets(const std::string& AText) {
    const std::vector<std::string> Words = SurfaceTextWords(AText);
    TArchimedesPoint* Point = nullptr;
    for (size_t I = 0; I < Words.size(); ++I) {
      double Value = 0;
      if (!TryTextToFloat(Words[I], Value))
        throw Exception("ArchimedesMB Format Error (OFFSETS of section \"" + FSection->FName + "\" in appendage \"" +
                        FAppendage->FName + "\"): Unable to convert string to number (" + Words[I] + ")");
      if (I % 2 == 0) {
        Point = FSection->Add();
        Point->FX = Value;
      } else {
        Point->FZ = Value;
      }
    }
  }

  TArchimedesMB& FHull;
  TSXMLReader& FXml;
  TArchimedesAppendage* FAppendage = nullptr;
  TArchimedesSection* FSection = nullptr;
};

} // namespace archimedes_io

void TArchimedesMB::LoadFromFile(const std::string& AFileName) {
  TSXMLReader Xml(AFileName);
  archimedes_io::TArchimedesMBReader(*this, Xml).Run();
}

void TArchimedesMB::LoadFromStream(std::istream& AStream) {
  TSXMLReader Xml(AStream);
  archimedes_io::TArchimedesMBReader(*this, Xml).Run();
}

} // namespace hulvane
