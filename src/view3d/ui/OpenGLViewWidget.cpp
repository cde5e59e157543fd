/*
 * Hosts the 3D view in a Qt OpenGL widget and turns Qt's events into the view's own calls. Frames
 * are kept in the off-screen FImage, which MakeGLContextCurrent binds as the drawing target and
 * paintGL copies to the window. FSavedImage and FSceneImage hold copies of it and can be put back
 * only while their size still matches. The image work waits until initializeGL has set
 * FContextMade. For printing and the clipboard, the OnRedraw callback draws through a canvas
 * interface instead.
 */
#include "view3d/ui/OpenGLViewWidget.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QPainterPath>
#include <QSurfaceFormat>
#include <QTimer>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ui/ZtCursors.h"
#include "foundation/ui/ZtSystemPrinter.h"
#include "kernel/GLColors.h"
#include "view3d/ui/OpenGLCanvasInterface.h"

namespace hulvane {
namespace {

// Display lists, glBegin and glBitmap, used below, do not exist in a core profile, hence desktop
// OpenGL 2.1 with compatibility.
QSurfaceFormat ViewSurfaceFormat() {
  QSurfaceFormat F;
  F.setRenderableType(QSurfaceFormat::OpenGL);
  F.setVersion(2, 1);
  F.setProfile(QSurfaceFormat::CompatibilityProfile);
  F.setDepthBufferSize(24);
  return F;
}

// Each image has its own depth buffer, so depth testing works off screen. All images share this
// format, which OpenGL requires for copying depth from one to another.
QOpenGLFramebufferObjectFormat ImageFormat() {
  QOpenGLFramebufferObjectFormat F;
  F.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  F.setInternalTextureFormat(GL_RGBA8);
  return F;
}

// Vertices the tessellator makes where outline contours cross; they must live until the glyph's
// polygon is finished.
std::deque<std::array<GLdouble, 3>>* GCombined = nullptr;

// Only the position of the crossing is needed, so neighbours and weights are ignored. A deque
// keeps its elements in place when it grows, so the pointers handed out earlier stay valid.
void GLAPIENTRY CombineVertex(GLdouble Coords[3], void*[4], GLfloat[4], void** Out) {
  GCombined->push_back({Coords[0], Coords[1], Coords[2]});
  *Out = GCombined->back().data();
}

// The tessellator's output goes straight to OpenGL, so a display list being compiled records it.
void GLAPIENTRY BeginPrimitive(GLenum Mode) { glBegin(Mode); }
void GLAPIENTRY EmitVertex(void* Data) { glVertex3dv(static_cast<const GLdouble*>(Data)); }
void GLAPIENTRY EndPrimitive() { glEnd(); }

// Fills the contours of a glyph outline (in cells, Y upwards) inside the display list being compiled.
void TessellateOutline(const QList<QPolygonF>& Contours, double Cell, bool OddEven) {
  GLUtesselator* Tess = gluNewTess();
  if (!Tess) return;
  // GLU keeps pointers to the vertices until gluTessEndPolygon. In a vector, growth could move the
  // elements and leave those pointers dangling.
  std::deque<std::array<GLdouble, 3>> Points, Combined;
  GCombined = &Combined;
  gluTessCallback(Tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&BeginPrimitive));
  gluTessCallback(Tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&EmitVertex));
  gluTessCallback(Tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&EndPrimitive));
  gluTessCallback(Tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(&CombineVertex));
  // The winding rule decides what is a hole: with odd winding the inner contour of an O stays
  // empty whichever way it runs, with non-zero winding only if it runs against the outer one.
  gluTessProperty(Tess, GLU_TESS_WINDING_RULE, OddEven ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
  // The points all lie in the plane z = 0, so the normal is given and GLU need not work it out.
  gluTessNormal(Tess, 0, 0, 1);
  gluTessBeginPolygon(Tess, nullptr);
  for (const QPolygonF& Contour : Contours) {
    gluTessBeginContour(Tess);
    for (const QPointF& P : Contour) {
      // Qt's y runs downwards and is negated: with a Cell of 20 the point (10, -15) becomes (0.5,
      // 0.75).
      Points.push_back({P.x() / Cell, -P.y() / Cell, 0});
      gluTessVertex(Tess, Points.back().data(), Points.back().data());
    }
    gluTessEndContour(Tess);
  }
  gluTessEndPolygon(Tess);
  gluDeleteTess(Tess);
  GCombined = nullptr;
}

// When Known comes back false the returned mbLeft is only a filler and must not be used.
TMouseButton ViewButton(Qt::MouseButton Button, bool& Known) {
  Known = true;
  switch (Button) {
  case Qt::LeftButton: return mbLeft;
  case Qt::RightButton: return mbRight;
  case Qt::MiddleButton: return mbMiddle;
  default: Known = false; return mbLeft;
  }
}

constexpr int FlyInterval = 25; // milliseconds
// A selection hint stays until the mouse leaves its rectangle.
constexpr int HintShowTime = 24 * 60 * 60 * 1000;
// The width of a printed line: the narrow pen of a drawing office.
constexpr double PrintedLineWidthMM = 0.35;

} // namespace

// Maps Qt key codes to Windows virtual-key codes and gives 0 for a key it does not cover. Digits
// and capital letters have the same codes in both, so they pass unchanged.
uint16_t ViewVirtualKey(int QtKey) {
  if ((QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) || (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z))
    return static_cast<uint16_t>(QtKey);
  // The function keys follow one another in both sets: F5 gives 112 + 4 = 116.
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return static_cast<uint16_t>(112 + QtKey - Qt::Key_F1);
  switch (QtKey) {
  case Qt::Key_Backspace: return 8;
  case Qt::Key_Tab:
  case Qt::Key_Backtab: return VK_TAB;
  case Qt::Key_Return:
  case Qt::Key_Enter: return 13;
  case Qt::Key_Shift: return VK_SHIFT;
  case Qt::Key_Control: return VK_CONTROL;
  case Qt::Key_Alt: return 18;
  case Qt::Key_Escape: return VK_ESCAPE;
  case Qt::Key_Space: return 32;
  case Qt::Key_PageUp: return 33;
  case Qt::Key_PageDown: return 34;
  case Qt::Key_End: return 35;
  case Qt::Key_Home: return 36;
  case Qt::Key_Left: return VK_LEFT;
  case Qt::Key_Up: return VK_UP;
  case Qt::Key_Right: return VK_RIGHT;
  case Qt::Key_Down: return VK_DOWN;
  case Qt::Key_Insert: return 45;
  case Qt::Key_Delete: return VK_DELETE;
  case Qt::Key_Plus: return 187;
  case Qt::Key_Comma: return 188;
  case Qt::Key_Minus: return 189;
  case Qt::Key_Period: return 190;
  default: return 0;
  }
}

TShiftState ViewShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState S;
  if (Modifiers & Qt::ShiftModifier) S.Include(ssShift);
  if (Modifiers & Qt::AltModifier) S.Include(ssAlt);
  if (Modifiers & Qt::ControlModifier) S.Include(ssCtrl);
  if (Buttons & Qt::LeftButton) S.Include(ssLeft);
  if (Buttons & Qt::RightButton) S.Include(ssRight);
  if (Buttons & Qt::MiddleButton) S.Include(ssMiddle);
  return S;
}

TOpenGLViewWidget::TOpenGLViewWidget(QWidget* AParent) : QOpenGLWidget(AParent) {
  setFormat(ViewSurfaceFormat());
  resize(120, 120);
  // Tells Qt that the widget paints all its pixels, so no background is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves would arrive only while a button is held down.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  SetCursor(Cursor());
  // The bars are children of the widget, which deletes them.
  FHBar = new QScrollBar(Qt::Horizontal, this);
  FVBar = new QScrollBar(Qt::Vertical, this);
  ConnectScrollBar(FHBar, sbHorizontal);
  ConnectScrollBar(FVBar, sbVertical);
  FHBar->hide();
  FVBar->hide();
  FFlyTimer.setInterval(FlyInterval);
  QObject::connect(&FFlyTimer, &QTimer::timeout, this, [this] { FlyTimer(); });
}

// A drag calls Scrolling when the slider is pressed and at each move, then Scrolled once when it
// is released.
void TOpenGLViewWidget::ConnectScrollBar(QScrollBar* Bar, TScrollBarKind Kind) {
  Bar->setRange(0, ScrollRange);
  Bar->setCursor(Qt::ArrowCursor);
  // Through the filter, wheel turns over the bar reach eventFilter before the bar sees them.
  Bar->installEventFilter(this);
  QObject::connect(Bar, &QScrollBar::sliderPressed, this, [this, Bar, Kind] { Scrolling(Kind, Bar->value()); });
  QObject::connect(Bar, &QScrollBar::sliderMoved, this, [this, Kind](int Position) { Scrolling(Kind, Position); });
  QObject::connect(Bar, &QScrollBar::sliderReleased, this, [this, Bar, Kind] { Scrolled(Kind, Bar->value()); });
  // Steps by the arrows and the track are one whole scroll each.
  QObject::connect(Bar, &QScrollBar::actionTriggered, this, [this, Bar, Kind](int Action) {
    // Slider moves already arrive through sliderMoved and would be counted twice.
    if (Action == QAbstractSlider::SliderMove || Action == QAbstractSlider::SliderNoAction) return;
    // When this signal comes, sliderPosition holds the target and value still the old place: a
    // step of 10 from 50 gives Start 50 and Target 60.
    const int Start = Bar->value(), Target = Bar->sliderPosition();
    Scrolling(Kind, Start);
    Scrolling(Kind, Target);
    Scrolled(Kind, Target);
  });
}

int TOpenGLViewWidget::ClientWidth() const {
  // isHidden looks at the bar's own state, so a bar that is switched on counts even before the
  // window is on screen. A width of 300 and a bar of 16 leave 284.
  return std::max(0, width() - (FVBar && !FVBar->isHidden() ? FVBar->sizeHint().width() : 0));
}

int TOpenGLViewWidget::ClientHeight() const {
  return std::max(0, height() - (FHBar && !FHBar->isHidden() ? FHBar->sizeHint().height() : 0));
}

void TOpenGLViewWidget::SetScrollBarsVisible(bool Horizontal, bool Vertical) {
  FHBar->setVisible(Horizontal);
  FVBar->setVisible(Vertical);
  LayoutScrollBars();
  // The client area has a new size, so the image is made anew and the frame drawn again. Before
  // the context exists this is left to the first resizeGL.
  if (FContextMade) {
    makeCurrent();
    AllocateImage();
    Render();
  }
  UpdateScrollBarLocations();
}

void TOpenGLViewWidget::LayoutScrollBars() {
  if (!FHBar || !FVBar) return;
  const int W = ClientWidth(), H = ClientHeight();
  // Each bar ends where the other begins, which leaves the corner to paintGL. For a hidden bar the
  // remaining thickness is 0.
  FHBar->setGeometry(0, H, W, height() - H);
  FVBar->setGeometry(W, 0, width() - W, H);
}

void TOpenGLViewWidget::UpdateScrollBarLocations() {
  const std::pair<QScrollBar*, TViewScrollBar> Bars[] = {{FHBar, HorizontalScrollBar(Camera())},
                                                         {FVBar, VerticalScrollBar(Camera())}};
  for (const auto& [Bar, Values] : Bars) {
    // While the user drags, setValue would emit sliderMoved and call Scrolling again; the blocker
    // breaks that loop.
    const QSignalBlocker Quiet(Bar);
    const int Page = std::clamp(Values.PageSize, 1, ScrollRange);
    // A Qt scroll bar's value is the start of the visible page, so its maximum is one page short
    // of the end: a ScrollRange of 1000 and a page of 250 would give 0 to 750.
    Bar->setRange(0, ScrollRange - Page);
    Bar->setPageStep(Page);
    Bar->setSingleStep(std::max(1, Values.SmallChange));
    // The value comes last because setValue clamps it to the range set above.
    Bar->setValue(Values.Position);
  }
}

void TOpenGLViewWidget::resizeEvent(QResizeEvent* Event) {
  LayoutScrollBars();
  QOpenGLWidget::resizeEvent(Event);
}

TOpenGLViewWidget::~TOpenGLViewWidget() {
  if (FContextMade) {
    // OpenGL objects can be freed only while their context is current, so this has to happen
    // before the base class destroys the context.
    makeCurrent();
    DeleteTextLists();
    FImage.reset();
    FSavedImage.reset();
    FSceneImage.reset();
    doneCurrent();
  }
  ExcludeState(vsInitialised);
}

void TOpenGLViewWidget::initializeGL() {
  QOpenGLContext* Context = context();
  // On failure FContextMade stays false: paintGL then only clears the window and
  // MakeGLContextCurrent answers false.
  if (!Context || !Context->isValid() || !glGetString(GL_VERSION)) {
    GlobalConsole->Writeln("The 3D view could not create its OpenGL context");
    return;
  }
  FContextMade = true;
  IncludeState(vsInitialised);
  AllocateImage();
  InitialiseGLState();
}

void TOpenGLViewWidget::AllocateImage() {
  // A framebuffer cannot be empty, so a collapsed client area still gets one pixel. The size is in
  // logical pixels; paintGL scales it to the screen's.
  const QSize Size(std::max(1, ClientWidth()), std::max(1, ClientHeight()));
  FImage = std::make_unique<QOpenGLFramebufferObject>(Size, ImageFormat());
  // The copies belong to the old image and no longer match the new one.
  FSavedImage.reset();
  ForgetSceneImage();
  // A fresh image starts in the background colour until the frame comes.
  FImage->bind();
  const auto C = GLColorComponents(GetBackColor());
  glClearColor(C[0], C[1], C[2], 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void TOpenGLViewWidget::resizeGL(int, int) {
  // The size passed in covers the whole widget, so it is ignored and AllocateImage measures the
  // client area without the bars.
  if (!FContextMade) return;
  AllocateImage();
  // A zoom asked for before the context existed fits the model to this first size.
  ZoomIfPending();
  Render();
}

void TOpenGLViewWidget::paintGL() {
  // Only a copy: the frame and every incremental drawing are already in the image.
  if (!FContextMade || !FImage) {
    const auto C = GLColorComponents(GetBackColor());
    glClearColor(C[0], C[1], C[2], 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  const qreal Ratio = devicePixelRatioF();
  const int W = ClientWidth(), H = ClientHeight();
  if (W != width() || H != height()) {
    // The corner between the bars shows the background.
    const auto C = GLColorComponents(GetBackColor());
    glClearColor(C[0], C[1], C[2], 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // Window coordinates of the target count from the bottom: the client area is the top-left.
  const QRect Target(0, qRound((height() - H) * Ratio), qRound(W * Ratio), qRound(H * Ratio));
  // Null stands for the context's default framebuffer, here the widget's own. With a height of
  // 400, a client height of 380 and a ratio of 2, the target starts 40 pixels above the bottom.
  QOpenGLFramebufferObject::blitFramebuffer(nullptr, Target, FImage.get(), QRect(QPoint(0, 0), FImage->size()),
                                            GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

bool TOpenGLViewWidget::MakeGLContextCurrent() {
  if (!FContextMade) return false;
  makeCurrent();
  // A new size means a new, cleared image, so earlier drawing is lost and the caller has to draw
  // the frame again.
  if (!FImage || FImage->size() != QSize(std::max(1, ClientWidth()), std::max(1, ClientHeight()))) AllocateImage();
  FImage->bind();
  return true;
}

// update only schedules paintGL, so several calls in a row cost a single copy.
void TOpenGLViewWidget::ShowImage() { update(); }

void TOpenGLViewWidget::SaveImage() {
  if (!FImage) return;
  if (!FSavedImage || FSavedImage->size() != FImage->size())
    FSavedImage = std::make_unique<QOpenGLFramebufferObject>(FImage->size(), ImageFormat());
  // Depth is copied with the colour, so that drawing after a restore is hidden behind the scene
  // just as before.
  QOpenGLFramebufferObject::blitFramebuffer(FSavedImage.get(), FImage.get(), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                                            GL_NEAREST);
  // The copy leaves the default framebuffer bound; without this line the next drawing would miss
  // the image.
  FImage->bind();
}

void TOpenGLViewWidget::RestoreImage() {
  // Without a copy of the same size the image stays as it is.
  if (!FImage || !FSavedImage || FSavedImage->size() != FImage->size()) return;
  QOpenGLFramebufferObject::blitFramebuffer(FImage.get(), FSavedImage.get(), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                                            GL_NEAREST);
  FImage->bind();
}

// Keeps a copy apart from FSavedImage, so that either can be put back without disturbing the
// other.
bool TOpenGLViewWidget::KeepSceneImage() {
  if (!FImage) return false;
  if (!FSceneImage || FSceneImage->size() != FImage->size())
    FSceneImage = std::make_unique<QOpenGLFramebufferObject>(FImage->size(), ImageFormat());
  QOpenGLFramebufferObject::blitFramebuffer(FSceneImage.get(), FImage.get(), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                                            GL_NEAREST);
  FImage->bind();
  return true;
}

bool TOpenGLViewWidget::RestoreSceneImage() {
  // The answer false tells the caller that no fitting copy exists and the scene is not in place.
  if (!FImage || !FSceneImage || FSceneImage->size() != FImage->size()) return false;
  QOpenGLFramebufferObject::blitFramebuffer(FImage.get(), FSceneImage.get(), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                                            GL_NEAREST);
  FImage->bind();
  return true;
}

void TOpenGLViewWidget::RecreateResources() {
  if (!FContextMade) return;
  makeCurrent();
  DeleteTextLists();
  TextLost();
  AllocateImage();
}

void TOpenGLViewWidget::RecreateGL() {
  if (!InState(vsInitialised)) return;
  RecreateResources();
  InitialiseGLState();
  Render();
}

QImage TOpenGLViewWidget::FrameImage() {
  if (!MakeGLContextCurrent()) return {};
  return FImage->toImage();
}

// Drops the scene copy at once but leaves the drawing to the event loop, so ten calls within one
// event give one Render.
void TOpenGLViewWidget::Invalidate() {
  ForgetSceneImage();
  if (FRenderQueued) return;
  FRenderQueued = true;
  // With this as the context object, the call is dropped if the widget is destroyed first.
  QTimer::singleShot(0, this, [this] {
    // The flag is cleared before Render, so that an Invalidate made during the frame queues
    // another one.
    FRenderQueued = false;
    Render();
  });
}

void TOpenGLViewWidget::SetCursor(int Value) {
  FCursor = Value;
  setCursor(ZtCursor(Value));
}

void TOpenGLViewWidget::focusInEvent(QFocusEvent* Event) {
  FocusGained();
  QOpenGLWidget::focusInEvent(Event);
}

// The view wants Tab and the arrow keys for itself.
bool TOpenGLViewWidget::focusNextPrevChild(bool) { return false; }

// Qt sends a double click in place of the second press, so both events come here and Extra marks
// the double one.
void TOpenGLViewWidget::Press(QMouseEvent* Event, TShiftState Extra) {
  bool Known = false;
  const TMouseButton Button = ViewButton(Event->button(), Known);
  if (!Known) return;
  TShiftState Shift = ViewShiftState(Event->modifiers(), Event->buttons());
  Shift.Bits |= Extra.Bits;
  const QPoint P = Event->position().toPoint();
  MouseDown(Button, Shift, P.x(), P.y());
}

void TOpenGLViewWidget::mousePressEvent(QMouseEvent* Event) { Press(Event, {}); }

void TOpenGLViewWidget::mouseDoubleClickEvent(QMouseEvent* Event) { Press(Event, {ssDouble}); }

void TOpenGLViewWidget::mouseReleaseEvent(QMouseEvent* Event) {
  bool Known = false;
  const TMouseButton Button = ViewButton(Event->button(), Known);
  if (!Known) return;
  const QPoint P = Event->position().toPoint();
  // Qt no longer counts the released button among the held ones, so the shift state lacks it.
  MouseUp(Button, ViewShiftState(Event->modifiers(), Event->buttons()), P.x(), P.y());
}

void TOpenGLViewWidget::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  MouseMove(ViewShiftState(Event->modifiers(), Event->buttons()), P.x(), P.y());
}

void TOpenGLViewWidget::wheelEvent(QWheelEvent* Event) {
  // Accepted even for a sideways turn, so that the event does not travel on to a parent widget.
  Event->accept();
  const int Delta = Event->angleDelta().y();
  if (Delta == 0) return; // a sideways turn is no zoom
  const QPoint P = Event->position().toPoint();
  DoMouseWheel(ViewShiftState(Event->modifiers(), Event->buttons()), Delta, P.x(), P.y());
}

bool TOpenGLViewWidget::eventFilter(QObject* Watched, QEvent* Event) {
  // A wheel turn over a scroll bar zooms the view (about its centre: the bar is outside the
  // client area).
  if (Event->type() == QEvent::Wheel && (Watched == FHBar || Watched == FVBar)) {
    auto* Wheel = static_cast<QWheelEvent*>(Event);
    const int Delta = Wheel->angleDelta().y();
    if (Delta != 0) {
      // The position is relative to the bar: (5, 100) on a bar at x = 284 becomes (289, 100) in
      // the view.
      const QPoint P = static_cast<QWidget*>(Watched)->mapTo(this, Wheel->position().toPoint());
      DoMouseWheel(ViewShiftState(Wheel->modifiers(), Wheel->buttons()), Delta, P.x(), P.y());
    }
    // The bar never sees the wheel event, or its slider would move as well.
    return true;
  }
  return QOpenGLWidget::eventFilter(Watched, Event);
}

void TOpenGLViewWidget::enterEvent(QEnterEvent* Event) {
  MouseEnter();
  QOpenGLWidget::enterEvent(Event);
}

void TOpenGLViewWidget::leaveEvent(QEvent* Event) {
  MouseLeave();
  QOpenGLWidget::leaveEvent(Event);
}

void TOpenGLViewWidget::keyPressEvent(QKeyEvent* Event) {
  uint16_t Key = ViewVirtualKey(Event->key());
  const TShiftState Shift = ViewShiftState(Event->modifiers(), QGuiApplication::mouseButtons());
  // One press can give both calls, KeyDown for the key and KeyPress for the character it typed; an
  // arrow key has no text and gives only the first.
  if (Key != 0) KeyDown(Key, Shift);
  // In UCS-4 a character outside the basic plane is one value, not a surrogate pair.
  const QList<uint> Text = Event->text().toUcs4();
  // Only the first character is passed on, and 0x7F is the delete control character, not typed
  // text.
  if (!Text.isEmpty() && Text.front() != 0x7F) {
    char32_t Char = Text.front();
    KeyPress(Char);
  }
  Event->accept();
}

void TOpenGLViewWidget::keyReleaseEvent(QKeyEvent* Event) {
  Event->accept();
  if (Event->isAutoRepeat()) return; // a held key repeats its press only
  uint16_t Key = ViewVirtualKey(Event->key());
  if (Key != 0) KeyUp(Key, ViewShiftState(Event->modifiers(), QGuiApplication::mouseButtons()));
}

void TOpenGLViewWidget::contextMenuEvent(QContextMenuEvent* Event) {
  if (FPopupMenu && PopupMenuAllowed()) FPopupMenu->popup(Event->globalPos());
  Event->accept();
}

bool TOpenGLViewWidget::event(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    auto* Help = static_cast<QHelpEvent*>(Event);
    std::string Hint;
    // An answer of true with an empty hint means that no tip belongs here, so one still showing is
    // hidden; false leaves the event to Qt.
    if (SelectionHint(Help->pos().x(), Help->pos().y(), Hint)) {
      if (Hint.empty()) {
        QToolTip::hideText();
        Event->ignore();
      } else {
        // The tip vanishes when the mouse leaves the small rectangle, so a hint asked for at (50,
        // 40) holds for the pixels 49 to 50 across and 39 to 40 down.
        QToolTip::showText(Help->globalPos(), QString::fromStdString(Hint), this, QRect(Help->pos() - QPoint(1, 1), QSize(2, 2)),
                           HintShowTime);
      }
      return true;
    }
  }
  return QOpenGLWidget::event(Event);
}

void TOpenGLViewWidget::HideHint() { QToolTip::hideText(); }

// ---------------------------------------------------------------------------------------------
// Pictures and pages

std::unique_ptr<TCanvasInterface> TOpenGLViewWidget::CanvasInterface(QPainter& Canvas, int AWidth, int AHeight) {
  // The context comes first because the canvas constructor sets the viewport of a current context.
  const bool GL = MakeGLContextCurrent();
  auto Result = std::make_unique<TOpenGLCanvasInterface>(Canvas, AWidth, AHeight);
  // The camera is fitted to the canvas only for a moment: SetMatrices copies its matrices before
  // Apply puts the view's own back.
  Camera().ApplyToCanvas(AWidth, AHeight);
  Result->SetMatrices(Camera().ModelViewMatrix(), Camera().ProjectionMatrix());
  // The view's own projection and viewport back, for its conversions and the next frame.
  Camera().Apply();
  if (GL) glViewport(0, 0, std::max(1, ClientWidth()), std::max(1, ClientHeight()));
  return Result;
}

TZtPrinter& TOpenGLViewWidget::Printer() {
  // FPrinter wins when it is set; otherwise a system printer is made on first use and kept for
  // later calls.
  if (FPrinter) return *FPrinter;
  if (!FOwnPrinter) FOwnPrinter = std::make_unique<TZtSystemPrinter>();
  return *FOwnPrinter;
}

void TOpenGLViewWidget::Print(const std::string& Title) {
  TZtPrinter& P = Printer();
  if (P.Printing()) return;
  const std::string JobTitle = Title.empty() ? ExecutableName() + " - Viewport" : Title;
  P.SetTitle(JobTitle);
  P.BeginDocument(JobTitle);
  try {
    QPainter* Page = P.Canvas();
    if (!Page) throw Exception("TOpenGLView.Print - The printer did not begin the document");
    // The drawing fills the page inside its margins (the whole page when they leave no room), with
    // lines 0.35 mm wide: the printer's one-pixel hairline all but vanishes on paper and in the preview.
    TRect Area = P.MarginRectPixels();
    if (Area.Width() <= 0 || Area.Height() <= 0) Area = P.PageRectPixels();
    const double PixelsPerMM = P.PageWidthMM() > 0 ? double(P.PageWidthPixels()) / P.PageWidthMM() : 0;
    Page->save();
    // The shift comes before the canvas interface is made, so that its origin and its clip both
    // start at the area's corner.
    Page->translate(Area.Left, Area.Top);
    QPen Pen = Page->pen();
    // At 600 dots per inch, about 23.6 pixels per millimetre, 0.35 mm rounds to 8 pixels. An
    // unknown page width gives 0, raised here to 1.
    Pen.setWidth(std::max(1, int(std::lround(PrintedLineWidthMM * PixelsPerMM))));
    Page->setPen(Pen);
    {
      // The inner block destroys the interface before restore, so its destructor handles the clip
      // while the page's saved state is still in place.
      const std::unique_ptr<TCanvasInterface> Pipeline = CanvasInterface(*Page, Area.Width(), Area.Height());
      if (OnRedraw) OnRedraw(*this, *Pipeline);
    }
    Page->restore();
  } catch (...) {
    // The document is ended on failure too, and the exception then goes on to the caller.
    P.EndDocument();
    throw;
  }
  P.EndDocument();
}

void TOpenGLViewWidget::PaintVectorCopy(QPainter& Canvas) {
  const std::unique_ptr<TCanvasInterface> Pipeline = CanvasInterface(Canvas, 2 * ClientWidth(), 2 * ClientHeight());
  if (!OnRedraw) return;
  OnRedraw(*this, *Pipeline);
  // The editor draws after the scene and so lies on top of it.
  if (IEditorInterface* Editor = EditorInterface()) Editor->Draw(*Pipeline);
}

QByteArray TOpenGLViewWidget::VectorCopy() {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  {
    // At the end of this block the painter is destroyed first and then the writer, which completes
    // the PDF before Bytes is returned.
    QPdfWriter Writer(&Buffer);
    // One pixel of the copy is one point of the page.
    Writer.setResolution(72);
    Writer.setPageLayout(QPageLayout(QPageSize(QSizeF(2 * ClientWidth(), 2 * ClientHeight()), QPageSize::Point),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter Canvas(&Writer);
    if (!Canvas.isActive()) throw Exception("TOpenGLView.CopyToClipboard - The vector copy could not be made");
    PaintVectorCopy(Canvas);
  }
  return Bytes;
}

void TOpenGLViewWidget::CopyToClipboard() {
  auto Data = std::make_unique<QMimeData>();
  Data->setData(QStringLiteral("application/pdf"), VectorCopy());
  QImage Window = FrameImage();
  // Without an OpenGL image to read, the widget itself is grabbed, limited to the client area.
  if (Window.isNull()) Window = grab(QRect(0, 0, ClientWidth(), ClientHeight())).toImage();
  Data->setImageData(Window);
  // The clipboard takes ownership of the data, hence the release.
  QGuiApplication::clipboard()->setMimeData(Data.release());
}

// ---------------------------------------------------------------------------------------------
// Text

void TOpenGLViewWidget::DeleteTextLists() {
  if (!FTextListsMade) return;
  glDeleteLists(TextListBase, 256);
  FTextListsMade = false;
}

// Compiles a display list for each character code from 0 to 255, either as a bitmap or as an
// outline scaled to a cell height of 1. Each list also moves on by the character's advance, so
// calling them one after another writes a text.
void TOpenGLViewWidget::BuildGLText() {
  if (!MakeGLContextCurrent()) return;
  TBusyCursor Busy;
  DeleteTextLists();
  const QFont Font = font();
  const QFontMetrics FM(Font);
  const int Ascent = FM.ascent(), Descent = FM.descent(), Height = std::max(1, Ascent + Descent);
  const double Cell = std::max(1, FM.height());
  std::array<TGlyphMetrics, 256> Metrics{};
  // The rows below are packed to whole bytes; with the default alignment of 4 OpenGL would misread
  // them.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int Code = 0; Code < 256; ++Code) {
    const QString S{QChar(char16_t(Code))};
    // Control characters get no width and no shape, but still a list, so any code can be called.
    const int Advance = Code < 32 ? 0 : FM.horizontalAdvance(S);
    glNewList(TextListBase + unsigned(Code), GL_COMPILE);
    if (TextMode() == tmBitmap) {
      // A slanted glyph can reach beyond its advance, so the wider of the two counts; the picture
      // needs at least one pixel.
      const int Width = std::max({1, Advance, FM.boundingRect(S).right() + 1});
      QImage Glyph(Width, Height, QImage::Format_ARGB32_Premultiplied);
      Glyph.fill(Qt::transparent);
      if (Code >= 32) {
        QPainter P(&Glyph);
        QFont Plain = Font;
        // A bitmap has one bit per pixel, so smoothed edges would only be cut off at the threshold
        // below.
        Plain.setStyleStrategy(QFont::NoAntialias);
        P.setFont(Plain);
        P.setPen(Qt::white);
        P.drawText(0, Ascent, S);
      }
      // Rounded up to whole bytes: a width of 13 takes (13 + 7) / 8 = 2.
      const int Stride = (Width + 7) / 8;
      std::vector<GLubyte> Bits(size_t(Stride * Height), 0);
      for (int Row = 0; Row < Height; ++Row) {
        const int Y = Height - 1 - Row; // the first row of a bitmap is its bottom
        // The leftmost pixel is the highest bit: X = 10 sets 0x20 in the row's second byte.
        for (int X = 0; X < Width; ++X)
          if (qAlpha(Glyph.pixel(X, Y)) >= 128) Bits[size_t(Row * Stride + X / 8)] |= GLubyte(0x80 >> (X % 8));
      }
      // The origin lies Descent rows above the bottom, which puts the letters on the baseline. The
      // advance moves the raster position after drawing.
      glBitmap(Width, Height, 0, GLfloat(Descent), GLfloat(Advance), 0, Bits.data());
    } else {
      QPainterPath Path;
      if (Code >= 32) Path.addText(0, 0, Font, S);
      // Curves are flattened to polygons here, one for each contour.
      const QList<QPolygonF> Contours = Path.toSubpathPolygons();
      if (TextMode() == tmStrokedLine) {
        for (const QPolygonF& Contour : Contours) {
          glBegin(GL_LINE_LOOP);
          for (const QPointF& P : Contour) glVertex2d(P.x() / Cell, -P.y() / Cell);
          glEnd();
        }
      } else if (!Contours.isEmpty()) {
        TessellateOutline(Contours, Cell, Path.fillRule() == Qt::OddEvenFill);
      }
      // The shift stays in the current matrix, so the next glyph follows on, and it remains after
      // the text until the matrix is restored.
      glTranslated(Advance / Cell, 0, 0);
      const QRectF Box = Path.boundingRect();
      TGlyphMetrics& M = Metrics[size_t(Code)];
      M.BlackBoxX = float(Box.width() / Cell);
      M.BlackBoxY = float(Box.height() / Cell);
      M.OriginX = float(Box.left() / Cell);
      // Negated because Qt's y runs downwards: a box whose top is at -15 in a cell of 20 gives
      // 0.75.
      M.OriginY = float(-Box.top() / Cell);
      M.CellIncX = float(Advance / Cell);
    }
    glEndList();
  }
  FTextListsMade = true;
  // The bitmap branch leaves the metrics at zero, so they are passed on only for outlines.
  if (TextMode() != tmBitmap) SetTextMetrics(Metrics);
  TextBuilt();
}

double TOpenGLViewWidget::BitmapTextWidth(const std::string& AText) {
  return QFontMetrics(font()).horizontalAdvance(QString::fromUtf8(AText.data(), qsizetype(AText.size())));
}

double TOpenGLViewWidget::BitmapTextHeight(const std::string& AText) {
  (void)AText;
  return QFontMetrics(font()).height();
}

} // namespace hulvane
