#pragma once
// Everything of the 3D view's window that needs no window system: the frame (grid, scene pass,
// editor's turn, markers, axis icon), the update brackets for incremental drawing over the last
// frame, the drawing contract with its strip protocol, line colour and style held here rather
// than read back from OpenGL, the measuring passes with the bounding box and the focal point, the
// camera history with the zooms and standard views, the markers, the rubber band and the text
// display lists. OpenGL calls go to whatever context the window made current and are skipped
// without one, so the contract, measuring and the strip errors work headless.
//
// The window (view3d/ui) supplies the context, the frame image the drawing goes into and its copy
// to the screen, the glyphs of the text lists, the client size and the cursor.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "view3d/Markers.h"
#include "view3d/contracts/ScreenTypes.h"
#include "view3d/OpenGLView.h"
#include "view3d/contracts/ScreenTypes.h"

namespace hulvane {

enum TDrawMode : uint8_t { dmLine, dmRender, dmBitmap, dmEdit };
enum TTextMode : uint8_t { tmBitmap, tmStrokedLine, tmStrokedPolygon };
enum TAdaptiveDegradation : uint8_t { adWhenRequired, adNever, adAlways };
enum TAxisIcon : uint8_t { aiLeftBottom, aiModelOrigin, aiNone };
// The camera gesture of the middle mouse button.
enum TOpenGLViewMiddleButtonAction : uint8_t { mbaPan, mbaZoom, mbaRotate };
enum TEnable : uint8_t { DepthTest, CullFace, Lighting };

struct TEnables {
  uint8_t Bits = 0;
  constexpr TEnables() = default;
  constexpr TEnables(std::initializer_list<TEnable> Elements) {
    for (auto E : Elements) Bits |= uint8_t(1u << E);
  }
  constexpr bool Contains(TEnable E) const { return (Bits >> E) & 1u; }
  constexpr void Include(TEnable E) { Bits |= uint8_t(1u << E); }
  constexpr void Exclude(TEnable E) { Bits &= uint8_t(~(1u << E)); }
  friend constexpr bool operator==(TEnables, TEnables) = default;
};

// Metrics of one outline glyph, in font cells (one world unit per cell when drawn).
struct TGlyphMetrics {
  float BlackBoxX = 0, BlackBoxY = 0;
  float OriginX = 0, OriginY = 0; // top-left of the black box from the pen position
  float CellIncX = 0, CellIncY = 0;
};

// The first display list of the glyphs; the lists cover the codes 0..255.
inline constexpr unsigned TextListBase = 1000;

// The 8-bit codes of a text (UTF-8): characters above 255 become "?".
std::vector<uint8_t> TextCodes(const std::string& AText);

// The line stipple of a style: (enabled, factor, pattern).
struct TStipple {
  bool Enabled = false;
  int Factor = 1;
  uint16_t Pattern = 0xFFFF;
};
TStipple LineStipple(TPenStyle Style);
// The style that a stipple reads back as.
TPenStyle StippleStyle(const TStipple& Stipple);


// The virtual key codes the view's input speaks (the window translates its own key codes once).
inline constexpr uint16_t VK_TAB = 9;
inline constexpr uint16_t VK_SHIFT = 16;
inline constexpr uint16_t VK_CONTROL = 17;
inline constexpr uint16_t VK_ESCAPE = 27;
inline constexpr uint16_t VK_LEFT = 37;
inline constexpr uint16_t VK_UP = 38;
inline constexpr uint16_t VK_RIGHT = 39;
inline constexpr uint16_t VK_DOWN = 40;
inline constexpr uint16_t VK_DELETE = 46;
inline constexpr uint16_t VK_A = 65;
inline constexpr uint16_t VK_F11 = 122;

// One scroll bar of the view: positions run from 0 to ScrollRange.
struct TViewScrollBar {
  int Position = 0;
  int PageSize = 20000;
  int SmallChange = 2000;
  int LargeChange = 20000;
  friend bool operator==(const TViewScrollBar&, const TViewScrollBar&) = default;
};
inline constexpr int ScrollRange = 20000;

// Where the bars stand for the camera: the visible window against the extent of the scene's view
// rectangle (a camera without extent gives a full page at 0).
TViewScrollBar HorizontalScrollBar(TCamera& ACamera);
TViewScrollBar VerticalScrollBar(TCamera& ACamera);

class TOpenGLViewCore : public TOpenGLView {
public:
  using TRedrawEvent = std::function<void(TOpenGLViewCore& Sender, IGraphics& View)>;
  using TProcessPointsEvent = std::function<void(TOpenGLViewCore& Sender, const TMVector& AVector, TOpenGLViewStates AState)>;
  using TBeginEndProcessPointsEvent = std::function<void(TOpenGLViewCore& Sender, TOpenGLViewStates AState)>;
  using THintInformationEvent = std::function<void(TOpenGLViewCore& Sender, const std::string& Info)>;

  using TDragRectEvent = std::function<void(TOpenGLViewCore& Sender, const TRect& ARect)>;
  using TMouseLocationEvent = std::function<void(TOpenGLViewCore& Sender, double X, double Y, double Z)>;
  using TSelectionHintEvent = std::function<void(TOpenGLViewCore& Sender, int X, int Y, std::string& Hint)>;
  // The control's own events, which see what the view does not keep for the camera or the editor.
  using TMouseButtonEvent =
      std::function<void(TOpenGLViewCore& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
  using TMouseMoveEvent = std::function<void(TOpenGLViewCore& Sender, TShiftState Shift, int X, int Y)>;
  using TKeyEvent = std::function<void(TOpenGLViewCore& Sender, uint16_t& Key, TShiftState Shift)>;
  using TKeyPressEvent = std::function<void(TOpenGLViewCore& Sender, char32_t& Key)>;
  using TNotifyEvent = std::function<void(TOpenGLViewCore& Sender)>;
  using TCollectContextActionsEvent = std::function<void(TOpenGLViewCore& Sender, TZtContextActions& AContextActions,
                                                         TZtContextPopupOptions& AContextOptions)>;

  TOpenGLViewCore();
  ~TOpenGLViewCore() override;

  TRedrawEvent OnRedraw, OnPreviewRedraw;
  // Drawn over the scene in every frame, and alone over the kept picture of the scene when only
  // the overlay changed (RedrawOverlay).
  TRedrawEvent OnOverlayRedraw;
  TBeginEndProcessPointsEvent OnBeginProcessPoints, OnEndProcessPoints;
  TProcessPointsEvent OnProcessPoints;
  THintInformationEvent OnHintInformation;
  TDragRectEvent OnDragRect;
  TSelectPointEvent OnSelectPoint;
  TSelectRectEvent OnSelectRect;
  TMouseLocationEvent OnMouseLocation;
  TSelectionHintEvent OnSelectionHint;
  TMouseButtonEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnMouseEnter, OnMouseLeave;
  TCollectContextActionsEvent OnCollectContextActions;
  // The context popup of the control library, shown after a selection that asks for it.
  TNotifyEvent OnShowContextPopup, OnHideContextPopup;

  // ---- Frame and updates
  void Render() override;
  void FlushGL();
  void BeginUpdate() override;
  void EndUpdate() override;
  void FlushDrawing();
  void RequireFlush() override {
    FRequireFlush = true;
    FSceneKept = false; // something was drawn into the picture
  }
  void RedrawOverlay() override;
  // Whether the picture of the last frame's scene, without its overlay, is kept.
  bool SceneKept() const { return FSceneKept; }
  bool FlushRequired() const { return FRequireFlush; }
  void DrawGrid();
  // Writes a console line when OpenGL reports an error; raises nothing.
  void CheckError();
  void ResetError();

  TDrawMode DrawMode() const { return FDrawMode; }
  // Nothing when unchanged or inside an update (feedback is drawn in dmEdit).
  void SetDrawMode(TDrawMode Value);
  TEnables Enable() const { return FEnable; }
  void SetEnable(TEnables Value);
  void DisableDepthTest();
  void EnableDepthTest();
  void SetLineWidth(float Width) override;
  void SetSmoothLines(bool On) override;
  void SetBlending(bool On) override;
  void PushEnableState() override;
  void PopEnableState() override;
  void SetFaceCulling(bool On) override;
  void PushModelView() override;
  void MultModelView(const TMMatrix& M) override;
  void PopModelView() override;
  void PushPixelSpace() override;
  void PopPixelSpace() override;
  void FillQuad(const TMVector& P1, const TMVector& P2, const TMVector& P3, const TMVector& P4, TColor Color,
                float Alpha) override;
  bool DefaultLighting() const { return FDefaultLighting; }
  void SetDefaultLighting(bool Value) { FDefaultLighting = Value; }
  TAdaptiveDegradation AdaptiveDegradation() const { return FAdaptiveDegradation; }
  void SetAdaptiveDegradation(TAdaptiveDegradation Value) { FAdaptiveDegradation = Value; }
  unsigned AdaptiveDegradationThreshold() const { return FAdaptiveDegradationThreshold; }
  void SetAdaptiveDegradationThreshold(unsigned Value) { FAdaptiveDegradationThreshold = Value; }
  unsigned LastDrawTime() const { return FLastDrawTime; }
  TAxisIcon AxisIcon() const { return FAxisIcon; }
  void SetAxisIcon(TAxisIcon Value);

  // ---- Colours
  TColor AxisIconColor() const { return FAxisIconColor; }
  void SetAxisIconColor(TColor Value) { FAxisIconColor = Value; }
  TColor EditHandleColor() const { return FEditHandleColor; }
  void SetEditHandleColor(TColor Value) { FEditHandleColor = Value; }
  TViewerColors ViewerColors() const;
  void SetViewerColors(const TViewerColors& Value);

  // ---- Measuring and processed points
  void MeasureScene();
  TZoomRectResults MeasureZoomRectangle(const TRect& ARect) override;
  const TZoomRectResults& ZoomRectResults() const { return FZoomRectResults; }
  const TMVector& FocalPoint() const { return FCalcFocalPointPosition; }
  double FocalPointDistance() const { return FCalcFocalPointDistance; }

  // ---- Markers
  TSnapState& SnapState() { return *FSnapState; }
  TEditState& EditState() { return *FEditState; }
  void SetSnapIcon(const TMVector& ASnapPoint, const TMVector& AActualPoint, TEditHandleIcon Icon) override;
  void ClearSnapIcon() override;
  void SetEditIcon(const TMVector& APoint, TEditDirection Icon) override;
  void SetEditIcon(const TMVector& APoint, const TEditFrame& AFrame) override;
  void ClearEditIcon() override;
  void HelpInformation(const std::string& Val) override;

  // ---- Camera
  void ZoomIn();
  void ZoomOut();
  void ZoomAll() override;
  void ZoomPrevious() { PopCamera(); }
  // Only a rectangle more than 5 pixels wide or high.
  void ZoomRectangle(const TRect& ARect);
  // Only a box with at least two extents above 1e-30.
  void ZoomBoundBox(const TMaxMin& ABoundBox);
  // Before the view has its context the zoom waits and is done as soon as the context exists
  // (ZoomIfPending), so a window made and filled before it is shown opens on its whole model.
  void ZoomExtents();
  void SetProjection(TCameraMode Value);
  void ViewXY();
  void ViewYZ();
  void ViewZX();
  void ViewISONE();
  void ViewISONW();
  void ViewISOSW();
  void ViewISOSE();
  void ViewFore();
  void ViewAft();

  // ---- Rubber band, over a copy of the last frame (window pixels, origin top-left)
  void BeginScreenRectangle(int X, int Y, uint16_t ALineStyle);
  void DoScreenRectangle(int X, int Y);
  // The band's rectangle, normalised (left <= right, top <= bottom).
  TRect EndScreenRectangle(int X, int Y);

  // ---- Input: plain events in client pixels (the window converts its own). Gestures of the
  // navigation modes drive the camera; in imNone and imUser the left button belongs to the
  // hosted editor or to the selection events.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y);
  // Always handled; X and Y outside the client area zoom about the centre.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y);
  void MouseEnter();
  void MouseLeave();
  void KeyDown(uint16_t& Key, TShiftState Shift);
  void KeyUp(uint16_t& Key, TShiftState Shift);
  void KeyPress(char32_t& Key);
  void FocusGained();
  // The window takes the keyboard focus (an editor that waits for a pick wants Esc).
  void RequestFocus() { TakeFocus(); }
  void DoCollectContextActions(TZtContextActions& AContextActions, TZtContextPopupOptions& AContextOptions);
  // Whether the right button may open the view's popup menu now.
  bool PopupMenuAllowed() const { return !InState(vsDraggingRect) && InState(vsAllowPopup); }
  bool EnableContextPopup() const { return FEnableContextPopup; }
  void SetEnableContextPopup(bool Value) { FEnableContextPopup = Value; }
  // The selection hint at a pixel: false when the view does not answer it (the control's own
  // hint applies); otherwise Hint is the text, empty for none.
  bool SelectionHint(int X, int Y, std::string& Hint);
  TOpenGLViewMiddleButtonAction MiddleMouseAction() const { return FMiddleMouseAction; }
  void SetMiddleMouseAction(TOpenGLViewMiddleButtonAction Value) { FMiddleMouseAction = Value; }
  void HideContextPopup() override;

  // Scroll bars: the first notification of a drag begins the camera's scroll, later ones move it.
  void Scrolling(TScrollBarKind Kind, int Position);
  void Scrolled(TScrollBarKind Kind, int Position);

  // The six-degree-of-freedom mouse, to this view; the dispatch goes to the current view.
  void Begin3DMouse(const T3DMouseTransformation& MouseTransformation);
  void Do3DMouse(const T3DMouseTransformation& MouseTransformation);
  void End3DMouse(const T3DMouseTransformation& MouseTransformation);
  static void Dispatch3DMouseTransformation(const T3DMouseTransformation& MouseTransformation, T3DMouseEvent State);

  // One step of a fly gesture (the window's 25 ms timer calls it while the gesture runs).
  void FlyTimer();

  // ---- Text
  TTextMode TextMode() const { return FTextMode; }
  void SetTextMode(TTextMode Value);
  bool TextNeedsRebuild() const { return FRebuildText; }
  const std::array<TGlyphMetrics, 256>& TextMetrics() const { return FTextMetrics; }

  // ---- The drawing contract
  TColor GetLineColor() override { return FLineColor; }
  TPenStyle GetLineStyle() override;
  TColor GetFillColor() override { return FFillColor; }
  TColor GetBackColor() override { return FBackColor; }
  void SetLineColor(TColor Value) override;
  void SetLineStyle(TPenStyle Value) override;
  void SetFillColor(TColor Value) override { FFillColor = Value; }
  void SetBackColor(TColor Value) override;
  void Line(double X1, double Y1, double Z1, double X2, double Y2, double Z2) override;
  void Line(double X1, double Y1, double X2, double Y2) override;
  void Line(const TRPoint& P1, const TRPoint& P2) override;
  void Line(const TMVector& V1, const TMVector& V2) override;
  void LineStart(double X, double Y, double Z) override;
  void LineStart(const TRPoint& P) override;
  void LineStart(const TMVector& V) override;
  void LineNext(double X, double Y, double Z) override;
  void LineNext(const TRPoint& P) override;
  void LineNext(const TMVector& V) override;
  void LineFinish() override;
  void Polyline(const TRPoints& Points) override;
  void Polygon(const TPolygon& APolygon) override;
  void Draw(IRender& AObject) override;
  void EditHandle(double X, double Y, double Z, TEditHandleIcon Icon) override;
  void EditHandle(const TRPoint& Point, TEditHandleIcon Icon) override;
  void Vector(const TRPoint& P, const TRPoint& V, double Scale, bool Normal) override;
  void Vector(const TMVector& P, const TMVector& V, double Scale, bool Normal) override;
  void TextOut(double X, double Y, double Z, const std::string& AText) override;
  double TextWidth(const std::string& AText) override;
  double TextHeight(const std::string& AText) override;
  // Four lines at z = 0.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void Circle() {}
  void Arc() {}
  bool MakeResourceContextCurrent() override { return MakeGLContextCurrent(); }

protected:
  // The window's part. Makes the view's context current with its frame image bound for drawing;
  // false when there is no context.
  virtual bool MakeGLContextCurrent() = 0;
  // The frame image changed: the window copies it to the screen soon.
  virtual void ShowImage() = 0;
  // Keeps a copy of the frame image / puts it back (the rubber band).
  virtual void SaveImage() = 0;
  virtual void RestoreImage() = 0;
  // Keeps a copy of the picture of the scene / puts it back; false when the window cannot.
  virtual bool KeepSceneImage() { return false; }
  virtual bool RestoreSceneImage() { return false; }
  // The kept picture no longer shows the scene.
  void ForgetSceneImage() { FSceneKept = false; }
  // OpenGL reported an error before a frame: the window builds its context's resources anew.
  virtual void RecreateResources() {}
  // Builds the glyph lists from TextListBase for the text mode (filling the metrics in the
  // outline modes); the base builds nothing.
  virtual void BuildGLText() {}
  // Input hooks of the window: focus, whether it takes input, whether its popup menu opens by
  // itself on a right press, the fly gesture's timer and the application's hint window.
  virtual bool HasFocus() const { return true; }
  virtual void TakeFocus() {}
  virtual bool InputEnabled() const { return true; }
  virtual bool HasAutoPopupMenu() const { return false; }
  virtual void StartFlyTimer() {}
  virtual void StopFlyTimer() {}
  virtual void HideHint() {}
  // Text size in pixels with the window's font (bitmap mode).
  virtual double BitmapTextWidth(const std::string&) { return 0; }
  virtual double BitmapTextHeight(const std::string&) { return 0; }

  // The GL state of context creation: clearing flags, the Enable set, the line draw mode.
  void InitialiseGLState();
  void SetTextMetrics(const std::array<TGlyphMetrics, 256>& Value) { FTextMetrics = Value; }
  void TextBuilt() { FRebuildText = false; }
  void TextLost() { FRebuildText = true; }
  bool GLReady() const { return FGLReady; }
  const TRect& DragRect() const { return FDragRect; }
  // The window calls this once its context exists and has its size.
  void ZoomIfPending();

private:
  bool Current(); // makes the context current; true when GL calls reach a context
  void ProcessPoint(double X, double Y, double Z);
  void ProcessPoint(const TMVector& V) { ProcessPoint(V.X, V.Y, V.Z); }
  void BeginProcessPoints();
  void EndProcessPoints();
  void FullScenePass(bool Timed);
  void PreviewScenePass();
  void OverlayPass();
  // Calls the event between BeginProcessPoints and EndProcessPoints (also when it throws).
  void DrawingPass(const TRedrawEvent& Event);
  void EditorsTurn();
  void DrawAxisIcon();
  void DrawAxisFigure(double Arm, double Barb, double Across);
  void DrawBand();
  void CheckStripClosed(const char* Operation) const;
  void ApplyEnable();
  void StandardView(const TMVector& Direction, const TMVector& Up);
  // Input (OpenGLViewInput.cpp).
  bool StartGesture(TInteractionMode Mode, int X, int Y, TShiftState Shift);
  void GestureStep(TInteractionMode Mode, int X, int Y, TShiftState Shift);
  void FinishGesture(TInteractionMode Mode, int X, int Y);
  void FinishMiddleGesture(int X, int Y);
  void EditorMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void EditorMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void EditorMouseMove(TShiftState Shift, int X, int Y);
  template <class TCall> void WrappedEditorCall(TCall Call, bool RenderAfter);
  template <class TCall> void EditorKeyCall(TCall Call, bool FlushWhenUpdating);
  void RotationKeyStep(TShiftState Shift);

  bool FRebuildText = true;
  TTextMode FTextMode = tmBitmap;
  std::array<TGlyphMetrics, 256> FTextMetrics{};
  TAdaptiveDegradation FAdaptiveDegradation = adWhenRequired;
  unsigned FAdaptiveDegradationThreshold = 250;
  unsigned FLastDrawTime = 0;
  bool FRequireFlush = false;
  bool FDrawingLine = false;
  bool FGLReady = false;
  bool FZoomPending = false;
  bool FSceneKept = false;
  TDrawMode FDrawMode = dmRender;
  bool FDrawModeApplied = false;
  TMVector FCalcFocalPointPosition;
  double FCalcFocalPointDistance = MaxDouble;
  TZoomRectResults FZoomRectResults;
  TColor FLineColor = 0xFFFFFF;
  TColor FFillColor = 0xFFFFFF;
  TColor FBackColor = 0x000000;
  TColor FAxisIconColor = 0xFFFFFF;
  TColor FEditHandleColor = 0x00FF00;
  TPenStyle FLineStyle = psSolid;
  TStipple FStipple;
  TAxisIcon FAxisIcon = aiModelOrigin;
  std::unique_ptr<TSnapState> FSnapState;
  std::unique_ptr<TEditState> FEditState;
  bool FDefaultLighting = true;
  TEnables FEnable{DepthTest, CullFace};
  TPoint FInitialMouse;
  TRect FDragRect;
  uint16_t FBandPattern = 0xFFFF;
  TOpenGLViewMiddleButtonAction FMiddleMouseAction = mbaPan;
  int FSavedCursor = 0;
  TPoint FMousePosition;
  bool FEnableContextPopup = true;
  bool FScrolling = false;
  TScrollBarKind FScrollKind = sbHorizontal;
  int64_t FLastFlyTime = 0;
};

// The view that last received the focus, a mouse press or a mouse move (nullptr when none).
TOpenGLViewCore* CurrentOpenGLView();
void SetCurrentOpenGLView(TOpenGLViewCore* AView);

} // namespace hulvane
