/*
 * Builds the side panels for crossnet surface sets: one for the members of a union or group, one
 * for a loft fit, and the creator panels that precede them. Shared helpers lay out the rows, fill
 * the drop-down lists and turn a chosen row back into an entity. Each UpdateFrame copies the
 * entity or creator into the widgets, and the handlers send user edits the other way through its
 * setters. Where a panel has an FUpdating flag, it stops a refresh from being taken for an edit.
 * The entity pointer may become null during a panel's life, so handlers test it before use.
 */
#include "crossnet/entities/ui/CNSurfaceSetFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtSpin.h"
#include "crossnet/entities/CNLofting.h"
#include "crossnet/entities/GCNLofting.h"
#include "crossnet/entities/GCNSurface.h"
#include "crossnet/entities/GCNSurfaceCombination.h"
#include "crossnet/entities/GCNSurfaceGroup.h"
#include "crossnet/entities/GCNSurfaceLoftFit.h"
#include "crossnet/entities/GCreateCNSurfaceGroup.h"
#include "crossnet/entities/GCreateCNSurfaceLoftFit.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// The body of a panel: a scroll area filling the frame, with a column layout.
QVBoxLayout* CNSetFrameBody(QWidget* AFrame) {
  // The layout returned belongs to the inner Body widget, not to AFrame. Callers reach that widget
  // through Layout->parentWidget() and must use it as the parent of what they add, so that it
  // scrolls with the rest.
  auto* Outer = new QVBoxLayout(AFrame);
  Outer->setContentsMargins(0, 0, 0, 0);
  auto* Scroll = new QScrollArea(AFrame);
  // Lets the scroll area stretch Body to its own width; without it Body would keep its size hint
  // and leave the panel partly unused.
  Scroll->setWidgetResizable(true);
  Scroll->setFrameShape(QFrame::NoFrame);
  Outer->addWidget(Scroll);
  auto* Body = new QWidget(Scroll);
  Scroll->setWidget(Body);
  auto* Layout = new QVBoxLayout(Body);
  Layout->setContentsMargins(4, 4, 4, 4);
  return Layout;
}

// The "Name and Color" group.
void CNSetFrameNameGroup(QWidget* AParent, QVBoxLayout* ALayout, QLineEdit*& AName, TZtColorPanel*& AColor) {
  // Both pointers are handed back through the reference parameters, so the frame's own fields are
  // set here and must not be read before this call.
  auto* Group = new QGroupBox("Name and Color", AParent);
  auto* Row = new QHBoxLayout(Group);
  AName = new QLineEdit(Group);
  AName->setObjectName("NameEdit");
  AColor = new TZtColorPanel(Group);
  AColor->setFixedSize(40, 22);
  // The stretch factor of 1 gives the name all spare width, while the colour panel stays at its
  // fixed 40 by 22 pixels.
  Row->addWidget(AName, 1);
  Row->addWidget(AColor);
  ALayout->addWidget(Group);
}

// AParent is passed apart from the layout because ALayout may not be attached to a widget yet, as
// with the column of view option boxes; the box has an owner from the start either way.
QCheckBox* CNSetFrameBox(QWidget* AParent, QLayout* ALayout, const char* ACaption) {
  auto* Box = new QCheckBox(ACaption, AParent);
  ALayout->addWidget(Box);
  return Box;
}

// The caption is set inside bold tags and so is shown as rich text: a caption containing markup
// characters would be interpreted, not printed literally.
QLabel* CNSetFrameHeading(QWidget* AParent, QLayout* ALayout, const char* ACaption) {
  auto* Label = new QLabel(QString("<b>%1</b>").arg(ACaption), AParent);
  ALayout->addWidget(Label);
  return Label;
}

// Makes a spin box limited to AMin through AMax with AStep per button press. AName becomes the
// object name, by which the widget can be found among the frame's children.
TZtSpinEdit* CNSetFrameSpin(QWidget* AParent, const char* AName, TZtSpinType AType, double AMin, double AMax,
                            double AStep) {
  auto* Spin = new TZtSpinEdit(AParent);
  Spin->setObjectName(AName);
  Spin->SetSpinType(AType);
  Spin->SetIncrement(AStep);
  Spin->SetMinValue(AMin);
  Spin->SetMaxValue(AMax);
  // Two decimals suit the float row's step of 0.01; integer spins keep their own setting.
  if (AType == spFloat) Spin->SetPrecision(2);
  Spin->SetEnableButtons(true);
  return Spin;
}

// The document's entities of one class, in list order.
template <class T>
std::vector<T*> CNSetFrameEntities(TGeometryList* AList) {
  // A null list gives an empty result, so a panel whose entity has no owner shows empty drop-down
  // lists. The cast also accepts classes derived from T.
  std::vector<T*> Result;
  if (AList == nullptr) return Result;
  for (int I = 0; I < AList->Count(); ++I)
    if (auto* E = dynamic_cast<T*>(AList->GetObject(I))) Result.push_back(E);
  return Result;
}

// Fills a drop-down list with the entities' names and selects the one holding ANode (none when
// it is not listed); the entity index rides along as the item's data.
template <class T, class F>
void CNSetFrameFillBox(QComboBox* ABox, const std::vector<T*>& AEntities, const TObject* ANode, F AData) {
  const QSignalBlocker Blocker(ABox);
  ABox->clear();
  // QComboBox selects the first item by itself when it is added to an empty box. Setting the index
  // at the end, even to -1, undoes that, so an undefined surface is not shown as the first one in
  // the document.
  int Current = -1;
  for (size_t I = 0; I < AEntities.size(); ++I) {
    ABox->addItem(QString::fromStdString(AEntities[I]->GetName()), static_cast<int>(I));
    // AData maps an entity to the node it wraps, and nodes are compared by address. With entities
    // A, B, C and ANode being B's node, Current becomes 1; with a null ANode it stays -1.
    if (ANode != nullptr && AData(*AEntities[I]) == ANode) Current = static_cast<int>(I);
  }
  ABox->setCurrentIndex(Current);
}

// The entity chosen in a box filled by CNSetFrameFillBox from the same entity list.
template <class T>
T* CNSetFrameChosen(QComboBox* ABox, const std::vector<T*>& AEntities) {
  // The row number is used as a position in AEntities, so the list must be gathered in the same
  // order as when the box was filled. The range test covers both -1 for no choice and a list that
  // has become shorter.
  const int Index = ABox->currentIndex();
  if (Index < 0 || Index >= static_cast<int>(AEntities.size())) return nullptr;
  return AEntities[static_cast<size_t>(Index)];
}

// The surface list of the members panel and of the creator: an "Add" button that pops up the
// frame's AddMenu after AFill refilled it, a remove button that runs ADelete and is enabled while
// items are selected, and the list, which is returned.
template <class TFrame, class TFill, class TDelete>
QListWidget* CNSetFrameSurfaceList(TFrame& AFrame, QGroupBox* AGroup, QVBoxLayout* ALayout, TFill AFill,
                                   TDelete ADelete) {
  // Sets the frame's AddButton and DeleteButton as a side effect. AFrame.AddMenu is read at the
  // click, not here, which is why the frames may create their menu after this call.
  auto* Buttons = new QHBoxLayout();
  AFrame.AddButton = new QPushButton("Add", AGroup);
  AFrame.DeleteButton = new QToolButton(AGroup);
  AFrame.DeleteButton->setText(QString::fromUtf8("\u2715"));
  AFrame.DeleteButton->setToolTip("Remove the selected surfaces");
  AFrame.DeleteButton->setEnabled(false);
  Buttons->addWidget(AFrame.AddButton);
  Buttons->addWidget(AFrame.DeleteButton);
  Buttons->addStretch(1);
  ALayout->addLayout(Buttons);
  auto* List = new QListWidget(AGroup);
  List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List->setMinimumHeight(90);
  ALayout->addWidget(List, 1);

  // With the frame as context object the connection ends when the frame is destroyed, so the
  // captured reference is not used after that.
  QObject::connect(List, &QListWidget::itemSelectionChanged, &AFrame,
                   [&AFrame, List] { AFrame.DeleteButton->setEnabled(!List->selectedItems().isEmpty()); });
  QObject::connect(AFrame.DeleteButton, &QToolButton::clicked, &AFrame, ADelete);
  QObject::connect(AFrame.AddButton, &QPushButton::clicked, &AFrame, [&AFrame, AFill] {
    // The menu is refilled before each popup, so it follows entities added, renamed or removed
    // since the last one.
    AFill();
    QPushButton* Add = AFrame.AddButton;
    // The menu opens beside the button's lower right corner: for a button 80 wide and 24 high the
    // local point is (82, 22). popup() returns at once, so the choice arrives later through the
    // actions' triggered signals.
    AFrame.AddMenu->popup(Add->mapToGlobal(QPoint(Add->width() + 2, Add->height() - 2)));
  });
  return List;
}

// The definition rows both loft-fit panels share: the network surface and the lofting to fit,
// the control points per edge and the smoothing.
template <class TFrame>
void CNLoftFitDefinitionRows(TFrame& AFrame, QWidget* AParent, QGridLayout* AGrid) {
  // Uses grid rows 0 to 3 and two columns. Row 4 is left to the caller, which puts its own buttons
  // there.
  AGrid->addWidget(new QLabel("CN Surface:", AParent), 0, 0);
  AFrame.SurfaceBox = new QComboBox(AParent);
  AGrid->addWidget(AFrame.SurfaceBox, 0, 1);
  AGrid->addWidget(new QLabel("CN Lofting:", AParent), 1, 0);
  AFrame.LoftingBox = new QComboBox(AParent);
  AGrid->addWidget(AFrame.LoftingBox, 1, 1);
  AGrid->addWidget(new QLabel("Control Points Per Edge:", AParent), 2, 0);
  // The spin holds the number of control points per edge between 4 and 20; the value is converted
  // to int when passed on.
  AFrame.ControlPointsSpin = CNSetFrameSpin(AParent, "ControlPointsSpin", spInteger, 4, 20, 1);
  AGrid->addWidget(AFrame.ControlPointsSpin, 2, 1);
  AFrame.SmoothingBox = new QCheckBox("Smoothing [0.0 - 1.0]:", AParent);
  AGrid->addWidget(AFrame.SmoothingBox, 3, 0);
  AFrame.SmoothingSpin = CNSetFrameSpin(AParent, "SmoothingSpin", spFloat, 0, 1, 0.01);
  AGrid->addWidget(AFrame.SmoothingSpin, 3, 1);
}

// Passes the rows' edits on to what takes the settings. ATarget answers nullptr while the panel
// fills itself or has nothing to edit; AChosen runs when either list is chosen from.
template <class TFrame, class TGetTarget, class TChosen>
void CNLoftFitConnectRows(TFrame& AFrame, TGetTarget ATarget, TChosen AChosen) {
  // activated is emitted for a choice by the user and not for setCurrentIndex, so filling the
  // lists does not run AChosen. Qt drops the index argument, which AChosen does not take.
  QObject::connect(AFrame.SurfaceBox, &QComboBox::activated, &AFrame, AChosen);
  QObject::connect(AFrame.LoftingBox, &QComboBox::activated, &AFrame, AChosen);
  // OnChange is a plain callback, not a Qt signal, so QSignalBlocker has no effect on it. The null
  // answer from ATarget is what keeps a refresh from writing values back.
  AFrame.ControlPointsSpin->OnChange = [&AFrame, ATarget](QObject*) {
    if (auto* Target = ATarget()) Target->SetEdgeControlPoints(static_cast<int>(AFrame.ControlPointsSpin->Value()));
  };
  QObject::connect(AFrame.SmoothingBox, &QCheckBox::clicked, &AFrame, [&AFrame, ATarget](bool Checked) {
    auto* Target = ATarget();
    if (Target == nullptr) return;
    Target->SetApplySmoothing(Checked);
    // The level can be edited only while smoothing is applied, the same rule that
    // CNLoftFitFillRows sets up on a refresh.
    AFrame.SmoothingSpin->setEnabled(Checked);
  });
  AFrame.SmoothingSpin->OnChange = [&AFrame, ATarget](QObject*) {
    if (auto* Target = ATarget()) Target->SetSmoothingLevel(AFrame.SmoothingSpin->Value());
  };
}

// Shows the settings in the rows; reading them drops settings typed but not yet taken.
template <class TFrame, class TTarget>
void CNLoftFitFillRows(TFrame& AFrame, TTarget& ATarget) {
  // The target stores nodes while the list shows entities, so the accessor returns the address of
  // each entity's inner surface for the comparison; the lofting row below works the same way.
  CNSetFrameFillBox(AFrame.SurfaceBox, CNSetFrameEntities<TGeoCNSurface>(ATarget.Owner()), ATarget.SurfaceDefinition(),
                    [](TGeoCNSurface& E) -> const TObject* { return &E.Surface(); });
  CNSetFrameFillBox(AFrame.LoftingBox, CNSetFrameEntities<TGeoCNLofting>(ATarget.Owner()), ATarget.LoftingDefinition(),
                    [](TGeoCNLofting& E) -> const TObject* { return &E.Lofting(); });
  // Callers must set FUpdating around this function, because the spin boxes can report a change
  // when a value is assigned and are not covered by a signal blocker.
  AFrame.ControlPointsSpin->SetValueI(ATarget.EdgeControlPoints());
  const bool Smoothing = ATarget.ApplySmoothing();
  {
    const QSignalBlocker Blocker(AFrame.SmoothingBox);
    AFrame.SmoothingBox->setChecked(Smoothing);
  }
  AFrame.SmoothingSpin->SetValue(ATarget.SmoothingLevel());
  AFrame.SmoothingSpin->setEnabled(Smoothing);
}

// Takes the surface and lofting chosen in the lists (nothing where none is chosen).
template <class TFrame, class TTarget>
void CNLoftFitTakeChoice(TFrame& AFrame, TTarget& ATarget) {
  // Reads both boxes whichever one was changed, so the target's two definitions match what the
  // panel shows after the call. An empty box clears its definition with nullptr.
  TGeoCNSurface* Surface = CNSetFrameChosen(AFrame.SurfaceBox, CNSetFrameEntities<TGeoCNSurface>(ATarget.Owner()));
  TGeoCNLofting* Lofting = CNSetFrameChosen(AFrame.LoftingBox, CNSetFrameEntities<TGeoCNLofting>(ATarget.Owner()));
  ATarget.SetSurfaceDefinition(Surface != nullptr ? &Surface->Surface() : nullptr);
  ATarget.SetLoftingDefinition(Lofting != nullptr ? &Lofting->Lofting() : nullptr);
}

// One row of the table that ties a check box to a draw option. The row's position is also the
// index of its box in OptionBoxes, so reordering rows changes the panel but needs no other edit.
struct TCNLoftFitOptionBox {
  const char* Heading; // before the box, or nullptr
  const char* Caption;
  TCNSurfaceLoftFitDrawOption Option;
};

// sfdoSurfaces has no box: clicking any box drops it.
constexpr TCNLoftFitOptionBox CNLoftFitOptionBoxes[CNSurfaceLoftFitOptionBoxCount] = {
    {"Manifold from CN Surface", "Vertices", sfdoVertices},
    {nullptr, "Vertex Normals", sfdoVertexNormals},
    {nullptr, "Edges", sfdoEdges},
    {nullptr, "Edge Tangents", sfdoEdgeTangents},
    {nullptr, "Face Polygons", sfdoFacePolygons},
    {"Fit Points from CN Lofting", "Vertex Fit Points", sfdoVertexFitPoints},
    {nullptr, "Edge Fit Points", sfdoEdgeFitPoints},
    {nullptr, "Face Fit Points", sfdoFitPoints},
    {"Edge Generation", "Edge Control Polygons", sfdoEdgePolygons},
    {"Surface Generation", "Actual Surface Edge Normals", sfdoSurfaceNormals},
    {nullptr, "Surface Control Polygons", sfdoSurfacePolygons}};

} // namespace

// ---------------------------------------------------------------------------------------------
// View options

TCNSurfaceSetViewOptions::TCNSurfaceSetViewOptions(QWidget* AFrame, QVBoxLayout* ALayout,
                                                   std::function<TGeoCNSurfaceSet*()> AEntity) {
  // AEntity is a function, not a pointer, and is called at each click. The panel may let go of its
  // entity after these connections are made, and the handlers then get nullptr and do nothing.
  Group = new QGroupBox("View Options", AFrame);
  auto* Row = new QHBoxLayout(Group);
  auto* Checks = new QVBoxLayout();
  ContoursBox = CNSetFrameBox(Group, Checks, "Contours");
  SurfacesBox = CNSetFrameBox(Group, Checks, "Surfaces");
  OutlinesBox = CNSetFrameBox(Group, Checks, "Patch Outlines");
  MirroredBox = CNSetFrameBox(Group, Checks, "Mirrored");
  Row->addLayout(Checks, 1);
  SetupContoursButton = new QPushButton("Setup Contours", Group);
  Row->addWidget(SetupContoursButton, 0, Qt::AlignTop);
  ALayout->addWidget(Group);

  // Only user clicks reach the entity: refreshing the boxes changes nothing in it.
  QObject::connect(SurfacesBox, &QCheckBox::clicked, Group, [AEntity](bool Checked) {
    if (TGeoCNSurfaceSet* E = AEntity()) E->SetDrawParameters(Checked);
  });
  QObject::connect(ContoursBox, &QCheckBox::clicked, Group, [AEntity](bool Checked) {
    TGeoCNSurfaceSet* E = AEntity();
    if (E == nullptr) return;
    // Contours need stations: without them the setup comes first.
    if (Checked && !E->ContoursAvailable() && E->Owner() != nullptr) E->Owner()->Command("Contours.EditContours");
    // The entity is asked for again because the command may have released it. The flag is then set
    // to the clicked state whether or not the setup produced any stations.
    if ((E = AEntity()) != nullptr) E->SetDrawContours(Checked);
  });
  QObject::connect(OutlinesBox, &QCheckBox::clicked, Group, [AEntity](bool Checked) {
    if (TGeoCNSurfaceSet* E = AEntity()) E->SetDrawOutline(Checked);
  });
  QObject::connect(MirroredBox, &QCheckBox::clicked, Group, [AEntity](bool Checked) {
    if (TGeoCNSurfaceSet* E = AEntity()) E->SetMirrored(Checked);
  });
  QObject::connect(SetupContoursButton, &QPushButton::clicked, Group, [this, AEntity] {
    TGeoCNSurfaceSet* E = AEntity();
    if (E == nullptr || E->Owner() == nullptr) return;
    E->Owner()->Command("Contours.EditContours");
    // The setup may have released the entity: ask again.
    E = AEntity();
    // If the Contours box was ticked but the entity is not drawing contours, running the setup
    // switches them on. An unticked box is respected and nothing is switched.
    if (E != nullptr && ContoursBox->isChecked() && !E->DrawContours()) E->SetDrawContours(true);
  });
}

// Copies the entity's view flags into the boxes. The blockers keep these assignments silent, so
// this can be called at any time, with or without the frame's FUpdating flag.
void TCNSurfaceSetViewOptions::Update(TGeoCNSurfaceSet& AEntity) {
  const QSignalBlocker B1(OutlinesBox), B2(SurfacesBox), B3(ContoursBox), B4(MirroredBox);
  const bool Contours = AEntity.DrawContours();
  // Outlines can be switched only when contours are drawn and surfaces are not. With Contours on
  // and Surfaces off the box is enabled; ticking Surfaces as well disables it at the next refresh.
  OutlinesBox->setEnabled(Contours && !AEntity.DrawParameters());
  // The qualified call reads the base class's outline flag and bypasses any override. The box is
  // ticked if that flag is set or the entity reports that it can draw its outline, so it can be
  // ticked while disabled.
  OutlinesBox->setChecked(AEntity.TGeometry::DrawOutline() || AEntity.GetCanDrawOutline());
  SurfacesBox->setChecked(AEntity.DrawParameters());
  ContoursBox->setChecked(Contours);
  MirroredBox->setChecked(AEntity.Mirrored());
}

// ---------------------------------------------------------------------------------------------
// Union and group

TCNSurfaceMembersFrame::TCNSurfaceMembersFrame(TGeoCNSurfaceSet* AEntity, const char* AHeader, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  // The header text doubles as the stem of the object name: a header "X" gives "XFrame". Changing
  // the visible title therefore changes the name under which the widget is found.
  setObjectName(QString(AHeader) + "Frame");
  QVBoxLayout* Layout = CNSetFrameBody(this);
  Header = AddEntityCaptionRow(Layout->parentWidget(), Layout);
  Header->setText(AHeader);
  QWidget* Body = Layout->parentWidget();
  CNSetFrameNameGroup(Body, Layout, NameEdit, ColorPanel);
  // The lambda reads FEntity at the time of the click, so the view options stop acting as soon as
  // the frame's pointer is cleared.
  FViewOptions = std::make_unique<TCNSurfaceSetViewOptions>(Body, Layout, [this] { return FEntity; });
  ViewOptions = FViewOptions.get();

  auto* MembersGroup = new QGroupBox("Crossnet Surfaces", Body);
  auto* MembersLayout = new QVBoxLayout(MembersGroup);
  MemberList = CNSetFrameSurfaceList(
      *this, MembersGroup, MembersLayout, [this] { RebuildAddMenu(); }, [this] { DeleteMembersClick(); });
  Layout->addWidget(MembersGroup, 1);
  AddMenu = new QMenu(this);

  // editingFinished fires on Enter or when the field loses focus, so the entity is renamed once
  // per edit and not per keystroke.
  connect(NameEdit, &QLineEdit::editingFinished, this, [this] {
    if (!FUpdating && FEntity != nullptr) FEntity->SetUIName(NameEdit->text().toStdString());
  });
  ColorPanel->OnChange = [this](TZtColorPanel*) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetColor(ColorPanel->Color());
  };
  // The first filling comes last, since it touches the name, colour, list, delete button and view
  // options, which must all exist by then.
  UpdateFrame();
}

TCNSurfaceMembersFrame::~TCNSurfaceMembersFrame() {
  // Tells the entity that its panel is going away. With a null pointer there is no entity left to
  // tell.
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TCNSurfaceMembersFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  // The text is replaced only if it differs, because setText moves the cursor to the end and would
  // disturb someone typing in the field.
  if (NameEdit->text().toStdString() != FEntity->GetName()) NameEdit->setText(QString::fromStdString(FEntity->GetName()));
  ColorPanel->SetColor(FEntity->Color());
  MemberList->clear();
  if (TCNNodeReferences* Members = FEntity->Members())
    for (int I = 0; I < Members->Count(); ++I) {
      // A missing reference still gets a row, with empty text. Rows must match member indices one
      // to one, since DeleteMembersClick passes row numbers to the entity.
      TCNReference* Reference = Members->GetReference(I);
      MemberList->addItem(QString::fromStdString(Reference != nullptr ? Reference->Name() : std::string()));
    }
  // The list was just rebuilt, so nothing is selected and there is nothing to remove until the
  // user picks a row again.
  DeleteButton->setEnabled(false);
  FViewOptions->Update(*FEntity);
  FUpdating = false;
}

void TCNSurfaceMembersFrame::DeleteMembersClick() {
  if (FEntity == nullptr || MemberList->currentItem() == nullptr) return;
  // Collects the selected rows in ascending order and passes them in one call, so the indices all
  // refer to the same unshortened list. With members A, B, C and both A and C selected, Rows is
  // {0, 2}.
  std::vector<int> Rows;
  for (int I = 0; I < MemberList->count(); ++I)
    if (MemberList->item(I)->isSelected()) Rows.push_back(I);
  FEntity->DeleteMembers(Rows);
  UpdateFrame();
}

void TCNSurfaceMembersFrame::RebuildAddMenu() {
  AddMenu->clear();
  // The menu is already cleared at this point, so without an entity, an owner or a member list it
  // pops up empty instead of with old entries.
  if (FEntity == nullptr || FEntity->Owner() == nullptr || FEntity->Members() == nullptr) return;
  TGeometryList& List = *FEntity->Owner();
  for (int I = 0; I < List.Count(); ++I) {
    TGeometry* G = List.GetObject(I);
    // Entities are looked up by name, because the action adds by name too. An entry is offered
    // only if the surface found is the same node a general lookup of that name gives, is not yet a
    // member and is accepted by CanAdd.
    TCNNode* Node = FEntity->FindSurface(G->GetName());
    if (Node == nullptr || Node != FEntity->FindNode(G->GetName()) || FEntity->Members()->Contains(Node) ||
        !FEntity->Members()->CanAdd(Node))
      continue;
    QAction* Item = AddMenu->addAction(QString::fromStdString(G->GetName()));
    connect(Item, &QAction::triggered, this, [this, Item] {
      // The name is read back from the action when it is triggered, so the menu holds no entity
      // pointers. Qt menus use '&' as the shortcut mark, and the first one is taken out: "&Bow" is
      // added as "Bow".
      QString Caption = Item->text();
      const int Mark = Caption.indexOf('&');
      if (Mark >= 0) Caption.remove(Mark, 1);
      if (FEntity != nullptr) FEntity->AddSurface(Caption.toStdString());
      UpdateFrame();
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Loft fit

TCNSurfaceLoftFitFrame::TCNSurfaceLoftFitFrame(TGeoCNSurfaceLoftFit* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  setObjectName("CNSurfaceLoftFitFrame");
  QVBoxLayout* Layout = CNSetFrameBody(this);
  QWidget* Body = Layout->parentWidget();
  Header = AddEntityCaptionRow(Body, Layout);
  Header->setText("CNSurfaceLoftFit");
  CNSetFrameNameGroup(Body, Layout, NameEdit, ColorPanel);

  auto* Definition = new QGroupBox("Surface Definition", Body);
  auto* Grid = new QGridLayout(Definition);
  CNLoftFitDefinitionRows(*this, Definition, Grid);
  GenerateButton = new QPushButton("Generate", Definition);
  // Row 4 is the first one free below the shared definition rows.
  Grid->addWidget(GenerateButton, 4, 1);
  Grid->setColumnStretch(1, 1);
  Layout->addWidget(Definition);

  ExtendedGroup = new TZtGroupBox(Body);
  ExtendedGroup->setObjectName("ExtendedViewOptions");
  ExtendedGroup->SetCaption("Extended View Options");
  // The group starts closed, which keeps its long column of boxes from pushing the view options
  // out of sight.
  ExtendedGroup->SetInitialState(gsCollapsed);
  auto* Extended = new QVBoxLayout(ExtendedGroup);
  // The boxes are made in table order, with a heading label before those rows that have one.
  // UpdateFrame and OptionsClick rely on OptionBoxes[I] belonging to table row I.
  for (int I = 0; I < CNSurfaceLoftFitOptionBoxCount; ++I) {
    if (CNLoftFitOptionBoxes[I].Heading) CNSetFrameHeading(ExtendedGroup, Extended, CNLoftFitOptionBoxes[I].Heading);
    OptionBoxes[I] = CNSetFrameBox(ExtendedGroup, Extended, CNLoftFitOptionBoxes[I].Caption);
  }
  Layout->addWidget(ExtendedGroup);
  FViewOptions = std::make_unique<TCNSurfaceSetViewOptions>(Body, Layout, [this] { return FEntity; });
  ViewOptions = FViewOptions.get();
  Layout->addStretch(1);

  connect(NameEdit, &QLineEdit::editingFinished, this, [this] {
    if (!FUpdating && FEntity != nullptr) FEntity->SetUIName(NameEdit->text().toStdString());
  });
  ColorPanel->OnChange = [this](TZtColorPanel*) {
    if (!FUpdating && FEntity != nullptr) FEntity->SetColor(ColorPanel->Color());
  };
  // Answering nullptr while FUpdating is set turns the spin and smoothing handlers off during a
  // refresh; the same answer covers a frame without an entity.
  CNLoftFitConnectRows(
      *this, [this]() -> TGeoCNSurfaceLoftFit* { return FUpdating ? nullptr : FEntity; },
      [this] { DefinitionChosen(); });
  connect(GenerateButton, &QPushButton::clicked, this, [this] {
    if (FEntity != nullptr) FEntity->OnGenerate();
  });
  for (QCheckBox* Box : OptionBoxes) connect(Box, &QCheckBox::clicked, this, [this] { OptionsClick(); });
  UpdateFrame();
}

TCNSurfaceLoftFitFrame::~TCNSurfaceLoftFitFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TCNSurfaceLoftFitFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  if (NameEdit->text().toStdString() != FEntity->GetName()) NameEdit->setText(QString::fromStdString(FEntity->GetName()));
  ColorPanel->SetColor(FEntity->Color());
  // Runs under FUpdating, so values assigned to the spin boxes are not sent back to the entity as
  // edits.
  CNLoftFitFillRows(*this, *FEntity);
  // Generating needs both a surface and a lofting. DefinitionChosen repeats this test, because a
  // choice in the lists does not itself run UpdateFrame.
  GenerateButton->setEnabled(FEntity->SurfaceDefinition() != nullptr && FEntity->LoftingDefinition() != nullptr);
  const TCNSurfaceLoftFitDrawOptions Options = FEntity->DrawOptions();
  for (int I = 0; I < CNSurfaceLoftFitOptionBoxCount; ++I) {
    const QSignalBlocker Blocker(OptionBoxes[I]);
    OptionBoxes[I]->setChecked(Options.Contains(CNLoftFitOptionBoxes[I].Option));
  }
  FViewOptions->Update(*FEntity);
  FUpdating = false;
}

// Runs after a choice in either list. It stores the definitions but does not generate; that waits
// for the Generate button.
void TCNSurfaceLoftFitFrame::DefinitionChosen() {
  if (FUpdating || FEntity == nullptr) return;
  CNLoftFitTakeChoice(*this, *FEntity);
  GenerateButton->setEnabled(FEntity->SurfaceDefinition() != nullptr && FEntity->LoftingDefinition() != nullptr);
}

void TCNSurfaceLoftFitFrame::OptionsClick() {
  if (FUpdating || FEntity == nullptr) return;
  // The set is built anew from all the boxes instead of toggling the clicked one. With Vertices
  // and Edges ticked, the entity receives exactly sfdoVertices and sfdoEdges.
  TCNSurfaceLoftFitDrawOptions Options;
  for (int I = 0; I < CNSurfaceLoftFitOptionBoxCount; ++I)
    if (OptionBoxes[I]->isChecked()) Options.Include(CNLoftFitOptionBoxes[I].Option);
  FEntity->SetDrawOptions(Options);
}

// ---------------------------------------------------------------------------------------------
// The group and union creators

TCreateCNSurfaceGroupFrame::TCreateCNSurfaceGroupFrame(TGeoCNSurfaceSelector* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  // One panel serves both the group and the union creator; UpdateFrame picks the title from the
  // creator's actual class.
  setObjectName("CreateCNSurfaceGroupFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Header = AddEntityCaptionRow(this, Layout);
  auto* Group = new QGroupBox("Select Crossnet Surfaces", this);
  auto* GroupLayout = new QVBoxLayout(Group);
  PickedList = CNSetFrameSurfaceList(
      *this, Group, GroupLayout, [this] { FillAddMenu(); }, [this] { DeleteClick(); });
  CreateButton = new QPushButton("Create Surface", Group);
  CancelButton = new QPushButton("Cancel", Group);
  GroupLayout->addWidget(CreateButton);
  GroupLayout->addWidget(CancelButton);
  Layout->addWidget(Group, 1);
  AddMenu = new QMenu(this);

  connect(CreateButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateEntity();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  UpdateFrame();
}

TCreateCNSurfaceGroupFrame::~TCreateCNSurfaceGroupFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TCreateCNSurfaceGroupFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  // For a selector of neither class Title stays null, and the header and Create button are left as
  // they are while the list is still filled.
  const char* Title = dynamic_cast<TGeoCNSurfaceGroupCreator*>(FCreator)         ? "Create Crossnet Surface Group"
                      : dynamic_cast<TGeoCNSurfaceCombinationCreator*>(FCreator) ? "Create Crossnet Surface Union"
                                                                                  : nullptr;
  if (Title != nullptr) {
    Header->setText(Title);
    CreateButton->setText("Create Surface");
    // A group or union needs at least two surfaces: with one picked the button is disabled, with
    // two it is enabled.
    CreateButton->setEnabled(FCreator->SelectedObjects().Count() > 1);
  }
  TGeometryEnumerationItems Items;
  FCreator->EnumerateSelection(Items);
  PickedList->clear();
  for (const auto& Item : Items) PickedList->addItem(QString::fromStdString(Item.Text));
  DeleteButton->setEnabled(false);
}

void TCreateCNSurfaceGroupFrame::DeleteClick() {
  if (FCreator == nullptr) return;
  // By name, from the first selected item to the last.
  std::vector<std::string> Names;
  // The names are copied out before anything is removed, so the loop over the list does not depend
  // on what the creator does to the panel meanwhile.
  for (int I = 0; I < PickedList->count(); ++I)
    if (PickedList->item(I)->isSelected()) Names.push_back(PickedList->item(I)->text().toStdString());
  for (const std::string& Name : Names) FCreator->RemoveGeometry(Name);
  // The redraw is asked for once after all removals instead of once per name; the refresh below
  // then rebuilds the list and the Create button's state.
  FCreator->RedrawList();
  UpdateFrame();
}

void TCreateCNSurfaceGroupFrame::FillAddMenu() {
  AddMenu->clear();
  if (FCreator == nullptr) return;
  // An untitled root item serves as a container: the creator fills it with candidates, and its
  // children are then copied into Qt actions that forward their clicks.
  auto Available = std::make_shared<TGMenuItem>("", FCreator->Owner(), TNotifyEvent{});
  FCreator->EnumerateAvailable(*Available);
  for (int I = 0; I < Available->Count(); ++I) {
    TGMenuItem* Item = Available->Items(I);
    // A caption of "-" stands for a separator line and gets no click handler.
    if (Item->Caption == "-") {
      AddMenu->addSeparator();
      continue;
    }
    // The menu keeps the candidates alive for as long as its actions may run.
    connect(AddMenu->addAction(QString::fromStdString(Item->Caption)), &QAction::triggered, this,
            [this, Available, Item] {
              // The click goes to the creator's own menu item, which does the adding. The refresh
              // after it shows the new pick and may enable the Create button.
              Item->Click();
              UpdateFrame();
            });
  }
}

// ---------------------------------------------------------------------------------------------
// The loft-fit creator

TCreateCNSurfaceLoftFitFrame::TCreateCNSurfaceLoftFitFrame(TGeoCNSurfaceLoftFitCreator* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CreateCNSurfaceLoftFitFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Header = AddEntityCaptionRow(this, Layout);
  Header->setText("Create CNSurfaceLoftFit");
  auto* Group = new QGroupBox("Surface Definition", this);
  auto* Grid = new QGridLayout(Group);
  CNLoftFitDefinitionRows(*this, Group, Grid);
  auto* Buttons = new QHBoxLayout();
  CreateButton = new QPushButton("Create", Group);
  CancelButton = new QPushButton("Cancel", Group);
  Buttons->addStretch(1);
  Buttons->addWidget(CreateButton);
  Buttons->addWidget(CancelButton);
  // The button row spans both columns of row 4, below the shared definition rows.
  Grid->addLayout(Buttons, 4, 0, 1, 2);
  Grid->setColumnStretch(1, 1);
  Layout->addWidget(Group);
  Layout->addStretch(1);

  // The creator takes the same setters as a finished loft fit, which lets the shared rows serve
  // both panels without knowing which one they edit.
  CNLoftFitConnectRows(
      *this, [this]() -> TGeoCNSurfaceLoftFitCreator* { return FUpdating ? nullptr : FCreator; },
      [this] {
        if (FUpdating || FCreator == nullptr) return;
        CNLoftFitTakeChoice(*this, *FCreator);
        // Checked again after each choice, since the creator decides from its current definitions
        // whether it can create.
        CreateButton->setEnabled(FCreator->CanCreate());
      });
  connect(CreateButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Create();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  UpdateFrame();
}

TCreateCNSurfaceLoftFitFrame::~TCreateCNSurfaceLoftFitFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Shows the creator's settings under FUpdating, so that filling the rows does not write to the
// creator. The Create button is set last, from the same state the rows now show.
void TCreateCNSurfaceLoftFitFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  FUpdating = true;
  CNLoftFitFillRows(*this, *FCreator);
  CreateButton->setEnabled(FCreator->CanCreate());
  FUpdating = false;
}

// Registers a factory for each panel under its class name, so the caller can open a panel by name
// without knowing its type. This must run before the first panel is requested.
void RegisterCNSurfaceSetFrames() {
  RegisterEditFrameFactory("TCNSurfaceCombinationFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             // AOwner arrives as void*, and static_cast from it makes no
                             // adjustment, so the caller must have converted its pointer to
                             // QWidget* first. The same holds for the other factories here.
                             return new TCNSurfaceCombinationFrame(dynamic_cast<TGeoCNSurfaceSet*>(&AObject),
                                                                   static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TCNSurfaceGroupFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TCNSurfaceGroupFrame(dynamic_cast<TGeoCNSurfaceSet*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TCNSurfaceLoftFitFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             // If the object is of another class the cast gives nullptr. The frame
                             // is still built, but its refresh returns at once and its handlers do
                             // nothing.
                             return new TCNSurfaceLoftFitFrame(dynamic_cast<TGeoCNSurfaceLoftFit*>(&AObject),
                                                               static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TCreateCNSurfaceGroupFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCreateCNSurfaceGroupFrame(dynamic_cast<TGeoCNSurfaceSelector*>(&AObject),
                                                                   static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TCreateCNSurfaceLoftFitFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCreateCNSurfaceLoftFitFrame(
                                 dynamic_cast<TGeoCNSurfaceLoftFitCreator*>(&AObject), static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
