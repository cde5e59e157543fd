#pragma once
// The editing contract: the object that currently edits in a view (an entity being edited or an
// interactive operation) receives the view's selection, mouse, keyboard, drawing and context
// requests through IEditorInterface. TEditorInterface answers every request with the default, so
// that entities and operations override only what they care about. A view holds its editor by a
// non-owning reference and never frees it.
#include <cstdint>
#include <functional>

#include "foundation/InterfacedObject.h"
#include "view3d/contracts/Graphics.h"
#include "view3d/contracts/ScreenTypes.h"

namespace hulvane {

class TOpenGLView;
class TZtContextActions;
class TZtContextPopupOptions;

// Which of the view's input an editor wants (stored as one byte, element n being bit 2^n).
enum TInterfaceOption : uint8_t {
  ioSelect,          // a left click goes to SelectPoint first, a rubber band to SelectRect
  ioMouseDrag,       // mouse moves are forwarded while a button is held
  ioCaptureMouse,    // every mouse press, move, enter and leave is forwarded
  ioCaptureKeyboard, // keys are forwarded instead of handled by the view
  ioRedraw           // the view renders a whole frame after each forwarded request
};

struct TInterfaceOptions {
  uint8_t Bits = 0;
  constexpr TInterfaceOptions() = default;
  constexpr TInterfaceOptions(std::initializer_list<TInterfaceOption> Options) {
    for (auto O : Options) Bits |= uint8_t(1u << O);
  }
  constexpr bool Contains(TInterfaceOption O) const { return (Bits >> O) & 1u; }
  constexpr void Include(TInterfaceOption O) { Bits |= uint8_t(1u << O); }
  constexpr void Exclude(TInterfaceOption O) { Bits &= uint8_t(~(1u << O)); }
  constexpr bool Empty() const { return Bits == 0; }
  friend constexpr bool operator==(TInterfaceOptions, TInterfaceOptions) = default;
};

// The answer of SelectPoint and SelectRect; they are called with saDoNothing.
enum TSelectAction : uint8_t {
  saDoNothing,      // the click or rectangle is consumed
  saDragRectangle,  // the view starts a rubber band at the click point
  saMouseDrag,      // the click starts a drag: MouseDown, moves and release go to the editor
  saShowContextMenu // after a rectangle selection the view shows its context bar
};

// The editor contract; the declaration order is the order of the contract's operations.
class IEditorInterface {
public:
  virtual TInterfaceOptions EditOptions() = 0;
  // Sender is the view that makes this object its editor.
  virtual void InitialiseEditor(TOpenGLView* Sender) = 0;
  // True lets the view close its context popup.
  virtual bool DisposeEditor(TOpenGLView* Sender) = 0;
  virtual void SetCursor() = 0;
  // True (with the menu's automatic popup) lets the view's popup menu appear on a right press.
  virtual bool EnablePopupMenu() = 0;
  virtual void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift,
                           TSelectAction& Action) = 0;
  virtual void SelectRect(IGraphics& View, const TRect& Rect, TShiftState Shift,
                          TSelectAction& Action) = 0;
  virtual void MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X,
                         int Y) = 0;
  virtual void MouseUp(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) = 0;
  virtual void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) = 0;
  virtual void MouseLeave() = 0;
  // Also called at the end of every render, inside an update, so that an operation draws its
  // feedback over the new frame.
  virtual void MouseEnter() = 0;
  // WorldPoint comes in as the world point under the pixel; the editor may replace it.
  virtual void MouseLocation(IGraphics& View, const TPoint& ScreenPoint, TMVector& WorldPoint) = 0;
  // The editor's own marks, drawn into a picture of the view.
  virtual void Draw(IGraphics& View) = 0;
  // The editor adds its actions; AExclusiveActions true keeps the view's own actions out.
  virtual void CollectContextActions(TZtContextActions& AContextActions,
                                     TZtContextPopupOptions& AContextOptions,
                                     bool& AExclusiveActions) = 0;
  virtual void KeyDown(uint16_t& Key, TShiftState Shift) = 0;
  virtual void KeyUp(uint16_t& Key, TShiftState Shift) = 0;
  virtual void KeyPress(char32_t& Key) = 0;

protected:
  ~IEditorInterface() = default;
};

// The do-nothing editor from which entities and interactive operations derive.
class TEditorInterface : public TDummyInterfacedObject, public IEditorInterface {
public:
  static constexpr TClassDescriptor ClassInfo{"TEditorInterface",
                                              &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  void InitialiseEditor(TOpenGLView* Sender) override;
  bool DisposeEditor(TOpenGLView* Sender) override;
  TInterfaceOptions EditOptions() override;
  void SetCursor() override;
  bool EnablePopupMenu() override;
  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift,
                   TSelectAction& Action) override;
  void SelectRect(IGraphics& View, const TRect& Rect, TShiftState Shift,
                  TSelectAction& Action) override;
  void MouseDown(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(IGraphics& View, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(IGraphics& View, TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  void MouseEnter() override;
  void Draw(IGraphics& View) override;
  void MouseLocation(IGraphics& View, const TPoint& ScreenPoint, TMVector& WorldPoint) override;
  void CollectContextActions(TZtContextActions& AContextActions,
                             TZtContextPopupOptions& AContextOptions,
                             bool& AExclusiveActions) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
};

// Events fired by the view.
using TSelectPointEvent =
    std::function<void(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action)>;
using TSelectRectEvent = std::function<void(IGraphics& View, const TRect& Rect,
                                            TShiftState Shift, TSelectAction& Action)>;
using TRedrawEvent = std::function<void(void* Sender, IGraphics& View)>;

} // namespace hulvane
