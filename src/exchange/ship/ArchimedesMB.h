#pragma once
// ArchimedesMB hull files (".hll"): an XML document describing a hull as named appendages (the hull
// body and its parts), each a list of transverse sections given by offsets.
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ObjectBase.h"

namespace hulvane {

class TArchimedesPoint : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TArchimedesPoint", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  double FX = 0; // the offset across the ship
  double FZ = 0; // the height
};

class TArchimedesSection : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TArchimedesSection", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  ~TArchimedesSection() override { Clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  TArchimedesPoint* GetPoint(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TArchimedesPoint* Add() { return FList.emplace_back(std::make_unique<TArchimedesPoint>()).get(); }
  void Clear() { FList.clear(); }

  std::string FName;
  double FY = 0; // the section's position along the ship
  std::vector<std::unique_ptr<TArchimedesPoint>> FList;
};

class TArchimedesAppendage : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TArchimedesAppendage", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  ~TArchimedesAppendage() override { Clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  TArchimedesSection* GetSection(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TArchimedesSection* Add() { return FList.emplace_back(std::make_unique<TArchimedesSection>()).get(); }
  void Clear() { FList.clear(); }

  std::string FName;
  bool FActive = false;
  bool FFreeFlooding = false;
  int FColor = 0;
  std::vector<std::unique_ptr<TArchimedesSection>> FList;
};

class TArchimedesMB : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TArchimedesMB", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  ~TArchimedesMB() override { Clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  TArchimedesAppendage* GetAppendage(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  TArchimedesAppendage* Add() { return FList.emplace_back(std::make_unique<TArchimedesAppendage>()).get(); }
  void Clear() { FList.clear(); }

  // Reads the file, appending its appendages to those held. Tag names are read in any case; tags
  // the hull does not know (an enclosing element, the count tags) are passed over and what they
  // hold is read as usual; a SECTION outside an APPENDAGE is skipped with all it holds. Numbers
  // that are no numbers leave their fields as they were, except an OFFSETS word, which raises
  // "ArchimedesMB Format Error (OFFSETS of section "<name>" in appendage "<name>"): Unable to
  // convert string to number (<word>)". Raises "Cannot open file "<name>"" when it cannot be read.
  void LoadFromFile(const std::string& AFileName);
  void LoadFromStream(std::istream& AStream);

  std::string FName = "Untitled";
  double FDensity = 1.025;
  double FAP = 0;
  double FFP = 0;
  double FFwdDraughtMark = 0;
  double FMidDraughtMark = 0;
  double FAftDraughtMark = 0;
  std::vector<std::unique_ptr<TArchimedesAppendage>> FList;
};

} // namespace hulvane
