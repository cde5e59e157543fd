#pragma once
// The damage-case file of a flooding simulation: compartments and openings ("dams"), each a set
// of sections; compartments combined into numbered groups by ranges of dam numbers; openings
// that join two groups, or a group and the sea, with the direction water may flow. The hull
// travels beside it in a section file of the same name.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "spaces/GeoOpening.h"

namespace hulvane {

class TProteusGFile;
class TProteusLoader;
class TGroupList;
class TOpeningList;

enum TDamType : uint8_t { dtCompartment, dtOpening };

// True when the section turns clockwise (Y across, Z up) at its lowest point; a closed section's
// repeated last point is left out.
bool IsClockwiseSection(const TPolyline& ASection);

class TProteusDam : public TPolylineList {
public:
  static constexpr TClassDescriptor ClassInfo{"TProteusDam", &TPolylineList::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TProteusDam() = default;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  bool Mirrored() const { return FMirrored; }
  void SetMirrored(bool Value) { FMirrored = Value; }
  double Permeability() const { return FPermeability; }
  void SetPermeability(double Value) { FPermeability = Value; }
  TDamType DamType() const { return FDamType; }
  void SetDamType(TDamType Value) { FDamType = Value; }

  // Reads the dam whose DAM line the loader has just read.
  void ReadDAMFromFile(TProteusLoader& ALoader);
  void ReadSections(TProteusLoader& ALoader);
  // The block of dam number AIndex (from 1).
  void WriteDamToFile(std::ostream& F, int AIndex) const;

private:
  std::string FName;
  bool FMirrored = false;
  double FPermeability = 0;
  TDamType FDamType = dtCompartment;
};

class TProteusGroup {
public:
  explicit TProteusGroup(TGroupList* AGroupList = nullptr) : FGroupList(AGroupList) {}

  // FEnd - FStart + 1; 0 (never negative) for a group without members.
  int Count() const;
  // The dam numbered FStart + Index; nullptr when the file holds no such dam.
  TProteusDam* GetDam(int Index) const;
  void WriteGroupToFile(std::ostream& F) const;

  TGroupList* FGroupList;
  int FStart = 0;
  int FEnd = 0;
  double FInitialWater = 0;
  std::string FName;
};

class TProteusOpening {
public:
  explicit TProteusOpening(TOpeningList* AOpeningList = nullptr) : FOpeningList(AOpeningList) {}

  // Its dam's name, empty when the link names no dam.
  std::string Name() const;
  TProteusDam* Dam() const;
  // "Sea" for link 0, the linked group's name above 0. Raises for a link that names no group.
  std::string GroupAName() const;
  std::string GroupBName() const;
  // "SEA" in any case gives 0, else the first group of that name in any case; raises
  // "Proteus Group <name> not found" when none matches.
  void SetGroupAName(const std::string& AName);
  void SetGroupBName(const std::string& AName);
  // Side B, the direction, side A.
  std::string ConnectionText() const;
  void WriteOpeningToFile(std::ostream& F) const;

  TOpeningList* FOpeningList;
  int FDamLink = 0;
  int FGroupALink = -1;
  int FGroupBLink = -1;
  double FHeadOfWater = 0;
  double FOpeningTime = 0;
  TConnectDirection FConnection = cdAtoB;

private:
  std::string GroupName(int ALink) const;
  int GroupLink(const std::string& AName) const;
};

class TDamList {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TProteusDam* GetDam(int Index) const;
  TProteusDam* Add(std::unique_ptr<TProteusDam> ADam);
  void WriteDataToFile(std::ostream& F) const;
  void ReadDataFromFile(TProteusLoader& ALoader);

private:
  std::vector<std::unique_ptr<TProteusDam>> FList;
};

class TGroupList {
public:
  explicit TGroupList(TProteusGFile* AFile) : FProteusGFile(AFile) {}
  int Count() const { return static_cast<int>(FList.size()); }
  TProteusGroup* GetGroup(int Index) const;
  TProteusGroup* Add(std::unique_ptr<TProteusGroup> AGroup);
  void WriteDataToFile(std::ostream& F) const;
  void ReadDataFromFile(TProteusLoader& ALoader);
  TProteusGFile* ProteusGFile() const { return FProteusGFile; }

private:
  TProteusGFile* FProteusGFile;
  std::vector<std::unique_ptr<TProteusGroup>> FList;
};

class TOpeningList {
public:
  explicit TOpeningList(TProteusGFile* AFile) : FProteusGFile(AFile) {}
  int Count() const { return static_cast<int>(FList.size()); }
  TProteusOpening* GetOpening(int Index) const;
  TProteusOpening* Add(std::unique_ptr<TProteusOpening> AOpening);
  void WriteDataToFile(std::ostream& F) const;
  void ReadDataFromFile(TProteusLoader& ALoader);
  TProteusGFile* ProteusGFile() const { return FProteusGFile; }

private:
  TProteusGFile* FProteusGFile;
  std::vector<std::unique_ptr<TProteusOpening>> FList;
};

// Every line of a file, read one after the other.
class TProteusLoader {
public:
  virtual ~TProteusLoader() = default;
  virtual void LoadFromFile(const std::string& AFileName);
  void LoadFromStrings(std::vector<std::string> ALines);
  // Line FLine trimmed (empty past the end); it becomes the current line.
  const std::string& Readline();
  // The last line read goes back, to be read again.
  void Unread();
  bool AtEnd() const { return FLine > static_cast<int>(FLines.size()); }
  void ResetFilePosition() { FLine = 1; }
  int LineNumber() const { return FLine - 1; }
  const std::string& CurrentLine() const { return FCurrentLine; }
  int Count() const { return static_cast<int>(FLines.size()); }
  // Line AIndex (from 1), untouched.
  const std::string& Line(int AIndex) const { return FLines.at(static_cast<size_t>(AIndex - 1)); }
  const std::string& FileName() const { return FFileName; }

  [[noreturn]] void CountError(const std::string& AText, const std::string& ALine) const;
  int Integer(const std::string& AWord, const std::string& ALine) const;
  double Real(const std::string& AWord, const std::string& ALine) const;

private:
  std::vector<std::string> FLines;
  int FLine = 1;
  std::string FFileName;
  std::string FCurrentLine;
};

class TProteusGFile {
public:
  TProteusGFile();
  ~TProteusGFile();
  TProteusGFile(const TProteusGFile&) = delete;
  TProteusGFile& operator=(const TProteusGFile&) = delete;

  TDamList& Dams() { return FDams; }
  TGroupList& Groups() { return FGroups; }
  TOpeningList& Openings() { return FOpenings; }
  const TDamList& Dams() const { return FDams; }
  const TGroupList& Groups() const { return FGroups; }
  const TOpeningList& Openings() const { return FOpenings; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }

  void SaveDamFile(const std::string& AFileName) const;
  void SaveToStream(std::ostream& F) const;
  // Appends what the file holds to the three lists.
  void LoadDamFile(const std::string& AFileName);
  void LoadFromLoader(TProteusLoader& ALoader);

private:
  TDamList FDams;
  TGroupList FGroups;
  TOpeningList FOpenings;
  std::string FName;
};

} // namespace hulvane
