#pragma once
// The vessel geometry file (".gf"): named sets of sections (representations), placed and sided
// instances of them (components), and parts that group components with fluid data. The file owns
// every representation, component and part; a part only refers to the file's components, and a
// component to one of the file's representations.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "kernel/PolylineList.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

enum TGFUnit : uint8_t { gfuMetres, gfuFeet, gfuMM };

struct TGFShellThickness {
  double Bottom = 0;
  double Sides = 0;
  double Top = 0;
};

class TGFFile;
class TGFPart;

// The name rule of components and parts: cut to 14 characters, then before the first "." (or to
// 12 characters), then ".P", ".S" or ".C" for the side -1, 1 or 0.
std::string GFSidedName(const std::string& AName, int ASide);

class TGFRepresentation {
public:
  TGFRepresentation();
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  TPolylineList& Sections() const { return *FSections; }
  TGFShellThickness& ShellThickness() { return FShellThickness; }
  const TGFShellThickness& ShellThickness() const { return FShellThickness; }
  void Draw(IGraphics& View) { FSections->Draw(View); }

private:
  std::string FName;
  std::unique_ptr<TPolylineList> FSections;
  TGFShellThickness FShellThickness;
};

class TGFComponent {
public:
  TGFRepresentation* Representation() const { return FRepresentation; }
  void SetRepresentation(TGFRepresentation* Value) { FRepresentation = Value; }
  const std::string& Name() const { return FName; }
  // "HULL" in any case stays; other names follow the side rule.
  void SetName(const std::string& Value);
  // The name as it stands (names read from a file).
  void SetRawName(const std::string& Value) { FName = Value; }
  double EffectiveNess() const { return FEffectiveNess; }
  void SetEffectiveNess(double Value) { FEffectiveNess = Value; }
  int Side() const { return FSide; }
  // The suffix of the name follows the side.
  void SetSide(int Value);
  void SetRawSide(int Value) { FSide = static_cast<int8_t>(Value); }
  const TMVector& Shift() const { return FShift; }
  void SetShift(const TMVector& Value) { FShift = Value; }

  // Copies of the representation's sections moved by the shift; a port component's are mirrored
  // in Y first. Empty without a representation.
  std::unique_ptr<TPolylineList> PositionedSections() const;
  void Draw(IGraphics& View);

private:
  TGFRepresentation* FRepresentation = nullptr;
  std::string FName;
  double FEffectiveNess = 1.0;
  int8_t FSide = 0;
  TMVector FShift;
};

// A list of components that frees them only when it owns them.
class TGFComponents {
public:
  explicit TGFComponents(bool AOwner) : FOwner(AOwner) {}
  ~TGFComponents() { Clear(); }
  TGFComponents(const TGFComponents&) = delete;
  TGFComponents& operator=(const TGFComponents&) = delete;

  // An owning list takes the component over.
  TGFComponent* Add(TGFComponent* AComponent);
  void Delete(int Index);
  void Remove(TGFComponent* AComponent);
  void Clear();
  int Count() const { return static_cast<int>(FList.size()); }
  TGFComponent* GetComponent(int Index) const;
  TGFComponent* First() const { return GetComponent(0); }
  TGFComponent* Last() const { return GetComponent(Count() - 1); }
  // The last component of that name (case ignored); nullptr when none.
  TGFComponent* GetComponentByName(const std::string& AName) const;
  void Draw(IGraphics& View);

private:
  bool FOwner;
  std::vector<TGFComponent*> FList;
};

class TGFRepresentations {
public:
  TGFRepresentation* Add(std::unique_ptr<TGFRepresentation> ARepresentation);
  void Delete(int Index);
  void Remove(TGFRepresentation* ARepresentation);
  void Clear() { FList.clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  TGFRepresentation* GetRepresentation(int Index) const;
  TGFRepresentation* First() const { return GetRepresentation(0); }
  TGFRepresentation* Last() const { return GetRepresentation(Count() - 1); }
  // The first representation of that name (case ignored); nullptr when none.
  TGFRepresentation* GetRepresentationByName(const std::string& AName) const;
  void Draw(IGraphics& View);

private:
  std::vector<std::unique_ptr<TGFRepresentation>> FList;
};

class TGFPart {
public:
  TGFPart() : FComponents(false) {}
  const std::string& Name() const { return FName; }
  // "HULL" exactly stays; other names follow the side rule with the side of the first component.
  void SetName(const std::string& Value);
  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& Value) { FDescription = Value; }
  const std::string& FluidName() const { return FFluidName; }
  void SetFluidName(const std::string& Value) { FFluidName = Value; }
  double SpecificGravity() const { return FSpecificGravity; }
  void SetSpecificGravity(double Value) { FSpecificGravity = Value; }
  int PartType() const { return FPartType; }
  void SetPartType(int Value) { FPartType = Value; }
  TGFComponents& Components() { return FComponents; }
  const TGFComponents& Components() const { return FComponents; }
  const TMVector& ReferencePoint() const { return FReferencePoint; }
  void SetReferencePoint(const TMVector& Value) { FReferencePoint = Value; }
  TGFFile* GFFile() const { return FGFFile; }
  void SetGFFile(TGFFile* Value) { FGFFile = Value; }
  int Side() const { return FComponents.Count() > 0 ? FComponents.First()->Side() : 0; }

  // A new component placing a new representation of copies of the shape: a shape that lies on
  // the starboard side as it is (side 1), another mirrored to starboard (side -1). The
  // representation is named "S" and its number in the file. Needs a file.
  TGFComponent* AddComponent(const TPolylineList& Shape);
  void Draw(IGraphics& View) { FComponents.Draw(View); }

private:
  std::string FName;
  std::string FDescription;
  std::string FFluidName = "SEA WATER";
  double FSpecificGravity = 1.025;
  int FPartType = 0;
  TGFComponents FComponents;
  TMVector FReferencePoint;
  TGFFile* FGFFile = nullptr;
};

class TGFParts {
public:
  TGFPart* Add(std::unique_ptr<TGFPart> APart);
  void Delete(int Index);
  void Remove(TGFPart* APart);
  void Clear() { FList.clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  TGFPart* GetPart(int Index) const;
  TGFPart* First() const { return GetPart(0); }
  TGFPart* Last() const { return GetPart(Count() - 1); }
  TGFPart* GetPartByName(const std::string& AName) const;
  void Draw(IGraphics& View);

private:
  std::vector<std::unique_ptr<TGFPart>> FList;
};

class TGFFile {
public:
  TGFFile() : FComponents(true) {}
  TGFFile(const TGFFile&) = delete;
  TGFFile& operator=(const TGFFile&) = delete;
  ~TGFFile();

  TGFUnit Units() const { return FUnits; }
  void SetUnits(TGFUnit Value) { FUnits = Value; }
  TGFParts& Parts() { return FParts; }
  TGFComponents& Components() { return FComponents; }
  TGFRepresentations& Representations() { return FRepresentations; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  const std::string& Reference() const { return FReference; }
  void SetReference(const std::string& Value) { FReference = Value; }
  // -1 when not set; written only when greater than 0.
  double Length() const { return FLength; }
  void SetLength(double Value) { FLength = Value; }
  double Width() const { return FWidth; }
  void SetWidth(double Value) { FWidth = Value; }

  TGFPart* AddPart();
  // Blocks must come as representations, components, parts. Raises EReadError naming the line
  // for a missing representation or component, a bad number or a file that ends inside a block.
  void LoadFromFile(const std::string& FileName);
  void LoadFromText(const std::string& AText);
  void SaveToFile(const std::string& FileName) const;
  std::string SaveToText() const;
  void Draw(IGraphics& View) { FParts.Draw(View); }

private:
  class TReader;
  void ReadRepresentation(TReader& AReader);
  void ReadComponent(TReader& AReader);
  void ReadPart(TReader& AReader);
  void WriteRepresentation(std::string& AText, const TGFRepresentation& ARepresentation) const;
  void WriteComponent(std::string& AText, const TGFComponent& AComponent) const;
  void WritePart(std::string& AText, const TGFPart& APart) const;
  void WriteUnits(std::string& AText) const;

  TGFUnit FUnits = gfuMetres;
  // The parts come last so that they go first: they refer to the components.
  TGFComponents FComponents;
  TGFRepresentations FRepresentations;
  TGFParts FParts;
  std::string FTitle;
  std::string FReference;
  double FLength = -1;
  double FWidth = -1;
};

} // namespace hulvane
