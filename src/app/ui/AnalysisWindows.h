#pragma once
// The windows of the naval-architecture analyses, joined to the document window: the routines
// its actions run, the tests that enable those actions, the needs the actions wait for, and the
// window a settings entity opens. Registered once by the interactive start; registering again
// changes nothing.

namespace hulvane {

void RegisterAnalysisWindows();

} // namespace hulvane
