/*
 * Runs the life of an operation that edits through a 3D view: it announces itself to its list,
 * becomes the view's editor, draws a preview and leaves the view when finished. Starting clears
 * the list's edit object before the creation message goes out. Finishing and detaching can lead
 * into each other through the view, so FDestroying and FFinishedWithMe stop the second round.
 * Right click, Esc, undo and redo all end in ResetOperation.
 */
#include "model/operations/GeoOperation.h"

#include "model/GeometryList.h"
#include "model/GeometryMessages.h"
#include "model/GeometrySettings.h"
#include "model/document/GeometryInterface.h"
#include "model/operations/OperationViews.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

TGeoOperation::TGeoOperation(TGeometryList* AList) { FOwner = AList; }

TGeoOperation::TGeoOperation(TGeometryList* AList, TGeometry* AEditingGeometry)
    : FEditGeometry(AEditingGeometry) {
  FOwner = AList;
}

// Detaches before sending the message, so the view no longer refers to the operation when its
// destruction is announced. Virtual calls made from here reach this class's versions, as the
// subclass part is already gone.
TGeoOperation::~TGeoOperation() {
  try {
    DetachFromViewer();
    SendMessage(std::make_unique<TGeoEditorDestroy>());
  } catch (...) {
    // Destructors never throw; the list forgets its operation editor when it frees it.
  }
}

void TGeoOperation::AfterConstruction() { InitialiseOperation(); }

bool TGeoOperation::IsViewEditor() const {
  // The cast gives the address of the interface part, which can differ from that of the whole
  // object, so the comparison needs it.
  return FViewer != nullptr && FViewer->EditorInterface() == static_cast<const IEditorInterface*>(this);
}

void TGeoOperation::DetachFromViewer() {
  if (!IsViewEditor()) return;
  // Set before the view lets go, so a DisposeEditor call made from SetEditorInterface does not
  // call Finish again.
  FDestroying = true;
  FViewer->SetEditorInterface(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void TGeoOperation::InitialiseOperation() {
  if (FOwner == nullptr) return;
  // For a document this also clears the view's editor: a running operation finishes, an edited
  // entity stops being edited.
  FOwner->SetEditObject(nullptr);
  SendMessage(std::make_unique<TGeoEditorCreate>());
}

void TGeoOperation::InitialiseEditor(TOpenGLView* Sender) {
  FViewer = Sender;
  if (FViewer == nullptr) return;
  if (FStyle.Contains(gsMouseEvents)) FViewer->SetInteractionMode(imUser);
  OperationHintInformation();
  if (FExclusiveGraphics && FOwner != nullptr) FOwner->SetDrawingModel(false);
  FViewer->Render();
}

bool TGeoOperation::DisposeEditor(TOpenGLView*) {
  // Model drawing is turned on whether or not this operation had turned it off, and before Finish,
  // so the list is not left hidden.
  if (FOwner != nullptr) FOwner->SetDrawingModel(true);
  if (!FDestroying && !FFinishedWithMe) Finish();
  return true;
}

void TGeoOperation::Finish() {
  TGeometryFrameObject::Finish();
  DetachFromViewer();
}

void TGeoOperation::ResetOperation(TGeoDraggableFinishRequest) {
  // Undraw needs the viewer and the preview's state, so it comes before Finish detaches from the
  // view.
  Undraw();
  if (FOwner != nullptr) FOwner->Redraw();
  Finish();
}

void TGeoOperation::HandleMessage(TGeoMessage& AMessage) {
  TGeometryFrameObject::HandleMessage(AMessage);
  if (FFinishedWithMe) return;
  // The operation ends before the undo or redo changes the data that its preview may rest on.
  if (AMessage.InheritsFrom(TGeoBeforeUndo::ClassInfo) || AMessage.InheritsFrom(TGeoBeforeRedo::ClassInfo))
    ResetOperation(dfrFinish);
}

// ---------------------------------------------------------------------------------------------
// Input

TInterfaceOptions TGeoOperation::EditOptions() {
  TInterfaceOptions Options;
  if (FStyle.Contains(gsSelectPoint) || FStyle.Contains(gsSelectRect)) Options.Include(ioSelect);
  if (FStyle.Contains(gsEdit)) Options.Include(ioMouseDrag);
  if (FStyle.Contains(gsMouseEvents)) Options.Include(ioCaptureMouse);
  if (FStyle.Contains(gsKeyEvents)) Options.Include(ioCaptureKeyboard);
  return Options;
}

bool TGeoOperation::EnablePopupMenu() { return FStyle.Contains(gsContextMenu); }

void TGeoOperation::MouseDown(IGraphics&, TMouseButton Button, TShiftState, int, int) {
  // A finished operation has left the view; a stray call must not erase or finish it again.
  if (FFinishedWithMe) return;
  if (Button == mbRight) ResetOperation(dfrDefault);
}

void TGeoOperation::KeyDown(uint16_t& Key, TShiftState) {
  if (FFinishedWithMe) return;
  if (Key == KeyEscape) ResetOperation(dfrDefault);
}

void TGeoOperation::MouseMove(IGraphics&, TShiftState, int, int) {
  Undraw();
  Draw();
}

void TGeoOperation::MouseEnter() {
  Draw();
  OperationHintInformation();
}

// ---------------------------------------------------------------------------------------------
// Preview

void TGeoOperation::Draw(IGraphics& View) {
  View.SetLineColor(GeometrySettings().DrawColor);
  DrawOperation(View);
}

void TGeoOperation::Undraw() {
  if (FViewer == nullptr) return;
  // Erasing means drawing in the background colour, so UndrawOperation must cover the same shapes
  // as the last DrawOperation; the grid it may have crossed is restored by the next Draw.
  FViewer->SetLineColor(GeometrySettings().BackColor);
  UndrawOperation(*FViewer);
}

void TGeoOperation::Draw() {
  if (FViewer == nullptr) return;
  DrawViewGrid(FViewer);
  FViewer->SetLineColor(GeometrySettings().DrawColor);
  DrawOperation(*FViewer);
}

void TGeoOperation::UndrawOperation(IGraphics&) {}
void TGeoOperation::DrawOperation(IGraphics&) {}

void TGeoOperation::OperationHintInformation() {
  if (FViewer != nullptr) FViewer->HelpInformation("Right Click or Esc to Finish");
}

std::string TGeoOperation::OperationName() {
  const std::string Name = ClassName();
  return Name.size() > 3 ? Name.substr(3) : std::string();
}

// ---------------------------------------------------------------------------------------------
// Menu, context bar, redraw

void TGeoOperation::CreateObjectMenu() {
  // An existing menu is kept, and one that gets no items is freed at once, so an empty menu is not
  // offered.
  if (FObjectMenu) return;
  FObjectMenu = std::make_unique<TGMenuItem>(OperationName(), FOwner, nullptr);
  FLastMenuItem = nullptr;
  PopulateObjectMenu(*FObjectMenu);
  if (FObjectMenu->Count() == 0) FreeObjectMenu();
}

void TGeoOperation::ShowContextBar() {
  auto* Document = dynamic_cast<TGeometryInterface*>(FOwner);
  if (Document != nullptr && Document->Window() != nullptr) Document->Window()->IncludeState(vsShowContextBar);
}

void TGeoOperation::RedrawList() {
  // While the list is in an update no redraw is asked for.
  if (FOwner != nullptr && !FOwner->Updating()) FOwner->Redraw();
}

// Does nothing for a list that is not a document or has no window, so the operation then stays
// without a view.
void InstallOperationInView(TGeometryList& AList, TGeoOperation* AOperation) {
  if (auto* Document = dynamic_cast<TGeometryInterface*>(&AList); Document && Document->Window())
    Document->Window()->SetEditorInterface(AOperation);
}

} // namespace hulvane
