#pragma once
// The document entity of a monohull initial sizing: a loft-surface entity over one sizing node.
// It draws the box of the main dimensions or the form curves by the node's level and, at the
// hull-form level, shows, picks, cuts and measures the lofted hull as any loft surface (sections,
// waterlines, buttocks, calculation sections and their display switches). It keeps the node's
// block in the ".geo" document with its colour, visibility and mirroring. The entity shares its
// name with the node.
//
// "cmdCreateTGeoCNMonohullInitialSizing" adds one with the defaults, generated and selected;
// "New CNMonohullInitialSizing" adds one for a script. Scripts reach every parameter of the list
// by its name ("S.LBP = 150", "Print S.Cb"), the level ("S.Output", "soBasicDimensions",
// "soOutlineGeometry", "soHullForm"), "S.EndOptions", "S.GenerateCurves", the read-only
// "S.Volume", "S.MidshipSectionArea", "S.KeyPointCount", "S.KeyPoint(i)" (X, Y, Z),
// "S.KeyPointTag(i)", "S.CurveCount" and "S.SetParameter(text)" (false when set).
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "crossnet/entities/GCNLoftSurface.h"
#include "crossnet/network/CrossnetNode.h"
#include "hullgen/monohull/MonohullInitialSizing.h"
#include "model/Geometry.h"
#include "model/GeometryClasses.h"
#include "model/GeometryMenu.h"

namespace hulvane {

class TCNLoftIntersections;
class TZtGraphModel;

class TGeoCNMonohullInitialSizing : public TGeoCNLoftSurface {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoCNMonohullInitialSizing", &TGeoCNLoftSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr const char* EntityTitle = "Crossnet Monohull Initial Sizing";
  static constexpr int Icon = 83;
  static constexpr const char* DefaultName = "CNMonohullInitialSizing1";

  TGeoCNMonohullInitialSizing();
  ~TGeoCNMonohullInitialSizing() override;

  TCNMonohullInitialSizing& Sizing() const { return *FSizing; }

  // Each one undo record when the value differs; the entity is drawn again.
  void SetOutput(TCNMonohullInitialSizingOutput Value);
  void SetEndOptions(TCNMonoHullFormCurvesEndOptions Value);
  void SetGenerateCurves(bool Value);
  // The parameter of that name or caption takes the value; the document is marked changed.
  // False when there is no such parameter.
  bool SetSizingParameter(const std::string& AName, const TParameterValue& AValue);

  // The side panel's edits of the hull form's stations and sequences: one undo record each, then
  // the hull regenerates and the views redraw. Families: 0 sections, 1 waterlines, 2 buttocks,
  // 3 generation sections.
  void EditStations(int AFamily, const std::function<void(TCNLoftIntersections&)>& AChange);
  // Inserting before the first generation section adds the first less one, after the last the
  // last plus one, elsewhere the mean of the section and its neighbour on that side; the list
  // keeps its order. Indices outside the list do nothing.
  void InsertGenerationSection(int AIndex, bool AAfter);
  void DeleteGenerationSection(int AIndex);
  void SetGenerationSection(int AIndex, double Value);
  // The generator's loft sequences, kept by the node; nothing below the hull-form level.
  void EditGenerator(const std::function<void(TCNMonohullGenerator&)>& AChange);
  // Diagnostic drawing of the generator at the hull-form level; kept in memory only, no undo.
  TCNMonohullGeneratorDebugDrawOptions ExtendedViewOptions() const { return FExtendedViewOptions; }
  void SetExtendedViewOptions(TCNMonohullGeneratorDebugDrawOptions Value);
  // The "TCNMonohullInitialSizingFrame" side panel from the frame factory; none headless.
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;

  // The hull representation over the node; it measures at the sizing's design draught.
  TCNLoftSurfaceRepresentation* Representation() override;
  bool GetHasDesignDraught() const override { return true; }
  double GetDesignDraught() override { return FSizing->DesignDraught(); }
  void SetDesignDraught(double Value) override;
  TGeometryHighlightGroup GetHighlightGroup() const override { return hgCurve; }
  // "Extract Design Curves", "Extract Design Curves and Generator" (only at the hull-form level),
  // "Calculation Sections", then the display switches "Draw in Contour Colours", "Show Design
  // Curves", "Show Sections", "Show Waterlines", "Show Buttocks", "Show Calculation Sections" and
  // "Mirrored".
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  // Replaces the entity by one Crossnet curve entity per form curve, in their order, inside one
  // update of the list (one undo step); without form curves the entity just goes. With the
  // generator, a loft generation over the new curves with its default stations joins them.
  // The entity is deleted: nothing of it may be used afterwards.
  void ExtractDesignCurves();
  void ExtractDesignCurvesAndGenerator();
  // The section area graph: cleared below the hull-form level; there the generator's designed
  // curve, the nominal and generated areas of its stations and the lofted hull's own section
  // area at the design draught.
  void UpdateSectionAreaCurve(TZtGraphModel& AGraph);
  // The lofted hull's section area at the design draught; empty below the hull-form level or
  // when nothing was lofted.
  TSectionsSummary GetSectionArea() override;
  void Assign(const TGeometry& AGeometry) override;
  // The key points or the form curves' points (mirrored too when mirrored); at the hull-form level
  // also the loft's shown families.
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  // The basic level offers the framework's points and the nearest point of its edges; above it
  // the form curves' points, their nearest point and their crossings with the query's planes,
  // except to an editor of the network (it links through the network's own query).
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  using TGeoCNLoftSurface::Draw;
  void Draw(IGraphics& View) override;
  void DrawRaw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  void DrawWaterplane(IGraphics&) override {}
  // At the hull-form level the loft's lines, below it the form curves (nothing for the box of the
  // basic dimensions).
  void Query(TGeometryQuery& AGeometryQuery) override;
  // "[TCNMonohullInitialSizing]", the node block, "Color=", "Visible=" and "Mirrored=TRUE" when
  // not the defaults, and an empty line.
  void Save(std::ostream& F) override;
  void Load(std::istream& F) override;
  void Evaluate(TCommand& ACommand) override;

protected:
  TMaxMin CalculateBoundsBox() override;
  void DoUpdate() override;

private:
  // Posts, once, a "Warning: ..." message when the hull form misses the sizing's volume or
  // midship section (or its generator its section area curve).
  void ReportSizingWarning();
  std::string FPostedWarning;

  // Every point the node shows (key points or curve points), mirrored too when mirrored, until
  // AVisit answers true.
  bool ForEachPoint(const std::function<bool(const TMVector&)>& AVisit);

  void Extract(bool AWithGenerator);
  void DrawExtended(IGraphics& View);

  void DrawFormCurves(IGraphics& View);
  bool IsHullForm() const { return FSizing->Options().Output() == soHullForm; }

  // Owned by the base as its loft surface.
  TCNMonohullInitialSizing* FSizing = nullptr;
  TCNMonohullGeneratorDebugDrawOptions FExtendedViewOptions;
  // Owned by the object menu, which is rebuilt together with them.
  TGMenuItem* FExtractGeneratorMenu = nullptr;
  TGMenuItem* FColorsMenu = nullptr;
  TGMenuItem* FCurvesMenu = nullptr;
  TGMenuItem* FSectionsMenu = nullptr;
  TGMenuItem* FWaterlinesMenu = nullptr;
  TGMenuItem* FButtocksMenu = nullptr;
  TGMenuItem* FCalSectionsMenu = nullptr;
  TGMenuItem* FMirroredMenu = nullptr;
};

const TGeometryClassDescriptor& GeoCNMonohullInitialSizingClass();

} // namespace hulvane
