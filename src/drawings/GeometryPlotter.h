#pragma once
// Printing document entities at a true scale: model lengths in the design unit become
// millimetres on paper by a ratio such as "1:50", or are scaled to fit the printable area. The
// entities are spread over pages, each with its own projection, paper orientation, scale and
// offset; the printer's page size comes in through TPrinterPageMetrics, which the window layer
// fills from its printer (tests use a fixed sheet).
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geom.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class IGraphics;
class TGeometry;
class TGeometryList;
class TGeometryPlotter;

// Plan (X across, Y up), body plan (Y across, Z up) and profile (X across, Z up).
enum TGeometryModelOrientation : uint8_t { moXY, moYZ, moXZ };
enum TGeometryPlotterPageGeneration : uint8_t { pgSinglePage, pgMultiPage };
enum TPlotterPageOrientation : uint8_t { ppPortrait, ppLandscape };

struct TPrinterPageMetrics {
  int PhysicalWidthMM = 0, PhysicalHeightMM = 0, PrintableWidthMM = 0, PrintableHeightMM = 0;
  int LeftMarginMM = 0, TopMarginMM = 0, RightMarginMM = 0, BottomMarginMM = 0;
  int WidthDPI = 0, HeightDPI = 0, HeightPixels = 0, WidthPixels = 0;
};

// The portrait metrics with the two axes exchanged.
TPrinterPageMetrics LandscapeMetrics(const TPrinterPageMetrics& APortrait);
// Millimetres in one design unit: 1000, 10, 1, 304.799999536704 or 25.399999961392.
double MillimetresPerDesignUnit(TDesignUnits AUnits);

class TGeometryPage {
public:
  explicit TGeometryPage(TGeometryPlotter* APlotter) : FGeometryPlotter(APlotter) {}

  // An entity that only holds data (hidden settings) is never put on a page.
  void Add(TGeometry* AGeometry);
  void Clear() { FGeometry.clear(); }
  int Count() const { return static_cast<int>(FGeometry.size()); }
  TGeometry* GetObject(int Index) const { return FGeometry.at(size_t(Index)); }
  // The union of the entities' boxes.
  TMaxMin GeometrySize() const;

  TGeometryModelOrientation ModelOrientation() const { return FModelOrientation; }
  void SetModelOrientation(TGeometryModelOrientation Value) { FModelOrientation = Value; }
  TPlotterPageOrientation PageOrientation() const { return FPageOrientation; }
  void SetPageOrientation(TPlotterPageOrientation Value) { FPageOrientation = Value; }
  double UnitsScaleFactor() const { return FUnitsScaleFactor; }
  void SetUnitsScaleFactor(double Value) { FUnitsScaleFactor = Value; }
  bool ScaleToFit() const { return FScaleToFit; }
  void SetScaleToFit(bool Value) { FScaleToFit = Value; }
  TMVector PageOffset() const { return FPageOffset; }
  void SetPageOffset(const TMVector& Value) { FPageOffset = Value; }
  void ResetOffsets() { FPageOffset = TMVector(); }

  // "1:50" below 1, "2:1" from 1 up ("%g").
  std::string ScaleFactorStr() const;
  // "a:b" with both numbers 1 or greater sets a / b; raises otherwise and keeps the factor.
  void SetScaleFactorStr(const std::string& Value);

  // Millimetres on paper per design unit. Scaling to fit also resets the offset. An entity flat
  // in one axis of the projection is fitted by the other; with nothing to fit the factor stays.
  double PageScale();
  // A model point in millimetres from the lower-left corner of the printable area: on paper a
  // landscape page is turned by 90 degrees, on screen it is laid out wide.
  TMVector PagePoint(const TMVector& P, bool OnPaper);
  // The same placement as one matrix, for drawing the entities through it.
  TMMatrix PageTransformation(bool OnPaper);
  // The page's entities in millimetres from the printable area's lower-left corner: laid out for
  // the screen (the preview) or for the portrait sheet (printing).
  void DrawEntities(IGraphics& View, bool OnPaper);
  // The metrics the page is laid out with: the landscape ones for a landscape page.
  TPrinterPageMetrics PageMetrics() const;
  // The whole sheet about the printable area, for zooming the preview to the paper.
  TMaxMin PageExtents() const;

  // Dragging the geometry over the page: the offset follows the world point under the mouse.
  void BeginEditOffset(IGraphics& View, int X, int Y);
  void DoEditOffset(IGraphics& View, int X, int Y);
  void EndEditOffset(IGraphics&, int, int) {}

private:
  // The point's two coordinates across and up in the projection, about the entities' centre.
  TMVector Projected(const TMVector& P, const TMaxMin& ASize) const;

  TMVector FPageOffset;
  TMVector FInitialPageOffset, FInitialPosition;
  TGeometryModelOrientation FModelOrientation = moXY;
  TPlotterPageOrientation FPageOrientation = ppPortrait;
  TGeometryPlotter* FGeometryPlotter;
  std::vector<TGeometry*> FGeometry;
  double FUnitsScaleFactor = 1;
  bool FScaleToFit = false;
};

class TGeometryPlotter {
public:
  explicit TGeometryPlotter(const TPrinterPageMetrics& AMetrics) { SetMetrics(AMetrics); }

  // The printer's portrait metrics; the printable size is the page's drawing area.
  void SetMetrics(const TPrinterPageMetrics& AMetrics);
  const TPrinterPageMetrics& Metrics() const { return FMetrics; }
  double PageWidthMM() const { return FPageWidthMM; }
  double PageHeightMM() const { return FPageHeightMM; }
  TDesignUnits DesignUnits() const { return FDesignUnits; }
  void SetDesignUnits(TDesignUnits Value) { FDesignUnits = Value; }

  // The list's entities on one page, or one page each (entities that only hold data get none).
  void AddGeometry(TGeometryList& AList, TGeometryPlotterPageGeneration AGeneration);
  int Count() const { return static_cast<int>(FPages.size()); }
  TGeometryPage* GetPage(int Index) const { return FPages.at(size_t(Index)).get(); }
  // Within 0 .. Count - 1 while there are pages, -1 without.
  int PageIndex() const { return FPages.empty() ? -1 : FPageIndex; }
  void SetPageIndex(int Value);
  TGeometryPage* ActivePage() const { return FPages.empty() ? nullptr : FPages[size_t(FPageIndex)].get(); }

  // With settings for all pages every setter below writes every page.
  bool SettingsForAllPages() const { return FSettingsForAllPages; }
  void SetSettingsForAllPages(bool Value) { FSettingsForAllPages = Value; }
  std::string ScaleFactorStr() const;
  // Every page receives the same text, so a refusal leaves them all unchanged.
  void SetScaleFactorStr(const std::string& Value);
  void SetScaleToFit(bool Value);
  void SetModelOrientation(TGeometryModelOrientation Value);
  void SetPageOrientation(TPlotterPageOrientation Value);
  void ResetOffsets();

  // The active page's offset drag; nothing without pages.
  void BeginEditOffset(IGraphics& View, int X, int Y);
  void DoEditOffset(IGraphics& View, int X, int Y);
  void EndEditOffset(IGraphics& View, int X, int Y);

private:
  template <class F>
  void ForPages(F&& Apply);

  TPrinterPageMetrics FMetrics;
  double FPageWidthMM = 0, FPageHeightMM = 0;
  TDesignUnits FDesignUnits = duMetres;
  std::vector<std::unique_ptr<TGeometryPage>> FPages;
  int FPageIndex = 0;
  bool FSettingsForAllPages = true;
};

// A document with at least one entity that is not hidden data.
bool CanPrintToScale(const TGeometryList* AList);

// The colour a line prints in on white paper: a light grey (the default entity colour) or white
// prints black, any other light colour darkened to stay readable, a dark colour as it is.
TColor PaperColor(TColor AColor);

} // namespace hulvane
