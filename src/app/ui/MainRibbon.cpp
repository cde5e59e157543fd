/*
 * Makes the main window's toolbar and fills it page by page. CreateMainRibbon first builds the
 * shared drop-down menus through MakeRibbonMenus, because the buttons of several pages take
 * pointers to them, then calls the builder page by page, group by group and button by button. That
 * order matters: the builder keeps a running place for the next group and the next control, and
 * the layout sorts by those places. Pictures go through one cache keyed by action name, so an
 * action shown on several pages uses one image index. Names that the action table does not know
 * are passed over without a button or menu entry.
 */
#include "app/ui/MainRibbon.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>

#include "app/ActionTable.h"
#include "app/ui/MainActions.h"
#include "app/ui/MainForm.h"
#include "controls/ui/ZtImageList.h"
#include "controls/ui/ZtToolbar.h"

namespace hulvane {

namespace {

// The ribbon's three image lists, made for it and freed with it.
class TRibbonImages : public QObject {
public:
  using QObject::QObject;
  // The three sizes match the pictures that TRibbonBuilder::Add receives: 32, 24 and 16 pixels
  // square.
  TZtImageList Large{32, 32};
  TZtImageList Medium{24, 24};
  TZtImageList Small{16, 16};
  // Image indices by key (an action name or a drop-down's caption): the same index in all three.
  std::map<std::string, int, std::less<>> Indices;
};

// The colour of a category's stand-in picture.
QColor RibbonCategoryColour(std::string_view ACategory) {
  // The comparison is exact and case-sensitive. An unlisted or empty category, as Image passes for
  // an action without table information, falls through to the grey at the end.
  if (ACategory == "File" || ACategory == "Import" || ACategory == "Export") return QColor(70, 110, 170);
  if (ACategory == "Create") return QColor(60, 140, 80);
  if (ACategory == "Analysis") return QColor(170, 90, 40);
  if (ACategory == "Dockers") return QColor(110, 80, 150);
  if (ACategory == "Selection" || ACategory == "ToolBar") return QColor(50, 120, 140);
  return QColor(100, 100, 110);
}

// A stand-in picture for an action without its own: a tile in the colour of its category.
QPixmap RibbonStandInImage(std::string_view ACaption, std::string_view ACategory, int ASize) {
  // The caption is drawn as given; TRibbonBuilder::Image has already taken the mnemonic marks out
  // of it.
  return StandInImage(ACaption, RibbonCategoryColour(ACategory), ASize);
}

// A drop-down's picture: a small stack of menu lines.
QPixmap RibbonMenuImage(int ASize) {
  QPixmap Image(ASize, ASize);
  // A new pixmap has undefined contents, so it is cleared before the painter draws on part of it.
  Image.fill(Qt::transparent);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing);
  // The coordinates below are on a 16-unit grid: size 32 scales by 2 and size 24 by 1.5. Dividing
  // by 16.0 keeps the fraction; whole-number division would make 24 / 16 equal 1 and draw the
  // picture too small.
  P.scale(ASize / 16.0, ASize / 16.0);
  P.setPen(QPen(QColor(32, 48, 80), 1));
  P.setBrush(QColor(245, 245, 240));
  // At scale 1 the half-unit offsets put the 1-unit pen on whole pixels: the frame runs from 2.5
  // to 13.5 across and from 1.5 to 14.5 down.
  P.drawRect(QRectF(2.5, 1.5, 11, 13));
  P.setPen(QPen(QColor(32, 48, 80), 1.4));
  for (double Y : {4.5, 7.5, 10.5}) P.drawLine(QPointF(4.5, Y), QPointF(11.5, Y));
  return Image;
}

// Creates pages, groups and buttons in call order and keeps the place for the next one. Call Page,
// then Group, then the button methods, since Page restarts the group count and Group restarts the
// control count. The builder is a short-lived local of CreateMainRibbon; what it creates belongs
// to Qt parents and outlives it.
class TRibbonBuilder {
public:
  // The image lists get the bar as parent, because the bar keeps pointers to them after the
  // builder has gone.
  TRibbonBuilder(TMainForm& AMainForm, TMainActions& AActions, TZtToolbar* ABar)
      : FMainForm(AMainForm), FActions(AActions), FBar(ABar), FImages(new TRibbonImages(ABar)) {
    // The lists are still empty here. Pictures are added as the buttons are made, so the bar must
    // see the same list objects and not be given others later.
    ABar->SetLargeImages(&FImages->Large);
    ABar->SetMediumImages(&FImages->Medium);
    ABar->SetSmallImages(&FImages->Small);
  }

  // Starts a new page on the bar; the groups made next belong to it only if the caller passes this
  // page to Group.
  TZtToolbarPage* Page(const std::string& ACaption) {
    auto* Page = new TZtToolbarPage(FBar);
    Page->SetCaption(ACaption);
    // The next page's first group starts at place 0 again. FControlLeft needs no reset here, since
    // Group does it.
    FGroupLeft = 0;
    return Page;
  }

  // Makes a group at the next free place of the current page, and leaves the control count at 0
  // for its first button.
  TZtToolbarGroup* Group(TZtToolbarPage* APage, const std::string& ACaption) {
    auto* Group = new TZtToolbarGroup(APage);
    Group->SetCaption(ACaption);
    // The layout orders groups and their controls by their places: make them in order.
    Group->move(FGroupLeft, 0);
    // The step of 10 is for order and not a width: the groups of a page are made at 0, 10, 20 and
    // so on, and a smaller x means further left.
    FGroupLeft += 10;
    FControlLeft = 0;
    return Group;
  }

  // A button bound to the action; buttons of the small kinds stack in columns of three.
  TZtToolbarButton* Action(TZtToolbarGroup* AGroup, std::string_view AName,
                           TZtToolbarButtonType AType = tbLargeButton, QMenu* ADropDown = nullptr) {
    // The lookup comes before anything is created, so an unknown name leaves no empty button and
    // no gap in the places.
    QAction* Bound = FActions.Action(AName);
    if (Bound == nullptr) return nullptr;
    // Image runs before NewButton, so the picture is already in all three lists when the button
    // gets its index.
    TZtToolbarButton* Button = NewButton(AGroup, AType, Image(AName));
    Button->SetDropDownMenu(ADropDown);
    Button->SetAction(Bound);
    // Mode and toggle buttons follow their action's check mark, and a click does not check them
    // on its own.
    Button->SetAutoCheck(false);
    // A button whose action is hidden at this moment starts hidden too. A caller that wants to
    // hide a button for its own reasons must do so after this call, as the damage group does.
    Button->setVisible(Bound->isVisible());
    return Button;
  }

  // Adds the actions in the listed order, all with one button type and no menu. Unknown names are
  // skipped inside Action, and the buttons are not returned, so call Action directly where the
  // button is needed afterwards.
  void Actions(TZtToolbarGroup* AGroup, std::initializer_list<std::string_view> ANames,
               TZtToolbarButtonType AType = tbSmallButtonCaption) {
    for (std::string_view Name : ANames) Action(AGroup, Name, AType);
  }

  // A large button that only drops its menu down.
  TZtToolbarButton* DropDown(TZtToolbarGroup* AGroup, const std::string& ACaption, QMenu* AMenu,
                             std::string_view AImage = {}) {
    // Without a menu there is nothing to drop, so no button is made. This covers menus looked up
    // by name with Existing, which may be absent.
    if (AMenu == nullptr) return nullptr;
    // With no image name the shared menu picture is used; otherwise the button borrows the picture
    // of the named action, as "Views" does with "PerspectiveAction".
    TZtToolbarButton* Button = NewButton(AGroup, tbLargeDropDown, AImage.empty() ? MenuImage() : Image(AImage));
    // No action is bound to this button, so its caption has to be set by hand.
    Button->SetCaption(ACaption);
    Button->SetDropDownMenu(AMenu);
    Button->SetAutoCheck(false);
    return Button;
  }

  // A menu of actions (an empty name is a separator), owned by the main window.
  QMenu* Menu(const char* AObjectName, std::initializer_list<std::string_view> ANames) {
    // The main window as parent keeps the menu alive after the builder is gone, and the object
    // name lets findChild find it.
    auto* Result = new QMenu(&FMainForm);
    Result->setObjectName(AObjectName);
    // Unknown names are left out, but the separators around them stay. For {"A", "", "B"} the menu
    // gets A, a line, then B, provided both actions exist.
    for (std::string_view Name : ANames) {
      if (Name.empty()) Result->addSeparator();
      else if (QAction* A = FActions.Action(Name)) Result->addAction(A);
    }
    return Result;
  }

  // Appends one action to a menu made earlier, for entries whose names are not known when the menu
  // is listed. An unknown name leaves the menu unchanged.
  void AddTo(QMenu* AMenu, std::string_view AName) {
    if (QAction* A = FActions.Action(AName)) AMenu->addAction(A);
  }

  // Searches all descendants of the main window by object name and gives null when there is no
  // such menu. The menu must therefore exist before the ribbon is built, or its button is left
  // out.
  QMenu* Existing(const char* AObjectName) const { return FMainForm.findChild<QMenu*>(AObjectName); }

private:
  // Makes a button at the next control place. One index serves the large, medium and small
  // pictures, which holds because Add fills the three lists in step.
  TZtToolbarButton* NewButton(TZtToolbarGroup* AGroup, TZtToolbarButtonType AType, int AImage) {
    auto* Button = new TZtToolbarButton(AGroup);
    Button->SetButtonType(AType);
    Button->SetImageIndex(AImage);
    Button->SetAltMediumImageIndex(AImage);
    Button->SetAltSmallImageIndex(AImage);
    // As with groups, the steps of 10 give the layout an order, not a distance.
    Button->move(FControlLeft, 0);
    FControlLeft += 10;
    return Button;
  }

  // The one place that adds pictures. The index comes from the large list and is used for all
  // three, so a picture added to just one of them elsewhere would shift the pictures of later
  // buttons.
  int Add(const std::string& AKey, const QPixmap& ALarge, const QPixmap& AMedium, const QPixmap& ASmall) {
    const int Index = FImages->Large.Add(ALarge);
    FImages->Medium.Add(AMedium);
    FImages->Small.Add(ASmall);
    // emplace would keep an older entry with the same key; Image and MenuImage look the key up
    // first, so it is new here.
    FImages->Indices.emplace(AKey, Index);
    return Index;
  }

  // The action's own picture at the three sizes, else its stand-in.
  int Image(std::string_view AName) {
    // An action met before returns its old index: "CreatePolylineAction" is on Home and on Curves
    // but is stored once. The map's std::less<> lets a string_view be looked up without making a
    // string.
    if (const auto Found = FImages->Indices.find(AName); Found != FImages->Indices.end()) return Found->second;
    const std::string Key(AName);
    if (!MainActionImage(AName, 16).isNull())
      return Add(Key, MainActionImage(AName, 32), MainActionImage(AName, 24), MainActionImage(AName, 16));
    const TActionInfo* Info = FindAction(AName);
    std::string Caption = Info != nullptr ? std::string(Info->Caption) : Key;
    // Drops the mnemonic marks, so "&Open" becomes "Open" on the tile.
    std::erase(Caption, '&');
    const std::string_view Category = Info != nullptr ? Info->Category : std::string_view();
    return Add(Key, RibbonStandInImage(Caption, Category, 32), RibbonStandInImage(Caption, Category, 24),
               RibbonStandInImage(Caption, Category, 16));
  }

  int MenuImage() {
    // The leading control character keeps this key apart from action names, which share the map.
    // The escape ends at the "m", since that is no hexadecimal digit; a word starting with a to f
    // would be read as part of the number.
    const std::string Key = "\x01menu";
    if (const auto Found = FImages->Indices.find(Key); Found != FImages->Indices.end()) return Found->second;
    return Add(Key, RibbonMenuImage(32), RibbonMenuImage(24), RibbonMenuImage(16));
  }

  TMainForm& FMainForm;
  TMainActions& FActions;
  TZtToolbar* FBar;
  // Owned by the bar, not by the builder.
  TRibbonImages* FImages;
  // The place of the next group on the current page, and below it the place of the next control in
  // the current group.
  int FGroupLeft = 0;
  int FControlLeft = 0;
};

// The menus the ribbon's drop-down buttons share between pages.
struct TRibbonMenus {
  // Plain pointers to menus that the main window owns, so copying the struct copies no menu.
  // MakeRibbonMenus sets each of these fields; one menu may hang from buttons on several pages.
  QMenu* Polyline = nullptr;
  QMenu* BSpline = nullptr;
  QMenu* Plane = nullptr;
  QMenu* Mesh = nullptr;
  QMenu* Box = nullptr;
  QMenu* Circle = nullptr;
  QMenu* OutlineDimensions = nullptr;
  QMenu* Select = nullptr;
  QMenu* Views = nullptr;
  QMenu* Transform = nullptr;
  QMenu* Snapping = nullptr;
  QMenu* Highlighting = nullptr;
  QMenu* ToolWindows = nullptr;
  QMenu* CNCurve = nullptr;
  QMenu* Resistance = nullptr;
  QMenu* Compartments = nullptr;
};

// Creates the menus once for the whole ribbon. It has to run before the pages are built, as their
// buttons are given these pointers.
TRibbonMenus MakeRibbonMenus(TRibbonBuilder& B) {
  TRibbonMenus M;
  M.Polyline = B.Menu("PolylineMenu", {"CreatePolylineAction", "CreatePolygonsAction", "CreatePointCloudAction", "",
                                       "CreateProjectCurveCurve", "CreateProjectPlaneCurve"});
  M.BSpline = B.Menu("BSplineMenu", {"CreateBSplineAction", "CreateCubicBSplineAction", "CreateCubicSplineAction",
                                     "CreateLeastSquaresBSplineAction", "", "CreateWiroCurveAction"});
  M.Plane = B.Menu("PlaneMenu", {"CreatePlaneAction", "CreateLeastSquaresPlaneAction", "CreateImagePlane", "",
                                 "CreateProjectPlaneCurve", "CreateSurfaceSurfaceIntersectionAction"});
  M.Mesh = B.Menu("MeshMenu", {"CreateMeshAction", "CreateLoftedMeshAction"});
  M.Box = B.Menu("BoxMenu", {"CreateBoxAction", "CreateBoxFromSelectedAction"});
  M.Circle = B.Menu("CircleMenu", {"CreateCircleAction", "CreateCircleCentreRadiusAction",
                                   "CreateCircle3PointsAction", "", "CreateArcAction"});
  M.OutlineDimensions = B.Menu("OutlineDimensionsMenu",
                               {"CreateOutlineDimensionsAction", "CreateOutlineDimensionsFromSelectedAction"});
  M.Select = B.Menu("RibbonSelectMenu",
                    {"SelectEditAction", "ToggleEditAction", "", "SelectAllAction", "SelectNoneAction", "SelectInvertAction", "",
                     "SelectPolylineAction", "SelectPolylistsAction", "SelectPolygonsAction", "SelectCurvesAction",
                     "SelectBSplinesAction", "SelectCirclesAction", "SelectArcAction", "SelectPlanesAction",
                     "SelectSurfacesAction", "SelectBSplineSurfacesAction", "SelectMeshesAction",
                     "SelectOpenGroupsAction", "SelectClosedGroupsAction"});
  M.Views = B.Menu("RibbonViewsMenu",
                   {"ViewWaterlinesActions", "ViewSectionsActions", "ViewButtocksActions", "ViewForeEndAction",
                    "ViewAftEndAction", "", "PerspectiveAction", "", "ShowObjectAction", "RenderObjectAction",
                    "HideObjectAction", "", "ShowAllAction", "HideAllObjectsAction", "HideSelectedObjectsAction",
                    "HideUnselectedObjectsAction", "", "CopyToWindowsClipboardAction"});
  // Begins empty, because the tool windows' names come from the action table at run time. A new
  // action of that kind appears here without a change to this list.
  M.ToolWindows = B.Menu("RibbonToolWindowsMenu", {});
  for (std::string_view Name : ActionsOfKind(akToolWindow)) B.AddTo(M.ToolWindows, Name);
  // The line sets the tool windows apart from the two window parts added after it.
  M.ToolWindows->addSeparator();
  B.AddTo(M.ToolWindows, "MinibarPropertiesAction");
  B.AddTo(M.ToolWindows, "StatusBarAction");
  M.Transform = B.Menu("RibbonTransformMenu",
                       {"TranslateAction", "ScaleAction", "RotateAction", "MirrorAction"});
  M.Snapping = B.Menu("RibbonSnappingMenu",
                      {"ToggleSnappingAction", "", "PointSnapAction", "SnapCircleArcCentreAction",
                       "MidPointSnapAction", "CurveSnapAction", "SurfaceEdgeSnapAction", "SurfaceListSnapAction",
                       "PolylineListSnapAction", "PolygonListSnapAction", "ImageSnapAction",
                       "CloudPointSnapAction", "ProjectSnapPointsActions"});
  M.Highlighting = B.Menu("RibbonHighlightingMenu",
                          {"ToggleHighlightingAction", "", "PolylineHighlightAction", "CurveHighlightAction",
                           "BSplineCurveHighlightAction", "CrossnetCurveHighlightAction",
                           "SurfaceHighlightAction", "MeshHighlightAction", "BSplineSurfaceHighlightAction",
                           "PolylineListHighlightAction", "PolygonHighlightAction"});
  // Snapping and highlighting help selecting and editing: their menus hang off the selection's.
  M.Select->addSeparator();
  // A submenu's entry shows the menu's title, which B.Menu leaves empty, so the title is set here.
  // addMenu takes no ownership: both menus stay with the main window.
  M.Snapping->setTitle("Snapping");
  M.Select->addMenu(M.Snapping);
  M.Highlighting->setTitle("Highlighting");
  M.Select->addMenu(M.Highlighting);
  M.CNCurve = B.Menu("RibbonCrossnetCurveMenu",
                     {"CreateCNCurve2Action", "CreateCNCurveAction", "", "CreateCNCurveLeastSquaresAction",
                      "CreateCNCurvesSplineAction", "CreateLeastSquaresCNCurveFitAction"});
  M.Resistance = B.Menu("RibbonResistanceMenu", {"DelftAction", "HoltropMennenResistanceAction", "IsherwoodAction"});
  M.Compartments = B.Menu("RibbonCompartmentsMenu",
                          {"SpaceDivisionsAction", "HierarchyAction", "GroupsAction", "OpeningsAction",
                           "PermeabilitiesAction", "", "PermeabilityPlotAction"});
  return M;
}

// The groups every page begins with. The first page's buttons of open and paste are the ones
// the main window names.
void RibbonCommonGroups(TRibbonBuilder& B, TMainActions& AActions, const TRibbonMenus& M, TZtToolbarPage* APage,
                        bool AHome, bool AImportExport) {
  // These groups come first and in the order that MainRibbonPages lists them, with "Import /
  // Export" second where it is wanted.
  TZtToolbarGroup* File = B.Group(APage, "File");
  // Just the Home page's button gets the object name, so a search for "OpenButton" finds one
  // button and not one of the copies on other pages. "PasteButton" below works the same way.
  if (TZtToolbarButton* Open = B.Action(File, "OpenFileAction", tbLargeSplitDropDown, AActions.OpenMenu()))
    if (AHome) Open->setObjectName("OpenButton");
  B.Actions(File, {"NewFileAction", "SaveAction", "SaveAsAction"});

  // Home alone asks for this group; its table entry is also the one that lists "Import / Export".
  if (AImportExport) {
    TZtToolbarGroup* Exchange = B.Group(APage, "Import / Export");
    B.DropDown(Exchange, "Import", AActions.ImportMenu());
    B.DropDown(Exchange, "Export", AActions.ExportMenu());
  }

  TZtToolbarGroup* Model = B.Group(APage, "Model Management");
  if (TZtToolbarButton* Paste = B.Action(Model, "PasteAction", tbLargeSplitDropDown, AActions.PasteMenu()))
    if (AHome) Paste->setObjectName("PasteButton");
  // Without captions these buttons stay narrow; four of them take two columns, three and then one.
  B.Actions(Model, {"UndoAction", "RedoAction", "CopyAction", "DeleteAction"}, tbSmallButton);

  TZtToolbarGroup* View = B.Group(APage, "Select and View");
  B.Action(View, "SelectEditAction", tbLargeSplitDropDown, M.Select);
  B.Actions(View, {"RotateViewAction", "PanAction", "ZoomWindowAction", "ZoomAllAction", "ZoomPreviousAction",
                   "ZoomSelectionAction", "ZoomInAction", "ZoomOutAction", "ZoomAction"},
            tbSmallButton);
  B.DropDown(View, "Views", M.Views, "PerspectiveAction");
}

// The pair shared by the "Analysis" groups of the Surfaces and Crossnet pages. The groups of the
// same name on the Hull Generation and Analysis and Output pages have other buttons and do not use
// it.
void RibbonAnalysisTools(TRibbonBuilder& B, TZtToolbarGroup* AGroup) {
  B.Action(AGroup, "IsophotesAction");
  B.Action(AGroup, "CurvatureScaleAction");
}

} // namespace

// The table describes the ribbon but does not build it: CreateMainRibbon takes the page captions
// from here by index and writes the group captions itself. A page or group that is added, renamed
// or moved must be changed in both places. It is made on the first call, and the reference stays
// valid until the program ends.
const std::vector<TMainRibbonPage>& MainRibbonPages() {
  static const std::vector<TMainRibbonPage> Pages = {
      {"Home", {"File", "Import / Export", "Model Management", "Select and View", "Major Tools", "Create", "Hulvane"}},
      {"Curves", {"File", "Model Management", "Select and View", "Primitives", "Planes", "Circular", "Curves"}},
      {"Surfaces", {"File", "Model Management", "Select and View", "Surfaces", "Analysis"}},
      {"Crossnet Surface Modelling",
       {"File", "Model Management", "Select and View", "Crossnet Curve", "Crossnet Surface", "Crossnet Lofting",
        "Hull Generation", "Analysis"}},
      {"Hull Generation",
       {"File", "Model Management", "Select and View", "Functional", "Parametric Generation", "WiroHull",
        "Analysis"}},
      {"Cloud Point Surveys", {"File", "Model Management", "Select and View", "Cloud Points", "Import / Convert"}},
      {"Subdivision and Compartments (Beta)",
       {"File", "Model Management", "Select and View", "Frames", "Subdivision", "Weight Estimate", "Damage Case"}},
      {"Analysis and Output", {"File", "Model Management", "Select and View", "Analysis", "Dimensions"}},
  };
  return Pages;
}

// Looks at the page's direct children and keeps those that are groups, then sorts them by x.
// Before the layout has run, x is the place the builder gave; afterwards it is the real position.
std::vector<TZtToolbarGroup*> MainRibbonGroups(const TZtToolbarPage& APage) {
  std::vector<TZtToolbarGroup*> Groups;
  for (QObject* Child : APage.children())
    if (auto* Group = dynamic_cast<TZtToolbarGroup*>(Child)) Groups.push_back(Group);
  // The stable sort keeps groups with equal x in child order, so the result does not change from
  // call to call.
  std::stable_sort(Groups.begin(), Groups.end(),
                   [](const TZtToolbarGroup* A, const TZtToolbarGroup* B) { return A->x() < B->x(); });
  return Groups;
}

TZtToolbar* CreateMainRibbon(TMainForm& AMainForm, TMainActions& AActions) {
  auto* Bar = new TZtToolbar(&AMainForm);
  Bar->setObjectName("ZtToolbar1");
  // The bar takes the window's full width but keeps its own height.
  Bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  TRibbonBuilder B(AMainForm, AActions, Bar);
  const TRibbonMenus M = MakeRibbonMenus(B);
  // The indices 0 to 7 used below depend on the table's order. Moving an entry there without
  // moving its block here would put a page's buttons under the wrong caption.
  const std::vector<TMainRibbonPage>& Pages = MainRibbonPages();

  // Home: the everyday commands.
  TZtToolbarPage* Home = B.Page(Pages[0].Caption);
  RibbonCommonGroups(B, AActions, M, Home, true, true);
  TZtToolbarGroup* Major = B.Group(Home, "Major Tools");
  B.DropDown(Major, "Transform", M.Transform);
  B.Action(Major, "HullFormTransformationAction");
  B.DropDown(Major, "Tool Windows", M.ToolWindows);
  TZtToolbarGroup* Create = B.Group(Home, "Create");
  // The polyline, B-spline, circle, plane, mesh and box menus appear again on the Curves page: the
  // buttons there are new, the menus are the same objects.
  B.Action(Create, "CreatePolylineAction", tbLargeSplitDropDown, M.Polyline);
  B.Action(Create, "CreateBSplineAction", tbLargeSplitDropDown, M.BSpline);
  B.Action(Create, "CreateCircleAction", tbLargeSplitDropDown, M.Circle);
  B.Action(Create, "CreatePlaneAction", tbLargeSplitDropDown, M.Plane);
  B.Action(Create, "CreateMeshAction", tbLargeSplitDropDown, M.Mesh);
  B.Action(Create, "CreateBoxAction", tbLargeSplitDropDown, M.Box);
  TZtToolbarGroup* Web = B.Group(Home, "Hulvane");
  B.Action(Web, "HulvaneWebpageAction");
  B.Action(Web, "HelpAction");

  // Curves.
  TZtToolbarPage* Curves = B.Page(Pages[1].Caption);
  RibbonCommonGroups(B, AActions, M, Curves, false, false);
  TZtToolbarGroup* Primitives = B.Group(Curves, "Primitives");
  B.Action(Primitives, "CreatePolylineAction", tbLargeSplitDropDown, M.Polyline);
  B.Action(Primitives, "CreateBoxAction", tbLargeSplitDropDown, M.Box);
  B.Action(Primitives, "CreateMeshAction", tbLargeSplitDropDown, M.Mesh);
  B.Actions(Primitives, {"CreatePolygonsAction", "CreatePointCloudAction"});
  TZtToolbarGroup* Planes = B.Group(Curves, "Planes");
  B.Action(Planes, "CreatePlaneAction", tbLargeSplitDropDown, M.Plane);
  B.Action(Planes, "ImageEditorAction");
  TZtToolbarGroup* Circular = B.Group(Curves, "Circular");
  B.Action(Circular, "CreateCircleAction", tbLargeSplitDropDown, M.Circle);
  B.Action(Circular, "CreateArcAction");
  TZtToolbarGroup* CurveGroup = B.Group(Curves, "Curves");
  B.Action(CurveGroup, "CreateBSplineAction", tbLargeSplitDropDown, M.BSpline);
  B.Action(CurveGroup, "CreateCubicSplineAction");
  B.Action(CurveGroup, "CreateCubicBSplineAction");
  B.Action(CurveGroup, "CreateWiroCurveAction");

  // Surfaces.
  TZtToolbarPage* Surfaces = B.Page(Pages[2].Caption);
  RibbonCommonGroups(B, AActions, M, Surfaces, false, false);
  TZtToolbarGroup* SurfaceGroup = B.Group(Surfaces, "Surfaces");
  B.Action(SurfaceGroup, "CreateBSplineSurfaceAction");
  B.Action(SurfaceGroup, "CreateLoftedSurfaceAction");
  // Three small buttons fill a column, so this call and the next give one column apiece.
  B.Actions(SurfaceGroup, {"CreateRuledSurfaceAction", "CreateRevolvedSurfaceAction", "CreateExtrudedSurfaceAction"});
  B.Actions(SurfaceGroup, {"CreateBlendedSurfaceAction", "CreateGregorySurfaceAction", "CreateSurfaceGroupAction"});
  TZtToolbarGroup* SurfaceAnalysis = B.Group(Surfaces, "Analysis");
  RibbonAnalysisTools(B, SurfaceAnalysis);
  B.Actions(SurfaceAnalysis, {"EntityExtentsAction", "AreaCentreAction", "VolumesCentresAction"});

  // Crossnet surface modelling.
  TZtToolbarPage* Crossnet = B.Page(Pages[3].Caption);
  RibbonCommonGroups(B, AActions, M, Crossnet, false, false);
  TZtToolbarGroup* CNCurve = B.Group(Crossnet, "Crossnet Curve");
  B.Action(CNCurve, "CreateCNCurve2Action", tbLargeSplitDropDown, M.CNCurve);
  B.Action(CNCurve, "CreateCNPointAction");
  // This menu is not one of the ribbon's own. It is looked up by object name, and the button is
  // missing when the window has no such menu.
  B.DropDown(CNCurve, "Elastic", B.Existing("ElasticPopupMenu"));
  TZtToolbarGroup* CNSurface = B.Group(Crossnet, "Crossnet Surface");
  B.Action(CNSurface, "CreateCNSurfaceAction");
  B.Actions(CNSurface, {"CreateCNSurfaceCombinationAction", "CreateCNSurfaceGroupAction",
                        "CreateCNSurfaceLoftFitAction"});
  TZtToolbarGroup* Lofting = B.Group(Crossnet, "Crossnet Lofting");
  B.Action(Lofting, "CreateCNLoftAction");
  B.Actions(Lofting, {"ParametersAction", "ErrorsAction"});
  TZtToolbarGroup* CNHull = B.Group(Crossnet, "Hull Generation");
  // This pair is on the Hull Generation page as well; both sets of buttons are bound to the same
  // actions, so they change state together.
  B.Action(CNHull, "CreateLoftGeneratorAction");
  B.Action(CNHull, "CreateCNInitialSizing");
  TZtToolbarGroup* CNAnalysis = B.Group(Crossnet, "Analysis");
  RibbonAnalysisTools(B, CNAnalysis);

  // Hull generation.
  TZtToolbarPage* Hull = B.Page(Pages[4].Caption);
  RibbonCommonGroups(B, AActions, M, Hull, false, false);
  TZtToolbarGroup* Functional = B.Group(Hull, "Functional");
  B.Action(Functional, "CreateCaldrinAction");
  B.Action(Functional, "CreateMarluneAction");
  TZtToolbarGroup* Parametric = B.Group(Hull, "Parametric Generation");
  B.Action(Parametric, "CreateLoftGeneratorAction");
  B.Action(Parametric, "CreateCNInitialSizing");
  TZtToolbarGroup* Wiro = B.Group(Hull, "WiroHull");
  B.Action(Wiro, "CreateWiroHullAction");
  B.Actions(Wiro, {"CreateWiroSurfaceAction", "CreateWiroCurveAction"});
  TZtToolbarGroup* HullAnalysis = B.Group(Hull, "Analysis");
  B.Action(HullAnalysis, "HydrostaticsAction");
  B.Action(HullAnalysis, "SectionAreaAction");
  B.Action(HullAnalysis, "HullFormTransformationAction");

  // Point-cloud surveys.
  TZtToolbarPage* Clouds = B.Page(Pages[5].Caption);
  RibbonCommonGroups(B, AActions, M, Clouds, false, false);
  TZtToolbarGroup* CloudPoints = B.Group(Clouds, "Cloud Points");
  B.Action(CloudPoints, "CreateCloudPointAction");
  B.Action(CloudPoints, "CloudPointSurfaceGenerateAction");
  B.Actions(CloudPoints, {"CreateCloudSectionAction", "CreateCloudPointVisualisationAction",
                          "CreateCloudSurfaceAnalysisAction"});
  TZtToolbarGroup* Convert = B.Group(Clouds, "Import / Convert");
  B.Action(Convert, "CloudPointConversionAction");
  B.Action(Convert, "CloudPointFromE57Action");

  // Subdivision and compartments.
  TZtToolbarPage* Subdivision = B.Page(Pages[6].Caption);
  RibbonCommonGroups(B, AActions, M, Subdivision, false, false);
  TZtToolbarGroup* Frames = B.Group(Subdivision, "Frames");
  B.Action(Frames, "CreateFramesAction");
  TZtToolbarGroup* Divisions = B.Group(Subdivision, "Subdivision");
  B.Action(Divisions, "CreateTransverseAction");
  B.Action(Divisions, "CreateLongitudinalAction");
  B.Action(Divisions, "CreateDeckAction");
  B.DropDown(Divisions, "Compartments", M.Compartments);
  TZtToolbarGroup* Weight = B.Group(Subdivision, "Weight Estimate");
  B.Action(Weight, "WeightEstimateAction");
  B.Action(Weight, "EditMaterialsAction");
  // The shared constant keeps this caption equal to the name by which other code asks for the
  // hidden group.
  TZtToolbarGroup* Damage = B.Group(Subdivision, MainRibbonHiddenGroup);
  // Action has just set each button's visibility from its action, so the hiding must follow it. A
  // braced list is evaluated from left to right, which keeps the two places in order, and an
  // unknown action gives null.
  for (TZtToolbarButton* Button : {B.Action(Damage, "CreateDamageCaseAction"),
                                   B.Action(Damage, "EditSpaceArrangementAction")})
    if (Button != nullptr) Button->hide();
  Damage->hide();

  // Analysis and output.
  TZtToolbarPage* Output = B.Page(Pages[7].Caption);
  RibbonCommonGroups(B, AActions, M, Output, false, false);
  TZtToolbarGroup* Analysis = B.Group(Output, "Analysis");
  B.Action(Analysis, "HydrostaticsCurvesAction");
  B.Action(Analysis, "CrossCurvesAction");
  B.Action(Analysis, "FreeBodyHydrostaticsAction");
  B.Action(Analysis, "SectionAreaCurvesAction");
  // Resistance is a plain drop-down: its three methods are menu entries and the button has no
  // action of its own.
  B.DropDown(Analysis, "Resistance", M.Resistance);
  B.Actions(Analysis, {"LinesPlanAction", "CreateTableOfOffsetsAction", "EditContoursAction"});
  TZtToolbarGroup* Dimensions = B.Group(Output, "Dimensions");
  B.Action(Dimensions, "CreateOutlineDimensionsAction", tbLargeSplitDropDown, M.OutlineDimensions);
  B.Actions(Dimensions, {"CreateLinearDimensionAction", "CreateAnglularDimension", "CreateLeaderAction"});

  // Comes after the last page, group and button are in place, since the layout works from the
  // places given while building. Home is then made the page in front.
  Bar->Loaded();
  Bar->SetActivePage(Home);
  return Bar;
}

} // namespace hulvane
