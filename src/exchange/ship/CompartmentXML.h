#pragma once
// Compartment geometry files (XML) of hull-structure programs: surfaces and compartments, each a
// triangle mesh, become one polygon-list entity each (all surfaces first, then all compartments,
// in file order). The compartments' properties are kept in the model; only names and meshes reach
// the document.
#include <memory>
#include <string>
#include <vector>

#include "exchange/cad/PolyMesh.h"
#include "foundation/Geom.h"

namespace hulvane {

class TGeometryList;
class TSXMLReader;
class TSXMLTag;

// The faces of an element, kept by their vertex indices until the element's vertices are all read.
struct TTIDFacet {
  int I0 = 0;
  int I1 = 0;
  int I2 = 0;
};

class TTIDSurface {
public:
  std::string Fid;
  std::string FName;
  TPolyMesh FMesh;
  // Reads the element ATag (a "surface") with its content from the reader that produced it.
  void ReadFromTag(TSXMLReader& AReader, const TSXMLTag& ATag);
};

class TTIDCompartment {
public:
  double FVolume = 0, FLCB = 0, FTCB = 0, FVCB = 0;
  TMaxMin FSize;
  std::string Fid, FName, FType;
  double FPerm = 0, FDamPerm = 0;
  bool FBuoyant = false;
  std::string FCategory;
  TPolyMesh FMesh;
  void ReadFromTag(TSXMLReader& AReader, const TSXMLTag& ATag);
};

template <typename T>
class TTIDList {
public:
  T* Add(std::unique_ptr<T> AItem) {
    FList.push_back(std::move(AItem));
    return FList.back().get();
  }
  void Delete(const T* AItem) {
    for (auto It = FList.begin(); It != FList.end(); ++It)
      if (It->get() == AItem) {
        FList.erase(It);
        return;
      }
  }
  void Clear() { FList.clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  T* Get(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }

private:
  std::vector<std::unique_ptr<T>> FList;
};

class TTIDSurfaceCtr : public TTIDList<TTIDSurface> {
public:
  TTIDSurface* GetSurface(int Index) const { return Get(Index); }
};
class TTIDCompartmentCtr : public TTIDList<TTIDCompartment> {
public:
  TTIDCompartment* GetCompartment(int Index) const { return Get(Index); }
};

class TTIDCompartments {
public:
  TTIDCompartmentCtr FCompartments;
  TTIDSurfaceCtr FSurfaces;
  void LoadFromFile(const std::string& AFileName);
  void ReadDataFromFile(TSXMLReader& F);
};

void ImportCXML(const std::string& AFileName, TGeometryList& ADocument);
// Fills the command front door's import entry.
void InstallCXMLFileInterfaces();

} // namespace hulvane
