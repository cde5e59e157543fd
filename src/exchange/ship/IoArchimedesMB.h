#pragma once
// ArchimedesMB hull files read into the document: one polyline list per appendage.
#include <memory>
#include <string>

#include "exchange/ship/ArchimedesMB.h"
#include "kernel/PolylineList.h"

namespace hulvane {

class TGeometryList;

// The appendage's sections as polylines in order, each point at X = the section's position,
// Y = its offset, Z = its height.
std::unique_ptr<TPolylineList> ArchimedesSections(const TArchimedesAppendage& AAppendage);
// Adds one polyline-list entity (default name and settings) per appendage in one update; an
// appendage without sections gives an empty list. The names, flags and colours of the file, and
// the hull's particulars, stay behind.
void ImportArchimedesMB(const std::string& AFileName, TGeometryList& ADocument);
// Fills the command front door's import entry.
void InstallArchimedesMBFileInterfaces();

} // namespace hulvane
