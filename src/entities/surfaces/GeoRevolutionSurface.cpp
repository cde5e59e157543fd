/*
 * Revolves a curve about an axis, both for an entity that keeps a reference to its curve and for
 * the operation that previews and creates such entities. Both pass their settings to
 * BuildRevolutionForm, which gets the line from RevolutionAxis and makes a B-spline surface or a
 * mesh, depending on the form the curve has. The entity's BuildSurface also refreshes the two axis
 * points that drawing, picking and dragging work on. Dragging them switches the axis to soPoints.
 * Save and Load pass the settings as lines in one fixed order.
 */
#include "entities/surfaces/GeoRevolutionSurface.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <istream>
#include <numbers>
#include <ostream>

#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "kernel/BSpline.h"
#include "kernel/BSplineSurfaceConstruction.h"
#include "kernel/Curve.h"
#include "kernel/MeshConstruction.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// The position in this table is the numeric option value, so its order must follow the
// enumeration. The names are also written to files by Save, and a renamed one would no longer be
// recognised on loading.
constexpr const char* RevolutionOptionNames[] = {"soZAxis", "soXAxis", "soYAxis", "soEndPoints", "soPoints"};

class TGeoRevolutionSurfaceClass : public TGeometryClassOf<TGeoRevolutionSurface> {
public:
  std::string DataClassName() const override { return TGeoRevolutionSurface::DataClass; }
  int IconIndex() const override { return TGeoRevolutionSurface::Icon; }

  // Only starts the interactive operation; the entity itself is made later by
  // CreateDynamicSurface, once there is a preview.
  void CreateEntity(TGeometryList& AGeometryList) const override {
    InstallReferencedSurfaceOperation(AGeometryList, CreateOperation<TGeoCreateRevolutionSurface>(&AGeometryList));
  }

  // No item of its own in the selection's menu: it is created from the command.
  void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const override {
    PopUpSurfaceMenu(*this, SubMenu, GeoList);
  }

  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    // A partial match does not count, and Return is called only after the operation has been
    // installed.
    if (ACommand.Match("cmdCreateTGeoRevolvedSurface") == cmMatchAll) {
      CreateEntity(GeoList);
      ACommand.Return();
    }
  }
};

// The first and last point of the curve: those of its B-spline form (its control points) when it
// has one, else of its polyline form. False when the curve has neither or no points.
bool RevolutionCurveEnds(TGeometry& ACurve, TMVector& AFirst, TMVector& ALast) {
  std::unique_ptr<TRPoints> Points;
  // The B-spline form is asked for first, as in BuildRevolutionForm, so the ends belong to the
  // same form that is revolved.
  if (ACurve.Style().Contains(gsHasBSpline))
    Points = CurveBSplineForm(ACurve);
  else if (ACurve.Style().Contains(gsHasPolyline))
    Points = CurvePolylineForm(ACurve);
  if (!Points || Points->Count() == 0) return false;
  AFirst = {Points->First()->X, Points->First()->Y, Points->First()->Z};
  ALast = {Points->Last()->X, Points->Last()->Y, Points->Last()->Z};
  return true;
}

// Below this length an axis has no direction.
constexpr double RevolutionAxisTolerance = 1e-12;

} // namespace

std::string RevolutionOptionName(TGeoRevolutionOptions Value) {
  // A value above soPoints is read as soPoints, which keeps the index inside the table.
  return RevolutionOptionNames[std::min<int>(Value, soPoints)];
}

// Case and surrounding blanks are ignored and the "so" prefix may be left out: " xaxis " becomes
// "XAXIS", which equals "SOXAXIS" without its first two letters. Without a match Value stays as it
// was, and Load relies on that for its default.
bool TextToRevolutionOption(const std::string& Text, TGeoRevolutionOptions& Value) {
  std::string Key = Trim(Text);
  std::transform(Key.begin(), Key.end(), Key.begin(), [](unsigned char C) { return char(std::toupper(C)); });
  for (int I = 0; I <= soPoints; ++I) {
    std::string Name = RevolutionOptionNames[I];
    std::transform(Name.begin(), Name.end(), Name.begin(), [](unsigned char C) { return char(std::toupper(C)); });
    if (Key == Name || Key == Name.substr(2)) {
      Value = static_cast<TGeoRevolutionOptions>(I);
      return true;
    }
  }
  return false;
}

// On success the direction has unit length; on false AAxis is not written. The curve matters only
// for soEndPoints, so the other options accept a null curve.
bool RevolutionAxis(TGeometry* ACurve, const TRevolutionSettings& ASettings, TMVectorLine& AAxis) {
  switch (ASettings.Options) {
  case soZAxis: AAxis = {{0, 0, 0}, {0, 0, 1}}; return true;
  case soXAxis: AAxis = {{0, 0, 0}, {1, 0, 0}}; return true;
  case soYAxis: AAxis = {{0, 0, 0}, {0, 1, 0}}; return true;
  case soEndPoints: {
    TMVector First, Last;
    if (ACurve == nullptr || !RevolutionCurveEnds(*ACurve, First, Last)) return false;
    // The axis runs from the first curve point to the last and is based at the last. A closed
    // curve, whose ends coincide, has no such axis.
    const TMVector D = VectorSubtract(Last, First);
    if (D.Length() <= RevolutionAxisTolerance) return false;
    AAxis = {Last, D.Normalised()};
    return true;
  }
  case soPoints: {
    // The direction goes from the second point to the first: points (0,0,5) and (0,0,1) give +Z.
    // Exchanging the points therefore reverses the sense of a partial revolution.
    const TMVector D = VectorSubtract(ASettings.Points[0], ASettings.Points[1]);
    if (D.Length() <= RevolutionAxisTolerance) return false;
    AAxis = {ASettings.Points[0], D.Normalised()};
    return true;
  }
  }
  return false;
}

// AForm is left untouched when there is no curve, no usable axis or neither curve form, so callers
// must test it for being empty. A curve with both forms is revolved as a B-spline.
void BuildRevolutionForm(TGeometry* ACurve, const TRevolutionSettings& ASettings, TReferencedSurfaceForm& AForm) {
  if (ACurve == nullptr) return;
  TMVectorLine Axis;
  // An axis without direction (curve ends or axis points that coincide) gives no surface.
  if (!RevolutionAxis(ACurve, ASettings, Axis)) return;
  if (HasCurveStyle(ACurve, gsHasBSpline)) {
    const auto Spline = CurveBSplineForm(*ACurve);
    // The B-spline builder turns the curve the other way about its axis than the mesh builder;
    // about the reversed axis it turns it the mesh's way (right-handed about the entity's axis), so
    // a profile revolves to the same side whether it is a B-spline or a polyline.
    const TMVectorLine BSplineAxis{Axis.Base, VectorNegate(Axis.Direction)};
    AForm.Surface = ASettings.FullRevolution ? FullSurfaceOfRevolution(*Spline, BSplineAxis)
                                             : SurfaceOfRevolution(*Spline, BSplineAxis, ASettings.Angle);
  } else if (HasCurveStyle(ACurve, gsHasPolyline)) {
    const auto Line = CurvePolylineForm(*ACurve);
    // The stored setting may be out of range, since the setters take any number; it is limited
    // here for the build alone. A setting of 0 is built with 1 step and still reads 0 afterwards.
    const int Steps = std::clamp(ASettings.Segments, 1, MaxReferencedSurfaceRows - 1);
    AForm.Mesh = ASettings.FullRevolution ? RevolutionMesh(*Line, Axis, Steps)
                                          : PartialRevolutionMesh(*Line, Axis, Steps, ASettings.Angle);
  }
}

const TGeometryClassDescriptor& GeoRevolutionSurfaceClass() {
  static const TGeoRevolutionSurfaceClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoRevolutionSurface::GeometryClass() const { return GeoRevolutionSurfaceClass(); }

// ---------------------------------------------------------------------------------------------
// TGeoRevolutionSurface

TGeoRevolutionSurface::TGeoRevolutionSurface() : FCurve(std::make_unique<TGeometryReference>(this)) {
  // The emptied reference stays: the entity keeps its settings without a surface.
  InstallReferenceHandlers(*FCurve, [this](TGeometry*, TGeometryReference*) { ModifyUndo(); });
}

// The handlers are cleared before the reference is released, so that nothing it does while going
// away can call into an entity that is already being destroyed.
TGeoRevolutionSurface::~TGeoRevolutionSurface() {
  FCurve->OnInvalidating = nullptr;
  FCurve->OnDeleting = nullptr;
  FCurve->OnEditUpdate = nullptr;
  FCurve.reset();
}

TGeometry* TGeoRevolutionSurface::GetChildren(int) const { return FCurve->Geometry(); }

// The segment count acts only on the mesh branch of BuildRevolutionForm, so a curve with a
// B-spline form has no use for it.
bool TGeoRevolutionSurface::HasSegments() {
  TGeometry* Curve = FCurve->Geometry();
  return Curve != nullptr && !Curve->Style().Contains(gsHasBSpline);
}

void TGeoRevolutionSurface::BuildSurface(TReferencedSurfaceForm& AForm) {
  TGeometry* Curve = FCurve->Geometry();
  BuildRevolutionForm(Curve, FSettings, AForm);
  // With any other axis the axis points show the part of the axis the curve spans.
  TMVectorLine Axis;
  TMVector First, Last;
  // With soPoints the points are the input and must not be overwritten by the build. An empty form
  // is also left out, so a missing curve is never dereferenced here and the last points stay.
  if (AForm.Empty() || FSettings.Options == soPoints || !RevolutionAxis(Curve, FSettings, Axis) ||
      !RevolutionCurveEnds(*Curve, First, Last))
    return;
  // Each point is the foot of the perpendicular from a curve end. About the Z axis, a curve from
  // (3,0,1) to (2,0,5) gives (0,0,1) and (0,0,5).
  FSettings.Points[0] = PointOnLineClosestToPoint(Axis, First);
  FSettings.Points[1] = PointOnLineClosestToPoint(Axis, Last);
}

// ModifyUndo has to come before the assignment, while the old settings are still in place. The
// single-value setters work on a copy and come through here, so each real change makes one such
// call and an unchanged value none.
void TGeoRevolutionSurface::SetSettings(const TRevolutionSettings& Value) {
  ModifyUndo();
  FSettings = Value;
  Invalidate();
  Redraw();
}

void TGeoRevolutionSurface::SetOptions(TGeoRevolutionOptions Value) {
  if (Value == FSettings.Options) return;
  TRevolutionSettings S = FSettings;
  S.Options = Value;
  SetSettings(S);
}

void TGeoRevolutionSurface::SetFullRevolution(bool Value) {
  if (Value == FSettings.FullRevolution) return;
  TRevolutionSettings S = FSettings;
  S.FullRevolution = Value;
  // A full revolution overwrites the angle, so an earlier 90 degrees is lost. Switching back to a
  // partial one starts from a whole turn until SetAngle is called.
  if (Value) S.Angle = 2 * std::numbers::pi;
  SetSettings(S);
}

// The angle is in radians; only the file holds degrees.
void TGeoRevolutionSurface::SetAngle(double Value) {
  if (Value == FSettings.Angle) return;
  TRevolutionSettings S = FSettings;
  S.Angle = Value;
  SetSettings(S);
}

void TGeoRevolutionSurface::SetSegments(int Value) {
  if (Value == FSettings.Segments) return;
  TRevolutionSettings S = FSettings;
  S.Segments = Value;
  SetSettings(S);
}

void TGeoRevolutionSurface::SetAxisCoordinate(int AIndex, int ACoordinate, double Value) {
  ModifyUndo();
  // The mask keeps the index at 0 or 1 whatever is passed, and a coordinate other than 0 or 1
  // means Z.
  TMVector& P = FSettings.Points[AIndex & 1];
  (ACoordinate == 0 ? P.X : ACoordinate == 1 ? P.Y : P.Z) = Value;
  GeometryChange(true);
  Redraw();
}

// The offset counts from the start positions, not from the last step: a point starting at X 1 with
// offsets 2 and then 3 ends at 4, not 6.
void TGeoRevolutionSurface::DragAxisPoints(const std::array<bool, 2>& AMoved, const std::array<TMVector, 2>& AStart,
                                           const TMVector& AOffset) {
  for (int I = 0; I < 2; ++I)
    if (AMoved[I]) FSettings.Points[I] = {AStart[I].X + AOffset.X, AStart[I].Y + AOffset.Y, AStart[I].Z + AOffset.Z};
  // Must be set before the surface is regenerated, because with another option BuildSurface would
  // put the dragged points back on the old axis.
  FSettings.Options = soPoints;
  if (OnPointsDragged) OnPointsDragged();
  RegenerateSurface();
  GeometryChange(true);
}

// The handles are copies refreshed from the settings on each call, so writing coordinates to the
// returned point does not move the axis. Only the Selected flag lives in the handle itself.
// Outside editing there are no points.
TRPoint* TGeoRevolutionSurface::GetPointObject(int Index) const {
  if (!Editing() || Index < 0 || Index > 1) return nullptr;
  TRPoint& P = FAxisHandles[Index];
  P.X = FSettings.Points[Index].X;
  P.Y = FSettings.Points[Index].Y;
  P.Z = FSettings.Points[Index].Z;
  return &P;
}

void TGeoRevolutionSurface::SelectNone() {
  for (TRPoint& P : FAxisHandles) P.Selected = false;
  TBase::SelectNone();
}

void TGeoRevolutionSurface::SelectAxisPoints(const std::array<bool, 2>& ASelected) {
  if (!Editing()) return;
  // An unchanged selection returns early and saves a redraw.
  if (FAxisHandles[0].Selected == ASelected[0] && FAxisHandles[1].Selected == ASelected[1]) return;
  for (int I = 0; I < 2; ++I) FAxisHandles[I].Selected = ASelected[I];
  Redraw();
}

void TGeoRevolutionSurface::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  // DoEdit adds its offset to this copy, and without it does nothing; EndEdit drops it again.
  FEditPoints = FSettings.Points;
}

void TGeoRevolutionSurface::DoEdit(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, IGraphics&) {
  if (!FEditPoints) return;
  const std::array<bool, 2> Moved{FAxisHandles[0].Selected, FAxisHandles[1].Selected};
  if (!Moved[0] && !Moved[1]) return;
  DragAxisPoints(Moved, *FEditPoints, dWorld);
}

void TGeoRevolutionSurface::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FEditPoints.reset();
}

// Call only while editing, since GetPointObject returns null otherwise and the result is used
// unchecked. Without AColored the view's current line colour is kept, as UnDraw needs.
void TGeoRevolutionSurface::DrawAxis(IGraphics& View, bool AColored) {
  TGeometryColors& C = Colors();
  if (AColored) View.SetLineColor(C.ControlColor());
  View.Line(FSettings.Points[0], FSettings.Points[1]);
  for (int I = 0; I < 2; ++I) {
    TRPoint* P = GetPointObject(I);
    if (AColored) View.SetLineColor(P->Selected ? C.SelectColor() : C.ControlColor());
    View.EditHandle(*P, eiCircle);
  }
}

void TGeoRevolutionSurface::Draw(IGraphics& View) {
  TBase::Draw(View);
  if (Editing()) DrawAxis(View, true);
}

void TGeoRevolutionSurface::UnDraw(IGraphics& View) {
  TBase::UnDraw(View);
  if (Editing()) DrawAxis(View, false);
}

IGeometryEditFrame* TGeoRevolutionSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TRevolutionSurfaceFrame", *this, AOwner);
}

void TGeoRevolutionSurface::Assign(const TGeometry& AGeometry) {
  TBase::Assign(AGeometry);
  const auto* Other = dynamic_cast<const TGeoRevolutionSurface*>(&AGeometry);
  // A source of another class passes on only what the base copies; curve and settings stay.
  if (Other == nullptr) return;
  FCurve->Assign(*Other->FCurve);
  FSettings = Other->FSettings;
}

// Load reads these lines by position and not by key, so a line added, dropped or moved here needs
// the same change there.
void TGeoRevolutionSurface::Save(std::ostream& F) {
  WriteGeoLine(F, std::string("[") + DataClass + "]");
  WriteGeoLine(F, "Curve=" + FCurve->Name());
  WriteGeoLine(F, "Options=" + RevolutionOptionName(FSettings.Options));
  WriteGeoLine(F, std::string("FullRevolution=") + (FSettings.FullRevolution ? "TRUE" : "FALSE"));
  // Degrees with one decimal, so the angle is rounded: 1 radian is written as 57.3 and comes back
  // as about 1.00007.
  WriteGeoLine(F, Format("Angle=%0.1f", FSettings.Angle / std::numbers::pi * 180));
  WriteGeoLine(F, "Segments=" + std::to_string(FSettings.Segments));
  // The other options derive their points from the curve when the surface is built, so the points
  // are not written for them.
  if (FSettings.Options == soPoints)
    for (int I = 0; I < 2; ++I) {
      const TMVector& P = FSettings.Points[I];
      WriteGeoLine(F, Format("Point%d=(%0.4f,%0.4f,%0.4f)", I + 1, P.X, P.Y, P.Z));
    }
  SaveDisplayKeys(F);
  WriteGeoLine(F, "");
}

namespace {

// The three coordinates inside the last brackets of the line ("(x,y,z)"); missing fields read 0.
TMVector RevolutionPointFromLine(const std::string& ALine) {
  // Without an opening bracket the whole line is split at its commas. "Point1=(4,5)" gives
  // (4,5,0).
  std::string Inside = ALine;
  const size_t Open = ALine.rfind('(');
  if (Open != std::string::npos) {
    const size_t Close = ALine.find(')', Open);
    Inside = ALine.substr(Open + 1, Close == std::string::npos ? std::string::npos : Close - Open - 1);
  }
  double C[3] = {0, 0, 0};
  size_t Start = 0;
  for (int I = 0; I < 3 && Start <= Inside.size(); ++I) {
    const size_t Comma = Inside.find(',', Start);
    C[I] = TextToFloat(Trim(Inside.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start)));
    if (Comma == std::string::npos) break;
    Start = Comma + 1;
  }
  return {C[0], C[1], C[2]};
}

} // namespace

// Starts at the curve line, so the bracketed class line must have been read already.
void TGeoRevolutionSurface::Load(std::istream& F) {
  std::string Line;
  ReadGeoLine(F, Line);
  FCurve->SetName(ReferencedLineValue(Line));
  ReadGeoLine(F, Line);
  // A name that matches no option keeps the default axis rather than leaving it undefined.
  TGeoRevolutionOptions Option = soZAxis;
  TextToRevolutionOption(ReferencedLineValue(Line), Option);
  FSettings.Options = Option;
  ReadGeoLine(F, Line);
  std::string Upper = Line;
  std::transform(Upper.begin(), Upper.end(), Upper.begin(), [](unsigned char C) { return char(std::toupper(C)); });
  FSettings.FullRevolution = Upper.find("TRUE") != std::string::npos;
  ReadGeoLine(F, Line);
  FSettings.Angle = TextToFloat(ReferencedLineValue(Line)) / 180 * std::numbers::pi;
  ReadGeoLine(F, Line);
  FSettings.Segments = StrToInt(ReferencedLineValue(Line));
  // The option read above decides whether two point lines follow; reading them for another option
  // would swallow the display keys.
  if (FSettings.Options == soPoints)
    for (int I = 0; I < 2; ++I) {
      ReadGeoLine(F, Line);
      FSettings.Points[I] = RevolutionPointFromLine(Line);
    }
  LoadDisplayKeys(F, {});
  RejectSelfReferences({FCurve.get()});
  GeometryChange(false);
}

// ---------------------------------------------------------------------------------------------
// TGeoCreateRevolutionSurface

TGeoCreateRevolutionSurface::TGeoCreateRevolutionSurface(TGeometryList* AList) : TGeoCreateTwoCurveSurface(AList) {}

bool TGeoCreateRevolutionSurface::HasSegments() const {
  return FCurve1 != nullptr && !FCurve1->Style().Contains(gsHasBSpline);
}

void TGeoCreateRevolutionSurface::RegeneratePreview() {
  // Uses the same builder as the entity, so the preview and the created surface agree for equal
  // settings.
  BuildReferencedForm(FPreview, [this](TReferencedSurfaceForm& AForm) { BuildRevolutionForm(FCurve1, FSettings, AForm); });
}

void TGeoCreateRevolutionSurface::SetSettings(const TRevolutionSettings& Value) {
  FSettings = Value;
  RegeneratePreview();
  RedrawList();
  UpdateFrame();
}

void TGeoCreateRevolutionSurface::SetOptions(TGeoRevolutionOptions Value) {
  // Axis points cannot be chosen here; CreateDynamicSurface hands over the option but no points.
  if (Value == soPoints || Value == FSettings.Options) return;
  TRevolutionSettings S = FSettings;
  S.Options = Value;
  SetSettings(S);
}

void TGeoCreateRevolutionSurface::SetFullRevolution(bool Value) {
  if (Value == FSettings.FullRevolution) return;
  TRevolutionSettings S = FSettings;
  S.FullRevolution = Value;
  if (Value) S.Angle = 2 * std::numbers::pi;
  SetSettings(S);
}

void TGeoCreateRevolutionSurface::SetAngle(double Value) {
  if (Value == FSettings.Angle) return;
  TRevolutionSettings S = FSettings;
  S.Angle = Value;
  SetSettings(S);
}

void TGeoCreateRevolutionSurface::SetSegments(int Value) {
  if (Value == FSettings.Segments) return;
  FSettings.Segments = Value;
  // A B-spline preview does not depend on the segments, so only a mesh is rebuilt; the frame is
  // updated either way.
  if (FPreview.Mesh) {
    RegeneratePreview();
    RedrawList();
  }
  UpdateFrame();
}

TGeometry* TGeoCreateRevolutionSurface::CreateDynamicSurface() {
  if (!HasPreview() || FOwner == nullptr) return nullptr;
  NameUnnamedCurves();
  auto Entity = std::make_unique<TGeoRevolutionSurface>();
  Entity->Curve().SetGeometry(FCurve1);
  Entity->SetOptions(FSettings.Options);
  Entity->SetFullRevolution(FSettings.FullRevolution);
  // Must follow SetFullRevolution, which puts the angle at a whole turn when it switches a full
  // revolution on.
  Entity->SetAngle(FSettings.Angle);
  Entity->SetSegments(FSettings.Segments);
  return AddCreated(std::move(Entity), true, dfrReset);
}

IGeometryEditFrame* TGeoCreateRevolutionSurface::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCreateRevolutionSurfaceFrame", *this, AOwner);
}

} // namespace hulvane
