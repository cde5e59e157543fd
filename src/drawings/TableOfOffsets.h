#pragma once
// The table of offsets: a hull surface measured along straight lines parallel to the axes. At
// every crossing of two station families (a section and a waterline, a section and a buttock, a
// waterline and a buttock) one line is cut through the surface and the coordinate of each piercing
// point along the free axis is an offset: half-breadths for sections with waterlines, heights for
// sections with buttocks, lengths for waterlines with buttocks.
//
// TSurfaceMesh samples a surface once on a parameter grid and finds where an infinite line pierces
// it (two triangles per cell as the coarse search, Newton steps on the surface to refine);
// TSurfaceMeshs does that for several surfaces, skipping those whose box the line misses. The
// offsets of one station pair are a TTooOffset, those of one pair of families a TTooOffsetGrid
// (columns U, rows V), written into a data grid or an HTML table. TTableOfOffsets holds the three
// station sets, the grids and the report style, fills the grids and writes the HTML report; its
// keyed text lines keep everything but the offsets, which are measured again after reading.
//
// Rows whose family is waterlines or buttocks are listed from the last station to the first when
// the table's ReverseButtockWaterlineRows is set, in every output.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"
#include "foundation/ZtWinTools.h"
#include "controls/ZtGridToHTML.h"
#include "kernel/Contours.h"
#include "kernel/Surface.h"
#include "view3d/contracts/Graphics.h"

namespace hulvane {

class IProgress;
class TApplicationSettings;
class TProcessTiming;
class TSurfaces;
class TTableOfOffsets;
class TTooOffsetGrid;
class TZtDataGridInterface;

// "Sections", "Waterlines" or "Buttocks"; a value outside the three reads "Sections".
std::string ContourPlaneCaption(TContourIntersectionPlane APlane);
// The family a text names: the first of SECTIONS, WATERLINES and BUTTOCKS it contains (any case),
// else sections.
TContourIntersectionPlane ContourPlaneFromText(std::string_view AText);

// A sampled point with its parameters.
struct TSurfacePoint {
  double U = 0;
  double V = 0;
  TMVector P;
};

// A surface sampled on a parameter grid, read-only once built: it does not follow later changes of
// its surface. The point (i, j) is entry i + j CountU.
class TSurfaceMesh {
public:
  explicit TSurfaceMesh(TSurface* ASurface);
  TSurfaceMesh(TSurface* ASurface, TDigitisationQuality Option, int GroupCount);
  TSurfaceMesh(TSurface* ASurface, int UDensity, int VDensity);

  TSurface* Surface() const { return FSurface; }
  int CountU() const { return FCountU; }
  int CountV() const { return FCountV; }
  double MinU() const { return FUValues.front(); }
  double MaxU() const { return FUValues.back(); }
  double MinV() const { return FVValues.front(); }
  double MaxV() const { return FVValues.back(); }
  double GetU(int Index) const;
  double GetV(int Index) const;
  TSurfacePoint GetPoint(int UIndex, int VIndex) const;
  // The box of every sampled point.
  const TMaxMin& Size() const { return FSize; }

  // The piercings of the infinite line, refined onto the surface and free of duplicates (1e-4);
  // nullptr when there are none. Raises "ZtMaths.PointOnLineClosestToPoint - Line has zero
  // magnitude direction vector" for a line without direction.
  std::unique_ptr<TLineSurfaceIntersections> Intersection(const TMVectorLine& ALine,
                                                          TProcessTiming* AProcessTiming) const;
  // The sample net: a strip along V for each U index, then one along U for each V index.
  void Draw(IGraphics& View) const;

private:
  void Build();
  const TMVector& Vector(int I, int J) const { return FVectors[static_cast<size_t>(I) + static_cast<size_t>(J) * FCountU]; }

  TSurface* FSurface; // not owned
  int FCountU = 0;
  int FCountV = 0;
  TDigitisationParameters FUValues;
  TDigitisationParameters FVValues;
  TMaxMin FSize;
  std::vector<TMVector> FVectors;
};

// One mesh per surface, each sampled as the only surface of its group.
class TSurfaceMeshs {
public:
  TSurfaceMeshs(TSurface* ASurface, TDigitisationQuality Option);
  TSurfaceMeshs(const TSurfaces& ASurfaces, TDigitisationQuality Option);

  int Count() const { return static_cast<int>(FSurfaces.size()); }
  // nullptr outside the list.
  TSurfaceMesh* GetSurface(int Index) const;
  // The piercings of the line through every mesh whose box (widened by 1e-4) it passes through,
  // in mesh order and free of duplicates; nullptr when there are none.
  std::unique_ptr<TLineSurfaceIntersections> Intersection(const TMVectorLine& ALine) const;

private:
  std::vector<std::unique_ptr<TSurfaceMesh>> FSurfaces;
};

// The offsets of one station pair: ascending, no two closer than 1e-4.
class TTooOffset {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)".
  double GetValue(int Index) const;
  // The first held value within 1e-4, or -1.
  int IndexOf(double AOffset) const;
  // A value within 1e-4 of a held one is ignored.
  void Add(double AOffset);
  void Clear() { FList.clear(); }

private:
  std::vector<double> FList;
};

// A block of a grid, indices into its U and V stations, inclusive.
struct TTooGridSelection {
  int32_t UMin = 0;
  int32_t UMax = 0;
  int32_t VMin = 0;
  int32_t VMax = 0;
  // Orders each pair, lowers the maximums to the last station and raises negative minimums to 0.
  void Validate(const TTooOffsetGrid& AGrid);
};

// The offsets of one pair of families: columns U, rows V; the cell (U, V) is entry U + V CountU.
class TTooOffsetGrid {
public:
  TTooOffsetGrid(TContourIntersectionPlane ADirectionU, TContourIntersectionPlane ADirectionV,
                 TTableOfOffsets* AOffsetTable);

  // The two directions only.
  void Assign(const TTooOffsetGrid& AGrid);
  // Frees every offset, then ACountU x ACountV empty ones (negative counts give none). Raises
  // "TTooOffsetGrid.SetDimensions - U x V offsets are too many" beyond a million cells, leaving
  // the grid 0 x 0.
  void SetDimensions(int ACountU, int ACountV);
  // Frees every offset; the counts stay.
  void Clear() { FList.clear(); }

  int CountU() const { return FCountU; }
  int CountV() const { return FCountV; }
  TContourIntersectionPlane DirectionU() const { return FDirectionU; }
  TContourIntersectionPlane DirectionV() const { return FDirectionV; }
  TTableOfOffsets* OffsetTable() const { return FOffsetTable; }
  // Raises "List index out of bounds (Index)" outside the grid.
  TTooOffset& GetOffset(int U, int V) const;
  // The offset of a cell, nullptr for a cell the grid does not have (also after Clear).
  const TTooOffset* FindOffset(int U, int V) const;
  // The table's stations of each direction; nullptr without a table.
  TContourIntersections* IntersectsU() const;
  TContourIntersections* IntersectsV() const;
  // "Waterlines on Sections" for U sections and V waterlines.
  std::string Caption() const;

  // The grid with a header row of U stations and a header column of V stations, each cell the
  // offsets one per line, numbers with the user's decimal separator; an empty grid gives 0 x 0.
  void Populate(TZtDataGridInterface& ADataGrid, int ADecimalPlaces) const;
  // The HTML table of a block (validated first), numbers with "." and three decimals.
  std::string HtmlTable(const TTooGridSelection& ASelection) const;
  // Transposes the grid (the offset objects stay).
  void FlipDirection();

private:
  // Whether the rows of V are listed from the last station to the first.
  bool ReverseRows() const;

  TTableOfOffsets* FOffsetTable; // not owned
  int FCountU = 0;
  int FCountV = 0;
  std::vector<std::unique_ptr<TTooOffset>> FList;
  TContourIntersectionPlane FDirectionU;
  TContourIntersectionPlane FDirectionV;
};

class TTooOffsetGrids {
public:
  explicit TTooOffsetGrids(TTableOfOffsets* AOffsetTable) : FOffsetTable(AOffsetTable) {}

  // One new empty grid per grid of the other list, with the same directions and this table.
  void Assign(const TTooOffsetGrids& AGrids);
  int Count() const { return static_cast<int>(FList.size()); }
  // Raises "List index out of bounds (Index)".
  TTooOffsetGrid* GetGrid(int Index) const;
  TTooOffsetGrid* Add(std::unique_ptr<TTooOffsetGrid> AGrid);
  // Removes and frees; an index outside the list (a grid not in it) does nothing.
  void Delete(int Index);
  void Remove(TTooOffsetGrid* AGrid);
  void Clear() { FList.clear(); }
  // The first grid with exactly these directions, or -1.
  int IndexOf(TContourIntersectionPlane ADirectionU, TContourIntersectionPlane ADirectionV) const;

private:
  TTableOfOffsets* FOffsetTable; // not owned
  std::vector<std::unique_ptr<TTooOffsetGrid>> FList;
};

// The look of the HTML report: font, colours (TColor), columns per table and page breaks.
class TTooReportStyle {
public:
  static constexpr const char* SettingsGroup = "TableOfOffsetsReport";
  static constexpr const char* FileHeader = "[TTooReportStyle]";

  TTooReportStyle();

  // Every field but OnChange.
  void Assign(const TTooReportStyle& AReportStyle);

  const TFontSpec& Font() const { return FValues.Font; }
  TColor TableBorderColor() const { return FValues.TableBorderColor; }
  TColor TableHeaderColor() const { return FValues.TableHeaderColor; }
  TColor TableCellColor() const { return FValues.TableCellColor; }
  bool TableApplyAlternateCellColor() const { return FValues.TableApplyAlternateCellColor; }
  TColor TableCellAlternateColor() const { return FValues.TableCellAlternateColor; }
  int32_t MaxColumnCount() const { return FValues.MaxColumnCount; }
  int32_t TablesPerBreak() const { return FValues.TablesPerBreak; }
  bool BreakAfterTable() const { return FValues.BreakAfterTable; }
  bool BreakAfterGroup() const { return FBreakAfterGroup; }
  bool SeparateStyleSheet() const { return FValues.SeparateStyleSheet; }
  // Each setter fires OnChange only for a value that differs from the held one.
  void SetFont(const TFontSpec& Value);
  void SetTableBorderColor(TColor Value);
  void SetTableHeaderColor(TColor Value);
  void SetTableCellColor(TColor Value);
  void SetTableApplyAlternateCellColor(bool Value);
  void SetTableCellAlternateColor(TColor Value);
  void SetMaxColumnCount(int32_t Value);
  void SetTablesPerBreak(int32_t Value);
  void SetBreakAfterTable(bool Value);
  void SetBreakAfterGroup(bool Value);
  void SetSeparateStyleSheet(bool Value);
  std::function<void(TTooReportStyle&)> OnChange;

  // The user-facing defaults, with LoadSettings the user's stored style over them, then OnChange.
  void Initialise(bool LoadSettings);
  // The same, loading from the given store.
  void Initialise(const TApplicationSettings& Settings);

  std::string StyleSheet() const;
  // The style sheet as one line of a new file; raises EInOutError.
  void SaveStyleSheetToCSSFile(const std::string& AFileName) const;

  // The ".lbs" style file: its header line, then the keys. A file of another header leaves the
  // style as it was. Raise EInOutError for files that cannot be written or read.
  void SaveToFile(const std::string& AFileName) const;
  void LoadFromFile(const std::string& AFileName);
  void LoadFromStream(std::istream& F);

  void WriteToApplicationSettings(TApplicationSettings& Settings) const;
  void ReadFromApplicationSetting(const TApplicationSettings& Settings);
  // The user's settings file (writing saves it).
  void WriteToApplicationSettings() const;
  void ReadFromApplicationSetting();

  // One "Key=value" line per field, "BreakAfterGroup=" last.
  void WriteKeys(std::ostream& F) const;
  // Reads key lines up to the first line without "=" (consumed) or right after "BreakAfterGroup=".
  // A bad number, colour or font raises naming its line; the keys before it stay in force.
  void ReadKeys(std::istream& F);

private:
  void Changed();
  void ApplyFont(const TFontSpec& Value, bool Notify);

  TZtReportStyleValues FValues;
  bool FBreakAfterGroup = true;
};

class TTableOfOffsets {
public:
  TTableOfOffsets();
  ~TTableOfOffsets();
  TTableOfOffsets(const TTableOfOffsets&) = delete;
  TTableOfOffsets& operator=(const TTableOfOffsets&) = delete;

  // The reverse flag, the stations, the grids (directions only) and the style.
  void Assign(const TTableOfOffsets& ATableOfOffsets);

  TTooOffsetGrids& Grids() const { return *FGrids; }
  TContours& Contours() const { return *FContours; }
  TContourIntersections& Sections() const { return FContours->XContours(); }
  TContourIntersections& Buttocks() const { return FContours->YContours(); }
  TContourIntersections& Waterlines() const { return FContours->ZContours(); }
  TContourIntersections& Intersections(TContourIntersectionPlane ADirection) const;
  bool ReverseButtockWaterlineRows() const { return FReverseButtockWaterlineRows; }
  void SetReverseButtockWaterlineRows(bool Value) { FReverseButtockWaterlineRows = Value; }
  TTooReportStyle& ReportStyle() const { return *FReportStyle; }

  // The grid with exactly these directions, appended when there is none.
  TTooOffsetGrid* Add(TContourIntersectionPlane ADirectionU, TContourIntersectionPlane ADirectionV);
  void Delete(int Index);
  void Delete(TTooOffsetGrid* AGrid);

  // Dimensions every grid to its stations and measures it on ASurface (a TSurface or a TSurfaces;
  // any other object leaves the grids empty). A grid pairing a family with itself stays empty.
  void Generate(TObject* ASurface, IProgress* AProgress);
  // The HTML report; raises EInOutError when a file cannot be written.
  void HTMLReport(const std::string& AFileName) const;
  std::string HTMLReportText(const std::string& AFileName) const;
  // An edit handle at every offset point.
  void Draw(IGraphics& View, TEditHandleIcon Icon) const;

  // The keyed text lines: the reverse flag, the stations, the grid captions and the style keys.
  void WriteTofile(std::ostream& F) const;
  // Reads them back; the offsets stay empty until the next Generate. A malformed number raises
  // naming its line.
  void ReadFromFile(std::istream& F);
  void SavetoFile(const std::string& AFileName) const;

private:
  std::unique_ptr<TTooOffsetGrids> FGrids;
  std::unique_ptr<TContours> FContours;
  bool FReverseButtockWaterlineRows = true;
  std::unique_ptr<TTooReportStyle> FReportStyle;
};

} // namespace hulvane
