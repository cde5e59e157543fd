/*
 * Lays entities out on pages at a chosen scale and draws them in millimetres. The plotter holds
 * the printer's portrait metrics, the design unit and the pages; a page reads them back through
 * its plotter pointer, so a metrics or unit change shows at the next computation. A model point is
 * projected about the centre of the page's entities, multiplied by the page scale and placed from
 * the middle of the printable area plus the offset. Drawing samples that placement into one matrix
 * and sends the entities through it. Scale and boxes are recomputed on demand, not cached.
 */
#include "drawings/GeometryPlotter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"
#include "view3d/MatrixPipeline.h"

namespace hulvane {

namespace {

const char* const ScaleFormatMessage = "Scale Factor should be in the format \"number:number\"";

// A number of the scale text, or raises the format message.
double ScaleNumber(const std::string& AText) {
  double Value = 0;
  if (!TryTextToFloat(AText, Value)) throw Exception(ScaleFormatMessage);
  return Value;
}

} // namespace

TPrinterPageMetrics LandscapeMetrics(const TPrinterPageMetrics& P) {
  TPrinterPageMetrics L = P;
  std::swap(L.PhysicalWidthMM, L.PhysicalHeightMM);
  std::swap(L.PrintableWidthMM, L.PrintableHeightMM);
  std::swap(L.WidthDPI, L.HeightDPI);
  std::swap(L.WidthPixels, L.HeightPixels);
  // The margins are read from P because L's own copies are overwritten as the lines go on.
  L.LeftMarginMM = P.TopMarginMM;
  L.TopMarginMM = P.LeftMarginMM;
  L.RightMarginMM = P.BottomMarginMM;
  L.BottomMarginMM = P.RightMarginMM;
  return L;
}

double MillimetresPerDesignUnit(TDesignUnits AUnits) {
  switch (AUnits) {
  case duMetres: return 1000;
  case duCentimetres: return 10;
  case duMilliMetres: return 1;
  case duFeet: return 304.799999536704;
  case duInches: return 25.399999961392;
  }
  // A value outside the enumeration counts as metres.
  return 1000;
}

// ---------------------------------------------------------------------------------------------
// A page

void TGeometryPage::Add(TGeometry* AGeometry) {
  if (AGeometry == nullptr || AGeometry->Style().Contains(gsHiddenData)) return;
  FGeometry.push_back(AGeometry);
}

TMaxMin TGeometryPage::GeometrySize() const {
  TMaxMin Result;
  for (TGeometry* G : FGeometry) Result.Add(G->BoundsBox());
  return Result;
}

// 0.02 gives "1:50" and 2 gives "2:1". A ratio is not kept as typed: "3:4" is stored as 0.75 and
// reads back as "1:1.33333".
std::string TGeometryPage::ScaleFactorStr() const {
  if (FUnitsScaleFactor < 1) return Format("1:%g", 1 / FUnitsScaleFactor);
  return Format("%g:1", FUnitsScaleFactor);
}

void TGeometryPage::SetScaleFactorStr(const std::string& Value) {
  const size_t Colon = Value.find(':');
  if (Colon == std::string::npos) throw Exception(ScaleFormatMessage);
  const double A = ScaleNumber(Value.substr(0, Colon));
  const double B = ScaleNumber(Value.substr(Colon + 1));
  if (A < 1 || B < 1) throw Exception("Both numbers in the scale factor should be 1 or greater");
  // Assigned only after both numbers have passed, so a raise leaves the old factor. "1:50" stores
  // 0.02, which for metres makes 1000 * 0.02 = 20 mm on paper per metre.
  FUnitsScaleFactor = A / B;
}

TMVector TGeometryPage::Projected(const TMVector& P, const TMaxMin& ASize) const {
  const TMVector C = ASize.Centre();
  switch (FModelOrientation) {
  case moYZ: return {P.Y - C.Y, P.Z - C.Z, 0};
  case moXZ: return {P.X - C.X, P.Z - C.Z, 0};
  case moXY: break;
  }
  return {P.X - C.X, P.Y - C.Y, 0};
}

// Fitting ignores the unit and the ratio, since millimetres divided by model extent is already the
// scale. It also writes FPageOffset, which is why this method is not const.
double TGeometryPage::PageScale() {
  const double Units = MillimetresPerDesignUnit(FGeometryPlotter->DesignUnits());
  if (!FScaleToFit) return Units * FUnitsScaleFactor;
  const TMaxMin Size = GeometrySize();
  double W = 0, H = 0;
  if (!Size.Unassigned()) {
    const TMVector E = Size.Extents();
    W = FModelOrientation == moYZ ? E.Y : E.X;
    H = FModelOrientation == moXY ? E.Y : E.Z;
  }
  const bool Portrait = FPageOrientation == ppPortrait;
  // The printable size is kept in portrait, so a landscape page exchanges the two lengths here.
  const double Across = Portrait ? FGeometryPlotter->PageWidthMM() : FGeometryPlotter->PageHeightMM();
  const double Up = Portrait ? FGeometryPlotter->PageHeightMM() : FGeometryPlotter->PageWidthMM();
  FPageOffset = TMVector();
  // A flat entity is fitted by the extent it has; with none there is nothing to fit.
  if (!(W > 0) && !(H > 0)) return Units * FUnitsScaleFactor;
  // Fit the width first, then fall back to the height if that overflows. A 10 x 5 entity on a 200
  // x 280 area gets 200 / 10 = 20; 5 * 20 = 100 fits, so the result is 20 * 0.999 = 19.98. The
  // last factor keeps the drawing just inside the edge.
  double S = W > 0 ? Across / W : Up / H;
  if (H > 0 && H * S > Up) S = Up / H;
  return S * 0.999;
}

// PageScale must run before FPageOffset is read, because fitting clears the offset. On a 200 x 280
// printable area in landscape, the screen corner (280, 0) has X = 140 and Y = -100, and lands on
// paper at (100 + 100, 140 + 140) = (200, 280).
TMVector TGeometryPage::PagePoint(const TMVector& P, bool OnPaper) {
  const double S = PageScale();
  const TMVector M = Projected(P, GeometrySize());
  const double X = M.X * S, Y = M.Y * S;
  const double Width = FGeometryPlotter->PageWidthMM(), Height = FGeometryPlotter->PageHeightMM();
  if (FPageOrientation == ppPortrait) return {Width / 2 + FPageOffset.X + X, Height / 2 + FPageOffset.Y + Y, 0};
  if (!OnPaper) return {Height / 2 + FPageOffset.X + X, Width / 2 + FPageOffset.Y + Y, 0};
  // The printer stays in portrait: the drawing turns by 90 degrees, (x, y) to (-y, x).
  return {Width / 2 - FPageOffset.Y - Y, Height / 2 + FPageOffset.X + X, 0};
}

TMMatrix TGeometryPage::PageTransformation(bool OnPaper) {
  // The placement is affine: its images of the origin and the three unit points give the matrix.
  const TMVector O = PagePoint({0, 0, 0}, OnPaper);
  // The origin's image goes first in each subtraction, as the start point does in DoEditOffset.
  // The differences become the matrix columns and O the translation; the projection drops depth,
  // so the third row is zero.
  const TMVector X = VectorSubtract(O, PagePoint({1, 0, 0}, OnPaper));
  const TMVector Y = VectorSubtract(O, PagePoint({0, 1, 0}, OnPaper));
  const TMVector Z = VectorSubtract(O, PagePoint({0, 0, 1}, OnPaper));
  return {X.X, Y.X, Z.X, O.X, X.Y, Y.Y, Z.Y, O.Y, X.Z, Y.Z, Z.Z, O.Z, 0, 0, 0, 1};
}

void TGeometryPage::DrawEntities(IGraphics& View, bool OnPaper) {
  TMatrixPipeline Pipeline;
  Pipeline.SetOutput(&View);
  Pipeline.SetTransformation(PageTransformation(OnPaper));
  for (TGeometry* G : FGeometry) G->Draw(Pipeline);
}

TPrinterPageMetrics TGeometryPage::PageMetrics() const {
  const TPrinterPageMetrics& M = FGeometryPlotter->Metrics();
  return FPageOrientation == ppLandscape ? LandscapeMetrics(M) : M;
}

TMaxMin TGeometryPage::PageExtents() const {
  const TPrinterPageMetrics M = PageMetrics();
  TMaxMin Box;
  // The origin is the printable area's lower-left corner, so the paper's edge lies at negative
  // coordinates: a 210 mm wide sheet with a 5 mm left margin runs from -5 to 205.
  Box.MinX = -M.LeftMarginMM;
  Box.MinY = -M.BottomMarginMM;
  Box.MinZ = -1;
  Box.MaxX = M.PhysicalWidthMM - M.LeftMarginMM;
  Box.MaxY = M.PhysicalHeightMM - M.BottomMarginMM;
  Box.MaxZ = 1;
  return Box;
}

void TGeometryPage::BeginEditOffset(IGraphics& View, int X, int Y) {
  FInitialPageOffset = FPageOffset;
  FInitialPosition = View.ScreenToWorld(X, Y);
}

void TGeometryPage::DoEditOffset(IGraphics& View, int X, int Y) {
  const TMVector Now = View.ScreenToWorld(X, Y);
  // Worked out from the position and offset saved by BeginEditOffset, not from the previous move,
  // so repeated moves do not accumulate error. While the page scales to fit, the next PageScale
  // clears the result.
  FPageOffset = VectorAdd(FInitialPageOffset, VectorSubtract(FInitialPosition, Now));
}

// ---------------------------------------------------------------------------------------------
// The plotter

void TGeometryPlotter::SetMetrics(const TPrinterPageMetrics& AMetrics) {
  FMetrics = AMetrics;
  // Held as double, so halving an odd width such as 203 in PagePoint gives 101.5 rather than 101.
  FPageWidthMM = AMetrics.PrintableWidthMM;
  FPageHeightMM = AMetrics.PrintableHeightMM;
}

void TGeometryPlotter::AddGeometry(TGeometryList& AList, TGeometryPlotterPageGeneration AGeneration) {
  TGeometryPage* Single = nullptr;
  for (int I = 0; I < AList.Count(); ++I) {
    TGeometry* G = AList.GetObject(I);
    // Skipped before a page is made, so a list of hidden data alone adds no empty page.
    if (G == nullptr || G->Style().Contains(gsHiddenData)) continue;
    TGeometryPage* Page = Single;
    if (Page == nullptr) {
      FPages.push_back(std::make_unique<TGeometryPage>(this));
      Page = FPages.back().get();
      // Later entities of this call reuse the page. A further call starts a new one after those
      // already there, with default settings.
      if (AGeneration == pgSinglePage) Single = Page;
    }
    Page->Add(G);
  }
}

void TGeometryPlotter::SetPageIndex(int Value) {
  if (FPages.empty()) return;
  // ActivePage indexes without a range check and relies on this clamp: with 3 pages, 7 becomes 2
  // and -1 becomes 0.
  FPageIndex = std::max(0, std::min(Value, Count() - 1));
}

// Applies a setting to every page or to the active one alone. Without pages nothing runs, so the
// setting is not remembered for pages added later.
template <class F>
void TGeometryPlotter::ForPages(F&& Apply) {
  if (FSettingsForAllPages)
    for (auto& Page : FPages) Apply(*Page);
  else if (TGeometryPage* Page = ActivePage())
    Apply(*Page);
}

std::string TGeometryPlotter::ScaleFactorStr() const {
  return ActivePage() != nullptr ? ActivePage()->ScaleFactorStr() : std::string("1:1");
}

void TGeometryPlotter::SetScaleFactorStr(const std::string& Value) {
  ForPages([&](TGeometryPage& P) { P.SetScaleFactorStr(Value); });
}

void TGeometryPlotter::SetScaleToFit(bool Value) {
  ForPages([&](TGeometryPage& P) { P.SetScaleToFit(Value); });
}

void TGeometryPlotter::SetModelOrientation(TGeometryModelOrientation Value) {
  ForPages([&](TGeometryPage& P) { P.SetModelOrientation(Value); });
}

void TGeometryPlotter::SetPageOrientation(TPlotterPageOrientation Value) {
  ForPages([&](TGeometryPage& P) { P.SetPageOrientation(Value); });
}

void TGeometryPlotter::ResetOffsets() {
  ForPages([&](TGeometryPage& P) { P.ResetOffsets(); });
}

void TGeometryPlotter::BeginEditOffset(IGraphics& View, int X, int Y) {
  if (TGeometryPage* Page = ActivePage()) Page->BeginEditOffset(View, X, Y);
}

void TGeometryPlotter::DoEditOffset(IGraphics& View, int X, int Y) {
  if (TGeometryPage* Page = ActivePage()) Page->DoEditOffset(View, X, Y);
}

void TGeometryPlotter::EndEditOffset(IGraphics& View, int X, int Y) {
  if (TGeometryPage* Page = ActivePage()) Page->EndEditOffset(View, X, Y);
}

bool CanPrintToScale(const TGeometryList* AList) {
  if (AList == nullptr) return false;
  for (int I = 0; I < AList->Count(); ++I) {
    // The same test as in AddGeometry, so true means that call would make at least one page.
    const TGeometry* G = AList->GetObject(I);
    if (G != nullptr && !G->Style().Contains(gsHiddenData)) return true;
  }
  return false;
}

// Brightness is a weighted sum of the channels, and up to 100 the colour is kept. Above that, a
// channel spread under 48 counts as grey and turns black. Other colours are scaled by one factor,
// which keeps the hue: yellow (255, 255, 0) has 225.93, so the factor is about 0.443 and the
// result (113, 113, 0).
TColor PaperColor(TColor AColor) {
  const TColor C = ColorToRGB(AColor);
  const int R = RedOf(C), G = GreenOf(C), B = BlueOf(C);
  const double Luminance = 0.299 * R + 0.587 * G + 0.114 * B;
  constexpr double Readable = 100;
  if (Luminance <= Readable) return C;
  if (std::max({R, G, B}) - std::min({R, G, B}) < 48) return RGBColor(0, 0, 0);
  const double Factor = Readable / Luminance;
  return RGBColor(int(std::lround(R * Factor)), int(std::lround(G * Factor)), int(std::lround(B * Factor)));
}

} // namespace hulvane
