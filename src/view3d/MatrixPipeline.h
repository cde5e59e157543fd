#pragma once
// A drawing filter: every world point is transformed by a 4 x 4 matrix and the call handed on to
// another drawing surface, its output. A drawing page draws the document's entities through it
// with the page's placement and scale. Without an output it draws nothing and answers neutral
// values. Handles and shaded bodies are dropped: their size belongs to the surface they would be
// drawn on, not to the transformed world. Neither the pipeline nor its output owns the other.
#include "foundation/InterfacedObject.h"
#include "foundation/ZtMaths.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TMatrixPipeline : public TDummyInterfacedObject, public IGraphics {
public:
  static constexpr TClassDescriptor ClassInfo{"TMatrixPipeline", &TDummyInterfacedObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  // Both matrices the identity, no output.
  TMatrixPipeline();
  TMatrixPipeline(const TMatrixPipeline&) = delete;
  TMatrixPipeline& operator=(const TMatrixPipeline&) = delete;

  void SetOutput(IGraphics* Value) { FOutput = Value; }
  IGraphics* Output() const { return FOutput; }
  // Stores the matrix and its inverse (the zero matrix when it is singular).
  void SetTransformation(const TMMatrix& Value);
  const TMMatrix& Transformation() const { return FTransformationMatrix; }

  TColor GetLineColor() override;
  TPenStyle GetLineStyle() override;
  TColor GetFillColor() override;
  TColor GetBackColor() override;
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
  void Polyline(const TRPoints& Points) override;
  void Polygon(const TPolygon& APolygon) override;
  void Draw(IRender& AObject) override;
  void EditHandle(double X, double Y, double Z, TEditHandleIcon Icon) override;
  void EditHandle(const TRPoint& Point, TEditHandleIcon Icon) override;
  void Vector(const TRPoint& P, const TRPoint& V, double Scale, bool Normal) override;
  void Vector(const TMVector& P, const TMVector& V, double Scale, bool Normal) override;
  void TextOut(double X, double Y, double Z, const std::string& AText) override;
  double TextWidth(const std::string& AText) override;
  double TextHeight(const std::string& AText) override;
  TPoint WorldToScreen(double X, double Y, double Z) override;
  TPoint WorldToScreen(const TMVector& Point) override;
  TPoint WorldToScreen(const TRPoint& Point) override;
  TMVector ScreenToWorld(int X, int Y) override;
  TMVector ScreenToWorld(const TPoint& Point) override;
  TMVectorLine MouseRay(int X, int Y) override;
  TMVectorLine MouseRay(const TPoint& APoint) override;

private:
  TMVector Out(const TMVector& V) const { return TransformPoint(FTransformationMatrix, V); }
  TMVector Back(const TMVector& V) const { return TransformPoint(FInverseTransformationMatrix, V); }

  TMMatrix FTransformationMatrix = IdentityMatrix;
  TMMatrix FInverseTransformationMatrix = IdentityMatrix;
  IGraphics* FOutput = nullptr;
};

} // namespace hulvane
