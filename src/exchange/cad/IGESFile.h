#pragma once
// An IGES file in memory in its fixed-column ASCII form: 80-column records in the sections Start
// "S", Global "G", Directory Entry "D", Parameter Data "P" and Terminate "T". Each entity keeps
// its directory entry as fields and its parameter data as text lines; the entity kinds decode
// their geometry from those lines. Every count and pointer read from a file is checked against
// the file before it is used: a file that breaks them raises an "IGES Format Error" naming the
// section and the line.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/ObjectBase.h"

namespace hulvane {

class TIGESFile;

enum TIGESUnits : uint8_t {
  iuInches, iuMillimetres, iuCustom, iuFeet, iuMiles, iuMetres, iuKilometres, iuMils, iuMicrons,
  iuCentimetre, iuMicroInches
};
enum TIGESDraughtingStandard : uint8_t { dsNone, dsISO, dsAFNOR, dsANSI, dsBSI, dsCSA, dsDIN, dsJIS };

// A date and time of the global section; all zero for none.
struct TIGESDateTime {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  bool IsZero() const { return Year == 0; }
  bool operator==(const TIGESDateTime&) const = default;
};

std::string IGESUnitsName(TIGESUnits AUnits);
std::string IGESVersionName(int AFlag);
// The first "D" becomes "E"; "." or "," mark the fraction; text that is no number gives 0.
double IGESStrToFloat(std::string_view AText);
// The count, "H" and the text ("3HABC"); an empty text gives an empty field.
std::string MakeHollerith(std::string_view AText);
// The Hollerith token at the start of the text (count, "H", that many characters). Raises
// "IGES Format Error: Badly formatted Hollerith String (<text>)" when the "H" is not within the
// first five characters, the count is no number or the text is shorter than the count.
std::string ExtractHollerith(std::string_view AText);
// The characters after the "H" of a token.
std::string HollerithValue(std::string_view AToken);
// "yymmdd.hhnnss".
std::string IGESDateTimeString(const TIGESDateTime& ADate);
// Of the whole token ("13H990501.123000"); an unreadable or invalid one gives zero.
TIGESDateTime ParseIGESDateTime(std::string_view AToken);
// The time new global sections take as their creation time (now, unless a test sets a clock).
void SetIGESClock(TIGESDateTime (*AClock)());
TIGESDateTime IGESNow();

class EIGESFormatError : public Exception {
public:
  using Exception::Exception;
};

struct TIGESEntityStatus {
  enum TSubordinate : uint8_t { esIndependant, esPhysicallyDependent, esLogicallyDependant, esPhysicallyAndLogicallyDependant };
  enum TUse : uint8_t { euGeometry, euAnnotation, euDefinition, euOther, euLogicalPositional, eu2DParametric };
  enum THeirarchy : uint8_t { ehGlobalTopDown, ehGlobalDefer, ehHeirachyProperty };
  bool Blanked = false;
  TSubordinate SubOrdinateEntity = esIndependant;
  TUse Use = euGeometry;
  THeirarchy Heirarchy = ehGlobalTopDown;
  bool operator==(const TIGESEntityStatus&) const = default;
};
// Eight digits, two a flag; blank when subordinate switch, use and hierarchy are all zero.
std::string StatusToString(const TIGESEntityStatus& AStatus);
TIGESEntityStatus StatusFromString(std::string_view AText);

class TIGESGlobalSection {
public:
  TIGESGlobalSection() { SetDefaults(); }
  void SetDefaults();
  // The section's lines, at most 72 characters each.
  std::vector<std::string> SectionData() const;
  // Parses the lines (columns 1 to 72); raises the global section's format errors.
  void SetSectionData(const std::vector<std::string>& ALines);

  char ParameterSeparator;
  char RecordSeparator;
  std::string SendingSystem, FileName, SystemID, PreprocessorVersion;
  int NumberOfIntegerBinaryDigits, SingleMaxPowerOfTen, SingleNumSignificantDigits, DoubleMaxPowerOfTen,
      DoubleNumSignificantDigits;
  std::string ReceivingSystemProductID;
  double ModelSpaceScale;
  TIGESUnits UnitsFlag;
  std::string UnitsString;
  int LineWeightGraduations;
  double MaximumLineWeight;
  TIGESDateTime CreateDateTime;
  double UserResolution, MaximumCoordinateValue;
  std::string Author, Organisation;
  int IGESFileVersion;
  TIGESDraughtingStandard IGESDraughtingStandard;
};

struct TIGESTerminateSection {
  int Start = 0, Global = 0, Directory = 0, Parameters = 0;
  // "S%7dG%7dD%7dP%7d", 40 blanks, "T      1".
  std::string SectionData() const;
  // Raises "IGES Format Error (Terminate Section): ..." for a missing letter or number.
  void SetSectionData(std::string_view ALine);
};

class TIGESEntity {
public:
  explicit TIGESEntity(TIGESFile* AFile = nullptr) : FIGESFile(AFile) {}
  virtual ~TIGESEntity() = default;
  TIGESEntity(const TIGESEntity&) = delete;
  TIGESEntity& operator=(const TIGESEntity&) = delete;

  // Reads the 160 characters of a directory entry; raises an "IGES Format Error" naming the
  // field for a block that is no right-aligned integer.
  void ReadDirectory(std::string_view AEntry);
  // The two directory lines, 80 characters each, with the placeholder sequence number 1.
  std::vector<std::string> Directory();
  // The label trimmed, then the subscript when it is not zero.
  std::string Name() const;

  // Every parameter value (the first is the entity type); Hollerith strings and empty fields 0.
  std::vector<double> GetParameters() const;
  void ClearParameters() { Data.clear(); }
  void AddIntegerParameter(int AValue);
  void AddFloatParameter(double AValue);
  void EndParameters();

  TIGESFile* IGESFile() const { return FIGESFile; }
  void SetIGESFile(TIGESFile* AFile) { FIGESFile = AFile; }

  std::vector<std::string> Data; // parameter lines, at most 64 characters each
  int EntityType = 0, ParameterLine = 0, Structure = 0, LineFontPattern = 0, Level = 0, View = 0,
      TransformationMatrix = 0, LabelDisplayAssociativity = 0;
  TIGESEntityStatus Status;
  int LineWeightNumber = 0, ColorNumber = 0, ParameterLineCount = 0, FormNumber = 0;
  std::string EntityLabel;
  int EntitySubscript = 0;

protected:
  char ParameterSeparator() const;
  char RecordSeparator() const;
  void AddParameterText(const std::string& AText);

private:
  TIGESFile* FIGESFile;
};

class TIGESFile {
public:
  TIGESFile() = default;
  TIGESFile(const TIGESFile&) = delete;
  TIGESFile& operator=(const TIGESFile&) = delete;

  void Clear();
  int Count() const { return static_cast<int>(FList.size()); }
  // Raises the list index error outside 0 to Count - 1.
  TIGESEntity* GetEntity(int Index) const;
  // The entity whose first directory line has that sequence number; nullptr for an even, zero,
  // negative or too large pointer.
  TIGESEntity* GetEntityByPointer(int APointer) const;
  int CountEntities(int AEntityType) const;
  // Appends an entity of its own (the file becomes its owner).
  TIGESEntity* Add(std::unique_ptr<TIGESEntity> AEntity);

  // Raises "IGES file is empty", "Terminate section of IGES file not found", the terminate and
  // global sections' errors, and "IGES Format Error (<section> Section): ..." with the line for
  // counts and pointers outside the file.
  void LoadFromFile(const std::string& AFileName);
  void LoadFromLines(const std::vector<std::string>& ALines);
  void SaveToFile(const std::string& AFileName);
  // The file's lines as SaveToFile writes them (ending CR LF are added by SaveToFile).
  std::vector<std::string> SaveToLines();

  std::vector<std::string> StartSection;
  TIGESGlobalSection GlobalSection;
  TIGESTerminateSection TerminateSection;

private:
  std::vector<std::unique_ptr<TIGESEntity>> FList;
};

} // namespace hulvane
