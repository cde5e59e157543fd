#pragma once
// Printed offset listings read as a whole printout: point tables and point lists become polyline
// entities named after them; offset tables become the stations of one section list named "Hull",
// an offset table printed in several column blocks filling the same stations. Lines of no known
// table are skipped.
#include <iosfwd>
#include <string>

namespace hulvane {

class TGeometryList;
class TPolyline;
class TPolylineList;

// The first polyline whose station X equals AX exactly; else a new empty one at AX, appended.
TPolyline& FindOrAddSection(TPolylineList& ASections, double AX);
void ImportNapaOffset(const std::string& AFileName, TGeometryList& ADocument);
void ImportNapaOffset(std::istream& F, TGeometryList& ADocument);
// Fills the command front door's import entry.
void InstallNapaOffsetFileInterfaces();

} // namespace hulvane
