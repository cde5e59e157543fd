#pragma once
// The lines plan: the two-dimensional drawing of a hull's lines. The stations of a TContours
// cut one or more surfaces into sections, buttocks and waterlines, which three orthographic
// views show: the plan view the waterlines, the profile the buttocks and the body plan the
// sections, those below the X position Reflect in one half of the body plan and those above it
// in the other. Each view carries a grid of its station lines with value labels, labels naming
// the contours where two label lines cross them, the outlines of the surfaces and the user's
// extra curves; an outer border with a title block frames the three. Everything is polylines in
// one drawing plane, drawn through IGraphics, written to DXF or handed back as polylines.
//
// Work is lazy: setters only invalidate, Update (or Draw, GetDrawing, SaveToDxf) redoes what is
// out of date, in the order polygons, contours, view placement; each view rebuilds its own
// caches (contours, labels, curves, outlines) when their flags are set.
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "kernel/Contours.h"
#include "kernel/PolygonList.h"
#include "kernel/PolylineList.h"
#include "view3d/contracts/EditorInterface.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TGeometryQuery;
class TLinesPlan;
class TLinesPlanView;
class TLinesPlanGrid;

// Where the body plan and the profile go relative to the plan view.
enum TLinesPlanSectionsLayout : uint8_t { lpAbove, lpOverlayed, lpRight, lpCentre };

// A label line from (X1, Y1) to (X2, Y2) in fractions of its view's grid box, and whether each
// end is selected for dragging.
struct TLinesPlanTextIntersect {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool Select1 = false, Select2 = false;
};

// What is out of date, from everything (usPolygons) to nothing (usUpToDate).
enum TLinesPlanUpdateState : uint8_t { usNone, usPolygons, usContours, usDrawing, usUpToDate };

// One source surface with its polygons and the three families of contours cut from them.
class TLinesPlanSurface {
public:
  // ASurface (a TSurface, TSurfaces or TPolygonList) is not owned.
  TLinesPlanSurface(TObject* ASurface, TLinesPlan* AOwner) : FLinesPlan(AOwner), FSurface(ASurface) {}

  void GeneratePolygons();
  void GenerateContours();
  // The source's extents; the cleared box for any other object.
  TMaxMin Size() const;
  // Appends the source's outlines: the four edges of a B-spline surface (UMin, VMin, UMax,
  // VMax), of a point mesh, or of every member of a B-spline surface list; nothing for others.
  void Border(TPolylineList& AList) const;

  TObject* Surface() const { return FSurface; }
  const TPolygonList* Polygons() const { return FPolygons.get(); }
  const TPolylineList& XContours() const { return FXContours; }
  const TPolylineList& YContours() const { return FYContours; }
  const TPolylineList& ZContours() const { return FZContours; }

private:
  TLinesPlan* FLinesPlan;
  TObject* FSurface;
  std::unique_ptr<TPolygonList> FPolygons;
  TPolylineList FXContours, FYContours, FZContours;
};

// The user's additional curves, owned.
class TLinesPlanCurves {
public:
  explicit TLinesPlanCurves(TLinesPlan* AOwner) : FOwner(AOwner) {}
  void Add(std::unique_ptr<TPolyline> ACurve);
  void Clear();
  TPolyline* GetCurve(int Index) const { return FList.GetPolyline(Index); }
  int Count() const { return FList.Count(); }

private:
  TLinesPlan* FOwner;
  TPolylineList FList;
};

// An ascending list of distinct grid line values; every change invalidates the grid.
class TLinesPlanGridLines {
public:
  explicit TLinesPlanGridLines(TLinesPlanGrid* AGrid) : FGrid(AGrid) {}
  // Inserted in order; nothing when an equal value is present.
  void Add(double ALine);
  // A bad index is ignored.
  void Delete(int Index);
  void DeleteLine(double ALine);
  void Clear();
  // -1 when absent (also outside the first and last values).
  int IndexOf(double ALine) const;
  double First() const { return GetLine(0); }
  double Last() const { return GetLine(Count() - 1); }
  // Raises "List index out of bounds (Index)".
  double GetLine(int Index) const;
  int Count() const { return static_cast<int>(FList.size()); }
  // Clear, then every station of the set Direction picks (ccX, ccY or ccZ).
  void GenerateContourLines(const TContours& Contours, TCoordComponent Direction);

private:
  void Changed();
  std::vector<double> FList;
  TLinesPlanGrid* FGrid;
};

// A view's grid: its lines and, with text shown, their value labels.
class TLinesPlanGrid {
public:
  explicit TLinesPlanGrid(TLinesPlanView* AView) : FView(AView) {}

  TLinesPlanGridLines& HorizontalLines() { return FHorizontalLines; }
  TLinesPlanGridLines& VerticalLines() { return FVerticalLines; }
  const TLinesPlanGridLines& HorizontalLines() const { return FHorizontalLines; }
  const TLinesPlanGridLines& VerticalLines() const { return FVerticalLines; }

  TMVector Offset() const { return FOffset; }
  void SetOffset(const TMVector& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  double TextSize() const { return FTextSize; }
  void SetTextSize(double Value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value);
  bool FlipInY() const { return FFlipInY; }
  void SetFlipInY(bool Value);
  bool Invalidated() const { return FInvalidated; }
  void Invalidate() { FInvalidated = true; }

  // X from the first to the last vertical line, Y from the first to the last horizontal one
  // (mirrored when flipped in Y); an axis without lines stays cleared. The offset is not added.
  TMaxMin Size() const;
  // The drawing, rebuilt when invalid.
  const TPolylineList& Representation();
  void Draw(IGraphics& View);

private:
  void GenerateRepresentation();

  TLinesPlanGridLines FHorizontalLines{this};
  TLinesPlanGridLines FVerticalLines{this};
  TMVector FOffset;
  TColor FColor = clWhite;
  double FTextSize = 0.2;
  bool FShowText = true;
  bool FInvalidated = true;
  TPolylineList FRepresentation;
  TLinesPlanView* FView;
  bool FFlipInY = false;
};

// One of the three views: plan view (opXY), body plan (opYZ) or profile (opZX).
class TLinesPlanView {
public:
  TLinesPlanView(TLinesPlan* ALinesPlan, TOrthogonalPlane AOrientation);

  TOrthogonalPlane Orientation() const { return FOrientation; }
  TLinesPlanGrid& Grid() { return FGrid; }
  const TLinesPlanGrid& Grid() const { return FGrid; }

  // The lines, outline and additional-curve caches become invalid.
  void Invalidate();
  bool InvalidatedLines() const { return FInvalidatedLines; }
  bool InvalidatedText() const { return FInvalidatedText; }
  bool InvalidatedBorder() const { return FInvalidatedBorder; }
  bool InvalidatedAdditionalCurves() const { return FInvalidatedAdditionalCurves; }
  void InvalidateText() { FInvalidatedText = true; }
  void InvalidateAdditionalCurves() { FInvalidatedAdditionalCurves = true; }

  TMVector Offset() const { return FOffset; }
  void SetOffset(const TMVector& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TColor SurfaceBorderColor() const { return FSurfaceBorderColor; }
  void SetSurfaceBorderColor(TColor Value) { FSurfaceBorderColor = Value; }
  double ContourTextSize() const { return FContourTextSize; }
  void SetContourTextSize(double Value);
  bool ShowContourText() const { return FShowContourText; }
  void SetShowContourText(bool Value);
  bool ShowSurfaceBorders() const { return FShowSurfaceBorders; }
  void SetShowSurfaceBorders(bool Value);
  TLinesPlanTextIntersect& TextIntersect1() { return FTextIntersect1; }
  TLinesPlanTextIntersect& TextIntersect2() { return FTextIntersect2; }

  // The grid's box (without the offset).
  TMaxMin Size() const { return FGrid.Size(); }
  // Maps (u, v) of the unit square onto the grid box placed at the offset.
  TMMatrix TextFrame() const;
  // A model point in this view's drawing: the third coordinate keeps the station value. In the
  // body plan Right picks the half (ignored by the other views).
  TMVector Project(const TMVector& P, bool Right = true) const;

  // The caches, each rebuilt first when its flag is set.
  const TPolylineList& Contours();
  const TPolylineList& ContoursText();
  const TPolylineList& AdditionalCurves();
  const TPolylineList& SurfaceBorders();
  // Rebuilds every invalid cache.
  void Refresh();

  void Draw(IGraphics& View);
  bool Selected() const;
  void SelectNone();
  // True and Action = saMouseDrag when an end of a label line lies within the selection
  // distance of the screen point.
  bool SelectPoint(IGraphics& View, int X, int Y, TSelectAction& Action);
  // Moves the selected end to the screen point; false when no end is selected.
  bool DoEdit(int X, int Y, IGraphics& View);

private:
  void BuildContours();
  void BuildContourText();
  void BuildAdditionalCurves();
  void BuildSurfaceBorders();
  void AddContourLabels(const TLinesPlanTextIntersect& ALine);
  void ProjectInto(const TPolyline& ASource, TPolylineList& AList, bool Right) const;

  TLinesPlan* FLinesPlan;
  TOrthogonalPlane FOrientation;
  TPolylineList FSurfaceBorders, FContours, FContoursText, FAdditionalCurves;
  TLinesPlanGrid FGrid{this};
  bool FInvalidatedLines = true;
  bool FInvalidatedAdditionalCurves = true;
  bool FInvalidatedText = true;
  bool FInvalidatedBorder = true;
  double FContourTextSize = 0.1;
  TColor FColor = clWhite;
  TColor FSurfaceBorderColor = clWhite;
  TMVector FOffset;
  bool FShowContourText = false;
  bool FShowSurfaceBorders = true;
  TLinesPlanTextIntersect FTextIntersect1, FTextIntersect2;
};

// The outer border and the title block.
class TLinesPlanBorder {
public:
  explicit TLinesPlanBorder(TLinesPlan* ALinesPlan) : FLinesPlan(ALinesPlan) {}
  TMaxMin Size() const { return FSize; }
  void SetSize(const TMaxMin& Value);
  bool ShowInfoBox() const { return FShowInfoBox; }
  void SetShowInfoBox(bool Value);
  bool Invalidated() const { return FInvalidated; }
  void GenerateBorder();
  const TPolylineList& BorderLines();
  void Draw(IGraphics& View);

private:
  TLinesPlan* FLinesPlan;
  TMaxMin FSize;
  bool FInvalidated = true;
  bool FShowInfoBox = false;
  TPolylineList FBorderLines;
};

// A grid box in which an axis without lines reads as 0 to 0, so that views without stations on
// an axis are placed as points rather than at the cleared box's extremes.
TMaxMin PlacedGridBox(const TMaxMin& ABox);

// The title block drawn into the rectangle (its X and Y extents).
std::unique_ptr<TPolylineList> BuildInformationBox(const TMaxMin& Rectangle);

class TLinesPlan {
public:
  TLinesPlan();
  ~TLinesPlan();
  TLinesPlan(const TLinesPlan&) = delete;
  TLinesPlan& operator=(const TLinesPlan&) = delete;

  static bool ValidSurface(const TObject* ASurface);
  // The surface is not owned. Raises "Object is not a valid Surface" unless ValidSurface holds.
  void Add(TObject* ASurface);
  int Count() const { return static_cast<int>(FList.size()); }
  TLinesPlanSurface& GetSurface(int Index) const { return *FList.at(size_t(Index)); }
  // What the plan accepts from an entity.
  static std::unique_ptr<TGeometryQuery> GeometryQuery();
  TMaxMin Size() const;

  TContours& Stations() { return *FContours; }
  TLinesPlanCurves& AdditionalCurves() { return FAdditionalCurves; }
  TLinesPlanView& BodyPlan() { return *FStations; }
  TLinesPlanView& PlanView() { return *FWaterlines; }
  TLinesPlanView& Profile() { return *FButtocks; }
  TLinesPlanBorder& OutlineBorder() { return *FOutlineBorder; }
  TLinesPlanUpdateState UpdateState() const { return FUpdateState; }

  void InvalidatePolygons();
  void InvalidateContours();
  void InvalidateDrawing();
  void InvalidateViews();
  void InvalidateAdditionalCurves() { InvalidateViews(); }

  void Update();
  void Draw(IGraphics& View);
  void SelectNone();
  void SelectPoint(IGraphics& View, int X, int Y, TShiftState Shift, TSelectAction& Action);
  void BeginEdit() {}
  void DoEdit(int X, int Y, IGraphics& View);
  void EndEdit(int, int, IGraphics&) {}
  // A new list with copies of everything drawn, coloured, every Z 0.
  std::unique_ptr<TPolylineList> GetDrawing();
  // Raises the writer's input and output error when the file cannot be written.
  void SaveToDxf(const std::string& FileName);

  TLinesPlanSectionsLayout Layout() const { return FLayout; }
  void SetLayout(TLinesPlanSectionsLayout Value);
  TDigitisationQuality SurfaceRealisationQuality() const { return FSurfaceRealisationQuality; }
  void SetSurfaceRealisationQuality(TDigitisationQuality Value);
  TColor GridColor() const { return FGridColor; }
  void SetGridColor(TColor Value);
  TColor StationColor() const { return FStationColor; }
  void SetStationColor(TColor Value);
  TColor WaterlineColor() const { return FWaterlineColor; }
  void SetWaterlineColor(TColor Value);
  TColor ButtockColor() const { return FButtockColor; }
  void SetButtockColor(TColor Value);
  TColor SurfaceBorderColor() const { return FSurfaceBorderColor; }
  void SetSurfaceBorderColor(TColor Value);
  TColor SelectColor() const { return FSelectColor; }
  TColor ContourIntersectColor() const { return FContourIntersectColor; }
  double ViewGap() const { return FViewGap; }
  void SetViewGap(double Value);
  bool Grid() const { return FGrid; }
  void SetGrid(bool Value);
  double Reflect() const { return FReflect; }
  void SetReflect(double Value);
  bool FlipSections() const { return FFlipSections; }
  void SetFlipSections(bool Value);
  bool FlipWaterLines() const { return FFlipWaterLines; }
  void SetFlipWaterLines(bool Value);
  bool Border() const { return FBorder; }
  void SetBorder(bool Value);
  bool InformationBox() const { return FInformationBox; }
  void SetInformationBox(bool Value);
  bool GridText() const { return FGridText; }
  void SetGridText(bool Value);
  bool ContourText() const { return FContourText; }
  void SetContourText(bool Value);
  double GridTextSize() const { return FGridTextSize; }
  void SetGridTextSize(double Value);
  double ContourTextSize() const { return FContourTextSize; }
  void SetContourTextSize(double Value);
  bool ShowContourTextLines() const { return FShowContourTextLines; }
  void SetShowContourTextLines(bool Value) { FShowContourTextLines = Value; }
  bool ShowSurfaceBorders() const { return FShowSurfaceBorders; }
  void SetShowSurfaceBorders(bool Value);
  int SelectDistance() const { return FSelectDistance; }
  void SetSelectDistance(int Value) { FSelectDistance = Value; }

private:
  void BuildGridLines();
  void ArrangeViews();
  // Brings the plan and every view cache up to date.
  void Prepare();

  std::vector<std::unique_ptr<TLinesPlanSurface>> FList;
  TLinesPlanCurves FAdditionalCurves{this};
  TLinesPlanSectionsLayout FLayout = lpAbove;
  TLinesPlanUpdateState FUpdateState = usNone;
  std::unique_ptr<TLinesPlanView> FStations, FButtocks, FWaterlines;
  std::unique_ptr<TLinesPlanBorder> FOutlineBorder;
  std::unique_ptr<TContours> FContours;
  TDigitisationQuality FSurfaceRealisationQuality = sdoContoursHigh;
  TColor FGridColor = clGray;
  TColor FStationColor = clLime;
  TColor FWaterlineColor = clBlue;
  TColor FButtockColor = clRed;
  TColor FSurfaceBorderColor = clWhite;
  TColor FSelectColor = clYellow;
  TColor FContourIntersectColor = clWhite;
  double FViewGap = 2.0;
  bool FGrid = true;
  double FReflect = 0;
  bool FFlipSections = false;
  bool FFlipWaterLines = false;
  bool FBorder = false;
  bool FInformationBox = false;
  bool FGridText = true;
  bool FContourText = false;
  double FGridTextSize = 0.2;
  double FContourTextSize = 0.1;
  bool FShowContourTextLines = false;
  bool FShowSurfaceBorders = true;
  int FSelectDistance = 30;
};

} // namespace hulvane
