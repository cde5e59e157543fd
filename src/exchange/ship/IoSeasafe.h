#pragma once
// A document's lines exchanged with a lines file: the import translates the file's curves into
// network curve entities; the export writes the polylines, polyline groups and network curves the
// user chose.
#include <cstdint>
#include <functional>
#include <string>

#include "crossnet/network/CrossnetOptions.h"
#include "exchange/ship/Seasafe.h"

namespace hulvane {

class TCNCurve;
class TCNNodes;
class TCNPoint;
class TGeometryList;

enum TExportSeasafeOption : uint8_t { esoPolyline, esoPolylineList, esoCNCurve, esoCNSurface };
using TExportSeasafeOptions = TCNSet<TExportSeasafeOption, uint8_t>;

// The kinds the user ticked; empty when the form was cancelled or shows nowhere (headless).
TExportSeasafeOptions ShowExportSeasafeForm();
using TExportSeasafeFormHook = std::function<TExportSeasafeOptions()>;
// The form's library fills this; empty means headless.
TExportSeasafeFormHook& ExportSeasafeFormHook();

void ImportSeasafe(const std::string& AFileName, TGeometryList& ADocument);
// Writes nothing for empty options. The document's frame table (origin 0, spacing 1 when it has
// none) is written with the curves, so that their frame positions read back.
void ExportSeasafe(const std::string& AFileName, TGeometryList& ADocument, TExportSeasafeOptions AOptions);
void CNNodesToSeasafe(TCNNodes& ANodes, TSeasafe& ASeasafe);
TSeasafeCurveTangent SeasafeTangentOfCurve(TCNCurve& ACurve);
TSeasafePointOptions SeasafePointOptionsOfPoint(TCNPoint& APoint);
// Fills the command front door's import and export entries.
void InstallSeasafeFileInterfaces();

} // namespace hulvane
