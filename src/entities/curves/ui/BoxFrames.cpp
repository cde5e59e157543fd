/*
 * Builds two panels, one that edits an existing box and one that steers the creation of a new one.
 * Both keep six spin edits in one array, position in 0 to 2 and size in 3 to 5, and the handlers
 * and refreshes rely on that order. A user's change goes straight to the box or creator, and
 * UpdateFrame brings the current values back with FUpdating raised so that they are not sent
 * again. Either object may be released before its panel, after which its pointer is null and the
 * handlers do nothing.
 */
#include "entities/curves/ui/BoxFrames.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "foundation/ui/ZtControls.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// The tag becomes part of the object name, so tag 4 gives ZtSpinEdit4.
TZtSpinEdit* BoxFrameSpin(QWidget* AParent, int ATag) {
  auto* Spin = new TZtSpinEdit(AParent);
  Spin->setObjectName(QString("ZtSpinEdit%1").arg(ATag));
  Spin->SetSpinType(spFloat);
  Spin->SetIncrement(1.0);
  Spin->SetPrecision(3);
  Spin->SetEnableButtons(true);
  return Spin;
}

// Three labelled spin edits in a grid, tags AFirstTag .. AFirstTag + 2.
void BoxFrameSpinRows(QWidget* AGroup, const char* const ACaptions[3], int AFirstTag, TZtSpinEdit** ASpins,
                      QLabel** ALabels) {
  auto* Grid = new QGridLayout(AGroup);
  for (int I = 0; I < 3; ++I) {
    auto* Label = new QLabel(ACaptions[I], AGroup);
    // Writes three consecutive slots from ASpins on. The size group passes SpinEdits + 3 with
    // first tag 4, so ZtSpinEdit4 lands in SpinEdits[3] and the tag stays one above the index.
    ASpins[I] = BoxFrameSpin(AGroup, AFirstTag + I);
    Grid->addWidget(Label, I, 0);
    Grid->addWidget(ASpins[I], I, 1);
    // Labels are handed back on request; the creator panel asks for them because it greys them
    // together with their spin edits.
    if (ALabels != nullptr) ALabels[I] = Label;
  }
  Grid->setColumnStretch(1, 1);
}

const char* const BoxCentreCaptions[3] = {"X:", "Y:", "Z:"};
const char* const BoxSizeCaptions[3] = {"Length:", "Width:", "Height:"};

} // namespace

// ---------------------------------------------------------------------------------------------
// TBoxFrame

TBoxFrame::TBoxFrame(TGeoBox* AEntity, QWidget* AParent) : QWidget(AParent), FEntity(AEntity) {
  setObjectName("BoxFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Box");

  NameGroup = AddNameColorGroup(this, Layout, ZtEdit1, ZtColorPanel1);

  CentreGroup = new QGroupBox("Centre", this);
  BoxFrameSpinRows(CentreGroup, BoxCentreCaptions, 1, SpinEdits, nullptr);
  Layout->addWidget(CentreGroup);
  SizeGroup = new QGroupBox("Size", this);
  BoxFrameSpinRows(SizeGroup, BoxSizeCaptions, 4, SpinEdits + 3, nullptr);
  Layout->addWidget(SizeGroup);
  Layout->addStretch();

  // Null during a refresh or after release, which keeps name and colour changes away from the box.
  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FEntity; });
  // The index is captured by value, so each handler keeps its own. The box counts dimensions from
  // 1: Length sits in slot 3 and is dimension 4.
  for (int I = 0; I < 6; ++I)
    SpinEdits[I]->OnChange = [this, I](QObject*) {
      if (!FUpdating && FEntity != nullptr) FEntity->SetDimension(I + 1, SpinEdits[I]->Value());
    };
  // The handlers are already attached here, and FUpdating keeps this first fill from being written
  // back to the box.
  UpdateFrame();
}

// A box that is still attached must learn that its frame is gone; after a release there is nothing
// left to tell.
TBoxFrame::~TBoxFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TBoxFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  // Compared first so that a refresh during typing does not replace text that is already right.
  if (ZtEdit1->text().toStdString() != FEntity->GetName()) ZtEdit1->setText(QString::fromStdString(FEntity->GetName()));
  ZtColorPanel1->SetColor(FEntity->Color());
  // Uses the same shift by one as the handlers; the two must change together.
  for (int I = 0; I < 6; ++I) SpinEdits[I]->SetValue(FEntity->Dimension(I + 1));
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TBoxCreatorFrame

TBoxCreatorFrame::TBoxCreatorFrame(TGeoBoxCreator* ACreator, QWidget* AParent) : QWidget(AParent), FCreator(ACreator) {
  setObjectName("BoxCreatorFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Create Box");

  OriginGroup = new QGroupBox("World Origin Location", this);
  auto* OriginLayout = new QVBoxLayout(OriginGroup);
  for (int I = 0; I < 6; ++I) {
    OriginButtons[I] = new QRadioButton(BoxCreatorOriginCaption(static_cast<TGeoBoxCreatorOrigin>(I)), OriginGroup);
    OriginButtons[I]->setObjectName(QString("RadioButton%1").arg(I + 1));
    OriginLayout->addWidget(OriginButtons[I]);
    // Qt emits clicked for a user's click but not for setChecked, so selecting a button in
    // UpdateFrame does not come back through here.
    connect(OriginButtons[I], &QRadioButton::clicked, this, [this, I] {
      if (!FUpdating && FCreator != nullptr) FCreator->SetOrigin(static_cast<TGeoBoxCreatorOrigin>(I));
    });
  }
  // The coordinates get a widget of their own, indented below the radio buttons, since they belong
  // to the choice of a given origin.
  auto* Given = new QWidget(OriginGroup);
  BoxFrameSpinRows(Given, BoxCentreCaptions, 1, SpinEdits, CentreLabels);
  Given->layout()->setContentsMargins(20, 0, 0, 0);
  OriginLayout->addWidget(Given);
  Layout->addWidget(OriginGroup);

  SizeGroup = new QGroupBox("Size", this);
  BoxFrameSpinRows(SizeGroup, BoxSizeCaptions, 4, SpinEdits + 3, nullptr);
  Layout->addWidget(SizeGroup);

  OptionsGroup = new QGroupBox("Create Options", this);
  auto* OptionsLayout = new QHBoxLayout(OptionsGroup);
  CreateButton = new QPushButton("Create Box", OptionsGroup);
  CreateButton->setObjectName("CreateButton");
  CancelButton = new QPushButton("Cancel", OptionsGroup);
  CancelButton->setObjectName("CancelButton");
  OptionsLayout->addWidget(CreateButton);
  OptionsLayout->addWidget(CancelButton);
  Layout->addWidget(OptionsGroup);
  Layout->addStretch();

  for (int I = 0; I < 6; ++I)
    SpinEdits[I]->OnChange = [this, I](QObject*) {
      if (FUpdating || FCreator == nullptr) return;
      const double V = SpinEdits[I]->Value();
      // The creator has a setter for each value instead of numbered dimensions, so the slot is
      // translated here; the cases follow the order of Values in UpdateFrame.
      switch (I) {
        case 0: FCreator->SetX(V); break;
        case 1: FCreator->SetY(V); break;
        case 2: FCreator->SetZ(V); break;
        case 3: FCreator->SetLength(V); break;
        case 4: FCreator->SetWidth(V); break;
        default: FCreator->SetHeight(V); break;
      }
    };
  connect(CreateButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateBox();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  UpdateFrame();
}

// Mirrors the box panel: the creator is notified unless it has already let go of this frame.
TBoxCreatorFrame::~TBoxCreatorFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TBoxCreatorFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  FUpdating = true;
  // The panel can be used until the first point is clicked. From then on the three groups are
  // disabled and their contents are not refreshed, so with ClickedCount at 1 the spin edits still
  // show the values from before the click.
  const bool Free = FCreator->ClickedCount() == 0;
  for (QGroupBox* G : {OriginGroup, SizeGroup, OptionsGroup}) G->setEnabled(Free);
  if (Free) {
    OriginButtons[FCreator->Origin()]->setChecked(true);
    // X, Y and Z can be edited just for a given origin. For the other origins they are greyed with
    // their labels but still show the creator's values, while the size stays editable.
    const bool Given = FCreator->Origin() == gcGiven;
    const double Values[6] = {FCreator->X(),      FCreator->Y(),     FCreator->Z(),
                              FCreator->Length(), FCreator->Width(), FCreator->Height()};
    for (int I = 0; I < 6; ++I) SpinEdits[I]->SetValue(Values[I]);
    for (int I = 0; I < 3; ++I) {
      SpinEdits[I]->setEnabled(Given);
      CentreLabels[I]->setEnabled(Given);
    }
  }
  FUpdating = false;
}

// Ties the two frame names to their constructors. As the object is cast dynamically, one of the
// wrong kind yields a panel with a null pointer, whose UpdateFrame returns at once. The owner has
// to be a QWidget pointer passed as void*.
void RegisterBoxFrames() {
  RegisterEditFrameFactory("TBoxFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TBoxFrame(dynamic_cast<TGeoBox*>(&AObject), static_cast<QWidget*>(AOwner));
  });
  RegisterEditFrameFactory("TBoxCreatorFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TBoxCreatorFrame(dynamic_cast<TGeoBoxCreator*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
