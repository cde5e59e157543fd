#pragma once
// The picture editor's window: one tab per picture (its viewer, its editor with undo and redo,
// its file name and modified state, and the image plane it may be bound to), the editing
// commands, and a panel at the right where the active tab's tool shows its frame.
#include <QColor>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "controls/ZtToolbarLayout.h"
#include "controls/ui/ZtTabPages.h"
#include "images/editor/BitmapTools.h"
#include "images/editor/PreviewTools.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QWidget;

namespace hulvane {
class TFileManager;
class TGeometryList;
class TZtFrameBase;
class TZtImageList;
class TZtImageView;
class TZtToolbar;
class TZtToolbarButton;
class TZtToolbarGroup;
} // namespace hulvane

namespace hulvane::images {

class TGeoImagePlane;
class TImageTabFrame;

// The window's request to show the tab's tool frame (nullptr: none).
using TSetFrameContainer = std::function<void(TImageTabFrame* Sender, TBitmapOperation* AOperation)>;

class TImageTabFrame : public TZtTabFrame {
public:
  // Each makes a page of the control, with the document (may be nullptr) and the window's handler.
  // A file that cannot be read raises, and the page is closed again.
  static TImageTabFrame* CreateFromFile(const std::string& AFileName, TZtPageControl& APageControl,
                                        TGeometryList* AGeometryList, TSetFrameContainer ASetFrameContainer);
  static TImageTabFrame* CreateFromBitmap(const TBitmap& ABitmap, TZtPageControl& APageControl,
                                          TGeometryList* AGeometryList, TSetFrameContainer ASetFrameContainer);
  static TImageTabFrame* CreateFromImagePlane(TGeoImagePlane& AImagePlane, TZtPageControl& APageControl,
                                              TGeometryList* AGeometryList, TSetFrameContainer ASetFrameContainer);
  ~TImageTabFrame() override;

  TBitmapEditor& Editor() { return FEditor; }
  TZtImageView* Viewer() const { return FViewer; }
  TFileManager& FileManager() const { return *FFileManager; }

  // The tool that is the viewer's editor interface, nullptr when none.
  TBitmapOperation* Operation() const;
  void SetOperation(TBitmapOperation* AOperation);
  // Bound once: a tab that edits a plane keeps it.
  void SetImagePlane(TGeoImagePlane& APlane);
  TGeoImagePlane* ImagePlane() const { return FImagePlane; }
  void LoadFromFile(const std::string& AFileName);

  bool Modified() const;
  bool CanUndo() const { return FEditor.CanUndo(); }
  bool CanRedo() const { return FEditor.CanRedo(); }
  void Undo() { FEditor.Undo(); }
  void Redo() { FEditor.Redo(); }
  bool HasSelection() const { return FEditor.HasSelection(); }
  bool HasGuideLines() const;
  void DeleteGuidelines();
  bool IsGrayscale() const { return FEditor.IsGrayscale(); }
  bool IsMonochrome() const { return FEditor.IsMonochrome(); }
  bool IsImagePlane() const { return FImagePlane != nullptr; }
  void NewTabFromSelection();
  void Save();
  void SaveAs();
  void GenerateImagePlane();

  template <class T> void StartTool() { SetOperation(&FEditor.StartOperation<T>()); }
  void Selection() { StartTool<TBitmapSelection>(); }
  void CropTool() { StartTool<TBitmapCrop>(); }
  void Straighten() { StartTool<TBitmapStraighten>(); }
  void Threshold() { StartTool<TBitmapThreshold>(); }
  void Rotate() { StartTool<TBitmapRotate>(); }
  void Despeckle() { StartTool<TBitmapDespeckle>(); }
  void BrightnessContrast() { StartTool<TBitmapBrightContrast>(); }

  // Writes the picture: into the bound plane for a name starting "ImagePlane:", else a file in the
  // format of the name's extension.
  void SaveFile(const std::string& AFileName);

private:
  TImageTabFrame(TZtPageControl& APageControl, TGeometryList* AGeometryList, TSetFrameContainer ASetFrameContainer);
  void UpDateTabCaption(const std::string& FullName, const std::string& ShortName);
  void EditorChanged(bool SizeChanged);

  TZtImageView* FViewer = nullptr;
  TFileManager* FFileManager = nullptr;
  TBitmapEditor FEditor;
  TGeometryList* FGeometryList = nullptr; // not owned
  TGeoImagePlane* FImagePlane = nullptr;  // not owned
  TSetFrameContainer FSetFrameContainer;
};

class TImageEditorForm : public QDialog {
public:
  explicit TImageEditorForm(TGeometryList* AGeometryList, QWidget* AParent = nullptr);
  ~TImageEditorForm() override;

  // Opens the window modally, with a tab on the plane when one is given.
  static void CreateImageEditor(TGeometryList* AGeometryList, TGeoImagePlane* AImagePlane);
  // The settings file that keeps the window's position and size between runs ("ImageEditorFormSave");
  // the program gives its own, none (or an empty name) means the user's.
  static std::function<std::string()>& PositionSettingsFile();

  TZtPageControl* PageControl() const { return FPageControl; }
  TImageTabFrame* ActiveTab() const;
  QWidget* FramePanel() const { return FFramePanel; }
  // The frame shown in the panel, nullptr when none.
  TZtFrameBase* EditFrame() const { return FEditFrame; }
  // The ribbon of the commands, in four captioned groups: "File", "Selection", "Reorientation"
  // and "Process Colour".
  TZtToolbar* Ribbon() const { return FRibbon; }
  // The ribbon button of the action of that caption, nullptr for none.
  TZtToolbarButton* ActionButton(const std::string& ACaption) const;
  // The action of the caption ("Crop", "Undo", ...), nullptr for an unknown one.
  QAction* Action(const std::string& ACaption) const;
  TFileManager& FileManager() const { return *FFileManager; }
  // The Open button's drop-down: "Open..." and the recent files.
  QMenu* OpenMenu() const { return FOpenMenu; }
  // The Save button's drop-down: "Save" and "Save As...".
  QMenu* SaveMenu() const { return FSaveMenu; }
  QStatusBar* StatusBar() const { return FStatusBar; }

  void SetFrameContainer(TImageTabFrame* Sender, TBitmapOperation* AOperation);
  void UpdateActions();
  void OpenFile(const std::string& AFileName);

protected:
  void closeEvent(QCloseEvent* Event) override;
  void reject() override;

private:
  // An action on the active tab, and its button in the current group.
  QAction* AddAction(const char* ACaption, const std::function<void(TImageTabFrame&)>& AEffect,
                     TZtToolbarButtonType AType = tbLargeButton);
  QAction* MakeAction(const char* ACaption, const std::function<void(TImageTabFrame&)>& AEffect);
  // Starts the next captioned group of the ribbon, whose stand-in pictures take the colour.
  void AddGroup(const char* ACaption, const QColor& AColour);
  TZtToolbarButton* AddButton(QAction* AAction, TZtToolbarButtonType AType, QMenu* ADropDown = nullptr);
  void RemoveEditFrame();
  void CaptionChanged(TZtTabPageModel* ATabPage, const std::string& ACaption);
  TSetFrameContainer Handler();

  TGeometryList* FGeometryList = nullptr; // not owned
  TZtPageControl* FPageControl = nullptr;
  QWidget* FFramePanel = nullptr;
  TZtToolbar* FRibbon = nullptr;
  TZtToolbarGroup* FCurrentGroup = nullptr; // where AddAction puts the next button
  QColor FGroupColour;
  int FGroupLeft = 0;
  int FButtonLeft = 0;
  std::unique_ptr<TZtImageList> FLargeImages, FMediumImages, FSmallImages;
  std::map<std::string, TZtToolbarButton*> FButtons;
  QMenu* FOpenMenu = nullptr;
  QMenu* FSaveMenu = nullptr;
  QStatusBar* FStatusBar = nullptr;
  TFileManager* FFileManager = nullptr;
  TZtFrameBase* FEditFrame = nullptr;
  QWidget* FEditFrameWidget = nullptr;
  // The page whose tool the shown frame belongs to; held as a plain widget, since a page being
  // destroyed is no longer a tab.
  QPointer<QWidget> FFrameTab;
  std::map<std::string, QAction*> FActions;
};

// Fills the image plane's "Edit Image..." hook and installs the tool frames.
void RegisterImageEditor();

} // namespace hulvane::images
