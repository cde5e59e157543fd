#pragma once
// The line chart without its window: data points, series and the series list with their change
// propagation, the two axes with their automatic limits and tick gaps, the mapping between chart
// and pixel coordinates, the layout of a drawing (measured through ITextMetrics), the steps of
// the mouse modes, and the series text and XML files. The Qt control paints what this computes.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/TextMetrics.h"
#include "foundation/ScreenGeometry.h"
#include "foundation/ZtColors.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class TSXMLReader;
class TSXMLWriter;
class TZtGraphModel;
class TZtSeries;
class TZtSeriesList;

struct TZtGraphFloatPoint {
  double X = 0;
  double Y = 0;
  bool operator==(const TZtGraphFloatPoint&) const = default;
};

struct TDataRect {
  double MinX = 0;
  double MinY = 0;
  double MaxX = 0;
  double MaxY = 0;
  bool operator==(const TDataRect&) const = default;
};

// New and cleared series and lists have the empty extent; every recomputation starts from the
// seed extent, so a recomputed extent without points is reversed.
inline constexpr TDataRect EmptyDataRect{0, 0, 0, 0};
inline constexpr TDataRect SeedDataRect{1e33, 1e33, -1e33, -1e33};

struct TSeriesQueryResult {
  TZtGraphFloatPoint SeriesPoint;
  TPoint ClientPoint;
  double SqrDistance = 1e33;
  std::string Name = "?notfound?";
};

enum TPointType : uint8_t { ptNoMarker, ptCircle, ptSquare, ptTriangle, ptCross, ptSmallCross, ptPlus };
enum TTickMode : uint8_t { tmLoose, tmTight };
enum TZtGraphMouseMode : uint8_t { lgmUser, lgmQueryValue, lgmPan, lgmZoom, lgmModify };

// The marker names without their type prefix ("None", "Circle", ...).
const std::string& PointTypeName(TPointType Type);

class TZtDataPoint {
public:
  TZtDataPoint() = default;
  TZtDataPoint(double X, double Y) : Fx(X), Fy(Y) {}
  virtual ~TZtDataPoint() = default;
  TZtDataPoint(const TZtDataPoint&) = delete;
  TZtDataPoint& operator=(const TZtDataPoint&) = delete;

  double X() const { return Fx; }
  double Y() const { return Fy; }
  TZtSeries* Series() const { return FSeries; }
  TZtGraphModel* Graph() const;
  virtual void SetX(double Value);
  virtual void SetY(double Value);
  virtual void Changed();
  // Linear between this point and another; the mean of the two Y (X) when their X (Y) agree.
  double InterpolateY(const TZtDataPoint& Other, double AtX) const;
  double InterpolateX(const TZtDataPoint& Other, double AtY) const;

private:
  friend class TZtSeries;
  TZtSeries* FSeries = nullptr;
  double Fx = 0;
  double Fy = 0;
};

class TZtSeries {
public:
  TZtSeries() = default;
  virtual ~TZtSeries() = default;
  TZtSeries(const TZtSeries&) = delete;
  TZtSeries& operator=(const TZtSeries&) = delete;

  virtual std::string ClassName() const { return "TZtSeries"; }

  int Count() const { return static_cast<int>(FPoints.size()); }
  // Raises a list index error outside 0 .. Count - 1.
  TZtDataPoint* GetPoint(int Index) const;
  TZtDataPoint* First() const { return GetPoint(0); }
  TZtDataPoint* Last() const { return GetPoint(Count() - 1); }
  TZtDataPoint* Add();
  TZtDataPoint* Add(double X, double Y);
  TZtDataPoint* Add(std::unique_ptr<TZtDataPoint> Point);
  void Delete(int Index);
  void Remove(TZtDataPoint* Point);
  virtual void Clear();
  // Name, colour, marker and a copy of every point (appended); nothing else.
  void Assign(const TZtSeries& Source);
  std::unique_ptr<TZtSeries> Copy() const;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TPointType PointType() const { return FPointType; }
  void SetPointType(TPointType Value);
  TPenStyle LineType() const { return FLineType; }
  void SetLineType(TPenStyle Value);
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value);
  int32_t LineWidth() const { return FLineWidth; }
  void SetLineWidth(int32_t Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  bool Smoothed() const { return FSmoothed; }
  void SetSmoothed(bool Value);
  const TDataRect& DataRect() const { return FDataRect; }
  TZtSeriesList* SeriesList() const { return FSeriesList; }
  TZtGraphModel* Graph() const;
  double MinT() const { return 0; }
  double MaxT() const { return Count() - 1; }
  // Drawn as a smooth curve: smoothing asked for and more than two points.
  bool DrawsSmoothed() const { return FSmoothed && Count() > 2; }

  virtual void Update();
  virtual void Changed(TZtDataPoint* Sender);
  virtual void Changed();
  virtual void Sort();
  void RecalcDataRect();

  // Y at X (X at Y) by bisection over points monotonic in X (Y); 0 outside their range.
  double Fx(double X) const;
  double Fy(double Y) const;
  // The smoothed curve at parameter T in 0 .. Count - 1.
  TZtGraphFloatPoint F(double T);

  // Lines 2 to 7 + n of the text format (without the bracketed class name).
  virtual void WriteToText(std::ostream& Out) const;
  // Reads those lines; the series changes only when all of them were read.
  virtual void ReadFromText(std::istream& In, const std::string& FileName = {});
  virtual void SaveToFile(const std::string& FileName) const;
  virtual void LoadFromFile(const std::string& FileName);
  void WriteToXML(TSXMLWriter& Xml) const;
  // On an element named "Series": attributes and points (appended); nothing changes on an error.
  virtual void ReadFromXML(TSXMLReader& Xml);
  void SaveToXMLFile(const std::string& FileName) const;
  void LoadFromXMLFile(const std::string& FileName);

private:
  friend class TZtSeriesList;
  std::vector<std::unique_ptr<TZtDataPoint>> FPoints;
  std::string FName = "ASeries";
  TColor FColor = clBlack;
  TPointType FPointType = ptNoMarker;
  TPenStyle FLineType = psSolid;
  TZtSeriesList* FSeriesList = nullptr;
  int32_t FTag = 0;
  int32_t FLineWidth = 0;
  TDataRect FDataRect = EmptyDataRect;
  bool FSorted = false;
  bool FSmoothed = false;
  int FSegmentIndex = -1;
  TZtGraphFloatPoint FP[4];
  void AfterPointsChanged();
};

class TZtSeriesList {
public:
  TZtSeriesList() = default;
  virtual ~TZtSeriesList();
  TZtSeriesList(const TZtSeriesList&) = delete;
  TZtSeriesList& operator=(const TZtSeriesList&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TZtSeries* GetSeries(int Index) const;
  // The first series of that name, ignoring case; nullptr when there is none.
  TZtSeries* GetSeriesByName(std::string_view Name) const;
  bool Contains(std::string_view SeriesName) const { return GetSeriesByName(SeriesName) != nullptr; }
  TZtSeries* Add(const std::string& Name);
  TZtSeries* Add(std::unique_ptr<TZtSeries> Series);
  void Delete(int Index);
  void Delete(std::string_view Name);
  void Remove(TZtSeries* Series);
  virtual void Clear();
  void BeginUpdate() { FUpdating = true; }
  void EndUpdate();
  bool Updating() const { return FUpdating; }
  const TDataRect& DataRect() const { return FDataRect; }
  TZtGraphModel* Graph() const { return FGraph; }
  void SetGraph(TZtGraphModel* Graph) { FGraph = Graph; }
  void RecalcDataRect();
  void Changed(TZtDataPoint* Sender);
  void Changed(TZtSeries* Sender);
  void Changed();
  // The series point nearest to a pixel (segments between neighbouring points).
  TSeriesQueryResult QueryNearest(TPoint Mouse) const;

  // The graph's class name in brackets, "NumSeries=" and every series' lines.
  void WriteToText(std::ostream& Out) const;
  void SaveToFile(const std::string& FileName) const;
  // A list file replaces all series, a series file appends one; nothing changes on an error.
  void LoadFromFile(const std::string& FileName);
  void LoadFromText(std::istream& In, const std::string& FileName);
  void WriteToXML(TSXMLWriter& Xml) const;
  void ReadFromXML(TSXMLReader& Xml);
  void SaveToXMLFile(const std::string& FileName) const;
  void LoadFromXMLFile(const std::string& FileName);

private:
  std::vector<std::unique_ptr<TZtSeries>> FList;
  bool FUpdating = false;
  TZtGraphModel* FGraph = nullptr;
  TDataRect FDataRect = EmptyDataRect;
  void AfterListChanged();
};

class TZtAxis {
public:
  TZtAxis(TZtGraphModel* Graph, std::string Title) : FGraph(Graph), FTitle(std::move(Title)) {}

  // The effective limits and gap: manual values, or worked out from the data extent.
  double Min() const;
  double Max() const;
  double Gap() const;
  void SetMin(double Value);
  void SetMax(double Value);
  void SetGap(double Value);
  bool AutoMin() const { return FAutoMin; }
  bool AutoMax() const { return FAutoMax; }
  bool AutoGap() const { return FAutoGap; }
  void SetAutoMin(bool Value);
  void SetAutoMax(bool Value);
  void SetAutoGap(bool Value);
  TTickMode TickMode() const { return FTickMode; }
  void SetTickMode(TTickMode Value);
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value);
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value);
  double DataMin() const { return FDataMin; }
  double DataMax() const { return FDataMax; }
  void SetDataRange(double DataMin, double DataMax) { FDataMin = DataMin; FDataMax = DataMax; }
  // Panning and zooming: manual limits without telling the graph.
  void SetManualLimitsQuietly(double Min, double Max);
  // The gap the ticks are drawn with: the effective gap, or the automatic one when the effective
  // gap would give more ticks than a drawing can sensibly show.
  double TickGap() const;

  // The automatic gap of a range: NiceNumber(rounding, NiceNumber(not rounding, Range) / 9).
  static double AutoGapOf(double Range);

private:
  void Changed();
  TZtGraphModel* FGraph;
  double FDataMin = 0;
  double FDataMax = 0;
  double FMin = 0;
  double FMax = 0;
  double FGap = 0;
  TTickMode FTickMode = tmLoose;
  bool FAutoMin = true;
  bool FAutoMax = true;
  bool FAutoGap = true;
  std::string FTitle;
  bool FGridLines = false;
};

// What a drawing of the chart puts where, in pixels of the target rectangle.
struct TZtGraphLegendEntry {
  TRect Swatch;
  TPoint TextAt;
  std::string Name;
  TColor Color = clBlack;
};

struct TZtGraphTick {
  double Value = 0;
  TPoint Pixel;
  TPoint MarkFrom;
  TPoint MarkTo;
  std::string Label;
  TPoint LabelAt;
};

struct TZtGraphLayout {
  TRect Bounds;
  int Scale = 1;
  // False: only the background is drawn (no series, or an empty axis range).
  bool DrawChart = false;
  bool ShowLegend = false;
  TRect LegendBox;
  std::vector<TZtGraphLegendEntry> Legend;
  bool ShowTitle = false;
  TPoint TitleAt;
  bool ShowXTitle = false;
  TPoint XTitleAt;
  bool ShowYTitle = false;
  // The start of the upward text.
  TPoint YTitleAt;
  TRect ChartRect;
  TDataRect DataWindow;
  double CrossX = 0;
  double CrossY = 0;
  std::vector<TZtGraphTick> XTicks;
  std::vector<TZtGraphTick> YTicks;
  // The series clip: the chart rectangle grown by 4 × scale.
  TRect ClipRect;
};

// The tooltip of the query mode.
struct TZtGraphQueryLabel {
  std::string Text;
  TRect Box;       // grown by 2 pixels, filled and outlined
  TPoint TextAt;   // top left of the box before it was grown
  TPoint LeaderTo; // middle of the box side facing the point
  bool Flipped = false;
};

enum TZtGraphDragDirection : uint8_t { gddHorizontal, gddVertical };

class TZtGraphModel {
public:
  TZtGraphModel();
  virtual ~TZtGraphModel();
  TZtGraphModel(const TZtGraphModel&) = delete;
  TZtGraphModel& operator=(const TZtGraphModel&) = delete;

  virtual std::string ClassName() const { return "TZtGraph"; }

  TZtSeriesList& Series() { return *FSeriesList; }
  const TZtSeriesList& Series() const { return *FSeriesList; }
  TZtAxis& XAxis() { return FXAxis; }
  TZtAxis& YAxis() { return FYAxis; }
  const TZtAxis& XAxis() const { return FXAxis; }
  const TZtAxis& YAxis() const { return FYAxis; }

  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor ChartColor() const { return FChartColor; }
  void SetChartColor(TColor Value);
  TColor GridLinesColor() const { return FGridLinesColor; }
  void SetGridLinesColor(TColor Value);
  TPenStyle GridLinesStyle() const { return FGridLinesStyle; }
  void SetGridLinesStyle(TPenStyle Value);
  bool ShowChartBorder() const { return FShowChartBorder; }
  void SetShowChartBorder(bool Value);
  bool ShowLegend() const { return FShowLegend; }
  void SetShowLegend(bool Value);

  // Data changes copy the list's extent into the axes; every change asks for a repaint.
  void Changed(bool DataChanged);
  // Called for every change that needs a repaint (the window sets it).
  std::function<void()> OnInvalidate;

  // Chart to pixel and back under the data window and chart rectangle of the last layout.
  TPoint ClientPoint(double X, double Y) const;
  TZtGraphFloatPoint GraphPoint(int X, int Y) const;
  const TRect& ChartRect() const { return FChartRect; }
  const TDataRect& DataWindow() const { return FDataWindow; }
  int IntegerScale() const { return FIntegerScale; }

  // Lays a drawing out in Bounds; the mapping uses it until the next layout.
  TZtGraphLayout DrawGraph(const TRect& Bounds, const ITextMetrics& Font, const ITextMetrics& TitleFont,
                           int IntegerScale);
  // The pixels a series is drawn through: the points, or the smoothed curve's samples.
  std::vector<TPoint> SeriesPixels(TZtSeries& Series) const;

  void RandomiseColors();

  // Mouse modes.
  TZtGraphQueryLabel QueryLabel(TPoint P, const TSeriesQueryResult& Result, const ITextMetrics& Font,
                                const TRect& ClientRect) const;
  void BeginPan() { FInitialInteractionWindow = FDataWindow; }
  void PanStep(TPoint Press, TPoint Current);
  // False (and nothing changed) for a band no more than 10 pixels wide or high.
  bool ZoomToBand(TRect Band);
  bool PointAtMouse(int X, int Y) const;
  // The point within 5 pixels of the press becomes the modified one (the list starts updating).
  bool PickPoint(TPoint Press);
  TZtGraphDragDirection DragPoint(TPoint Press, TPoint Current);
  void EndModify();
  TZtSeries* ModifySeries() const { return FModifySeries; }
  int ModifyPointIndex() const { return FModifyPointIndex; }
  void DefaultAxesSetting();

  // Tab-separated text of every series for the clipboard.
  std::string ClipboardText() const;
  // The series list as XML text, and copies (name, colour, marker, points) of the series in such a text appended.
  std::string SeriesXml() const;
  void AppendSeriesFromXml(const std::string& Text);

private:
  std::unique_ptr<TZtSeriesList> FSeriesList;
  TZtAxis FXAxis;
  TZtAxis FYAxis;
  std::string FTitle = "Title";
  TColor FColor = clWhite;
  TColor FChartColor = clAqua;
  TColor FGridLinesColor = clGray;
  TPenStyle FGridLinesStyle = psSolid;
  bool FShowChartBorder = true;
  bool FShowLegend = true;
  TRect FChartRect;
  TDataRect FDataWindow;
  TDataRect FInitialInteractionWindow;
  int FIntegerScale = 1;
  TZtSeries* FModifySeries = nullptr;
  int FModifyPointIndex = -1;
  TZtGraphFloatPoint FModifyInitialGraphPoint;
  void Invalidate();
};

// Where a chart of Width × Height goes on a page of PageWidth × PageHeight pixels (90 % of the
// page, centred) and the scale it is drawn with; nothing for a zero-sized chart or page.
struct TZtGraphPrintPlacement {
  TRect Rect;
  int Scale = 1;
};
std::optional<TZtGraphPrintPlacement> GraphPagePlacement(int PageWidth, int PageHeight, int Width, int Height);
// The same inside a printer's margin rectangle, filling it.
std::optional<TZtGraphPrintPlacement> GraphMarginPlacement(const TRect& Margins, int Width, int Height);

} // namespace hulvane
