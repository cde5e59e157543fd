/*
 * Turns the line and face sets of a text scene into document entities. NextKeyword finds a line
 * that starts a block, Block gathers the text between its braces, and Run hands that text to the
 * method for the keyword. Colour and points carry over from block to block, so a set uses the
 * material and coordinates that stand before it in the file. The document is touched after the
 * whole file has been read, so an error in any block leaves it as it was.
 */
#include "exchange/cad/IoIV.h"

#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPList.h"
#include "exchange/cad/ImportUpdate.h"
#include "exchange/cad/SceneText.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/FileLoader.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "model/GeometryList.h"

namespace hulvane {

namespace {

constexpr const char* Keywords = "MATERIALCOORDINATE3INDEXEDLINESETINDEXEDFACESET";

class TIVReader {
public:
  explicit TIVReader(const std::string& AFileName) {
    FLines.SetRemStr("#");
    FLines.LoadFromFile(AFileName);
  }

  // Whatever is not one of the four keywords goes to the console, including the empty word that
  // NextKeyword returns when the file ends without another keyword.
  void Run() {
    while (!FLines.eof()) {
      std::string Rest;
      const std::string Keyword = NextKeyword(Rest);
      if (Keyword == "MATERIAL")
        Material(Block(Rest));
      else if (Keyword == "COORDINATE3")
        Points(Block(Rest));
      else if (Keyword == "INDEXEDLINESET")
        LineSet(Block(Rest));
      else if (Keyword == "INDEXEDFACESET")
        FaceSet(Block(Rest));
      else
        GlobalConsole->Writeln("   " + Keyword + " " + Block(Rest));
    }
  }

  // Both lists stay null until the first set of their kind is complete; the import makes an entity
  // only for a list that exists.
  std::unique_ptr<TPolylineList> Polylines;
  std::unique_ptr<TPolygonList> Polygons;

private:
  // The first word of the next line that names a keyword, and the rest of that line.
  std::string NextKeyword(std::string& ARest) {
    while (!FLines.eof()) {
      const int Number = FLines.Line();
      const std::string Line = FLines.Readline();
      const size_t Space = Line.find(' ');
      if (Space == std::string::npos) continue;
      const std::string Word = UpperCase(Line.substr(0, Space));
      // The empty word of a line that starts with a blank needs its own test, because find reports
      // an empty text as found at position 0.
      if (Word.empty() || std::string_view(Keywords).find(Word) == std::string_view::npos) continue;
      // Kept for Fail: by the time a block turns out to be wrong, the loader may stand many lines
      // further on.
      FKeywordLine = Number;
      ARest = Line.substr(Space + 1);
      return Word;
    }
    ARest.clear();
    return {};
  }

  // The block from the keyword line's rest on, read whole however long its line is: the
  // outermost braces are dropped, inner ones kept; lines are joined with a blank.
  std::string Block(const std::string& ARest) {
    std::string Text;
    int Depth = 0;
    std::string Line = Trim(ARest);
    for (;;) {
      for (char C : Line) {
        if (C == '{') {
          if (++Depth >= 2) Text += C;
        } else if (C == '}') {
          if (Depth >= 2) Text += C;
          // The closing outermost brace ends the block and drops the rest of its line: "{ a { b }
          // } c" gives " a { b } ".
          if (--Depth == 0) return Text;
        } else
          Text += C;
      }
      // No brace is open after this line, so the keyword started no block and the text behind it
      // is the whole result.
      if (Depth <= 0) return Text;
      // A file that ends inside the block was cut short: it is refused rather than read in part.
      if (FLines.eof()) Fail("IoIV: The file ends inside the block, it was cut short (Block on Line %d)");
      Line = FLines.Readline();
      Text += ' ';
    }
  }

  [[noreturn]] void Fail(const char* AMessage) const {
    throw Exception(Format(AMessage, FKeywordLine));
  }
  void RequireContent(const std::string& ABlock) const {
    if (Trim(ABlock).empty()) Fail("IoIV: Block does not contain anything (Block on Line: %d)");
  }
  int Index(const std::string& AWord) const { return StrToInt(AWord); }

  void Material(const std::string& ABlock) {
    GlobalConsole->Writeln("Processing Material: " + ABlock);
    const size_t At = UpperCase(ABlock).find("DIFFUSECOLOR");
    // A material without a diffuse colour leaves the earlier colour in force.
    if (At == std::string::npos) return;
    std::istringstream In(ABlock.substr(At + 12));
    int Channel[3];
    for (int& C : Channel) {
      std::string W;
      In >> W;
      // A channel from 0 to 1 is scaled to 0 to 255: 0.5 gives 127.5, which rounds to the even
      // neighbour 128.
      C = static_cast<int>(RoundHalfEven(TextToFloat(W) * 255)) & 0xFF;
    }
    FColour = RGBColor(Channel[0], Channel[1], Channel[2]);
  }

  void Points(const std::string& ABlock) {
    RequireContent(ABlock);
    GlobalConsole->Writeln("Processing Coordinate3: " + ABlock);
    const std::string Values = SceneField(ABlock, "POINT");
    GlobalConsole->Writeln("Processing Points: " + Values);
    const std::vector<std::string> W = SceneFieldWords(Values);
    // Each coordinate block replaces the points, so the indices of a set count from 0 within the
    // latest block before it.
    FPoints.clear();
    for (size_t I = 0; I < W.size(); I += 3) {
      const double X = TextToFloat(W[I]);
      // If the count of numbers is no multiple of three, the empty text stands in for the missing
      // coordinate and goes through the same conversion as a written one.
      const double Y = I + 1 < W.size() ? TextToFloat(W[I + 1]) : TextToFloat("");
      const double Z = I + 2 < W.size() ? TextToFloat(W[I + 2]) : TextToFloat("");
      FPoints.push_back({X, Y, Z});
    }
  }

  std::string Indices(const std::string& ABlock, const char* ATitle) {
    RequireContent(ABlock);
    GlobalConsole->Writeln(std::string(ATitle) + ABlock);
    const std::string Values = SceneField(ABlock, "COORDINDEX");
    GlobalConsole->Writeln("Processing coordIndex: " + Values);
    return Values;
  }

  void LineSet(const std::string& ABlock) {
    const std::vector<std::string> W = SceneFieldWords(Indices(ABlock, "Processing IndexLineSet: "));
    auto Line = std::make_unique<TPolyline>();
    if (FColour) Line->SetDrawColor(*FColour);
    for (const std::string& Word : W) {
      const int I = Index(Word);
      // This test has to come before the range check, which would refuse -1 as a negative index.
      // With 0 1 2 -1 the line gets three points.
      if (I == -1) break;
      if (I < 0 || I >= static_cast<int>(FPoints.size())) Fail("IoIV: Point index out of range (Block on Line %d)");
      Line->Add(FPoints[I]);
    }
    if (!Polylines) Polylines = std::make_unique<TPolylineList>();
    Polylines->Add(std::move(Line));
  }

  void FaceSet(const std::string& ABlock) {
    const std::vector<std::string> W = SceneFieldWords(Indices(ABlock, "Processing IndexFaceSet: "));
    std::vector<int> Corners;
    for (const std::string& Word : W) {
      const int I = Index(Word);
      // Negative words are never stored as corners, so 0 1 2 -1 leaves the three corners 0, 1 and
      // 2.
      if (I >= 0) Corners.push_back(I);
      const size_t N = Corners.size();
      // A fifth corner, or more corners than there are points, fails at once. A -1 before any
      // corner leaves the loop and is then refused by the corner count below.
      if (N == 0 || N > FPoints.size() || N > 4) {
        if (I == -1) break;
        Fail("IoIV: Point index out of range (Block on Line %d)");
      }
    }
    if (Corners.size() != 3 && Corners.size() != 4) Fail("IoIV: Polygon defintion not complete (Block on Line %d)");
    // Only the upper bound needs a check, since no negative index was stored. It must come before
    // the points are fetched below.
    for (int C : Corners)
      if (C >= static_cast<int>(FPoints.size())) Fail("IoIV: Point index out of range (Block on Line %d)");
    std::unique_ptr<TPolygon> Polygon =
        Corners.size() == 3 ? MakeTriangle(FPoints[Corners[0]], FPoints[Corners[1]], FPoints[Corners[2]])
                            : MakeQuad(FPoints[Corners[0]], FPoints[Corners[1]], FPoints[Corners[2]], FPoints[Corners[3]]);
    if (FColour) {
      Polygon->SetEdgeColor(*FColour);
      Polygon->SetFillColor(*FColour);
    }
    if (!Polygons) Polygons = std::make_unique<TPolygonList>();
    Polygons->Add(std::move(Polygon));
  }

  TFileLoader FLines;
  std::vector<TMVector> FPoints;
  // Empty until a material gives a diffuse colour; sets read before that keep the default colours
  // of their polyline or polygon.
  std::optional<TColor> FColour;
  int FKeywordLine = 0;
};

} // namespace

void ImportOpenInventor(const std::string& AFileName, TGeometryList& AGeometry) {
  TIVReader Reader(AFileName);
  // Reading comes before the update is opened, so a format error is raised while the document is
  // still unchanged.
  Reader.Run();
  TImportUpdate Close(AGeometry);
  if (Reader.Polylines) {
    auto Entity = std::make_unique<TGeoPList>();
    Entity->PolyList().Transfer(*Reader.Polylines);
    AGeometry.Add(std::move(Entity));
  }
  if (Reader.Polygons) {
    auto Entity = std::make_unique<TGeoPGonlist>();
    Entity->PolygonList().TransferList(*Reader.Polygons);
    AGeometry.Add(std::move(Entity));
  }
  Close.CommitSomething("Open Inventor import");
}

} // namespace hulvane
