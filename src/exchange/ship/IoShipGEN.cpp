/*
 * Reads a text of surface patches and turns each into a B-spline surface entity.
 * ReadShipGENPatches walks the lines as a small state machine: a PARCHE block holds the sizes NS
 * and NP and a PUNTOS block with the control points. Each finished surface goes to a callback,
 * which ImportShipGEN uses to add an entity to the document. A malformed size or point raises an
 * error with its line number, and the import then ends before its commit.
 */
#include "exchange/ship/IoShipGEN.h"

#include <cstddef>
#include <utility>

#include "entities/surfaces/GeoBSurf.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "exchange/ship/SurfaceTextLines.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryList.h"
#include "model/GeometryTypes.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace shipgen_io {

constexpr std::string_view ShipGENFormatName = "ShipGEN";

// Reads NS or NP from word 2 of its line.
int HighestIndex(const std::vector<std::string>& AWords, int ALine) {
  // The caller passes only lines with at least one word, so AWords[0] exists.
  const std::string& Key = AWords[0];
  int Value = 0;
  if (AWords.size() < 2 || !ReadWholeNumber(AWords[1], Value))
    RaiseSurfaceFormatError(ShipGENFormatName, ALine,
                            UpperCase(Key) + " is not a whole number (\"" + (AWords.size() < 2 ? "" : AWords[1]) + "\")");
  // NS and NP are highest indices, not counts: NP 3 means the four points 0 to 3. The bound
  // therefore excludes MaxShipGENPoints itself, which keeps the count within that limit.
  if (Value < 0 || Value >= MaxShipGENPoints)
    RaiseSurfaceFormatError(ShipGENFormatName, ALine,
                            UpperCase(Key) + " " + AWords[1] + " must lie between 0 and " +
                                std::to_string(MaxShipGENPoints - 1));
  return Value;
}

// Sets the point of a line "(i, j) x y z" in the net.
void ReadPoint(const std::string& AText, int ALine, int ANP, int ANS, TBSplineSurface& ANet) {
  const size_t Comma = AText.find(',');
  const size_t Close = AText.find(')');
  // The comma must stand inside the parentheses; "(1) 2,3 4" is refused because its only comma
  // belongs to the coordinates.
  if (Comma == std::string::npos || Close == std::string::npos || Comma > Close)
    RaiseSurfaceFormatError(ShipGENFormatName, ALine, "a point line needs \"(i, j)\" before its coordinates");
  int I = 0, J = 0;
  // Starts at 1 to skip the opening parenthesis, which the caller has already checked to be the
  // first character.
  const std::string IText = AText.substr(1, Comma - 1);
  const std::string JText = AText.substr(Comma + 1, Close - Comma - 1);
  if (!ReadWholeNumber(IText, I) || !ReadWholeNumber(JText, J))
    RaiseSurfaceFormatError(ShipGENFormatName, ALine, "the point index (" + Trim(IText) + "," + Trim(JText) + ") is no pair of whole numbers");
  // Has to come before GetPoint, as the indices are taken straight from the text.
  if (I < 0 || I > ANP || J < 0 || J > ANS)
    RaiseSurfaceFormatError(ShipGENFormatName, ALine,
                            "the point (" + std::to_string(I) + "," + std::to_string(J) + ") lies outside the patch of NP " +
                                std::to_string(ANP) + " and NS " + std::to_string(ANS));
  const std::vector<std::string> Words = SurfaceTextWords(std::string_view(AText).substr(Close + 1));
  // Words beyond the third coordinate are ignored.
  if (Words.size() < 3) RaiseSurfaceFormatError(ShipGENFormatName, ALine, "a point needs three coordinates");
  double V[3];
  for (int K = 0; K < 3; ++K) {
    if (!TryTextToFloat(Words[static_cast<size_t>(K)], V[K]))
      RaiseSurfaceFormatError(ShipGENFormatName, ALine, "Unable to convert string to number (" + Words[static_cast<size_t>(K)] + ")");
  }
  TRPoint* P = ANet.GetPoint(I, J);
  P->X = V[0];
  P->Y = V[1];
  P->Z = V[2];
}

} // namespace shipgen_io

void ReadShipGENPatches(const std::vector<std::string>& ALines,
                        const std::function<void(std::unique_ptr<TBSplineSurface>)>& AOnPatch) {
  using namespace shipgen_io;
  // PUNTOS is recognised only inside PARCHE, and /PUNTOS leads back to InPatch, so a patch is
  // complete only at its /PARCHE. Lines that fit no case in the current place are skipped.
  enum TPlace { Outside, InPatch, InPoints };
  TPlace Place = Outside;
  int NS = 0, NP = 0;
  std::unique_ptr<TBSplineSurface> Net;
  for (size_t Index = 0; Index < ALines.size(); ++Index) {
    // Messages count lines from 1.
    const int LineNumber = static_cast<int>(Index) + 1;
    const std::string Line = Trim(ALines[Index]);
    const std::string Upper = UpperCase(Line);
    switch (Place) {
    case Outside:
      if (Upper == "PARCHE") {
        Place = InPatch;
        Net.reset();
      }
      break;
    case InPatch:
      if (Upper == "/PARCHE") {
        // A patch without a PUNTOS block has no net and is passed over without a callback.
        if (Net) {
          // An order equal to the number of points makes the patch a single Bezier piece in each
          // direction: NP 3 gives 4 points and order 4, a cubic.
          Net->SetOrderU(NP + 1);
          Net->SetOrderV(NS + 1);
          AOnPatch(std::move(Net));
        }
        Place = Outside;
      } else if (Upper == "PUNTOS") {
        // The net is sized here, so NS and NP must stand before PUNTOS in the patch.
        Net = std::make_unique<TBSplineSurface>(NP + 1, NS + 1);
        // Every point exists from here on, at the origin until the list moves it.
        for (int J = 0; J <= NS; ++J)
          for (int I = 0; I <= NP; ++I) Net->GetPoint(I, J);
        Place = InPoints;
      } else {
        const std::vector<std::string> Words = SurfaceTextWords(Line);
        if (Words.empty()) break;
        const std::string Key = UpperCase(Words[0]);
        if (Key == "NS") NS = HighestIndex(Words, LineNumber);
        else if (Key == "NP") NP = HighestIndex(Words, LineNumber);
      }
      break;
    case InPoints:
      // The index limits come from the net itself, so they match the size it was created with.
      if (Upper == "/PUNTOS") Place = InPatch;
      else if (!Line.empty() && Line.front() == '(') ReadPoint(Line, LineNumber, Net->NumU() - 1, Net->NumV() - 1, *Net);
      break;
    }
  }
}

void ImportShipGEN(const std::string& AFileName, TGeometryList& ADocument) {
  // Read before the document update is opened, so an error while reading the file leaves the
  // document untouched.
  const std::vector<std::string> Lines = ReadSurfaceTextLines(AFileName);
  TDocumentUpdate Update(ADocument);
  ReadShipGENPatches(Lines, [&](std::unique_ptr<TBSplineSurface> APatch) {
    auto Entity = std::make_unique<TGeoBSurf>();
    Entity->Surface().Assign(*APatch);
    // The entity stands for what the file holds, even when it is empty or flat: the purge of empty
    // entities leaves it alone.
    TGeomStyles Styles = Entity->Style();
    Styles.Include(gsDoNotPurge);
    Entity->SetStyle(Styles);
    ADocument.Add(std::move(Entity));
  });
  Update.CommitSomething("ShipGEN import");
}

void InstallShipGENFileInterfaces() {
  RegisterFileInterfaceEntry("ImportShipGEN", [](const TFileInterfaceCall& C) { ImportShipGEN(C.FileName, C.Document); });
}

} // namespace hulvane
