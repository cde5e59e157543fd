/*
 * Draws a document into an off-screen view and saves its pixels as a picture file.
 * ExportBatchViewPicture has MakeBatchView build and render the view, swaps the colour order row
 * by row into a bitmap and saves that last, so an exception on the way leaves no file written.
 * RegisterBatchViewPicture puts this path behind a file interface entry.
 */
#include "app/BatchViewPicture.h"

#include "app/HulvaneSettings.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "foundation/Exception.h"
#include "images/PictureFiles.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OffscreenView.h"

namespace hulvane {

void ApplyViewSettings(TOpenGLViewCore& AView, const THulvaneSettings& ASettings) {
  AView.SetBackColor(ASettings.BackColor);
  AView.SetLineColor(ASettings.DrawColor);
  AView.SetSnapIconColor(ASettings.SnapIconColor);
  AView.SetAxisIconColor(ASettings.AxisIconColor);
  AView.SetEditIconColor(ASettings.EditIconColor);
  AView.Grid().SetMajorColor(ASettings.MajorGridColor);
  AView.Grid().SetMinorColor(ASettings.MinorGridColor);
  AView.Grid().SetEnabled(ASettings.GridEnabled);
  // A size or frequency of zero or less is skipped, so the grid keeps the value it already had.
  if (ASettings.GridSize > 0) AView.Grid().SetGridSize(ASettings.GridSize);
  if (ASettings.MajorGridFrequency > 0) AView.Grid().SetMajorFrequency(ASettings.MajorGridFrequency);
  AView.SetAxisIcon(ASettings.AxisLocation);
}

std::unique_ptr<TOffscreenView> MakeBatchView(TGeometryInterface& AGeometry, int AWidth, int AHeight,
                                              const char* ACaller) {
  auto View = std::make_unique<TOffscreenView>(AWidth, AHeight, ACaller);
  // Without settings the view keeps its own colours and grid.
  if (const THulvaneSettings* Settings = HulvaneSettings()) ApplyViewSettings(*View, *Settings);
  // Both callbacks hold AGeometry by reference, so the geometry must outlive the returned view.
  // They are set before Render so that the rendering has something to draw.
  View->OnRedraw = [&AGeometry](TOpenGLViewCore&, IGraphics& G) { AGeometry.Draw(G); };
  View->OnOverlayRedraw = [&AGeometry](TOpenGLViewCore&, IGraphics& G) { AGeometry.DrawOverlay(G); };
  // As a new document window opens: true views in parallel projection, the whole model in sight.
  View->Camera().SetFieldOfView(35);
  View->SetProjection(cmParallel);
  View->ZoomAll();
  View->Render();
  return View;
}

void ExportBatchViewPicture(const std::string& AFileName, TGeometryInterface& AGeometry, int AWidth, int AHeight) {
  // A name without a picture type is refused before anything is drawn.
  if (images::PictureExtension(AFileName).empty())
    throw Exception("ExportWindowsBitmap - The file name has no picture type: " + AFileName);
  const std::unique_ptr<TOffscreenView> View = MakeBatchView(AGeometry, AWidth, AHeight, "ExportWindowsBitmap");
  const std::vector<uint8_t> Pixels = View->Pixels();
  images::TBitmap Picture(AWidth, AHeight, images::TPixelFormat::pf24bit);
  for (int Y = 0; Y < AHeight; ++Y) {
    // Rows are packed without padding, three bytes a pixel: at width 800, row 2 starts at byte
    // 4800. The size_t casts keep the product from overflowing int.
    const uint8_t* From = Pixels.data() + size_t(Y) * size_t(AWidth) * 3;
    uint8_t* To = Picture.ScanLine(Y);
    for (int X = 0; X < AWidth; ++X) {
      // The bitmap keeps its pixels blue, green, red.
      To[3 * X] = From[3 * X + 2];
      To[3 * X + 1] = From[3 * X + 1];
      To[3 * X + 2] = From[3 * X];
    }
  }
  images::SavePictureFile(AFileName, Picture);
}

void RegisterBatchViewPicture() {
  RegisterFileInterfaceEntry("ExportWindowsBitmap", [](const TFileInterfaceCall& C) {
    // Width and height are taken from the call together or not at all.
    ExportBatchViewPicture(C.FileName, C.Document, C.HasSize ? C.Width : BatchViewWidth,
                           C.HasSize ? C.Height : BatchViewHeight);
  });
}

} // namespace hulvane
