#pragma once
// Polyline lists exchanged with vessel geometry files: the import adds one polyline list per
// component of each part, with the coordinates as they stand in the file; the export writes every
// polyline list as parts and components, scaled to feet and turned bow to negative X when asked.
#include <cstdint>
#include <functional>
#include <string>

#include "exchange/ship/GFFile.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TGeometryList;
class TGeoPList;

enum TGFSourceUnits : uint8_t { gsuMetres, gsuMillimetres, gsuFeet };

// What the export dialog gives back; the defaults are the dialog's own.
struct TGFExportOptions {
  std::string Title;
  std::string Reference = "Reference";
  TGFSourceUnits SourceUnits = gsuMetres;
  TGFUnit FileUnits = gfuMetres;     // gfuMetres or gfuFeet
  bool SternToBowPositiveX = true;  // X is negated so that the bow points to negative X
  bool IncludeLength = false;
  bool IncludeBeam = false;
  double HullLength = 0;            // feet
  double HullBeam = 0;              // feet
};

// From model units to feet.
double GFSourceToFeet(TGFSourceUnits AUnits);
// What the dialog shows for a model length: in the file's units.
double GFDisplayFactor(TGFSourceUnits ASource, TGFUnit AFileUnits);
// A dimension typed in the file's units, in feet.
double GFTypedToFeet(double ATyped, TGFUnit AFileUnits);
// The extents of the last polyline list of the document, in model units (0 without one).
void GFModelDimensions(TGeometryList& ADocument, double& ALength, double& ABeam);
// The export's transformation: the scale to feet after the orientation.
TMMatrix GFExportMatrix(const TGFExportOptions& AOptions);

// False when the dialog was cancelled. Headless: the defaults with the title as the file name,
// as if confirmed.
using TGFExportDialogHook =
    std::function<bool(const std::string& AFileName, TGeometryList& ADocument, TGFExportOptions& AOptions)>;
TGFExportDialogHook& GFExportDialogHook();

void ImportGF(const std::string& AFileName, TGeometryList& ADocument);
// Writes nothing when the dialog is cancelled.
void ExportGF(const std::string& AFileName, TGeometryList& ADocument);
// The export with the options given.
void ExportGF(const std::string& AFileName, TGeometryList& ADocument, const TGFExportOptions& AOptions);

// Fills the command front door's import and export entries.
void InstallGFFileInterfaces();

} // namespace hulvane
