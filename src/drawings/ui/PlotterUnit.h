#pragma once
// Printing the document's entities at a true scale: the printer canvas that turns millimetres on
// the sheet into printer pixels, the printer's page metrics read from Qt's printer, printing a
// range of pages, and the "Scale Printing" window with its paper preview.
#include <QDialog>

#include <memory>
#include <string>

#include "drawings/GeometryPlotter.h"
#include "view3d/ui/CanvasInterface.h"

class QAction;
class QComboBox;
class QPrinter;
class QSpinBox;
class QToolBar;

namespace hulvane {

class TGeometryList;
class TOpenGLViewWidget;
class TZtPageSizeComboBox;
class TZtPrinterComboBox;

// Millimetres from the printable area's lower-left corner onto a painter whose origin is the
// printable area's top-left corner, the given size in pixels and millimetres.
class TGeometryPlotterCanvas : public TCanvasInterface {
public:
  TGeometryPlotterCanvas(QPainter& ACanvas, int AWidthPixels, int AHeightPixels, double APageWidthMM,
                         double APageHeightMM);
  TPoint WorldToScreen(double X, double Y, double Z) override;
  // The inverse of the pixel transformation (printing never asks for it).
  TMVector ScreenToWorld(int X, int Y) override;
  // Lines print in their colour made readable on paper (PaperColor).
  void SetLineColor(TColor Value) override;
  using TCanvasInterface::ScreenToWorld;
  using TCanvasInterface::WorldToScreen;

private:
  TMMatrix FPixelTransformation, FInversePixelTransformation;
};

// The printer's portrait metrics (the printer is turned to portrait first unless it prints).
TPrinterPageMetrics ReadPrinterMetrics(QPrinter& APrinter);

// Pages AFrom to ATo (indexes, clamped) on the printer, a sheet each, in portrait; an empty title
// prints as the program's name + " - Plotter". Nothing while the printer prints; the document
// is ended also when printing fails.
void PrintPlotterPages(TGeometryPlotter& APlotter, QPrinter& APrinter, int AFrom, int ATo, const std::string& ATitle);

class TPlotterForm : public QDialog {
public:
  explicit TPlotterForm(QWidget* AParent = nullptr);
  ~TPlotterForm() override;

  // Asks whether to split two or more visible entities over pages, then lays them out.
  void LoadGeometry(TGeometryList& AGeometry);
  TGeometryPlotter& Plotter() { return *GPlotter; }
  // The controls shown from the plotter.
  void RefreshControls();

  TOpenGLViewWidget* View = nullptr;
  QToolBar* Bar = nullptr;
  QToolBar* PageBar = nullptr;
  QToolBar* ViewBar = nullptr;
  QAction* PrintAction = nullptr;
  QAction* PrinterSettingsAction = nullptr;
  TZtPrinterComboBox* PrinterBox = nullptr;
  TZtPageSizeComboBox* PageSizeBox = nullptr;
  QAction* FirstPageAction = nullptr;
  QAction* PreviousPageAction = nullptr;
  QAction* NextPageAction = nullptr;
  QAction* LastPageAction = nullptr;
  QSpinBox* PageEdit = nullptr;
  QAction* AllPagesAction = nullptr;
  QAction* PortraitAction = nullptr;
  QAction* LandscapeAction = nullptr;
  QAction* ModelActions[3] = {nullptr, nullptr, nullptr};
  QComboBox* UnitsBox = nullptr;
  QComboBox* ScaleBox = nullptr;
  QAction* ZoomExtentsAction = nullptr;
  QAction* ZoomPageAction = nullptr;
  QAction* ZoomAction = nullptr;
  QAction* PanAction = nullptr;
  QAction* OffsetAction = nullptr;
  QAction* ResetOffsetAction = nullptr;

private:
  void BuildControls();
  void DeviceChanged();
  void ShowScale();
  void ScaleChosen(int Index);
  void SetPage(int Index);
  void Print();
  void DrawPreview(IGraphics& AView);
  void Changed(bool AZoom);

  std::unique_ptr<TGeometryPlotter> GPlotter;
  bool FSetting = false;
  bool FMouseDown = false;
};

// Scale printing of the document's visible entities in the modal window.
void PrintToScale(TGeometryList& ADocument);

} // namespace hulvane
