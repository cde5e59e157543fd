#include "exchange/ship/ArchimedesMB.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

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
  // ALastLine: the line the text ends on, named when it was cut short.
  TArchimedesMBReader(TArchimedesMB& AHull, TSXMLReader& AXml, int ALastLine) : FHull(AHull), FXml(AXml), FLastLine(ALastLine) {}

  // A file that ends inside an appendage, a section or its outermost tag was cut short: what it
  // holds is not all there, and it is refused naming the line it ends on (the cut is at the end).
  void Run() {
    std::string Root;
    bool RootClosed = false;
    while (TSXMLTag* Tag = FXml.ReadTag()) {
      const bool Declaration = !Tag->Name().empty() && (Tag->Name()[0] == '?' || Tag->Name()[0] == '!');
      const bool Opens = !Declaration && !Tag->Close();
      const std::string Name = Tag->Name();
      if (!Root.empty() && Tag->Close() && !Tag->Standalone() && SameText(Name, Root)) RootClosed = true;
      // A value tag is read to its end at once: it holds the file only when nothing encloses it.
      if (!Read(*Tag) && Opens && Root.empty()) Root = Name;
    }
    std::string Inside;
    if (FSection != nullptr)
      Inside = "section \"" + FSection->FName + "\" of appendage \"" + FAppendage->FName + "\"";
    else if (FAppendage != nullptr)
      Inside = "appendage \"" + FAppendage->FName + "\"";
    else if (!Root.empty() && !RootClosed)
      Inside = "<" + Root + ">";
    if (!Inside.empty())
      throw EReadError("ArchimedesMB Format Error: the file was cut short inside " + Inside + ", line " +
                       std::to_string(FLastLine));
  }

private:
  // True when the tag was read to its end at once (a value, or a section outside an appendage).
  bool Read(TSXMLTag& ATag) {
    const std::string Name = UpperCase(ATag.Name());
    if (Name == "APPENDAGE") {
      if (!ATag.Close()) FAppendage = FHull.Add();
      // A self-closing appendage is an empty one.
      else if (ATag.Standalone()) FHull.Add();
      if (ATag.Close()) {
        FAppendage = nullptr;
        FSection = nullptr;
      }
      return false;
    }
    if (Name == "SECTION") {
      if (!ATag.Close() && FAppendage == nullptr) {
        ATag.Skip();
        return true;
      }
      if (!ATag.Close()) FSection = FAppendage->Add();
      else if (ATag.Standalone() && FAppendage != nullptr) FAppendage->Add();
      if (ATag.Close()) FSection = nullptr;
      return false;
    }
    if (ATag.Close()) return false;
    // A value tag: its text, then on to its end.
    const std::string Text = ATag.TextData();
    if (!ReadValue(Name, Text)) return false;
    ATag.Skip();
    return true;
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
  int FLastLine = 0;
};

// The whole text and the 1-based line its last character stands on.
std::pair<std::string, int> TextAndLastLine(std::istream& AStream) {
  std::string Text((std::istreambuf_iterator<char>(AStream)), std::istreambuf_iterator<char>());
  int Line = 1 + static_cast<int>(std::count(Text.begin(), Text.end(), '\n'));
  if (!Text.empty() && Text.back() == '\n') --Line;
  return {std::move(Text), Line};
}

} // namespace archimedes_io

void TArchimedesMB::LoadFromFile(const std::string& AFileName) {
  std::ifstream In(AFileName, std::ios::binary);
  if (!In) throw Exception("Cannot open file \"" + AFileName + "\"");
  LoadFromStream(In);
}

void TArchimedesMB::LoadFromStream(std::istream& AStream) {
  auto [Text, LastLine] = archimedes_io::TextAndLastLine(AStream);
  std::istringstream Stream(std::move(Text));
  TSXMLReader Xml(Stream);
  archimedes_io::TArchimedesMBReader(*this, Xml, LastLine).Run();
}

} // namespace hulvane
