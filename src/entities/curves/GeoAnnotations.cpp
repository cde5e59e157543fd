/*
 * Implements linear dimensions, angular dimensions and leaders: their drawing, editing, file
 * blocks and interactive creation. A shared base keeps a fixed number of definition points, and
 * selection samples, bounds and the leader's compiled text are derived from these. The drawing
 * itself sits in free functions that both the finished entity and its creator call, so the preview
 * during clicking follows the same rules as the result. Static class descriptors tie a command and
 * a block name to an entity and its creator. A separate loader reads an old dimension block and
 * hands a linear dimension to the list once it gets an owner.
 */
#include "entities/curves/GeoAnnotations.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <istream>
#include <ostream>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/VectorArithmetic.h"
#include "foundation/ZtWinTools.h"
#include "kernel/CircleArc.h"
#include "kernel/TextBlocks.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometrySnapInfo.h"
#include "model/document/GeometryInterface.h"
#include "script/Parser.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

using vecmath::Vec;

// The distance in pixels; 0 when both points fall on the same pixel, which AngleDimensionLayout
// treats as having no estimate.
double AnnotationScreenDistance(const TPoint& A, const TPoint& B) {
  return std::hypot(double(A.X - B.X), double(A.Y - B.Y));
}

// The view's enabled capabilities saved and face culling off while texts are drawn; a surface
// that is no OpenGL view has neither.
class TAnnotationTextState {
public:
  explicit TAnnotationTextState(IGraphics& View) : FView(dynamic_cast<TOpenGLView*>(&View)) {
    if (FView == nullptr) return;
    FView->PushEnableState();
    FView->SetFaceCulling(false);
  }
  // Runs on every way out of the scope, an exception included, so the push in the constructor is
  // matched by one pop.
  ~TAnnotationTextState() {
    if (FView != nullptr) FView->PopEnableState();
  }
  // A copy would pop the same saved state a second time.
  TAnnotationTextState(const TAnnotationTextState&) = delete;
  TAnnotationTextState& operator=(const TAnnotationTextState&) = delete;

private:
  TOpenGLView* FView;
};

template <class TCreator>
void InstallAnnotationCreator(TGeometryList& AList) {
  auto* Creator = CreateOperation<TCreator>(&AList);
  InstallOperationInView(AList, Creator);
}

// The class descriptor of an annotation: TEntity supplies the block name and the icon, TCreator
// the operation that collects the clicks. The command given to the constructor starts that
// operation.
template <class TEntity, class TCreator>
class TAnnotationClass : public TGeometryClassOf<TEntity> {
public:
  explicit TAnnotationClass(const char* ACommand) : FCommand(ACommand) {}
  std::string DataClassName() const override { return TEntity::DataClass; }
  int IconIndex() const override { return TEntity::Icon; }
  void CreateEntity(TGeometryList& AList) const override { InstallAnnotationCreator<TCreator>(AList); }
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Match(FCommand, false)) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }

private:
  // The pointer is kept, not the text, so the command name has to outlive the descriptor; the
  // string literals passed below do.
  const char* FCommand;
};

// Has a block name but no command, icon or creator of its own, since this class is there for
// reading files.
class TOldDimensionLoaderClass : public TGeometryClassOf<TGeoOldDimensionLoader> {
public:
  std::string DataClassName() const override { return TGeoOldDimensionLoader::DataClass; }
};

// The point of clicked list index I.
TMVector AnnotationClicked(const TPolyline& APoints, int I) { return Vec(*APoints.GetPoint(I)); }

// Changes letters byte by byte and keeps the length, so a position found in the result is valid in
// the original text too. The unsigned char parameter matters because toupper is undefined for
// negative values.
std::string AnnotationUpper(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  return S;
}

} // namespace

// Fixed notation with the user's separator: 1.5 with three decimals is "1.500", or "1,500" where
// the comma is set. The result is for display; Save writes its numbers with a decimal point.
std::string AnnotationNumberText(double Value, int Decimals) {
  std::string Text = FloatToStrF(Value, ffFixed, 10, Decimals);
  const char Separator = UserDecimalSeparator();
  if (Separator != '.') std::replace(Text.begin(), Text.end(), '.', Separator);
  return Text;
}

const TGeometryClassDescriptor& GeoLinearDimensionClass() {
  // Built on the first call and kept to the end of the program, so every caller gets the same
  // object and may hold on to the reference.
  static const TAnnotationClass<TGeoLinearDimension, TGeoLinearDimensionCreator> Class(
      "cmdCreateTGeoLinearDimension");
  return Class;
}

const TGeometryClassDescriptor& GeoOldDimensionLoaderClass() {
  static const TOldDimensionLoaderClass Class;
  return Class;
}

const TGeometryClassDescriptor& GeoAngularDimensionClass() {
  static const TAnnotationClass<TGeoAngularDimension, TGeoAngularDimensionCreator> Class(
      "cmdCreateTGeoAngularDimension");
  return Class;
}

const TGeometryClassDescriptor& GeoLeaderClass() {
  static const TAnnotationClass<TGeoLeader, TGeoLeaderCreator> Class("cmdCreateTGeoLeader");
  return Class;
}

const TGeometryClassDescriptor& TGeoLinearDimension::GeometryClass() const { return GeoLinearDimensionClass(); }
const TGeometryClassDescriptor& TGeoOldDimensionLoader::GeometryClass() const { return GeoOldDimensionLoaderClass(); }
const TGeometryClassDescriptor& TGeoAngularDimension::GeometryClass() const { return GeoAngularDimensionClass(); }
const TGeometryClassDescriptor& TGeoLeader::GeometryClass() const { return GeoLeaderClass(); }

// ---------------------------------------------------------------------------------------------
// The shared base

TGeoAnnotation::TGeoAnnotation(int ADefinitionCount)
    : FDefinition(std::make_unique<TPolyline>()), FSelectionPoints(std::make_unique<TPolyline>()) {
  // The number of definition points is settled here. Load reads exactly as many, and the derived
  // classes rely on it when they use fixed indices.
  for (int I = 0; I < ADefinitionCount; ++I) FDefinition->Add(0, 0, 0);
  TGeomStyles Styles = FStyle;
  Styles.Include(gsCopy);
  Styles.Include(gsTransform);
  SetStyle(Styles);
  FEditMessage = EditHint;
}

TGeoAnnotation::~TGeoAnnotation() = default;

// Returns null for an index out of range, which SetCell relies on; DefinitionVector makes no such
// test and needs a valid index.
TRPoint* TGeoAnnotation::GetDefinitionPoint(int Index) const {
  if (Index < 0 || Index >= FDefinition->Count()) return nullptr;
  return FDefinition->GetPoint(Index);
}

TMVector TGeoAnnotation::DefinitionVector(int Index) const { return Vec(*FDefinition->GetPoint(Index)); }

void TGeoAnnotation::DrawHandles(IGraphics& View, bool AColours) {
  if (!Editing()) return;
  for (int I = 0; I < FDefinition->Count(); ++I) {
    const TRPoint& P = *FDefinition->GetPoint(I);
    // A selected point is one that DoEdit will move, and its handle shows this by colour. Without
    // AColours the view's current colour stays in force.
    if (AColours) View.SetLineColor(P.Selected ? FColors->SelectColor() : FColors->ControlColor());
    View.EditHandle(P, eiCircle);
  }
}

void TGeoAnnotation::Draw(IGraphics& View) {
  DrawAnnotation(View);
  DrawHandles(View, true);
}

// Goes through the same shapes as Draw, so it has to be called before the points or the text
// change; otherwise it covers other lines than those on the screen.
void TGeoAnnotation::UnDraw(IGraphics& View) {
  DrawAnnotation(View);
  DrawHandles(View, false);
}

void TGeoAnnotation::DrawRaw(IGraphics& View) { DrawAnnotation(View); }

void TGeoAnnotation::PreviewDraw(IGraphics& View) { FDefinition->Draw(View); }

// Has to switch on Editing exactly as GetPointObject does, or an index valid here would mean a
// point of the other list there. While editing these are the definition points, otherwise the
// samples made by DoUpdate.
int TGeoAnnotation::GetNumPoints() const {
  return Editing() ? FDefinition->Count() : FSelectionPoints->Count();
}

TRPoint* TGeoAnnotation::GetPointObject(int Index) const {
  if (Editing()) return GetDefinitionPoint(Index);
  if (Index < 0 || Index >= FSelectionPoints->Count()) return nullptr;
  return FSelectionPoints->GetPoint(Index);
}

void TGeoAnnotation::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  // While it is being edited the entity offers no snap points, so a dragged point cannot catch on
  // itself or its neighbours.
  if (!ASnapInfo.SnapOptions().Contains(stPoint) || Editing()) return;
  for (int I = 0; I < FDefinition->Count(); ++I) ASnapInfo.AddSnapPoint(*FDefinition->GetPoint(I), stPoint, this);
}

void TGeoAnnotation::Assign(const TGeometry& AGeometry) {
  TGeoDraggableCurve::Assign(AGeometry);
  // The cast below is valid just for the same class, which is tested by the address of the class
  // descriptor. From another class only what the base takes over is copied.
  if (&AGeometry.ClassType() != &ClassType()) return;
  const auto& Source = static_cast<const TGeoAnnotation&>(AGeometry);
  for (int I = 0; I < FDefinition->Count() && I < Source.FDefinition->Count(); ++I)
    FDefinition->GetPoint(I)->Assign(*Source.FDefinition->GetPoint(I));
  Invalidate();
}

void TGeoAnnotation::SaveText(std::ostream&) {}
void TGeoAnnotation::LoadText(std::istream&) {}

// Writes the block that Load reads back: name in brackets, one line per point, the text of
// SaveText, the keys and an empty line. The order is the file format. Coordinates are rounded to
// three decimals, so 1.23456 is stored as 1.235.
void TGeoAnnotation::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  for (int I = 0; I < FDefinition->Count(); ++I) {
    const TRPoint& P = *FDefinition->GetPoint(I);
    WriteGeoLine(F, FormatWithDecimalPoint("%10.3f %10.3f %10.3f", P.X, P.Y, P.Z));
  }
  SaveText(F);
  WriteGeometryKeys(F, *this);
  WriteGeoLine(F, "");
}

void TGeoAnnotation::Load(std::istream& F) {
  const std::string Context = GeometryClass().DataClassName() + ".Load";
  {
    // The number reader has its own scope and is gone before LoadText and ReadGeometryKeys read on
    // from the same stream.
    TBlockNumberReader Numbers(F, Context);
    for (int I = 0; I < FDefinition->Count(); ++I) {
      double V[3];
      for (double& Value : V)
        if (!Numbers.Next(Value))
          throw EReadError(Format("%s - Point %d needs three numbers before the end of the file", Context, I + 1));
      FDefinition->GetPoint(I)->XYZ(V[0], V[1], V[2]);
      // Anything after the third number is passed over, so it cannot be taken for the first
      // coordinate of the next point.
      Numbers.SkipRestOfLine();
    }
  }
  LoadText(F);
  ReadGeometryKeys(F, *this);
  GeometryChange(false);
}

void TGeoAnnotation::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  // Keeps the positions at the start of the drag, which DoEdit needs as its base until EndEdit
  // drops them.
  FEditDefinition = std::make_unique<TPolyline>();
  for (int I = 0; I < FDefinition->Count(); ++I) FEditDefinition->Add(DefinitionVector(I));
}

void TGeoAnnotation::DoEdit(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, IGraphics&) {
  if (!FEditDefinition) return;
  for (int I = 0; I < FDefinition->Count() && I < FEditDefinition->Count(); ++I) {
    TRPoint* P = FDefinition->GetPoint(I);
    if (!P->Selected) continue;
    const TRPoint& O = *FEditDefinition->GetPoint(I);
    // dWorld is the whole movement since BeginEdit, not the last step, and is added to the saved
    // position. A point starting at X 10 that gets 1 and then 3 ends at 13, not 14.
    P->XYZ(O.X + dWorld.X, O.Y + dWorld.Y, O.Z + dWorld.Z);
  }
  RefreshFramePoints();
}

void TGeoAnnotation::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FEditDefinition.reset();
}

// Rows and columns count from 1, with columns 1 to 3 for X, Y and Z; other cells change no point.
// The undo state and Undraw come first because both need the geometry as it was before the new
// value.
void TGeoAnnotation::SetCell(int Row, int Column, double Value) {
  ModifyUndo();
  Undraw();
  if (TRPoint* P = GetDefinitionPoint(Row - 1); P != nullptr && Column >= 1 && Column <= 3)
    (Column == 1 ? P->X : Column == 2 ? P->Y : P->Z) = Value;
  GeometryChange(true);
  Redraw();
}

void TGeoAnnotation::DoUpdate() {
  TGeoDraggableCurve::DoUpdate();
  // One run of samples from the first point to each of the others.
  FSelectionPoints->Clear();
  for (int J = 1; J < FDefinition->Count(); ++J)
    for (int I = 0; I < SegmentSamples; ++I)
      FSelectionPoints->Add(InterpolateVectors(DefinitionVector(0), DefinitionVector(J), I / 100.0));
}

void TGeoAnnotation::DoTransform(const TMMatrix& AMatrix) {
  for (int I = 0; I < FDefinition->Count(); ++I) FDefinition->GetPoint(I)->Transform(AMatrix);
}

void TGeoAnnotation::DoTransformFunction(const TTransformationFunction& ATransformation) {
  for (int I = 0; I < FDefinition->Count(); ++I) FDefinition->GetPoint(I)->Transform(ATransformation);
}

// Covers the definition points alone; texts, arrows and arcs may reach beyond it.
TMaxMin TGeoAnnotation::CalculateBoundsBox() { return FDefinition->Size(); }

void TGeoAnnotation::RefreshFramePoints() {
  // The cast gives null when no frame is open or the frame shows no points, and nothing is
  // refreshed then.
  if (auto* Frame = dynamic_cast<IAnnotationEditFrame*>(FFrame)) Frame->UpdatePoints();
}

// ---------------------------------------------------------------------------------------------
// Linear dimension

void DrawLinearDimension(const TMVector& P1, const TMVector& P2, IGraphics& View) {
  const std::string Text = AnnotationNumberText(DistanceBetweenPoints(P1, P2), 3);
  {
    // The inner scope limits the changed view state to the text; the dimension line below is drawn
    // with the state restored.
    TAnnotationTextState State(View);
    TextOutAligned(VectorMidPoint(P1, P2), 0, View.TextHeight(Text), 1, 2, Text, View);
  }
  DrawFilledDimensionLine(View, P1, P2, TGeoLinearDimension::ArrowSize);
}

TGeoLinearDimension::TGeoLinearDimension() : TGeoAnnotation(2) {}
TGeoLinearDimension::~TGeoLinearDimension() = default;

std::string TGeoLinearDimension::Text() const {
  return AnnotationNumberText(DistanceBetweenPoints(DefinitionVector(0), DefinitionVector(1)), 3);
}

// The true length and its projections on the axes and coordinate planes, all without sign, so
// swapping the two points changes nothing. A difference of (3, -4, 12) gives XYZ 13, Y 4 and XY 5.
TLinearDimensionMeasures TGeoLinearDimension::Measures() const {
  const TMVector D = vecmath::Sub(DefinitionVector(1), DefinitionVector(0));
  TLinearDimensionMeasures M;
  M.XYZ = vecmath::Len(D);
  M.X = std::fabs(D.X);
  M.Y = std::fabs(D.Y);
  M.Z = std::fabs(D.Z);
  M.XY = std::sqrt(D.X * D.X + D.Y * D.Y);
  M.YZ = std::sqrt(D.Y * D.Y + D.Z * D.Z);
  M.XZ = std::sqrt(D.X * D.X + D.Z * D.Z);
  return M;
}

IGeometryEditFrame* TGeoLinearDimension::CreateEditFrame(void* AOwner) {
  // The frame is found by its registered name, so this text and the one used at registration have
  // to stay equal.
  return CreateRegisteredEditFrame("TLinearDimensionFrame", *this, AOwner);
}

void TGeoLinearDimension::PreviewDraw(IGraphics& View) { View.Line(*P1(), *P2()); }

void TGeoLinearDimension::DrawAnnotation(IGraphics& View) {
  DrawLinearDimension(DefinitionVector(0), DefinitionVector(1), View);
}

TGeoOldDimensionLoader::TGeoOldDimensionLoader() = default;

// A dimension still held here never reached a list, and the console is told so. After a handover
// or a failed Load the pointer is empty and nothing is written.
TGeoOldDimensionLoader::~TGeoOldDimensionLoader() {
  if (!FDimension) return;
  FDimension.reset();
  try {
    GlobalConsole->Writeln(FailedMessage);
  } catch (...) {
    // A console that cannot log (its file gone) must not end the program from a destructor.
  }
}

void TGeoOldDimensionLoader::SetOwner(TGeometryList* Value) {
  TGeometry::SetOwner(Value);
  if (Value == nullptr || !FDimension) return;
  // The member is emptied before Add, so a further call of SetOwner finds nothing to hand over and
  // the dimension is added once.
  std::unique_ptr<TGeoLinearDimension> Dimension = std::move(FDimension);
  Value->Add(std::move(Dimension));
  GlobalConsole->Writeln(ImportedMessage);
}

// Reads into a local dimension and keeps it just on success. Errors derived from std::exception
// are replaced by one with the fixed message, so the detail of the original is not passed on.
void TGeoOldDimensionLoader::Load(std::istream& F) {
  auto Dimension = std::make_unique<TGeoLinearDimension>();
  try {
    Dimension->Load(F);
  } catch (const std::exception&) {
    throw EReadError(FailedMessage);
  }
  FDimension = std::move(Dimension);
  GlobalConsole->Writeln(LoadedMessage);
}

TGeoLinearDimensionCreator::TGeoLinearDimensionCreator(TGeometryList* AList) : TGeoDraggableCreator(AList) {}

void TGeoLinearDimensionCreator::InitialiseOptions() {
  TGeoDraggableCreator::InitialiseOptions();
  FClickStyle = csSecondClick;
}

// Up to the second point the base class draws; from then on the view shows the dimension as it
// will be created.
void TGeoLinearDimensionCreator::DrawOperation(IGraphics& View) {
  if (FClickedPoints->Count() < 2) {
    TGeoDraggableCreator::DrawOperation(View);
    return;
  }
  DrawLinearDimension(AnnotationClicked(*FClickedPoints, 0), AnnotationClicked(*FClickedPoints, 1), View);
}

void TGeoLinearDimensionCreator::UndrawOperation(IGraphics& View) { DrawOperation(View); }

void TGeoLinearDimensionCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  AStatus = csSuccess;
  // Without a list or with too few points nothing is created, though the status set above still
  // ends the operation as a success.
  if (FOwner == nullptr || FClickedPoints->Count() < 2) return;
  auto Dimension = std::make_unique<TGeoLinearDimension>();
  Dimension->P1()->Assign(*FClickedPoints->GetPoint(0));
  Dimension->P2()->Assign(*FClickedPoints->GetPoint(1));
  Dimension->GeometryChange(false);
  // The list takes ownership here, so drawing has to go through the pointer that Add returns;
  // Dimension itself is empty after the move.
  FOwner->Add(std::move(Dimension))->Draw();
}

// ---------------------------------------------------------------------------------------------
// Angular dimension

TAngleDimensionLayout AngleDimensionLayout(const TMVector& A, const TMVector& B, const TMVector& C, IGraphics& View) {
  TAngleDimensionLayout Layout;
  Layout.Arc = ArcFromCentreAndTwoPoints(B, C, A);
  // The sweep of the arc in degrees, from angles in radians. If it is not finite, as degenerate
  // legs may cause, the text falls back to 0.00.
  const double Degrees = (Layout.Arc.EndAngle - Layout.Arc.StartAngle) * 180 / M_PI;
  Layout.Text = AnnotationNumberText(std::isfinite(Degrees) ? Degrees : 0, 2) + "\u00B0";
  // The world length of 40 pixels along each leg; a leg whose end projects onto the vertex's
  // pixel has no estimate and takes the other's, and with neither there is no arc.
  const TPoint SA = View.WorldToScreen(A), SB = View.WorldToScreen(B), SC = View.WorldToScreen(C);
  const double DB = AnnotationScreenDistance(SA, SB), DC = AnnotationScreenDistance(SA, SC);
  const double LB = DistanceBetweenPoints(A, B), LC = DistanceBetweenPoints(A, C);
  double Radius = -1;
  // Scales the leg's world length by its length on the screen: a leg 2 long that covers 200 pixels
  // gives 40 * 2 / 200 = 0.4. The smaller estimate of the two legs is taken, so a foreshortened
  // leg with 1.2 does not enlarge the arc.
  if (DB > 0 && LB > 0) Radius = AngleDimensionArcPixels * LB / DB;
  if (DC > 0 && LC > 0) {
    const double K2 = AngleDimensionArcPixels * LC / DC;
    Radius = Radius < 0 ? K2 : std::min(Radius, K2);
  }
  // Besides a usable radius the arc needs a usable direction U. Callers must test HasArc before
  // drawing, since the radius is set to 0 without it.
  Layout.HasArc = Radius > 0 && std::isfinite(Radius) && std::isfinite(Layout.Arc.U.X) && vecmath::Len(Layout.Arc.U) > 0;
  Layout.Arc.Radius = Layout.HasArc ? Radius : 0;
  return Layout;
}

void DrawAngleDimension(const TMVector& A, const TMVector& B, const TMVector& C, IGraphics& View) {
  TAngleDimensionLayout Layout = AngleDimensionLayout(A, B, C, View);
  View.Line(A, B);
  View.Line(A, C);
  if (!Layout.HasArc) return;
  DrawArc(Layout.Arc, View);
  {
    TAnnotationTextState State(View);
    TextOutAligned(PointOnArc(Layout.Arc, 0.5), 0, View.TextHeight(Layout.Text), 1, 2, Layout.Text, View);
  }
  // The legs reach at least a little past the arc, also when an end lies inside it.
  Layout.Arc.Radius *= 1.1;
  // The radius was stretched after the arc and the text had been drawn, so this touches the legs
  // alone: an arc of radius 0.4 gets legs of at least 0.44.
  View.Line(A, PointOnArc(Layout.Arc, 0));
  View.Line(A, PointOnArc(Layout.Arc, 1));
}

TGeoAngularDimension::TGeoAngularDimension() : TGeoAnnotation(3) {}
TGeoAngularDimension::~TGeoAngularDimension() = default;

IGeometryEditFrame* TGeoAngularDimension::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TAnglularDimensionFrame", *this, AOwner);
}

void TGeoAngularDimension::DrawAnnotation(IGraphics& View) {
  // Point 0 is the vertex, points 1 and 2 are the ends of the legs; the creator's clicks come in
  // the same order.
  DrawAngleDimension(DefinitionVector(0), DefinitionVector(1), DefinitionVector(2), View);
}

TGeoAngularDimensionCreator::TGeoAngularDimensionCreator(TGeometryList* AList) : TGeoDraggableCreator(AList) {}

void TGeoAngularDimensionCreator::InitialiseOptions() {
  TGeoDraggableCreator::InitialiseOptions();
  FClickStyle = csThirdClick;
  FMinimumPointsStyle = 3;
}

void TGeoAngularDimensionCreator::DrawOperation(IGraphics& View) {
  const TPolyline& P = *FClickedPoints;
  // The preview grows with the clicks: one leg as a plain line with two points, the full dimension
  // with three.
  if (P.Count() >= 3)
    DrawAngleDimension(AnnotationClicked(P, 0), AnnotationClicked(P, 1), AnnotationClicked(P, 2), View);
  else if (P.Count() == 2)
    View.Line(AnnotationClicked(P, 0), AnnotationClicked(P, 1));
  else
    TGeoDraggableCreator::DrawOperation(View);
}

void TGeoAngularDimensionCreator::UndrawOperation(IGraphics& View) { DrawOperation(View); }

void TGeoAngularDimensionCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  AStatus = csSuccess;
  if (FOwner == nullptr || FClickedPoints->Count() < 3) return;
  auto Dimension = std::make_unique<TGeoAngularDimension>();
  for (int I = 0; I < 3; ++I) Dimension->GetDefinitionPoint(I)->Assign(*FClickedPoints->GetPoint(I));
  Dimension->GeometryChange(false);
  FOwner->Add(std::move(Dimension))->Draw();
}

// ---------------------------------------------------------------------------------------------
// Leader

void ExpandPointPlaceholders(const TMVector& Point, std::string& Text) {
  const std::string Values[3] = {AnnotationNumberText(Point.X, 3), AnnotationNumberText(Point.Y, 3),
                                 AnnotationNumberText(Point.Z, 3)};
  const char* Keys[3] = {"%X", "%Y", "%Z"};
  for (int K = 0; K < 3; ++K) {
    // Each pass looks again from where the last replacement ended, so a value holding the
    // characters of a placeholder is never expanded again.
    size_t From = 0;
    for (;;) {
      // The search runs on an upper-case copy, so "%x" counts as well, and the copy is made anew
      // because each replacement shifts the text. For X 1.5 in "at %X", the place is 3, "1.500"
      // goes in and the search goes on from 8.
      const size_t At = AnnotationUpper(Text).find(Keys[K], From);
      if (At == std::string::npos) break;
      Text.replace(At, 2, Values[K]);
      From = At + Values[K].size();
    }
  }
}

// Places the text beside P1, the text end, on the side facing away from P2. dx and dy are screen
// pixels, and the larger of the two decides between a place above or below and one at the side.
// The offsets returned are pixels from P1.
std::vector<TLeaderTextLine> LeaderTextLayout(const TPoint& P1, const TPoint& P2,
                                              const std::vector<std::string>& Lines, IGraphics& View) {
  std::vector<TLeaderTextLine> Result;
  const double dx = P1.X - P2.X, dy = P1.Y - P2.Y;
  if (Lines.size() == 1) {
    const double W = View.TextWidth(Lines[0]), H = View.TextHeight(Lines[0]);
    TLeaderTextLine L{Lines[0], 0, 0};
    if (std::fabs(dy) >= std::fabs(dx) && dy < 0) {
      L.DX = -W / 2;
      L.DY = H / 2;
    } else if (std::fabs(dy) >= std::fabs(dx) && dy > 0) {
      L.DX = -W / 2;
      L.DY = -H;
    } else if (std::fabs(dy) < std::fabs(dx) && dx < 0) {
      // The text is shifted by its full width and a gap of 5: a width of 80 gives -85, so it ends
      // short of the point.
      L.DX = -W - 5;
    } else if (std::fabs(dy) < std::fabs(dx) && dx > 0) {
      L.DX = 5;
    } else {
      // Reached just when both ends share a pixel: without a direction there is no side to choose,
      // and the leader gets no text.
      return Result;
    }
    Result.push_back(L);
    return Result;
  }
  if (Lines.empty()) return Result;
  double MaxW = 0, MaxH = 0;
  for (const std::string& S : Lines) {
    MaxW = std::max(MaxW, View.TextWidth(S));
    MaxH = std::max(MaxH, View.TextHeight(S));
  }
  const double N = static_cast<double>(Lines.size());
  // The widest and the highest line set the size of the whole block, so all rows have the same
  // pitch. Three lines of height 12 give 36 + 2 + 3 = 41.
  const double TotalH = N * MaxH + (N - 1) + MaxH / 4;
  double DX = 0, DY = 0;
  if (std::fabs(dy) > std::fabs(dx) && dy < 0) {
    DX = -MaxW / 2;
    DY = TotalH;
  } else if (std::fabs(dy) > std::fabs(dx) && dy > 0) {
    DX = -MaxW / 2;
    DY = -MaxH;
  } else if (std::fabs(dy) < std::fabs(dx) && dx < 0) {
    DX = -MaxW;
    DY = TotalH / 2;
  } else if (std::fabs(dy) < std::fabs(dx) && dx > 0) {
    DX = 5;
    DY = TotalH / 2;
  } else {
    return Result;
  }
  for (const std::string& S : Lines) {
    Result.push_back({S, DX, DY});
    // Rows are 1.25 line heights apart and share one DX. In the example of height 12 the rows for
    // dy < 0 sit at 41, 26 and 11.
    DY -= MaxH + MaxH / 4;
  }
  return Result;
}

void DrawLeaderText(const TMVector& P1, const TMVector& P2, const std::vector<std::string>& Lines, IGraphics& View) {
  const std::vector<TLeaderTextLine> Layout = LeaderTextLayout(View.WorldToScreen(P1), View.WorldToScreen(P2), Lines, View);
  if (!Layout.empty()) {
    TAnnotationTextState State(View);
    for (const TLeaderTextLine& L : Layout) TextOutAligned(P1, L.DX, L.DY, 0, 2, L.Text, View);
  }
  // Drawn for an empty layout as well, so a leader without text still shows its line.
  DrawDimensionLine(View, P1, P2, TGeoLinearDimension::ArrowSize);
}

void DrawLeaderLine(const TMVector& P1, const TMVector& P2, const std::string& Text, IGraphics& View) {
  // A list of one element, so the layout takes its branch for a single line.
  DrawLeaderText(P1, P2, std::vector<std::string>{Text}, View);
}

TGeoLeader::TGeoLeader() : TGeoAnnotation(2), FText{DefaultText} {}
TGeoLeader::~TGeoLeader() = default;

void TGeoLeader::SetText(const std::vector<std::string>& ALines) {
  FText = ALines;
  CompileText();
}

void TGeoLeader::EditText(const std::vector<std::string>& ALines) {
  // Undraw has to see the old compiled text, as it draws from it; SetText makes the same change
  // without touching the view.
  Undraw();
  FText = ALines;
  CompileText();
  Draw();
}

// Derives the lines shown from FText, which keeps its placeholders, so "%X" can be filled in again
// whenever the tip moves. The loop works on copies of the lines for that reason.
void TGeoLeader::CompileText() {
  FCompiledText.clear();
  const TMVector Tip = DefinitionVector(0);
  for (std::string Line : FText) {
    ExpandPointPlaceholders(Tip, Line);
    FCompiledText.push_back(std::move(Line));
  }
}

IGeometryEditFrame* TGeoLeader::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TLeaderFrame", *this, AOwner);
}

void TGeoLeader::Assign(const TGeometry& AGeometry) {
  TGeoAnnotation::Assign(AGeometry);
  // Just the source lines are taken over; the compiled ones depend on the tip and are built by
  // CompileText.
  if (const auto* Source = dynamic_cast<const TGeoLeader*>(&AGeometry)) FText = Source->FText;
}

void TGeoLeader::DoEdit(const TPoint& Screen, const TMVector& World, const TMVector& dWorld, TShiftState Shift,
                        IGraphics& View) {
  TGeoAnnotation::DoEdit(Screen, World, dWorld, Shift, View);
  // Brings the coordinates in the text up to date with the tip during the drag, not just at its
  // end.
  CompileText();
}

void TGeoLeader::DrawAnnotation(IGraphics& View) {
  // The drawing function wants the text end first and the tip second, the reverse of the
  // definition order.
  DrawLeaderText(DefinitionVector(1), DefinitionVector(0), FCompiledText, View);
}

void TGeoLeader::SaveText(std::ostream& F) {
  WriteGeoLine(F, Format("Count=%d", static_cast<int>(FText.size())));
  // Writes the lines with their placeholders, not the coordinates they stand for at the moment.
  for (const std::string& Line : FText) WriteGeoLine(F, Line);
}

void TGeoLeader::LoadText(std::istream& F) {
  FText.clear();
  FCompiledText.clear();
  std::string Line;
  if (!ReadGeoLine(F, Line)) throw EReadError("TLeaderText.Load - The line count is missing at the end of the file");
  // Takes what follows the equals sign, or the whole line when there is none, so "Count=2" and "2"
  // both announce two lines.
  const size_t Equals = Line.find('=');
  const std::string Value = Equals == std::string::npos ? Line : Line.substr(Equals + 1);
  const int Count = StrToInt(Trim(Value));
  // A count that cannot be right would take the following blocks for text.
  if (Count < 0) throw EReadError(Format("TLeaderText.Load - Invalid line count in line \"%s\"", Trim(Line)));
  std::string Text;
  for (int I = 0; I < Count; ++I) {
    // Exactly Count lines are read whatever they hold, so an empty line or one that looks like a
    // block name stays text. The message gives the number announced and the number found.
    if (!ReadGeoLine(F, Text))
      throw EReadError(Format("TLeaderText.Load - %d text lines announced in line \"%s\", the file ends after %d",
                              Count, Trim(Line), I));
    FText.push_back(Text);
  }
}

void TGeoLeader::DoUpdate() {
  TGeoAnnotation::DoUpdate();
  CompileText();
}

TGeoLeaderCreator::TGeoLeaderCreator(TGeometryList* AList) : TGeoDraggableCreator(AList) {}

void TGeoLeaderCreator::InitialiseOptions() {
  TGeoDraggableCreator::InitialiseOptions();
  FClickStyle = csSecondClick;
}

void TGeoLeaderCreator::DrawOperation(IGraphics& View) {
  if (FClickedPoints->Count() < 2) {
    TGeoDraggableCreator::DrawOperation(View);
    return;
  }
  // The first click is the tip, and its coordinates go into the sample text; the second is where
  // the text stands.
  const TMVector Tip = AnnotationClicked(*FClickedPoints, 0);
  const std::string Text = "Some Text at (" + AnnotationNumberText(Tip.X, 3) + ", " + AnnotationNumberText(Tip.Y, 3) +
                           ", " + AnnotationNumberText(Tip.Z, 3) + ")";
  DrawLeaderLine(AnnotationClicked(*FClickedPoints, 1), Tip, Text, View);
}

void TGeoLeaderCreator::UndrawOperation(IGraphics& View) { DrawOperation(View); }

void TGeoLeaderCreator::PerformAction(TShiftState, TGeoDraggableCreateStatus& AStatus) {
  AStatus = csSuccess;
  if (FOwner == nullptr || FClickedPoints->Count() < 2) return;
  auto Leader = std::make_unique<TGeoLeader>();
  Leader->StartPoint()->Assign(*FClickedPoints->GetPoint(0));
  Leader->EndPoint()->Assign(*FClickedPoints->GetPoint(1));
  Leader->GeometryChange(false);
  FOwner->Add(std::move(Leader))->Draw();
}

} // namespace hulvane
