/*
 * Draws the 3D view with fixed-function OpenGL. Render runs a frame: it makes the context current,
 * applies the camera, sends the scene through the redraw events, then draws the overlay, the
 * hosted editor and the markers, and shows the image. Lines, polygons, bodies and handles pass
 * their points to ProcessPoint, which widens the bounding box and seeks the focal point; in a
 * measuring pass they stop there, so one scene event serves both drawing and measuring. FGLReady,
 * refreshed by Current, tells the drawing methods whether they may call OpenGL. LineStart,
 * LineNext and LineFinish must come in that order.
 */
#include "view3d/OpenGLViewCore.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/VectorArithmetic.h"
#include "kernel/GLColors.h"
#include "view3d/EditIcons.h"
#include "view3d/GLRoutines.h"
#include "view3d/ViewCursors.h"

namespace hulvane {
namespace {

using namespace vecmath;

// A plain pointer without ownership; the destructor clears it when it points to the dying view.
TOpenGLViewCore* GCurrentView = nullptr;

// Coordinates this large come from degenerate geometry; they would wreck the box and the clipping.
constexpr double IgnoredCoordinate = 1e9;

// Counts the axes along which the box is wider than 1e-30. A box of 10 by 5 by 0 passes, one of 10
// by 0 by 0 does not, so the view is never fitted to a single axis-parallel line.
bool HasTwoExtents(const TMaxMin& Box) {
  if (Box.Unassigned()) return false;
  const int N = int(Box.MaxX - Box.MinX > 1e-30) + int(Box.MaxY - Box.MinY > 1e-30) + int(Box.MaxZ - Box.MinZ > 1e-30);
  return N >= 2;
}

// The flag is set for the lifetime of the guard, also when drawing code throws.
class TStateGuard {
public:
  // The destructor clears the flag whatever it was before, so guards for one flag must not be
  // nested.
  TStateGuard(TOpenGLView& AView, TOpenGLViewState AState) : FView(AView), FState(AState) { FView.IncludeState(FState); }
  ~TStateGuard() { FView.ExcludeState(FState); }
  TStateGuard(const TStateGuard&) = delete;
  TStateGuard& operator=(const TStateGuard&) = delete;

private:
  TOpenGLView& FView;
  TOpenGLViewState FState;
};

std::string ClockText() {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  char Buffer[16];
  std::strftime(Buffer, sizeof Buffer, "%H:%M:%S", &Local);
  return Buffer;
}

} // namespace

TOpenGLViewCore* CurrentOpenGLView() { return GCurrentView; }
void SetCurrentOpenGLView(TOpenGLViewCore* AView) { GCurrentView = AView; }

// Decodes UTF-8 into one byte per character, the index of its glyph. The bytes C3 A9 give (3 << 6)
// | 29 hex = E9 hex, 233; a character above 255 becomes a question mark. Non-empty text yields at
// least one code, which TextWidth relies on.
std::vector<uint8_t> TextCodes(const std::string& AText) {
  std::vector<uint8_t> Codes;
  Codes.reserve(AText.size());
  for (size_t I = 0; I < AText.size();) {
    const auto B = static_cast<unsigned char>(AText[I]);
    int Length = 1;
    unsigned Code = B;
    if (B >= 0xC0 && B < 0xE0) Length = 2, Code = B & 0x1F;
    else if (B >= 0xE0 && B < 0xF0) Length = 3, Code = B & 0x0F;
    else if (B >= 0xF0) Length = 4, Code = B & 0x07;
    else if (B >= 0x80) Length = 1, Code = '?'; // a stray continuation byte
    // A sequence cut off by the end of the text counts as one bad byte, which keeps the loop below
    // inside the string.
    if (I + size_t(Length) > AText.size()) Length = 1, Code = '?';
    for (int K = 1; K < Length; ++K) Code = (Code << 6) | (static_cast<unsigned char>(AText[I + size_t(K)]) & 0x3F);
    Codes.push_back(Code <= 255 ? uint8_t(Code) : uint8_t('?'));
    I += size_t(Length);
  }
  return Codes;
}

// OpenGL reads the pattern from its lowest bit, each bit lasting Factor pixels. FF00 with factor 1
// is eight pixels off and eight on; FF18 with factor 2 gives 6 off, 4 on, 6 off and 16 on.
TStipple LineStipple(TPenStyle Style) {
  switch (Style) {
  case psDash: return {true, 1, 0xFF00};
  case psDot: return {true, 1, 0xF0F0};
  case psDashDot: return {true, 2, 0xFF18};
  case psDashDotDot: return {true, 2, 0xF333};
  default: return {false, 1, 0xFFFF};
  }
}

TPenStyle StippleStyle(const TStipple& Stipple) {
  if (!Stipple.Enabled) return psSolid;
  static constexpr std::pair<TPenStyle, uint16_t> Patterns[] = {{psSolid, 0xFFFF},  {psDash, 0xFF00},
                                                                {psDot, 0xF0F0},    {psDashDot, 0xFF18},
                                                                {psDashDotDot, 0xF333}, {psClear, 0x0000}};
  for (const auto& [Style, Pattern] : Patterns)
    if (Pattern == Stipple.Pattern) return Style;
  return psSolid;
}

TOpenGLViewCore::TOpenGLViewCore()
    : FSnapState(std::make_unique<TSnapState>(this)), FEditState(std::make_unique<TEditState>(this)) {}

TOpenGLViewCore::~TOpenGLViewCore() {
  // Another view may have become the current one meanwhile, and its entry must stay.
  if (GCurrentView == this) GCurrentView = nullptr;
}

// Tries to make the view's context current and keeps the answer in FGLReady, which the drawing
// methods read instead of asking again for each vertex. Before vsInitialised is set the platform
// is not asked at all.
bool TOpenGLViewCore::Current() {
  FGLReady = InState(vsInitialised) && MakeGLContextCurrent() && GLContextCurrent();
  return FGLReady;
}

// ---------------------------------------------------------------------------------------------
// GL state

void TOpenGLViewCore::InitialiseGLState() {
  if (!Current()) return;
  ApplyEnable();
  FDrawMode = dmRender;
  FDrawModeApplied = true;
  SetDrawMode(dmLine);
}

void TOpenGLViewCore::ApplyEnable() {
  if (!FGLReady) return;
  FEnable.Contains(DepthTest) ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  FEnable.Contains(CullFace) ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
  FEnable.Contains(Lighting) ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
  glDepthFunc(GL_LEQUAL);
  // The state groups of the draw modes are applied afresh after this.
  FDrawModeApplied = false;
}

void TOpenGLViewCore::SetDrawMode(TDrawMode Value) {
  // An unchanged mode costs no OpenGL call. During an update the request is dropped, so drawing
  // calls between BeginUpdate and EndUpdate stay in dmEdit, without a depth test.
  if ((Value == FDrawMode && FDrawModeApplied) || InState(vsUpdating)) return;
  FDrawMode = Value;
  if (!FGLReady) return;
  FDrawModeApplied = true;
  // Lighting belongs to dmRender, culling to dmBitmap and dmEdit, the depth test to dmLine and
  // dmRender. This goes by the mode alone; FEnable is not consulted.
  const bool Lit = Value == dmRender, Cull = Value == dmBitmap || Value == dmEdit;
  const bool Depth = Value == dmLine || Value == dmRender;
  Lit ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
  Cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
  Depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
}

void TOpenGLViewCore::SetEnable(TEnables Value) {
  FEnable = Value;
  if (Current()) ApplyEnable();
}

void TOpenGLViewCore::DisableDepthTest() {
  // FEnable is kept in step because Render applies it afresh and clears the depth buffer only when
  // DepthTest is in it.
  FEnable.Exclude(DepthTest);
  if (Current()) glDisable(GL_DEPTH_TEST);
}

void TOpenGLViewCore::EnableDepthTest() {
  FEnable.Include(DepthTest);
  if (Current()) glEnable(GL_DEPTH_TEST);
}

void TOpenGLViewCore::SetLineWidth(float Width) {
  if (Current()) glLineWidth(Width);
}

void TOpenGLViewCore::SetSmoothLines(bool On) {
  if (!Current()) return;
  if (On) {
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth writes are off so that the half-transparent edge pixels of a line do not hide what is
    // drawn behind them later.
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
}

void TOpenGLViewCore::SetBlending(bool On) {
  if (!Current()) return;
  if (On) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
}

void TOpenGLViewCore::PushEnableState() {
  if (Current()) glPushAttrib(GL_ENABLE_BIT);
}

void TOpenGLViewCore::PopEnableState() {
  if (Current()) glPopAttrib();
}

void TOpenGLViewCore::SetFaceCulling(bool On) {
  if (!Current()) return;
  On ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
}

void TOpenGLViewCore::PushModelView() {
  if (!Current()) return;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
}

void TOpenGLViewCore::MultModelView(const TMMatrix& M) {
  if (!Current()) return;
  glMatrixMode(GL_MODELVIEW);
  GLMultMatrix(M);
}

void TOpenGLViewCore::PopModelView() {
  if (!Current()) return;
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

// Bottom and top are swapped in glOrtho to make Y run downwards: in a viewport of 800 by 600, (0,
// 0) is the upper left corner and (800, 600) the lower right. Both matrix stacks are pushed, so a
// PopPixelSpace in the same context has to follow.
void TOpenGLViewCore::PushPixelSpace() {
  if (!Current()) return;
  GLint Viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, Viewport);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, Viewport[2], Viewport[3], 0, -110, 110);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

void TOpenGLViewCore::PopPixelSpace() {
  if (!Current()) return;
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void TOpenGLViewCore::FillQuad(const TMVector& P1, const TMVector& P2, const TMVector& P3, const TMVector& P4,
                               TColor Color, float Alpha) {
  if (!Current() || Measuring()) return;
  // The colour holds red in its lowest byte, then green, then blue: 0x0080FF gives red 1, green
  // about 0.5 and blue 0. Alpha takes effect only while blending is on.
  const float R = float(Color & 0xFF) / 255.0f, G = float((Color >> 8) & 0xFF) / 255.0f,
              B = float((Color >> 16) & 0xFF) / 255.0f;
  glColor4f(R, G, B, Alpha);
  glBegin(GL_QUADS);
  for (const TMVector* P : {&P1, &P2, &P3, &P4}) glVertex3d(P->X, P->Y, P->Z);
  glEnd();
}

void TOpenGLViewCore::SetAxisIcon(TAxisIcon Value) {
  if (Value == FAxisIcon) return;
  FAxisIcon = Value;
  Invalidate();
}

void TOpenGLViewCore::CheckError() {
  if (!GLContextCurrent()) return;
  // A broken context can report errors forever; a frame logs a bounded number of them.
  for (int I = 0; I < 8; ++I) {
    const GLenum Error = glGetError();
    if (Error == GL_NO_ERROR) return;
    const auto* Text = reinterpret_cast<const char*>(gluErrorString(Error));
    GlobalConsole->Writeln(ClockText() + " OpenGL Error: " + (Text ? Text : "unknown error"));
  }
}

// Runs at the start of a frame and before a zoom to the extents. One pending error is enough to
// have the resources recreated and the state and viewport set up anew; without an error it costs
// one glGetError.
void TOpenGLViewCore::ResetError() {
  if (!FGLReady || glGetError() == GL_NO_ERROR) return;
  // A lost context reports errors without end; the drain is bounded.
  for (int I = 0; I < 64 && glGetError() != GL_NO_ERROR; ++I) {
  }
  RecreateResources();
  Current();
  InitialiseGLState();
  glViewport(0, 0, ClientWidth(), ClientHeight());
}

// ---------------------------------------------------------------------------------------------
// Frame

void TOpenGLViewCore::Render() {
  if (!InState(vsInitialised) || InState(vsRendering)) return;
  {
    // The inner block ends vsRendering before CheckError runs. While the flag is set, a Render
    // called from a redraw event returns at once.
    TStateGuard Rendering(*this, vsRendering);
    Current();
    ResetError();
    if (FGLReady) {
      glViewport(0, 0, std::max(1, ClientWidth()), std::max(1, ClientHeight()));
      ApplyEnable();
      const auto C = GLColorComponents(FBackColor);
      glClearColor(C[0], C[1], C[2], 1);
      glClear(GL_COLOR_BUFFER_BIT | (FEnable.Contains(DepthTest) ? GL_DEPTH_BUFFER_BIT : 0));
      glDisable(GL_COLOR_LOGIC_OP);
    }
    Camera().Apply();
    if (FGLReady) {
      if (FDefaultLighting) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        // OpenGL transforms a light's position by the model-view matrix of the moment; with the
        // identity the two lights stay fixed to the viewer while the model turns.
        glLoadIdentity();
        const double L0 = std::sqrt(0.25 + 0.25 + 1), L1 = std::sqrt(1 + 0.25 + 1);
        SetGLLight(GL_LIGHT0, 0xFFFFFF, float(0.5 / L0), float(-0.5 / L0), float(1 / L0));
        SetGLLight(GL_LIGHT1, 0xFFFFFF, float(-1 / L1), float(0.5 / L1), float(1 / L1));
        glPopMatrix();
      }
      glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
      SetDrawMode(dmLine);
      SetGLColor(FLineColor);
    }
    // The range test relies on the order of the interaction modes in their enumeration: navigation
    // modes have to lie between imPan and imFly.
    const bool Interacting =
        InState(vsMouseDown) && ((InteractingMode() >= imPan && InteractingMode() <= imFly) || InState(vsMiddleButtonDown));
    if (!Interacting) {
      DrawGrid();
      FullScenePass(true);
    } else if (FAdaptiveDegradation == adWhenRequired) {
      // Only a timed pass changes FLastDrawTime. With a threshold of 100, a pass of 99 ms is
      // repeated in full, while one of 100 ms leads to previews for the rest of the gesture, until
      // a full pass after it measures anew.
      if (FLastDrawTime < FAdaptiveDegradationThreshold) {
        DrawGrid();
        FullScenePass(true);
      } else {
        PreviewScenePass();
      }
    } else if (FAdaptiveDegradation == adNever) {
      DrawGrid();
      FullScenePass(false);
    } else {
      PreviewScenePass();
    }
    // The picture is kept before the overlay is drawn, so RedrawOverlay can put it back and draw a
    // changed overlay over the bare scene.
    FSceneKept = FGLReady && KeepSceneImage();
    OverlayPass();
    EditorsTurn();
    if (InState(vsMouseDown) && (InteractingMode() == imRotatePoint || InteractingMode() == im3DMouse))
      EditHandle(Camera().RotatingPoint().X, Camera().RotatingPoint().Y, Camera().RotatingPoint().Z, eiCentroid);
    FlushGL();
  }
  CheckError();
}

void TOpenGLViewCore::RedrawOverlay() {
  if (!InState(vsInitialised) || InState(vsRendering)) return; // a frame draws its overlay itself
  // During an update, a rubber band or a gesture the picture is not restored; a full repaint is
  // requested instead, as when no picture is kept.
  if (!FSceneKept || InState(vsUpdating) || InState(vsDraggingRect) || InState(vsMouseDown)) {
    Invalidate();
    return;
  }
  bool Restored = false;
  {
    TStateGuard Rendering(*this, vsRendering);
    Restored = Current() && RestoreSceneImage();
    if (Restored) {
      Camera().Apply();
      OverlayPass();
      EditorsTurn();
      FlushGL();
    }
  }
  if (!Restored) {
    FSceneKept = false;
    Invalidate();
    return;
  }
  CheckError();
}

// Outside the scene's point processing: the overlay neither moves the focal point nor counts in
// measurements.
void TOpenGLViewCore::OverlayPass() {
  if (OnOverlayRedraw) OnOverlayRedraw(*this, *this);
}

void TOpenGLViewCore::DrawingPass(const TRedrawEvent& Event) {
  // EndProcessPoints runs also when the event throws; otherwise vsProcessingPoints would stay set
  // and later overlay drawing would reach OnProcessPoints.
  BeginProcessPoints();
  try {
    if (Event) Event(*this, *this);
  } catch (...) {
    EndProcessPoints();
    throw;
  }
  EndProcessPoints();
}

void TOpenGLViewCore::EditorsTurn() {
  IEditorInterface* Editor = EditorInterface();
  if (!Editor) return;
  // Inside a frame BeginUpdate and EndUpdate return at once, because vsRendering is set and
  // vsUpdating is not; the editor's drawing is then shown by the frame's own FlushGL.
  BeginUpdate();
  try {
    Editor->MouseEnter();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TOpenGLViewCore::FullScenePass(bool Timed) {
  const auto Start = std::chrono::steady_clock::now();
  DrawingPass(OnRedraw);
  if (Timed)
    FLastDrawTime = unsigned(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start).count());
}

void TOpenGLViewCore::PreviewScenePass() {
  BeginProcessPoints();
  try {
    if (OnPreviewRedraw) {
      OnPreviewRedraw(*this, *this);
    } else {
      // B is a copy taken before drawing, since the Line calls below pass their ends to
      // ProcessPoint, which may widen the box.
      const TMaxMin B = BoundBox();
      const double X[2] = {B.MinX, B.MaxX}, Y[2] = {B.MinY, B.MaxY}, Z[2] = {B.MinZ, B.MaxZ};
      // Each pair (I, J) gives one edge along each axis, so the four pairs draw the 12 edges of
      // the box.
      for (int I = 0; I < 2; ++I)
        for (int J = 0; J < 2; ++J) {
          Line(X[0], Y[I], Z[J], X[1], Y[I], Z[J]);
          Line(X[I], Y[0], Z[J], X[I], Y[1], Z[J]);
          Line(X[I], Y[J], Z[0], X[I], Y[J], Z[1]);
        }
    }
  } catch (...) {
    EndProcessPoints();
    throw;
  }
  EndProcessPoints();
  EditorsTurn();
}

void TOpenGLViewCore::DrawGrid() {
  FRequireFlush = true;
  if (!Grid().Enabled()) return;
  SetDrawMode(dmLine);
  Grid().Draw();
  SetLineColor(FLineColor);
}

void TOpenGLViewCore::FlushGL() {
  if (!InState(vsInitialised) || !Current()) return;
  if (!InState(vsDraggingRect)) {
    FSnapState->Draw();
    FEditState->Draw();
    DrawAxisIcon();
    // The markers and the axis figure can leave other matrices behind, so the camera's are applied
    // again for the drawing that follows.
    Camera().Apply();
  }
  glFlush();
  ShowImage();
}

void TOpenGLViewCore::BeginUpdate() {
  if (InState(vsUpdating) || InState(vsRendering)) return;
  FSceneKept = false; // what is drawn now goes into the picture over the scene
  Current();
  // The mode has to be set before vsUpdating, because SetDrawMode refuses changes once that state
  // is on.
  SetDrawMode(dmEdit);
  IncludeState(vsUpdating);
  FRequireFlush = false;
}

void TOpenGLViewCore::EndUpdate() {
  if (!InState(vsUpdating)) return;
  Current();
  // Flushing comes while vsUpdating is still set; the state is removed before SetDrawMode, which
  // would otherwise ignore dmLine.
  FlushDrawing();
  ExcludeState(vsUpdating);
  SetDrawMode(dmLine);
}

void TOpenGLViewCore::FlushDrawing() {
  if (FRequireFlush) FlushGL();
}

// Draws three arrows from the origin, each with four barbs, and a letter at each tip. The lambda
// At maps lengths along and across a shaft to X, Y and Z in cyclic order: for axis 1, At(35, 3, 0)
// is (0, 35, 3).
void TOpenGLViewCore::DrawAxisFigure(double Arm, double Barb, double Across) {
  glBegin(GL_LINES);
  for (int Axis = 0; Axis < 3; ++Axis) {
    auto At = [Axis](double Along, double A, double B) -> TMVector {
      switch (Axis) {
      case 0: return {Along, A, B};
      case 1: return {B, Along, A};
      default: return {A, B, Along};
      }
    };
    const TMVector Tip = At(Arm, 0, 0);
    glVertex3d(0, 0, 0);
    glVertex3d(Tip.X, Tip.Y, Tip.Z);
    for (const TMVector& B : {At(Barb, Across, 0), At(Barb, -Across, 0), At(Barb, 0, Across), At(Barb, 0, -Across)}) {
      glVertex3d(B.X, B.Y, B.Z);
      glVertex3d(Tip.X, Tip.Y, Tip.Z);
    }
  }
  glEnd();
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int Letters[3] = {IconLetterX, IconLetterY, IconLetterZ};
  for (int Axis = 0; Axis < 3; ++Axis) {
    double P[3] = {0, 0, 0};
    P[Axis] = Arm;
    glRasterPos3d(P[0], P[1], P[2]);
    GLDrawIconBitmap(Letters[Axis], 4, 4);
  }
  glPopAttrib();
}

void TOpenGLViewCore::DrawAxisIcon() {
  if (FAxisIcon == aiNone || !FGLReady) return;
  glPushAttrib(GL_LINE_BIT | GL_ENABLE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT);
  const TDrawMode Saved = FDrawMode;
  SetDrawMode(dmLine);
  glLineWidth(1);
  glDisable(GL_LINE_STIPPLE);
  glDisable(GL_LIGHTING);
  SetGLColor(FAxisIconColor);
  if (FAxisIcon == aiLeftBottom) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, ClientWidth(), 0, ClientHeight(), -200, 110);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    TGLMatrix M = GLGetModelViewMatrixRaw();
    // The matrix is stored column by column, so 3, 7 and 11 belong to the bottom row and 12 to 14
    // are the translation, which puts the figure 35 pixels from the left and the bottom.
    M[3] = M[7] = M[11] = 0;
    M[12] = 35, M[13] = 35, M[14] = 0, M[15] = 1;
    // Rotation only: the figure keeps its pixel size whatever the zoom.
    for (int C = 0; C < 3; ++C) {
      const double L = std::sqrt(M[size_t(4 * C)] * M[size_t(4 * C)] + M[size_t(4 * C + 1)] * M[size_t(4 * C + 1)] +
                                 M[size_t(4 * C + 2)] * M[size_t(4 * C + 2)]);
      if (L > 0)
        for (int R = 0; R < 3; ++R) M[size_t(4 * C + R)] /= L;
    }
    glLoadMatrixd(M.data());
    glDisable(GL_DEPTH_TEST);
    DrawAxisFigure(40, 35, 3);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
  } else {
    const double S = Camera().ScaleAt(TMVector{0, 0, 0});
    DrawAxisFigure(40 * S, 35 * S, 3 * S);
  }
  glPopAttrib();
  // glPopAttrib brought back switches that FDrawMode does not know of, so the mode counts as not
  // applied and is set again.
  FDrawModeApplied = false;
  if (!InState(vsUpdating)) SetDrawMode(Saved);
}

// ---------------------------------------------------------------------------------------------
// Processed points and measuring

void TOpenGLViewCore::ProcessPoint(double X, double Y, double Z) {
  if (std::abs(X) >= IgnoredCoordinate || std::abs(Y) >= IgnoredCoordinate || std::abs(Z) >= IgnoredCoordinate) return;
  // NaN needs its own test, since comparing it with the limit above is false and lets it through.
  if (std::isnan(X) || std::isnan(Y) || std::isnan(Z)) return;
  const TMVector V{X, Y, Z};
  WidenBoundBox(V);
  if (InState(vsMeasuringZoomRect)) {
    const TPoint P = WorldToScreen(V);
    const TRect& R = FZoomRectResults.ScreenRect;
    // The edges of the rectangle count as inside. A vertex drawn twice is counted twice, which
    // weights the average.
    if (P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom) {
      FZoomRectResults.Extents.Add(V);
      FZoomRectResults.SumVertex = Add(FZoomRectResults.SumVertex, V);
      ++FZoomRectResults.VertexCount;
    }
  }
  // Seeks the drawn vertex nearest to the viewing axis and keeps its foot on that axis, not the
  // vertex itself. With the camera at the origin looking along (0, 0, -1), the vertex (3, 4, -20)
  // gives T = 20, the foot (0, 0, -20) and the distance 5. The direction must have length 1 for
  // this. During a gesture nothing is sought, so the rotation point stays put.
  if (!InState(vsMeasuring) && !InState(vsMeasuringZoomRect) && !InState(vsMouseDown)) {
    const TMVector C = Camera().Camera(), D = Camera().Direction();
    const double T = Dot(Sub(V, C), D);
    if (T >= Camera().NearClip() && T <= Camera().FarClip()) {
      const TMVector OnLine = Add(C, Mul(D, T));
      const double Distance = Len(Sub(V, OnLine));
      if (Distance < FCalcFocalPointDistance) {
        FCalcFocalPointPosition = OnLine;
        FCalcFocalPointDistance = Distance;
      }
    }
  }
  if (InState(vsProcessingPoints) && OnProcessPoints) OnProcessPoints(*this, V, State());
}

void TOpenGLViewCore::BeginProcessPoints() {
  IncludeState(vsProcessingPoints);
  // The conditions are those of EndProcessPoints, which hands the result to the camera; a focal
  // point found outside a pass is forgotten by this reset.
  if (!InState(vsMeasuring) && !InState(vsMeasuringZoomRect) && !InState(vsMouseDown)) {
    FCalcFocalPointPosition = {};
    FCalcFocalPointDistance = MaxDouble;
  }
  if (OnBeginProcessPoints) OnBeginProcessPoints(*this, State());
}

void TOpenGLViewCore::EndProcessPoints() {
  // The event still sees vsProcessingPoints. If it throws, the flag is cleared and the camera
  // keeps its former rotation point.
  try {
    if (OnEndProcessPoints) OnEndProcessPoints(*this, State());
  } catch (...) {
    ExcludeState(vsProcessingPoints);
    throw;
  }
  if (!InState(vsMeasuring) && !InState(vsMeasuringZoomRect) && !InState(vsMouseDown)) {
    Camera().SetRotationPoint(FCalcFocalPointPosition);
    FCalcFocalPointDistance = MaxDouble;
  }
  ExcludeState(vsProcessingPoints);
}

// Runs the scene with drawing switched off, so that ProcessPoint alone collects the box. The
// preview event is preferred when there is one. The box is cleared first because ProcessPoint only
// widens it.
void TOpenGLViewCore::MeasureScene() {
  CheckError();
  ClearBoundBox();
  {
    TStateGuard Measuring(*this, vsMeasuring);
    if (OnPreviewRedraw) {
      DrawingPass(OnPreviewRedraw);
    } else if (OnRedraw) {
      FullScenePass(false);
    }
  }
  // An empty scene, a point or an axis-parallel line is replaced by a cube of side 20, so that a
  // zoom has an extent to fit.
  if (!HasTwoExtents(RawBoundBox())) SetBoundBox(MakeMaxMin(-10, -10, -10, 10, 10, 10));
  SetModelCentre(RawBoundBox().Centre());
}

TZoomRectResults TOpenGLViewCore::MeasureZoomRectangle(const TRect& ARect) {
  FZoomRectResults = TZoomRectResults{};
  FZoomRectResults.Extents.Clear();
  FZoomRectResults.ScreenRect = ARect;
  {
    // MeasureScene adds vsMeasuring, so vertices are tested against the rectangle but nothing is
    // drawn. The view's bounding box and model centre are measured anew as a side effect.
    TStateGuard Measuring(*this, vsMeasuringZoomRect);
    MeasureScene();
  }
  // Without a vertex inside, the division is skipped and the average keeps its initial value, so
  // callers have to look at VertexCount.
  if (FZoomRectResults.VertexCount > 0)
    FZoomRectResults.AverageVertex = Mul(FZoomRectResults.SumVertex, 1.0 / FZoomRectResults.VertexCount);
  return FZoomRectResults;
}

// ---------------------------------------------------------------------------------------------
// Markers, hints, colours

void TOpenGLViewCore::SetSnapIcon(const TMVector& ASnapPoint, const TMVector& AActualPoint, TEditHandleIcon Icon) {
  Current();
  FSnapState->SetPoint(ASnapPoint);
  FSnapState->SetActualPoint(AActualPoint);
  FSnapState->SetIcon(Icon);
  FSnapState->SetShowing(true);
}

void TOpenGLViewCore::ClearSnapIcon() { FSnapState->SetShowing(false); }

void TOpenGLViewCore::SetEditIcon(const TMVector& APoint, TEditDirection Icon) {
  Current();
  FEditState->SetPoint(APoint);
  FEditState->SetIcon(Icon);
  FEditState->SetShowing(true);
}

void TOpenGLViewCore::SetEditIcon(const TMVector& APoint, const TEditFrame& AFrame) {
  Current();
  FEditState->SetPoint(APoint);
  if (AFrame.Direction == edPlane)
    FEditState->SetPlane(AFrame.Plane);
  else if (AFrame.Direction == edVector)
    FEditState->SetVector(AFrame.Vector);
  else
    FEditState->SetIcon(AFrame.Direction);
  FEditState->SetShowing(true);
}

void TOpenGLViewCore::ClearEditIcon() { FEditState->SetShowing(false); }

void TOpenGLViewCore::HelpInformation(const std::string& Val) {
  if (OnHintInformation) OnHintInformation(*this, Val);
}

TViewerColors TOpenGLViewCore::ViewerColors() const {
  TViewerColors C;
  C.BackgroundColor = FBackColor;
  // The view has one drawing colour, which stands for the select and non-edit colours too; of
  // these three SetViewerColors takes back only DrawColor.
  C.DrawColor = C.SelectColor = C.NonEditColor = FLineColor;
  C.SnapColor = SnapIconColor();
  C.AxesColor = FAxisIconColor;
  C.MajorGridColor = const_cast<TOpenGLViewCore*>(this)->Grid().MajorColor();
  C.MinorGridColor = const_cast<TOpenGLViewCore*>(this)->Grid().MinorColor();
  return C;
}

void TOpenGLViewCore::SetViewerColors(const TViewerColors& Value) {
  SetBackColor(Value.BackgroundColor);
  SetLineColor(Value.DrawColor);
  FAxisIconColor = Value.AxesColor;
  Grid().SetMinorColor(Value.MinorGridColor);
  Grid().SetMajorColor(Value.MajorGridColor);
}

// ---------------------------------------------------------------------------------------------
// Camera

void TOpenGLViewCore::ZoomIn() {
  if (InState(vsMouseDown)) return;
  PushCamera();
  Camera().ZoomIn();
  Render();
  UpdateScrollBarLocations();
}

void TOpenGLViewCore::ZoomOut() {
  if (InState(vsMouseDown)) return;
  PushCamera();
  Camera().ZoomOut();
  Render();
  UpdateScrollBarLocations();
}

void TOpenGLViewCore::ZoomAll() {
  if (InState(vsMouseDown)) return;
  // The history is pushed here and not in ZoomExtents, since StandardView saves the camera itself
  // and would otherwise add a second entry.
  PushCamera();
  ZoomExtents();
}

void TOpenGLViewCore::ZoomExtents() {
  if (!InState(vsInitialised)) {
    // Without a context the zoom is remembered, and ZoomIfPending carries it out once
    // vsInitialised is set.
    FZoomPending = true;
    return;
  }
  FZoomPending = false;
  Current();
  ResetError();
  MeasureScene();
  Camera().ZoomBoundBox(RawBoundBox());
  Render();
}

void TOpenGLViewCore::ZoomIfPending() {
  if (FZoomPending && InState(vsInitialised)) ZoomExtents();
}

void TOpenGLViewCore::ZoomRectangle(const TRect& ARect) {
  // A rectangle of up to 5 pixels both ways is ignored; 4 by 40 still zooms. The absolute values
  // allow corners in either order.
  if (std::abs(ARect.Width()) <= 5 && std::abs(ARect.Height()) <= 5) return;
  PushCamera();
  Current();
  Camera().ZoomRectangle(ARect);
  Render();
}

void TOpenGLViewCore::ZoomBoundBox(const TMaxMin& ABoundBox) {
  if (!HasTwoExtents(ABoundBox)) return;
  // The box asked for replaces a zoom to everything still waiting for the context.
  FZoomPending = false;
  PushCamera();
  Current();
  Camera().ZoomBoundBox(ABoundBox);
  Render();
}

void TOpenGLViewCore::SetProjection(TCameraMode Value) {
  if (Value == Camera().Mode()) return;
  PushCamera();
  Camera().SetMode(Value);
  Render();
}

void TOpenGLViewCore::StandardView(const TMVector& Direction, const TMVector& Up) {
  if (!InState(vsInitialised)) return;
  PushCamera();
  Camera().SetDirection(Direction);
  Camera().SetUp(Up);
  // Direction and up vector are set before this call, as the box is fitted to the camera as it
  // then stands.
  ZoomExtents();
  UpdateCursor();
}

// Looking along Z, this view needs Y as its up vector; the other standard views use Z.
void TOpenGLViewCore::ViewXY() { StandardView({0, 0, -1}, {0, 1, 0}); }
void TOpenGLViewCore::ViewYZ() { StandardView({-1, 0, 0}, {0, 0, 1}); }
void TOpenGLViewCore::ViewZX() { StandardView({0, 1, 0}, {0, 0, 1}); }
void TOpenGLViewCore::ViewISONE() { StandardView({1, 1, 1}, {0, 0, 1}); }
void TOpenGLViewCore::ViewISONW() { StandardView({-1, 1, 1}, {0, 0, 1}); }
void TOpenGLViewCore::ViewISOSW() { StandardView({-1, -1, 1}, {0, 0, 1}); }
void TOpenGLViewCore::ViewISOSE() { StandardView({1, -1, 1}, {0, 0, 1}); }
void TOpenGLViewCore::ViewFore() { StandardView({-0.866, -0.5, 0.1736}, {0, 0, 1}); }
void TOpenGLViewCore::ViewAft() { StandardView({0.866, -0.5, 0.1736}, {0, 0, 1}); }

// ---------------------------------------------------------------------------------------------
// Rubber band

void TOpenGLViewCore::DrawBand() {
  if (!FGLReady) return;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Unlike PushPixelSpace, this projection has Y running upwards, which is why FDragRect is kept
  // with flipped Y.
  glOrtho(0, ClientWidth(), 0, ClientHeight(), -110, 110);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDisable(GL_COLOR_LOGIC_OP);
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(1, FBandPattern);
  glLineWidth(1);
  SetGLColor(FAxisIconColor);
  // Pixel centres, so that each edge covers exactly one row or column.
  const double L = FDragRect.Left + 0.5, R = FDragRect.Right + 0.5;
  const double T = FDragRect.Top + 0.5, B = FDragRect.Bottom + 0.5;
  glBegin(GL_LINE_LOOP);
  glVertex2d(L, T);
  glVertex2d(R, T);
  glVertex2d(R, B);
  glVertex2d(L, B);
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
}

void TOpenGLViewCore::BeginScreenRectangle(int X, int Y, uint16_t ALineStyle) {
  // These states are set even without a context, so the gesture runs and EndScreenRectangle still
  // returns its rectangle.
  IncludeState(vsMouseDown);
  IncludeState(vsDraggingRect);
  FInitialMouse = {X, Y};
  FBandPattern = ALineStyle;
  // Mouse Y runs downwards, the band's upwards: in a client area 600 high, row 0 becomes 599 and
  // row 599 becomes 0.
  const int GY = ClientHeight() - 1 - Y;
  FDragRect = {X, GY, X, GY};
  if (!Current()) return;
  // The image is saved before the first band, so RestoreImage can wipe the old band at each move.
  SaveImage();
  DrawBand();
  glFlush();
  ShowImage();
}

void TOpenGLViewCore::DoScreenRectangle(int X, int Y) {
  if (!InState(vsDraggingRect)) return;
  UpdateCursor();
  FDragRect.Right = X;
  FDragRect.Bottom = ClientHeight() - 1 - Y;
  if (!Current()) return;
  RestoreImage();
  DrawBand();
  glFlush();
  ShowImage();
}

TRect TOpenGLViewCore::EndScreenRectangle(int X, int Y) {
  const bool Dragging = InState(vsDraggingRect);
  if (Dragging && Current()) {
    RestoreImage();
    glFlush();
    ShowImage();
  }
  ExcludeState(vsMouseDown);
  ExcludeState(vsDraggingRect);
  const int X0 = FInitialMouse.X, Y0 = FInitialMouse.Y;
  // The result is in client pixels with ordered corners: a drag from (120, 80) to (40, 200) gives
  // (40, 80, 120, 200).
  return {std::min(X0, X), std::min(Y0, Y), std::max(X0, X), std::max(Y0, Y)};
}

// ---------------------------------------------------------------------------------------------
// Drawing contract

void TOpenGLViewCore::CheckStripClosed(const char* Operation) const {
  // Between glBegin and glEnd OpenGL accepts little more than vertices and their attributes, so
  // other drawing may not start while a strip is open.
  if (FDrawingLine)
    throw Exception(std::string("OpenGLView.") + Operation + " - Already Drawing Line (LineStart, LineNext, LineEnd)");
}

void TOpenGLViewCore::SetLineColor(TColor Value) {
  FLineColor = Value;
  if (!InState(vsInitialised)) return;
  if (FDrawingLine) {
    // Inside an open strip only the colour itself may be given: any query there (the context,
    // errors, the lighting state) would be an error of its own.
    if (FGLReady && !Measuring()) {
      const auto C = GLColorComponents(Value);
      glColor3f(C[0], C[1], C[2]);
    }
    return;
  }
  if (!GLContextCurrent()) return;
  CheckError();
  SetGLColor(Value);
}

void TOpenGLViewCore::SetBackColor(TColor Value) {
  if (Value == FBackColor) return;
  FBackColor = Value;
  Invalidate();
}

TPenStyle TOpenGLViewCore::GetLineStyle() { return StippleStyle(FStipple); }

void TOpenGLViewCore::SetLineStyle(TPenStyle Value) {
  FLineStyle = Value;
  FStipple = LineStipple(Value);
  if (!InState(vsInitialised) || !GLContextCurrent()) return;
  if (FStipple.Enabled) {
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(FStipple.Factor, FStipple.Pattern);
  } else {
    glDisable(GL_LINE_STIPPLE);
  }
}

void TOpenGLViewCore::Line(double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
  CheckStripClosed("Line");
  ProcessPoint(X1, Y1, Z1);
  ProcessPoint(X2, Y2, Z2);
  if (Measuring()) return;
  FRequireFlush = true;
  SetDrawMode(dmLine);
  if (!FGLReady) return;
  glBegin(GL_LINES);
  glVertex3d(X1, Y1, Z1);
  glVertex3d(X2, Y2, Z2);
  glEnd();
}

void TOpenGLViewCore::Line(double X1, double Y1, double X2, double Y2) { Line(X1, Y1, 0, X2, Y2, 0); }
void TOpenGLViewCore::Line(const TRPoint& P1, const TRPoint& P2) { Line(P1.X, P1.Y, P1.Z, P2.X, P2.Y, P2.Z); }
void TOpenGLViewCore::Line(const TMVector& V1, const TMVector& V2) { Line(V1.X, V1.Y, V1.Z, V2.X, V2.Y, V2.Z); }

void TOpenGLViewCore::LineStart(double X, double Y, double Z) {
  if (FDrawingLine) throw Exception("OpenGLView.LineStart - Line already started");
  ProcessPoint(X, Y, Z);
  if (!Measuring()) {
    FRequireFlush = true;
    // The mode must be set before glBegin, since glEnable is not allowed inside it.
    SetDrawMode(dmLine);
    if (FGLReady) {
      glBegin(GL_LINE_STRIP);
      glVertex3d(X, Y, Z);
    }
  }
  // Set in a measuring pass too, so that LineNext and LineFinish accept the same sequence of
  // calls. Measuring must not begin or end while a strip is open, or glBegin and glEnd would not
  // pair.
  FDrawingLine = true;
}

void TOpenGLViewCore::LineStart(const TRPoint& P) { LineStart(P.X, P.Y, P.Z); }
void TOpenGLViewCore::LineStart(const TMVector& V) { LineStart(V.X, V.Y, V.Z); }

void TOpenGLViewCore::LineNext(double X, double Y, double Z) {
  if (!FDrawingLine) throw Exception("OpenGLView.LineNext - LineStart must be called to begin a line");
  ProcessPoint(X, Y, Z);
  if (!Measuring() && FGLReady) glVertex3d(X, Y, Z);
}

void TOpenGLViewCore::LineNext(const TRPoint& P) { LineNext(P.X, P.Y, P.Z); }
void TOpenGLViewCore::LineNext(const TMVector& V) { LineNext(V.X, V.Y, V.Z); }

void TOpenGLViewCore::LineFinish() {
  if (!FDrawingLine) throw Exception("OpenGLView.LineFinish - LineStart must be called to begin a line");
  // glEnd comes before CheckError, because glGetError is not allowed inside a strip.
  if (!Measuring() && FGLReady) glEnd();
  FDrawingLine = false;
  if (FGLReady) CheckError();
}

void TOpenGLViewCore::Polyline(const TRPoints& Points) {
  CheckStripClosed("Polyline");
  for (int I = 0; I < Points.Count(); ++I) {
    const TRPoint* P = Points[I];
    ProcessPoint(P->X, P->Y, P->Z);
  }
  if (Measuring()) return;
  FRequireFlush = true;
  SetDrawMode(dmLine);
  if (!FGLReady) return;
  if (Points.Colored()) SetGLColor(Points.DrawColor());
  glBegin(GL_LINE_STRIP);
  for (int I = 0; I < Points.Count(); ++I) {
    const TRPoint* P = Points[I];
    glVertex3d(P->X, P->Y, P->Z);
  }
  glEnd();
  if (Points.Colored()) SetLineColor(FLineColor);
}

void TOpenGLViewCore::Polygon(const TPolygon& APolygon) {
  CheckStripClosed("Polygon");
  FRequireFlush = true;
  const int N = APolygon.Count();
  std::vector<TMVector> C;
  for (int I = 0; I < N; ++I) {
    const TRPoint* P = APolygon.GetPoint(I);
    if (!P) continue;
    C.push_back({P->X, P->Y, P->Z});
    ProcessPoint(C.back());
  }
  if (Measuring() || C.size() < 3) return;
  SetDrawMode(dmLine);
  if (!FGLReady) return;
  if (APolygon.HasFillColor()) {
    SetGLColor(APolygon.FillColor());
    glBegin(GL_TRIANGLES);
    for (size_t I : {0, 1, 2}) glVertex3d(C[I].X, C[I].Y, C[I].Z);
    // Four corners are split along the diagonal from 0 to 2 into the triangles 0 1 2 and 0 2 3.
    if (C.size() == 4)
      for (size_t I : {0, 2, 3}) glVertex3d(C[I].X, C[I].Y, C[I].Z);
    glEnd();
  } else {
    if (APolygon.HasEdgeColor()) SetGLColor(APolygon.EdgeColor());
    glBegin(GL_LINE_LOOP);
    for (const TMVector& V : C) glVertex3d(V.X + 1e-4, V.Y + 1e-4, V.Z + 1e-4);
    glEnd();
  }
}

void TOpenGLViewCore::Draw(IRender& AObject) {
  const TMaxMin Size = AObject.Size();
  // Two opposite corners are enough to widen the box. A zoom rectangle counts only these two
  // points of a body, not its vertices.
  if (!Size.Unassigned()) {
    ProcessPoint(Size.MinX, Size.MinY, Size.MinZ);
    ProcessPoint(Size.MaxX, Size.MaxY, Size.MaxZ);
  }
  if (Measuring()) return;
  FRequireFlush = true;
  SetDrawMode(dmRender);
  // Inside an update SetDrawMode was ignored and the mode is still dmEdit, so lighting is turned
  // on directly.
  if (FGLReady && FEnable.Contains(Lighting)) glEnable(GL_LIGHTING);
  AObject.Render(*this);
}

void TOpenGLViewCore::EditHandle(double X, double Y, double Z, TEditHandleIcon Icon) {
  CheckStripClosed("EditHandle");
  ProcessPoint(X, Y, Z);
  if (Measuring()) return;
  FRequireFlush = true;
  const TIconDrawing D = EditHandleDrawing(Icon);
  if (D.Point) {
    SetDrawMode(dmLine);
    if (!FGLReady) return;
    glBegin(GL_POINTS);
    glVertex3d(X, Y, Z);
    glEnd();
    return;
  }
  if (D.Layers.empty()) return;
  SetDrawMode(dmBitmap);
  if (!FGLReady) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (const TIconLayer& L : D.Layers) {
    SetGLColor(L.Background ? FBackColor : FLineColor);
    glRasterPos3d(X, Y, Z); // takes the colour just set
    GLDrawIconBitmap(L.Bitmap, D.OriginX, D.OriginY);
  }
  if (D.RestoreLineColor) SetGLColor(FLineColor);
}

void TOpenGLViewCore::EditHandle(const TRPoint& Point, TEditHandleIcon Icon) { EditHandle(Point.X, Point.Y, Point.Z, Icon); }

void TOpenGLViewCore::Vector(const TMVector& P, const TMVector& V, double Scale, bool Normal) {
  CheckStripClosed("Vector");
  FRequireFlush = true;
  const double Length = Len(V);
  // Written as a negated test so that a length of NaN is refused along with zero.
  if (!(Length > 0) || !std::isfinite(Length)) return;
  const TMVector U = Mul(V, 1 / Length);
  // With Normal the arrow has length Scale whatever V is; otherwise V = (0, 0, 5) with Scale 2
  // gives 10.
  const double L = Normal ? Scale : Length * Scale;
  TMVector A, B;
  // A and B span the plane across U. The divisions are possible because, with U.Z inside -1 to 1,
  // X or Y is not zero. For U = (0.6, 0, 0.8), A becomes (-0.8, 0, 0.6), whose dot product with U
  // is 0.
  if (std::abs(U.Z) >= 1) {
    A = {1, 0, 0}, B = {0, 1, 0};
  } else {
    A = U.Y == 0 ? Unit(TMVector{-U.Z / U.X, 0, 1}) : Unit(TMVector{0, -U.Z / U.Y, 1});
    B = Cross(U, A);
  }
  const TMVector T = Add(P, Mul(U, L));
  // The barbs start 0.3 L behind the tip and 0.2 L off the shaft: with L = 10, 3 back and 2 aside.
  const TMVector Back = Sub(T, Mul(U, 0.3 * L));
  Line(P, T);
  Line(Add(Back, Mul(A, 0.2 * L)), T);
  Line(Sub(Back, Mul(A, 0.2 * L)), T);
  Line(Add(Back, Mul(B, 0.2 * L)), T);
  Line(Sub(Back, Mul(B, 0.2 * L)), T);
}

void TOpenGLViewCore::Vector(const TRPoint& P, const TRPoint& V, double Scale, bool Normal) {
  Vector(TMVector{P.X, P.Y, P.Z}, TMVector{V.X, V.Y, V.Z}, Scale, Normal);
}

void TOpenGLViewCore::Rectangle(int X1, int Y1, int X2, int Y2) {
  Line(X1, Y1, X2, Y1);
  Line(X2, Y1, X2, Y2);
  Line(X2, Y2, X1, Y2);
  Line(X1, Y2, X1, Y1);
}

void TOpenGLViewCore::SetTextMode(TTextMode Value) {
  if (Value == FTextMode) return;
  FTextMode = Value;
  // The glyphs are not rebuilt here but at the next text call that needs them and finds a context
  // ready.
  FRebuildText = true;
}

void TOpenGLViewCore::TextOut(double X, double Y, double Z, const std::string& AText) {
  // Text has no part in measuring: its position is not passed to ProcessPoint.
  if (Measuring() || AText.empty()) return;
  FRequireFlush = true;
  if (!FGLReady) return;
  if (FRebuildText) BuildGLText();
  const std::vector<uint8_t> Codes = TextCodes(AText);
  glListBase(TextListBase);
  if (FTextMode == tmBitmap) {
    glRasterPos3d(X, Y, Z);
    glCallLists(GLsizei(Codes.size()), GL_UNSIGNED_BYTE, Codes.data());
  } else {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(X, Y, Z);
    glCallLists(GLsizei(Codes.size()), GL_UNSIGNED_BYTE, Codes.data());
    glPopMatrix();
  }
}

double TOpenGLViewCore::TextWidth(const std::string& AText) {
  if (AText.empty()) return 0;
  if (FTextMode == tmBitmap) return BitmapTextWidth(AText);
  if (FRebuildText && FGLReady) BuildGLText();
  const std::vector<uint8_t> Codes = TextCodes(AText);
  double W = 0;
  // Glyphs before the last count with their advance, the last only with its visible width: an
  // advance of 0.6 followed by a black box of 0.5 makes 1.1.
  for (size_t I = 0; I + 1 < Codes.size(); ++I) W += FTextMetrics[Codes[I]].CellIncX;
  return W + FTextMetrics[Codes.back()].BlackBoxX;
}

double TOpenGLViewCore::TextHeight(const std::string& AText) {
  if (AText.empty()) return 0;
  if (FTextMode == tmBitmap) return BitmapTextHeight(AText);
  if (FRebuildText && FGLReady) BuildGLText();
  double Top = -MaxDouble, Bottom = MaxDouble;
  for (uint8_t C : TextCodes(AText)) {
    const TGlyphMetrics& M = FTextMetrics[C];
    Top = std::max(Top, double(M.OriginY));
    // OriginY is the top of the glyph's box and BlackBoxY its height: a top at 0.7 and a height of
    // 0.9 reach down to -0.2. The result spans the highest top and the lowest bottom of the text.
    Bottom = std::min(Bottom, double(M.OriginY - M.BlackBoxY));
  }
  return Top - Bottom;
}

} // namespace hulvane
