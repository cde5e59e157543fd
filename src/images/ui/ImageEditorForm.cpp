/*
 * Shows pictures in the tabs of one modal window and carries commands to the active tab. Each tab
 * joins a bitmap editor, a viewer that paints it and a file manager that keeps its name and
 * modified state; an edit passes from the editor through EditorChanged to the viewer and the
 * modified mark. Starting a tool puts it into the viewer and asks the window, through the handler
 * given to the tab, to show the tool's frame in the side panel. The window holds one frame at a
 * time and swaps it when another page becomes active. A picture bound to an image plane is saved
 * into that plane.
 */
#include "images/ui/ImageEditorForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/ui/Fileman.h"
#include "controls/ui/FormSave.h"
#include "controls/ui/ZtFrame.h"
#include "controls/ui/ZtImageList.h"
#include "controls/ui/ZtImageView.h"
#include "controls/ui/ZtToolbar.h"
#include "foundation/Exception.h"
#include "foundation/PlatformServices.h"
#include "images/planes/GImagePlane.h"
#include "images/ui/BatchImageConversion.h"
#include "images/ui/ImageEditorFrames.h"
#include "model/GeometryList.h"

namespace hulvane::images {

namespace {

const char* const UnsavedName = "untitled.bmp";
const char* const RecentFilesKey = "ImageEditor.Files";
// SaveFile recognises a save into a plane by this prefix, so the name that SetImagePlane builds
// has to start with it.
const char* const PlanePrefix = "ImagePlane:";

// Apart from the combined first entry, saving offers one extension per entry, so the chosen entry
// stands for exactly one extension. Opening joins the spellings of a format, so that
// "*.jpg;*.jpeg" lists both at once. Icons and metafiles appear only in the combined entry.
std::vector<TFileFilter> PictureFilters(bool ForSaving) {
  std::vector<TFileFilter> F{{"All (*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.ico;*.emf;*.wmf)",
                              "*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.ico;*.emf;*.wmf"},
                             {"GIF Image (*.gif)", "*.gif"},
                             {"Portable Network Graphics (*.png)", "*.png"}};
  if (ForSaving) {
    F.push_back({"JPEG Image File (*.jpg)", "*.jpg"});
    F.push_back({"JPEG Image File (*.jpeg)", "*.jpeg"});
    F.push_back({"Bitmaps (*.bmp)", "*.bmp"});
    F.push_back({"TIFF Images (*.tif)", "*.tif"});
    F.push_back({"TIFF Images (*.tiff)", "*.tiff"});
  } else {
    F.push_back({"JPEG Image File (*.jpg)", "*.jpg;*.jpeg"});
    F.push_back({"Bitmaps (*.bmp)", "*.bmp"});
    F.push_back({"TIFF Images (*.tif)", "*.tif;*.tiff"});
  }
  return F;
}

// Used for the manager of each tab and for the window's own, so they all keep recent files under
// the same registry key. Automatic saving is off for them all.
void SetUpFileManager(TFileManager& M) {
  M.SetAutoSaveEnabled(false);
  M.SetAutoSaveInterval(10);
  M.SetAutoSavePendingInterval(3);
  M.SetUnSavedName(UnsavedName);
  M.SetRegistryKey(RecentFilesKey);
  M.SetEnableRegistryAccess(true);
}

// The folder goes first, so that a dot in a folder name is not taken for the extension: "a.b/plan"
// gives "plan". Only the last dot counts, so "C:\scans\plan.v2.png" becomes "plan.v2.png" and then
// "plan.v2". A name with neither slash nor dot comes back unchanged.
std::string WithoutFolderAndExtension(const std::string& AName) {
  std::string Name = AName;
  const size_t Slash = Name.find_last_of("/\\");
  if (Slash != std::string::npos) Name.erase(0, Slash + 1);
  const size_t Dot = Name.find_last_of('.');
  if (Dot != std::string::npos) Name.erase(Dot);
  return Name;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The tab

TImageTabFrame::TImageTabFrame(TZtPageControl& APageControl, TGeometryList* AGeometryList,
                               TSetFrameContainer ASetFrameContainer)
    : TZtTabFrame(&APageControl), FGeometryList(AGeometryList), FSetFrameContainer(std::move(ASetFrameContainer)) {
  SetCaption("Untitled");
  SetImageIndex(-1);
  SetShowCloseButton(true);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  FViewer = new TZtImageView(this);
  FViewer->setObjectName("ImageView");
  FViewer->viewport()->setCursor(Qt::CrossCursor);
  FViewer->SetShowGrid(true);
  FViewer->SetShowRuler(true);
  FViewer->SetShowGridlines(true);
  FViewer->SetRulerBackColor(clWindow);
  FViewer->SetRulerLineColor(clWindowText);
  FViewer->SetGridLineColor(clBlack);
  // The viewer is given no picture: it asks the editor for the size and the painting, so a repaint
  // shows the editor's state at that moment.
  FViewer->OnGetImageSize = [this](int& W, int& H) { FEditor.ImageSize(W, H); };
  FViewer->OnPaintCanvas = [this](TZtCanvas& C, const TRect& S, const TRect& D) { FEditor.Paint(C, S, D); };
  Layout->addWidget(FViewer);
  FEditor.OnChange = [this](TBitmapEditor&, bool SizeChanged) { EditorChanged(SizeChanged); };

  FFileManager = new TFileManager(this);
  SetUpFileManager(*FFileManager);
  TFileDialogOptions Save;
  Save.Title = "Save Image";
  Save.DefaultExtension = "bmp";
  Save.ConfirmOverwrite = true;
  Save.Filters = PictureFilters(true);
  FFileManager->SaveDialog = Save;
  // The file manager deals with names and dialogs, while the reading and writing come back to the
  // tab through these handlers. They are set, with the dialog options, before Loaded is called.
  FFileManager->OnOpenFile = [this](TCustomFileManager*, const std::string& AName) { FEditor.LoadFromFile(AName); };
  FFileManager->OnSaveFile = [this](TCustomFileManager*, const std::string& AName) { SaveFile(AName); };
  FFileManager->OnUpDateFileName = [this](TCustomFileManager*, const std::string& Full, const std::string& Short) {
    UpDateTabCaption(Full, Short);
  };
  FFileManager->Loaded();
  // The answer of the file manager's Close decides whether the page may go, so a refusal there
  // keeps the tab and its picture.
  OnCanClose = [this](TZtTabPageModel*, bool& CanClose) { CanClose = FFileManager->Close(); };
  // The page is inserted last: whatever the page control calls in response, such as the window's
  // caption handler, finds the viewer and the file manager already made.
  APageControl.InsertPage(this);
}

// The order of destruction matters here. FEditor is a member and is destroyed right after this
// body, but the viewer is a child widget and lives until the QWidget base is destroyed. The viewer
// therefore has to let go of the tool first, and the editor's change call is cut so that it cannot
// reach a half-destroyed tab.
TImageTabFrame::~TImageTabFrame() {
  // The editor frees its tool; the viewer must not keep it.
  if (FViewer != nullptr) FViewer->SetEditor(nullptr);
  FEditor.OnChange = nullptr;
}

// The page exists before the file is read, because reading goes through the tab's own file
// manager. On failure the page is deleted and the exception passed on, so the caller gets either a
// loaded tab or an exception, and never a null pointer.
TImageTabFrame* TImageTabFrame::CreateFromFile(const std::string& AFileName, TZtPageControl& APageControl,
                                               TGeometryList* AGeometryList, TSetFrameContainer ASetFrameContainer) {
  auto* Tab = new TImageTabFrame(APageControl, AGeometryList, std::move(ASetFrameContainer));
  try {
    Tab->LoadFromFile(AFileName);
  } catch (...) {
    // No empty page stays behind a file that could not be read (the control frees the page).
    APageControl.DeletePage(Tab);
    throw;
  }
  return Tab;
}

// New comes first so that the file manager starts without a file, then the picture is put in. The
// modified mark is cleared last, since a change reported by the editor during Assign would have
// set it through EditorChanged.
TImageTabFrame* TImageTabFrame::CreateFromBitmap(const TBitmap& ABitmap, TZtPageControl& APageControl,
                                                 TGeometryList* AGeometryList, TSetFrameContainer ASetFrameContainer) {
  auto* Tab = new TImageTabFrame(APageControl, AGeometryList, std::move(ASetFrameContainer));
  Tab->FFileManager->New();
  Tab->FEditor.Assign(ABitmap);
  Tab->FFileManager->SetModified(false);
  return Tab;
}

TImageTabFrame* TImageTabFrame::CreateFromImagePlane(TGeoImagePlane& AImagePlane, TZtPageControl& APageControl,
                                                     TGeometryList* AGeometryList,
                                                     TSetFrameContainer ASetFrameContainer) {
  auto* Tab = new TImageTabFrame(APageControl, AGeometryList, std::move(ASetFrameContainer));
  Tab->SetImagePlane(AImagePlane);
  return Tab;
}

// The viewer's editor may be absent or of another kind than a bitmap operation; the cast gives
// nullptr in both cases.
TBitmapOperation* TImageTabFrame::Operation() const {
  return dynamic_cast<TBitmapOperation*>(FViewer->Editor());
}

// Makes the tool the viewer's editor before the window is asked for a frame, because the window's
// CaptionChanged finds the tool again through the viewer. A null operation is ignored and leaves
// the current tool in place. A tool without a frame class works in the viewer alone, and the panel
// is not touched.
void TImageTabFrame::SetOperation(TBitmapOperation* AOperation) {
  if (AOperation == nullptr) return;
  FViewer->SetEditor(AOperation);
  if (AOperation->HasFrameClass()) {
    if (FSetFrameContainer) FSetFrameContainer(this, AOperation);
    AOperation->UpdateFrame();
  }
}

// Binds the tab to a plane for the rest of its life; a second call does nothing. The picture is
// copied into the editor, so edits reach the plane only when SaveFile writes them back. A plane
// without a bitmap still gets bound, with its extents and name.
void TImageTabFrame::SetImagePlane(TGeoImagePlane& APlane) {
  if (FImagePlane != nullptr) return;
  FImagePlane = &APlane;
  if (const TBitmap* B = APlane.Image().Bitmap()) FEditor.Assign(*B);
  const TImagePlaneRectangle& E = APlane.Image().Extents();
  FEditor.SetImageExtents(TBitmapExtents{float(E.Left()), float(E.Top()), float(E.Right()), float(E.Bottom())});
  // A plane named "Site" gives the file name "ImagePlane: Site". FImagePlane is already set by
  // now, so UpDateTabCaption shows this full name. The modified mark is cleared after the picture
  // and extents are in, as setting them may have raised it.
  FFileManager->SetFileName(PlanePrefix + std::string(" ") + APlane.GetName());
  FFileManager->SetModified(false);
  FFileManager->Update();
}

void TImageTabFrame::LoadFromFile(const std::string& AFileName) { FFileManager->Open(AFileName); }

bool TImageTabFrame::Modified() const { return FFileManager->Modified(); }

bool TImageTabFrame::HasGuideLines() const {
  return FViewer->HorizontalGridLines().Count() > 0 || FViewer->VerticalGridLines().Count() > 0;
}

void TImageTabFrame::DeleteGuidelines() {
  FViewer->HorizontalGridLines().Clear();
  FViewer->VerticalGridLines().Clear();
  FViewer->InvalidateViewer();
}

// The selection is copied to a bitmap of its own, so the new tab and this one can be edited
// independently. The new tab inherits the document and the window's handler, which lets its tools
// show their frames in the same panel.
void TImageTabFrame::NewTabFromSelection() {
  if (!HasSelection()) return;
  TBitmap Copy;
  FEditor.CopySelection(Copy);
  if (auto* Control = dynamic_cast<TZtPageControl*>(PageControlWidget()))
    CreateFromBitmap(Copy, *Control, FGeometryList, FSetFrameContainer);
}

void TImageTabFrame::Save() { FFileManager->Save(); }
void TImageTabFrame::SaveAs() { FFileManager->SaveAs(); }

// Called by the file manager with the name to write. rfind with position 0 can match only at the
// start, so a file that merely contains the prefix further on is still written as a file. A plane
// save with no bound plane or an empty picture returns without writing.
void TImageTabFrame::SaveFile(const std::string& AFileName) {
  if (AFileName.rfind(PlanePrefix, 0) == 0) {
    if (FImagePlane == nullptr || FEditor.Empty()) return;
    // The cursor is put back on both ways out: after the redraw, and in the catch block before the
    // exception goes on.
    const TCursorShape Previous = PlatformServices().ScreenCursor();
    PlatformServices().SetScreenCursor(TCursorShape::crHourGlass);
    try {
      // The undo state has to be taken before the image and its extents are replaced, otherwise it
      // would hold the new picture. The change is announced and the plane redrawn once both are in
      // place.
      FImagePlane->ModifyUndo();
      FImagePlane->Image().Assign(*FEditor.Bitmap());
      const TBitmapExtents& E = FEditor.ImageExtents();
      FImagePlane->Image().Extents().SetRect(E.Left, E.Top, E.Right, E.Bottom);
      FImagePlane->GeometryChange(true);
      FImagePlane->Redraw();
    } catch (...) {
      PlatformServices().SetScreenCursor(Previous);
      throw;
    }
    PlatformServices().SetScreenCursor(Previous);
    return;
  }
  // The picture goes in the format its name asks for.
  FEditor.SaveToFile(AFileName);
}

// A plane's tab shows the full name, a file's tab the short one. A star marks unsaved changes, as
// in "*plan.png" or "*ImagePlane: Site". The new caption also reaches the window's CaptionChanged.
void TImageTabFrame::UpDateTabCaption(const std::string& FullName, const std::string& ShortName) {
  const std::string Name = FImagePlane != nullptr ? FullName : ShortName;
  SetCaption((FFileManager->Modified() ? "*" : "") + Name);
}

// A new picture size changes what the viewer can show, so its extents are worked out again;
// otherwise a repaint is enough. Every reported change marks the tab modified, even one made by
// code, which is why CreateFromBitmap and SetImagePlane clear the mark afterwards.
void TImageTabFrame::EditorChanged(bool SizeChanged) {
  if (SizeChanged) FViewer->InvalidateExtents();
  else FViewer->InvalidateViewer();
  FFileManager->SetModified(true);
}

// Needs a document and a picture, and does nothing in a tab that already has a plane. The plane is
// named after the file, so "scans/plan.png" gives "plan". Once it is made, the tab is bound to it
// and later saves go into the plane instead of the file.
void TImageTabFrame::GenerateImagePlane() {
  if (FGeometryList == nullptr || FEditor.Empty() || FImagePlane != nullptr) return;
  const std::string Name = WithoutFolderAndExtension(FFileManager->FileName());
  if (TGeoImagePlane* Plane = CreateFromImage(*FEditor.Bitmap(), *FGeometryList, Name)) SetImagePlane(*Plane);
}

// ---------------------------------------------------------------------------------------------
// The window

TImageEditorForm::TImageEditorForm(TGeometryList* AGeometryList, QWidget* AParent)
    : QDialog(AParent), FGeometryList(AGeometryList) {
  setObjectName("ImageEditorForm");
  setWindowTitle("Image Editor");
  resize(1090, 655);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  // The commands stand in one ribbon of four captioned groups; where the window is too narrow
  // for them, the ribbon shrinks the groups from the right.
  FRibbon = new TZtToolbar(this);
  FRibbon->setObjectName("ZtToolbar1");
  FLargeImages = std::make_unique<TZtImageList>(32, 32);
  FMediumImages = std::make_unique<TZtImageList>(24, 24);
  FSmallImages = std::make_unique<TZtImageList>(16, 16);
  FRibbon->SetLargeImages(FLargeImages.get());
  FRibbon->SetMediumImages(FMediumImages.get());
  FRibbon->SetSmallImages(FSmallImages.get());
  FRibbon->SetGradientBackground(true);
  Layout->addWidget(FRibbon);
  auto* Splitter = new QSplitter(Qt::Horizontal, this);
  FPageControl = new TZtPageControl(Splitter);
  FPageControl->setObjectName("ImagePages");
  FPageControl->SetHotTrack(true);
  FPageControl->SetAllowReorderTabs(false);
  FPageControl->SetDefaultTabPopupMenu(true);
  FPageControl->SetWantCloseShortCut(true);
  FFramePanel = new QWidget(Splitter);
  FFramePanel->setObjectName("FramePanel");
  auto* PanelLayout = new QVBoxLayout(FFramePanel);
  PanelLayout->setContentsMargins(0, 0, 0, 0);
  FFramePanel->setMinimumWidth(240);
  Splitter->addWidget(FPageControl);
  Splitter->addWidget(FFramePanel);
  // Only the pages take up extra width when the window grows; the panel keeps its own. The
  // starting sizes 820 and 270 add up to the window's width of 1090.
  Splitter->setStretchFactor(0, 1);
  Splitter->setSizes({820, 270});
  Layout->addWidget(Splitter, 1);
  FStatusBar = new QStatusBar(this);
  FStatusBar->setObjectName("StatusBar");
  FStatusBar->setSizeGripEnabled(false);
  Layout->addWidget(FStatusBar);

  // This manager serves the window's Open command and the recent files; saving belongs to the
  // manager of each tab.
  FFileManager = new TFileManager(this);
  SetUpFileManager(*FFileManager);
  TFileDialogOptions Open;
  Open.Filters = PictureFilters(false);
  FFileManager->OpenDialog = Open;
  FFileManager->OnOpenFile = [this](TCustomFileManager*, const std::string& AName) { OpenFile(AName); };
  // A recent file opens the same way as one chosen in the dialog. This copies the handler, so it
  // has to follow the assignment above.
  FFileManager->OnMRUOpenFile = FFileManager->OnOpenFile;

  AddGroup("File", QColor(70, 110, 170));
  QAction* OpenAction = new QAction("&Open...", this);
  // Not made by MakeAction, because opening has to work with no tab at all. An unreadable file
  // raises out of CreateFromFile, and the message is shown here.
  connect(OpenAction, &QAction::triggered, this, [this] {
    try {
      FFileManager->Open();
    } catch (const std::exception& E) {
      MessageDlg(E.what(), mtError, {mbOK});
    }
    UpdateActions();
  });
  FActions["&Open..."] = OpenAction;
  // The Open button drops down "Open..." itself and the recent files below it.
  FOpenMenu = new QMenu(this);
  FOpenMenu->setObjectName("OpenPopupMenu");
  FOpenMenu->addAction(OpenAction);
  FOpenMenu->addSeparator();
  FOpenMenu->addAction("MRU");
  AddButton(OpenAction, tbLargeSplitDropDown, FOpenMenu);
  // The menu is handed over when its entries, "MRU" among them, are complete, and before Loaded.
  FFileManager->SetPopUpMRUMenu(FOpenMenu);
  FFileManager->Loaded();
  // "Save As..." has no button of its own: the Save button drops it down.
  FSaveMenu = new QMenu(this);
  FSaveMenu->setObjectName("SavePopupMenu");
  QAction* Save = MakeAction("&Save", [](TImageTabFrame& T) { T.Save(); });
  FSaveMenu->addAction(Save);
  FSaveMenu->addAction(MakeAction("Save &As...", [](TImageTabFrame& T) { T.SaveAs(); }));
  AddButton(Save, tbLargeSplitDropDown, FSaveMenu);
  AddAction("Create Image Plane", [](TImageTabFrame& T) { T.GenerateImagePlane(); });
  QAction* Convert = new QAction("Image File Conversion...", this);
  connect(Convert, &QAction::triggered, this, [this] {
    TBatchImageConversion Conversion(this);
    Conversion.exec();
  });
  FActions["Image File Conversion..."] = Convert;
  AddButton(Convert, tbLargeButton);
  AddAction("New Tab From Selection", [](TImageTabFrame& T) { T.NewTabFromSelection(); });

  AddGroup("Selection", QColor(50, 120, 140));
  AddAction("Select", [](TImageTabFrame& T) { T.Selection(); });
  AddAction("Crop", [](TImageTabFrame& T) { T.CropTool(); });
  AddAction("Undo", [](TImageTabFrame& T) { T.Undo(); }, tbMediumButton);
  AddAction("Redo", [](TImageTabFrame& T) { T.Redo(); }, tbMediumButton);
  AddAction("Delete Guides", [](TImageTabFrame& T) { T.DeleteGuidelines(); });

  AddGroup("Reorientation", QColor(60, 140, 80));
  // Commands that go through Editor() change the picture at once. Those that call a tab method
  // such as Rotate, Straighten or Threshold start a tool, whose frame then offers Apply and
  // Cancel.
  AddAction("Rotate 90 Left", [](TImageTabFrame& T) { T.Editor().RotateAntiClockwise90(); }, tbMediumButton);
  AddAction("Flip Horizontal", [](TImageTabFrame& T) { T.Editor().FlipHorizontal(); }, tbMediumButton);
  AddAction("Rotate 90 Right", [](TImageTabFrame& T) { T.Editor().RotateClockwise90(); }, tbMediumButton);
  AddAction("Flip Vertical", [](TImageTabFrame& T) { T.Editor().FlipVertical(); }, tbMediumButton);
  AddAction("Free Rotate", [](TImageTabFrame& T) { T.Rotate(); });
  AddAction("Straighten Image", [](TImageTabFrame& T) { T.Straighten(); });

  AddGroup("Process Colour", QColor(170, 90, 40));
  AddAction("Invert Image", [](TImageTabFrame& T) { T.Editor().Invert(); });
  AddAction("Greyscale Image", [](TImageTabFrame& T) { T.Editor().Grayscale(); });
  AddAction("Threshold Image", [](TImageTabFrame& T) { T.Threshold(); });
  AddAction("Despeckle Image", [](TImageTabFrame& T) { T.Despeckle(); });
  AddAction("Thin Image", [](TImageTabFrame& T) { T.Editor().Thinning_Guo(); });
  AddAction("Brightness / Contrast", [](TImageTabFrame& T) { T.BrightnessContrast(); });
  FRibbon->resize(1090, FRibbon->height());
  FRibbon->Loaded();

  // Connected only after the panel, the ribbon and the actions exist, since CaptionChanged works
  // with the panel and its handlers refresh the actions.
  FPageControl->OnCaptionChange = [this](TZtPageControlModel*, TZtTabPageModel* Page, const std::string& Caption) {
    CaptionChanged(Page, Caption);
  };
  // Selections, guide lines and undo steps change in the viewer without telling the window, so the
  // enabled states are read afresh ten times a second.
  auto* Idle = new QTimer(this);
  connect(Idle, &QTimer::timeout, this, [this] { UpdateActions(); });
  Idle->start(100);
  UpdateActions();
  // The window opens where, and as large as, it was last left; it is saved when the window goes.
  auto* Position = new TFormSave(this, "ImageEditorFormSave",
                                 PositionSettingsFile() ? PositionSettingsFile()() : std::string());
  // The two enumerators are bit numbers, not masks, hence the shifts. The options have to be set
  // before Loaded is called.
  Position->SetSaveOptions(uint8_t((1u << soPosition) | (1u << soSize)));
  Position->Loaded();
}

// The page control is a child and outlives the window's members, such as the action map. Its
// caption handler is cut first, so that pages going down later cannot call into a window already
// destroyed. The frame is then removed while the panel still stands.
TImageEditorForm::~TImageEditorForm() {
  FPageControl->OnCaptionChange = nullptr;
  RemoveEditFrame();
}

QAction* TImageEditorForm::AddAction(const char* ACaption, const std::function<void(TImageTabFrame&)>& AEffect,
                                     TZtToolbarButtonType AType) {
  QAction* A = MakeAction(ACaption, AEffect);
  AddButton(A, AType);
  return A;
}

// The effect is captured by value, as the reference ends with this call. With no active tab the
// click does nothing but refresh the states. The action is stored under its caption exactly as
// given, with any "&", and UpdateActions has to use the same spelling.
QAction* TImageEditorForm::MakeAction(const char* ACaption, const std::function<void(TImageTabFrame&)>& AEffect) {
  auto* A = new QAction(ACaption, this);
  connect(A, &QAction::triggered, this, [this, AEffect] {
    if (TImageTabFrame* Tab = ActiveTab()) {
      try {
        AEffect(*Tab);
      } catch (const std::exception& E) {
        MessageDlg(E.what(), mtError, {mbOK});
      }
    }
    UpdateActions();
  });
  FActions[ACaption] = A;
  return A;
}

// Only the order of the places counts, not the distance: the four groups stand at 0, 10, 20 and
// 30. The button place starts again at 0, since buttons are placed within their group. AddGroup
// has to run before the first AddButton, which needs FCurrentGroup.
void TImageEditorForm::AddGroup(const char* ACaption, const QColor& AColour) {
  FCurrentGroup = new TZtToolbarGroup(FRibbon);
  FCurrentGroup->setObjectName(QString::fromUtf8(ACaption));
  FCurrentGroup->SetCaption(ACaption);
  // The ribbon orders groups, and the buttons in them, by their places: each is made right of
  // the one before.
  FCurrentGroup->move(FGroupLeft, 0);
  FGroupLeft += 10;
  FButtonLeft = 0;
  FGroupColour = AColour;
}

// The picture is made from the caption without "&", but the button is stored under the caption
// with it, so the Save button is found as "&Save". This matches the keys of FActions.
TZtToolbarButton* TImageEditorForm::AddButton(QAction* AAction, TZtToolbarButtonType AType, QMenu* ADropDown) {
  std::string Caption = AAction->text().toStdString();
  const std::string Key = Caption;
  std::erase(Caption, '&');
  // The three lists are always filled together, so one index picks the same command's picture in
  // all sizes. Adding to one list alone would shift every later button's picture.
  const int Image = FLargeImages->Add(StandInImage(Caption, FGroupColour, 32));
  FMediumImages->Add(StandInImage(Caption, FGroupColour, 24));
  FSmallImages->Add(StandInImage(Caption, FGroupColour, 16));
  auto* Button = new TZtToolbarButton(FCurrentGroup);
  Button->SetButtonType(AType);
  Button->SetImageIndex(Image);
  Button->SetAltMediumImageIndex(Image);
  Button->SetAltSmallImageIndex(Image);
  Button->SetAutoCheck(false);
  Button->SetDropDownMenu(ADropDown);
  Button->SetAction(AAction);
  Button->move(FButtonLeft, 0);
  FButtonLeft += 10;
  FButtons[Key] = Button;
  return Button;
}

TZtToolbarButton* TImageEditorForm::ActionButton(const std::string& ACaption) const {
  const auto It = FButtons.find(ACaption);
  return It == FButtons.end() ? nullptr : It->second;
}

QAction* TImageEditorForm::Action(const std::string& ACaption) const {
  const auto It = FActions.find(ACaption);
  return It == FActions.end() ? nullptr : It->second;
}

TImageTabFrame* TImageEditorForm::ActiveTab() const {
  return dynamic_cast<TImageTabFrame*>(FPageControl->ActivePageWidget());
}

// The handler holds a plain pointer to this window. That holds good because the tabs keeping it
// sit in the window's own page control.
TSetFrameContainer TImageEditorForm::Handler() {
  return [this](TImageTabFrame* Sender, TBitmapOperation* AOperation) { SetFrameContainer(Sender, AOperation); };
}

void TImageEditorForm::OpenFile(const std::string& AFileName) {
  TImageTabFrame::CreateFromFile(AFileName, *FPageControl, FGeometryList, Handler());
  UpdateActions();
}

// Takes the frame out of the panel and defers its deletion to the event loop. The fields are
// cleared before LeaveTool is called, so if that leads back here, the second call finds no frame
// and returns.
void TImageEditorForm::RemoveEditFrame() {
  if (FEditFrame == nullptr) return;
  // The frame may be running its own button's click: it goes once that has returned.
  FEditFrame->OnClose = nullptr;
  QWidget* W = FEditFrameWidget;
  TZtFrameBase* F = FEditFrame;
  FEditFrame = nullptr;
  FEditFrameWidget = nullptr;
  if (auto* Own = dynamic_cast<TBitmapOperationFrame*>(F)) Own->LeaveTool();
  if (W != nullptr) {
    W->hide();
    W->setParent(nullptr);
    W->deleteLater();
  }
}

// Replaces the panel's frame by one for the given tool; the old frame goes first, so two never
// stand in the panel together. FFrameTab is noted even when there is no tool, as CaptionChanged
// compares against it. A tool that yields no frame, or one that is no widget, leaves the panel
// empty.
void TImageEditorForm::SetFrameContainer(TImageTabFrame* Sender, TBitmapOperation* AOperation) {
  RemoveEditFrame();
  FFrameTab = Sender;
  if (AOperation == nullptr) return;
  TZtFrameBase* Frame = AOperation->OperationFrame(FFramePanel);
  auto* Widget = dynamic_cast<QWidget*>(Frame);
  if (Frame == nullptr || Widget == nullptr) return;
  FEditFrame = Frame;
  FEditFrameWidget = Widget;
  FFramePanel->layout()->addWidget(Widget);
  Widget->show();
  // The comparison keeps a late close of an earlier frame from removing the one now shown.
  Frame->OnClose = [this](TZtFrameBase* AFrame) {
    if (AFrame == FEditFrame) RemoveEditFrame();
    UpdateActions();
  };
  // A frame made again for a tool that lives on (its tab shown once more) starts with its values.
  AOperation->UpdateFrame();
}

// Runs for a changed caption as well as for a changed page, for instance when the first edit puts
// a star before the name. Rebuilding the frame then would take it from under the user's hands. A
// frame with no links left has lost its tool, so it is replaced even on the same page.
void TImageEditorForm::CaptionChanged(TZtTabPageModel* ATabPage, const std::string& ACaption) {
  setWindowTitle(ATabPage != nullptr ? QString::fromStdString("Image Editor - " + ACaption) : "Image Editor");
  TImageTabFrame* Tab = ActiveTab();
  // A caption that changes on the same page keeps the frame the user works in; another page
  // shows its own tool's frame.
  if (Tab != nullptr && static_cast<QWidget*>(Tab) == FFrameTab.data() && FEditFrame != nullptr && FEditFrame->LinkCount() > 0) return;
  SetFrameContainer(Tab, Tab != nullptr ? Tab->Operation() : nullptr);
}

// Each condition tests T first, so Tab is not touched when it is null. "&Open..." and "Image File
// Conversion..." do not appear here because they need no tab and stay enabled. A caption not found
// in FActions is skipped silently, so a new command's spelling has to match on both sides.
void TImageEditorForm::UpdateActions() {
  TImageTabFrame* Tab = ActiveTab();
  const bool T = Tab != nullptr;
  auto Set = [this](const char* Caption, bool Enabled) {
    if (QAction* A = Action(Caption)) A->setEnabled(Enabled);
  };
  Set("&Save", T && Tab->Modified());
  Set("Save &As...", T && Tab->Modified());
  Set("Create Image Plane", T && !Tab->IsImagePlane() && FGeometryList != nullptr);
  Set("New Tab From Selection", T && Tab->HasSelection());
  Set("Undo", T && Tab->CanUndo());
  Set("Redo", T && Tab->CanRedo());
  Set("Delete Guides", T && Tab->HasGuideLines());
  Set("Greyscale Image", T && !Tab->IsGrayscale());
  Set("Threshold Image", T && !Tab->IsMonochrome());
  for (const char* Caption : {"Select", "Crop", "Rotate 90 Left", "Flip Horizontal", "Rotate 90 Right", "Flip Vertical",
                              "Free Rotate", "Straighten Image", "Invert Image", "Despeckle Image", "Thin Image",
                              "Brightness / Contrast"})
    Set(Caption, T);
}

// Closing the window asks the pages first, and one refusal keeps the window open.
void TImageEditorForm::closeEvent(QCloseEvent* Event) {
  if (FPageControl->CanClose()) Event->accept();
  else Event->ignore();
}

// The Escape key ends a QDialog through reject and not through closeEvent, so the pages are asked
// here too.
void TImageEditorForm::reject() {
  if (FPageControl->CanClose()) QDialog::reject();
}

// Returned by reference so that the program can assign its own source. The constructor reads it
// once, so it has to be set before a window is made.
std::function<std::string()>& TImageEditorForm::PositionSettingsFile() {
  static std::function<std::string()> Source;
  return Source;
}

// The window lives on the stack and exec returns only when it is closed, so the tabs and their
// handlers end with this call. Without a plane the window opens with no tab.
void TImageEditorForm::CreateImageEditor(TGeometryList* AGeometryList, TGeoImagePlane* AImagePlane) {
  TImageEditorForm Form(AGeometryList);
  if (AImagePlane != nullptr)
    TImageTabFrame::CreateFromImagePlane(*AImagePlane, *Form.FPageControl, AGeometryList, Form.Handler());
  Form.exec();
}

// The frame factories are registered before the hook is set, so a window opened through the hook
// finds them.
void RegisterImageEditor() {
  RegisterImageEditorFrames();
  ImagePlaneHooks().EditImage = [](TGeometryList& AList, TGeoImagePlane& AEntity) {
    TImageEditorForm::CreateImageEditor(&AList, &AEntity);
  };
}

} // namespace hulvane::images
