#pragma once
// The lines macro export: the document's polylines, polyline lists, curves and Crossnet curves
// converted into a lines export package under the options of the export window, which shows the
// converted curves and writes the macro with its point files. The command only opens that window;
// where there is none, it fails and says so.
#include <functional>
#include <string>
#include <vector>

#include "exchange/ship/TribonLines.h"

namespace hulvane {

class TGeometryList;

// The conversion options of the window, with its defaults.
struct TLinesExportOptions {
  bool ExportPolylines = false;
  bool PolylineResample = false;
  double PolylineChordLength = 0.5;
  bool PolylineDetectKnuckles = false;
  double PolylineKnuckleAngle = 20; // degrees
  bool PolylineRemoveColinear = false;
  bool PolylineKnuckled = true;

  bool ExportPolylineLists = false;
  bool ListResample = false;
  double ListChordLength = 0.5;
  bool ListDetectKnuckles = false;
  double ListKnuckleAngle = 20; // degrees
  bool ListRemoveColinear = false;
  bool ListIdentifyHullCurves = false;
  bool ListKnuckled = false;

  bool ExportCurves = false;
  double CurveChordLength = 0.5;

  bool ExportCNCurves = false;
  // The names checked in the window's list, in its order: Crossnet curve entities, or (when the
  // list shows surfaces) Crossnet surface and loft entities.
  std::vector<std::string> CNNames;
  double CNChordLength = 0.5;
  bool CNIdentifyTopology = false;
  bool CNIdentifyContours = false;
};

// What the document offers for export.
struct TLinesExportElements {
  bool Polylines = false;
  bool PolylineLists = false;
  bool Curves = false;
  bool CNCurves = false;
  bool HasCNSurface = false;
  bool HasCNLofting = false;
};

TLinesExportElements CheckLinesExportElements(const TGeometryList& ADocument);
// The names of the Crossnet curves, in document order.
std::vector<std::string> EnumerateLinesExportCNCurves(const TGeometryList& ADocument);
// The names of the Crossnet surfaces and lofts, in document order.
std::vector<std::string> EnumerateLinesExportCNSurfaces(const TGeometryList& ADocument);

// Clears the package and fills it from the document; contour curves are joined and oriented and
// the curves named.
void ProcessLinesExport(TGeometryList& ADocument, const TLinesExportOptions& AOptions,
                        TTribonLinesExportPackage& APackage);

// Opens the export window on the document (the window writes the files). Raises "Export Lines
// Macro needs its window: nothing written" where there is no window.
void ExportLinesMacro(TGeometryList& ADocument);
using TExportLinesMacroFormHook = std::function<void(TGeometryList& ADocument)>;
// The window's library fills this; empty means headless.
TExportLinesMacroFormHook& ExportLinesMacroFormHook();
// Fills the command front door's entry.
void InstallLinesMacroFileInterfaces();

} // namespace hulvane
