#pragma once
// The monohull generator as a node kind of the stand-alone network node store.

namespace hulvane {

// Adds the generator to the store's kinds, after the six of the curve network; once is enough.
void InstallCNManagerMonohullGenerator();

} // namespace hulvane
