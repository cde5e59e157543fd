/*
 * Builds the panel for picking Crossnet curves and keeps it in step with a creator object that
 * holds the actual picks. The panel keeps no picks of its own: UpdateFrame reads the title, the
 * create state and the picked names back from the creator. Adding goes through a popup refilled
 * whenever it opens, whose actions click menu items supplied by the creator; removing goes by the
 * listed names. FCreator can become null through ReleaseObject while the panel lives on, so code
 * that uses it tests it first.
 */
#include "crossnet/entities/ui/CNCurveSelectFrame.h"

#include <string>
#include <vector>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

TCNCurveSelectFrame::TCNCurveSelectFrame(TGeoCNCurveSelector* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CNCurveSelectFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Title = AddEntityCaptionRow(this, Layout);

  SelectGroup = new QGroupBox("Select Crossnet Curves", this);
  auto* GroupLayout = new QVBoxLayout(SelectGroup);
  auto* Buttons = new QHBoxLayout();
  AddButton = new QPushButton("Add", SelectGroup);
  AddButton->setObjectName("AddButton");
  RemoveButton = new QToolButton(SelectGroup);
  RemoveButton->setObjectName("RemoveButton");
  RemoveButton->setText(QString::fromUtf8("\u2715"));
  RemoveButton->setToolTip("Remove the selected curves");
  Buttons->addWidget(AddButton);
  Buttons->addWidget(RemoveButton);
  Buttons->addStretch();
  GroupLayout->addLayout(Buttons);
  ListBox1 = new QListWidget(SelectGroup);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBox1->setMinimumHeight(90);
  GroupLayout->addWidget(ListBox1, 1);
  CreateButton = new QPushButton(SelectGroup);
  CreateButton->setObjectName("CreateButton");
  CancelButton = new QPushButton("Cancel", SelectGroup);
  CancelButton->setObjectName("CancelButton");
  GroupLayout->addWidget(CreateButton);
  GroupLayout->addWidget(CancelButton);
  Layout->addWidget(SelectGroup, 1);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");

  // Filling on aboutToShow instead of once at construction lets the menu offer what the creator
  // has available at the moment it opens.
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { FillPopup(); });
  connect(AddButton, &QPushButton::clicked, this, [this] {
    // Beside the button, overlapping its lower right corner a little.
    PopupMenu1->popup(AddButton->mapToGlobal(QPoint(AddButton->width() + 2, AddButton->height() - 2)));
  });
  connect(ListBox1, &QListWidget::itemSelectionChanged, this,
          [this] { RemoveButton->setEnabled(!ListBox1->selectedItems().isEmpty()); });
  connect(RemoveButton, &QToolButton::clicked, this, [this] { RemoveChosen(); });
  connect(CreateButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateEntity();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->ResetOperation(dfrDefault);
  });
  // Must stay last: it writes into Title, CreateButton and ListBox1, and CreateButton has no
  // caption until then.
  UpdateFrame();
}

TCNCurveSelectFrame::~TCNCurveSelectFrame() {
  // After ReleaseObject the pointer is null and the creator is not called; otherwise it is told
  // that this frame is going away.
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TCNCurveSelectFrame::FillPopup() {
  // The old actions go first because their lambdas hold raw pointers into the FAvailable tree,
  // which is replaced below.
  PopupMenu1->clear();
  if (FCreator == nullptr) return;
  FAvailable = std::make_unique<TGMenuItem>("", FCreator->Owner(), nullptr);
  FCreator->EnumerateAvailable(*FAvailable);
  for (int I = 0; I < FAvailable->Count(); ++I) {
    TGMenuItem* Item = FAvailable->Items(I);
    if (Item->Caption == "-")
      PopupMenu1->addSeparator();
    else
      // The picked set changes the panel through the creator's UpdateFrame.
      PopupMenu1->addAction(QString::fromStdString(Item->Caption), this, [Item] { Item->Click(); });
  }
}

void TCNCurveSelectFrame::RemoveChosen() {
  if (FCreator == nullptr) return;
  // Names first: every removal refreshes the list this reads from.
  std::vector<std::string> Names;
  for (QListWidgetItem* Item : ListBox1->selectedItems()) Names.push_back(Item->text().toStdString());
  // The listed text doubles as the key, so what EnumerateSelection puts in Text has to be the name
  // RemoveGeometry looks for.
  for (const std::string& Name : Names) FCreator->RemoveGeometry(Name);
  FCreator->RedrawList();
  UpdateFrame();
}

void TCNCurveSelectFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  Title->setText(QString::fromStdString(FCreator->FrameTitle()));
  CreateButton->setText(QString::fromStdString(FCreator->CreateCaption()));
  CreateButton->setEnabled(FCreator->CanCreate());
  TGeometryEnumerationItems Items;
  FCreator->EnumerateSelection(Items);
  ListBox1->clear();
  for (const auto& Item : Items) ListBox1->addItem(QString::fromStdString(Item.Text));
  // The rebuilt list has nothing selected; the button comes back through itemSelectionChanged once
  // an entry is chosen.
  RemoveButton->setEnabled(false);
}

void RegisterCNCurveSelectFrame() {
  RegisterEditFrameFactory("TCNCurveSelectFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             // The panel only serves curve-picking creators; any other asker gets none.
                             auto* Creator = dynamic_cast<TGeoCNCurveSelector*>(&AObject);
                             if (Creator == nullptr) return nullptr;
                             // The cast from void* is unchecked, so the owner must have been
                             // passed as a QWidget pointer, not as a pointer to another base or
                             // derived type. Null gives a panel without a parent.
                             return new TCNCurveSelectFrame(Creator, static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
