#pragma once
// The drawing contract on a two-dimensional painter surface (a picture, a PDF page, a printer page
// or a window) of a given size in pixels. The mapping between world and surface is the
// subclass's: the 3D view's canvas takes it from a snapshot of the camera's matrices. Pictures and
// pages are white, so the background colour is always white and white lines are drawn black; edit
// handles are sized from the surface width. The painter is not owned; the interface clips it to
// the surface while it lives.
#include <QPainter>

#include <string>

#include "foundation/InterfacedObject.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TCanvasInterface : public TDummyInterfacedObject, public IGraphics {
public:
  static constexpr TClassDescriptor ClassInfo{"TCanvasInterface", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Clips the painter to (0, 0, AWidth, AHeight) and takes the starting colours and style from
  // its pen and brush.
  TCanvasInterface(QPainter& ACanvas, int AWidth, int AHeight);
  ~TCanvasInterface() override;
  TCanvasInterface(const TCanvasInterface&) = delete;
  TCanvasInterface& operator=(const TCanvasInterface&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  QPainter& Canvas() { return FCanvas; }

  // The conversions every other overload goes through; a canvas looks along Z.
  TPoint WorldToScreen(double X, double Y, double Z) override = 0;
  TMVector ScreenToWorld(int X, int Y) override = 0;
  TMVectorLine MouseRay(int X, int Y) override;

  TColor GetLineColor() override { return FLineColor; }
  TPenStyle GetLineStyle() override { return FLineStyle; }
  TColor GetFillColor() override { return FFillColor; }
  TColor GetBackColor() override;
  // White is drawn black: nothing would show white on the white page.
  void SetLineColor(TColor Value) override;
  void SetLineStyle(TPenStyle Value) override;
  void SetFillColor(TColor Value) override;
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
  // Any number of points; a list marked filled is drawn as a closed filled polygon.
  void Polyline(const TRPoints& Points) override;
  void Polygon(const TPolygon& APolygon) override;
  void Draw(IRender& AObject) override;
  void EditHandle(double X, double Y, double Z, TEditHandleIcon Icon) override;
  void EditHandle(const TRPoint& Point, TEditHandleIcon Icon) override;
  // A zero vector has no direction and draws nothing.
  void Vector(const TRPoint& P, const TRPoint& V, double Scale, bool Normal) override;
  void Vector(const TMVector& P, const TMVector& V, double Scale, bool Normal) override;
  // The text's top-left corner at the projected point.
  void TextOut(double X, double Y, double Z, const std::string& AText) override;
  double TextWidth(const std::string& AText) override;
  double TextHeight(const std::string& AText) override;
  TPoint WorldToScreen(const TMVector& Point) override;
  TPoint WorldToScreen(const TRPoint& Point) override;
  TMVector ScreenToWorld(const TPoint& Point) override;
  TMVectorLine MouseRay(const TPoint& APoint) override;

protected:
  int FWidth;
  int FHeight;
  QPainter& FCanvas;
  TColor FLineColor = 0;
  TColor FFillColor = 0xFFFFFF;
  TPenStyle FLineStyle = psSolid;

private:
  void PenColor(TColor Value);
  void PenWidth(int Value);
  void BrushColor(TColor Value);
  QPoint Project(double X, double Y, double Z);
  bool FHadClipping = false;
  QRegion FSavedClip;
  QPoint FPenAt;
};

} // namespace hulvane
