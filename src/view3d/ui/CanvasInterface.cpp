/*
 * Draws the world-space primitives of the graphics contract with a QPainter. Each primitive is
 * projected through Project, which calls the subclass's WorldToScreen, and the overloads for
 * points and vectors reduce to the ones that take plain numbers. The line colour is kept in
 * FLineColor apart from the painter's pen, because polylines and polygons set colours of their own
 * and afterwards return the pen to it and the brush to white. FPenAt carries the running position,
 * so LineStart or Line has to come before the first LineNext.
 */
#include "view3d/ui/CanvasInterface.h"

#include <QFontMetrics>
#include <QPolygon>

#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtColors.h"
#include "foundation/ui/ZtControls.h"
#include "view3d/CanvasGeometry.h"

namespace hulvane {
namespace {

// A style without a case of its own, psSolid among them, becomes a solid line.
Qt::PenStyle QtPenStyle(TPenStyle Style) {
  switch (Style) {
  case psDash: return Qt::DashLine;
  case psDot: return Qt::DotLine;
  case psDashDot: return Qt::DashDotLine;
  case psDashDotDot: return Qt::DashDotDotLine;
  case psClear: return Qt::NoPen;
  default: return Qt::SolidLine;
  }
}

// The inverse of QtPenStyle; a custom dash pattern has no counterpart and reads back as solid.
TPenStyle PenStyleOf(Qt::PenStyle Style) {
  switch (Style) {
  case Qt::DashLine: return psDash;
  case Qt::DotLine: return psDot;
  case Qt::DashDotLine: return psDashDot;
  case Qt::DashDotDotLine: return psDashDotDot;
  case Qt::NoPen: return psClear;
  default: return psSolid;
  }
}

} // namespace

TCanvasInterface::TCanvasInterface(QPainter& ACanvas, int AWidth, int AHeight)
    : FWidth(AWidth), FHeight(AHeight), FCanvas(ACanvas) {
  // The clip in force is kept before it is replaced, so that the destructor can put it back, or
  // turn clipping off if there was none.
  FHadClipping = FCanvas.hasClipping();
  if (FHadClipping) FSavedClip = FCanvas.clipRegion();
  // This replaces an earlier clip rather than narrowing it. The rectangle is in logical
  // coordinates, so a translation made beforehand moves it along.
  FCanvas.setClipRect(0, 0, AWidth, AHeight);
  FLineColor = FromQColor(FCanvas.pen().color());
  FLineStyle = PenStyleOf(FCanvas.pen().style());
  // A painter without a brush fills nothing, so its brush colour means nothing and white is taken
  // instead.
  FFillColor = FCanvas.brush().style() == Qt::NoBrush ? clWhite : FromQColor(FCanvas.brush().color());
}

TCanvasInterface::~TCanvasInterface() {
  // A painter that has already ended takes no clip. The painter object itself must outlive this
  // interface, which holds only a reference.
  if (!FCanvas.isActive()) return;
  if (FHadClipping)
    FCanvas.setClipRegion(FSavedClip);
  else
    FCanvas.setClipping(false);
}

void TCanvasInterface::PenColor(TColor Value) {
  // The pen is copied, changed and set again, so that its width and style survive a change of
  // colour.
  QPen P = FCanvas.pen();
  P.setColor(ToQColor(Value));
  FCanvas.setPen(P);
}

void TCanvasInterface::PenWidth(int Value) {
  QPen P = FCanvas.pen();
  P.setWidth(Value);
  FCanvas.setPen(P);
}

// A new solid brush replaces the old one, so a painter that had no brush fills its shapes from
// here on.
void TCanvasInterface::BrushColor(TColor Value) { FCanvas.setBrush(QBrush(ToQColor(Value))); }

QPoint TCanvasInterface::Project(double X, double Y, double Z) {
  const TPoint P = WorldToScreen(X, Y, Z);
  return {P.X, P.Y};
}

TColor TCanvasInterface::GetBackColor() { return clWhite; }

void TCanvasInterface::SetLineColor(TColor Value) {
  // The colour is stored after the swap, so GetLineColor answers black once white has been set.
  FLineColor = Value == clWhite ? clBlack : Value;
  PenColor(FLineColor);
}

void TCanvasInterface::SetLineStyle(TPenStyle Value) {
  FLineStyle = Value;
  QPen P = FCanvas.pen();
  P.setStyle(QtPenStyle(Value));
  FCanvas.setPen(P);
}

void TCanvasInterface::SetFillColor(TColor Value) {
  FFillColor = Value;
  BrushColor(Value);
}

void TCanvasInterface::SetBackColor(TColor) {}

void TCanvasInterface::Line(double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
  const QPoint A = Project(X1, Y1, Z1), B = Project(X2, Y2, Z2);
  PenColor(FLineColor);
  FCanvas.drawLine(A, B);
  // The end becomes the running position, so LineNext can go on from a plain Line too.
  FPenAt = B;
}
void TCanvasInterface::Line(double X1, double Y1, double X2, double Y2) { Line(X1, Y1, 0, X2, Y2, 0); }
void TCanvasInterface::Line(const TRPoint& P1, const TRPoint& P2) { Line(P1.X, P1.Y, P1.Z, P2.X, P2.Y, P2.Z); }
void TCanvasInterface::Line(const TMVector& V1, const TMVector& V2) { Line(V1.X, V1.Y, V1.Z, V2.X, V2.Y, V2.Z); }

void TCanvasInterface::LineStart(double X, double Y, double Z) {
  FPenAt = Project(X, Y, Z);
  PenColor(FLineColor);
}
void TCanvasInterface::LineStart(const TRPoint& P) { LineStart(P.X, P.Y, P.Z); }
void TCanvasInterface::LineStart(const TMVector& V) { LineStart(V.X, V.Y, V.Z); }

// Draws from the last position to the new one and moves there: a start at A followed by B and C
// gives the segments AB and BC. The pen colour is the one LineStart set; it is not renewed at each
// step.
void TCanvasInterface::LineNext(double X, double Y, double Z) {
  const QPoint P = Project(X, Y, Z);
  FCanvas.drawLine(FPenAt, P);
  FPenAt = P;
}
void TCanvasInterface::LineNext(const TRPoint& P) { LineNext(P.X, P.Y, P.Z); }
void TCanvasInterface::LineNext(const TMVector& V) { LineNext(V.X, V.Y, V.Z); }

// LineNext has already drawn each segment, so nothing waits to be flushed.
void TCanvasInterface::LineFinish() {}

void TCanvasInterface::Polyline(const TRPoints& Points) {
  QPolygon Screen;
  Screen.reserve(Points.Count());
  for (int I = 0; I < Points.Count(); ++I) {
    const TRPoint* P = Points.GetPoint(I);
    Screen.append(Project(P->X, P->Y, P->Z));
  }
  // A list without colours of its own is drawn with the pen and brush as they stand.
  if (Points.Colored()) {
    PenColor(Points.DrawColor());
    BrushColor(Points.FillColor());
  }
  // drawPolygon joins the last point to the first and fills with the brush; drawPolyline leaves
  // the ends open and ignores the brush.
  if (Points.Filled())
    FCanvas.drawPolygon(Screen);
  else
    FCanvas.drawPolyline(Screen);
  PenColor(FLineColor);
  BrushColor(clWhite);
}

void TCanvasInterface::Polygon(const TPolygon& APolygon) {
  QPolygon Screen;
  for (int I = 0; I < APolygon.Count(); ++I)
    if (const TRPoint* P = APolygon.GetPoint(I)) Screen.append(Project(P->X, P->Y, P->Z));
  PenColor(APolygon.EdgeColor());
  BrushColor(APolygon.FillColor());
  FCanvas.drawPolygon(Screen);
  PenColor(FLineColor);
  BrushColor(clWhite);
}

void TCanvasInterface::Draw(IRender&) {}

void TCanvasInterface::EditHandle(double X, double Y, double Z, TEditHandleIcon Icon) {
  const TCanvasHandleSizes S = CanvasHandleSizes(FWidth);
  const QPoint P = Project(X, Y, Z);
  switch (Icon) {
  case eiCircle:
    PenColor(FLineColor);
    PenWidth(S.CirclePen);
    BrushColor(clWhite);
    FCanvas.drawEllipse(P, S.CircleRadius, S.CircleRadius);
    // Later lines would otherwise keep the handle's thick stroke; the width is 1 afterwards,
    // whatever it was before.
    PenWidth(1);
    break;
  case eiCross: {
    PenColor(FLineColor);
    PenWidth(S.CrossPen);
    // With R = 4 around (10, 10) the strokes run from (6, 6) to (14, 14) and from (14, 6) to (6,
    // 14).
    const int R = S.CrossHalf;
    FCanvas.drawLine(P.x() - R, P.y() - R, P.x() + R, P.y() + R);
    FCanvas.drawLine(P.x() + R, P.y() - R, P.x() - R, P.y() + R);
    PenWidth(1);
    break;
  }
  case eiDot:
    PenColor(FLineColor);
    PenWidth(1);
    BrushColor(FLineColor);
    FCanvas.drawEllipse(P, S.DotRadius, S.DotRadius);
    BrushColor(clWhite);
    break;
  default: break;
  }
}
void TCanvasInterface::EditHandle(const TRPoint& Point, TEditHandleIcon Icon) { EditHandle(Point.X, Point.Y, Point.Z, Icon); }

void TCanvasInterface::Vector(const TMVector& P, const TMVector& V, double Scale, bool Normal) {
  // The arrow is worked out as world segments, so it takes the current line colour and is
  // projected like any other line.
  for (const TWorldSegment& S : CanvasArrowLines(P, V, Scale, Normal)) Line(S.From, S.To);
}
void TCanvasInterface::Vector(const TRPoint& P, const TRPoint& V, double Scale, bool Normal) {
  Vector(TMVector{P.X, P.Y, P.Z}, TMVector{V.X, V.Y, V.Z}, Scale, Normal);
}

void TCanvasInterface::TextOut(double X, double Y, double Z, const std::string& AText) {
  const QPoint P = Project(X, Y, Z);
  const QFontMetrics FM(FCanvas.font());
  // drawText puts the baseline at the given y, so the ascent is added: a point at y = 50 and an
  // ascent of 12 put the baseline at 62.
  FCanvas.drawText(P.x(), P.y() + FM.ascent(), QString::fromUtf8(AText.data(), qsizetype(AText.size())));
}

double TCanvasInterface::TextWidth(const std::string& AText) {
  return QFontMetrics(FCanvas.font()).horizontalAdvance(QString::fromUtf8(AText.data(), qsizetype(AText.size())));
}

// The font's line height, the same for every text, even an empty one.
double TCanvasInterface::TextHeight(const std::string&) { return QFontMetrics(FCanvas.font()).height(); }

TPoint TCanvasInterface::WorldToScreen(const TMVector& Point) { return WorldToScreen(Point.X, Point.Y, Point.Z); }
TPoint TCanvasInterface::WorldToScreen(const TRPoint& Point) { return WorldToScreen(Point.X, Point.Y, Point.Z); }
TMVector TCanvasInterface::ScreenToWorld(const TPoint& Point) { return ScreenToWorld(Point.X, Point.Y); }

TMVectorLine TCanvasInterface::MouseRay(int X, int Y) { return {ScreenToWorld(X, Y), {0, 0, 1}}; }
TMVectorLine TCanvasInterface::MouseRay(const TPoint& APoint) { return MouseRay(APoint.X, APoint.Y); }

} // namespace hulvane
