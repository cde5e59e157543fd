#include "view3d/ui/OpenGLViewWidget.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QPainterPath>
#include <QSurfaceFormat>
#include <QTimer>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <deque>

#include "foundation/Console.h"
#include "foundation/PlatformServices.h"
#include "foundation/ui/ZtCursors.h"
#include "kernel/GLColors.h"

namespace hulvane {
namespace {

QSurfaceFormat ViewSurfaceFormat() {
  QSurfaceFormat F;
  F.setRenderableType(QSurfaceFormat::OpenGL);
  F.setVersion(2, 1);
  F.setProfile(QSurfaceFormat::CompatibilityProfile);
  F.setDepthBufferSize(24);
  return F;
}

QOpenGLFramebufferObjectFormat ImageFormat() {
  QOpenGLFramebufferObjectFormat F;
  F.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  F.setInternalTextureFormat(GL_RGBA8);
  return F;
}

// Vertices the tessellator makes where outline contours cross; they must live until the glyph's
// polygon is finished.
std::deque<std::array<GLdouble, 3>>* GCombined = nullptr;

void GLAPIENTRY CombineVertex(GLdouble Coords[3], void*[4], GLfloat[4], void** Out) {
  GCombined->push_back({Coords[0], Coords[1], Coords[2]});
  *Out = GCombined->back().data();
}

void GLAPIENTRY BeginPrimitive(GLenum Mode) { glBegin(Mode); }
void GLAPIENTRY EmitVertex(void* Data) { glVertex3dv(static_cast<const GLdouble*>(Data)); }
void GLAPIENTRY EndPrimitive() { glEnd(); }

// Fills the contours of a glyph outline (in cells, Y upwards) inside the display list being compiled.
void TessellateOutline(const QList<QPolygonF>& Contours, double Cell, bool OddEven) {
  GLUtesselator* Tess = gluNewTess();
  if (!Tess) return;
  std::deque<std::array<GLdouble, 3>> Points, Combined;
  GCombined = &Combined;
  gluTessCallback(Tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&BeginPrimitive));
  gluTessCallback(Tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&EmitVertex));
  gluTessCallback(Tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&EndPrimitive));
  gluTessCallback(Tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(&CombineVertex));
  gluTessProperty(Tess, GLU_TESS_WINDING_RULE, OddEven ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
  gluTessNormal(Tess, 0, 0, 1);
  gluTessBeginPolygon(Tess, nullptr);
  for (const QPolygonF& Contour : Contours) {
    gluTessBeginContour(Tess);
    for (const QPointF& P : Contour) {
      Points.push_back({P.x() / Cell, -P.y() / Cell, 0});
      gluTessVertex(Tess, Points.back().data(), Points.back().data());
    }
    gluTessEndContour(Tess);
  }
  gluTessEndPolygon(Tess);
  gluDeleteTess(Tess);
  GCombined = nullptr;
}

} // namespace

TOpenGLViewWidget::TOpenGLViewWidget(QWidget* AParent) : QOpenGLWidget(AParent) {
  setFormat(ViewSurfaceFormat());
  resize(120, 120);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  SetCursor(Cursor());
}

TOpenGLViewWidget::~TOpenGLViewWidget() {
  if (FContextMade) {
    makeCurrent();
    DeleteTextLists();
    FImage.reset();
    FSavedImage.reset();
    doneCurrent();
  }
  ExcludeState(vsInitialised);
}

void TOpenGLViewWidget::initializeGL() {
  QOpenGLContext* Context = context();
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
  const QSize Size(std::max(1, width()), std::max(1, height()));
  FImage = std::make_unique<QOpenGLFramebufferObject>(Size, ImageFormat());
  FSavedImage.reset();
  // A fresh image starts in the background colour until the frame comes.
  FImage->bind();
  const auto C = GLColorComponents(GetBackColor());
  glClearColor(C[0], C[1], C[2], 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void TOpenGLViewWidget::resizeGL(int, int) {
  if (!FContextMade) return;
  AllocateImage();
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
  const QRect Target(0, 0, qRound(width() * Ratio), qRound(height() * Ratio));
  QOpenGLFramebufferObject::blitFramebuffer(nullptr, Target, FImage.get(), QRect(QPoint(0, 0), FImage->size()),
                                            GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

bool TOpenGLViewWidget::MakeGLContextCurrent() {
  if (!FContextMade) return false;
  makeCurrent();
  if (!FImage || FImage->size() != QSize(std::max(1, width()), std::max(1, height()))) AllocateImage();
  FImage->bind();
  return true;
}

void TOpenGLViewWidget::ShowImage() { update(); }

void TOpenGLViewWidget::SaveImage() {
  if (!FImage) return;
  if (!FSavedImage || FSavedImage->size() != FImage->size())
    FSavedImage = std::make_unique<QOpenGLFramebufferObject>(FImage->size(), ImageFormat());
  QOpenGLFramebufferObject::blitFramebuffer(FSavedImage.get(), FImage.get(), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                                            GL_NEAREST);
  FImage->bind();
}

void TOpenGLViewWidget::RestoreImage() {
  if (!FImage || !FSavedImage || FSavedImage->size() != FImage->size()) return;
  QOpenGLFramebufferObject::blitFramebuffer(FImage.get(), FSavedImage.get(), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                                            GL_NEAREST);
  FImage->bind();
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

void TOpenGLViewWidget::Invalidate() {
  if (FRenderQueued) return;
  FRenderQueued = true;
  QTimer::singleShot(0, this, [this] {
    FRenderQueued = false;
    Render();
  });
}

void TOpenGLViewWidget::SetCursor(int Value) {
  FCursor = Value;
  setCursor(ZtCursor(Value));
}

void TOpenGLViewWidget::focusInEvent(QFocusEvent* Event) {
  SetCurrentOpenGLView(this);
  QOpenGLWidget::focusInEvent(Event);
}

void TOpenGLViewWidget::mousePressEvent(QMouseEvent* Event) {
  SetCurrentOpenGLView(this);
  QOpenGLWidget::mousePressEvent(Event);
}

void TOpenGLViewWidget::mouseMoveEvent(QMouseEvent* Event) {
  SetCurrentOpenGLView(this);
  QOpenGLWidget::mouseMoveEvent(Event);
}

// ---------------------------------------------------------------------------------------------
// Text

void TOpenGLViewWidget::DeleteTextLists() {
  if (!FTextListsMade) return;
  glDeleteLists(TextListBase, 256);
  FTextListsMade = false;
}

void TOpenGLViewWidget::BuildGLText() {
  if (!MakeGLContextCurrent()) return;
  TBusyCursor Busy;
  DeleteTextLists();
  const QFont Font = font();
  const QFontMetrics FM(Font);
  const int Ascent = FM.ascent(), Descent = FM.descent(), Height = std::max(1, Ascent + Descent);
  const double Cell = std::max(1, FM.height());
  std::array<TGlyphMetrics, 256> Metrics{};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int Code = 0; Code < 256; ++Code) {
    const QString S{QChar(char16_t(Code))};
    const int Advance = Code < 32 ? 0 : FM.horizontalAdvance(S);
    glNewList(TextListBase + unsigned(Code), GL_COMPILE);
    if (TextMode() == tmBitmap) {
      const int Width = std::max({1, Advance, FM.boundingRect(S).right() + 1});
      QImage Glyph(Width, Height, QImage::Format_ARGB32_Premultiplied);
      Glyph.fill(Qt::transparent);
      if (Code >= 32) {
        QPainter P(&Glyph);
        QFont Plain = Font;
        Plain.setStyleStrategy(QFont::NoAntialias);
        P.setFont(Plain);
        P.setPen(Qt::white);
        P.drawText(0, Ascent, S);
      }
      const int Stride = (Width + 7) / 8;
      std::vector<GLubyte> Bits(size_t(Stride * Height), 0);
      for (int Row = 0; Row < Height; ++Row) {
        const int Y = Height - 1 - Row; // the first row of a bitmap is its bottom
        for (int X = 0; X < Width; ++X)
          if (qAlpha(Glyph.pixel(X, Y)) >= 128) Bits[size_t(Row * Stride + X / 8)] |= GLubyte(0x80 >> (X % 8));
      }
      glBitmap(Width, Height, 0, GLfloat(Descent), GLfloat(Advance), 0, Bits.data());
    } else {
      QPainterPath Path;
      if (Code >= 32) Path.addText(0, 0, Font, S);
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
      glTranslated(Advance / Cell, 0, 0);
      const QRectF Box = Path.boundingRect();
      TGlyphMetrics& M = Metrics[size_t(Code)];
      M.BlackBoxX = float(Box.width() / Cell);
      M.BlackBoxY = float(Box.height() / Cell);
      M.OriginX = float(Box.left() / Cell);
      M.OriginY = float(-Box.top() / Cell);
      M.CellIncX = float(Advance / Cell);
    }
    glEndList();
  }
  FTextListsMade = true;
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
