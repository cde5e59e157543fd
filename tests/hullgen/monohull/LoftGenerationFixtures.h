#pragma once
// The small ship's form curves as the blocks of a document, and a loft generation over them, for
// the loft generation entity's tests and its side panel's.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "crossnet/entities/GCNCurve.h"
#include "hullgen/monohull/GCNLoftGeneration.h"
#include "hullgen/monohull/ShipNetworkFixture.h"
#include "model/GeometryFile.h"
#include "model/document/GeometryInterface.h"

namespace hulvane::testing {

inline std::string LoftGenShipDocument() {
  ShipNetwork Ship;
  std::ostringstream Text;
  for (int I = 0; I < Ship.Nodes.Count(); ++I) {
    TCNNode* Node = Ship.Nodes.GetNode(I);
    std::ostringstream Block;
    Node->WriteDataToFile(Block);
    Text << "[" << Node->ClassName() << "]\r\n" << GeoCRLFText(Block.str()) << "\r\n";
  }
  return Text.str();
}

// Reads the text as the document's file, written where no other test process writes: the test
// shards run side by side, and a name of the document's address alone was shared between them.
inline void LoftGenLoadDocument(TGeometryInterface& ADoc, const std::string& AText) {
  const std::filesystem::path Path = std::filesystem::temp_directory_path() /
                                     ("loftgen_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(&ADoc)) + ".geo");
  {
    std::ofstream F(Path, std::ios::binary);
    F << AText;
  }
  ADoc.LoadFromFile(Path.string());
  std::filesystem::remove(Path);
}

// The ship's curves read into the document and a loft generation over all of them.
inline TGeoCNLoftGeneration* LoftGenAddShipGenerator(TGeometryInterface& ADoc) {
  LoftGenLoadDocument(ADoc, LoftGenShipDocument());
  std::vector<TCNCurve*> Curves;
  for (int I = 0; I < ADoc.Count(); ++I)
    if (auto* C = dynamic_cast<TGeoCNCurve*>(ADoc.GetObject(I))) Curves.push_back(&C->CNCurve());
  return CreateCNLoftGeneration(ADoc, Curves);
}

} // namespace hulvane::testing
