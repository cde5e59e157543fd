#pragma once
// Panel models and section lines exchanged with the document: the line file import and export,
// the deck file import, and the deck export, which builds a model from the selected polygon lists
// and hands it to the model window, where the user completes and saves it.
#include <functional>
#include <memory>
#include <string>

#include "exchange/ship/AQWA.h"

namespace hulvane {

class TGeometryList;

// Exactly one selected entity that gives polylines.
bool CanExportAqwaLIN(TGeometryList& ADocument);
// Something selected, and every selected entity a polygon list.
bool CanExportAqwaDAT(TGeometryList& ADocument);
// False (after the reader's message) when the file could not be read; nothing is added then.
bool ImportAqwaLIN(const std::string& AFileName, TGeometryList& ADocument);
// False, writing nothing, unless exactly one selected entity gives polylines.
bool ExportAqwaLIN(const std::string& AFileName, TGeometryList& ADocument);
void ImportAqwaDAT(const std::string& AFileName, TGeometryList& ADocument);
// The model of the selected polygon lists, one structure each; nullptr when the selection does
// not fit.
std::unique_ptr<TAQWAModel> BuildAqwaModel(TGeometryList& ADocument);
// Builds the model and shows it in the model window. False when the selection does not fit or no
// window can be shown (nothing is written then).
bool ExportAqwaDAT(TGeometryList& ADocument);

// Shows the model window modally (AllowOpen off); the window's library fills it.
using TAQWAFormHook = std::function<void(TAQWAModel& AModel)>;
TAQWAFormHook& AQWAFormHook();

// Fills the command front door's entries of the two formats.
void InstallAqwaFileInterfaces();

} // namespace hulvane
