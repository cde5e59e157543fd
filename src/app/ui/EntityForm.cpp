/*
 * Keeps an attributes window in step with the active document's selection. Geometry messages
 * arrive in HandleMessage, which refills the selection list and lets ChooseFrame decide what to
 * show: the frame of an entity or running operation, the multiple-selection frame, or the options.
 * SetFrameContainer holds the object whose frame is shown, while SetFrame holds the widget itself;
 * the object must be released through the former before another kind of frame takes its place.
 * FUpdating marks changes made by the window, so that they are not taken for a choice by the user.
 */
#include "app/ui/EntityForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/ui/ToolWindows.h"
#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtDockPanel.h"
#include "controls/ui/ZtFrame.h"
#include "controls/ui/ZtGroupBox.h"
#include "model/GeometryClasses.h"
#include "model/GeometryReferences.h"

namespace hulvane {

namespace {

// A plain pointer, which the window's destructor resets; without that, GetEntityForm would return
// a deleted window after closing.
TEntityForm*& EntityFormInstance() {
  static TEntityForm* Instance = nullptr;
  return Instance;
}

} // namespace

// Builds the controls without a list behind them; FList is set by UpdateFrame, and the handlers do
// nothing while it is null.
TMultiSelectFrame::TMultiSelectFrame(QWidget* AParent) : TZtFrame(AParent) {
  setObjectName("MultiSelectFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  auto* Top = new QLabel("Multiple Selection", this);
  QFont Bold = Top->font();
  Bold.setBold(true);
  Top->setFont(Bold);
  Layout->addWidget(Top);
  auto* Group = new TZtGroupBox(this);
  Group->setObjectName("ZtGroupBox1");
  Group->SetCaption("Visualisation Options");
  Group->SetInitialState(gsExpanded);
  auto* G = new QVBoxLayout(Group);
  auto* ColorRow = new QHBoxLayout;
  FColorPanel = new TZtColorPanel(Group);
  FColorPanel->setObjectName("ZtColorPanel1");
  FColorPanel->setFixedSize(21, 21);
  FContoursButton = new QPushButton("Setup Contours", Group);
  FContoursButton->setObjectName("ContoursButton");
  ColorRow->addWidget(FColorPanel);
  ColorRow->addStretch();
  ColorRow->addWidget(FContoursButton);
  G->addLayout(ColorRow);
  // Indexed by the switch's value, so the order matters and not the number in the name:
  // "CheckBox1" belongs to the sixth switch. There must be a name for each switch.
  const char* Names[] = {"CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
                         "CheckBox6", "CheckBox1", "CheckBox7", "CheckBox8"};
  for (int I = 0; I < MultiSelectSwitchCount; ++I) {
    const auto Which = static_cast<TMultiSelectSwitch>(I);
    auto* Box = new QCheckBox(MultiSelectSwitchCaption(Which), Group);
    Box->setObjectName(Names[I]);
    FSwitches[I] = Box;
    G->addWidget(Box);
    connect(Box, &QCheckBox::clicked, this, [this, Box, Which] {
      // A grayed box means "mixed": it sets nothing until it is checked or cleared.
      if (FList == nullptr || Box->checkState() == Qt::PartiallyChecked) return;
      ApplyMultiSelectSwitch(*FList, Which, Box->isChecked());
      // Reads the selection again, since the change may alter what the other boxes have to show.
      UpdateFrame(FList);
    });
  }
  Layout->addWidget(Group);
  Layout->addStretch();
  FColorPanel->OnChange = [this](TZtColorPanel* P) {
    if (FList == nullptr) return;
    ApplyMultiSelectColor(*FList, P->Color());
    UpdateFrame(FList);
  };
  connect(FContoursButton, &QPushButton::clicked, this, [this] {
    if (FList != nullptr) FList->Command("Contours.EditContours");
  });
}

// Keeps the list pointer for the handlers above and shows the selection's common state. With a
// null list the controls keep their last look but no longer change anything.
void TMultiSelectFrame::UpdateFrame(TGeometryList* AList) {
  FList = AList;
  if (FList == nullptr) return;
  const TMultiSelectReview Review = ReviewSelection(*FList);
  FColorPanel->SetColor(Review.Color);
  for (int I = 0; I < MultiSelectSwitchCount; ++I) {
    QCheckBox* Box = FSwitches[I];
    const TCheckBoxState& S = Review.Switches[I];
    const QSignalBlocker Blocker(Box);
    Box->setEnabled(S.Enabled);
    // A disabled box keeps its former mark, as there is no state to show for it.
    if (!S.Enabled) continue;
    if (S.Grayed) {
      // With three states a click on a partly checked box moves on to checked, so the first click
      // on a mixed box switches the whole selection on.
      Box->setTristate(true);
      Box->setCheckState(Qt::PartiallyChecked);
    } else {
      // Back to two states, so that clicks on a uniform selection alternate between on and off
      // without passing through the grayed state.
      Box->setTristate(false);
      Box->setCheckState(S.Checked ? Qt::Checked : Qt::Unchecked);
    }
  }
}

// Connects to the server's messages and builds the list above an empty panel. Refresh comes after
// the controls because it fills the combo box and places a frame in FPanel2.
TEntityForm::TEntityForm(TGeometryServer* AServer, TEntityFormHost AHost, QWidget* AParent)
    : QDockWidget(AParent), FHost(std::move(AHost)),
      FGeometryClient(std::make_unique<TGeometryClient>(AServer)),
      FFrameGeometryReference(std::make_unique<TGeometryReference>(nullptr)) {
  setObjectName("EntityForm");
  setWindowTitle("Attributes");
  setFloating(true);
  FGeometryClient->OnMessage = [this](TGeoMessage& M) { HandleMessage(M); };
  // The entity whose frame is shown goes away: the options take its place.
  FFrameGeometryReference->OnDeleting = [this](TGeometry*, TGeometryReference*) { ShowOptionsFrame(); };
  // The window's controls stand on its dock panel.
  auto* Panel = new TZtDockPanel(this);
  auto* Layout = new QVBoxLayout(Panel);
  Layout->setContentsMargins(0, 0, 0, 0);
  auto* Panel3 = new QWidget(Panel);
  Panel3->setObjectName("Panel3");
  Panel3->setFixedHeight(25);
  auto* Top = new QHBoxLayout(Panel3);
  Top->setContentsMargins(4, 1, 4, 1);
  Top->addWidget(new QLabel("Selection:", Panel3));
  FComboBox = new QComboBox(Panel3);
  FComboBox->setObjectName("ComboBox1");
  Top->addWidget(FComboBox, 1);
  Layout->addWidget(Panel3);
  FPanel2 = new QFrame(Panel);
  FPanel2->setObjectName("Panel2");
  FPanel2->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto* PanelLayout = new QVBoxLayout(FPanel2);
  PanelLayout->setContentsMargins(1, 1, 1, 1);
  FScrollHost = new TZtFrame(FPanel2);
  FScrollHost->setObjectName("FrameScroller");
  auto* HostLayout = new QVBoxLayout(FScrollHost);
  HostLayout->setContentsMargins(0, 0, 0, 0);
  PanelLayout->addWidget(FScrollHost);
  // Stays hidden until SetFrame gets a widget that is not a TZtFrame and needs this host.
  FScrollHost->hide();
  Layout->addWidget(FPanel2, 1);
  // activated is sent for choices by the user only, not for the setCurrentIndex calls in this
  // class.
  connect(FComboBox, &QComboBox::activated, this, [this](int I) { ListChosen(I); });
  Refresh();
  resize(300, 480);
}

TEntityForm::~TEntityForm() {
  // Gives the object's frame back while the panel holding it still exists. The window's own frames
  // are children of FPanel2 and go with it.
  SetFrameContainer(nullptr);
  if (EntityFormInstance() == this) EntityFormInstance() = nullptr;
  FGeometryClient.reset();
}

// Brings list and frame up to date outside any message. The flag is cleared on the error path too;
// left set, it would make ListChosen ignore the user from then on.
void TEntityForm::Refresh() {
  FUpdating = true;
  try {
    FillList();
    ChooseFrame(false);
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TEntityForm::HandleMessage(TGeoMessage& M) {
  // The former value is restored at the end rather than false, so a nested message does not lift
  // the guard of the outer one.
  const bool WasUpdating = FUpdating;
  FUpdating = true;
  try {
    if (M.InheritsFrom(TGeoEditorCreate::ClassInfo)) {
      // A sender that is no frame object casts to null, which ShowObject ignores.
      ShowObject(dynamic_cast<TGeometryFrameObject*>(M.Sender));
    } else if (M.InheritsFrom(TGeoEditorDestroy::ClassInfo)) {
      if (FGeometryFrame != nullptr && M.Sender == FGeometryFrame) ShowOptionsFrame();
    } else if (M.InheritsFrom(TGeoListChange::ClassInfo) || M.InheritsFrom(TGeoSelectionChange::ClassInfo) ||
               M.InheritsFrom(TGeoActiveListChange::ClassInfo)) {
      // The list comes first: ChooseFrame ends by selecting a row in it.
      FillList();
      ChooseFrame(true);
    } else if (M.InheritsFrom(TGeoClearingSelection::ClassInfo)) {
      if (FGeometryFrame != nullptr) ShowOptionsFrame();
    } else if (M.InheritsFrom(TGeoShowAttributesPanel::ClassInfo)) {
      show();
    } else if (M.InheritsFrom(TGeoGeometryChange::ClassInfo)) {
      // The object shown is skipped when it sent the change itself; changes elsewhere refresh its
      // frame, since its values may depend on them.
      if (FGeometryFrame != nullptr && M.Sender != FGeometryFrame) FGeometryFrame->UpdateFrame();
    } else if (M.InheritsFrom(TGeoClearActiveList::ClassInfo)) {
      // Both calls are needed: the first returns at once when no object is held, and then one of
      // the window's own frames may still be showing.
      SetFrameContainer(nullptr);
      SetFrame(nullptr);
      // The entries name entities of the document that goes.
      FEntries.clear();
      FComboBox->clear();
    }
  } catch (...) {
    FUpdating = WasUpdating;
    throw;
  }
  FUpdating = WasUpdating;
}

void TEntityForm::FillList() {
  const bool WasUpdating = FUpdating;
  FUpdating = true;
  const QSignalBlocker Blocker(FComboBox);
  FComboBox->clear();
  FEntries = SelectionEntries(Document());
  for (const TSelectionEntry& E : FEntries) FComboBox->addItem(QString::fromStdString(E.Text));
  // Qt selects the first item added to an empty combo box; this undoes it until a frame has been
  // chosen.
  FComboBox->setCurrentIndex(-1);
  FUpdating = WasUpdating;
}

void TEntityForm::ChooseFrame(bool AFromMessage) {
  TGeometryList* Doc = Document();
  // Entities are TGeometry objects, so a held object that is not one counts as an operation.
  const bool ShowingOperation = FGeometryFrame != nullptr && dynamic_cast<TGeometry*>(FGeometryFrame) == nullptr;
  switch (ChooseAttributesFrame(Doc, AFromMessage, ShowingOperation)) {
  case afOptions: ShowOptionsFrame(); break;
  case afOperation:
    // Without an editor, or with one that has finished, the present frame stays.
    if (Doc->OperationEditor() != nullptr && !Doc->OperationEditor()->FinishedWithMe())
      ShowObject(Doc->OperationEditor());
    break;
  case afEntity: ShowObject(Doc->SelectObject()); break;
  case afMultiOperation: {
    TOpenGLView* View = FHost.ActiveView ? FHost.ActiveView() : nullptr;
    // The operation is created on a view, so without an active one the plain multiple-selection
    // frame serves instead.
    if (View == nullptr) {
      ShowMultiSelectFrame();
      break;
    }
    GeometryClasses().CreateMultiSelectOperation(View, *Doc);
    FComboBox->setCurrentIndex(0);
    break;
  }
  case afMultiSpaceDivision:
    StartMultiSpaceDivision(*Doc);
    FComboBox->setCurrentIndex(0);
    break;
  case afMultiSelect: ShowMultiSelectFrame(); break;
  }
}

// Shows the frame of an entity or an operation and sets the list to match: the entity's row, or no
// row for an operation.
void TEntityForm::ShowObject(TGeometryFrameObject* AObject) {
  if (AObject == nullptr) return;
  if (auto* Entity = dynamic_cast<TGeometry*>(AObject)) {
    TGeometryList* Doc = Document();
    // With a document its selected object decides, not the sender passed in; AObject itself is
    // used only when there is no document.
    SetFrameContainer(Doc == nullptr ? Entity : Doc->SelectObject());
    // Must follow SetFrameContainer, which puts the entity into the reference whose name is looked
    // up. findText gives -1 for an unlisted name, leaving the list without a selection.
    FComboBox->setCurrentIndex(FComboBox->findText(QString::fromStdString(FFrameGeometryReference->Name())));
  } else {
    SetFrameContainer(AObject);
    FComboBox->setCurrentIndex(-1);
  }
}

void TEntityForm::ShowMultiSelectFrame() {
  // Releasing an object also clears FFrame, so the cast below then yields null and a new frame is
  // made. A multiple-selection frame already showing is kept and only updated.
  SetFrameContainer(nullptr);
  auto* Frame = dynamic_cast<TMultiSelectFrame*>(FFrame);
  if (Frame == nullptr) {
    Frame = new TMultiSelectFrame(FPanel2);
    SetFrame(Frame);
  }
  Frame->UpdateFrame(Document());
  FComboBox->setCurrentIndex(0);
}

// Falls back to the options frame, or to an empty panel without a document. An options frame
// already in place is reused.
void TEntityForm::ShowOptionsFrame() {
  SetFrameContainer(nullptr);
  if (Document() == nullptr) {
    SetFrame(nullptr);
  } else {
    auto* Frame = dynamic_cast<TNoSelectionFrame*>(FFrame);
    if (Frame == nullptr) {
      Frame = new TNoSelectionFrame(FHost.Options, FPanel2);
      SetFrame(Frame);
    }
    Frame->UpdateFrame(Document());
  }
  FComboBox->setCurrentIndex(-1);
}

// Switches to another object's frame, or to none for null. The same object again changes nothing,
// so its frame is not rebuilt on each selection message.
void TEntityForm::SetFrameContainer(TGeometryFrameObject* Value) {
  if (Value == FGeometryFrame) return;
  if (TGeometryFrameObject* Previous = FGeometryFrame) {
    // The widget leaves the panel before FreeFrame destroys it; the other order would leave FFrame
    // pointing at a deleted widget.
    SetFrame(nullptr);
    Previous->FreeFrame(); // the object owns its frame
  }
  FGeometryFrame = Value;
  // The reference follows entities only. For an operation the cast gives null, and
  // TGeoEditorDestroy reports its end instead.
  FFrameGeometryReference->SetGeometry(dynamic_cast<TGeometry*>(Value));
  if (Value == nullptr) return;
  IGeometryEditFrame* Made = Value->EditFrame(FPanel2);
  if (auto* Widget = dynamic_cast<QWidget*>(Made)) {
    SetFrame(Widget);
    Value->UpdateFrame();
  }
}

// Swaps the widget in the panel without touching FGeometryFrame. Passing null empties the panel.
void TEntityForm::SetFrame(QWidget* Value) {
  if (Value == FFrame) return;
  if (QWidget* Previous = FFrame) {
    // The frame sits in one of the two layouts; removing it from the other has no effect.
    FPanel2->layout()->removeWidget(Previous);
    FScrollHost->layout()->removeWidget(Previous);
    FScrollHost->hide();
    Previous->hide();
    FFrame = nullptr;
    // Only the window's own frames are its to free; an object frees its own.
    if (dynamic_cast<TMultiSelectFrame*>(Previous) != nullptr || dynamic_cast<TNoSelectionFrame*>(Previous) != nullptr)
      delete Previous;
  }
  FFrame = Value;
  if (Value == nullptr) return;
  // A TZtFrame goes straight into the panel; other widgets are placed in FScrollHost, wound back
  // to the top.
  if (dynamic_cast<TZtFrame*>(Value) != nullptr) {
    Value->setParent(FPanel2);
    FPanel2->layout()->addWidget(Value);
  } else {
    Value->setParent(FScrollHost);
    FScrollHost->layout()->addWidget(Value);
    FScrollHost->SetvPosition(0);
    FScrollHost->show();
  }
  Value->show();
}

void TEntityForm::ListChosen(int AIndex) {
  // Ignores changes made during an update and indexes outside the entries, such as -1 for no row.
  if (FUpdating || AIndex < 0 || AIndex >= static_cast<int>(FEntries.size())) return;
  TGeometryList* Doc = Document();
  if (Doc == nullptr) return;
  // A copy, because choosing can change the selection, and the resulting message refills FEntries
  // while the entry is still in use.
  const TSelectionEntry Entry = FEntries[AIndex];
  ChooseSelectionEntry(*Doc, Entry);
}

// Returns the existing window whatever the arguments. A new one is made only when a server is
// given, so a null server merely asks for the window and may get null.
TEntityForm* GetEntityForm(TGeometryServer* AServer, const TEntityFormHost* AHost) {
  TEntityForm*& Instance = EntityFormInstance();
  if (Instance == nullptr && AServer != nullptr) {
    Instance = new TEntityForm(AServer, AHost != nullptr ? *AHost : TEntityFormHost{});
    Instance->setAttribute(Qt::WA_DeleteOnClose);
  }
  return Instance;
}

// Does nothing while the window is closed; it never creates one.
void UpdateEntityForm() {
  if (TEntityForm* Form = EntityFormInstance()) Form->Refresh();
}

void RegisterEntityForm(TGeometryServer* AServer, TEntityFormHost AHost) {
  // The host is captured by value because the window is made later, after this function has
  // returned. The server is held by pointer and must still exist then.
  RegisterToolWindow("EntityForm", [AServer, AHost]() -> QWidget* { return GetEntityForm(AServer, &AHost); });
}

} // namespace hulvane
