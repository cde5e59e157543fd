#pragma once
// An IGraphics that draws nothing and records every call, so that drawing code can be tested
// without a display. It keeps the state rules of the OpenGL view: a second LineStart, LineNext or
// LineFinish without an open line, and Line, Polyline, Polygon, EditHandle or Vector while a line
// is open raise the view's errors. Screen conversion is a fixed orthographic projection seen
// along -Z: pixel X = Scale x + OriginX, pixel Y = OriginY - Scale y; the mouse ray through a
// pixel starts at Z = RayZ and runs along RayDirection (-Z unless a test sets another).
#include <cmath>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/Geom.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane::testing {

class RecordingGraphics : public IGraphics {
public:
  enum Kind { kLine, kStrip, kPolyline, kPolygon, kRender, kHandle, kVector, kText };

  // One drawn item: a line, a finished strip or a polyline is its points; a handle its point and
  // icon; a vector its base and tip (for a unit-length "Normal" vector: base + Scale unit(V)).
  struct Item {
    Kind What = kLine;
    TColor Color = 0;
    std::vector<TMVector> Points;
    TEditHandleIcon Icon = eiNone;
    std::string Text;
  };

  std::vector<Item> Items;
  std::vector<TColor> ColorHistory; // every SetLineColor, in order
  double Scale = 10;
  int OriginX = 0, OriginY = 0;
  double RayZ = 1000;
  TMVector RayDirection{0, 0, -1};

  int Count(Kind K) const {
    int N = 0;
    for (const auto& I : Items) N += I.What == K;
    return N;
  }
  bool LineOpen() const { return FOpen; }

  TColor GetLineColor() override { return FLineColor; }
  TPenStyle GetLineStyle() override { return FLineStyle; }
  TColor GetFillColor() override { return FFillColor; }
  TColor GetBackColor() override { return FBackColor; }
  void SetLineColor(TColor Value) override {
    FLineColor = Value;
    ColorHistory.push_back(Value);
  }
  void SetLineStyle(TPenStyle Value) override { FLineStyle = Value; }
  void SetFillColor(TColor Value) override { FFillColor = Value; }
  void SetBackColor(TColor Value) override { FBackColor = Value; }

  void Line(double X1, double Y1, double Z1, double X2, double Y2, double Z2) override {
    if (FOpen) throw Exception("OpenGLView.Line - Already Drawing Line (LineStart, LineNext, LineEnd)");
    Items.push_back({kLine, FLineColor, {{X1, Y1, Z1}, {X2, Y2, Z2}}, eiNone, {}});
  }
  void Line(double X1, double Y1, double X2, double Y2) override { Line(X1, Y1, 0, X2, Y2, 0); }
  void Line(const TRPoint& P1, const TRPoint& P2) override { Line(P1.X, P1.Y, P1.Z, P2.X, P2.Y, P2.Z); }
  void Line(const TMVector& V1, const TMVector& V2) override { Line(V1.X, V1.Y, V1.Z, V2.X, V2.Y, V2.Z); }

  void LineStart(double X, double Y, double Z) override {
    if (FOpen) throw Exception("OpenGLView.LineStart - Line already started");
    FOpen = true;
    FStrip = {kStrip, FLineColor, {{X, Y, Z}}, eiNone, {}};
  }
  void LineStart(const TRPoint& P) override { LineStart(P.X, P.Y, P.Z); }
  void LineStart(const TMVector& V) override { LineStart(V.X, V.Y, V.Z); }
  void LineNext(double X, double Y, double Z) override {
    if (!FOpen) throw Exception("OpenGLView.LineNext - LineStart must be called to begin a line");
    FStrip.Points.push_back({X, Y, Z});
  }
  void LineNext(const TRPoint& P) override { LineNext(P.X, P.Y, P.Z); }
  void LineNext(const TMVector& V) override { LineNext(V.X, V.Y, V.Z); }
  void LineFinish() override {
    if (!FOpen) throw Exception("OpenGLView.LineFinish - LineStart must be called to begin a line");
    FOpen = false;
    Items.push_back(FStrip);
  }

  void Polyline(const TRPoints& Points) override {
    if (FOpen) throw Exception("OpenGLView.Polyline - Already Drawing Line (LineStart, LineNext, LineEnd)");
    Item I{kPolyline, Points.Colored() ? Points.DrawColor() : FLineColor, {}, eiNone, {}};
    for (int i = 0; i < Points.Count(); ++i) {
      const TRPoint& P = *Points.GetPoint(i);
      I.Points.push_back({P.X, P.Y, P.Z});
    }
    Items.push_back(I);
  }
  void Polygon(const TPolygon&) override {
    if (FOpen) throw Exception("OpenGLView.Polygon - Already Drawing Line (LineStart, LineNext, LineEnd)");
    Items.push_back({kPolygon, FLineColor, {}, eiNone, {}});
  }
  void Draw(IRender& AObject) override {
    const TMaxMin Box = AObject.Size();
    Items.push_back({kRender, FLineColor, {{Box.MinX, Box.MinY, Box.MinZ}, {Box.MaxX, Box.MaxY, Box.MaxZ}}, eiNone, {}});
    AObject.Render(*this);
  }
  void EditHandle(double X, double Y, double Z, TEditHandleIcon Icon) override {
    if (FOpen) throw Exception("OpenGLView.EditHandle - Already Drawing Line (LineStart, LineNext, LineEnd)");
    Items.push_back({kHandle, FLineColor, {{X, Y, Z}}, Icon, {}});
  }
  void EditHandle(const TRPoint& Point, TEditHandleIcon Icon) override {
    EditHandle(Point.X, Point.Y, Point.Z, Icon);
  }
  void Vector(const TRPoint& P, const TRPoint& V, double AScale, bool Normal) override {
    Vector(TMVector{P.X, P.Y, P.Z}, TMVector{V.X, V.Y, V.Z}, AScale, Normal);
  }
  void Vector(const TMVector& P, const TMVector& V, double AScale, bool Normal) override {
    if (FOpen) throw Exception("OpenGLView.Vector - Already Drawing Line (LineStart, LineNext, LineEnd)");
    TMVector D = V;
    if (Normal) {
      const double L = std::sqrt(V.X * V.X + V.Y * V.Y + V.Z * V.Z);
      if (L > 0) D = {V.X / L, V.Y / L, V.Z / L};
    }
    Items.push_back({kVector, FLineColor, {P, {P.X + AScale * D.X, P.Y + AScale * D.Y, P.Z + AScale * D.Z}}, eiNone, {}});
  }

  void TextOut(double X, double Y, double Z, const std::string& AText) override {
    Items.push_back({kText, FLineColor, {{X, Y, Z}}, eiNone, AText});
  }
  double TextWidth(const std::string& AText) override { return 8.0 * AText.size(); }
  double TextHeight(const std::string&) override { return 16.0; }

  TPoint WorldToScreen(double X, double Y, double) override {
    return {static_cast<int>(std::lround(Scale * X)) + OriginX, OriginY - static_cast<int>(std::lround(Scale * Y))};
  }
  TPoint WorldToScreen(const TMVector& Point) override { return WorldToScreen(Point.X, Point.Y, Point.Z); }
  TPoint WorldToScreen(const TRPoint& Point) override { return WorldToScreen(Point.X, Point.Y, Point.Z); }
  TMVector ScreenToWorld(int X, int Y) override { return {(X - OriginX) / Scale, (OriginY - Y) / Scale, 0}; }
  TMVector ScreenToWorld(const TPoint& Point) override { return ScreenToWorld(Point.X, Point.Y); }
  TMVectorLine MouseRay(int X, int Y) override {
    TMVector Base = ScreenToWorld(X, Y);
    Base.Z = RayZ;
    return {Base, RayDirection};
  }
  TMVectorLine MouseRay(const TPoint& APoint) override { return MouseRay(APoint.X, APoint.Y); }

private:
  TColor FLineColor = 0;
  TColor FFillColor = 0;
  TColor FBackColor = 0xFFFFFF;
  TPenStyle FLineStyle = psSolid;
  bool FOpen = false;
  Item FStrip;
};

} // namespace hulvane::testing
