#pragma once
// The "Attributes" tool window: the edit frame that fits what the user works on in the active
// document (the running operation's, the one selected entity's, the common display switches of
// several entities, or the program options), under a "Selection:" list that names the selection
// and narrows it to one class or one entity.
#include <QDockWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/document/GeometryServer.h"
#include "app/StateReview.h"
#include "app/ui/NoSelectionFrame.h"
#include "controls/ui/ZtFrame.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;

namespace hulvane {

class TGeometryReference;
class TOpenGLView;
class TZtColorPanel;

class TMultiSelectFrame : public TZtFrame {
public:
  explicit TMultiSelectFrame(QWidget* AParent = nullptr);
  void UpdateFrame(TGeometryList* AList);
  QCheckBox* Switch(TMultiSelectSwitch ASwitch) const { return FSwitches[ASwitch]; }
  TZtColorPanel* ColorPanel() const { return FColorPanel; }
  QPushButton* ContoursButton() const { return FContoursButton; }

private:
  TGeometryList* FList = nullptr;
  TZtColorPanel* FColorPanel;
  QPushButton* FContoursButton;
  QCheckBox* FSwitches[MultiSelectSwitchCount];
};

// What the window reaches of the main window.
struct TEntityFormHost {
  TOptionsHost Options;
  // The active document window's 3D view, for the multiple-selection operations.
  std::function<TOpenGLView*()> ActiveView;
};

class TEntityForm : public QDockWidget {
public:
  TEntityForm(TGeometryServer* AServer, TEntityFormHost AHost, QWidget* AParent = nullptr);
  ~TEntityForm() override;

  // Fills the list and chooses the frame for the active document.
  void Refresh();
  QComboBox* SelectionList() const { return FComboBox; }
  QWidget* Frame() const { return FFrame; }
  TGeometryFrameObject* FrameContainer() const { return FGeometryFrame; }

private:
  TGeometryList* Document() const { return FGeometryClient->Objects(); }
  void HandleMessage(TGeoMessage& AMessage);
  void FillList();
  void ChooseFrame(bool AFromMessage);
  void ShowObject(TGeometryFrameObject* AObject);
  void ShowMultiSelectFrame();
  void ShowOptionsFrame();
  void SetFrameContainer(TGeometryFrameObject* Value);
  void SetFrame(QWidget* Value);
  void ListChosen(int AIndex);

  TEntityFormHost FHost;
  std::unique_ptr<TGeometryClient> FGeometryClient;
  std::unique_ptr<TGeometryReference> FFrameGeometryReference;
  std::vector<TSelectionEntry> FEntries;
  bool FUpdating = false;
  QWidget* FFrame = nullptr;
  TGeometryFrameObject* FGeometryFrame = nullptr;
  QComboBox* FComboBox;
  QFrame* FPanel2;
  // Holds a frame that cannot scroll by itself: a frame taller than the panel scrolls in it
  // instead of growing the window.
  TZtFrame* FScrollHost = nullptr;
};

// The single window (made on first call with the server and host given then), its refresh when
// it exists (the settings changed), and its registration by the name "EntityForm".
TEntityForm* GetEntityForm(TGeometryServer* AServer = nullptr, const TEntityFormHost* AHost = nullptr);
void UpdateEntityForm();
void RegisterEntityForm(TGeometryServer* AServer, TEntityFormHost AHost);

} // namespace hulvane
