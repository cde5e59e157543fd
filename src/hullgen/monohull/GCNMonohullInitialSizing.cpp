/*
 * Shows a monohull's initial sizing in the document as a loft surface whose node works at one of
 * three levels: basic dimensions, outline geometry or hull form. The level decides where drawing,
 * picking, snapping and queries take their data: from the sizing framework, from the form curves,
 * or from the generated hull through the loft surface base class. The option setters leave early
 * on an equal value, then record undo, undraw, change the node, report and redraw. Draw, Query and
 * the section area code call Update on the node before they use its form curves or generator,
 * either of which may be null. Extracting turns the form curves into separate entities and deletes
 * this one.
 */
#include "hullgen/monohull/ParameterMembers.h"
#include "hullgen/monohull/GCNMonohullInitialSizing.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "crossnet/entities/CNSurfaceEntityParts.h"
#include "crossnet/entities/CNSurfaceRepresentation.h"
#include "crossnet/entities/GCNCurve.h"
#include "crossnet/entities/GCNCurveCreator.h"
#include "crossnet/entities/GCNTopologyPoint.h"
#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/surface/CNLoftCurves.h"
#include "hullgen/monohull/GCNLoftGeneration.h"
#include "hullgen/monohull/GCNMonohullFormCurves.h"
#include "hullgen/monohull/SectionAreaGraph.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "foundation/Exception.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "kernel/BSpline.h"
#include "kernel/PolylineAlgorithms.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "model/GeometryQuery.h"
#include "model/GeometryRename.h"
#include "model/document/GeometryInterface.h"
#include "model/GeometrySetTexts.h"
#include "model/GeometrySnapInfo.h"
#include "script/Parser.h"
#include "script/kernel/KernelScriptingTools.h"
#include "view3d/OpenGLView.h"

namespace hulvane {

namespace {

// The document's view shows the whole document again; a list without a view is left alone.
void ZoomDocumentView(TGeometryList* AList) {
  // A null list is accepted as well, since the cast then gives null; SetOutput relies on this for
  // an entity that has no owner yet.
  if (auto* Document = dynamic_cast<TGeometryInterface*>(AList); Document && Document->Window())
    Document->Window()->ZoomAll();
}

// Shared by the menu command and the script's New. It only names and adds the entity; generating,
// selecting and zooming are left to the caller. The list owns the result, and the pointer is for
// use, not for deletion.
TGeoCNMonohullInitialSizing* AddSizing(TGeometryList& GeoList) {
  auto Entity = std::make_unique<TGeoCNMonohullInitialSizing>();
  TGeomStyles Styles = Entity->Style();
  Styles.Include(gsDoNotPurge);
  Entity->SetStyle(Styles);
  Entity->SetName(GeoList.UniqueName(TGeoCNMonohullInitialSizing::DefaultName));
  return static_cast<TGeoCNMonohullInitialSizing*>(GeoList.Add(std::move(Entity)));
}

class TGeoCNMonohullInitialSizingClass : public TGeometryClassOf<TGeoCNMonohullInitialSizing> {
public:
  std::string DataClassName() const override { return TCNMonohullInitialSizing::ClassInfo.Name; }
  std::string EntityName() const override { return TGeoCNMonohullInitialSizing::EntityTitle; }
  int IconIndex() const override { return TGeoCNMonohullInitialSizing::Icon; }
  // Answers three kinds of command: a query whether the name is a class, the create command, which
  // also generates, selects and zooms, and New, which only adds the entity and hands the script an
  // alias to it.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    if (ACommand.Processed()) return;
    if (ACommand.Format() == cfIdentifierQuery) {
      if (ACommand.First() != nullptr && UpperCase(ACommand.First()->Name()) == "CNMONOHULLINITIALSIZING")
        ACommand.Return(iqClass);
      return;
    }
    if (ACommand.Match("cmdCreateTGeoCNMonohullInitialSizing") == cmMatchAll) {
      TGeoCNMonohullInitialSizing* Added = AddSizing(GeoList);
      // The first generation, at the outline level with both ends.
      Added->Sizing().Update();
      GeoList.Select(Added);
      // The new hull shown whole in the document's view.
      ZoomDocumentView(&GeoList);
      ACommand.Return();
      return;
    }
    std::unique_ptr<TCommandInstance> Created;
    if (ACommand.MatchNew("CNMonohullInitialSizing", Created, false))
      ACommand.Return(MakeAlias(&GeoList, AddSizing(GeoList)));
  }
};

} // namespace

const TGeometryClassDescriptor& GeoCNMonohullInitialSizingClass() {
  // One descriptor for the whole run, made at the first call.
  static const TGeoCNMonohullInitialSizingClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoCNMonohullInitialSizing::GeometryClass() const {
  return GeoCNMonohullInitialSizingClass();
}

TGeoCNMonohullInitialSizing::TGeoCNMonohullInitialSizing() {
  auto Sizing = std::make_unique<TCNMonohullInitialSizing>();
  // The plain pointer is taken before the move, which empties the unique_ptr. From then on the
  // base class owns the node and FSizing only points at it, so it must never be deleted here.
  FSizing = Sizing.get();
  AdoptLoftSurface(std::move(Sizing));
  SetName(DefaultName);
  // The form curves are the sizing's design curves: shown from the start.
  FState.Include(gsOutline);
}

TGeoCNMonohullInitialSizing::~TGeoCNMonohullInitialSizing() = default;

TCNLoftSurfaceRepresentation* TGeoCNMonohullInitialSizing::Representation() {
  TCNLoftSurfaceRepresentation* Rep = MakeRepresentation();
  // The hull floats at the sizing's draught, not at the middle of its box; the draught follows
  // the sizing's inputs (a longer hull is a deeper one), so it is taken again at every question.
  const double T = FSizing->DesignDraught();
  // Set only when missing or different, so that repeated questions do not set the same draught
  // again.
  if (!Rep->HasDraught() || Rep->Draught() != T) Rep->SetDraught(T);
  return Rep;
}

void TGeoCNMonohullInitialSizing::SetDesignDraught(double Value) {
  FSizing->SetDesignDraught(Value);
  // There may be no representation yet; Representation() gives it the node's draught when it is
  // first asked for.
  if (FRepresentation) FRepresentation->SetDraught(Value);
}

void TGeoCNMonohullInitialSizing::SetOutput(TCNMonohullInitialSizingOutput Value) {
  if (Value == FSizing->Options().Output()) return;
  // Recorded before the node changes, so that the undo record holds the old level.
  ModifyUndo();
  Undraw();
  FSizing->Options().SetOutput(Value);
  GeometryChange(true);
  Redraw();
  // Another level shows other geometry (a box, the form curves, the lofted hull): shown whole, as
  // the new sizing is.
  ZoomDocumentView(FOwner);
}

void TGeoCNMonohullInitialSizing::SetEndOptions(TCNMonoHullFormCurvesEndOptions Value) {
  // Compared with the stored ends, the value that Assign also carries over, and not with
  // EndOptions(), which is what scripts read.
  if (Value == FSizing->Options().EndOptionsStored()) return;
  ModifyUndo();
  Undraw();
  FSizing->Options().SetEndOptions(Value);
  GeometryChange(true);
  Redraw();
}

void TGeoCNMonohullInitialSizing::SetGenerateCurves(bool Value) {
  if (Value == FSizing->Options().GenerateCurves()) return;
  ModifyUndo();
  Undraw();
  FSizing->Options().SetGenerateCurves(Value);
  GeometryChange(true);
  Redraw();
}

// Takes effect without an undo record, unlike the option setters above. The look-up comes before
// Undraw, so an unknown name answers false and changes nothing.
bool TGeoCNMonohullInitialSizing::SetSizingParameter(const std::string& AName, const TParameterValue& AValue) {
  TParameter* Parameter = FSizing->Parameters().GetParameterByName(AName);
  if (Parameter == nullptr) return false;
  Undraw();
  Parameter->SetValue(AValue);
  GeometryChange(true);
  Redraw();
  return true;
}

// --- the side panel's edits

void TGeoCNMonohullInitialSizing::EditStations(int AFamily, const std::function<void(TCNLoftIntersections&)>& AChange) {
  // The change is made on a copy of the family's stations. The node, the undo record and the view
  // are touched only if the values really differ afterwards, so a callback that rejects its index
  // can simply return.
  TCNLoftIntersections List;
  for (double V : FSizing->StationList(AFamily)) List.Add(V);
  AChange(List);
  if (List.Values() == FSizing->StationList(AFamily)) return;
  ModifyUndo();
  Undraw();
  FSizing->SetStationList(AFamily, List.Values());
  GeometryChange(true);
  Redraw();
}

// Puts a new section halfway to the neighbour, or one unit beyond the end of the list. With
// sections at 10, 20 and 30, index 1 gives 15 before and 25 after; index 0 before gives 9, and
// index 2 after gives 31. An empty list accepts no index, so nothing is inserted into it.
void TGeoCNMonohullInitialSizing::InsertGenerationSection(int AIndex, bool AAfter) {
  EditStations(3, [&](TCNLoftIntersections& List) {
    const int Count = List.Count();
    if (AIndex < 0 || AIndex >= Count) return;
    double Value = 0;
    if (!AAfter)
      Value = AIndex == 0 ? List.GetValue(0) - 1 : (List.GetValue(AIndex - 1) + List.GetValue(AIndex)) / 2;
    else
      Value = AIndex == Count - 1 ? List.GetValue(Count - 1) + 1 : (List.GetValue(AIndex) + List.GetValue(AIndex + 1)) / 2;
    List.Add(Value);
  });
}

void TGeoCNMonohullInitialSizing::DeleteGenerationSection(int AIndex) {
  EditStations(3, [&](TCNLoftIntersections& List) {
    // An index out of range leaves the copy as it was, and EditStations then does nothing.
    if (AIndex >= 0 && AIndex < List.Count()) List.Delete(AIndex);
  });
}

// The section may change its index: setting index 0 of 10, 20, 30 to 25 gives 20, 25, 30, and the
// edited value is now at index 1. Callers must not go on using the old index.
void TGeoCNMonohullInitialSizing::SetGenerationSection(int AIndex, double Value) {
  EditStations(3, [&](TCNLoftIntersections& List) {
    // An infinite value or NaN is refused, because it has no usable place in an ordered list.
    if (AIndex < 0 || AIndex >= List.Count() || !std::isfinite(Value)) return;
    // Taken out and added again, so that the list stays in order.
    List.Delete(AIndex);
    List.Add(Value);
  });
}

void TGeoCNMonohullInitialSizing::EditGenerator(const std::function<void(TCNMonohullGenerator&)>& AChange) {
  // Brings the generator up to date before it is edited. Without one there is nothing to edit, and
  // the method ends before an undo record is made.
  FSizing->Update();
  TCNMonohullGenerator* Generator = FSizing->FormGenerator();
  if (Generator == nullptr) return;
  ModifyUndo();
  Undraw();
  // What the callback did is not compared with the old state, so each call that gets this far
  // leaves an undo record.
  AChange(*Generator);
  // The sequences belong to the node: the generator is freed when the level drops and made
  // again from the node's.
  FSizing->TakeLoftSequences(*Generator);
  GeometryChange(true);
  Redraw();
}

void TGeoCNMonohullInitialSizing::SetExtendedViewOptions(TCNMonohullGeneratorDebugDrawOptions Value) {
  // These options only affect what is drawn, so there is no undo record and no GeometryChange,
  // just a new drawing.
  if (Value == FExtendedViewOptions) return;
  Undraw();
  FExtendedViewOptions = Value;
  Invalidate();
  Redraw();
}

IGeometryEditFrame* TGeoCNMonohullInitialSizing::CreateEditFrame(void* AOwner) {
  return CreateRegisteredEditFrame("TCNMonohullInitialSizingFrame", *this, AOwner);
}

TMaxMin TGeoCNMonohullInitialSizing::CalculateBoundsBox() { return FSizing->Size(); }

void TGeoCNMonohullInitialSizing::DoUpdate() {
  // The base class goes first, so that the warning read below belongs to the current state of the
  // hull.
  TGeoCNLoftSurface::DoUpdate();
  if (IsHullForm()) ReportSizingWarning();
}

// Posts a warning once and not at every update. The empty text is remembered too, so a warning
// that clears and comes back is posted again: the sequence A, A, empty, A posts A twice.
void TGeoCNMonohullInitialSizing::ReportSizingWarning() {
  const std::string& Warning = FSizing->GenerationWarning();
  if (Warning == FPostedWarning) return;
  FPostedWarning = Warning;
  if (Warning.empty()) return;
  TInfoMessage Message;
  Message.Initialise();
  Message.Caption = "Warning: " + Warning;
  TrackInfo(Message, nullptr);
}

void TGeoCNMonohullInitialSizing::Assign(const TGeometry& AGeometry) {
  TGeoCNLoftSurface::Assign(AGeometry);
  if (const auto* Source = dynamic_cast<const TGeoCNMonohullInitialSizing*>(&AGeometry)) {
    // Through the block: it holds the level, the sizing and the form-curve values.
    std::stringstream Block;
    Source->FSizing->WriteDataToFile(Block);
    FSizing->ReadDataFromFile(Block);
    // Done after the block is read, so that the source's stored ends replace whatever the reading
    // left.
    FSizing->Options().SetEndOptions(Source->FSizing->Options().EndOptionsStored());
    // The stations live beside the block: an undo brings them back too.
    for (int Family = 0; Family < 4; ++Family)
      FSizing->SetStationList(Family, Source->FSizing->StationList(Family));
    // The block may have brought another name, so the entity's copy of it follows.
    FName = FSizing->Name();
  }
}

// The common walk behind picking by point and by region: the key points come first, at whatever
// level, then the polylines of the form curves. It stops and answers true when AVisit does;
// otherwise it runs to the end and answers false.
bool TGeoCNMonohullInitialSizing::ForEachPoint(const std::function<bool(const TMVector&)>& AVisit) {
  if (Visible() == vmHide) return false;
  const bool Mirror = Mirrored();
  // A mirrored point (12, 4, 1) is offered as it is and then as (12, -4, 1); the second is skipped
  // when the first already ended the walk.
  auto Visit = [&](double X, double Y, double Z) { return AVisit({X, Y, Z}) || (Mirror && AVisit({X, -Y, Z})); };
  for (const auto& P : FSizing->KeyPoints())
    if (Visit(P->X, P->Y, P->Z)) return true;
  // At the basic level the key points are all there is to pick, even if a form-curves node exists.
  if (FSizing->Options().Output() == soBasicDimensions || FSizing->FormCurves() == nullptr) return false;
  TCNCurves& Curves = FSizing->FormCurves()->Curves();
  for (int I = 0; I < Curves.Count(); ++I) {
    TCNCurve* Curve = Curves.GetCurve(I);
    if (Curve == nullptr) continue;
    TPolyline& Line = Curve->Representation();
    for (int J = 0; J < Line.Count(); ++J) {
      const TRPoint* P = Line.GetPoint(J);
      if (Visit(P->X, P->Y, P->Z)) return true;
    }
  }
  return false;
}

double TGeoCNMonohullInitialSizing::SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) {
  // Stands for out of reach: it is what a hidden entity or one without points answers.
  double Result = 1e33;
  // The walk checks this itself, but the loft surface below must not be asked for a hidden hull
  // either.
  if (Visible() == vmHide) return Result;
  ForEachPoint([&](const TMVector& P) {
    const TPoint S = View.WorldToScreen(P);
    const double DX = double(S.X - ScreenPoint.X), DY = double(S.Y - ScreenPoint.Y);
    Result = std::min(Result, std::sqrt(DX * DX + DY * DY));
    return false;
  });
  // At hull form the lofted surface can be picked as well, and the nearer of the two distances
  // counts.
  if (IsHullForm()) Result = std::min(Result, TGeoCNLoftSurface::SelectByPoint(ScreenPoint, View));
  return Result;
}

bool TGeoCNMonohullInitialSizing::SelectByRegion(const TRect& Region, IGraphics& View) {
  if (Visible() == vmHide) return false;
  if (ForEachPoint([&](const TMVector& P) { return PointInRect(View.WorldToScreen(P), Region); })) return true;
  return IsHullForm() && TGeoCNLoftSurface::SelectByRegion(Region, View);
}

void TGeoCNMonohullInitialSizing::DoSnapInfo(TGeometrySnapInfo& ASnapInfo) {
  const TGeometrySnapOptions Options = ASnapInfo.SnapOptions();
  if (FSizing->Options().Output() == soBasicDimensions) {
    // The framework is read straight from the node, so it has to be brought up to date first.
    FSizing->Update();
    const TInitialSizingFramework& Framework = FSizing->InitialSizing().Framework();
    if (Options.Contains(stPoint))
      for (int I = 0; I < Framework.Points().Count(); ++I)
        ASnapInfo.AddSnapPoint(Framework.Points().GetPoint(I), stPoint, this);
    if (Options.Contains(stCurve))
      for (int I = 0; I < Framework.Edges().Count(); ++I)
        ASnapInfo.AddSnapPoint(PointOnSegmentClosestToLine(ASnapInfo.WorldMouseLine(), Framework.Edges().GetEdge(I)),
                               stCurve, this);
    return;
  }
  // Outline and hull form both end here, so snapping on a finished hull goes to its form curves.
  // The node is updated inside the callback, which runs only if the current editor is one that
  // gets snap points; without form curves it answers null and nothing is offered.
  AddFormCurveSnapPoints(ASnapInfo, this, [this]() -> TCNCurves* {
    FSizing->Update();
    return FSizing->FormCurves() != nullptr ? &FSizing->FormCurves()->Curves() : nullptr;
  });
}

// At hull form the loft surface answers. At the outline level the form curves do, as curves if the
// query takes them and otherwise as polylines. The basic level has nothing to give and leaves the
// query as it is.
void TGeoCNMonohullInitialSizing::Query(TGeometryQuery& AGeometryQuery) {
  FSizing->Update();
  if (IsHullForm()) {
    TGeoCNLoftSurface::Query(AGeometryQuery);
    return;
  }
  const TGeometryFormats& F = AGeometryQuery.Formats;
  const bool WantsCurves = F.Contains(gfBSplineCurve) || F.Contains(gfCurve);
  TCNMonohullFormCurves* Form = FSizing->FormCurves();
  if (FSizing->Options().Output() == soBasicDimensions || Form == nullptr) return;
  if (!WantsCurves && !F.Contains(gfPolyline)) return;
  TCNCurves& Curves = Form->Curves();
  // Declared outside the loop because the QueryCurve calls share it from one curve to the next.
  bool Any = false;
  for (int I = 0; I < Curves.Count(); ++I) {
    TBSpline& Curve = Curves.GetCurve(I)->BSpline().BSpline();
    // With fewer than two points a spline spans nothing, so it is left out.
    if (Curve.Count() >= 2) QueryCurve(AGeometryQuery, Curve, WantsCurves, Any);
  }
}

void TGeoCNMonohullInitialSizing::DrawFormCurves(IGraphics& View) {
  TCNMonohullFormCurves* Form = FSizing->FormCurves();
  if (Form == nullptr) return;
  // With curve generation switched off, only the points of the form curves are drawn.
  if (FSizing->Options().GenerateCurves())
    Form->DrawCurves(View);
  else
    Form->DrawPoints(View);
}

void TGeoCNMonohullInitialSizing::Draw(IGraphics& View) {
  FSizing->Update();
  // Below hull form there is no loft to show, and the node draws its own level.
  if (!IsHullForm()) {
    FSizing->Draw(View);
    return;
  }
  // The hull as any loft: its families with their switches and colours, and the calculation
  // sections when shown.
  if (GetCanDrawOutline()) DrawFormCurves(View);
  TGeoCNLoftSurface::Draw(View);
  DrawExtended(View);
}
void TGeoCNMonohullInitialSizing::DrawRaw(IGraphics& View) { Draw(View); }
// Goes through the same branches in the same order as Draw, so that everything drawn is also taken
// away. A part added to one has to be added to the other.
void TGeoCNMonohullInitialSizing::UnDraw(IGraphics& View) {
  FSizing->Update();
  if (!IsHullForm()) {
    FSizing->Draw(View);
    return;
  }
  if (GetCanDrawOutline()) DrawFormCurves(View);
  TGeoCNLoftSurface::UnDraw(View);
  DrawExtended(View);
}

void TGeoCNMonohullInitialSizing::DrawExtended(IGraphics& View) {
  TCNMonohullGenerator* Generator = FSizing->FormGenerator();
  // Does not update the node itself: Draw and UnDraw have done so before they call it.
  if (FExtendedViewOptions.Empty() || FSizing->Options().Output() != soHullForm || Generator == nullptr) return;
  const TMaxMin& Box = BoundsBox();
  double Extent = 0;
  // The drawing size is a hundredth of the longest side of the box: a box of 150 by 20 by 12 gives
  // 1.5. An unassigned box leaves it at 0.
  if (!Box.Unassigned()) Extent = std::max({Box.MaxX - Box.MinX, Box.MaxY - Box.MinY, Box.MaxZ - Box.MinZ});
  Generator->DrawWithOptions(View, FExtendedViewOptions, 0.01 * Extent);
}
// Takes the node's own drawing at every level, without the loft families or the extended view.
void TGeoCNMonohullInitialSizing::PreviewDraw(IGraphics& View) { FSizing->Draw(View); }

void TGeoCNMonohullInitialSizing::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + std::string(TCNMonohullInitialSizing::ClassInfo.Name) + "]");
  std::ostringstream Block;
  // Goes through a string so that the line ends of the block can be converted in one step.
  FSizing->WriteDataToFile(Block);
  F << GeoCRLFText(Block.str());
  if (HasColor()) WriteGeoLine(F, "Color=" + ColorToString(Color()));
  if (Visible() != vmShow) WriteGeoLine(F, "Visible=" + VisibilityToText(Visible()));
  // Written only when set, so a section without the line leaves the loaded entity's own setting
  // alone.
  if (Mirrored()) WriteGeoLine(F, "Mirrored=TRUE");
  WriteGeoLine(F, "");
}

void TGeoCNMonohullInitialSizing::Load(std::istream& F) {
  // Reads the node's block from the stream first; the loop below then takes the entity's own lines
  // until one without a key.
  FSizing->ReadDataFromFile(F);
  FName = FSizing->Name();
  std::string Line;
  while (ReadGeoLine(F, Line)) {
    const std::optional<TGeoKeyValue> Key = SplitGeoKeyLine(Line);
    if (!Key) break;
    // Blanks and letter case do not matter, so " true " switches mirroring on; any other text
    // switches it off.
    if (Key->Is("Mirrored"))
      SetMirrored(UpperCase(Trim(Key->Value)) == "TRUE");
    else if (Key->Is("Color") || Key->Is("Visible"))
      ReadGeometryKey(*this, *Key);
  }
}

// --- the object menu

void TGeoCNMonohullInitialSizing::PopulateObjectMenu(TGMenuItem& AObjectMenu) {
  // Not the loft surface's menu: its "Extract Curves" would copy only the hull's lines.
  TGeometry::PopulateObjectMenu(AObjectMenu);
  // Both extract items delete the entity; the menu runs a handler from a copy, so that is safe.
  AddMenuItem("-", {});
  AddMenuItem("Extract Design Curves", [this](TObject*) { ExtractDesignCurves(); });
  // The items that change with the entity's state are kept in fields, so that UpdateObjectMenu can
  // set them later.
  FExtractGeneratorMenu =
      AddMenuItem("Extract Design Curves and Generator", [this](TObject*) { ExtractDesignCurvesAndGenerator(); });
  AddMenuItem("Calculation Sections", [this](TObject* S) { OnCalculationSections(S); });
  AddMenuItem("-", {});
  FColorsMenu = AddMenuItem("Draw in Contour Colours", [this](TObject* S) { OnToggleContourColors(S); });
  FCurvesMenu = AddMenuItem("Show Design Curves", [this](TObject* S) { ShowOutlineClick(S); });
  FSectionsMenu = AddMenuItem("Show Sections", [this](TObject* S) { OnToggleSections(S); });
  FWaterlinesMenu = AddMenuItem("Show Waterlines", [this](TObject* S) { OnToggleWaterlines(S); });
  FButtocksMenu = AddMenuItem("Show Buttocks", [this](TObject* S) { OnToggleButtocks(S); });
  FCalSectionsMenu = AddMenuItem("Show Calculation Sections", [this](TObject* S) { ShowCalculationSectionsClick(S); });
  FMirroredMenu = AddMenuItem("Mirrored", [this](TObject* S) { MirroredClick(S); });
}

void TGeoCNMonohullInitialSizing::UpdateObjectMenu(TGMenuItem& AObjectMenu) {
  TGeometry::UpdateObjectMenu(AObjectMenu);
  // The pointers are tested because they are null until PopulateObjectMenu has filled them. A
  // generator can be extracted only at hull form, where there is one.
  if (FExtractGeneratorMenu) FExtractGeneratorMenu->Enabled = FSizing->Options().Output() == soHullForm;
  if (FColorsMenu) FColorsMenu->Checked = GetDrawContourColors();
  if (FCurvesMenu) FCurvesMenu->Checked = DrawOutline();
  if (FSectionsMenu) FSectionsMenu->Checked = GetDrawSections();
  if (FWaterlinesMenu) FWaterlinesMenu->Checked = GetDrawWaterlines();
  if (FButtocksMenu) FButtocksMenu->Checked = GetDrawButtocks();
  if (FCalSectionsMenu) FCalSectionsMenu->Checked = DrawCalculationSections();
  if (FMirroredMenu) FMirroredMenu->Checked = Mirrored();
}

void TGeoCNMonohullInitialSizing::ExtractDesignCurves() { Extract(false); }

void TGeoCNMonohullInitialSizing::ExtractDesignCurvesAndGenerator() { Extract(true); }

void TGeoCNMonohullInitialSizing::Extract(bool AWithGenerator) {
  // Held in a local because DeleteSelf ends this object, and EndUpdate still has to be called on
  // the list after that.
  TGeometryList* List = FOwner;
  if (List == nullptr) return;
  List->BeginUpdate({uoFinishEditing, uoShowHourGlass});
  try {
    // Points into entities that the list owns, so the pointers hold only as long as those entities
    // stay in the list.
    std::vector<TCNCurve*> Copies;
    if (TCNMonohullFormCurves* Form = FSizing->FormCurves()) {
      TCNCurves& Curves = Form->Curves();
      for (int I = 0; I < Curves.Count(); ++I) {
        TCNCurve* Source = Curves.GetCurve(I);
        if (Source == nullptr) continue;
        auto Entity = std::make_unique<TGeoCNCurve>();
        Entity->CNCurve().Assign(*Source);
        // The name of a form curve may already be in use in the document, so each copy gets a free
        // one before it is added.
        Entity->SetName(List->UniqueName(Source->Name()));
        auto* Added = static_cast<TGeoCNCurve*>(List->Add(std::move(Entity)));
        Added->GeometryChange(false);
        Copies.push_back(&Added->CNCurve());
      }
      // The copies name the curves they join; those are all in the list now.
      for (TCNCurve* Copy : Copies) Copy->ResolveReferencesPostCopy();
    }
    // Built over the copies and not over this entity's own curves, which disappear with it.
    if (AWithGenerator) CreateCNLoftGeneration(*List, Copies);
    // Last: from here on this entity is gone.
    DeleteSelf();
  } catch (...) {
    // Each way out closes the update begun above, as otherwise the list would stay in its updating
    // state; the exception then goes on to the caller.
    List->EndUpdate(false);
    throw;
  }
  List->EndUpdate(false);
}

// --- the section area graph

TSectionsSummary TGeoCNMonohullInitialSizing::GetSectionArea() {
  FSizing->Update();
  TCNMonohullGenerator* Generator = FSizing->FormGenerator();
  // Below hull form there are no hull sections to measure, so the base class answers.
  if (FSizing->Options().Output() != soHullForm || Generator == nullptr) return TGeometry::GetSectionArea();
  // A temporary representation over the generator, with its own mirroring and draught, so that the
  // one used for display is not disturbed.
  TCNLoftSurfaceRepresentation Hull(Generator);
  Hull.SetMirrored(Mirrored());
  Hull.SetDraught(FSizing->DesignDraught());
  std::unique_ptr<TSectionsSummary> Summary = Hull.EvaluateSectionArea(Hull.Waterplane());
  if (!Summary) return TGeometry::GetSectionArea();
  return std::move(*Summary);
}

void TGeoCNMonohullInitialSizing::UpdateSectionAreaCurve(TZtGraphModel& AGraph) {
  FSizing->Update();
  TCNMonohullGenerator* Generator = FSizing->FormGenerator();
  if (FSizing->Options().Output() != soHullForm || Generator == nullptr) {
    // Cleared so that the graph does not go on showing the curve of an earlier hull.
    ClearSectionAreaGraph(AGraph);
    return;
  }
  FillSectionAreaGraph(GeneratorSectionAreaGraphData(*Generator, [this] { return GetSectionArea(); }), AGraph);
}

void TGeoCNMonohullInitialSizing::Evaluate(TCommand& ACommand) {
  TGeometry::Evaluate(ACommand);
  if (ACommand.Processed()) return;
  TCNMonohullInitialSizing& Node = *FSizing;
  if (ACommand.Match("*.Output", vtString, true)) {
    if (ACommand.IsAssignment()) {
      const std::string Text = UpperCase(Trim(ACommand.AssignedValue()->StringValue()));
      // Relies on the levels being consecutive values from soBasicDimensions to soHullForm; a new
      // level has to lie between them to be found here.
      for (int I = soBasicDimensions; I <= soHullForm; ++I)
        if (Text == UpperCase(MonohullInitialSizingOutputName(TCNMonohullInitialSizingOutput(I)))) {
          SetOutput(TCNMonohullInitialSizingOutput(I));
          // Generates at once, so that an error goes back to the command that caused it and not to
          // a later drawing. This happens even when the level was already set and SetOutput
          // returned early.
          Node.Update();
          ReportSizingWarning();
          if (!Node.GenerationError().empty())
            ACommand.Error(Node.GenerationError());
          else
            ACommand.Return();
          return;
        }
      // Reached only when no level name matched, since a match returns from inside the loop.
      ACommand.Error("Unknown output level \"" + ACommand.AssignedValue()->StringValue() +
                     "\": soBasicDimensions, soOutlineGeometry or soHullForm");
    } else {
      ACommand.Return(std::string(MonohullInitialSizingOutputName(Node.Options().Output())));
    }
    return;
  }
  // A member that did not match may still have processed the command, so the question is repeated
  // between the groups.
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.EndOptions", vtString, true)) {
    if (ACommand.IsAssignment()) {
      SetEndOptions(MonohullEndOptionsFromText(ACommand.AssignedValue()->StringValue()));
      ACommand.Return();
    } else {
      ACommand.Return(MonohullEndOptionsText(Node.Options().EndOptions()));
    }
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.GenerateCurves", vtBoolean, true)) {
    if (ACommand.IsAssignment()) {
      SetGenerateCurves(ACommand.AssignedValue()->BoolValue());
      ACommand.Return();
    } else {
      ACommand.Return(Node.Options().GenerateCurves());
    }
    return;
  }
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.Volume", true)) {
    ACommand.Return(Node.Volume());
    return;
  }
  if (ACommand.Match("*.MidshipSectionArea", true)) {
    ACommand.Return(Node.MidshipSectionArea());
    return;
  }
  if (ACommand.Match("*.KeyPointCount", true)) {
    ACommand.Return(int32_t(Node.KeyPoints().size()));
    return;
  }
  if (ACommand.Match("*.CurveCount", true)) {
    const bool Built = Node.Options().Output() != soBasicDimensions && Node.FormCurves() != nullptr;
    Node.Update();
    ACommand.Return(int32_t(Built ? Node.FormCurves()->Curves().Count() : 0));
    return;
  }
  if (ACommand.Match("*.KeyPoint(i)", true) || ACommand.Match("*.KeyPointTag(i)", true)) {
    // One branch serves both members: KeyPointTag answers the point's N and KeyPoint its position,
    // under the same checks.
    const bool Tag = UpperCase(ACommand.GetComponent(1)->Name()) == "KEYPOINTTAG";
    const auto& Points = Node.KeyPoints();
    TCommandComponent& Member = *ACommand.GetComponent(1);
    // Handled apart from the range check, so that the message can name the level that has no
    // points.
    if (Points.empty()) {
      ACommand.Error("There are no key points at " + std::string(MonohullInitialSizingOutputName(Node.Options().Output())));
      return;
    }
    // With 8 key points the index runs from 0 to 7.
    if (!Member.RangeCheck(int32_t{0}, int32_t(Points.size() - 1), 0)) return;
    const TRPoint& P = *Points[kernelscripting::IntParameter(Member)];
    if (Tag)
      ACommand.Return(int32_t(P.N));
    else
      ACommand.Return(TMVector{P.X, P.Y, P.Z});
    return;
  }
  if (ACommand.Match("*.SetParameter(s)", true)) {
    const std::string Text = ACommand.GetComponent(1)->Parameters().GetVariable(0)->StringValue();
    Undraw();
    // The node answers true on failure, the opposite of SetSizingParameter, and the script
    // receives that same flag: true means that the text was not accepted.
    const bool Failed = Node.SetParameter(Text);
    if (!Failed) GeometryChange(true);
    // Needed after a failure too, because the entity has already been taken off the view.
    Redraw();
    ACommand.Return(Failed);
    return;
  }
  // The members above take precedence over a parameter of the same name. For the rest, the
  // parameter list itself tells which are enumerations and which are read-only, and a write goes
  // through SetSizingParameter, so it redraws the entity but leaves no undo record.
  if (ACommand.Processed()) return;
  // The parameters of the list by name.
  EvaluateParameterMembers(
      ACommand, Node.Parameters(), [](const TParameter& P) { return P.ParameterType() == ptEnumeration; },
      [](const TParameter& P) { return (P.Options() & ParameterOption(poReadonly)) != 0; },
      [this](const std::string& AName, const TParameterValue& AValue) { SetSizingParameter(AName, AValue); });
}

} // namespace hulvane
