#pragma once
// The DXF export: the geometry of a document, or only its selected entities, as one ENTITIES
// section on layer "0". Curves become 3D polylines, circles and arcs CIRCLE and ARC entities,
// faces 3DFACE entities, meshes and surfaces polygon-mesh polylines, points POINT entities.
#include <memory>
#include <string>

#include "exchange/cad/DXFFile.h"

namespace hulvane {

class TArc;
class TBSpline;
class TBSplineSurface;
class TCircle;
class TGeometryList;
class TMesh;
class TPolygon;
class TRPoint;
class TRPoints;

// The handle of the first mesh header of every export.
inline constexpr int FirstDXFHandle = 48;

class TExportDXF {
public:
  // The whole export; raises the writer's input and output error when the file cannot be written
  // (the partly written file stays).
  void ExportDxf(const std::string& AFileName, TGeometryList& AGeometryList, bool ASelected);

  // The per-kind writers; each takes the item's colour (group 62 only when it differs from the
  // drawing colour and is not clNone).
  void WritePoint(const TRPoint& APoint);
  void WriteFace(const TPolygon& APolygon, TColor AColor);
  void WritePolyline(const TRPoints& APoints, TColor AColor);
  void WriteBSpline(TBSpline& ABSpline, TColor AColor);
  void WriteCircle(const TCircle& ACircle, TColor AColor);
  void WriteArc(const TArc& AArc, TColor AColor);
  void WriteMesh(TMesh& AMesh, TColor AColor);
  void WriteBSplineSurface(TBSplineSurface& ASurface, TColor AColor);
  void WriteVertex(double X, double Y, double Z, int AFlag);
  void WriteMeshVertex(double X, double Y, double Z, int AFlag);
  TMMatrix ObjectCoordinateMatrix(const TMVector& ANormal) const;

private:
  void WriteLayer();
  // Groups ACode, ACode + 10 and ACode + 20.
  void WriteXYZ(int ACode, double X, double Y, double Z);
  // The common start of CIRCLE and ARC: name, layer, colour, centre and radius.
  void WriteCircular(const char* AName, TColor AColor, const TMVector& ACentre, double ARadius);
  void WriteColorOf(TColor AColor);
  void WriteHandle();
  void WritePolylineHeader(TColor AColor, bool AHandled);

  int FVertexHandle = FirstDXFHandle;
  std::unique_ptr<TDXFFileWriter> FDxfFile;
};

// The export of the import and export commands and the "EXPORTDXF" macro keyword.
void ExportDXF(const std::string& AFileName, TGeometryList& AGeometry, bool ASelectedOnly);

// The DXF import of the import commands and the "IMPORTDXF" macro keyword: layers, blocks and
// the entities of the ENTITIES section into the document, in one update. Conversion errors and
// damaged meshes raise an error naming the line; what was added before stays.
void ImportDXF(const std::string& AFileName, TGeometryList& AGeometry);

// Block insertions of one import copy at most this many entities: nested blocks multiply.
inline constexpr int MaxDXFInsertCopies = 20000;

// The handle text of group 5: upper-case hexadecimal of at least five digits (48 is "00030").
std::string DXFHandleText(int AHandle);

} // namespace hulvane
