#pragma once
// The annotation entities: the linear dimension (a measured distance between two points), the
// angular dimension (the angle at a vertex between two legs) and the leader (an arrow at a point
// with one or more lines of text, whose %X, %Y and %Z show the point's coordinates). They share
// their definition points, picking along their segments, dragging, handles, the ".geo" block and
// the edit frame's grid; texts and arrowheads are sized in screen pixels. The loader of the
// dimension blocks of older documents turns each into a linear dimension.
#include <memory>
#include <string>
#include <vector>

#include "kernel/Curve.h"
#include "model/GeometryClasses.h"
#include "model/operations/GeoDraggableCreator.h"
#include "model/operations/GeoDraggableCurve.h"

namespace hulvane {

// The side panel of an annotation beyond a refresh: the coordinate cells rewritten during a drag.
class IAnnotationEditFrame {
public:
  virtual ~IAnnotationEditFrame() = default;
  virtual void UpdatePoints() = 0;
};

// A number for display: fixed notation with that many decimals (at most 10 significant digits)
// and the user's decimal separator.
std::string AnnotationNumberText(double Value, int Decimals);

class TGeoAnnotation : public TGeoDraggableCurve {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoAnnotation", &TGeoDraggableCurve::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  static constexpr const char* EditHint = "Left Click to Select, Shift to Select by region";
  // Selection points per segment.
  static constexpr int SegmentSamples = 101;

  ~TGeoAnnotation() override;

  // The definition points (owned); nullptr outside 0 .. DefinitionCount() - 1.
  int DefinitionCount() const { return FDefinition->Count(); }
  TRPoint* GetDefinitionPoint(int Index) const;
  TPolyline& Definition() const { return *FDefinition; }
  const TPolyline& SelectionPoints() const { return *FSelectionPoints; }
  TObject* GetData() const override { return FDefinition.get(); }

  using TGeoDraggableCurve::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  int GetNumPoints() const override;
  TRPoint* GetPointObject(int Index) const override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void BeginEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                 IGraphics& View) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;
  void EndEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
               IGraphics& View) override;
  using TGeoDraggable::EndEdit;

  // One grid cell: column 1..3 sets X, Y or Z of definition point Row - 1. Any other cell
  // changes nothing but still records the undo step and the change.
  void SetCell(int Row, int Column, double Value);

protected:
  explicit TGeoAnnotation(int ADefinitionCount);
  // The annotation itself; Draw adds the handles.
  virtual void DrawAnnotation(IGraphics& View) = 0;
  // What the block holds between the points and the key lines (the leader's text).
  virtual void SaveText(std::ostream& F);
  virtual void LoadText(std::istream& F);
  void DoUpdate() override;
  void DoTransform(const TMMatrix& AMatrix) override;
  void DoTransformFunction(const TTransformationFunction& ATransformation) override;
  TMaxMin CalculateBoundsBox() override;
  void RefreshFramePoints();
  TMVector DefinitionVector(int Index) const;

  std::unique_ptr<TPolyline> FDefinition;
  std::unique_ptr<TPolyline> FEditDefinition;
  std::unique_ptr<TPolyline> FSelectionPoints;

private:
  void DrawHandles(IGraphics& View, bool AColours);
};

// ---------------------------------------------------------------------------------------------
// Linear dimension

// The seven distances of the frame: XYZ, X, Y, Z, XY, YZ, XZ.
struct TLinearDimensionMeasures {
  double XYZ = 0, X = 0, Y = 0, Z = 0, XY = 0, YZ = 0, XZ = 0;
};

class TGeoLinearDimension : public TGeoAnnotation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoLinearDimension", &TGeoAnnotation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TLinearDimension";
  static constexpr int Icon = 79;
  // Arrowheads of this many pixels, at most 0.4 of the line on the screen.
  static constexpr int ArrowSize = 20;

  TGeoLinearDimension();
  ~TGeoLinearDimension() override;

  TRPoint* P1() const { return GetDefinitionPoint(0); }
  TRPoint* P2() const { return GetDefinitionPoint(1); }
  // The distance as shown: three decimals in the user's separator.
  std::string Text() const;
  TLinearDimensionMeasures Measures() const;

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PreviewDraw(IGraphics& View) override;

protected:
  void DrawAnnotation(IGraphics& View) override;
};

// Reads a dimension block of an older document and hands the linear dimension it made to the
// list that takes the loader; the loader itself keeps and writes nothing.
class TGeoOldDimensionLoader : public TGeometry {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoOldDimensionLoader", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TDimension";
  static constexpr const char* LoadedMessage = "Old Format Linear Dimension Loaded";
  static constexpr const char* ImportedMessage = "Old Format Linear Dimension Sucessfully imported";
  static constexpr const char* FailedMessage = "Old style Linear Dimension not imported properly";

  TGeoOldDimensionLoader();
  // A dimension never handed to a list is freed and the failure reported on the console.
  ~TGeoOldDimensionLoader() override;

  void SetOwner(TGeometryList* Value) override;
  // A block that cannot be read raises FailedMessage (the dimension is freed).
  void Load(std::istream& F) override;
  TGeoLinearDimension* Dimension() const { return FDimension.get(); }

private:
  std::unique_ptr<TGeoLinearDimension> FDimension;
};

class TGeoLinearDimensionCreator : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoLinearDimensionCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TGeoLinearDimensionCreator(TGeometryList* AList);

  void InitialiseOptions() override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
};

// The distance text over the midpoint and the arrowed line between the two points.
void DrawLinearDimension(const TMVector& P1, const TMVector& P2, IGraphics& View);

// ---------------------------------------------------------------------------------------------
// Angular dimension

// The screen length of the arc's radius, in pixels.
inline constexpr double AngleDimensionArcPixels = 40;

// What DrawAngleDimension draws: the arc of about 40 pixels radius (none when both legs project
// onto the vertex's pixel) and the angle's text.
struct TAngleDimensionLayout {
  bool HasArc = false;
  TMArc Arc;
  std::string Text;
};
TAngleDimensionLayout AngleDimensionLayout(const TMVector& A, const TMVector& B, const TMVector& C, IGraphics& View);
// The legs from the vertex A to B and C, the arc between them, the angle in degrees.
void DrawAngleDimension(const TMVector& A, const TMVector& B, const TMVector& C, IGraphics& View);

class TGeoAngularDimension : public TGeoAnnotation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoAngularDimension", &TGeoAnnotation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TAngularDimension";
  static constexpr int Icon = 87;

  TGeoAngularDimension();
  ~TGeoAngularDimension() override;

  TRPoint* Origin() const { return GetDefinitionPoint(0); }
  TRPoint* End1() const { return GetDefinitionPoint(1); }
  TRPoint* End2() const { return GetDefinitionPoint(2); }

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

protected:
  void DrawAnnotation(IGraphics& View) override;
};

class TGeoAngularDimensionCreator : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoAngularDimensionCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TGeoAngularDimensionCreator(TGeometryList* AList);

  void InitialiseOptions() override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
};

// ---------------------------------------------------------------------------------------------
// Leader

// %X, %Y and %Z (any letter case, every occurrence) replaced by the point's coordinates with
// three decimals in the user's separator.
void ExpandPointPlaceholders(const TMVector& Point, std::string& Text);

// One text line placed by the leader: its offset in pixels from the projected text anchor
// (sideways to the right, vertically upwards) for left and baseline alignment.
struct TLeaderTextLine {
  std::string Text;
  double DX = 0, DY = 0;
};
// Where the lines go around the anchor P1 (screen) seen from the arrow tip P2 (screen); no lines
// when the text has no side to go to.
std::vector<TLeaderTextLine> LeaderTextLayout(const TPoint& P1, const TPoint& P2,
                                              const std::vector<std::string>& Lines, IGraphics& View);
// One line of text at the anchor P1 and an arrow to the tip P2.
void DrawLeaderLine(const TMVector& P1, const TMVector& P2, const std::string& Text, IGraphics& View);
// Any number of lines at the anchor P1 and an arrow to the tip P2.
void DrawLeaderText(const TMVector& P1, const TMVector& P2, const std::vector<std::string>& Lines, IGraphics& View);

class TGeoLeader : public TGeoAnnotation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoLeader", &TGeoAnnotation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* DataClass = "TLeaderText";
  static constexpr int Icon = 88;
  static constexpr const char* DefaultText = "Some Text at (%x, %y, %z)";

  TGeoLeader();
  ~TGeoLeader() override;

  // The arrow tip (the point annotated) and the text anchor.
  TRPoint* StartPoint() const { return GetDefinitionPoint(0); }
  TRPoint* EndPoint() const { return GetDefinitionPoint(1); }
  // The lines as typed, and as shown.
  const std::vector<std::string>& Text() const { return FText; }
  const std::vector<std::string>& CompiledText() const { return FCompiledText; }
  void SetText(const std::vector<std::string>& ALines);
  // The memo's edit: erase, new lines, draw (no undo record).
  void EditText(const std::vector<std::string>& ALines);
  void CompileText();

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void Assign(const TGeometry& AGeometry) override;
  void DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
              IGraphics& View) override;

protected:
  void DrawAnnotation(IGraphics& View) override;
  void SaveText(std::ostream& F) override;
  void LoadText(std::istream& F) override;
  void DoUpdate() override;

private:
  std::vector<std::string> FText;
  std::vector<std::string> FCompiledText;
};

class TGeoLeaderCreator : public TGeoDraggableCreator {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoLeaderCreator", &TGeoDraggableCreator::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  explicit TGeoLeaderCreator(TGeometryList* AList);

  void InitialiseOptions() override;
  void DrawOperation(IGraphics& View) override;
  void UndrawOperation(IGraphics& View) override;
  void PerformAction(TShiftState Shift, TGeoDraggableCreateStatus& AStatus) override;
};

const TGeometryClassDescriptor& GeoLinearDimensionClass();
const TGeometryClassDescriptor& GeoOldDimensionLoaderClass();
const TGeometryClassDescriptor& GeoAngularDimensionClass();
const TGeometryClassDescriptor& GeoLeaderClass();

} // namespace hulvane
