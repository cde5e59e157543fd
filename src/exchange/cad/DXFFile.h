#pragma once
// Writing DXF text item by item (a group-code line, then a value line), the DXF colour palette
// with the conversions between the program's colours and DXF colour numbers, and the arbitrary
// axis algorithm that turns an entity's extrusion direction into its object coordinate system.
// The writer knows nothing of entities: the exports decide what to write.
#include <array>
#include <fstream>
#include <string>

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

} // namespace hulvane
