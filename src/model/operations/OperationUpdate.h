#pragma once
// A change of an operation's state that its preview shows: the preview erased, the change run
// and the preview drawn again, all inside one update of the view (ended also when the change
// fails). Without a view only the change runs.
#include "model/operations/GeoOperation.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

template <class TChange> void ChangeInViewUpdate(TGeoOperation& AOperation, TChange Change) {
  TOpenGLView* View = AOperation.Viewer();
  if (View == nullptr) {
    Change();
    return;
  }
  View->BeginUpdate();
  try {
    AOperation.Undraw();
    Change();
    AOperation.Draw();
  } catch (...) {
    View->EndUpdate();
    throw;
  }
  View->EndUpdate();
}

} // namespace hulvane
