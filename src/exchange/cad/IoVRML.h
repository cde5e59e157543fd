#pragma once
// VRML import and export: line sets become polyline entities and face sets polygon-list entities;
// every polyline and polygon list the document's entities give is written as a VRML 2.0 scene.
#include <string>

namespace hulvane {

class TGeometryList;

// In one update; the reader's errors end the import with nothing added.
void ImportVRML(const std::string& AFileName, TGeometryList& AGeometry);
// A run of items from one entity is one group named after its first item; a document that gives
// no polyline and no polygon list writes no file.
void ExportVRML(const std::string& AFileName, TGeometryList& AGeometry);

} // namespace hulvane
