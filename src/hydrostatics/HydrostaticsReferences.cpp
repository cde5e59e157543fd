#include "hydrostatics/HydrostaticsReferences.h"

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"

#include <fstream>
#include <istream>
#include <ostream>

namespace hulvane {

namespace {

constexpr const char* DefaultHeelAngles = "0, 1, 3, 5, 7, 10, 12, 15, 20, 25, 30, 35, 40";
// Values longer than this are cut, as the block format has always done.
constexpr size_t MaxValueLength = 255;

// The next line without its line end; a missing line is a read past the end of the file.
std::string ReadLine(std::istream& F) {
  std::string line;
  if (!std::getline(F, line))
    throw EInOutError("I/O Result 100");
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return line;
}

// The text after the first "=" (the whole line when there is none).
std::string ValueOf(const std::string& Line) {
  const size_t eq = Line.find('=');
  const size_t start = eq == std::string::npos ? 0 : eq + 1;
  return Line.substr(start, MaxValueLength);
}

} // namespace

THydrostaticsReferences::THydrostaticsReferences(const TMaxMin& Size) { Initialise(Size); }

void THydrostaticsReferences::Initialise(const TMaxMin& Size) {
  TMaxMin box = Size;
  if (box.Unassigned())
    box = {0, 0, 0, 0, 0, 0};
  FFP = box.MaxX;
  FAP = 0;
  FLCG = (box.MaxX + box.MinX) / 2;
  FVCG = (box.MaxZ + box.MinZ) / 2;
  FXmid = (FFP + FAP) / 2;
  FDesignDraught = box.MaxZ / 3 + box.MinZ * 2 / 3;
  FDraughts = Format("%0.3f", FDesignDraught);
  FGZSeries.FromStringF(DefaultHeelAngles);
  FTrims = "0";
}

void THydrostaticsReferences::WriteDataToFile(std::ostream& F) const {
  F << Format("FP=%0.3f", FFP) << '\n'
    << Format("AP=%0.3f", FAP) << '\n'
    << Format("VCG=%0.3f", FVCG) << '\n'
    << Format("LCG=%0.3f", FLCG) << '\n'
    << Format("TCG=%0.3f", FTCG) << '\n'
    << Format("DesignDraught=%0.3f", FDesignDraught) << '\n'
    << Format("DesignTrim=%0.3f", FDesignTrim) << '\n'
    << Format("DesignDisplacement=%0.3f", FDesignDisplacement) << '\n'
    << "Draught=" << FDraughts << '\n'
    << "Trims=" << FTrims << '\n'
    << "GZAngles=" << FGZSeries.ToStringF() << '\n';
}

void THydrostaticsReferences::ReadDataFromFile(std::istream& F) {
  // Positional: the order of the lines is the format, the keys are only for the reader.
  double* const numbers[] = {&FFP,  &FAP,           &FVCG,        &FLCG,
                             &FTCG, &FDesignDraught, &FDesignTrim, &FDesignDisplacement};
  for (double* value : numbers)
    *value = TextToFloat(ValueOf(ReadLine(F)));
  // Amidships is not stored: it lies halfway between the perpendiculars just read, and draughts
  // are reported there.
  FXmid = (FFP + FAP) / 2;
  FDraughts = ValueOf(ReadLine(F));
  FTrims = ValueOf(ReadLine(F));
  const std::string angles = ValueOf(ReadLine(F));
  TDoubleSeries series;
  std::string error;
  if (!series.FromString(angles, error, TFormatSettings{}))
    throw EReadError("THydrostaticsReferences - line 11 (GZAngles): " + error);
  FGZSeries = series;
}

void THydrostaticsReferences::SaveToFile(const std::string& FileName) const {
  std::ofstream f(FileName, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!f)
    throw EInOutError(LastIOResultMessage(2));
  f << "[" << ClassName() << "]\n";
  WriteDataToFile(f);
  f.flush();
  if (!f)
    throw EInOutError(LastIOResultMessage(2));
}

void THydrostaticsReferences::LoadFromFile(const std::string& FileName) {
  std::ifstream f(FileName, std::ios::in | std::ios::binary);
  if (!f)
    throw EInOutError(LastIOResultMessage(2));
  std::string header;
  std::getline(f, header);
  if (!header.empty() && header.back() == '\r')
    header.pop_back();
  if (header != "[" + ClassName() + "]")
    throw Exception("File does not contain Hydrostatics References");
  ReadDataFromFile(f);
}

} // namespace hulvane
