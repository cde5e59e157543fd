#pragma once
// The two markers a view draws over its scene after each flush of its drawing: the snap marker,
// which shows where the pointer snapped and, by a dashed line, how far that is from the raw
// pointer position, and the edit marker, a small three-dimensional sign at the dragged point that
// shows along which axes or in which plane the point may move. A marker remembers whether it is on
// the screen, so that erasing (drawing again in the background colour) never touches a marker
// that is not drawn.
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "view3d/EditDirections.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TOpenGLView;

class TMarkerState {
public:
  explicit TMarkerState(TOpenGLView* AViewer) : FViewer(AViewer) {}
  virtual ~TMarkerState() = default;
  TMarkerState(const TMarkerState&) = delete;
  TMarkerState& operator=(const TMarkerState&) = delete;

  const TMVector& Point() const { return FPoint; }
  // Nothing when within 0.0001 of the present point; else erases first when shown in an update.
  void SetPoint(const TMVector& Value);
  bool Showing() const { return FShowing; }
  virtual void SetShowing(bool Value);
  bool Visible() const { return FVisible; }

  void Draw();   // in the marker's colour, when showing
  void Undraw(); // in the background colour, when on the screen

protected:
  virtual void DrawMarker() = 0;
  virtual void UndrawMarker() = 0;
  // Showing and the view drawing incrementally: what is on the screen can be erased now.
  bool ErasableNow() const;

  TOpenGLView* FViewer;
  TMVector FPoint;
  bool FVisible = false;
  bool FShowing = false;
};

class TSnapState : public TMarkerState {
public:
  using TMarkerState::TMarkerState;
  TEditHandleIcon Icon() const { return FIcon; }
  // eiNone also hides the marker.
  void SetIcon(TEditHandleIcon Value);
  const TMVector& ActualPoint() const { return FActualPoint; }
  void SetActualPoint(const TMVector& Value);

protected:
  void DrawMarker() override;
  void UndrawMarker() override;

private:
  void DrawIn(TColor Color);
  TEditHandleIcon FIcon = eiNone;
  TMVector FActualPoint;
};

class TEditState : public TMarkerState {
public:
  using TMarkerState::TMarkerState;
  TEditDirection Icon() const { return FIcon; }
  void SetIcon(TEditDirection Value);
  const TMPlane& Plane() const { return FPlane; }
  // The sign turns to the plane's normal; the icon becomes edPlane.
  void SetPlane(const TMPlane& Value);
  const TMVector& Vector() const { return FVector; }
  // The sign turns to the vector; the icon becomes edVector.
  void SetVector(const TMVector& Value);
  double RotateAngle() const { return FRotateAngle; }
  const TMVector& RotateVector() const { return FRotateVector; }
  // The plane sign of the plane the camera looks at is never shown.
  void SetShowing(bool Value) override;

protected:
  void DrawMarker() override;
  void UndrawMarker() override;

private:
  void RotateTo(const TMVector& N);
  void DrawIn(TColor Color);
  TEditDirection FIcon = edAll;
  TMPlane FPlane;
  TMVector FVector;
  double FRotateAngle = 0;
  TMVector FRotateVector;
};

// The lines of the edit marker's sign in unit coordinates (one unit is 24 pixels on the screen),
// before any rotation; empty for edAll and edNone.
std::vector<TMSegment> EditSignLines(TEditDirection Icon);

} // namespace hulvane
