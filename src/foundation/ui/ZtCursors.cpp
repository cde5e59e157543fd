/*
 * Turns a cursor number into a QCursor in one of two ways. Numbers 11 to 63 pick a row of a
 * constant table, whose base symbol and short label are painted onto a transparent 32 x 32 pixmap.
 * Every other number goes through a switch to one of Qt's standard shapes, with the arrow as
 * fallback. Nothing is cached between calls, and because the drawn cursors use QPixmap, the
 * application object must exist before one is requested.
 */
#include "foundation/ui/ZtCursors.h"

#include <QPainter>
#include <QPixmap>

#include <tuple>

namespace hulvane {
namespace {

// Each value needs its own case in DrawBase: the switch there has no default, so a value without a
// case would draw nothing and leave the hot spot at (0, 0).
enum class TCursorBase { Arrow, Cross, Hand, Magnifier, Rotate, Move, Stretch, Link };

// A row is found by its position, Number - 11, not by a search for Number. Rows must therefore
// stay in ascending order without gaps.
struct TProgramCursor {
  int Number;
  TCursorBase Base;
  // Never null, because DrawnCursor reads the first character; an empty string means no tag.
  const char* Label; // a small tag beside the symbol: the axis, plane or variant
};

// The program's cursors by their fixed numbers.
constexpr TProgramCursor ProgramCursors[] = {
    {11, TCursorBase::Magnifier, ""},     {12, TCursorBase::Hand, ""},          {13, TCursorBase::Rotate, ""},
    {14, TCursorBase::Move, ""},          {15, TCursorBase::Rotate, "U"},       {16, TCursorBase::Magnifier, "W"},
    {17, TCursorBase::Move, "2"},         {18, TCursorBase::Magnifier, "H"},    {19, TCursorBase::Cross, "+"},
    {20, TCursorBase::Move, "H"},         {21, TCursorBase::Move, "V"},         {22, TCursorBase::Cross, "R"},
    {23, TCursorBase::Arrow, "+"},        {24, TCursorBase::Link, ""},          {25, TCursorBase::Link, "-"},
    {26, TCursorBase::Link, "M"},         {27, TCursorBase::Arrow, "XY"},       {28, TCursorBase::Arrow, "XZ"},
    {29, TCursorBase::Arrow, "YZ"},       {30, TCursorBase::Cross, "XY"},       {31, TCursorBase::Cross, "XZ"},
    {32, TCursorBase::Cross, "YZ"},       {33, TCursorBase::Arrow, "X"},        {34, TCursorBase::Arrow, "Y"},
    {35, TCursorBase::Arrow, "Z"},        {36, TCursorBase::Arrow, "V"},        {37, TCursorBase::Arrow, "P"},
    {38, TCursorBase::Link, "+"},         {39, TCursorBase::Cross, "C"},        {40, TCursorBase::Cross, "CXY"},
    {41, TCursorBase::Cross, "CXZ"},      {42, TCursorBase::Cross, "CYZ"},      {43, TCursorBase::Cross, "X"},
    {44, TCursorBase::Cross, "Y"},        {45, TCursorBase::Cross, "Z"},        {46, TCursorBase::Cross, "CX"},
    {47, TCursorBase::Cross, "CY"},       {48, TCursorBase::Cross, "CZ"},       {49, TCursorBase::Link, "!"},
    {50, TCursorBase::Rotate, "X"},       {51, TCursorBase::Rotate, "Y"},       {52, TCursorBase::Rotate, "Z"},
    {53, TCursorBase::Rotate, "x"},       {54, TCursorBase::Rotate, "y"},       {55, TCursorBase::Rotate, "z"},
    {56, TCursorBase::Move, "/"},         {57, TCursorBase::Arrow, "."},        {58, TCursorBase::Move, "O"},
    {59, TCursorBase::Move, "O."},        {60, TCursorBase::Rotate, "O"},       {61, TCursorBase::Rotate, "O."},
    {62, TCursorBase::Stretch, "O"},      {63, TCursorBase::Stretch, "O."},
};

// Strokes the symbol with the pen the caller has set and returns in HotSpot the picture pixel that
// counts as the mouse position, such as the arrow's tip or the centre of the lens.
void DrawBase(QPainter& P, TCursorBase Base, QPoint& HotSpot) {
  switch (Base) {
  case TCursorBase::Arrow: {
    const QPoint Shape[] = {{1, 1}, {1, 17}, {5, 13}, {9, 21}, {11, 20}, {7, 12}, {13, 12}};
    P.setBrush(Qt::white);
    P.drawPolygon(Shape, 7);
    HotSpot = {1, 1};
    break;
  }
  case TCursorBase::Cross:
    P.drawLine(15, 3, 15, 27);
    P.drawLine(3, 15, 27, 15);
    HotSpot = {15, 15};
    break;
  case TCursorBase::Hand:
    P.setBrush(Qt::white);
    P.drawRoundedRect(8, 10, 14, 14, 4, 4);
    // The extra pixel after the first finger puts the four bars at x = 8, 12, 15 and 18.
    for (int F = 0; F < 4; ++F) P.drawRect(8 + 3 * F + (F > 0 ? 1 : 0), 4, 2, 7);
    HotSpot = {15, 15};
    break;
  case TCursorBase::Magnifier:
    P.setBrush(Qt::white);
    P.drawEllipse(QPoint(11, 11), 8, 8);
    P.drawLine(17, 17, 26, 26);
    HotSpot = {11, 11};
    break;
  case TCursorBase::Rotate:
    P.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc runs from 30 to 330 degrees, which leaves a gap on the right; the two lines at (24, 9)
    // form the arrow head near its start.
    P.drawArc(5, 5, 20, 20, 30 * 16, 300 * 16);
    P.drawLine(24, 9, 24, 3);
    P.drawLine(24, 9, 18, 9);
    HotSpot = {15, 15};
    break;
  case TCursorBase::Move:
    P.drawLine(15, 2, 15, 28);
    P.drawLine(2, 15, 28, 15);
    // Each tuple is the tip of one arm followed by the outer ends of its two barbs.
    for (const auto& [A, B, C] : {std::tuple{QPoint(15, 2), QPoint(12, 6), QPoint(18, 6)},
                                  std::tuple{QPoint(15, 28), QPoint(12, 24), QPoint(18, 24)},
                                  std::tuple{QPoint(2, 15), QPoint(6, 12), QPoint(6, 18)},
                                  std::tuple{QPoint(28, 15), QPoint(24, 12), QPoint(24, 18)}}) {
      P.drawLine(A, B);
      P.drawLine(A, C);
    }
    HotSpot = {15, 15};
    break;
  case TCursorBase::Stretch:
    P.drawLine(4, 4, 26, 26);
    P.drawLine(4, 4, 10, 4);
    P.drawLine(4, 4, 4, 10);
    P.drawLine(26, 26, 20, 26);
    P.drawLine(26, 26, 26, 20);
    HotSpot = {15, 15};
    break;
  case TCursorBase::Link:
    P.setBrush(Qt::NoBrush);
    P.drawRoundedRect(2, 10, 14, 8, 4, 4);
    P.drawRoundedRect(12, 10, 14, 8, 4, 4);
    // The middle of the left ring's left edge.
    HotSpot = {2, 14};
    break;
  }
}

QCursor DrawnCursor(const TProgramCursor& C) {
  QPixmap Picture(32, 32);
  Picture.fill(Qt::transparent);
  QPoint HotSpot;
  {
    // The inner block ends the painter before the pixmap is handed to QCursor; a pixmap should not
    // be copied while it is being painted on.
    QPainter P(&Picture);
    P.setPen(QPen(Qt::black, 1));
    DrawBase(P, C.Base, HotSpot);
    if (*C.Label) {
      QFont Font = P.font();
      Font.setPixelSize(9);
      Font.setBold(true);
      P.setFont(Font);
      // The tag covers x 14 to 31 and y 20 to 30, up to the right edge of the picture. It is
      // painted over the symbol but lies below every hot spot, the lowest of which is at y = 15.
      const QRect Tag(14, 20, 18, 11);
      P.fillRect(Tag, Qt::white);
      P.drawText(Tag, Qt::AlignCenter, QString::fromLatin1(C.Label));
    }
  }
  return QCursor(Picture, HotSpot.x(), HotSpot.y());
}

// 0, -2 and any number not listed give the arrow. Some numbers share a shape, for example -11 and
// -17.
Qt::CursorShape SystemShape(int Number) {
  switch (Number) {
  case -1: return Qt::BlankCursor;
  case -3: return Qt::CrossCursor;
  case -4: return Qt::IBeamCursor;
  case -5: return Qt::SizeAllCursor;
  case -6: return Qt::SizeBDiagCursor;
  case -7: return Qt::SizeVerCursor;
  case -8: return Qt::SizeFDiagCursor;
  case -9: return Qt::SizeHorCursor;
  case -10: return Qt::UpArrowCursor;
  case -11: return Qt::WaitCursor;
  case -12: return Qt::DragMoveCursor;
  case -13: return Qt::ForbiddenCursor;
  case -14: return Qt::SplitHCursor;
  case -15: return Qt::SplitVCursor;
  case -16: return Qt::DragCopyCursor;
  case -17: return Qt::WaitCursor;
  case -18: return Qt::ForbiddenCursor;
  case -19: return Qt::BusyCursor;
  case -20: return Qt::WhatsThisCursor;
  case -21: return Qt::PointingHandCursor;
  case -22: return Qt::SizeAllCursor;
  default: return Qt::ArrowCursor;
  }
}

} // namespace

// These bounds guard the table index in ZtCursor, so they must change together with the table.
bool IsProgramCursor(int Number) { return Number >= 11 && Number <= 63; }

QCursor ZtCursor(int Number) {
  if (!IsProgramCursor(Number)) return QCursor(SystemShape(Number));
  // Drawn at each request (a 32 x 32 picture): no pixmap outlives the application object.
  return DrawnCursor(ProgramCursors[Number - 11]);
}

} // namespace hulvane
