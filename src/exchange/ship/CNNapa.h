#pragma once
// The definition text's curves and patches as network curves and surfaces in a stand-alone node
// store. What cannot be translated becomes a message in the store's collector; a curve that draws
// any message is left out, and so is everything that refers to it.
#include <string>

namespace hulvane {

class TCNManager;
class TCNNode;
class TNapa;
class TNapaCurve;
class TTrackInfo;

// Appends the translated nodes to the store in the text's order. The elastic mode is off while it
// runs and given back afterwards, also when a fault leaves it.
void NapaToCNNodes(TCNManager& AManager, TNapa& ANapa);
void TrackNapaCurveMessage(TTrackInfo& AInfo, const TNapaCurve* ACurve, const std::string& AText);
void TrackCNNodeMessage(TTrackInfo& AInfo, const TCNNode* ANode, const std::string& AText);

} // namespace hulvane
