#include "exchange/cad/IoSTL.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "entities/curves/GeoPGonlist.h"
#include "exchange/cad/ImportUpdate.h"
#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "kernel/PolygonList.h"
#include "model/GeometryList.h"

namespace hulvane {

namespace {

constexpr size_t HeaderSize = 80;
constexpr size_t FacetSize = 50;

int32_t LittleEndian32(const unsigned char* P) {
  return static_cast<int32_t>(static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 |
                              static_cast<uint32_t>(P[2]) << 16 | static_cast<uint32_t>(P[3]) << 24);
}

double LittleEndianFloat(const unsigned char* P) {
  const uint32_t Bits = static_cast<uint32_t>(LittleEndian32(P));
  float Value;
  std::memcpy(&Value, &Bits, sizeof Value);
  return Value;
}

void ReadBinary(std::istream& F, std::unique_ptr<TPolygonList>& AList) {
  unsigned char Count[4];
  if (!F.read(reinterpret_cast<char*>(Count), 4)) return;
  const int32_t Facets = LittleEndian32(Count);
  unsigned char Facet[FacetSize];
  for (int32_t I = 0; I < Facets && F.read(reinterpret_cast<char*>(Facet), FacetSize); ++I) {
    TMVector V[3];
    for (int K = 0; K < 3; ++K) {
      const unsigned char* P = Facet + 12 + 12 * K;
      V[K] = {LittleEndianFloat(P), LittleEndianFloat(P + 4), LittleEndianFloat(P + 8)};
    }
    if (!AList) AList = std::make_unique<TPolygonList>();
    AList->Add(MakeTriangle(V[0], V[1], V[2]));
  }
}

// The lines of an ASCII file, taken one at a time; the counter is the number of the line last
// taken. Past the end every line is empty.
class TSTLLines {
public:
  explicit TSTLLines(std::istream& F) {
    std::string Line;
    while (std::getline(F, Line)) {
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      FLines.push_back(std::move(Line));
    }
  }
  bool AllTaken() const { return FTaken >= FLines.size(); }
  // The upper-cased line, and the line as it is.
  std::string Take() {
    ++FTaken;
    FLine = FTaken <= FLines.size() ? FLines[FTaken - 1] : std::string();
    return UpperCase(FLine);
  }
  const std::string& Line() const { return FLine; }
  [[noreturn]] void Fail(const std::string& AExpected) const {
    throw EReadError("STL File Import Error: " + AExpected + " expected, line " + std::to_string(FTaken));
  }

private:
  std::vector<std::string> FLines;
  std::string FLine;
  size_t FTaken = 0;
};

bool Contains(const std::string& AText, const char* AWord) { return AText.find(AWord) != std::string::npos; }

// The three numbers after "VERTEX", separated by runs of blanks or tabs as other writers
// align their columns.
TMVector VertexOf(const std::string& AUpper, const std::string& ALine) {
  const size_t At = AUpper.find("VERTEX") + 6;
  std::vector<std::string> Words;
  std::string Word;
  for (size_t I = At; I <= ALine.size(); ++I) {
    const char C = I < ALine.size() ? ALine[I] : ' ';
    if (C == ' ' || C == '\t') {
      if (!Word.empty()) Words.push_back(std::move(Word));
      Word.clear();
    } else
      Word += C;
  }
  // A missing or further number is a conversion error of the text that should have been one.
  while (Words.size() < 3) Words.emplace_back();
  if (Words.size() > 3) Words[2] += " " + Words[3];
  return {TextToFloat(Words[0]), TextToFloat(Words[1]), TextToFloat(Words[2])};
}

void ReadASCII(std::istream& F, std::unique_ptr<TPolygonList>& AList) {
  TSTLLines Lines(F);
  AList = std::make_unique<TPolygonList>();
  std::vector<TMVector> Points;
  while (!Lines.AllTaken()) {
    const std::string Upper = Lines.Take();
    if (!Contains(Upper, "SOLID")) continue;
    const std::string Name = Trim(Lines.Line().substr(Upper.find("SOLID") + 5));
    GlobalConsole->Writeln("Reading STL File containing " + Name + "...");
    std::string Current;
    do {
      Current = Lines.Take();
      if (!Contains(Current, "FACET") || Contains(Current, "ENDFACET")) continue;
      if (!Contains(Lines.Take(), "OUTER LOOP")) Lines.Fail("OUTER LOOP");
      for (std::string Vertex = Lines.Take(); !Contains(Vertex, "ENDLOOP"); Vertex = Lines.Take()) {
        if (!Contains(Vertex, "VERTEX")) Lines.Fail("VERTEX");
        Points.push_back(VertexOf(Vertex, Lines.Line()));
      }
      if (Points.size() == 3)
        AList->Add(MakeTriangle(Points[0], Points[1], Points[2]));
      else if (Points.size() == 4)
        AList->Add(MakeQuad(Points[0], Points[1], Points[2], Points[3]));
      else
        GlobalConsole->Writeln(Format("STL File Import Warning: Facet containing %d vertices, facet not imported",
                                      static_cast<int>(Points.size())));
      Points.clear();
      Current = Lines.Take();
      if (!Contains(Current, "ENDFACET")) Lines.Fail("ENDFACET");
    } while (!Contains(Current, "ENDSOLID") && !Lines.AllTaken());
  }
}

} // namespace

std::unique_ptr<TPolygonList> ReadSTL(const std::string& AFileName) {
  std::ifstream F(AFileName, std::ios::binary);
  if (!F) throw EInOutError(LastIOResultMessage(2) + " " + AFileName);
  F.seekg(0, std::ios::end);
  const std::streamoff Size = F.tellg();
  F.seekg(0);
  char Header[HeaderSize + 4];
  if (!F.read(Header, HeaderSize + 4)) {
    F.clear();
    F.seekg(0);
    std::unique_ptr<TPolygonList> List;
    ReadASCII(F, List);
    if (!List || List->Count() == 0) return nullptr;
    GlobalConsole->Writeln(Format("%d Facets imported", List->Count()));
    return List;
  }
  // A file of the header, the facet count and 50 bytes a facet is binary whatever its header says:
  // many writers begin the header with "solid" too. Otherwise a header without "solid" is a binary
  // file cut short (its complete facets are read), and anything else text.
  const int64_t Facets = static_cast<uint32_t>(LittleEndian32(reinterpret_cast<unsigned char*>(Header) + HeaderSize));
  const std::string Text(Header, strnlen(Header, HeaderSize));
  const bool Binary = Size == static_cast<std::streamoff>(HeaderSize + 4 + FacetSize * Facets) ||
                      Text.find("solid") == std::string::npos;
  F.seekg(Binary ? static_cast<std::streamoff>(HeaderSize) : 0);
  std::unique_ptr<TPolygonList> List;
  if (Binary)
    ReadBinary(F, List);
  else
    ReadASCII(F, List);
  if (!List || List->Count() == 0) return nullptr;
  GlobalConsole->Writeln(Format("%d Facets imported", List->Count()));
  return List;
}

void ImportSTL(const std::string& AFileName, TGeometryList& AGeometry) {
  TImportUpdate Close(AGeometry);
  if (std::unique_ptr<TPolygonList> List = ReadSTL(AFileName)) {
    auto Entity = std::make_unique<TGeoPGonlist>();
    Entity->PolygonList().TransferList(*List);
    AGeometry.Add(std::move(Entity));
  }
  Close.CommitSomething("STL import");
}

} // namespace hulvane
