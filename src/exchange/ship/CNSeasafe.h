#pragma once
// A lines file's curves as network curves in a stand-alone node store: plain points stay where
// they are, tied points become vertex references or beads where their plane cuts the curve they
// name, point options become knuckle, straight and interpolation constraints.
#include "crossnet/network/CrossnetPoints.h"
#include "exchange/ship/Seasafe.h"

namespace hulvane {

class TCNManager;

// Appends one network curve per curve of the model, in the model's order. The elastic mode is off
// while it runs and given back afterwards, also when a fault leaves it.
void SeasafeToCNNodes(TCNManager& AManager, TSeasafe& ASeasafe);
TCNRibbonTangentType RibbonTangentOfSeasafeTangent(TSeasafeCurveTangent ATangent);

} // namespace hulvane
