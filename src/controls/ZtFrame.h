#pragma once
// The display-free half of the edit frame base: the links between a frame and the objects it
// edits (either side may go first), and the arithmetic of the frame's own scrolling: dragging the
// content with the hand, and the slim bar on the right that shows and sets the position.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "foundation/ObjectBase.h"

namespace hulvane {

class TZtFrameBase;

using TZtFrameNotifyEvent = std::function<void(TZtFrameBase* Sender)>;

// One link between a frame and an edited object (not owned). The frame owns its links.
class TZtFrameLink {
public:
  TZtFrameLink(TZtFrameBase* AFrame, TObject* AObject, TZtFrameNotifyEvent AOnDetach);
  // The frame; nullptr once the frame has let the link go.
  TZtFrameBase* Frame() const { return FFrame; }
  TObject* LinkedObject() const { return FLinkedObject; }
  // Told, with the frame as Sender, when the frame lets the link go while the object is linked.
  TZtFrameNotifyEvent OnDetach;

  // The object goes away: the frame lets this link go (and frees it) without calling back.
  void Detach();
  // The object closes the frame: the frame lets every link go; the others are told.
  void Close();
  void UpdateFrame();

private:
  friend class TZtFrameBase;
  TZtFrameBase* FFrame;
  TObject* FLinkedObject;
};

// The link bookkeeping of a frame; the frame widget derives from it.
class TZtFrameBase {
public:
  TZtFrameBase() = default;
  // Lets every link go.
  virtual ~TZtFrameBase();
  TZtFrameBase(const TZtFrameBase&) = delete;
  TZtFrameBase& operator=(const TZtFrameBase&) = delete;

  // Links the object; the caller keeps the returned link (the frame owns it).
  TZtFrameLink* Attach(TObject* AObject, TZtFrameNotifyEvent AOnDetach);
  // The refresh hook that edited objects call after they changed.
  virtual void UpdateFrame() {}
  int LinkCount() const { return FLinks ? static_cast<int>(FLinks->size()) : 0; }

  TZtFrameNotifyEvent OnAttach;
  TZtFrameNotifyEvent OnDetach;
  // Told when an edited object closes the frame (TZtFrameLink::Close), after every link is gone:
  // the frame's owner removes it.
  TZtFrameNotifyEvent OnClose;

protected:
  virtual void ObjectAttached(TObject* /*AObject*/) {}
  virtual void ObjectDetached(TObject* /*AObject*/) {}
  // Every linked object with a handler is told, then the links are freed.
  void ReleaseAllLinks();

private:
  friend class TZtFrameLink;
  void ReleaseLink(TZtFrameLink* ALink);
  std::unique_ptr<std::vector<std::unique_ptr<TZtFrameLink>>> FLinks;
};

enum TZtFrameMouseState : uint8_t { msNoMouse, msScrollClient, msScrollBar };

// The bar on the frame's right, in pixels.
inline constexpr int ZtFrameBarWidth = 7;

// A child of the frame as far as the content's height is concerned.
struct TZtFrameChild {
  bool Visible = true;
  bool AlignedTop = false; // aligned to the top
  bool Aligned = false;    // aligned in any way
  bool AnchorTop = true;
  bool AnchorBottom = false;
  int Top = 0;
  int Height = 0;
};

// The content's height: the largest position + top + height among the visible children aligned
// to the top or, not aligned, anchored to the top and not to the bottom; 0 when there is none.
int ZtFrameContentRange(int AvPosition, std::span<const TZtFrameChild> AChildren);

// The thumb of the bar (its top and bottom row in the bar's own coordinates).
struct TZtFrameThumb {
  int Top = 0;
  int Bottom = 0;
};

// The scroll state of a frame: position, range, client height and the drags.
class TZtFrameScroller {
public:
  int vPosition() const { return FvPosition; }
  int vRange() const { return FvRange; }
  int ClientHeight() const { return FClientHeight; }
  int ControlHeight() const { return FControlHeight; }
  TZtFrameMouseState MouseState() const { return FMouseState; }
  bool ScrollBarHover() const { return FScrollBarHover; }
  void SetScrollBarHover(bool Value) { FScrollBarHover = Value; }
  // The window's height, taken whenever the bar is painted.
  void SetControlHeight(int Value) { FControlHeight = Value; }
  void SetClientHeight(int Value) { FClientHeight = Value; }

  // Each answers by how many pixels the children move (old position minus new).
  int SetvPosition(int Value);
  int SetRange(int Value);
  // Left press on the bar or in the client area at client row Y; false in a drag already.
  bool PressBar(int Y);
  bool PressClient(int Y);
  // The mouse moved to client row Y during a drag.
  int Move(int Y);
  // Left release: false when no drag was on.
  bool Release();

  TZtFrameThumb Thumb() const;

private:
  int FvPosition = 0;
  int FvRange = 0;
  int FClientHeight = 0;
  int FControlHeight = 0;
  TZtFrameMouseState FMouseState = msNoMouse;
  int FMouseStartY = 0;
  int FScrollStart = 0;
  bool FScrollBarHover = false;
};

} // namespace hulvane
