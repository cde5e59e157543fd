/*
 * Supplies the neutral answers an editor inherits: empty bodies leave reference arguments as the
 * caller set them, and the few results are constants.
 */
#include "view3d/contracts/EditorInterface.h"

namespace hulvane {

void TEditorInterface::InitialiseEditor(TOpenGLView*) {}

bool TEditorInterface::DisposeEditor(TOpenGLView*) { return true; }

// The empty set asks for no input, so a derived editor must override this to have any of the
// listed requests forwarded.
TInterfaceOptions TEditorInterface::EditOptions() { return {}; }

void TEditorInterface::SetCursor() {}

bool TEditorInterface::EnablePopupMenu() { return true; }

// Action keeps its initial saDoNothing, which counts as consumed.
void TEditorInterface::SelectPoint(IGraphics&, int, int, TShiftState, TSelectAction&) {}

void TEditorInterface::SelectRect(IGraphics&, const TRect&, TShiftState, TSelectAction&) {}

void TEditorInterface::MouseDown(IGraphics&, TMouseButton, TShiftState, int, int) {}

void TEditorInterface::MouseUp(IGraphics&, TMouseButton, TShiftState, int, int) {}

void TEditorInterface::MouseMove(IGraphics&, TShiftState, int, int) {}

void TEditorInterface::MouseLeave() {}

void TEditorInterface::MouseEnter() {}

void TEditorInterface::Draw(IGraphics&) {}

// The world point computed by the caller stands.
void TEditorInterface::MouseLocation(IGraphics&, const TPoint&, TMVector&) {}

// Adds nothing and leaves the exclusive flag alone.
void TEditorInterface::CollectContextActions(TZtContextActions&, TZtContextPopupOptions&, bool&) {}

void TEditorInterface::KeyDown(uint16_t&, TShiftState) {}

void TEditorInterface::KeyUp(uint16_t&, TShiftState) {}

void TEditorInterface::KeyPress(char32_t&) {}

} // namespace hulvane
