#pragma once
// Writing DXF text item by item (a group-code line, then a value line), the DXF colour palette
// with the conversions between the program's colours and DXF colour numbers, and the arbitrary
// axis algorithm that turns an entity's extrusion direction into its object coordinate system.
// The writer knows nothing of entities: the exports decide what to write.
#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

// Entry N - 1 is DXF colour number N (1 to 255).
using TDXFPalette = std::array<TColor, 255>;
const TDXFPalette& DXFPalette();

// The DXF colour number written for a colour: the nine basic colours exactly, any other the
// first palette entry nearest to it.
int ColorToDXF(TColor Color);
// The palette entry of 1 to 255; any other number is white.
TColor DXFToColor(int Index);

// The object coordinate system of an extrusion direction: its columns are the object axes in
// world coordinates (a world point is Ax x + Ay y + Az z); no translation.
TMMatrix ArbitraryAxisAlgorithmTransformation(const TMVector& Normal);

// The value line of a float item: 15 significant digits, as few as show the value, "." always.
std::string DXFFloatText(double Value);

class TDXFFileWriter {
public:
  // Creates or truncates the file; raises EInOutError when it cannot.
  explicit TDXFFileWriter(const std::string& AFileName);
  // Closes the file.
  ~TDXFFileWriter();
  TDXFFileWriter(const TDXFFileWriter&) = delete;
  TDXFFileWriter& operator=(const TDXFFileWriter&) = delete;

  const std::string& FileName() const { return FFileName; }

  // Number items: the code line is a blank and the bare code (" 10").
  void WriteInteger(int Code, int Val);
  void WriteFloat(int Code, double Val);
  void WriteColor(int Code, TColor Color);
  // Text items: the code line is the code right-aligned in three characters ("  0").
  void WriteString(int Code, const std::string& Val);
  void WriteSection(const std::string& Name);
  void WriteEndSection();
  void WriteEndFile();
  void WriteEntity(const std::string& Name);
  TMMatrix ArbitraryAxisAlgorithmTransformation(const TMVector& Normal) const;

private:
  void WriteLines(const std::string& CodeLine, const std::string& ValueLine);

  std::string FFileName;
  std::ofstream F;
};

// The entity kind named by the value of a code-0 pair.
enum TDXFEntities {
  dxfSection, dxfEndSec, dxfTable, dxfLine, dxfPolyline, dxfLWPolyline, dxfCircle, dxfArc, dxfText, dxfInsert,
  dxfVertex, dxfEndSeq, dxfLayer, dxfBlock, dxf3dFace, dxfSolid, dxfPoint, dxfSpline, dxfOther
};

// A whole DXF text file in memory, walked pair by pair (a group-code line, then a value line).
// Every search and look-ahead also stops at the end of the file, so a file cut short anywhere
// ends the reading instead of holding it.
class TDXFFile {
public:
  // Loads every line; reading starts at the top.
  void LoadFromFile(const std::string& AFileName);
  // The lines themselves (one per line of the text), reading from the top.
  void SetText(const std::string& AText);

  // One pair: the code line (an integer, or the conversion error naming the line) and the value
  // line. At the end of the file the console is told and the last pair stays.
  void Readline();
  // One pair as Readline; false (and the console told) at the end of the file.
  bool ReadPair();
  int ReadCode();
  int Code() const { return FCode; }
  // The last value: as it stands, trimmed to an integer or a number ("." or ","), or a palette
  // colour (clNone for a number outside 1 to 255).
  const std::string& ReadString() const { return FData; }
  int ReadInteger() const;
  double ReadFloat() const;
  TColor ReadColor() const;
  // Pairs up to the next one of code 0; its value (empty at the end of the file).
  std::string ReadEntityName();
  TDXFEntities ReadEntity();
  TDXFEntities GetEntity() const;
  // Entity names up to one equal to AName (any letter case); false at the end of the file.
  bool FindEntity(const std::string& AName);
  // A section of that name; when there is none, reading goes back to the top.
  bool FindTablesSection();
  bool FindBlockSection();
  bool FindEntitiesSection();

  // Look-ahead tests that do not move the reading position; each is true at the end of the file.
  bool EndOfEntity() const;
  bool EndOfBlock() const;
  bool EndOfSequence() const;
  bool EndOfTable() const;
  bool EndOfSection() const;
  bool EndOfFile() const { return FFileLine >= FLines.size(); }

  // Raises, naming the file's last line, when a section the file opens is not closed by an ENDSEC
  // before the file ends: the file was cut short, and what it holds is not all there. Pairs are
  // walked from the top; a code line that is no number ends the walk (the reading reports it).
  void CheckSectionsClosed() const;

  // The 1-based number of the next line to read.
  size_t LineNumber() const { return FFileLine + 1; }
  size_t LineCount() const { return FLines.size(); }
  TMMatrix ArbitraryAxisAlgorithmTransformation(const TMVector& Normal) const {
    return hulvane::ArbitraryAxisAlgorithmTransformation(Normal);
  }

private:
  bool FindSection(const std::string& AName);
  bool FindSectionOrRewind(const std::string& AName);
  // Pairs up to one of that code; nothing at the end of the file.
  std::optional<std::string> ReadToCode(int ACode);

  // Whether the next code-0 pair from the reading position has that value.
  bool NextEntityIs(const char* AName) const;

  std::vector<std::string> FLines;
  size_t FFileLine = 0;
  int FCode = 0;
  std::string FData;
  // The line of the last value read, for conversion errors.
  size_t FDataLine = 0;
};

struct TDXFLayer {
  std::string Name;
  TColor Color = clNone;
};

class TDXFLayers {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  void Clear() { FList.clear(); }
  const TDXFLayer& GetLayer(int Index) const { return *FList.at(static_cast<size_t>(Index)); }
  // By name, any letter case; nullptr or -1 when absent.
  const TDXFLayer* GetLayerByName(const std::string& AName) const;
  int IndexOf(const std::string& AName) const;
  bool Contains(const std::string& AName) const { return IndexOf(AName) >= 0; }
  // The LAYER table of the TABLES section (nothing, and reading back at the top, without one).
  void ReadFromDXF(TDXFFile& ADXFFile);

private:
  std::vector<std::unique_ptr<TDXFLayer>> FList;
};

} // namespace hulvane
