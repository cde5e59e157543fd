/*
 * Edits, draws help for, saves and evaluates a curve held as a list of control points in
 * FPolyline. Editing calls mostly take an undo step, change the points, then report through
 * GeometryChange; the drawn form lives separately in FRepresentation, and snapping to the curve
 * uses it. A drag runs BeginEdit, DoEdit, EndEdit around the copy in FEditPoly. Adding a point
 * starts with GetAddIndex, whose index and FWorldPoint come from PickPolylineSegmentPoint, and
 * ends in AddPoint. The row methods at the end serve a grid with rows counted from 1.
 */
#include "entities/curves/GeoCustomPLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "entities/curves/GeoPline.h"
#include "foundation/Exception.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSpline.h"
#include "kernel/PolylineAlgorithms.h"
#include "kernel/PolylineResampling.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometrySnapInfo.h"

namespace hulvane {

namespace {

// Two ends closer than this in every coordinate count as one point.
constexpr double CustomPLineCoincidence = 1e-4;

bool CustomPLinePointsCoincide(const TRPoint& A, const TRPoint& B) {
  return std::fabs(A.X - B.X) <= CustomPLineCoincidence && std::fabs(A.Y - B.Y) <= CustomPLineCoincidence &&
         std::fabs(A.Z - B.Z) <= CustomPLineCoincidence;
}

TMVector CustomPLineVector(const TRPoint& P) { return TMVector{P.X, P.Y, P.Z}; }

// The point of the line nearest to P.
TMVector CustomPLineNearestOnLine(const TMVectorLine& Line, const TMVector& P) {
  const TMVector D = Line.Direction;
  const double DD = D.X * D.X + D.Y * D.Y + D.Z * D.Z;
  // A line without direction has no parameter to solve for, and dividing by DD would fail, so its
  // base stands for the whole line.
  if (DD <= 0) return Line.Base;
  const double T = ((P.X - Line.Base.X) * D.X + (P.Y - Line.Base.Y) * D.Y + (P.Z - Line.Base.Z) * D.Z) / DD;
  return TMVector{Line.Base.X + T * D.X, Line.Base.Y + T * D.Y, Line.Base.Z + T * D.Z};
}

// The point of the ray at its closest approach to the segment; beyond an end of the segment the
// point of the ray nearest to that end; a ray parallel to the segment crosses the plane through
// the segment's midpoint normal to it.
TMVector CustomPLineRayOnSegment(const TMVectorLine& Ray, const TMVector& A, const TMVector& B) {
  const TMVector U = Ray.Direction;
  const TMVector V{B.X - A.X, B.Y - A.Y, B.Z - A.Z};
  const TMVector W{Ray.Base.X - A.X, Ray.Base.Y - A.Y, Ray.Base.Z - A.Z};
  const double a = U.X * U.X + U.Y * U.Y + U.Z * U.Z;
  const double b = U.X * V.X + U.Y * V.Y + U.Z * V.Z;
  const double c = V.X * V.X + V.Y * V.Y + V.Z * V.Z;
  const double d = U.X * W.X + U.Y * W.Y + U.Z * W.Z;
  const double e = V.X * W.X + V.Y * W.Y + V.Z * W.Z;
  // This is a * c times the squared sine of the angle between ray and segment, so it vanishes when
  // they are parallel. The test below is relative to a * c, which keeps it independent of the
  // lengths; 1e-12 corresponds to a sine of 1e-6.
  const double Denominator = a * c - b * b;
  // A ray without direction or a segment without length has no closest pair to solve for; the
  // nearest point to A still has a meaning.
  if (a <= 0 || c <= 0) return CustomPLineNearestOnLine(Ray, A);
  if (std::fabs(Denominator) <= 1e-12 * a * c) {
    const TMVector M{(A.X + B.X) / 2, (A.Y + B.Y) / 2, (A.Z + B.Z) / 2};
    const double Along = U.X * V.X + U.Y * V.Y + U.Z * V.Z;
    if (std::fabs(Along) <= 0) return Ray.Base;
    // Solves (Base + T * U - M) · V = 0, the plane through the midpoint. Any point of a parallel
    // ray is equally near to the segment's line, so the midpoint picks one that lies beside the
    // segment.
    const double T = ((M.X - Ray.Base.X) * V.X + (M.Y - Ray.Base.Y) * V.Y + (M.Z - Ray.Base.Z) * V.Z) / Along;
    return TMVector{Ray.Base.X + T * U.X, Ray.Base.Y + T * U.Y, Ray.Base.Z + T * U.Z};
  }
  // Example: base (1, 0, 5), direction (0, 0, -1), A (0, 1, 0), B (4, 1, 0) give a 1, b 0, c 16, d
  // -5, e 4. Then S is 4 / 16 = 0.25, inside the segment, T is 80 / 16 = 5, and the result is (1,
  // 0, 0) on the ray.
  const double S = (a * e - b * d) / Denominator; // parameter on the segment
  if (S < 0) return CustomPLineNearestOnLine(Ray, A);
  if (S > 1) return CustomPLineNearestOnLine(Ray, B);
  const double T = (b * e - c * d) / Denominator;
  return TMVector{Ray.Base.X + T * U.X, Ray.Base.Y + T * U.Y, Ray.Base.Z + T * U.Z};
}

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char outside ASCII can have.
std::string CustomPLineUpper(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  return S;
}

} // namespace

void PickPolylineSegmentPoint(const TPolyline& APolyline, const TPoint& ScreenPoint, IGraphics& View, int& Index,
                              TMVector& WorldPoint) {
  const int Count = APolyline.Count();
  if (Count < 2) return;
  // The nearest segment is sought in screen space, since the mouse is near a segment only as seen
  // in the view. Flat keeps the order of APolyline, so an index found in it also fits the real
  // points.
  TPolyline Flat;
  for (int I = 0; I < Count; ++I) {
    const TPoint S = View.WorldToScreen(CustomPLineVector(*APolyline.GetPoint(I)));
    Flat.Add(S.X, S.Y, 0);
  }
  TRPoint Mouse;
  Mouse.X = ScreenPoint.X;
  Mouse.Y = ScreenPoint.Y;
  const int I = Flat.NearestSegment(Mouse).Index;
  if (I < 0) return;
  const TRPoint* A;
  const TRPoint* B;
  if (I == 0) {
    A = APolyline.GetPoint(0);
    B = APolyline.GetPoint(1);
  } else if (I >= Count) {
    A = APolyline.GetPoint(Count - 2);
    B = APolyline.GetPoint(Count - 1);
  } else {
    A = APolyline.GetPoint(I - 1);
    B = APolyline.GetPoint(I);
  }
  const TMVectorLine Ray = View.MouseRay(ScreenPoint);
  // Ends this close give no dependable direction, so the ray is brought to the point itself
  // instead of to a segment.
  if (CustomPLinePointsCoincide(*A, *B))
    WorldPoint = CustomPLineNearestOnLine(Ray, CustomPLineVector(*A));
  else
    WorldPoint = CustomPLineRayOnSegment(Ray, CustomPLineVector(*A), CustomPLineVector(*B));
  Index = I;
}

// FPolyline stays null here; a descendant has to fill it before the methods that dereference it
// are called.
TGeoCustomPLine::TGeoCustomPLine() {
  FRepresentation = std::make_unique<TPolylineRepresentation>(this);
  TGeomStyles Styles = FStyle;
  Styles.Include(gsAddPoint);
  Styles.Include(gsIntersectPlanePoints);
  SetStyle(Styles);
  FEditMessage = EditHint;
}

TGeoCustomPLine::~TGeoCustomPLine() = default;

TObject* TGeoCustomPLine::GetData() const { return FPolyline.get(); }

// Each stage reads only what an earlier one has fetched: stage 0 touches just the address of the
// field, stage 1 follows the pointer, and later ones are passed on to the polyline, numbered from
// 0 again.
void TGeoCustomPLine::Prefetch(int Stage) const {
  TGeoDraggableCurve::Prefetch(Stage);
  if (Stage == 0)
    __builtin_prefetch(&FPolyline);
  else if (!FPolyline)
    return;
  else if (Stage == 1)
    __builtin_prefetch(FPolyline.get());
  else if (!UpdateSkipsPoints())
    FPolyline->TRPoints::Prefetch(Stage - 2);
}

bool TGeoCustomPLine::UpdateSkipsPoints() const {
  // The representation, fetched the stage before, already holds the box of the present points.
  return Invalidated() && FRepresentation && !FRepresentation->Invalidated();
}

// Counts control points during editing and points of the drawn form otherwise. GetPointObject
// chooses by the same condition, so an index below this count belongs to the same list; change
// both together.
int TGeoCustomPLine::GetNumPoints() const {
  if (Editing() || !FRepresentation) return FPolyline ? FPolyline->Count() : 0;
  return FRepresentation->Polyline().Count();
}

TRPoint* TGeoCustomPLine::GetPointObject(int Index) const {
  if (Editing() || !FRepresentation) return FPolyline->GetPoint(Index);
  return FRepresentation->Polyline().GetPoint(Index);
}

// Writes the class name of the data as the block heading, then its points, the entity's keys and
// an empty line. Load expects the stream just after the heading and reads the two parts in the
// same order.
void TGeoCustomPLine::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(FPolyline->ClassName()) + "]");
  std::ostringstream Block;
  FPolyline->WriteDataToFile(Block);
  // The kernel ends its lines in LF; the document's lines end in CR LF.
  F << GeoCRLFText(Block.str());
  WriteGeometryKeys(F, *this);
  WriteGeoLine(F, "");
}

void TGeoCustomPLine::Load(std::istream& F) {
  FPolyline->ReadDataFromFile(F);
  ReadGeometryKeys(F, *this);
  GeometryChange(false);
}

// Evaluates texts such as "fx(10).y": the part in brackets becomes the value, the first two
// letters choose the function, and the suffix chooses the coordinate returned. Case does not
// matter for function and suffix. Failures of any of these steps are thrown as Exception.
double TGeoCustomPLine::Expression(const std::string& AExpression) {
  const size_t Open = AExpression.find('(');
  if (Open == std::string::npos)
    throw Exception("TGeoCustomPline.Expression - Evaluation error, no argument in " + AExpression);
  const std::string Rest = AExpression.substr(Open + 1, 255);
  // The last bracket is taken so that brackets inside the argument survive: "FX(2*(3+1)).Y" leaves
  // "2*(3+1)" as the argument.
  const size_t Close = Rest.rfind(')');
  // A text without its closing bracket cannot be evaluated; it is not taken up to the end.
  if (Close == std::string::npos)
    throw Exception("TGeoCustomPline.Expression - Evaluation error, missing \")\" in " + AExpression);
  const std::string Argument = Rest.substr(0, Close);
  if (Argument.empty())
    throw Exception("TGeoCustomPline.Expression - Evaluation error, no argument in " + AExpression);
  double Value = 0;
  if (FOwner != nullptr) {
    Value = FOwner->Evaluate(Argument);
  } else {
    // Outside a document only a plain number can be the argument.
    char* End = nullptr;
    Value = std::strtod(Argument.c_str(), &End);
    // The first test catches a text where no number was read, the second one with something left
    // over, such as "10a".
    if (End == Argument.c_str() || *End != '\0')
      throw Exception("TGeoCustomPline.Expression - Evaluation error, bad argument in " + AExpression);
  }
  const std::string Upper = CustomPLineUpper(AExpression);
  std::unique_ptr<TRPoint> Point;
  // Searching backwards from position 0 can only match at the start, so this is a test for the
  // prefix.
  if (Upper.rfind("FX", 0) == 0)
    Point = FPolyline->Fx(Value);
  else if (Upper.rfind("FY", 0) == 0)
    Point = FPolyline->Fy(Value);
  else if (Upper.rfind("FZ", 0) == 0)
    Point = FPolyline->Fz(Value);
  else
    throw Exception("TGeoCustomPline.Expression - Correct Function component not found " + AExpression);
  if (!Point) throw Exception("Abscissa out of range (" + AExpression + ")");
  if (Upper.find(".X") != std::string::npos) return Point->X;
  if (Upper.find(".Y") != std::string::npos) return Point->Y;
  if (Upper.find(".Z") != std::string::npos) return Point->Z;
  throw Exception("TGeoCustomPline.Expression - Correct Coordinate component not found " + AExpression);
}

std::unique_ptr<TPolyline> TGeoCustomPLine::PlaneIntersectionPoints(const TMPlane& APlane) {
  return CurvePlaneIntersections(APlane, *FPolyline);
}

// Removes selected points while keeping at least two. The undo step and Undraw come before the
// first change, so they still see the old points. With four points, all selected, the first two go
// and the last two stay.
void TGeoCustomPLine::DeleteSelection() {
  if (!CanModifyPoints()) return;
  ModifyUndo();
  Undraw();
  // The length of a knot vector follows from the number of points, so knots set for the old count
  // would not fit the new one; the spline goes to open knots before points are removed.
  if (auto* Spline = dynamic_cast<TBSpline*>(FPolyline.get())) Spline->SetKnotType(ktOpen);
  // The earliest selected points go first; a curve keeps at least two points.
  while (FPolyline->Count() > 2) {
    int First = -1;
    // The search starts again after each deletion, because removing a point shifts the indices
    // behind it.
    for (int I = 0; I < FPolyline->Count(); ++I)
      if (FPolyline->GetPoint(I)->Selected) {
        First = I;
        break;
      }
    if (First < 0) break;
    FPolyline->Delete(First);
  }
  GeometryChange(true);
  Draw();
}

void TGeoCustomPLine::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  if (Options.Contains(stPoint) && !(Editing() && FState.Contains(gsAddingPoint)))
    for (int I = 0; I < FPolyline->Count(); ++I) {
      const TRPoint* P = FPolyline->GetPoint(I);
      // Selected points are the ones DoEdit moves; leaving them out keeps a dragged point from
      // snapping to itself.
      if (!P->Selected) ASnapInfo.AddSnapPoint(*P, stPoint, this);
    }
  // From here on the curve itself is the target. The nearest point on its drawn form serves twice:
  // as the curve snap point and to tell whether the mouse is close enough to look for plane
  // crossings.
  if (!Options.Contains(stCurve) && !Options.Contains(stPlaneIntersection)) return;
  if (!CurveSnapEnabled() || !FRepresentation) return;
  const TPolyline& Drawn = FRepresentation->Polyline();
  if (Drawn.Count() < 2) return;
  std::unique_ptr<TRPoint> Nearest = PolylinePointAtMouse(ASnapInfo.ScreenPoint(), Drawn, ASnapInfo.View());
  if (Options.Contains(stCurve)) ASnapInfo.AddSnapPoint(*Nearest, stCurve, this);
  const TPoint S = ASnapInfo.View().WorldToScreen(CustomPLineVector(*Nearest));
  const double Distance = std::hypot(double(S.X - ASnapInfo.ScreenPoint().X), double(S.Y - ASnapInfo.ScreenPoint().Y));
  // The distance is in screen units. Crossings with the planes are computed only when the mouse is
  // near the curve, and then from the control polyline object, not from the drawn points.
  if (Distance < ASnapInfo.MinSnapDistance() && Options.Contains(stPlaneIntersection)) {
    TMPlanes& Planes = ASnapInfo.IntersectionPlanes();
    for (int I = 0; I < Planes.Count(); ++I) {
      std::unique_ptr<TPolyline> Crossings = CurvePlaneIntersections(Planes.GetPlane(I), *FPolyline);
      // A plane may yield no list at all, which is skipped like an empty one.
      if (!Crossings) continue;
      for (int J = 0; J < Crossings->Count(); ++J)
        ASnapInfo.AddSnapPoint(*Crossings->GetPoint(J), stPlaneIntersection, this);
    }
  }
}

void TGeoCustomPLine::PreviewDraw(IGraphics& View) { FPolyline->DrawPolygon(View); }

IGeometryEditFrame* TGeoCustomPLine::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TPlineFrame", *this, AOwner);
}

// Offers the directions along the two segments that meet at the single selected point, besides the
// free vector. SelectedPointCount is 0 outside editing, so this does nothing then; a count of 1
// also guarantees that the search for N stops at a real point. An end point gets one direction
// only.
void TGeoCustomPLine::SelectEditDirections(TGeoEditDirections& EditDirections) {
  if (SelectedPointCount() != 1) return;
  int N = 0;
  while (N < FPolyline->Count() && !FPolyline->GetPoint(N)->Selected) ++N;
  EditDirections.Directions.Include(edVector);
  auto AddDirection = [&](const TRPoint& A, const TRPoint& B) {
    const TMVector D{B.X - A.X, B.Y - A.Y, B.Z - A.Z};
    const double Length = std::sqrt(D.X * D.X + D.Y * D.Y + D.Z * D.Z);
    // Coinciding neighbours give no direction and would mean dividing by almost zero. A step from
    // (0, 0, 0) to (3, 4, 0) has length 5 and adds (0.6, 0.8, 0).
    if (Length > 1e-4) EditDirections.Vectors().Add(TMVector{D.X / Length, D.Y / Length, D.Z / Length});
  };
  if (N > 0) AddDirection(*FPolyline->GetPoint(N - 1), *FPolyline->GetPoint(N));
  if (N < FPolyline->Count() - 1) AddDirection(*FPolyline->GetPoint(N), *FPolyline->GetPoint(N + 1));
}

void TGeoCustomPLine::GetAddIndex(const TPoint&, const TPoint& ScreenPoint, const TMVector&, IGraphics& View,
                                  int& Index) {
  // PickPolylineSegmentPoint leaves Index alone when it finds no place, so -1 set first means
  // "nowhere"; AddPoint, DrawAdd and UndrawAdd ignore a negative index.
  Index = -1;
  PickPolylineSegmentPoint(*FPolyline, ScreenPoint, View, Index, FWorldPoint);
}

void TGeoCustomPLine::BeginEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FEditPoly = FPolyline->Copy();
}

// dWorld is the whole displacement since BeginEdit, not since the last step: steps of 2 and then 5
// in X leave a point 5 from its start, not 7. Only selected points move. Without the copy from
// BeginEdit nothing happens.
void TGeoCustomPLine::DoEdit(const TPoint&, const TMVector&, const TMVector& dWorld, TShiftState, IGraphics&) {
  if (!FEditPoly) return;
  // Every step moves from the points as they were when the drag started.
  const int Count = std::min(FPolyline->Count(), FEditPoly->Count());
  for (int J = 0; J < Count; ++J) {
    TRPoint* P = FPolyline->GetPoint(J);
    if (!P->Selected) continue;
    const TRPoint* O = FEditPoly->GetPoint(J);
    P->X = O->X + dWorld.X;
    P->Y = O->Y + dWorld.Y;
    P->Z = O->Z + dWorld.Z;
  }
  RefreshFrame();
  GeometryChange(true);
}

void TGeoCustomPLine::EndEdit(const TPoint&, const TMVector&, const TMVector&, TShiftState, IGraphics&) {
  FEditPoly.reset();
}

void TGeoCustomPLine::AddPoint(int Index, const TPoint&, const TMVector& World, TShiftState, IGraphics&) {
  // An index equal to the count is allowed and appends; larger ones are refused before an undo
  // step is taken.
  if (Index < 0 || Index > FPolyline->Count()) return;
  ModifyUndo();
  Undraw();
  FPolyline->Insert(Index, World);
  GeometryChange(true);
  Redraw();
}

// Shows the point about to be added with lines to its future neighbours. At index 0 only the line
// to the first point is drawn, at index Count only the one from the last.
void TGeoCustomPLine::DrawAdd(int Index, const TPoint&, const TMVector& World, TShiftState, IGraphics& View) {
  if (Index < 0) return;
  View.SetLineColor(FColors->SelectColor());
  const int Count = FPolyline->Count();
  if (Index > 0 && Index <= Count) View.Line(CustomPLineVector(*FPolyline->GetPoint(Index - 1)), World);
  if (Index <= Count - 1) View.Line(CustomPLineVector(*FPolyline->GetPoint(Index)), World);
  View.EditHandle(World.X, World.Y, World.Z, eiCircle);
  Draw(View);
}

// Repeats the lines and handle of DrawAdd in the background colour, so it needs the same index and
// position, and a change to the shapes drawn there belongs here too.
void TGeoCustomPLine::UndrawAdd(int Index, const TPoint&, const TMVector& World, TShiftState, IGraphics& View) {
  if (Index < 0) return;
  View.SetLineColor(FColors->BackColor());
  const int Count = FPolyline->Count();
  if (Index > 0 && Index <= Count) View.Line(CustomPLineVector(*FPolyline->GetPoint(Index - 1)), World);
  if (Index <= Count - 1) View.Line(CustomPLineVector(*FPolyline->GetPoint(Index)), World);
  View.EditHandle(World.X, World.Y, World.Z, eiCircle);
}

void TGeoCustomPLine::AnalyseCurve(TCurveAnalysis& AAnalysis) { AAnalysis.Analyse(FPolyline.get()); }

bool TGeoCustomPLine::CanModifyPoints() { return true; }

bool TGeoCustomPLine::CurveSnapEnabled() { return !Editing() || FState.Contains(gsAddingPoint); }

int TGeoCustomPLine::SelectedPointCount() const {
  if (!Editing()) return 0;
  int Count = 0;
  for (int I = 0; I < FPolyline->Count(); ++I)
    if (FPolyline->GetPoint(I)->Selected) ++Count;
  return Count;
}

void TGeoCustomPLine::SetDrawDirection(bool Value) {
  if (Value == FDrawDirection) return;
  // Undraw has to run while the old flag still holds, so that what was drawn with it is taken
  // away.
  Undraw();
  FDrawDirection = Value;
  Draw();
}

void TGeoCustomPLine::ReversePoints(TObject*) {
  ModifyUndo();
  FPolyline->ReversePointOrder();
  GeometryChange(true);
  Redraw();
}

void TGeoCustomPLine::ToggleClosed(TObject*) {
  ModifyUndo();
  Undraw();
  FPolyline->SetClosed(!FPolyline->Closed());
  GeometryChange(true);
  Draw();
}

void TGeoCustomPLine::StraightenPoints(TObject*) {
  ModifyUndo();
  Undraw();
  const TSelectionQuery Query = FPolyline->SelectionQuery();
  // Separate runs of selected points (pssMulti) are accepted here as well;
  // StraightenAndDistributePoints works on a single contiguous run only.
  if (Query.Status == pssContiguous || Query.Status == pssMulti) StraightenSelectedPoints(*FPolyline, Query);
  GeometryChange(true);
  Draw();
}

void TGeoCustomPLine::StraightenAndDistributePoints(TObject*) {
  ModifyUndo();
  Undraw();
  const TSelectionQuery Query = FPolyline->SelectionQuery();
  if (Query.Status == pssContiguous) SpaceSelectedPointsEvenly(*FPolyline, Query);
  GeometryChange(true);
  Draw();
}

void TGeoCustomPLine::ToggleDrawDirection(TObject*) { SetDrawDirection(!FDrawDirection); }

void TGeoCustomPLine::ExtrudeSurface(TObject*) {
  if (FOwner != nullptr) FOwner->Command("cmdCreateTGeoExtrudedSurface");
}

void TGeoCustomPLine::ProjectOntoPlane(TObject*) {
  if (FOwner != nullptr) FOwner->Command("cmdProjectCurveOntoPlane");
}

// Inserts halfway between the row and the one above it. Row 3 takes points 1 and 2 and puts the
// new one at index 2. Row 1, or a row outside the grid, extends the curve before its first point
// instead.
void TGeoCustomPLine::InsertPointAbove(int Row) {
  if (!CanInsertPoints() || !CanModifyPoints()) return;
  ModifyUndo();
  Undraw();
  if (auto* Spline = dynamic_cast<TBSpline*>(FPolyline.get())) Spline->SetKnotType(ktOpen);
  const TPolyline& P = *FPolyline;
  if (Row > 1 && Row <= P.Count()) {
    const TRPoint& A = *P.GetPoint(Row - 2);
    const TRPoint& B = *P.GetPoint(Row - 1);
    FPolyline->Insert(Row - 1, (A.X + B.X) / 2, (A.Y + B.Y) / 2, (A.Z + B.Z) / 2);
  } else {
    const TRPoint& A = *P.GetPoint(0);
    const TRPoint& B = *P.GetPoint(1);
    // Mirrors the second point about the first: X values 0 and 2 give -2. The coordinates are
    // worked out before Insert is entered, so A and B are not read after the points shift.
    FPolyline->Insert(0, 2 * A.X - B.X, 2 * A.Y - B.Y, 2 * A.Z - B.Z);
  }
  GeometryChange(true);
  Draw();
}

// The counterpart of InsertPointAbove: row 2 of 4 gets the midpoint of points 1 and 2 at index 2,
// while the last row, or one outside the grid, appends a point. Last X values 4 and 6 append 8.
void TGeoCustomPLine::InsertPointBelow(int Row) {
  if (!CanInsertPoints() || !CanModifyPoints()) return;
  ModifyUndo();
  Undraw();
  if (auto* Spline = dynamic_cast<TBSpline*>(FPolyline.get())) Spline->SetKnotType(ktOpen);
  const TPolyline& P = *FPolyline;
  const int Count = P.Count();
  if (Row >= 1 && Row < Count) {
    const TRPoint& A = *P.GetPoint(Row - 1);
    const TRPoint& B = *P.GetPoint(Row);
    FPolyline->Insert(Row, (A.X + B.X) / 2, (A.Y + B.Y) / 2, (A.Z + B.Z) / 2);
  } else {
    const TRPoint& A = *P.GetPoint(Count - 1);
    const TRPoint& B = *P.GetPoint(Count - 2);
    FPolyline->Add(2 * A.X - B.X, 2 * A.Y - B.Y, 2 * A.Z - B.Z);
  }
  GeometryChange(true);
  Draw();
}

// Replaces the present selection: rows 2 to 3 select points 1 and 2 and clear the others.
// DeleteSelection then applies its own rules, so two points remain even if all rows are given.
void TGeoCustomPLine::DeleteRows(int Top, int Bottom) {
  for (int I = 0; I < FPolyline->Count(); ++I) FPolyline->GetPoint(I)->Selected = I + 1 >= Top && I + 1 <= Bottom;
  DeleteSelection();
}

// A coordinate other than 0 or 1 is taken as Z. The numbering starts at 0 here, while the columns
// of SetCell start at 1.
void TGeoCustomPLine::FillCoordinate(int Coordinate, double Value) {
  ModifyUndo();
  for (int I = 0; I < FPolyline->Count(); ++I) {
    TRPoint* P = FPolyline->GetPoint(I);
    (Coordinate == 0 ? P->X : Coordinate == 1 ? P->Y : P->Z) = Value;
  }
  GeometryChange(true);
  if (FOwner != nullptr) FOwner->Redraw();
}

void TGeoCustomPLine::SetCell(int Row, int Column, double Value) {
  if (Row < 1 || Row > FPolyline->Count() || Column < 1 || Column > 3) return;
  ModifyUndo();
  Undraw();
  TRPoint* P = FPolyline->GetPoint(Row - 1);
  (Column == 1 ? P->X : Column == 2 ? P->Y : P->Z) = Value;
  GeometryChange(true);
  Redraw();
}

void TGeoCustomPLine::DoTransform(const TMMatrix& AMatrix) {
  for (int I = 0; I < FPolyline->Count(); ++I) {
    TRPoint* P = FPolyline->GetPoint(I);
    // The transformed point is complete before it is stored, as each new coordinate may depend on
    // all three old ones. No undo step or change report is made here.
    const TMVector V = TransformPoint(AMatrix, TMVector{P->X, P->Y, P->Z});
    P->X = V.X;
    P->Y = V.Y;
    P->Z = V.Z;
  }
}

void TGeoCustomPLine::RefreshFrame() {
  if (FFrame != nullptr) FFrame->UpdateFrame();
}

// The new entity is filled and named before ReplaceEntity takes ownership of it, so nothing is
// read from AEntity after the replacement. The result can also be null when ReplaceEntity returns
// null.
TGeometry* ConvertCurveToPolyline(TGeometry& AEntity) {
  if (AEntity.Owner() == nullptr) return nullptr;
  auto Pline = std::make_unique<TGeoPline>();
  AEntity.AsPolyline(Pline->Polyline());
  Pline->AssignNameAndColor(AEntity);
  TGeometry* Added = ReplaceEntity(AEntity, std::move(Pline));
  if (Added != nullptr) Added->Draw();
  return Added;
}

} // namespace hulvane
