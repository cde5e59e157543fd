#pragma once
// A document's network curves and surfaces exchanged with the geometry definition text: the
// import reads and translates a text and shows what went wrong before anything is added; the
// export converts the document's network and writes it only when the whole conversion succeeded.
#include <cstdint>
#include <functional>
#include <string>

#include "exchange/ship/ShipExchange.h"

namespace hulvane {

class TCNCurve;
class TCNNodes;
class TGeometryList;
class TNapa;
class TTrackInfo;

enum TNapaImportFormStyle : uint8_t {
  niClose,          // faults in the text itself: nothing can be imported
  niContinueCancel  // faults of the translation: the user may import what was translated
};

// True when the messages were accepted (Continue). Windows show the messages form; without one,
// the messages go to the console, niClose refuses and niContinueCancel continues.
bool ShowNapaImportMessages(TTrackInfo& AInfo, TNapaImportFormStyle AStyle);
using TNapaImportMessagesHook = std::function<bool(TTrackInfo& AInfo, TNapaImportFormStyle AStyle)>;
// The form's library fills this; empty means headless.
TNapaImportMessagesHook& NapaImportMessagesHook();

// False when nothing was imported: the text had faults (raised as an error when no window
// showed them) or the user cancelled.
bool ImportNapaSurface(const std::string& AFileName, TGeometryList& ADocument);
void ExportNapaSurface(const std::string& AFileName, TGeometryList& ADocument);
// The document holds at least one network curve.
bool CanExportNapaSurface(TGeometryList& ADocument);
void CNNodesToNapa(TCNNodes& ANodes, TNapa& ANapa);
// Fills the command front door's import and export entries.
void InstallNapaFileInterfaces();

} // namespace hulvane
