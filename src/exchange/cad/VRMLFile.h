#pragma once
// A small VRML scene of named, coloured line sets and face sets: written as a VRML 2.0 text file
// (groups and shapes only), or filled from one. Reading understands materials (their diffuse
// colour), indexed line sets and indexed face sets; every other node is passed over.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "exchange/cad/PolyMesh.h"
#include "foundation/ZtColors.h"

namespace hulvane {

class TPolygons;
class TPolyline;
class TVRMLCollection;
class TVRMLPolygons;
class TVRMLPolyline;

class TVRMLElement {
public:
  virtual ~TVRMLElement() = default;
  const std::string& Name() const { return FName; }
  void SetName(const std::string& AName) { FName = AName; }
  virtual void WriteToFile(std::ostream& F, int AIndent) const = 0;

protected:
  // "Node", or "DEF name Node" with the name made a VRML identifier.
  std::string HeaderLine(const char* ANode) const;

private:
  std::string FName;
};

class TVRMLElements {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TVRMLElement* GetElement(int Index) const;
  // The first element of that name, any letter case; nullptr when none.
  TVRMLElement* GetElementByName(const std::string& AName) const;
  TVRMLElement* Add(std::unique_ptr<TVRMLElement> AElement);
  void Clear() { FList.clear(); }
  // By name, any letter case; collections sort their children too.
  void Sort();

  TVRMLPolygons* AddPolygons(const TPolygons& APolygons);
  TVRMLPolyline* AddPolyline(const TPolyline& APolyline);
  TVRMLCollection* AddCollection();

private:
  std::vector<std::unique_ptr<TVRMLElement>> FList;
};

class TVRMLCollection : public TVRMLElement {
public:
  TVRMLElements& Elements() { return FElements; }
  const TVRMLElements& Elements() const { return FElements; }
  void WriteToFile(std::ostream& F, int AIndent) const override;

private:
  TVRMLElements FElements;
};

class TVRMLPolygons : public TVRMLElement {
public:
  TPolyMesh& PolyMesh() { return FPolyMesh; }
  const TPolyMesh& PolyMesh() const { return FPolyMesh; }
  TColor Color() const { return FColor; }
  void SetColor(TColor AColor) { FColor = AColor; }
  void WriteToFile(std::ostream& F, int AIndent) const override;

private:
  TPolyMesh FPolyMesh;
  TColor FColor = 0xFFFFFF;
};

class TVRMLPolyline : public TVRMLElement {
public:
  TVRMLPolyline();
  ~TVRMLPolyline() override;
  TPolyline& Polyline() { return *FPolyline; }
  const TPolyline& Polyline() const { return *FPolyline; }
  TColor Color() const { return FColor; }
  void SetColor(TColor AColor) { FColor = AColor; }
  void WriteToFile(std::ostream& F, int AIndent) const override;

private:
  std::unique_ptr<TPolyline> FPolyline;
  TColor FColor = 0xFFFFFF;
};

class TVRMLFile {
public:
  TVRMLElements& Elements() { return FElements; }
  const TVRMLElements& Elements() const { return FElements; }
  TVRMLPolygons* AddPolygons(const TPolygons& APolygons) { return FElements.AddPolygons(APolygons); }
  TVRMLPolyline* AddPolyline(const TPolyline& APolyline) { return FElements.AddPolyline(APolyline); }
  TVRMLCollection* AddCollection() { return FElements.AddCollection(); }

  // "#VRML V2.0 utf8", then the elements sorted by name. Raises the file error when the file
  // cannot be written.
  void SaveToFile(const std::string& AFileName);
  // Appends the file's line sets and face sets at the top level. Raises "VRMLFile: Block does not
  // contain anything (Block on Line: %d)", "VRMLFILE: Point index out of range (Block on Line
  // %d)" or a number's conversion error; what was read before stays.
  void LoadFromFile(const std::string& AFileName);
  // The same from text in memory.
  void LoadFromText(const std::string& AText);

private:
  TVRMLElements FElements;
};

// The name as a VRML identifier: "n" before a leading digit, "_" for every character VRML does
// not allow in one.
std::string VRMLIdentifier(const std::string& AName);

} // namespace hulvane
