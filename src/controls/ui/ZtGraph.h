#pragma once
// The line chart control: paints the chart model's layout with QPainter, runs the four mouse
// modes, owns its popup menu, copies to and pastes from the clipboard, prints, and opens the
// properties form.
#include <QFont>
#include <QImage>
#include <QRect>

#include <functional>
#include <set>
#include <string>

#include "controls/ZtGraph.h"
#include "controls/ui/ZtControls.h"

class QMenu;
class QPainter;

namespace hulvane {

class TZtPrinter;
class TZtGraph;

using TZtGraphCustomDraw = std::function<void(TZtGraph* Sender, TZtGraph* Graph, QPainter& Canvas)>;
using TZtGraphMouseModes = std::set<TZtGraphMouseMode>;

// The clipboard type of the series: the series list as XML text.
inline constexpr const char* ZtGraphSeriesMimeType = "application/x-hulvane-chart-series";

class TZtGraph : public TZtBorderControl {
public:
  explicit TZtGraph(QWidget* AParent = nullptr);
  ~TZtGraph() override;

  TZtGraphModel& Model() { return FModel; }
  TZtSeriesList& Series() { return FModel.Series(); }
  TZtAxis& XAxis() { return FModel.XAxis(); }
  TZtAxis& YAxis() { return FModel.YAxis(); }
  const QFont& TitleFont() const { return FTitleFont; }
  void SetTitleFont(const QFont& Value);
  // The control's font: the title font follows at size + 2, bold.
  void SetChartFont(const QFont& Value);

  TZtGraphMouseMode MouseMode() const { return FMouseMode; }
  // Ignored while a drag is under way; chooses the cursor.
  void SetMouseMode(TZtGraphMouseMode Value);
  const TZtGraphMouseModes& MouseModes() const { return FMouseModes; }
  void SetMouseModes(const TZtGraphMouseModes& Value);
  bool UsePopupMenu() const { return FUsePopupMenu; }
  void SetUsePopupMenu(bool Value);
  QMenu* GraphMenu() const { return FMenu; }
  // Enables "Paste" and checks the current mode, as before the menu pops up.
  void UpdateMenu();

  // Draws the whole chart into the rectangle of any painter.
  void DrawGraph(const QRect& ARect, QPainter& ACanvas, int IntegerScale);
  void DrawChartPoint(double X, double Y, TPointType PointType, QPainter& ACanvas);
  // The chart as the screen shows it, at the control's size.
  QImage RenderImage();

  void CopyToClipboard();
  void CopyDataToClipboard();
  bool CanPaste() const;
  void PasteFromClipboard();
  // The default printer; and a printer of the program with a title.
  void Print();
  void Print(TZtPrinter& APrinter, const std::string& ATitle);
  void Properties();

  TZtGraphCustomDraw OnCustomDraw;

protected:
  void Paint(QPainter& Canvas) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void ConstructionCompleted() override;

private:
  void BuildPopupMenu();
  void FreePopupMenu();
  void QueryStep(int X, int Y);
  void DrawSeries(TZtSeries& Series, QPainter& Canvas, int Scale);
  void DrawMarker(QPainter& Canvas, TPoint P, TPointType Type, int Scale, bool Halo);
  void PrintOn(QPainter& Canvas, const TZtGraphPrintPlacement& Placement);

  TZtGraphModel FModel;
  QFont FTitleFont;
  TZtGraphMouseMode FMouseMode = lgmUser;
  TZtGraphMouseModes FMouseModes{lgmQueryValue, lgmPan, lgmZoom, lgmModify};
  bool FUsePopupMenu = true;
  QMenu* FMenu = nullptr;
  bool FIsMouseDown = false;
  TPoint FInitialMousePoint;
  QRect FDragRect;
  bool FShowQuery = false;
  TPoint FQueryMouse;
};

} // namespace hulvane
