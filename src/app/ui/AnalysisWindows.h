#pragma once
// The windows of the naval-architecture analyses that the document window's actions open,
// registered with the document routines by name.

namespace hulvane {

void RegisterAnalysisWindows();

} // namespace hulvane
