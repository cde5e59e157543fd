/*
 * Shows calculated hydrostatics as grids, charts, menu and check-list items and a drawing of the
 * floating body. HydroVariableRows supplies text, unit, digits and value for each table variable,
 * while the summary variables bring their own details; both kinds of result grid go through
 * FillResultGrid. The plotting functions share one path: set the titles, find or add the named
 * series and clear it, add the points, then set colour and legend. TZtStabilityDisplay cuts its
 * geometry by the waterplane whenever hydrostatics are set and keeps the cut and the deepest
 * point, so Draw only reads them. Units are looked up at each call, so a change of design units
 * shows after the next fill.
 */
#include "analysis/ZtHydroResults.h"

#include <cmath>
#include <limits>

#include "analysis/ZtStabilityPoints.h"
#include "controls/ZtGraph.h"
#include "controls/ZtGrid.h"
#include "controls/ZtParameterGridModel.h"
#include "foundation/Console.h"
#include "foundation/Formatting.h"
#include "hullgen/monohull/SectionAreaGraph.h"
#include "hydrostatics/HydrostaticsData.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/UnderwaterSections.h"
#include "kernel/Curve.h"
#include "kernel/Plane.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "kernel/PolylineMeshing.h"
#include "view3d/GLRoutines.h"
#include "view3d/OpenGLView.h"
#include "view3d/contracts/ViewTypes.h"

namespace hulvane {

// The names stand in the order of the enumeration's values, the same order as HydroVariableRows
// below. A new value needs an entry at the same position in both.
const TOrdinalTypeInfo HydrostaticTableValueInfo{
    okEnumeration,
    "TZtHydrostaticTableValue",
    {"tvDraught", "tvHeelAngle", "tvGZ", "tvGZArea", "tvTrim", "tvTrimAngle", "tvDisplacement", "tvVolume",
     "tvLCB", "tvLCBPercent", "tbVCB", "tbTCB", "tvKMT", "tvWaterplaneArea", "tvMidshipSectionArea", "tvLCF",
     "tvLCFPercent", "tvTCF", "tvTPC", "tvCb", "tvCp", "tvCwp", "tvCm", "tvBMT", "tvBML", "tvWettedSurfaceArea",
     "tvMCT", "tvImmersion", "tvCbImmersion", "tvCmImmersion", "tvDraughtAft", "tvDraughtFwd",
     "tvWaterlineLength", "tvWaterlineBreadth"},
    nullptr};

namespace {

// The summaries hold angles in radians and the displays show degrees: 0.5236 rad becomes 30.0.
constexpr double RadToDeg = 180 / M_PI;

// The unit texts a row of the table names.
enum THydroUnit : uint8_t { huNone, huLength, huArea, huVolume, huMass, huDegrees, huPercent, huGZArea, huTPC, huMCT };

// One variable of the table: its texts, its unit, its decimals and a function that picks its value
// from a summary. The array of rows is indexed by the enumeration value, so the order of the rows
// matters. A row too few would still compile and leave a null Value at the end, which
// HydroVariableValue would then call.
struct THydroVariableRow {
  const char* Caption;
  const char* Short;
  THydroUnit Unit;
  // FillResultGrid replaces this for displacement and volume, whose decimals depend on the size of
  // the body.
  int Digits;
  double (*Value)(const THydrostaticsSummary&);
};

// The captions are the program's own texts, spelling included.
const THydroVariableRow HydroVariableRows[HydrostaticTableValueCount] = {
    {"Draught", "T", huLength, 3, [](const THydrostaticsSummary& S) { return S.Draught; }},
    {"Heel Angle", "Heel", huDegrees, 1, [](const THydrostaticsSummary& S) { return S.Heel * RadToDeg; }},
    {"Righting Lever", "GZ", huLength, 3, [](const THydrostaticsSummary& S) { return S.GZLever; }},
    {"Righting Lever Area", "GZ Area", huGZArea, 3, [](const THydrostaticsSummary& S) { return S.GZArea; }},
    {"Trim", "TR", huLength, 3, [](const THydrostaticsSummary& S) { return S.Trim; }},
    {"Trim Angle", "TRa", huDegrees, 2, [](const THydrostaticsSummary& S) { return S.TrimAngle * RadToDeg; }},
    {"Displacement", "Disp", huMass, 1, [](const THydrostaticsSummary& S) { return S.Displacement; }},
    {"Volume", "Vol", huVolume, 1, [](const THydrostaticsSummary& S) { return S.Volume; }},
    {"Longitudinal Centre of Buoyancy", "LCB", huLength, 3, [](const THydrostaticsSummary& S) { return S.X; }},
    {"Percentage Longitudinal Centre of Buoyancy", "LCB%", huPercent, 2,
     [](const THydrostaticsSummary& S) { return S.XPercent; }},
    {"Vertical Centre of Buoyancy", "VCB", huLength, 3, [](const THydrostaticsSummary& S) { return S.Z; }},
    {"Transverse Centre of Buoyancy", "TCB", huLength, 3, [](const THydrostaticsSummary& S) { return S.Y; }},
    {"Transverse Metacentre above Keel", "KMT", huLength, 3, [](const THydrostaticsSummary& S) { return S.KMT; }},
    {"Waterplane Area", "WPA", huArea, 2, [](const THydrostaticsSummary& S) { return S.WpArea; }},
    {"Midship Section Area", "AMID", huArea, 2, [](const THydrostaticsSummary& S) { return S.MaxSecArea; }},
    {"Longitudinal Centre of Floation", "LCF", huLength, 3, [](const THydrostaticsSummary& S) { return S.Lcf; }},
    {"Percentage Longitudinal Centre of FloationL", "LCF%", huPercent, 2,
     [](const THydrostaticsSummary& S) { return S.LcfPercent; }},
    {"Transverse Centre of Floatation", "TCF", huLength, 3, [](const THydrostaticsSummary& S) { return S.Tcf; }},
    {"Rate of Immersion", "TPC", huTPC, 2, [](const THydrostaticsSummary& S) { return S.Tpc; }},
    {"Block Coefficient", "Cb", huNone, 3, [](const THydrostaticsSummary& S) { return S.Cb; }},
    {"Prismatic Coeffient", "Cp", huNone, 3, [](const THydrostaticsSummary& S) { return S.Cp; }},
    {"Waterplane Coefficient", "Cwp", huNone, 3, [](const THydrostaticsSummary& S) { return S.Cwp; }},
    {"Midship Section Coeffienct", "Cm", huNone, 3, [](const THydrostaticsSummary& S) { return S.Cm; }},
    {"Transverse Metacentre above Centre of Buoyancy", "BMT", huLength, 3,
     [](const THydrostaticsSummary& S) { return S.BMT; }},
    {"Longitudinal Metacentre above Centre of Buoyancy", "BML", huLength, 3,
     [](const THydrostaticsSummary& S) { return S.BML; }},
    {"Wetted Surface Area", "WSA", huArea, 3, [](const THydrostaticsSummary& S) { return S.WettedArea; }},
    {"Moment to change Trim", "MCT", huMCT, 3, [](const THydrostaticsSummary& S) { return S.Mct; }},
    {"Immersion Draught", "Imm", huLength, 3, [](const THydrostaticsSummary& S) { return S.ImmersedDraught; }},
    {"Block Coefficient by Immersion Draught", "CbImm", huNone, 3,
     [](const THydrostaticsSummary& S) { return S.CbImmersed; }},
    {"Midship Section Coefficient by Immersion Draught", "CmImm", huNone, 3,
     [](const THydrostaticsSummary& S) { return S.CmImmersed; }},
    {"Draught Aft", "Ta", huLength, 3, [](const THydrostaticsSummary& S) { return S.TA; }},
    {"Draught Forward", "Tf", huLength, 3, [](const THydrostaticsSummary& S) { return S.TF; }},
    {"Waterline Length", "Lwl", huLength, 3, [](const THydrostaticsSummary& S) { return S.Lwl; }},
    {"Waterline Breadth", "Bwl", huLength, 3, [](const THydrostaticsSummary& S) { return S.Bwl; }},
};

std::string LengthUnit() { return DesignUnitsToString(DesignUnits()); }
std::string MassUnit() { return DesignMassUnitsToString(DesignMassUnits()); }
// The bytes are the UTF-8 form of the superscript two; VolumeUnit adds the superscript three in
// the same way.
std::string AreaUnit() { return LengthUnit() + "\xC2\xB2"; }
std::string VolumeUnit() { return LengthUnit() + "\xC2\xB3"; }
std::string MCTUnit() { return MassUnit() + "-" + LengthUnit(); }

// A variable without a unit gives an empty text, which SetResultColumn takes as the sign to leave
// out the brackets. The area under the lever curve is a length times an angle, hence the "*rad".
std::string UnitText(THydroUnit Unit) {
  switch (Unit) {
  case huLength: return LengthUnit();
  case huArea: return AreaUnit();
  case huVolume: return VolumeUnit();
  case huMass: return MassUnit();
  case huDegrees: return "Deg";
  case huPercent: return "%";
  case huGZArea: return LengthUnit() + "*rad";
  case huTPC: return TPCUnitsLabel();
  case huMCT: return MCTUnit();
  case huNone: break;
  }
  return {};
}

// Begins an update of the chart's series unless one runs; ends only the one it began.
class TSeriesUpdate {
public:
  // Whether an update was already running has to be noted before BeginUpdate, because afterwards
  // the list would report one in either case.
  explicit TSeriesUpdate(TZtSeriesList& AList) : FList(AList), FBegan(!AList.Updating()) {
    if (FBegan) FList.BeginUpdate();
  }
  // Runs on an exception too, so a plotting function that holds this object needs no handler of
  // its own.
  ~TSeriesUpdate() {
    if (FBegan) FList.EndUpdate();
  }
  // A copy would end the same update a second time.
  TSeriesUpdate(const TSeriesUpdate&) = delete;
  TSeriesUpdate& operator=(const TSeriesUpdate&) = delete;

private:
  TZtSeriesList& FList;
  bool FBegan;
};

// The named series, found or added, cleared.
TZtSeries* ClearedSeries(TZtGraphModel& Graph, const std::string& SeriesName) {
  // Plotting again under the same name therefore replaces that curve, while other names gather in
  // the same chart.
  TZtSeries* Series = Graph.Series().GetSeriesByName(SeriesName);
  if (Series == nullptr) Series = Graph.Series().Add(SeriesName);
  Series->Clear();
  return Series;
}

void FinishSeries(TZtGraphModel& Graph, TZtSeries* Series, TColor Color) {
  Series->SetColor(Color);
  // The legend appears from the second curve on. The count is right only once the series has been
  // added, so this follows ClearedSeries.
  Graph.SetShowLegend(Graph.Series().Count() > 1);
}

void SetSectionAreaTitles(TZtGraphModel& Graph) {
  Graph.SetTitle("Section Area Curve");
  Graph.XAxis().SetTitle("X (" + LengthUnit() + ")");
  Graph.YAxis().SetTitle("Area (" + AreaUnit() + ")");
}

// Plots one value of each position against heel, in the order of the data, without sorting. The
// lever and the lever area both come through here, so they can share a chart under different
// series names; the titles are then those of the last call.
TZtSeries* PlotAgainstHeel(const THydrostaticsData& Data, const std::string& SeriesName, TColor Color,
                           TZtGraphModel& Graph, const std::string& YTitle,
                           double (*Value)(const THydrostaticsSummary&)) {
  TSeriesUpdate Update(Graph.Series());
  Graph.SetTitle("GZ Curve");
  Graph.XAxis().SetTitle("Heel Angle (Degrees)");
  Graph.YAxis().SetTitle(YTitle);
  TZtSeries* Series = ClearedSeries(Graph, SeriesName);
  for (int I = 0; I < Data.Count(); ++I) {
    const THydrostaticsSummary S = Data.GetHydrostatics(I);
    Series->Add(S.Heel * RadToDeg, Value(S));
  }
  FinishSeries(Graph, Series, Color);
  return Series;
}

// The header and number format of one column of a result grid.
void SetResultColumn(TZtGridBase& Grid, int Column, const std::string& Short, const std::string& Units,
                     const std::string& Caption, int Digits) {
  TZtCell& Header = Grid.GetCell(Column, 0);
  // Gives a header such as "LCB [m]", or just "Cb" when there is no unit. The full caption goes
  // into the hint.
  Header.SetValue(TZtGridValue{Units.empty() ? Short : Format("%s [%s]", Short, Units)});
  Header.SetHint(Caption);
  TZtColumn& Col = Grid.GetColumn(Column);
  Col.SetFormat(lfNumeric);
  Col.FloatFormat().SetFormat(ffFixed);
  Col.FloatFormat().SetDigits(Digits);
}

// Fills a result grid from any table of variables: Count values, each with its display and value.
template <typename TDisplayOf, typename TValueOf, typename TIsVolume>
void FillResultGrid(const THydrostaticsData& Data, const std::vector<int>& Selected, TZtGridBase& Grid,
                    TDisplayOf DisplayOf, TValueOf ValueOf, TIsVolume IsVolume) {
  // The three functions passed in hide which enumeration the integers in Selected belong to, so
  // table values and summary values share this code. Selected gives the columns from left to
  // right; row R + 1 holds position R of the data.
  Grid.BeginUpdate();
  try {
    Grid.SetGridSize(static_cast<int32_t>(Selected.size()), Data.Count() + 1);
    Grid.SetRowHeight(18);
    // The last position decides for the whole grid: a last volume of 85 gives three decimals, one
    // of 850 gives one. This applies to the displacement column as well, so the two columns match.
    // Last is asked only when there is a position.
    const int VolumeDigits = Data.Count() > 0 && Data.Last().Volume < 100 ? 3 : 1;
    for (size_t C = 0; C < Selected.size(); ++C) {
      const auto Display = DisplayOf(Selected[C]);
      const int Digits = IsVolume(Selected[C]) ? VolumeDigits : Display.Digits;
      SetResultColumn(Grid, static_cast<int>(C), Display.Short, Display.Units, Display.Caption, Digits);
      for (int R = 0; R < Data.Count(); ++R)
        Grid.GetCell(static_cast<int32_t>(C), R + 1).SetValue(TZtGridValue{ValueOf(Data.GetHydrostatics(R), Selected[C])});
    }
  } catch (...) {
    // The update is ended before the exception goes on, so that the grid is not left in the middle
    // of one.
    Grid.EndUpdate();
    throw;
  }
  Grid.EndUpdate();
}

} // namespace

double HydroVariableValue(const THydrostaticsSummary& Summary, TZtHydrostaticTableValue Value) {
  // The range test protects the array access below. Callers cast plain integers to the
  // enumeration, and a value outside it answers -9999 here and "Unknown" in HydroVariableDisplay.
  if (Value >= HydrostaticTableValueCount) return -9999;
  return HydroVariableRows[Value].Value(Summary);
}

TZtHydrostaticTableValueDisplay HydroVariableDisplay(TZtHydrostaticTableValue Value) {
  if (Value >= HydrostaticTableValueCount) return {"Unknown", "Unknown", "?", 0};
  const THydroVariableRow& Row = HydroVariableRows[Value];
  return {Row.Caption, Row.Short, UnitText(Row.Unit), Row.Digits};
}

// ---------------------------------------------------------------------------------------------
// TZtStabilityDisplay

TZtStabilityDisplay::TZtStabilityDisplay(TPolylineList* ACalculationSections)
    : FCalculationSections(ACalculationSections) {
  // Has to come first: it clears the hydrostatics, whose waterplane the cut in the next line uses.
  // The display therefore holds a cut from the start, which SetHydrostatics replaces.
  InitialiseExtents();
  CalculateUnderwaterSections();
}

TZtStabilityDisplay::TZtStabilityDisplay(TPolygonList* ACalculationPolygons)
    : FCalculationPolygons(ACalculationPolygons) {
  InitialiseExtents();
  CalculateUnderwaterPolygons();
}

TZtStabilityDisplay::~TZtStabilityDisplay() = default;

// Sets the state that depends on the geometry alone: the extents, the centre of rotation and the
// positions of the draught marks.
void TZtStabilityDisplay::InitialiseExtents() {
  ViewerColors.DrawColor = 0xFFFFFF;
  ViewerColors.SelectColor = 0xFFFF;
  FExtents = TMaxMin();
  if (FCalculationSections != nullptr) FExtents = FCalculationSections->MaxMin();
  if (FCalculationPolygons != nullptr)
    for (int I = 0; I < FCalculationPolygons->Count(); ++I) {
      const TPolygon* Polygon = FCalculationPolygons->GetPolygon(I);
      for (int J = 0; J < Polygon->Count(); ++J) FExtents.Add(*Polygon->GetPoint(J));
    }
  // Geometry without points gives a box of zeros, so that the midpoints below are still ordinary
  // numbers.
  if (FExtents.Unassigned()) FExtents = MakeMaxMin(0, 0, 0, 0, 0, 0);
  // The middle of the extents; Draw passes it to the rotation as its origin.
  FRotationOrigin = {(FExtents.MinX + FExtents.MaxX) / 2, (FExtents.MinY + FExtents.MaxY) / 2,
                     (FExtents.MinZ + FExtents.MaxZ) / 2};
  FHydrostatics.Clear();
  // The marks start at the two ends of the geometry, with the third halfway. Extents in X from 0
  // to 100 give AP 0, FP 100 and XDraught 50.
  AP = FExtents.MinX;
  FP = FExtents.MaxX;
  XDraught = (AP + FP) / 2;
  // A starting value on the base line, replaced as soon as a cut yields a point.
  FImmersionPoint = {XDraught, 0, 0};
}

// The cut is made again at once, so the waterplane, the underwater geometry and the deepest point
// that Draw uses belong to the same position.
void TZtStabilityDisplay::SetHydrostatics(const THydrostaticsSummary& Value) {
  FHydrostatics = Value;
  if (FCalculationSections != nullptr) CalculateUnderwaterSections();
  if (FCalculationPolygons != nullptr) CalculateUnderwaterPolygons();
}

// Keeps the point with the smallest signed distance from the waterplane, measured along the
// plane's normal and not along Z, so it also holds for a heeled or trimmed body. With a normal of
// (0, 0, 1) and an offset of 5, a point at Z = 0 has the distance -5 and wins over one at Z = 2
// with -3. Among equal distances the first point stays. Lowest belongs to the caller and has to
// start above any real distance.
void TZtStabilityDisplay::ConsiderImmersionPoint(const TMVector& P, double& Lowest) {
  const TMPlane& W = FHydrostatics.Waterplane;
  const double Distance = DotProduct(W.Normal, P) - W.Offset;
  if (Distance < Lowest) {
    Lowest = Distance;
    FImmersionPoint = P;
  }
}

// Walks each calculation section along its part below the waterplane and stores that part as a
// polyline. Without sections the list is left empty, not null.
void TZtStabilityDisplay::CalculateUnderwaterSections() {
  if (!FUnderwaterSections) FUnderwaterSections = std::make_unique<TPolylineList>();
  FUnderwaterSections->Clear();
  if (FCalculationSections == nullptr) return;
  double Lowest = std::numeric_limits<double>::max();
  for (int I = 0; I < FCalculationSections->Count(); ++I) {
    TUnderwaterSectionIterator Iterator(FHydrostatics.Waterplane, *FCalculationSections->GetPolyline(I));
    auto Section = std::make_unique<TPolyline>();
    // The first point is taken before Done is asked, so each calculation section yields a polyline
    // of at least one point.
    TMVector P = Iterator.First();
    Section->Add(P);
    ConsiderImmersionPoint(P, Lowest);
    // A section is never longer than its own points plus its two waterline crossings.
    const int Bound = 2 * FCalculationSections->GetPolyline(I)->Count() + 4;
    // The bound ends the walk even if the iterator does not report its end: a section of 10 points
    // is followed for at most 24 further steps.
    for (int N = 0; !Iterator.Done() && N < Bound; ++N) {
      P = Iterator.Next();
      Section->Add(P);
      ConsiderImmersionPoint(P, Lowest);
    }
    FUnderwaterSections->Add(std::move(Section));
  }
}

void TZtStabilityDisplay::CalculateUnderwaterPolygons() {
  // Dropped first, so that no cut of an earlier position remains when there are no polygons or the
  // clipping returns nothing.
  FUnderwaterPolygons.reset();
  if (FCalculationPolygons == nullptr) return;
  FUnderwaterPolygons = ClipPolygonListByPlane(*FCalculationPolygons, -1, FHydrostatics.Waterplane);
  if (!FUnderwaterPolygons) return;
  double Lowest = std::numeric_limits<double>::max();
  // The deepest point is sought among the clipped polygons, not the whole ones, so points above
  // the waterplane do not take part.
  for (int I = 0; I < FUnderwaterPolygons->Count(); ++I) {
    const TPolygon* Polygon = FUnderwaterPolygons->GetPolygon(I);
    for (int J = 0; J < Polygon->Count(); ++J) {
      const TRPoint* P = Polygon->GetPoint(J);
      ConsiderImmersionPoint({P->X, P->Y, P->Z}, Lowest);
    }
  }
}

// Draws a dimension line from the base line at X to the foot of its perpendicular on the
// waterplane. The number shown is the value passed in, not the length of the line, so the caller
// has to pair the position with the right draught.
void TZtStabilityDisplay::DrawDraughtMark(IGraphics& View, double X, const std::string& AName, double AValue) {
  const TMVector P{X, 0, 0};
  const TMVector Q = ProjectPointOntoPlane(FHydrostatics.Waterplane, P);
  DrawFilledDimensionLine(View, P, Q, 10);
  TextOutAligned(P, 0, -10, 1, 0, AName, View);
  TextOutAligned(VectorMidPoint(P, Q), 0, 0, 1, 1, FormatWithDecimalPoint("%0.3f", AValue), View);
}

void TZtStabilityDisplay::DrawCentreLabel(IGraphics& View, const TMVector& P, const std::string& AName) {
  View.EditHandle(P.X, P.Y, P.Z, eiCentroid);
  // Set again after the handle, so that the label has the draw colour whatever EditHandle left
  // behind.
  View.SetLineColor(ViewerColors.DrawColor);
  TextOutAligned(P, 4, -4, 0, 0, AName, View);
}

// Draws the parts whose options are set, in a fixed order. It works on any view, but the rotation
// and the line widths need a TOpenGLView and are left out on others.
void TZtStabilityDisplay::Draw(IGraphics& View) {
  auto* GLView = dynamic_cast<TOpenGLView*>(&View);
  auto LineWidth = [&](float W) {
    if (GLView != nullptr) GLView->SetLineWidth(W);
  };
  const bool Rotate = Options.Contains(lsoRotate);
  if (Rotate && GLView != nullptr) {
    // The pushed matrix has to be popped on both ways out, at the end and in the handler, each
    // under the same condition as here.
    GLView->PushModelView();
    // The parts below keep drawing in the body's own coordinates; this matrix alone turns the
    // picture.
    GLView->MultModelView(WaterplaneAxesMatrix(FHydrostatics.Waterplane, FRotationOrigin));
  }
  try {
    if (Options.Contains(lsoUser) && OnDraw) OnDraw(*this, View);
    // Set after OnDraw, so that a colour chosen by the handler does not carry over to the parts
    // below.
    View.SetLineColor(ViewerColors.DrawColor);
    if (Options.Contains(lsoCalculationSections)) {
      if (FCalculationPolygons != nullptr) FCalculationPolygons->Draw(View);
      if (FCalculationSections != nullptr) FCalculationSections->Draw(View);
    }
    if (Options.Contains(lsoDraughts)) {
      // Only the base line is dashed; the earlier style is back before the marks are drawn.
      const TPenStyle Previous = View.GetLineStyle();
      View.SetLineStyle(psDash);
      View.Line(FExtents.MinX, 0, 0, FExtents.MaxX, 0, 0);
      View.SetLineStyle(Previous);
      DrawDraughtMark(View, FP, "FP", FHydrostatics.TF);
      DrawDraughtMark(View, AP, "AP", FHydrostatics.TA);
      DrawDraughtMark(View, XDraught, "Draught", FHydrostatics.Draught);
    }
    if (Options.Contains(lsoB) || Options.Contains(lsoG) || Options.Contains(lsoGZ)) {
      const TMVector B{FHydrostatics.X, FHydrostatics.Y, FHydrostatics.Z};
      const TMVector G{FHydrostatics.XG, FHydrostatics.YG, FHydrostatics.ZG};
      const TMVector N = FHydrostatics.Waterplane.Normal;
      // The metacentre lies BMT from B along the waterplane's normal. Upright, with B at a height
      // of 2 and a BMT of 3, M is at 5.
      const TMVector M{B.X + FHydrostatics.BMT * N.X, B.Y + FHydrostatics.BMT * N.Y, B.Z + FHydrostatics.BMT * N.Z};
      // The foot of the perpendicular from G on the line through B along the normal. The line from
      // G to it is the righting lever.
      const TMVector Z = PointOnLineClosestToPoint(TMVectorLine{B, N}, G);
      // This option draws both lines and labels B, G and M whether or not lsoB and lsoG are set;
      // those two count only without it.
      if (Options.Contains(lsoGZ)) {
        LineWidth(2);
        View.Line(M, B);
        View.Line(G, Z);
        LineWidth(1);
        DrawCentreLabel(View, B, "B");
        DrawCentreLabel(View, G, "G");
        DrawCentreLabel(View, M, "M");
      } else {
        if (Options.Contains(lsoB)) DrawCentreLabel(View, B, "B");
        if (Options.Contains(lsoG)) DrawCentreLabel(View, G, "G");
      }
    }
    if (Options.Contains(lsoUnderwaterGeometry)) {
      if (FUnderwaterSections) {
        // The immersed part stands out in the select colour. The draw colour is put back
        // afterwards because the later parts rely on it.
        View.SetLineColor(ViewerColors.SelectColor);
        FUnderwaterSections->Draw(View);
        View.SetLineColor(ViewerColors.DrawColor);
      }
      if (FUnderwaterPolygons) {
        View.SetLineColor(ViewerColors.SelectColor);
        FUnderwaterPolygons->Draw(View);
        View.SetLineColor(ViewerColors.DrawColor);
      }
    }
    if (Options.Contains(lsoImmersed)) {
      // Measures from the deepest point square to the waterplane. Here the text is the measured
      // distance itself, unlike the draught marks, which show values from the summary.
      const TMVector Q = ProjectPointOntoPlane(FHydrostatics.Waterplane, FImmersionPoint);
      DrawFilledDimensionLine(View, FImmersionPoint, Q, 10);
      TextOutAligned(VectorMidPoint(FImmersionPoint, Q), 0, 0, 1, 1,
                     FormatWithDecimalPoint("%0.3f", DistanceBetweenPoints(FImmersionPoint, Q)), View);
    }
    // The two point lists are optional, so the option alone is not enough: without a list nothing
    // is drawn.
    if (Options.Contains(lsoDeckImmersion) && DeckImmersion != nullptr)
      DeckImmersion->DrawImmersion(View, FHydrostatics.Waterplane, TColor(0xFF00), TColor(0xFF));
    if (Options.Contains(lsoPointsOfInterest) && PointsOfInterest != nullptr)
      PointsOfInterest->DrawImmersion(View, FHydrostatics.Waterplane, TColor(0xFF00), TColor(0xFF),
                                      CriticalPointsOnly);
    if (Options.Contains(lsoWaterplane)) DrawWaterplane(FHydrostatics.Waterplane, FExtents, View);
  } catch (...) {
    // Popped before the exception goes on, or the rotation would stay in force for whatever the
    // view draws next.
    if (Rotate && GLView != nullptr) GLView->PopModelView();
    throw;
  }
  if (Rotate && GLView != nullptr) GLView->PopModelView();
}

// ---------------------------------------------------------------------------------------------
// Fillers

void FillHydroParameterGrid(const THydrostaticsSummary& Summary, const std::string& DatasetName,
                            TZtParameterGridModel& Grid, int Options) {
  // Options is a set of bits, each of which adds rows to the basic list. The rows are collected
  // first because they are gone through twice, once to make the parameters and once to set the
  // values of the new dataset.
  const bool Stability = (Options & HydroGridStability) != 0;
  const bool Attitude = (Options & HydroGridAttitude) != 0;
  const bool Immersion = (Options & HydroGridImmersion) != 0;
  // One number of decimals for displacement, volume, the areas, TPC and MCT: a displacement of 99
  // gives three, one of 100 gives one.
  const int D = Summary.Displacement >= 100 ? 1 : 3;
  const std::string L = LengthUnit();
  struct TRow {
    // The name is also the key by which the value is found again below, so no two rows of one call
    // may share it.
    const char* Name;
    std::string Units;
    int Decimals;
    const char* Category;
    double Value;
  };
  std::vector<TRow> Rows = {
      {"Draught", L, 3, "Main Dimensions", Summary.Draught},
      {"Length Overall", L, 3, "Main Dimensions", Summary.Loa},
      {"Design Waterline Length", L, 3, "Main Dimensions", Summary.Lwl},
      {"Breadth at Waterline", L, 3, "Main Dimensions", Summary.Bwl},
      {"Maximum Breadth", L, 3, "Main Dimensions", Summary.BMax},
  };
  // Attitude brings its own row of this name, so this one is left out then; otherwise the name
  // would occur twice.
  if (Immersion && !Attitude) Rows.push_back({"Immersed Draught", L, 3, "Main Dimensions", Summary.ImmersedDraught});
  if (Attitude) {
    Rows.push_back({"Draught-AP", L, 3, "Attitude", Summary.TA});
    Rows.push_back({"Draught-FP", L, 3, "Attitude", Summary.TF});
    Rows.push_back({"Immersed Draught", L, 3, "Attitude", Summary.ImmersedDraught});
    // The unit text also tells the sign: positive trim is by the bow, and positive heel, two rows
    // down, is to starboard.
    Rows.push_back({"Trim", L + " - by Bow", 3, "Attitude", Summary.Trim});
    Rows.push_back({"Trim Angle", "Deg - by Bow", 2, "Attitude", Summary.TrimAngle * RadToDeg});
    Rows.push_back({"Heel Angle", "Deg - to Stbd", 1, "Attitude", Summary.Heel * RadToDeg});
  }
  const std::vector<TRow> Volume = {
      {"Displacement", MassUnit(), D, "Volume", Summary.Displacement},
      {"Moulded Volume", VolumeUnit(), D, "Volume", Summary.Volume},
      {"LCB", L, 3, "Volume", Summary.X},
      {"LCB%", "%", 2, "Volume", Summary.XPercent},
      {"VCB", L, 3, "Volume", Summary.Z},
      {"TCB", L, 3, "Volume", Summary.Y},
      {"Cb", "", 3, "Coefficients", Summary.Cb},
      {"Cp", "", 3, "Coefficients", Summary.Cp},
      {"Cwp", "", 3, "Coefficients", Summary.Cwp},
      {"Cm", "", 3, "Coefficients", Summary.Cm},
  };
  // Appended here and not listed with the first rows, so that the optional attitude rows come
  // between the main dimensions and the volume.
  Rows.insert(Rows.end(), Volume.begin(), Volume.end());
  if (Immersion) {
    Rows.push_back({"Immersed Cb", "", 3, "Coefficients", Summary.CbImmersed});
    Rows.push_back({"Immersed Cm", "", 3, "Coefficients", Summary.CmImmersed});
  }
  const std::vector<TRow> Waterplane = {
      {"Waterplane Area", AreaUnit(), D, "Waterplane", Summary.WpArea},
      {"LCF", L, 3, "Waterplane", Summary.Lcf},
      {"LCF%", "%", 2, "Waterplane", Summary.LcfPercent},
      {"TPC", TPCUnitsLabel(), D, "Waterplane", Summary.Tpc},
      {"MCT", MCTUnit(), D, "Waterplane", Summary.Mct},
      {"Wetted Surface Area", AreaUnit(), D, "Area", Summary.WettedArea},
      {"Midship Section Area", AreaUnit(), D, "Area", Summary.MaxSecArea},
      {"BMT", L, 3, "Waterplane", Summary.BMT},
      {"BML", L, 3, "Waterplane", Summary.BML},
      {"KMT", L, 3, "Waterplane", Summary.KMT},
      {"KML", L, 3, "Waterplane", Summary.KML},
  };
  Rows.insert(Rows.end(), Waterplane.begin(), Waterplane.end());
  if (Stability) {
    Rows.push_back({"GMT", L, 3, "Stability", Summary.GMT});
    Rows.push_back({"GML", L, 3, "Stability", Summary.GML});
  }

  Grid.BeginUpdate();
  try {
    Grid.SetFormat(Summary.Sunk ? pfGeneral : pfNumeric);
    for (const TRow& Row : Rows) {
      TZtParameter* Parameter = Grid.AddParameter(Row.Name, Row.Units, Row.Category, Row.Decimals, 0);
      // A sunk body has no numbers: its rows hold text.
      if (Summary.Sunk) Parameter->SetFormat(pfGeneral);
    }
    // The dataset comes after the parameters and gets one value for each row by name; a name it
    // has no value for is passed over.
    TZtParameterDataset* Dataset = Grid.AddDataSet(DatasetName);
    for (const TRow& Row : Rows)
      if (TZtParameterValue* Value = Dataset->GetValueByName(Row.Name))
        Value->SetValue(Summary.Sunk ? TParameterValue{std::string("- Sunk -")} : TParameterValue{Row.Value});
  } catch (...) {
    Grid.EndUpdate();
    throw;
  }
  Grid.EndUpdate();
}

TZtSeries* PlotSectionAreaCurve(const TSectionsSummary& Sections, const std::string& SeriesName, TColor Color,
                                TZtGraphModel& Graph) {
  // Joins an update the caller may already have begun, so several curves can be plotted inside
  // one.
  TSeriesUpdate Update(Graph.Series());
  SetSectionAreaTitles(Graph);
  TZtSeries* Series = ClearedSeries(Graph, SeriesName);
  // One point per section at its own X, in the order of the summary, with nothing added at the
  // ends.
  for (int I = 0; I < Sections.Count(); ++I) {
    const TSectionSummary* S = Sections.GetSection(I);
    Series->Add(S->X, S->Area);
  }
  FinishSeries(Graph, Series, Color);
  return Series;
}

TZtSeries* PlotSectionAreaCurve(const TSectionAreaFunction& AreaFunction, const std::string& SeriesName,
                                TColor Color, TZtGraphModel& Graph) {
  // Samples a continuous function at 151 points, close together at the ends and wider apart
  // between them. The update begun here is ended on both ways out.
  Graph.Series().BeginUpdate();
  TZtSeries* Series = nullptr;
  try {
    SetSectionAreaTitles(Graph);
    Series = ClearedSeries(Graph, SeriesName);
    const double MinX = AreaFunction.MinX();
    const double Lr = AreaFunction.MaxX() - MinX;
    auto AddAt = [&](double X) { Series->Add(X, AreaFunction.Area(X)); };
    // A curve that starts with an area gets a zero point at the same X first, so that it rises
    // upright from the axis.
    if (AreaFunction.Area(MinX) > 1e-4) Series->Add(MinX, 0);
    // The ends are sampled finely: a tenth of the length each, fifty steps.
    for (int I = 0; I <= 50; ++I) AddAt(MinX + (I / 50.0) * 0.1 * Lr);
    // Runs from 1 to 49 because the end loops already hold both joints. For X from 0 to 100 the
    // first loop covers 0 to 10 in steps of 0.2, this one 11.6 to 88.4 in steps of 1.6, and the
    // last 90 to 100 in steps of 0.2.
    for (int J = 1; J <= 49; ++J) AddAt(MinX + (J / 50.0) * 0.8 * Lr + 0.1 * Lr);
    // N counts down so that X still rises: N = 50 gives nine tenths of the length and N = 0 the
    // far end.
    for (int N = 50; N >= 0; --N) AddAt(MinX + (1 - (N / 50.0) * 0.1) * Lr);
    FinishSeries(Graph, Series, Color);
  } catch (...) {
    Graph.Series().EndUpdate();
    throw;
  }
  Graph.Series().EndUpdate();
  return Series;
}

TZtSeries* PlotGZCurve(const THydrostaticsData& Data, const std::string& SeriesName, TColor Color,
                       TZtGraphModel& Graph) {
  return PlotAgainstHeel(Data, SeriesName, Color, Graph, "GZ (" + LengthUnit() + ")",
                         [](const THydrostaticsSummary& S) { return S.GZLever; });
}

TZtSeries* PlotGZAreaCurve(const THydrostaticsData& Data, const std::string& SeriesName, TColor Color,
                           TZtGraphModel& Graph) {
  // The axis title names both lever and area, so it suits a chart that already has the lever
  // curve. For that the area has to be plotted last.
  return PlotAgainstHeel(Data, SeriesName, Color, Graph,
                         "GZ (" + LengthUnit() + ") / Area (" + LengthUnit() + "*rad)",
                         [](const THydrostaticsSummary& S) { return S.GZArea; });
}

void FillHydroResultsGrid(const THydrostaticsData& Data, const TZtHydrostaticTableValues& Values, TZtGridBase& Grid) {
  // The columns follow the order of the enumeration, because Values is a set and keeps no order of
  // its own.
  std::vector<int> Selected;
  for (int V = 0; V < HydrostaticTableValueCount; ++V)
    if (Values.Contains(static_cast<TZtHydrostaticTableValue>(V))) Selected.push_back(V);
  FillResultGrid(
      Data, Selected, Grid, [](int V) { return HydroVariableDisplay(static_cast<TZtHydrostaticTableValue>(V)); },
      [](const THydrostaticsSummary& S, int V) { return HydroVariableValue(S, static_cast<TZtHydrostaticTableValue>(V)); },
      [](int V) { return V == tvDisplacement || V == tvVolume; });
  // Positions a balance left short of its tolerance are marked in a last column, shown only
  // when there is one.
  if (!Data.AnyUnbalanced()) return;
  // The count before the grid grows is the index of the new column: with five variables it is 5
  // and the grid becomes six wide. FillResultGrid sets the width anew on each call, so the column
  // of an earlier fill does not remain.
  const int32_t Column = Grid.ColCount();
  Grid.BeginUpdate();
  // Relies on the grid keeping the cells already filled when it is made wider.
  Grid.SetGridSize(Column + 1, Data.Count() + 1);
  Grid.GetCell(Column, 0).SetValue(TZtGridValue{std::string("Balanced")});
  Grid.GetCell(Column, 0).SetHint("Whether the balance met its tolerance at this position");
  for (int R = 0; R < Data.Count(); ++R)
    Grid.GetCell(Column, R + 1).SetValue(TZtGridValue{std::string(Data.Unbalanced(R) ? "No" : "Yes")});
  Grid.EndUpdate();
}

// Does the same for the summary variables, whose texts, units and digits come from
// THydrostaticSummaryValueDetails and not from HydroVariableRows.
void FillHydroSummaryGrid(const THydrostaticsData& Data, const THydrostaticSummaryValues& Values, TZtGridBase& Grid) {
  std::vector<int> Selected;
  for (int V = 0; V < HydrostaticSummaryValueCount; ++V)
    if (Values.Contains(static_cast<THydrostaticSummaryValue>(V))) Selected.push_back(V);
  FillResultGrid(
      Data, Selected, Grid,
      [](int V) { return THydrostaticSummaryValueDetails(static_cast<THydrostaticSummaryValue>(V)); },
      [](const THydrostaticsSummary& S, int V) {
        return HydrostaticsSummaryValue(S, static_cast<THydrostaticSummaryValue>(V));
      },
      [](int V) { return V == svDisplacement || V == svVolume; });
}

// Adds an entry for each available variable in the order of the enumeration and leaves entries
// already in the menu alone. A checked variable that is not available gets no entry.
void AddHydroVariableMenuItems(TGMenuItem& Menu, const TZtHydrostaticTableValues& Available,
                               const TZtHydrostaticTableValues& Checked, const TNotifyEvent& OnClick) {
  for (int V = 0; V < HydrostaticTableValueCount; ++V) {
    const auto Value = static_cast<TZtHydrostaticTableValue>(V);
    if (!Available.Contains(Value)) continue;
    const TZtHydrostaticTableValueDisplay Display = HydroVariableDisplay(Value);
    auto Item = std::make_unique<THydroVariableMenuItem>();
    Item->Caption = Display.Caption + " - " + Display.Short;
    Item->OnClick = OnClick;
    Item->Checked = Checked.Contains(Value);
    // All entries share one handler, and the tag carries the variable's number by which it can
    // tell them apart.
    Item->Tag = V;
    Menu.Add(std::move(Item));
  }
}

void FillSummaryValueCheckCombo(TZtCheckComboItems& Combo, const THydrostaticSummaryValues& Allowed,
                                const THydrostaticSummaryValues& Selected) {
  // Held above its earlier value while the list is rebuilt and lowered again before the check
  // marks are set.
  ++Combo.UpdateCount;
  Combo.Items.clear();
  for (int V = 0; V < HydrostaticSummaryValueCount; ++V) {
    const auto Value = static_cast<THydrostaticSummaryValue>(V);
    if (!Allowed.Contains(Value)) continue;
    const THydrostaticSummaryValueDetails Details(Value);
    // The number kept with the item leads back to the variable; the functions below read it, not
    // the text.
    Combo.Items.push_back({Details.Short + " - " + Details.Caption, V, false});
  }
  --Combo.UpdateCount;
  // A selected value that is not allowed has no item here, so it is missing from what
  // SummaryValueCheckComboSelection answers later.
  for (TZtCheckComboItem& Item : Combo.Items)
    Item.Checked = Selected.Contains(static_cast<THydrostaticSummaryValue>(Item.Object));
}

// Joins the short names of the checked items in list order: A and C checked give "A, C", and
// nothing checked gives an empty text.
std::string SummaryValueCheckComboText(const TZtCheckComboItems& Combo) {
  std::string Text;
  for (const TZtCheckComboItem& Item : Combo.Items) {
    if (!Item.Checked) continue;
    if (!Text.empty()) Text += ", ";
    Text += THydrostaticSummaryValueDetails(static_cast<THydrostaticSummaryValue>(Item.Object)).Short;
  }
  return Text;
}

// The counterpart of FillSummaryValueCheckCombo: it rebuilds the set from the items' numbers and
// check marks.
THydrostaticSummaryValues SummaryValueCheckComboSelection(const TZtCheckComboItems& Combo) {
  THydrostaticSummaryValues Result;
  for (const TZtCheckComboItem& Item : Combo.Items)
    if (Item.Checked) Result.Include(static_cast<THydrostaticSummaryValue>(Item.Object));
  return Result;
}

// Writes one console line per CR LF line. "a\r\nb" gives a and b, an empty line in the middle is
// kept, a line end at the very end adds no empty line, and an empty text writes nothing.
void WriteTableTextToConsole(const std::string& AText) {
  for (size_t Start = 0; Start < AText.size();) {
    size_t End = AText.find("\r\n", Start);
    if (End == std::string::npos) End = AText.size();
    GlobalConsole->Writeln(AText.substr(Start, End - Start));
    // Skips the two characters of the line end. After a last line without one this goes past the
    // end of the text, which ends the loop.
    Start = End + 2;
  }
}

// Has to run before other code plots section areas through these hooks. The lambdas are needed
// because PlotSectionAreaCurve is overloaded: their parameter types pick the right one.
void InstallHydroResultHooks() {
  TSectionAreaPlotHooks& Hooks = SectionAreaPlotHooks();
  Hooks.PlotSummary = [](const TSectionsSummary& S, const std::string& Name, TColor Color, TZtGraphModel& Graph) {
    return PlotSectionAreaCurve(S, Name, Color, Graph);
  };
  Hooks.PlotFunction = [](const TSectionAreaFunction& F, const std::string& Name, TColor Color,
                          TZtGraphModel& Graph) { return PlotSectionAreaCurve(F, Name, Color, Graph); };
}

} // namespace hulvane
