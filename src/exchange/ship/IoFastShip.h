#pragma once
// FastShip surface files (".srf"): B-spline surfaces as control nets with orders, knot vectors and
// weights. Their Z axis points down unless a companion ".aux" file says that positive Z is up, so
// Z is negated on the way in and, always, on the way out.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/BSplineSurface.h"

namespace hulvane {

class TGeometryList;

// The message of an export that finds nothing to write.
inline constexpr const char* FastShipNothingToExport =
    "There are no entities that can be exported to this surface file format";

// The sign that Z of the file is multiplied by: -1 unless the last line holding "SET-POSITIVE-Z"
// (in any case) also holds "UP"; a line holding "DOWN" makes it -1 again.
double FastShipZSign(const std::vector<std::string>& AAuxLines);
// The companion of a surface file: the same name with the extension ".aux".
std::string FastShipAuxFileName(const std::string& ASurfaceFileName);
// FastShipZSign of the companion file, -1 without one.
double FastShipZSignOfFile(const std::string& ASurfaceFileName);

// Reads the file's surfaces in order and hands each to AOnSurface with its name line. The orders
// come from block line 4 (a third field is ignored), the counts from line 5; the knot lines are
// passed over (the surface gets the open knots of its orders), and each point line "x, y, z, w"
// gives X, Y, AZSign * z and the weight. Raises "FastShip Format Error (Line <n>): ..." for a count
// or order that is no whole number or out of range, a point line it cannot read and a file that
// ends early; the surfaces handed over before stay.
void ReadFastShipSurfaces(const std::vector<std::string>& ALines, double AZSign,
                          const std::function<void(const std::string&, std::unique_ptr<TBSplineSurface>)>& AOnSurface);

// A surface as written: its name and its net with the knot vectors computed.
struct TFastShipSurface {
  std::string Name;
  std::unique_ptr<TBSplineSurface> Surface;
};
// What the document offers for export, in query order: each B-spline surface under its entity's
// name, each member of a surface list under that name + "/Surf" + its index, each point mesh as
// a surface of orders 2 and 2; an unnamed answer is "Surface" + its place among the answers.
std::vector<TFastShipSurface> FastShipExportSurfaces(TGeometryList& ADocument);
// The file's lines; knot lines and points keep every digit, "." as decimal separator.
std::vector<std::string> FastShipLines(const std::vector<TFastShipSurface>& ASurfaces);

// Adds one B-spline surface entity per surface in one update.
void ImportFastShip(const std::string& AFileName, TGeometryList& ADocument);
// Writes every B-spline surface, surface list and point mesh of the document. With nothing to
// write it writes no file: with a display it shows FastShipNothingToExport, without one it raises
// it, so that a batch run fails.
void ExportFastShip(const std::string& AFileName, TGeometryList& ADocument);
// Fills the command front door's import and export entries.
void InstallFastShipFileInterfaces();

} // namespace hulvane
