#pragma once
// The 3D view on the screen: a QOpenGLWidget (compatibility profile 2.1) around the view's core.
// Each frame is drawn into the view's own framebuffer object; update brackets, markers, editor
// feedback and the rubber band draw into that image over the last frame, and paintGL only copies
// the image to the screen. A resize allocates a new image and renders. Without a context the
// widget shows its background and says so once on the console. Qt's input events are converted
// into the plain events of the view's core, which holds every rule of the input.
#include <QOpenGLWidget>
#include <QTimer>

#include <memory>

#include "view3d/OpenGLViewCore.h"
#include "view3d/ui/CanvasInterface.h"

class QMenu;
class QOpenGLFramebufferObject;
class QScrollBar;

namespace hulvane {

class TZtPrinter;

// Qt's key code as the view's virtual key (0 for keys the view does not know).
uint16_t ViewVirtualKey(int QtKey);
TShiftState ViewShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);

class TOpenGLViewWidget : public QOpenGLWidget, public TOpenGLViewCore {
public:
  explicit TOpenGLViewWidget(QWidget* AParent = nullptr);
  ~TOpenGLViewWidget() override;

  // The client area: the widget less its scroll bars.
  int ClientWidth() const override;
  int ClientHeight() const override;
  // A full frame soon (once, however often asked before it comes).
  void Invalidate() override;
  void UpdateScrollBarLocations() override;
  int Cursor() const override { return FCursor; }
  void SetCursor(int Value) override;

  // The view's own scroll bars (0..20000) at the right and bottom edges; hidden at first.
  void SetScrollBarsVisible(bool Horizontal, bool Vertical);
  QScrollBar* HorizontalBar() const { return FHBar; }
  QScrollBar* VerticalBar() const { return FVBar; }
  // The menu a right click opens (not owned; nullptr for none).
  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }

  // Builds the context's resources anew (frame image, text lists) and renders.
  void RecreateGL();

  // The frame image as it stands (for copies of the view); empty without a context.
  QImage FrameImage();

  // ---- Pictures and pages of the view
  // The drawing contract on a painter of the given size with the view's projection (the caller
  // frees it).
  std::unique_ptr<TCanvasInterface> CanvasInterface(QPainter& Canvas, int AWidth, int AHeight);
  // The printer Print uses: the one set, else a system printer of the view's own.
  TZtPrinter& Printer();
  void SetPrinter(TZtPrinter* Value) { FPrinter = Value; }
  // The scene on one page; an empty title prints as the executable's name + " - Viewport".
  // Nothing while the printer is printing.
  void Print(const std::string& Title);
  // The scene and the editor's marks as vector drawing on a surface of twice the client size.
  void PaintVectorCopy(QPainter& Canvas);
  // That drawing as a PDF document of twice the client size (one unit a point).
  QByteArray VectorCopy();
  // The vector copy (PDF) and the window's image together on the clipboard.
  void CopyToClipboard();

protected:
  void initializeGL() override;
  void resizeGL(int W, int H) override;
  void paintGL() override;
  bool event(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  bool focusNextPrevChild(bool Next) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

  bool MakeGLContextCurrent() override;
  void ShowImage() override;
  void SaveImage() override;
  void RestoreImage() override;
  bool KeepSceneImage() override;
  bool RestoreSceneImage() override;
  void RecreateResources() override;
  void BuildGLText() override;
  double BitmapTextWidth(const std::string& AText) override;
  double BitmapTextHeight(const std::string& AText) override;
  bool HasFocus() const override { return hasFocus(); }
  void TakeFocus() override { setFocus(Qt::MouseFocusReason); }
  bool InputEnabled() const override { return isEnabled(); }
  bool HasAutoPopupMenu() const override { return FPopupMenu != nullptr; }
  void StartFlyTimer() override { FFlyTimer.start(); }
  void StopFlyTimer() override { FFlyTimer.stop(); }
  void HideHint() override;

private:
  void AllocateImage();
  void DeleteTextLists();
  void LayoutScrollBars();
  void ConnectScrollBar(QScrollBar* Bar, TScrollBarKind Kind);
  void Press(QMouseEvent* Event, TShiftState Extra);

  // The frame, the rubber band's copy of it, and the picture of the scene without its overlay.
  std::unique_ptr<QOpenGLFramebufferObject> FImage, FSavedImage, FSceneImage;
  bool FContextMade = false;
  bool FRenderQueued = false;
  bool FTextListsMade = false;
  int FCursor = 0;
  QScrollBar* FHBar = nullptr;
  QScrollBar* FVBar = nullptr;
  QMenu* FPopupMenu = nullptr;
  QTimer FFlyTimer;
  TZtPrinter* FPrinter = nullptr;
  std::unique_ptr<TZtPrinter> FOwnPrinter;
};

} // namespace hulvane
