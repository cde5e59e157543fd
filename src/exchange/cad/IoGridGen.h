#pragma once
// Gridgen Glyph scripts: one connector per curve of the document, built line by line with
// indentation, so that the hull's curves can be meshed in a grid generator.
#include <string>
#include <vector>

#include "foundation/Geom.h"

namespace hulvane {

class TGeometryList;

enum TGGSegmentType { gg3DLine, ggCubic, ggAkima, ggCircularArc, ggConic, ggDB_Line, ggDB_Cubic, ggDB_Akima, ggPole };
enum TGGPointMode { ggVertex, ggCentre, ggArcPoint };

class TGridGenFile {
public:
  // "# " + the text, never indented.
  void Comment(const std::string& AText);
  void BeginCatch();
  void conBegin();
  void BeginConnector();
  // Rho follows the type word of a conic only.
  void segBegin(TGGSegmentType AType, double ARho = 0);
  // X, Y and Z with four decimals.
  void segAddControlPt(const TMVector& APoint, TGGPointMode AMode);
  void segAddControlPt(const TRPoint& APoint, TGGPointMode AMode);
  void segEnd();
  void EndCatch();
  // An empty name is set as "Entity" + the count of connectors written, named ones counting.
  void EndConnector(const std::string& AName);
  void SaveToFile(const std::string& AFileName) const;

  const std::vector<std::string>& Lines() const { return FFile; }

private:
  void Add(const std::string& ALine);
  void In() { FIndent += 4; }
  void Out() { FIndent = FIndent >= 4 ? FIndent - 4 : 0; }

  std::vector<std::string> FFile;
  int FIndent = 0;
  int FEntityNum = 0;
};

// Every polyline-like curve (its result line without repeated points) and every arc of the
// document, in document order, as connectors named after their entities.
void ExportGridGen(const std::string& AFileName, TGeometryList& AGeometry);

} // namespace hulvane
