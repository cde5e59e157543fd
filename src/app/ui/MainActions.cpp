#include "app/ui/MainActions.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

#include <algorithm>
#include <vector>

#include "app/DocumentOperations.h"
#include "app/DocumentRoutines.h"
#include "app/HulvaneSettings.h"
#include "app/ui/MainForm.h"
#include "app/ui/ToolWindows.h"
#include "app/ui/Viewform.h"
#include "foundation/ui/ZtExceptionHandling.h"
#include "controls/ui/ZtActionSetForm.h"
#include "controls/ui/ZtDockPanel.h"
#include "controls/ui/ZtImageList.h"
#include "controls/ui/ZtStatusBar.h"
#include "model/document/UndoManager.h"
#include "model/operations/GeoPaste.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

namespace {

// The product's page that the two web actions open.
const char* const HulvaneWebAddress = "https://hulvane.org/";

// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view S) { return QString::fromUtf8(S.data(), static_cast<int>(S.size())); }

// Only the actions accepted here can show a check mark. UpdateActions skips the Checked state of
// the others, so a new on/off action of another kind has to be named here.
bool Checkable(const TActionInfo& A) {
  return A.Kind == akMode || A.Kind == akSnap || A.Kind == akHighlight || A.Kind == akElastic ||
         A.Name == "StatusBarAction" || A.Name == "PerspectiveAction";
}

// ---- the actions' images ----------------------------------------------------------------------

const QColor MainGlyphInk(32, 48, 80);
const QColor MainGlyphLens(190, 220, 245);

// A magnifying glass with its lens centred at (C, C).
void MainGlyphMagnifier(QPainter& P, double C, double R) {
  // The handle starts just outside the rim: 0.72 R along both axes is about 1.02 R from the
  // centre. With C = 6 and R = 4.8 it runs from (9.456, 9.456) to the fixed end (15, 15).
  P.setPen(QPen(MainGlyphInk, 2.2, Qt::SolidLine, Qt::RoundCap));
  P.drawLine(QPointF(C + R * 0.72, C + R * 0.72), QPointF(15, 15));
  P.setPen(QPen(MainGlyphInk, 1.4));
  P.setBrush(MainGlyphLens);
  P.drawEllipse(QPointF(C, C), R, R);
  // The brush is put back so that shapes a caller draws next are not filled with the lens colour.
  P.setBrush(Qt::NoBrush);
}

// An arrow head at Tip pointing in direction (DX, DY) (a unit step).
void MainGlyphArrowHead(QPainter& P, QPointF Tip, double DX, double DY, double Size = 3.5) {
  // Back is the middle of the head's base and Side is half the base, at right angles to the
  // direction. Tip (8, 0.5), direction (0, -1) and size 3.5 give Back (8, 4) and Side (2.8, 0), so
  // the corners are (8, 0.5), (10.8, 4) and (5.2, 4).
  const QPointF Back(Tip.x() - DX * Size, Tip.y() - DY * Size);
  const QPointF Side(-DY * Size * 0.8, DX * Size * 0.8);
  P.setPen(Qt::NoPen);
  P.setBrush(MainGlyphInk);
  P.drawPolygon(QPolygonF({Tip, Back + Side, Back - Side}));
  // Only the brush is reset; the pen stays at NoPen, so a caller that draws lines after a head
  // must set its pen again.
  P.setBrush(Qt::NoBrush);
}

// A curved arrow for undo (to the left) and redo (to the right).
void MainGlyphTurnArrow(QPainter& P, bool ALeft) {
  P.save();
  if (!ALeft) {
    // Together the shift and the negative scale map x to 16 - x, which mirrors the undo arrow
    // inside the grid: its tail at (13, 13) lands on (3, 13) and its tip at (2.5, 10.5) on (13.5,
    // 10.5). The surrounding save and restore keep the mirroring from reaching later drawing.
    P.translate(16, 0);
    P.scale(-1, 1);
  }
  QPainterPath Path;
  Path.moveTo(13, 13);
  Path.cubicTo(14, 5, 7, 3, 4.5, 7.5);
  P.setPen(QPen(MainGlyphInk, 2, Qt::SolidLine, Qt::RoundCap));
  P.drawPath(Path);
  MainGlyphArrowHead(P, QPointF(2.5, 10.5), -0.5, 0.87, 4);
  P.restore();
}

// The picture of an action that has one, drawn on a 16-pixel grid scaled to ASize; a null
// pixmap for the others.
QPixmap MainActionGlyph(std::string_view AName, int ASize = 16) {
  QPixmap Image(ASize, ASize);
  // A new QPixmap has undefined contents, so it must be cleared before anything is drawn with gaps
  // or soft edges.
  Image.fill(Qt::transparent);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing);
  P.scale(ASize / 16.0, ASize / 16.0);
  if (AName == "SelectEditAction") {
    const QPolygonF Arrow({{3, 1}, {3, 13}, {6, 10}, {8.5, 15}, {10.5, 14}, {8, 9}, {12, 9}});
    P.setPen(QPen(Qt::black, 1));
    P.setBrush(Qt::white);
    P.drawPolygon(Arrow);
  } else if (AName == "ZoomAction") {
    MainGlyphMagnifier(P, 6, 4.8);
    MainGlyphArrowHead(P, QPointF(6, 2.5), 0, -1, 2.5);
    MainGlyphArrowHead(P, QPointF(6, 9.5), 0, 1, 2.5);
  } else if (AName == "ZoomInAction" || AName == "ZoomOutAction") {
    MainGlyphMagnifier(P, 6, 4.8);
    P.setPen(QPen(MainGlyphInk, 1.6));
    P.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    // Both zoom pictures share the horizontal bar; the vertical one turns the minus into a plus.
    if (AName == "ZoomInAction") P.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
  } else if (AName == "ZoomWindowAction") {
    P.setPen(QPen(MainGlyphInk, 1, Qt::DashLine));
    P.drawRect(QRectF(0.5, 0.5, 11, 8));
    MainGlyphMagnifier(P, 9, 3.2);
  } else if (AName == "ZoomAllAction") {
    P.setPen(QPen(MainGlyphInk, 1.4));
    for (const QPointF& C : {QPointF(1, 1), QPointF(15, 1), QPointF(1, 15), QPointF(15, 15)}) {
      // The signs make both strokes run inwards from their corner. For (15, 1) SX is -1 and SY is
      // 1, so the strokes end at (11, 1) and (15, 5).
      const double SX = C.x() < 8 ? 1 : -1, SY = C.y() < 8 ? 1 : -1;
      P.drawLine(C, QPointF(C.x() + 4 * SX, C.y()));
      P.drawLine(C, QPointF(C.x(), C.y() + 4 * SY));
    }
    P.setBrush(MainGlyphLens);
    P.drawRect(QRectF(5, 5, 6, 6));
  } else if (AName == "ZoomPreviousAction") {
    MainGlyphMagnifier(P, 6, 4.8);
    P.setPen(QPen(MainGlyphInk, 1.4));
    P.drawLine(QPointF(4.5, 6), QPointF(8.5, 6));
    MainGlyphArrowHead(P, QPointF(3, 6), -1, 0, 2.5);
  } else if (AName == "PanAction") {
    P.setPen(QPen(MainGlyphInk, 1.6));
    // The shafts stop two units short of the arrow tips, so their ends stay hidden under the
    // heads, which reach 3.5 units back from the tips.
    P.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
    P.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
    MainGlyphArrowHead(P, QPointF(8, 0.5), 0, -1);
    MainGlyphArrowHead(P, QPointF(8, 15.5), 0, 1);
    MainGlyphArrowHead(P, QPointF(0.5, 8), -1, 0);
    MainGlyphArrowHead(P, QPointF(15.5, 8), 1, 0);
  } else if (AName == "RotateViewAction") {
    P.setPen(QPen(MainGlyphInk, 1.8, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // starts at 100 degrees and sweeps 290, ending at 30, which leaves a gap of 70 degrees at the
    // upper right; the head sits at the 100 degree end.
    P.drawArc(QRectF(2.5, 2.5, 11, 11), 100 * 16, 290 * 16);
    MainGlyphArrowHead(P, QPointF(5.5, 1.5), -1, 0.35, 4);
  } else if (AName == "SelectAllAction" || AName == "SelectNoneAction") {
    P.setPen(QPen(MainGlyphInk, 1, Qt::DashLine));
    P.drawRect(QRectF(1.5, 1.5, 13, 13));
    if (AName == "SelectAllAction") {
      P.setPen(Qt::NoPen);
      P.setBrush(QColor(230, 120, 30));
      P.drawRect(QRectF(4.5, 4.5, 7, 7));
    }
  } else if (AName == "UndoAction" || AName == "RedoAction") {
    MainGlyphTurnArrow(P, AName == "UndoAction");
  } else if (AName == "HulvaneWebpageAction" || AName == "WebsiteAction") {
    // A globe.
    P.setPen(QPen(MainGlyphInk, 1));
    P.setBrush(MainGlyphLens);
    P.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(QPointF(8, 8), 3, 6.5);
    P.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    P.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
  } else if (AName == "HelpAction" || AName == "HelpContents") {
    // A question mark on a blue disc.
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(40, 90, 170));
    P.drawEllipse(QPointF(8, 8), 7, 7);
    QFont Font = P.font();
    Font.setBold(true);
    // A pixel size is in the painter's own units, so the question mark grows with the 16-unit grid
    // like the shapes do.
    Font.setPixelSize(11);
    P.setFont(Font);
    P.setPen(Qt::white);
    P.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, "?");
  } else if (AName == "CopyAction") {
    // Two sheets, the copy over the original.
    P.setPen(QPen(MainGlyphInk, 1));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(1.5, 1.5, 8, 10));
    P.setBrush(MainGlyphLens);
    P.drawRect(QRectF(6.5, 4.5, 8, 10));
  } else if (AName == "PasteAction") {
    // A clipboard with a sheet on it.
    P.setPen(QPen(MainGlyphInk, 1));
    P.setBrush(QColor(200, 160, 100));
    P.drawRoundedRect(QRectF(1.5, 2.5, 11, 12.5), 1.5, 1.5);
    P.setBrush(QColor(120, 120, 130));
    P.drawRect(QRectF(4.5, 1, 5, 3));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(6.5, 6.5, 8, 9));
  } else if (AName == "DeleteAction") {
    P.setPen(QPen(QColor(200, 30, 30), 2.4, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    P.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
  } else if (AName == "PerspectiveAction") {
    P.setPen(QPen(MainGlyphInk, 1.2));
    P.setBrush(MainGlyphLens);
    P.drawPolygon(QPolygonF({{1.5, 14.5}, {14.5, 14.5}, {11, 4.5}, {5, 4.5}}));
    P.drawLine(QPointF(8, 4.5), QPointF(8, 14.5));
  } else {
    // The constructor tests for this null pixmap and then leaves the action without an icon and
    // with image index -1.
    return QPixmap();
  }
  return Image;
}

} // namespace

QPixmap MainActionImage(std::string_view AName, int ASize) { return MainActionGlyph(AName, ASize); }

// Takes a snapshot of what the action rules ask about a document window. The plain values are
// those of this moment, but Test queries the document when it is called and holds it by reference,
// so the result must not be used after the document is gone.
TActionDocument ActionDocumentOf(TViewform& AForm) {
  TActionDocument D;
  TGeometryInterface& Document = AForm.Document();
  D.Modified = AForm.Host().Modified();
  D.CanPrintToScale = DocumentTest("CanPrintToScale", Document);
  D.CanUndo = Document.CanUndo();
  D.CanRedo = Document.CanRedo();
  D.CanTransform = CanTransform(Document);
  D.Perspective = AForm.Perspective();
  D.Selected = Document.NumSelected();
  D.Mode = AForm.View().InteractionMode();
  D.Test = [&Document](std::string_view ATest) { return DocumentTest(std::string(ATest), Document); };
  return D;
}

TMainActions::TMainActions(TMainForm* AMainForm)
    : QObject(AMainForm), FMainForm(AMainForm), FImages(std::make_unique<TZtImageList>(16, 16)) {
  setObjectName("ActionList1");
  // The shell itself lets the user edit the document windows' minibar command sets.
  ProvideActionNeed("MinibarProperties");
  // The document window saves under numbered names and copies its view itself.
  ProvideActionNeed("SaveIncremental");
  ProvideActionNeed("CopyViewToClipboard");
  for (const TActionInfo& Info : ActionTable()) {
    // The main window is the parent and so owns the action; FActions keeps plain pointers for
    // lookup by name.
    auto* Action = new QAction(Text(Info.Caption), AMainForm);
    Action->setObjectName(Text(Info.Name));
    if (!Info.Shortcut.empty()) Action->setShortcut(QKeySequence(Text(Info.Shortcut)));
    if (Info.Name == "HullFormTransformationAction") Action->setToolTip(QString::fromUtf8(HullTransformationHint));
    Action->setCheckable(Checkable(Info));
    // The handler keeps a pointer to the table row, not a copy, so the table's rows must stay
    // where they are for as long as the actions can be triggered.
    const TActionInfo* Entry = &Info;
    connect(Action, &QAction::triggered, this, Guarded([this, Entry] { Execute(*Entry); }));
    // Shortcuts work wherever the main window has the focus.
    AMainForm->addAction(Action);
    FActions.emplace(std::string(Info.Name), Action);
    int Image = -1;
    // Image stays -1 for an action without a picture. That value also goes to the listed action
    // below, and ImageIndex gives the same answer for a name it does not find.
    if (const QPixmap Glyph = MainActionGlyph(Info.Name); !Glyph.isNull()) {
      Image = FImages->Add(Glyph);
      FImageIndices.emplace(std::string(Info.Name), Image);
      Action->setIcon(QIcon(Glyph));
    }
    FListedActions.push_back(
        std::make_unique<TQtListedAction>(Action, std::string(Info.Category), Image, FImages.get()));
    // A plain pointer to the entry that FListedActions owns; both lists are filled in table order.
    FListedSource.push_back(FListedActions.back().get());
  }
  // One state per table row is expected, in the table's order, since UpdateActions reads
  // FStates[I] for Table[I]. The menus come last because their lookups need FActions to be
  // complete.
  FStates = InitialActionStates();
  CreateMenus();
}

TMainActions::~TMainActions() {
  // The listed actions go before the QActions they watch.
  FListedSource.clear();
  // FListedSource was emptied first because it points at the objects destroyed here.
  FListedActions.clear();
}

int TMainActions::ImageIndex(std::string_view AName) const {
  const auto Found = FImageIndices.find(AName);
  return Found == FImageIndices.end() ? -1 : Found->second;
}

// Returns null for an unknown name, which the callers test before using the result.
QAction* TMainActions::Action(std::string_view AName) const {
  const auto Found = FActions.find(AName);
  return Found == FActions.end() ? nullptr : Found->second;
}

void TMainActions::CreateMenus() {
  QMenuBar* Bar = FMainForm->menuBar();
  auto Add = [this](QMenu* AMenu, std::string_view AName) {
    // An empty name stands for a separator. A name without an action is passed over silently, so a
    // misspelt entry in one of the lists below shows up only as a missing menu item.
    if (AName.empty()) AMenu->addSeparator();
    else if (QAction* A = Action(AName)) AMenu->addAction(A);
  };
  QMenu* File = Bar->addMenu("&File");
  File->setObjectName("File1");
  for (std::string_view Name : {"NewFileAction", "OpenFileAction", "SaveAction", "SaveAsAction", "SaveIncrementalAction",
                                "", "PrintAction", "PrintPreviewAction", "PrintToScaleAction", "PrinterSettingsAction",
                                ""})
    Add(File, Name);
  FImportMenu = File->addMenu("Import");
  FImportMenu->setObjectName("ImportMenu");
  for (std::string_view Name : ImportMenuItems()) Add(FImportMenu, Name);
  FExportMenu = File->addMenu("Export");
  FExportMenu->setObjectName("ExportMenu");
  for (std::string_view Name : ExportMenuItems()) {
    Add(FExportMenu, Name);
    // The menu item may carry its own caption; the action keeps the table's.
    const TActionInfo* Info = FindAction(Name);
    if (Info != nullptr && !Info->MenuCaption.empty()) {
      // The last entry is the action that Add has just appended: a name found in the table has an
      // action, made by the constructor. It leaves the menu but lives on, and a second action with
      // the menu's caption takes its place.
      QAction* Item = FExportMenu->actions().back();
      FExportMenu->removeAction(Item);
      QAction* Own = FExportMenu->addAction(Text(Info->MenuCaption));
      Own->setObjectName(Text(Info->Name) + "Item");
      connect(Own, &QAction::triggered, Item, &QAction::trigger);
      // Both actions start out enabled and visible, and from then on each change of the real one
      // is copied over. UpdateActions and MenuOpening therefore need to set only the real action.
      connect(Item, &QAction::changed, Own, [Own, Item] {
        Own->setEnabled(Item->isEnabled());
        Own->setVisible(Item->isVisible());
      });
    }
  }
  // The items are checked again just before the menu appears, so they do not depend on the last
  // idle update.
  connect(FImportMenu, &QMenu::aboutToShow, this, [this] { MenuOpening(FImportMenu); });
  connect(FExportMenu, &QMenu::aboutToShow, this, [this] { MenuOpening(FExportMenu); });
  File->addSeparator();
  Add(File, "ExitAction");

  QMenu* Edit = Bar->addMenu("&Edit");
  for (std::string_view Name : {"UndoAction", "RedoAction", "", "CopyAction", "PasteAction", "DeleteAction", "",
                                "CopyToWindowsClipboardAction", "PasteGeometryFromWindowsClipboardAction"})
    Add(Edit, Name);
  QMenu* Tools = Edit->addMenu("Editor Tool Windows");
  Tools->setObjectName("DockersMenu");
  // The list comes from the table, so a new row of the tool window kind appears in this menu
  // without a change here.
  for (std::string_view Name : ActionsOfKind(akToolWindow)) Add(Tools, Name);

  // The drop-downs of the ribbon's open and paste buttons (the ribbon itself is built after the
  // actions, MainRibbon.h). Open's holds the recent files, which the main window's file manager
  // fills; paste's the other ways to paste.
  FOpenMenu = new QMenu(FMainForm);
  FOpenMenu->setObjectName("OpenMenu");
  FPasteMenu = new QMenu(FMainForm);
  FPasteMenu->setObjectName("PasteMenu");
  for (std::string_view Name : {"PasteAction", "PasteGeometryFromWindowsClipboardAction"}) Add(FPasteMenu, Name);
  connect(FPasteMenu, &QMenu::aboutToShow, this, [this] { PasteMenuOpening(); });

  // The right-click menus of the snapping, highlighting and elastic panels of the status bar.
  auto* SnapMenu = new QMenu(FMainForm);
  SnapMenu->setObjectName("SnapPopupMenu");
  for (std::string_view Name : ActionsOfKind(akSnap)) Add(SnapMenu, Name);
  auto* HighlightMenu = new QMenu(FMainForm);
  HighlightMenu->setObjectName("HighlightPopupMenu");
  for (std::string_view Name : ActionsOfKind(akHighlight)) Add(HighlightMenu, Name);
  auto* ElasticMenu = new QMenu(FMainForm);
  ElasticMenu->setObjectName("ElasticPopupMenu");
  for (std::string_view Name : {"ElasticControlPointsAction", "ElasticCurvesAction", "ElasticOffAction"})
    Add(ElasticMenu, Name);
  // Without a status bar the three popup menus still exist, owned by the main window, but no panel
  // opens them.
  if (TZtStatusBar* Status = FMainForm->StatusBar()) {
    Status->Panel(spObjectSnap)->SetPopupMenu(SnapMenu);
    Status->Panel(spHighlight)->SetPopupMenu(HighlightMenu);
    Status->Panel(spElastic)->SetPopupMenu(ElasticMenu);
  }

  // Alt+W belongs to "View Waterlines": the menu takes its mnemonic from the n.
  QMenu* Window = Bar->addMenu("Wi&ndow");
  Window->setObjectName("Window1");
  for (std::string_view Name : {"WindowCascade1", "WindowTileHorizontal1", "WindowTileVertical1", "WindowClose1"})
    Add(Window, Name);
  // Below the commands, the open document windows: choosing one brings it to the front.
  const int Fixed = static_cast<int>(Window->actions().size());
  connect(Window, &QMenu::aboutToShow, this, [this, Window, Fixed] {
    const QList<QAction*> Items = Window->actions();
    for (qsizetype I = Fixed; I < Items.size(); ++I) {
      Window->removeAction(Items[I]);
      // Removing an action from a menu does not free it. Without the delete, the items of each
      // earlier opening would pile up as children of the menu.
      delete Items[I];
    }
    QMdiArea* Area = FMainForm->MdiArea();
    // Creation order keeps a window's number steady while the user switches between windows; it
    // moves up only when an earlier window closes.
    const QList<QMdiSubWindow*> Open = Area->subWindowList(QMdiArea::CreationOrder);
    if (Open.isEmpty()) return;
    Window->addSeparator();
    for (qsizetype I = 0; I < Open.size(); ++I) {
      QMdiSubWindow* Sub = Open[I];
      QString Caption = Sub->windowTitle();
      // A single ampersand would be taken as a mnemonic mark, so a title like "A&B" is passed on
      // as "A&&B". The caption is also filled in after the number, so a "%1" within a title is
      // left alone.
      Caption.replace("&", "&&");
      QAction* Item = Window->addAction(QString("&%1 %2").arg(I + 1).arg(Caption));
      Item->setObjectName(QString("WindowListItem%1").arg(I + 1));
      Item->setCheckable(true);
      Item->setChecked(Sub == Area->activeSubWindow());
      // The QPointer turns null if the window is destroyed while its item still exists, since the
      // list is rebuilt only at the next opening. The handler then does nothing.
      connect(Item, &QAction::triggered, Area, [Area, Sub = QPointer<QMdiSubWindow>(Sub)] {
        if (Sub.isNull()) return;
        Area->setActiveSubWindow(Sub.data());
        Sub->raise();
      });
    }
  });
  QMenu* Help = Bar->addMenu("&Help");
  for (std::string_view Name : {"HelpContents", "HelpAction", "WebsiteAction", "", "AboutAction"}) Add(Help, Name);
}

// Gathers what the enabling rules need. ADocument is storage lent by the caller: the result points
// into it, so it must live at least as long as the result. With no edit window it stays untouched
// and no document is set.
TActionEnvironment TMainActions::Environment(TActionDocument& ADocument) const {
  TActionEnvironment E;
  TViewform* Form = FMainForm->EditWindow();
  if (Form != nullptr) {
    ADocument = ActionDocumentOf(*Form);
    E.Document = &ADocument;
  }
  E.Settings = HulvaneSettings();
  E.StatusBarVisible = FMainForm->StatusBar() != nullptr && FMainForm->StatusBar()->isVisible();
  E.Elastic = ElasticMode();
  E.Available = [](const TActionInfo& A) {
    // A tool window action also counts as available once a window is registered under its target
    // name.
    return ActionAvailable(A) || (A.Kind == akToolWindow && ToolWindowRegistered(std::string(A.Target)));
  };
  return E;
}

// Collects the state whose change calls for a new run of the action rules. A rule that depends on
// something not reflected here keeps its old result until another member of the key changes, so a
// new input to the rules needs a member here as well. Without a window or settings the members
// keep their defaults.
TMainActions::TIdleKey TMainActions::IdleKey() const {
  TIdleKey K;
  if (TViewform* Form = FMainForm->EditWindow()) {
    TGeometryInterface& Document = Form->Document();
    K.Window = Form->SerialId();
    K.DocumentStamp = Form->Host().ChangeStamp();
    K.Count = Document.Count();
    K.Modified = Form->Host().Modified();
    K.CanUndo = Document.CanUndo();
    K.CanRedo = Document.CanRedo();
    K.Perspective = Form->Perspective();
    K.Mode = Form->View().InteractionMode();
  }
  if (const THulvaneSettings* S = HulvaneSettings()) {
    // Tells missing settings apart from settings whose values happen to equal the key's defaults.
    K.HasSettings = true;
    K.SnapOptions = S->SnapOptions;
    K.HighlightGroups = S->HighlightGroups;
    K.ProjectOptions = S->ProjectOptions;
    K.RotationMode = S->RotationMode;
  }
  K.StatusBarVisible = FMainForm->StatusBar() != nullptr && FMainForm->StatusBar()->isVisible();
  K.Elastic = ElasticMode();
  K.Registrations = ActionRegistrations();
  return K;
}

void TMainActions::IdleUpdate() {
  TIdleKey Key = IdleKey();
  // FIdleKey is empty before the first call, so that call runs the rules in every case.
  if (!FIdleKey || !(*FIdleKey == Key)) {
    UpdateActions();
    // The rules themselves may change what the key reads (none does today): the key after them.
    FIdleKey = IdleKey();
  }
  // While the paste drop-down is open its own rule holds: the system clipboard tells no one.
  if (FPasteMenu != nullptr && FPasteMenu->isVisible()) PasteMenuOpening();
}

// Runs the rules over the whole table and copies the results to the QActions. It can be called
// directly as well as from IdleUpdate, which adds the comparison of keys.
void TMainActions::UpdateActions() {
  ++FIdleEvaluations;
  TActionDocument Document;
  const TActionEnvironment E = Environment(Document);
  // The qualified name is needed because this method hides the free function of the same name,
  // which fills FStates and returns the text for the status bar's modified panel.
  const std::string Modified = hulvane::UpdateActions(E, FStates);
  const std::vector<TActionInfo>& Table = ActionTable();
  for (size_t I = 0; I < Table.size(); ++I) {
    QAction* A = Action(Table[I].Name);
    if (A == nullptr) continue;
    A->setEnabled(FStates[I].Enabled);
    A->setVisible(FStates[I].Visible);
    // setChecked does not emit triggered, so updating a check mark never runs Execute.
    if (A->isCheckable()) A->setChecked(FStates[I].Checked);
  }
  // While the paste drop-down is open its own rule holds.
  if (FPasteMenu != nullptr && FPasteMenu->isVisible()) PasteMenuOpening();
  // This panel is set on each run, also when the text is empty, so an old text does not linger.
  if (FMainForm->StatusBar() != nullptr) FMainForm->StatusBar()->Panel(spModified)->SetText(Modified);
}

// Asks the clipboard directly and writes the answer to both FStates and the action, which keeps
// the two in step. The action is shared with the Edit menu, so its item there changes too.
void TMainActions::PasteMenuOpening() {
  const std::string_view Name = "PasteGeometryFromWindowsClipboardAction";
  const bool Enabled = TGeoPaste::CanPaste();
  if (const int Index = ActionIndex(Name); Index >= 0 && static_cast<size_t>(Index) < FStates.size())
    FStates[static_cast<size_t>(Index)].Enabled = Enabled;
  if (QAction* A = Action(Name)) A->setEnabled(Enabled);
}

void TMainActions::MenuOpening(QMenu* AMenu) {
  TActionDocument Document;
  const TActionEnvironment E = Environment(Document);
  // Any menu other than the import menu is treated as the export menu, so a third caller would
  // need its own list.
  const std::vector<std::string_view>& Items = AMenu == FImportMenu ? ImportMenuItems() : ExportMenuItems();
  for (std::string_view Name : Items) {
    const TActionInfo* Info = FindAction(Name);
    // The two picture exports follow the idle update.
    if (Info == nullptr || Name == "ExportWindowsBitmapAction" || Name == "ExportWindowsMetafileAction") continue;
    const bool Enabled = MenuActionEnabled(*Info, E);
    // The index is used without a range check, which holds because the name was found in the table
    // above and FStates has an entry for each row.
    FStates[static_cast<size_t>(ActionIndex(Name))].Enabled = Enabled;
    if (QAction* A = Action(Name)) A->setEnabled(Enabled);
  }
}

// Carries out one action; each QAction's triggered signal ends here. The row's Kind picks the
// route, and its Target or Command says what to do there.
void TMainActions::Execute(const TActionInfo& AAction) {
  // May be null, in which case the snapping and highlighting actions do nothing.
  THulvaneSettings* Settings = HulvaneSettings();
  switch (AAction.Kind) {
  case akCommand:
  case akImport:
  case akExport:
    FMainForm->RunCommand(std::string(AAction.Command), AAction.ZoomAll);
    break;
  case akDocument:
    if (AAction.Target == "Copy" || AAction.Target == "Paste" || AAction.Target == "Delete") {
      // The focused control gets the clipboard action when no document window takes it.
      TViewform* Form = FMainForm->EditWindow();
      // The edit window is asked first and receives the focused control, so it can decline by
      // returning false. Only then does the control itself get the action; with neither a window
      // nor a focus nothing happens.
      const QObject* Target = QApplication::focusWidget();
      bool Handled = false;
      if (Form != nullptr) {
        if (AAction.Target == "Copy") Handled = Form->Copy(Target);
        else if (AAction.Target == "Paste") Handled = Form->Paste(Target);
        else Handled = Form->Delete(Target);
      }
      if (!Handled && Target != nullptr) {
        // These are the slot names that Qt's text controls use, so Delete becomes "clear", which
        // empties a line edit. The slot is looked up by name at run time, and a control without it
        // is left unchanged.
        const char* Slot = AAction.Target == "Copy" ? "copy" : AAction.Target == "Paste" ? "paste" : "clear";
        QMetaObject::invokeMethod(const_cast<QObject*>(Target), Slot);
      }
    } else if (TViewform* Form = FMainForm->EditWindow()) {
      ExecuteDocument(AAction, *Form);
    }
    break;
  case akMode:
    SetMode(AAction);
    break;
  case akToolWindow:
    FMainForm->ShowToolWindow(std::string(AAction.Target));
    break;
  case akSnap:
    if (Settings != nullptr) ToggleSnapAction(*Settings, AAction);
    break;
  case akHighlight:
    if (Settings != nullptr) ToggleHighlightAction(*Settings, AAction);
    break;
  case akElastic:
    FMainForm->ElasticCurvesStatus(ElasticModeOfAction(AAction));
    break;
  case akShell:
    ExecuteShell(AAction);
    break;
  }
}

// Runs an operation on the given window by comparing its target name from the top down. The order
// matters at the end: selection transforms start an editor, and only a name that no branch claimed
// falls through to the routine named in Needs. A row with neither does nothing beyond the redraw.
void TMainActions::ExecuteDocument(const TActionInfo& AAction, TViewform& AForm) {
  const std::string_view Op = AAction.Target;
  TGeometryInterface& Document = AForm.Document();
  TOpenGLViewWidget& View = AForm.View();
  if (Op == "Save") AForm.Host().Save();
  else if (Op == "SaveAs") AForm.Host().SaveAs();
  else if (Op == "SaveIncremental") AForm.Host().SaveIncremental();
  else if (Op == "CopyViewToClipboard") View.CopyToClipboard();
  else if (Op == "PrintView") AForm.PrintView();
  else if (Op == "PrintPreview") AForm.PrintPreview();
  else if (Op == "Undo") AForm.Undo();
  else if (Op == "Redo") AForm.Redo();
  else if (Op == "ZoomIn") AForm.ZoomIn();
  else if (Op == "ZoomOut") AForm.ZoomOut();
  else if (Op == "ZoomAll") AForm.ZoomAll();
  else if (Op == "ZoomSelection") AForm.ZoomSelection();
  else if (Op == "ZoomPrevious") AForm.ZoomPrevious();
  else if (Op == "ViewXY") View.ViewXY();
  else if (Op == "ViewYZ") View.ViewYZ();
  else if (Op == "ViewXZ") View.ViewZX();
  else if (Op == "ViewForward") View.ViewFore();
  else if (Op == "ViewAft") View.ViewAft();
  else if (Op == "Perspective") AForm.SetPerspective(!AForm.Perspective());
  else if (Op == "SelectAll") Document.SelectAll();
  else if (Op == "SelectNone") Document.SelectNone();
  else if (Op == "SelectInvert") Document.SelectInvert();
  else if (Op == "ToggleEditing") ToggleEditing(Document);
  else if (Op == "ShowEntities") ShowEntities(Document);
  else if (Op == "RenderEntities") RenderEntities(Document);
  else if (Op == "HideEntities") HideEntities(Document);
  else if (Op == "ShowAll") Document.ShowAll();
  else if (Op == "HideAll") Document.HideAll();
  else if (Op == "HideSelected") Document.HideSelected();
  else if (Op == "HideUnselected") Document.HideUnselected();
  else if (Op == "HullTransformations") AForm.HullTransformations();
  else if (IsSelectionTransform(Op)) AForm.SetEditor(CreateDocumentOperation(std::string(Op), Document));
  else if (Op == "MinibarProperties") AForm.MinibarProperties();
  else if (!AAction.Needs.empty()) RunDocumentRoutine(std::string(AAction.Needs), Document);
  // Asks for a redraw after whichever branch ran, including those that only saved or printed.
  View.Invalidate();
}

void TMainActions::SetMode(const TActionInfo& AAction) {
  const THulvaneSettings* Settings = HulvaneSettings();
  // Without settings, rotation falls back to turning the world.
  const TInteractionMode RotationMode = Settings != nullptr ? Settings->RotationMode : imRotateWorld;
  const TInteractionMode Mode = InteractionModeOfAction(AAction, RotationMode);
  // The mode action that is on decides the mode of windows made later.
  TModeActions& On = FMainForm->ModeActions();
  // All flags are cleared first, so exactly one is on afterwards. A target not listed here counts
  // as select and edit.
  On = TModeActions{};
  if (AAction.Target == "ZoomReal") On.Zoom = true;
  else if (AAction.Target == "ZoomWindow") On.ZoomWindow = true;
  else if (AAction.Target == "Pan") On.Pan = true;
  else if (AAction.Target == "Rotate") On.RotateView = true;
  else On.SelectEdit = true;
  // Every document window takes over the mode, but only the edit window below also gets the
  // matching call, such as ZoomWindow or Pan.
  for (TViewform* Form : FMainForm->DocumentWindows()) Form->View().SetInteractionMode(Mode);
  TViewform* Form = FMainForm->EditWindow();
  if (Form == nullptr) return;
  if (AAction.Target == "ZoomReal") Form->ZoomReal();
  else if (AAction.Target == "ZoomWindow") Form->ZoomWindow();
  else if (AAction.Target == "Pan") Form->Pan();
  else if (AAction.Target == "Rotate") Form->Rotate();
  else Form->Select();
}

// Handles the actions of the main window itself. Most work without a document window; a target
// that matches no branch is ignored.
void TMainActions::ExecuteShell(const TActionInfo& AAction) {
  const std::string_view T = AAction.Target;
  QMdiArea* Area = FMainForm->MdiArea();
  if (T == "New") FMainForm->New();
  else if (T == "Open") FMainForm->Open();
  else if (T == "Exit") FMainForm->close();
  else if (T == "Cascade") Area->cascadeSubWindows();
  else if (T == "TileHorizontal" || T == "TileVertical") Area->tileSubWindows();
  else if (T == "Close") Area->closeActiveSubWindow();
  else if (T == "About") FMainForm->About();
  else if (T == "PrinterSettings") {
    // The printer is made on first use and then kept, so the dialog opens again with the settings
    // accepted earlier in the session.
    if (!FPrinter) FPrinter = std::make_unique<QPrinter>();
    QPrintDialog Dialog(FPrinter.get(), FMainForm);
    Dialog.exec();
  }
  else if (T == "HelpContents") FMainForm->ShowToolWindow("HelpForm");
  else if (T == "Website") QDesktopServices::openUrl(QUrl(HulvaneWebAddress));
  else if (T == "ToggleSnapping") FMainForm->ToggleSnapping();
  else if (T == "ToggleHighlighting") FMainForm->ToggleHighlighting();
  else if (T == "ShowDockersInformation") {
    // Both information windows are optional: with no docking manager, no edit window or no undo
    // manager the action has no effect.
    if (TZtDockingManager* Manager = DockingManager()) Manager->ShowInformationForm();
  } else if (T == "ShowUndoInformation") {
    if (TViewform* Form = FMainForm->EditWindow())
      if (TUndoManager* Undo = Form->Document().UndoManager()) Undo->ShowInformationForm();
  }
}

} // namespace hulvane
