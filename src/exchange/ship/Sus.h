#pragma once
// The section file of a hull and its compartments: the hull first, then the compartments, each
// a set of transverse sections; the compartments at the end of the list may be divided into up
// to three ships. The file is line-oriented text with CR LF line ends; it carries an optional
// margin line ("A" block), the compartment count with the ship definition ("B" line) and, for a
// time-simulation reader, dummy "C", "D" and "E" blocks.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/GeometryTypes.h"

namespace hulvane {

class TSusFile;
class TSusReader;

enum TSusOption : uint8_t {
  soMarginLine, // a margin line is held and written in the "A" block
  soShipInfo,   // the ship definition is written after the compartment count
  soA,          // an "A" block is written (hydrostatics reader)
  soCDE,        // the dummy "C", "D" and "E" blocks are written (time-simulation reader)
  soProteus     // the file travels with a damage-case file: ship and compatibility are fixed
};
using TSusOptions = TEnumSet<TSusOption, uint8_t>;

// One hull or compartment.
class TSus {
public:
  TSus();
  ~TSus();
  TSus(const TSus&) = delete;
  TSus& operator=(const TSus&) = delete;

  // Copies the sections, name, mirrored flag and permeability; selection and hiding are cleared.
  void Assign(const TSus& ASus);
  std::unique_ptr<TSus> Copy() const;

  TPolylineList& PolyLines() const { return *FPolyLines; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  bool Mirrored() const { return FMirrored; }
  void SetMirrored(bool Value) { FMirrored = Value; }
  double Permeability() const { return FPermeability; }
  void SetPermeability(double Value) { FPermeability = Value; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value) { FSelected = Value; }
  bool Hide() const { return FHide; }
  void SetHide(bool Value) { FHide = Value; }
  TSusFile* Parent() const { return FParent; }

  // The box of the sections; a mirrored object counts both sides of the centre plane.
  void FindMaxMin();
  TMaxMin MaxMin();
  // 1 when the object belongs to the last ship defined (its first namesake in the file lies
  // in that ship's run), else 0; also 0 without a file or a ship.
  int StockHolmFlag() const;

  void ReadFromFile(TSusReader& AReader, bool AHull);
  void WriteToFile(std::ostream& F) const;

private:
  friend class TSusFile;
  std::unique_ptr<TPolylineList> FPolyLines;
  std::string FName;
  bool FSelected = false;
  bool FMirrored = false;
  TMaxMin FMaxMin;
  TSusFile* FParent = nullptr;
  bool FHide = false;
  double FPermeability = 0;
};

// The file model; it owns its objects and its margin line.
class TSusFile {
public:
  TSusFile();
  ~TSusFile();
  TSusFile(const TSusFile&) = delete;
  TSusFile& operator=(const TSusFile&) = delete;

  // No selection, every object freed.
  void Clear();
  // The margin line, the name, the header values, the ship numbers and the options too.
  void ClearAll();
  // Computes the object's box and takes it over.
  TSus* Add(std::unique_ptr<TSus> ASus);
  // Copies of every object, the options, name, header values and ship numbers (not the margin
  // line).
  void Assign(const TSusFile& ASusFile);
  std::unique_ptr<TSusFile> Copy() const;

  int Count() const { return static_cast<int>(FList.size()); }
  TSus* GetObject(int Index) const;
  // The Index-th compartment of ship one, two or three.
  TSus* GetObjectS1(int Index) const;
  TSus* GetObjectS2(int Index) const;
  TSus* GetObjectS3(int Index) const;
  // The first object of exactly that name; nullptr when none.
  TSus* GetObjectByName(const std::string& AName) const;
  // Object 0; nullptr for an empty file.
  TSus* Hull() const { return FList.empty() ? nullptr : FList.front().get(); }
  int NumSections() const;
  TMaxMin MaxMin() const;

  TPolyline* MarginLine() const { return FMarginLine.get(); }
  // An empty polyline when there was none.
  TPolyline& CreateMarginLine();
  void FreeMarginLine() { FMarginLine.reset(); }

  TSus* Selected() const { return FSelected; }
  void SetSelected(TSus* ASus);
  TSusOptions Options() const { return FOptions; }
  void SetOptions(TSusOptions Value) { FOptions = Value; }
  void Include(TSusOption AOption) { FOptions.Include(AOption); }
  void Exclude(TSusOption AOption) { FOptions.Exclude(AOption); }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  double Length() const { return FLength; }
  void SetLength(double Value) { FLength = Value; }
  double Beam() const { return FBeam; }
  void SetBeam(double Value) { FBeam = Value; }
  double Depth() const { return FDepth; }
  void SetDepth(double Value) { FDepth = Value; }
  double Param4() const { return FParam4; }
  int NumShips() const { return FNumShips; }
  int NumShip1() const { return FNumShip1; }
  int NumShip2() const { return FNumShip2; }
  int NumShip3() const { return FNumShip3; }
  void SetShips(int ANumShips, int ANumShip1, int ANumShip2, int ANumShip3);
  bool DlgReadOnly() const { return FDlgReadOnly; }
  void SetDlgReadOnly(bool Value) { FDlgReadOnly = Value; }

  // The properties form, modal; headless nothing changes.
  void Properties();

  // Raises "Sus File: <name> not found" for a missing file and the texts of the reader for a
  // malformed one; the objects are then cleared.
  void LoadFromFile(const std::string& AFileName);
  void LoadFromStream(std::istream& F);
  // Writes nothing (no file is created) while the file holds no object.
  void SaveToFile(const std::string& AFileName) const;
  void SaveToStream(std::ostream& F) const;

private:
  std::vector<std::unique_ptr<TSus>> FList;
  std::unique_ptr<TPolyline> FMarginLine;
  std::string FName;
  double FLength = 0;
  double FBeam = 0;
  double FDepth = 0;
  double FParam4 = 1.0;
  int FNumShips = 0;
  int FNumShip1 = 0;
  int FNumShip2 = 0;
  int FNumShip3 = 0;
  TSus* FSelected = nullptr;
  TSusOptions FOptions;
  bool FDlgReadOnly = false;
};

// The ship definition chosen by the first compartment of each ship (object indices, -1 for
// none), as the properties form computes it; Error holds the first inconsistency found.
struct TSusShipDefinition {
  int NumShips = 0;
  int NumShip1 = 0;
  int NumShip2 = 0;
  int NumShip3 = 0;
  std::string Error;
};
TSusShipDefinition SusShipDefinition(int ACount, int AFirst1, int AFirst2, int AFirst3);
// The ship line as it will be written, for the properties form's label.
std::string SusShipLineText(const TSusFile& AFile);

// The properties form (file, read-only); filled by the form's library, empty headless.
using TSusPropertiesFormHook = std::function<void(TSusFile& AFile, bool AReadOnly)>;
TSusPropertiesFormHook& SusPropertiesFormHook();

// The line reader of a section file: counts lines, gives empty lines past the end and tells
// count and conversion errors with the line's number and text.
class TSusReader {
public:
  explicit TSusReader(std::istream& F) : FFile(F) {}
  const std::string& ReadLine();
  int FileLine() const { return FFileLine; }
  bool AtEnd();
  // The current line split into words (tabs count as blanks).
  std::vector<std::string> Words() const;
  [[noreturn]] void CountError(const std::string& AText) const;
  int Integer(const std::string& AWord) const;
  double Real(const std::string& AWord) const;

private:
  std::istream& FFile;
  std::string FLine;
  int FFileLine = 0;
};

} // namespace hulvane
