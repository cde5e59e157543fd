#include "exchange/cad/ui/ViewPictures.h"

#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "exchange/ship/ParseFileInterfaces.h"
#include "foundation/InOutError.h"
#include "model/document/GeometryInterface.h"
#include "view3d/ui/OpenGLCanvasInterface.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

namespace {

// The document's view on the screen; a document without one cannot be pictured, and a command
// that asked for a picture must not report success for a file it never wrote.
TOpenGLViewWidget& ViewOf(TGeometryInterface& AGeometry, const char* ACaller) {
  auto* View = dynamic_cast<TOpenGLViewWidget*>(AGeometry.Window());
  if (View == nullptr) throw Exception(std::string(ACaller) + " - The document has no view to picture");
  return *View;
}

// An SVG picture of the size being drawn by the painter.
void BeginSvg(QSvgGenerator& APicture, QPainter& ACanvas, const std::string& AFileName, int AWidth, int AHeight,
              const std::string& ATitle) {
  APicture.setFileName(QString::fromStdString(AFileName));
  APicture.setSize(QSize(AWidth, AHeight));
  APicture.setViewBox(QRect(0, 0, AWidth, AHeight));
  // The file states its size in millimetres; at 96 dots an inch a reader shows one unit of the
  // drawing as one of its pixels.
  APicture.setResolution(96);
  APicture.setTitle(QString::fromStdString(ATitle));
  if (!ACanvas.begin(&APicture)) throw EInOutError(LastIOResultMessage() + " " + AFileName);
}

} // namespace

void ExportWindowsMetafile(const std::string& AFileName, TGeometryInterface& AGeometry) {
  TOpenGLViewWidget& View = ViewOf(AGeometry, "ExportWindowsMetafile");
  const int Width = 2 * View.ClientWidth(), Height = 2 * View.ClientHeight();
  QSvgGenerator Picture;
  QPainter Canvas;
  BeginSvg(Picture, Canvas, AFileName, Width, Height, AGeometry.FileName());
  {
    const std::unique_ptr<TCanvasInterface> Pipeline = View.CanvasInterface(Canvas, Width, Height);
    if (View.OnRedraw) View.OnRedraw(View, *Pipeline);
  }
  Canvas.end();
}

void WriteViewVectorPicture(const std::string& AFileName, TOpenGLViewCore& AView, const std::string& ATitle) {
  const int Width = 2 * AView.ClientWidth(), Height = 2 * AView.ClientHeight();
  QSvgGenerator Picture;
  QPainter Canvas;
  BeginSvg(Picture, Canvas, AFileName, Width, Height, ATitle);
  {
    TOpenGLCanvasInterface Pipeline(Canvas, Width, Height);
    AView.Camera().ApplyToCanvas(Width, Height);
    Pipeline.SetMatrices(AView.Camera().ModelViewMatrix(), AView.Camera().ProjectionMatrix());
    // The view's own projection back, for its conversions.
    AView.Camera().Apply();
    if (AView.OnRedraw) AView.OnRedraw(AView, Pipeline);
  }
  Canvas.end();
}

void ExportWindowsBitmap(const std::string& AFileName, TGeometryInterface& AGeometry) {
  TOpenGLViewWidget& View = ViewOf(AGeometry, "ExportWindowsBitmap");
  // The framebuffer holds the client area and whatever lies under the scroll bars; the picture is
  // the client area alone, in device pixels as the view draws them.
  const QImage Frame = View.grabFramebuffer();
  // Without a drawing context there are no pixels: say so rather than write an empty file.
  if (Frame.isNull()) throw Exception("ExportWindowsBitmap - The view has no picture to copy");
  const double Ratio = Frame.devicePixelRatio();
  const QImage Client =
      Frame.copy(0, 0, int(View.ClientWidth() * Ratio), int(View.ClientHeight() * Ratio)).convertToFormat(QImage::Format_RGB888);
  if (!Client.save(QString::fromStdString(AFileName), "BMP")) throw EInOutError(LastIOResultMessage() + " " + AFileName);
}

void RegisterViewPictureExports() {
  RegisterFileInterfaceEntry("ExportWindowsMetafile",
                             [](const TFileInterfaceCall& C) { ExportWindowsMetafile(C.FileName, C.Document); });
  RegisterFileInterfaceEntry("ExportWindowsBitmap",
                             [](const TFileInterfaceCall& C) { ExportWindowsBitmap(C.FileName, C.Document); });
}

} // namespace hulvane
