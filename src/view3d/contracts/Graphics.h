#pragma once
// The drawing contract every shown object draws through (IGraphics) and the contract of a shaded
// body (IRender). The OpenGL view, the two-dimensional canvases and the matrix pipeline implement
// IGraphics, so one piece of drawing code serves the screen, pictures, printed pages and page
// transformations.
//
// World coordinates are the document's, in its design unit. Screen coordinates are client pixels,
// origin at the top-left corner, Y downwards. Interface references never own the object behind
// them: every implementation has exactly one owner elsewhere.
#include <cstdint>
#include <string>

#include "foundation/Geom.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/ScreenTypes.h"

namespace hulvane {

class TPolygon;

// Line styles, in the order of the stored ordinals.
enum TPenStyle : uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
  psUserStyle,
  psAlternate
};

// The marker drawn at a point by EditHandle and by the snap marker; each is a 16 x 16 pixel
// symbol centred on the projected point.
enum TEditHandleIcon : uint8_t {
  eiCircle,         // open circle over a background-coloured disc
  eiSquare,         // open 8 x 8 square over a background-coloured square
  eiBox,            // filled 6 x 6 square over a background-coloured square
  eiCross,          // diagonal cross, 8 x 8
  eiDot,            // filled dot, 5 x 5
  eiSnapSquare,     // square with a two-pixel outline, 10 x 10
  eiSnapCircle,     // circle with a two-pixel outline
  eiSnapCross,      // bold diagonal cross, 10 x 10
  eiSnapTriangle,   // triangle, apex up
  eiSnapVertex,     // triangle, apex down; only the snap marker draws it
  eiPoint,          // one point of the current size and colour
  eiNone,           // nothing
  eiCentroid,       // circle in quarters, two opposite quarters filled
  eiLink,           // two chain links below and to the right of the point
  eiMarker,         // circle with a cross and tick marks
  eiHorizontalLine, // horizontal line 16 pixels long
  eiSmallCross      // diagonal cross, 5 x 5, with a background-coloured outline
};

class IGraphics;

// A shaded body that a view renders with its current material and lighting.
class IRender {
public:
  virtual TMaxMin Size() = 0;                // world bounding box of the body
  virtual void Render(IGraphics& View) = 0;  // issues its drawing in the view's current context

protected:
  ~IRender() = default;
};

// The drawing contract. The declaration order is the order of the contract's operations.
//
// Calling rules: LineStart, any number of LineNext, then LineFinish draw one connected line. While
// a line is open no other drawing call (Line, Polyline, Polygon, EditHandle, Vector) may come,
// LineStart may not be called again, and LineNext and LineFinish are only allowed while a line is
// open. The OpenGL view enforces this with exceptions; canvases do not check. Colours stay in
// force until changed; drawing in the background colour erases. The conversions (WorldToScreen,
// ScreenToWorld, MouseRay) may be called at any time and answer for the current camera.
class IGraphics {
public:
  virtual TColor GetLineColor() = 0;
  virtual TPenStyle GetLineStyle() = 0;
  virtual TColor GetFillColor() = 0;
  virtual TColor GetBackColor() = 0;
  virtual void SetLineColor(TColor Value) = 0;
  virtual void SetLineStyle(TPenStyle Value) = 0;
  virtual void SetFillColor(TColor Value) = 0;
  virtual void SetBackColor(TColor Value) = 0; // where the surface has a background

  virtual void Line(double X1, double Y1, double Z1, double X2, double Y2, double Z2) = 0;
  virtual void Line(double X1, double Y1, double X2, double Y2) = 0; // both Z = 0
  virtual void Line(const TRPoint& P1, const TRPoint& P2) = 0;
  virtual void Line(const TMVector& V1, const TMVector& V2) = 0;
  virtual void LineStart(double X, double Y, double Z) = 0;
  virtual void LineStart(const TRPoint& P) = 0;
  virtual void LineStart(const TMVector& V) = 0;
  virtual void LineNext(double X, double Y, double Z) = 0;
  virtual void LineNext(const TRPoint& P) = 0;
  virtual void LineNext(const TMVector& V) = 0;
  virtual void LineFinish() = 0; // the line is not joined back to its start

  // The points in order joined by straight lines; a list marked as coloured is drawn in its own
  // draw colour (canvases also fill a list marked as filled).
  virtual void Polyline(const TRPoints& Points) = 0;
  // One triangle or quadrilateral: filled in its fill colour when it has one, else outlined (in
  // its edge colour when it has one).
  virtual void Polygon(const TPolygon& Polygon) = 0;
  // Adds the body's Size to the view's extents and, unless only measuring, renders it; surfaces
  // that cannot shade ignore it.
  virtual void Draw(IRender& AObject) = 0;
  // A marker of fixed screen size at a world point.
  virtual void EditHandle(double X, double Y, double Z, TEditHandleIcon Icon) = 0;
  virtual void EditHandle(const TRPoint& Point, TEditHandleIcon Icon) = 0;
  // An arrow from P along V: Scale long when Normal, else V scaled by Scale.
  virtual void Vector(const TRPoint& P, const TRPoint& V, double Scale, bool Normal) = 0;
  virtual void Vector(const TMVector& P, const TMVector& V, double Scale, bool Normal) = 0;

  // Text at the projected point: the view puts the start of the base line there, a canvas the
  // top-left corner. Widths and heights are in the surface's own units.
  virtual void TextOut(double X, double Y, double Z, const std::string& AText) = 0;
  virtual double TextWidth(const std::string& AText) = 0;
  virtual double TextHeight(const std::string& AText) = 0;

  virtual TPoint WorldToScreen(double X, double Y, double Z) = 0;
  virtual TPoint WorldToScreen(const TMVector& Point) = 0;
  virtual TPoint WorldToScreen(const TRPoint& Point) = 0;
  // The world point under a pixel, on the surface's view plane.
  virtual TMVector ScreenToWorld(int X, int Y) = 0;
  virtual TMVector ScreenToWorld(const TPoint& Point) = 0;
  // The line of sight through a pixel: Base a world point under it, Direction into the scene.
  virtual TMVectorLine MouseRay(int X, int Y) = 0;
  virtual TMVectorLine MouseRay(const TPoint& APoint) = 0;

protected:
  ~IGraphics() = default;
};

} // namespace hulvane
