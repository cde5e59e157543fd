/*
 * Builds the side panel of the move operation and registers the edit frames of the four transform
 * operations. The panel edits three vectors of a TGeoMoveGeometry (translation, source and
 * destination) and its array settings. Each edit goes through Act, which changes the modifier and
 * then calls UpdateFrame to show its new state in the whole panel. FUpdating is set during that
 * refresh, so the edits' change callbacks do not write the shown values back. The modifier holds
 * the state, and the frame keeps only a pointer that ReleaseObject clears.
 */
#include "model/ui/MoveFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtSpin.h"
#include "model/transforms/GeoMirrorGeometry.h"
#include "model/transforms/GeoMoveGeometry.h"
#include "model/transforms/GeoRotateGeometry.h"
#include "model/transforms/GeoScaleGeometry.h"
#include "model/ui/MirrorFrame.h"
#include "model/ui/RotateFrame.h"
#include "model/ui/ScaleFrame.h"
#include "model/ui/TransformFrameParts.h"

namespace hulvane {

namespace {

// Reads three edits as one vector, the counterpart of ShowVector; both must be given the edits in
// the order X, Y, Z.
TMVector SpinVector(TZtSpinEdit* X, TZtSpinEdit* Y, TZtSpinEdit* Z) { return {X->Value(), Y->Value(), Z->Value()}; }

void ShowVector(const TMVector& V, TZtSpinEdit* X, TZtSpinEdit* Y, TZtSpinEdit* Z) {
  X->SetValue(V.X);
  Y->SetValue(V.Y);
  Z->SetValue(V.Z);
}

} // namespace

TMoveFrame::TMoveFrame(TGeoMoveGeometry* AModifier, QWidget* AParent) : TZtFrame(AParent), FModifier(AModifier) {
  setObjectName("MoveFrame");
  // The groups remember their collapsed states per frame, not per hosting window.
  setProperty("ztGroupBoxOwner", true);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4 + ZtFrameBarWidth, 4);
  EntityClass = AddOperationCaption(this, Layout, "Move Geometry");

  // Reused for the four groups: each AddTransformGroup call points it at the new group's layout,
  // so rows go to the group created last.
  QGridLayout* Grid = nullptr;
  TranslationGroup = AddTransformGroup(this, Layout, "Translation", "TranslationGroup", gsExpanded, Grid);
  ZtSpinEdit3 = AddCoordinateRow(Grid, 0, "X (Length):", "ZtSpinEdit3", "SpeedButton10", &SpeedButton10);
  ZtSpinEdit4 = AddCoordinateRow(Grid, 1, "Y (Breadth):", "ZtSpinEdit4", "SpeedButton11", &SpeedButton11);
  ZtSpinEdit5 = AddCoordinateRow(Grid, 2, "Z (Depth):", "ZtSpinEdit5", "SpeedButton12", &SpeedButton12);
  SpeedButton7 = AddWideButton(Grid, 3, "Translate Selection", "SpeedButton7");
  SpeedButton8 = AddWideButton(Grid, 4, "Copy and Translate Selection", "SpeedButton8");
  SpeedButton2 = AddWideButton(Grid, 5, "Cancel", "SpeedButton2");

  OriginGroup = AddTransformGroup(this, Layout, "Translation Origin", "OriginGroup", gsCollapsed, Grid);
  ZtSpinEdit1 = AddCoordinateRow(Grid, 0, "X:", "ZtSpinEdit1", "SpeedButton16", &SpeedButton16);
  ZtSpinEdit2 = AddCoordinateRow(Grid, 1, "Y:", "ZtSpinEdit2", "SpeedButton4", &SpeedButton4);
  ZtSpinEdit6 = AddCoordinateRow(Grid, 2, "Z:", "ZtSpinEdit6", "SpeedButton5", &SpeedButton5);
  SpeedButton13 = AddWideButton(Grid, 3, "Move to World Origin", "SpeedButton13");
  SpeedButton14 = AddWideButton(Grid, 4, "Move to Entities Centre", "SpeedButton14");

  ArrayGroup = AddTransformGroup(this, Layout, "Translation Array", "ArrayGroup", gsCollapsed, Grid);
  CheckBox1 = new QCheckBox("Enable Array Translation", ArrayGroup);
  CheckBox1->setObjectName("CheckBox1");
  Grid->addWidget(CheckBox1, 0, 0, 1, 3);
  ZtSpinEdit7 = AddCoordinateRow(Grid, 1, "Repeats:", "ZtSpinEdit7");
  // The repeat count is a whole number from 2 to 100. The edit and its button start disabled, and
  // UpdateFrame enables them while the modifier is arraying.
  ZtSpinEdit7->SetSpinType(spInteger);
  ZtSpinEdit7->SetMinValue(2);
  ZtSpinEdit7->SetMaxValue(100);
  ZtSpinEdit7->SetIncrement(1);
  ZtSpinEdit7->SetValueI(2);
  ZtSpinEdit7->SetPixelPerInc(5);
  ZtSpinEdit7->setEnabled(false);
  SpeedButton1 = AddWideButton(Grid, 2, "Array Selection", "SpeedButton1");
  SpeedButton1->setEnabled(false);

  DestinationGroup = AddTransformGroup(this, Layout, "Translation Destination", "DestinationGroup", gsCollapsed, Grid);
  ZtSpinEdit8 = AddCoordinateRow(Grid, 0, "X:", "ZtSpinEdit8", "SpeedButton3", &SpeedButton3);
  ZtSpinEdit9 = AddCoordinateRow(Grid, 1, "Y:", "ZtSpinEdit9", "SpeedButton6", &SpeedButton6);
  ZtSpinEdit10 = AddCoordinateRow(Grid, 2, "Z:", "ZtSpinEdit10", "SpeedButton9", &SpeedButton9);
  Layout->addStretch();

  // The three edits of a vector share one handler, which reads the whole vector, so it does not
  // matter which of them changed.
  for (TZtSpinEdit* S : {ZtSpinEdit3, ZtSpinEdit4, ZtSpinEdit5}) S->OnChange = [this](QObject*) { ZtSpinEdit3Change(); };
  for (TZtSpinEdit* S : {ZtSpinEdit1, ZtSpinEdit2, ZtSpinEdit6}) S->OnChange = [this](QObject*) { ZtSpinEdit1Change(); };
  for (TZtSpinEdit* S : {ZtSpinEdit8, ZtSpinEdit9, ZtSpinEdit10}) S->OnChange = [this](QObject*) { ZtSpinEdit8Change(); };

  // "Zero" buttons: one component of the translation, origin or destination.
  auto ZeroTranslation = [this](int Axis) {
    // Returns the click handler for one axis. Axis is captured by value because the outer call has
    // ended long before the click. With a translation of (4, 5, 6), axis 1 gives (4, 0, 6).
    return [this, Axis] {
      Act([Axis](TGeoMoveGeometry& M) {
        TMVector V = M.Translation();
        (Axis == 0 ? V.X : Axis == 1 ? V.Y : V.Z) = 0;
        M.SetTranslation(V);
      });
    };
  };
  // The same for the origin group, whose edits show the modifier's Source.
  auto ZeroSource = [this](int Axis) {
    return [this, Axis] {
      Act([Axis](TGeoMoveGeometry& M) {
        TMVector V = M.Source();
        (Axis == 0 ? V.X : Axis == 1 ? V.Y : V.Z) = 0;
        M.SetSource(V);
      });
    };
  };
  auto ZeroDestination = [this](int Axis) {
    return [this, Axis] {
      Act([Axis](TGeoMoveGeometry& M) {
        TMVector V = M.Destination();
        (Axis == 0 ? V.X : Axis == 1 ? V.Y : V.Z) = 0;
        M.SetDestination(V);
      });
    };
  };
  // The button numbers do not follow the axes, so check each pairing against the rows above: the
  // origin's X, Y and Z, for instance, belong to SpeedButton16, SpeedButton4 and SpeedButton5.
  QObject::connect(SpeedButton10, &QPushButton::clicked, this, ZeroTranslation(0));
  QObject::connect(SpeedButton11, &QPushButton::clicked, this, ZeroTranslation(1));
  QObject::connect(SpeedButton12, &QPushButton::clicked, this, ZeroTranslation(2));
  QObject::connect(SpeedButton16, &QPushButton::clicked, this, ZeroSource(0));
  QObject::connect(SpeedButton4, &QPushButton::clicked, this, ZeroSource(1));
  QObject::connect(SpeedButton5, &QPushButton::clicked, this, ZeroSource(2));
  QObject::connect(SpeedButton3, &QPushButton::clicked, this, ZeroDestination(0));
  QObject::connect(SpeedButton6, &QPushButton::clicked, this, ZeroDestination(1));
  QObject::connect(SpeedButton9, &QPushButton::clicked, this, ZeroDestination(2));

  // Applying, copying, arraying and cancelling go straight to the modifier and do not refresh the
  // frame from here, unlike the edits that pass through Act.
  QObject::connect(SpeedButton7, &QPushButton::clicked, this, [this] {
    if (FModifier != nullptr) FModifier->ApplyTransform();
  });
  QObject::connect(SpeedButton8, &QPushButton::clicked, this, [this] {
    if (FModifier != nullptr) FModifier->ApplyTransformAndCopy();
  });
  QObject::connect(SpeedButton2, &QPushButton::clicked, this, [this] {
    if (FModifier != nullptr) FModifier->ResetOperation(dfrFinish);
  });
  QObject::connect(SpeedButton13, &QPushButton::clicked, this,
                   [this] { Act([](TGeoMoveGeometry& M) { M.MoveToWorldOrigin(); }); });
  QObject::connect(SpeedButton14, &QPushButton::clicked, this,
                   [this] { Act([](TGeoMoveGeometry& M) { M.MoveToEntitiesCentre(); }); });
  // toggled also fires when UpdateFrame calls setChecked, so the FUpdating test is needed here;
  // the clicked handlers above do without it.
  QObject::connect(CheckBox1, &QCheckBox::toggled, this, [this](bool On) {
    if (!FUpdating) Act([On](TGeoMoveGeometry& M) { M.SetArraying(On); });
  });
  ZtSpinEdit7->OnChange = [this](QObject*) {
    // Reads the edit when the change arrives, before the refresh in Act overwrites it with the
    // modifier's count.
    if (!FUpdating) Act([this](TGeoMoveGeometry& M) { M.SetArrayCount(ZtSpinEdit7->ValueI()); });
  };
  QObject::connect(SpeedButton1, &QPushButton::clicked, this, [this] {
    if (FModifier != nullptr) FModifier->ApplyTransformAndArray();
  });
  UpdateFrame();
}

// Tells a modifier that is still attached that this frame is gone; after ReleaseObject there is
// nobody to tell.
TMoveFrame::~TMoveFrame() {
  if (FModifier != nullptr) FModifier->FrameDestroyed(this);
}

// The common path of the edits: without a modifier nothing happens, otherwise the change is made
// and the panel reloaded. The refresh tests FModifier again, in case the action released it.
template <class TAction> void TMoveFrame::Act(TAction Action) {
  if (FModifier == nullptr) return;
  Action(*FModifier);
  UpdateFrame();
}

void TMoveFrame::ZtSpinEdit3Change() {
  if (FUpdating) return;
  // The vector is copied before Act runs, because the refresh that follows rewrites these same
  // edits.
  const TMVector V = SpinVector(ZtSpinEdit3, ZtSpinEdit4, ZtSpinEdit5);
  Act([V](TGeoMoveGeometry& M) { M.SetTranslation(V); });
}

// Edits 1, 2 and 6 form the origin; the numbering is not consecutive, so keep this order in step
// with the ShowVector call in UpdateFrame.
void TMoveFrame::ZtSpinEdit1Change() {
  if (FUpdating) return;
  const TMVector V = SpinVector(ZtSpinEdit1, ZtSpinEdit2, ZtSpinEdit6);
  Act([V](TGeoMoveGeometry& M) { M.SetSource(V); });
}

// The destination is handed over as typed; how it relates to source and translation is left to the
// modifier, and the refresh shows the outcome.
void TMoveFrame::ZtSpinEdit8Change() {
  if (FUpdating) return;
  const TMVector V = SpinVector(ZtSpinEdit8, ZtSpinEdit9, ZtSpinEdit10);
  Act([V](TGeoMoveGeometry& M) { M.SetDestination(V); });
}

// Reloads the three vectors together, so that a setter which also adjusts the other vectors is
// shown at once. FUpdating must be set before the first SetValue and cleared after the last
// control is written.
void TMoveFrame::UpdateFrame() {
  if (FModifier == nullptr) return;
  FUpdating = true;
  ShowVector(FModifier->Source(), ZtSpinEdit1, ZtSpinEdit2, ZtSpinEdit6);
  ShowVector(FModifier->Translation(), ZtSpinEdit3, ZtSpinEdit4, ZtSpinEdit5);
  ShowVector(FModifier->Destination(), ZtSpinEdit8, ZtSpinEdit9, ZtSpinEdit10);
  CheckBox1->setChecked(FModifier->Arraying());
  ZtSpinEdit7->SetValueI(FModifier->ArrayCount());
  // The count stays visible while arraying is off, but it can be edited and applied only while it
  // is on.
  ZtSpinEdit7->setEnabled(FModifier->Arraying());
  SpeedButton1->setEnabled(FModifier->Arraying());
  FUpdating = false;
}

// Each factory casts the object to its own operation class and returns null for another kind, so
// these frames are created only with a modifier. AOwner must have been turned into void* from a
// QWidget pointer, because static_cast cannot adjust the address of a different base.
void RegisterTransformFrames() {
  RegisterEditFrameFactory("TMoveFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    auto* Operation = dynamic_cast<TGeoMoveGeometry*>(&AObject);
    return Operation != nullptr ? new TMoveFrame(Operation, static_cast<QWidget*>(AOwner)) : nullptr;
  });
  RegisterEditFrameFactory("TScaleFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    auto* Operation = dynamic_cast<TGeoScaleGeometry*>(&AObject);
    return Operation != nullptr ? new TScaleFrame(Operation, static_cast<QWidget*>(AOwner)) : nullptr;
  });
  RegisterEditFrameFactory("TRotateFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    auto* Operation = dynamic_cast<TGeoRotateGeometry*>(&AObject);
    return Operation != nullptr ? new TRotateFrame(Operation, static_cast<QWidget*>(AOwner)) : nullptr;
  });
  RegisterEditFrameFactory("TMirrorFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    auto* Operation = dynamic_cast<TGeoMirrorGeometry*>(&AObject);
    return Operation != nullptr ? new TMirrorFrame(Operation, static_cast<QWidget*>(AOwner)) : nullptr;
  });
}

} // namespace hulvane
