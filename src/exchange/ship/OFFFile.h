#pragma once
// Yacht measurement offset files (".off"): a header of identification, eight parameters and the
// main dimensions, then the stations, each with its points as height, half-breadth and a code.
// The file model carries what it reads unchanged, so that a file written from it reads back the
// same; the user's identification and dimensions are asked for in a form before writing.
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "kernel/Curve.h"
#include "kernel/PolylineList.h"

namespace hulvane {

// One station; its points carry the station's X. SID and SCD are carried as read.
class TOFFSection : public TPolyline {
public:
  static constexpr TClassDescriptor ClassInfo{"TOFFSection", &TPolyline::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int32_t SID = 0;
  int32_t SCD = 0;
};

enum TOFFUnits : uint8_t { ouImperial, ouMetric };

// A moment as the file's first line writes it (local time, seconds).
struct TOFFDateTime {
  int Year = 2000;
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  bool operator==(const TOFFDateTime&) const = default;
};

// The clock a new file model takes its moment from (the local time unless a test sets another).
using TOFFClock = std::function<TOFFDateTime()>;
TOFFClock& OFFFileClock();

class TOFFFile;
// Shows the export form for the model; true with the chosen file name when the user saved. Empty
// (headless) means cancelled.
using TOFFFileFormHook = std::function<bool(TOFFFile& AFile, std::string& AFileName)>;
TOFFFileFormHook& OFFFileFormHook();

class TOFFFile {
public:
  static constexpr int MaxSections = 77;
  static constexpr int MaxPoints = 47;

  TOFFFile();
  TOFFFile(const TOFFFile&) = delete;
  TOFFFile& operator=(const TOFFFile&) = delete;

  TPolylineList& Sections() { return FSections; }
  const TPolylineList& Sections() const { return FSections; }

  // Replaces the sections and the header. A field that is no number raises the conversion error
  // with the line's number; a file cut short raises "Read beyond end of file, Line n".
  void LoadFromFile(const std::string& AFileName);
  void LoadFromStream(std::istream& F);
  // Checks the limits, makes every section a TOFFSection (SID and SCD 0 for new ones) and writes.
  void SaveToFile(const std::string& AFileName);
  // The same text; AFileName goes into line 1 without its folder.
  void SaveToStream(std::ostream& F, const std::string& AFileName);
  // Shows the form; writes to the name chosen there. False when the form was cancelled.
  bool SaveToFile();
  // Raises "Number of Sections exceed safe maximum (77)" or "Number of Points on Section %d
  // exceed safe maximum (47)".
  static void CheckLimits(const TPolylineList& ASections);

  double LOA = 0;
  double SFJ = 0;
  double SFBI = 0;
  TOFFDateTime FileDateTime;
  std::string Measurer = "0";
  TOFFUnits Units = ouMetric;
  std::string FileName;
  std::string YachtName;
  std::string SeriesDate = "    0";
  std::array<double, 8> Params{};

private:
  TPolylineList FSections;
};

} // namespace hulvane
