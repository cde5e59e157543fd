/*
 * Draws a unit sphere, banded in colour from pole to pole, into an off-screen OpenGL framebuffer,
 * writes pitch and yaw over it and keeps the result as an image that painting merely copies.
 * Setters and left-button dragging change the model and then redraw. Each drawing also leaves its
 * matrices and viewport in the model, so pointer mapping depends on the last drawing.
 */
#include "controls/ui/ZtVectorPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/Exception.h"

namespace hulvane {

namespace {
constexpr double VectorPanelSphereRad = 3.14159265358979323846 / 180.0;

// Needs a current context. Throws on a pending GL error, which ends the drawing in DrawSphere's
// catch; Stage tells which step failed.
void VectorPanelCheckGl(const char* Stage) {
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR)
    throw Exception(std::string("TZtVectorPanel OpenGL Error ") + Stage + " \r" + VectorPanelGlErrorText(error));
}

// Angles are in degrees, Polar measured from +Z. The texture coordinate follows height alone, so
// bands are rings round Z: polar 0 gives 1, 60 gives 0.75, 180 gives 0.
void VectorPanelSphereVertex(double Polar, double Azimuth) {
  const double s = std::sin(Polar * VectorPanelSphereRad), c = std::cos(Polar * VectorPanelSphereRad);
  glTexCoord1d(c / 2 + 0.5);
  glVertex3d(s * std::cos(Azimuth * VectorPanelSphereRad), s * std::sin(Azimuth * VectorPanelSphereRad), c);
}
} // namespace

TZtVectorPanel::TZtVectorPanel(QWidget* AParent) : TZtBorderControl(AParent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  p.setColor(QPalette::WindowText, Qt::white);
  setPalette(p);
}

void TZtVectorPanel::Redraw() {
  DrawSphere();
  update();
}

void TZtVectorPanel::SetLightVector(TMVector Value) {
  if (FModel.SetLightVector(Value)) Redraw();
}
void TZtVectorPanel::SetPanelBands(uint16_t Count) {
  // The comma operator puts both the assignment and Redraw under the condition; an unchanged value
  // costs no drawing.
  if (Count != FModel.PanelBands) FModel.PanelBands = Count, Redraw();
}
void TZtVectorPanel::SetColorModel(TZtVectorColorModel Value) {
  if (Value != FModel.ColorModel) FModel.ColorModel = Value, Redraw();
}
void TZtVectorPanel::SetBand1Color(TZtColor Value) {
  if (Value != FModel.Band1Color) FModel.Band1Color = Value, Redraw();
}
void TZtVectorPanel::SetBand2Color(TZtColor Value) {
  if (Value != FModel.Band2Color) FModel.Band2Color = Value, Redraw();
}

// Returns false without touching the picture or FLastError when there is nothing to draw or the
// panel is disabled. Surface, context and framebuffer are made afresh for each call, so no GL
// state carries over.
bool TZtVectorPanel::DrawSphere() {
  const int w = ClientWidth(), h = ClientHeight();
  if (!FModel.CanDraw() || w <= 0 || h <= 0 || !isEnabled()) return false;
  try {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create()) throw Exception("TZtVectorPanel OpenGL context failed");
    if (!context.makeCurrent(&surface)) throw Exception("TZtVectorPanel OpenGL context failed");
    QOpenGLFramebufferObject fbo(w, h, QOpenGLFramebufferObject::Depth);
    if (!fbo.bind()) throw Exception("TZtVectorPanel OpenGL framebuffer failed");
    VectorPanelCheckGl("at Stage 1");
    glViewport(0, 0, w, h);
    VectorPanelCheckGl("at Stage 2");
    // The pointer is unprojected later with exactly what this drawing used.
    TZtVectorPanelModel drawn = FModel;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    drawn.Viewport = {viewport[0], viewport[1], viewport[2], viewport[3]};
    VectorPanelCheckGl("at Stage 3");
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    VectorPanelCheckGl("at Stage 4");
    const TZtSphereView view = SphereView(w, h);
    glOrtho(-view.HalfX, view.HalfX, -view.HalfY, view.HalfY, -40, 40);
    glGetDoublev(GL_PROJECTION_MATRIX, drawn.Projection.data());
    VectorPanelCheckGl("at Stage 5");
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Read before the rotation below, so the stored model matrix is the identity and pointer
    // mapping does not turn with the sphere.
    glGetDoublev(GL_MODELVIEW_MATRIX, drawn.Model.data());
    // Stored only after the stage 5 check: a failure before this point leaves the model with its
    // previous matrices.
    FModel.Model = drawn.Model;
    FModel.Projection = drawn.Projection;
    FModel.Viewport = drawn.Viewport;
    const TZtSphereDirection d = FModel.Direction();
    // With X and Y both zero the sphere stays unrotated, its +Z pole facing the viewer.
    if (d.Axis.X != 0 || d.Axis.Y != 0) glRotated(d.PitchDeg, d.Axis.X, d.Axis.Y, d.Axis.Z);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    const QColor back = palette().color(QPalette::Window);
    glClearColor(back.redF(), back.greenF(), back.blueF(), 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const std::vector<TZtColor> colors =
        VectorPanelBandColors(FModel.ColorModel, FModel.PanelBands, FModel.Band1Color, FModel.Band2Color);
    std::vector<unsigned char> bytes;
    for (TZtColor c : colors) {
      // The lowest byte goes first and is uploaded as red: 0x0000FF becomes 255, 0, 0.
      bytes.push_back(c & 0xFF);
      bytes.push_back((c >> 8) & 0xFF);
      bytes.push_back((c >> 16) & 0xFF);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_1D, texture);
    // Texels are packed without padding: three bands make 9 bytes, not a multiple of GL's default
    // alignment of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Clamping stops coordinate 1 at the +Z pole from wrapping to the first band. Nearest
    // filtering keeps band edges hard, and the minifying filter must avoid mipmaps because only
    // level 0 is uploaded.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, GLsizei(colors.size()), 0, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glEnable(GL_TEXTURE_1D);
    // Fan round the +Z pole, strips between the 10-degree rings, fan round the -Z pole.
    glBegin(GL_TRIANGLE_FAN);
    glTexCoord1d(1);
    glVertex3d(0, 0, 1);
    for (int a = 0; a <= 360; a += 10) VectorPanelSphereVertex(10, a);
    glEnd();
    for (int polar = 10; polar < 170; polar += 10) {
      glBegin(GL_QUAD_STRIP);
      for (int a = 0; a <= 360; a += 10) {
        VectorPanelSphereVertex(polar, a);
        VectorPanelSphereVertex(polar + 10, a);
      }
      glEnd();
    }
    glBegin(GL_TRIANGLE_FAN);
    glTexCoord1d(0);
    glVertex3d(0, 0, -1);
    // Azimuth runs backwards here because this pole is seen from the other side; ascending order
    // would reverse the winding and face culling would drop the cap.
    for (int a = 360; a >= 0; a -= 10) VectorPanelSphereVertex(170, a);
    glEnd();
    glFlush();
    VectorPanelCheckGl("after drawing");
    glDeleteTextures(1, &texture);
    // The pixels must be read while the context is still current; the text is then painted on the
    // plain image.
    QImage image = fbo.toImage().convertToFormat(QImage::Format_RGB32);
    fbo.release();
    context.doneCurrent();
    QPainter p(&image);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics m(font());
    // drawText takes a baseline, hence the ascent: with ascent 12 and height 15 the lines sit at
    // 13 and 28.
    p.drawText(2, 1 + m.ascent(), QString::fromStdString(VectorPanelPitchText(d.PitchDeg)));
    p.drawText(2, 1 + m.height() + m.ascent(), QString::fromStdString(VectorPanelYawText(d.YawDeg)));
    FPicture = image;
    FLastError.clear();
    return true;
  } catch (const Exception& e) {
    FLastError = e.what();
    return false; // the old picture stays
  }
}

void TZtVectorPanel::Paint(QPainter& Canvas) {
  const QRect client = contentsRect();
  if (!FPicture.isNull())
    Canvas.drawImage(client.topLeft(), FPicture);
  else
    Canvas.fillRect(client, palette().color(QPalette::Window));
}

void TZtVectorPanel::resizeEvent(QResizeEvent* Event) {
  TZtBorderControl::resizeEvent(Event);
  // Until the first drawing the pointer maps through the view's arithmetic.
  if (FPicture.isNull()) FModel.SetView(ClientWidth(), ClientHeight());
  DrawSphere();
}

void TZtVectorPanel::changeEvent(QEvent* Event) {
  TZtBorderControl::changeEvent(Event);
  if (Event->type() != QEvent::EnabledChange) return;
  // Disabled, the panel keeps no picture; enabled again, it draws one.
  if (isEnabled())
    DrawSphere();
  else
    FPicture = QImage();
  update();
}

// Converts widget coordinates to the picture's: with contents starting at (2, 2), a press at (50,
// 30) becomes (48, 28).
void TZtVectorPanel::TakePoint(int X, int Y) {
  const QPoint origin = contentsRect().topLeft();
  if (FModel.TakePoint(X - origin.x(), Y - origin.y())) Redraw();
}

// The press moves the vector at once but calls no handler. Dragging starts even if the model did
// not take the point.
void TZtVectorPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TZtBorderControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TakePoint(X, Y);
  FMouseDown = true;
}

void TZtVectorPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TZtBorderControl::MouseMove(Shift, X, Y);
  if (!FMouseDown) return;
  TakePoint(X, Y);
  // Called for every move during a drag, whether or not the vector changed.
  if (OnChange) OnChange();
}

void TZtVectorPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TZtBorderControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || !FMouseDown) return;
  // Cleared before the handler runs, so OnChanged sees the drag as finished. It fires once per
  // drag, even without any movement.
  FMouseDown = false;
  Redraw();
  if (OnChanged) OnChanged();
}

} // namespace hulvane
