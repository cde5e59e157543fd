#pragma once
// The operation that makes B-spline surface entities: either flat nets on rectangles of two clicks
// in the drawing plane (repeated until the user stops), or one ready-made template surface (a flat
// plane, a diagonal plane, a quarter-circle channel, a simple yacht hull) previewed in the view and
// made into an entity by "Generate Surface". The net density and orders are shared by every
// creator while the program runs.
#include <memory>

#include "kernel/BSplineSurface.h"
#include "model/operations/GeoDraggableCreator.h"

namespace hulvane {

class TGeoBSurf;

enum TGeoBSurfaceTemplate : uint8_t { stNone, st2DPlane, stDiagonalPlane, stChannel, stYacht };

// The template builders: NumU x NumV nets, column i at u = i / (NumU - 1) along X (0..L), row j at
// v = j / (NumV - 1). The plane, the plane rising to D across the breadth, the quarter-circle
// section of radius B / 2 from the keel to the side, and the hull from the keel on the centre
// plane (v = 0) to the sheer (v = 1). An order above its point count is lowered to the count.
std::unique_ptr<TBSplineSurface> PlaneTemplateSurface(int NumU, int NumV, int OrderU, int OrderV, double L, double B);
std::unique_ptr<TBSplineSurface> DiagonalPlaneTemplateSurface(int NumU, int NumV, int OrderU, int OrderV, double L,
                                                              double B, double D);
std::unique_ptr<TBSplineSurface> ChannelTemplateSurface(int NumU, int NumV, int OrderU, int OrderV, double L,
                                                        double B);
std::unique_ptr<TBSplineSurface> YachtTemplateSurface(int NumU, int NumV, int OrderU, int OrderV, double L, double B,
                                                      double D);

class TGeoBSurfaceCreator : public TGeoDraggableRectCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoBSurfaceCreator", &TGeoDraggableRectCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  static constexpr int MinimumCount = 2;
  static constexpr int MaximumCount = 1000;
  static constexpr int MinimumOrder = 2;
  static constexpr int MaximumOrder = 6;
  static constexpr double MaximumDimension = 1000;

  using TGeoDraggableRectCreator::TGeoDraggableRectCreator;
  ~TGeoBSurfaceCreator() override;

  // The shared counts and orders back to 4; the library's start-up runs it once.
  static void Initialise();

  // Counts are kept within 2..1000, orders within 2..6, dimensions finite and within 0..1000.
  static int UMeshCount() { return FUMeshCount; }
  static int VMeshCount() { return FVMeshCount; }
  static int UOrder() { return FUOrder; }
  static int VOrder() { return FVOrder; }
  void SetUMeshCount(int Value);
  void SetVMeshCount(int Value);
  void SetUOrder(int Value);
  void SetVOrder(int Value);
  TGeoBSurfaceTemplate SurfaceTemplate() const { return FSurfaceTemplate; }
  void SetSurfaceTemplate(TGeoBSurfaceTemplate Value);
  double Length() const { return FLength; }
  double Breadth() const { return FBreadth; }
  double Depth() const { return FDepth; }
  void SetLength(double Value);
  void SetBreadth(double Value);
  void SetDepth(double Value);
  // The previewed template; nullptr without a template.
  const TBSplineSurface* TemplateSurface() const { return FTemplateSurface.get(); }

  // The preview erased, rebuilt and drawn again; the panel brought up to date.
  void RebuildTemplate();
  // "Generate Surface": the template becomes an entity, which is selected; the operation ends.
  TGeoBSurf* CreateFromTemplate();

  void SetCursor() override;
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;
  void CreateFromRectangle(const TMVectorRectangle& Rectangle, TShiftState Shift,
                           TGeoDraggableCreateStatus& AStatus) override;

private:
  void BuildTemplateSurface();
  void DrawTemplate(IGraphics& View, bool AColours);

  static inline int FUMeshCount = 4;
  static inline int FVMeshCount = 4;
  static inline int FUOrder = 4;
  static inline int FVOrder = 4;

  std::unique_ptr<TBSplineSurface> FTemplateSurface;
  TGeoBSurfaceTemplate FSurfaceTemplate = stNone;
  double FLength = 10.0;
  double FBreadth = 5.0;
  double FDepth = 3.0;
};

} // namespace hulvane
