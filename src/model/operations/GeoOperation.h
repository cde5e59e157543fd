#pragma once
// The base of every interactive operation: an object that for a while takes over the input of
// the document's 3D view (a creator collecting clicked points, a selector waiting for a pick, a
// modifier, a paste or transformation tool). It is the view's editor, the list's operation
// editor that receives the list's messages, and the owner of a preview drawn over the scene and
// erased again. It ends itself on Esc, a right click, or an undo or redo about to run, and is
// freed later from the list's queue of finished operations, never inside its own handlers.
//
// Constructors cannot reach a descendant's hooks, so operations are made through CreateOperation,
// which runs AfterConstruction (and with it InitialiseOperation) once the object is complete.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "model/Geometry.h"

namespace hulvane {

class TOpenGLView;

// Why ResetOperation is called: the default and a reset may only abandon the current step;
// dfrFinish always ends the operation.
enum TGeoDraggableFinishRequest : uint8_t { dfrDefault, dfrReset, dfrFinish };

// Virtual-key numbers of the keys operations and edited entities react to.
inline constexpr uint16_t KeyTab = 9;
inline constexpr uint16_t KeyControl = 17;
inline constexpr uint16_t KeyEscape = 27;
inline constexpr uint16_t KeyArrowLeft = 37;
inline constexpr uint16_t KeyArrowUp = 38;
inline constexpr uint16_t KeyArrowRight = 39;
inline constexpr uint16_t KeyArrowDown = 40;
inline constexpr uint16_t KeyDelete = 46;
inline constexpr uint16_t KeyA = 65;
inline constexpr uint16_t KeyF11 = 122;

class TGeoOperation : public TGeometryFrameObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoOperation", &TGeometryFrameObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoOperation(TGeometryList* AList);
  TGeoOperation(TGeometryList* AList, TGeometry* AEditingGeometry);
  // Detaches itself from the view first when it is still the view's editor, then tells the list
  // that its operation is gone.
  ~TGeoOperation() override;

  // Runs the initialisation the constructors would run if they could reach the descendants'
  // hooks; CreateOperation calls it once.
  virtual void AfterConstruction();

  // --- the editor contract
  void InitialiseEditor(TOpenGLView* Sender) override;
  bool DisposeEditor(TOpenGLView* Sender) override;
  TInterfaceOptions EditOptions() override;
  bool EnablePopupMenu() override;
  void MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  // The view's request while it renders.
  void Draw(IGraphics& View) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;

  // --- the frame object
  void CreateObjectMenu() override;
  // Once only: queued on the list, then detached from the view when it is still its editor.
  void Finish() override;
  void HandleMessage(TGeoMessage& AMessage) override;

  // --- the operation's own hooks
  // The list's edit object cleared, the list told of its new operation editor.
  virtual void InitialiseOperation();
  // Erases the preview (the caller has set the background colour).
  virtual void UndrawOperation(IGraphics& View);
  virtual void DrawOperation(IGraphics& View);
  virtual void Undraw();
  // The grid and the preview, in the view.
  virtual void Draw();
  virtual void OperationHintInformation();
  // The class name from its fourth character on.
  virtual std::string OperationName();
  // Erases the preview, redraws the list and finishes; descendants reset partly instead.
  virtual void ResetOperation(TGeoDraggableFinishRequest FinishRequest);
  // Without a view (a batch run): does what the operation's Create or OK button would, from what
  // it holds already (the entities it took from the selection, its typed values). True when that
  // made its entity; false, the default, when it still needs picks in the view.
  virtual bool CompleteWithoutView() { return false; }

  void ShowContextBar();
  // Outside updates of the list, the list redraws.
  void RedrawList();

  TOpenGLView* Viewer() const { return FViewer; }
  TGeometry* EditGeometry() const { return FEditGeometry; }
  TGeomStyles Style() const { return FStyle; }
  bool ExclusiveGraphics() const { return FExclusiveGraphics; }
  // True while the operation is the editor of its view.
  bool IsViewEditor() const;

protected:
  // Clears the view's editor when it is this operation, without finishing again.
  void DetachFromViewer();

  TOpenGLView* FViewer = nullptr;
  TGeometry* FEditGeometry = nullptr;
  TGeomStyles FStyle;
  bool FExclusiveGraphics = false;
  bool FDestroying = false;
};

// Makes an operation and runs its initialisation. Nobody owns the operation while it runs: its
// Finish hands it to its list, which frees it at the next idle moment (FreeEditors).
template <class T, class... A>
T* CreateOperation(A&&... Args) {
  auto Operation = std::make_unique<T>(std::forward<A>(Args)...);
  Operation->AfterConstruction();
  return Operation.release();
}

// Makes the operation the editor of the document's view. Without a view (a batch run) it stays
// the list's running operation, not yet finished: the run completes it from what it holds
// (CompleteWithoutView) or reports that it needs the view.
void InstallOperationInView(TGeometryList& AList, TGeoOperation* AOperation);

} // namespace hulvane
