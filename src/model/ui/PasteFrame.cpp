/*
 * Builds the paste panel and keeps it in step with a TGeoPaste. Clicks travel from a button's
 * handler to the operation, while UpdateFrame travels the other way and reads the offered kinds,
 * the chosen kind and the plane back into the widgets. Both directions share FCreator, which
 * ReleaseObject sets to null, so it is tested before each use. A factory registered under the
 * frame's class name creates the panel for a given object and owner.
 */
#include "model/ui/PasteFrame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/ui/ZtControls.h"
#include "model/operations/GeoPaste.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

namespace {

// Radio buttons with the same parent exclude one another, so passing the group box as parent keeps
// the choice of kind independent of the choice of plane.
QRadioButton* AddPasteRadio(QGroupBox* Group, QBoxLayout* Layout, const char* Caption, const char* Name) {
  auto* Button = new QRadioButton(Caption, Group);
  Button->setObjectName(Name);
  Layout->addWidget(Button);
  return Button;
}

} // namespace

// ACreator may be null: the panel is still built, but its handlers do nothing and UpdateFrame
// disables the choices that depend on the operation. The widgets must all exist before the closing
// UpdateFrame, which uses them without null tests.
TPasteFrame::TPasteFrame(TGeoPaste* ACreator, QWidget* AParent) : TZtFrame(AParent), FCreator(ACreator) {
  setObjectName("PasteFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);

  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("Paste Geometry");

  GroupBox1 = new QGroupBox("Geometry to Paste", this);
  auto* KindLayout = new QVBoxLayout(GroupBox1);
  RadioButton1 = AddPasteRadio(GroupBox1, KindLayout, "Point Cloud", "RadioButton1");
  RadioButton2 = AddPasteRadio(GroupBox1, KindLayout, "Polylines", "RadioButton2");
  RadioButton3 = AddPasteRadio(GroupBox1, KindLayout, "Polyline List", "RadioButton3");
  RadioButton4 = AddPasteRadio(GroupBox1, KindLayout, "BSplines", "RadioButton4");
  RadioButton5 = AddPasteRadio(GroupBox1, KindLayout, "Mesh", "RadioButton5");
  RadioButton6 = AddPasteRadio(GroupBox1, KindLayout, "BSpline Surface", "RadioButton6");
  Layout->addWidget(GroupBox1);

  // The letters name the axis left out of the plane: X stands for opYZ, Y for opZX and Z for opXY.
  // The click handlers and UpdateFrame must keep to the same pairing.
  GroupBox2 = new QGroupBox("Two Dimensional Plane", this);
  auto* PlaneLayout = new QHBoxLayout(GroupBox2);
  RadioButton7 = AddPasteRadio(GroupBox2, PlaneLayout, "X", "RadioButton7");
  RadioButton8 = AddPasteRadio(GroupBox2, PlaneLayout, "Y", "RadioButton8");
  RadioButton9 = AddPasteRadio(GroupBox2, PlaneLayout, "Z", "RadioButton9");
  PlaneLayout->addStretch();
  Layout->addWidget(GroupBox2);

  GroupBox3 = new QGroupBox("Paste Geometry", this);
  auto* ButtonLayout = new QHBoxLayout(GroupBox3);
  Button1 = new QPushButton("Paste Geometry", GroupBox3);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton("Cancel", GroupBox3);
  Button2->setObjectName("Button2");
  ButtonLayout->addWidget(Button1);
  ButtonLayout->addWidget(Button2);
  Layout->addWidget(GroupBox3);
  Layout->addStretch();

  // Only the user's clicks: marks set by UpdateFrame must not write back.
  QObject::connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
  QObject::connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
  QObject::connect(RadioButton3, &QRadioButton::clicked, this, [this] { RadioButton3Click(); });
  QObject::connect(RadioButton4, &QRadioButton::clicked, this, [this] { RadioButton4Click(); });
  QObject::connect(RadioButton5, &QRadioButton::clicked, this, [this] { RadioButton5Click(); });
  QObject::connect(RadioButton6, &QRadioButton::clicked, this, [this] { RadioButton6Click(); });
  QObject::connect(RadioButton7, &QRadioButton::clicked, this, [this] { RadioButton7Click(); });
  QObject::connect(RadioButton8, &QRadioButton::clicked, this, [this] { RadioButton8Click(); });
  QObject::connect(RadioButton9, &QRadioButton::clicked, this, [this] { RadioButton9Click(); });
  QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  QObject::connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  UpdateFrame();
}

// Tells the operation that its panel is gone. After ReleaseObject the pointer is null and no call
// is made, so an operation that goes first must have called ReleaseObject.
TPasteFrame::~TPasteFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Reads everything from the operation and keeps no copy. Without one it falls back to an empty set
// of kinds, gtNone and opXYZ; none of these matches a button, so no kind or plane is marked and
// pasting is disabled.
void TPasteFrame::UpdateFrame() {
  const TClipboardGeometryTypes Types = FCreator != nullptr ? FCreator->GeometryTypes() : TClipboardGeometryTypes{};
  const TClipboardGeometryType Type = FCreator != nullptr ? FCreator->GeometryType() : gtNone;
  const struct {
    QRadioButton* Button;
    TClipboardGeometryType Kind;
  } Kinds[] = {{RadioButton1, gtPoints}, {RadioButton2, gtPolyline}, {RadioButton3, gtPolylineList},
               {RadioButton4, gtBSplines}, {RadioButton5, gtMesh},   {RadioButton6, gtBSplineSurface}};
  // Offered and chosen are tested separately. If only gtPoints and gtMesh are offered and gtMesh
  // is chosen, RadioButton1 and RadioButton5 are enabled and only RadioButton5 is marked.
  for (const auto& K : Kinds) {
    K.Button->setEnabled(Types.Contains(K.Kind));
    SetRadioButtonChecked(K.Button, Type == K.Kind);
  }
  GroupBox2->setEnabled(FCreator != nullptr && FCreator->TwoDimensionalCoordinates());
  const TOrthogonalPlane Plane = FCreator != nullptr ? FCreator->TwoDimensionalPlane() : opXYZ;
  SetRadioButtonChecked(RadioButton7, Plane == opYZ);
  SetRadioButtonChecked(RadioButton8, Plane == opZX);
  SetRadioButtonChecked(RadioButton9, Plane == opXY);
  // Pasting depends on at least one kind being offered, not on one being chosen.
  Button1->setEnabled(!Types.Empty());
}

// These handlers only pass the choice on; none of them calls UpdateFrame, so other widgets change
// only when UpdateFrame is called from elsewhere.
void TPasteFrame::RadioButton1Click() { if (FCreator) FCreator->SetGeometryType(gtPoints); }
void TPasteFrame::RadioButton2Click() { if (FCreator) FCreator->SetGeometryType(gtPolyline); }
void TPasteFrame::RadioButton3Click() { if (FCreator) FCreator->SetGeometryType(gtPolylineList); }
void TPasteFrame::RadioButton4Click() { if (FCreator) FCreator->SetGeometryType(gtBSplines); }
void TPasteFrame::RadioButton5Click() { if (FCreator) FCreator->SetGeometryType(gtMesh); }
void TPasteFrame::RadioButton6Click() { if (FCreator) FCreator->SetGeometryType(gtBSplineSurface); }
void TPasteFrame::RadioButton7Click() { if (FCreator) FCreator->SetTwoDimensionalPlane(opYZ); }
void TPasteFrame::RadioButton8Click() { if (FCreator) FCreator->SetTwoDimensionalPlane(opZX); }
void TPasteFrame::RadioButton9Click() { if (FCreator) FCreator->SetTwoDimensionalPlane(opXY); }
void TPasteFrame::Button1Click() { if (FCreator) FCreator->PasteGeometry(); }
void TPasteFrame::Button2Click() { if (FCreator) FCreator->ResetOperation(dfrDefault); }

void RegisterPasteFrame() {
  // The cast gives null for an object that is not a TGeoPaste, and the frame then comes up without
  // an operation. AOwner must have been converted to void* from a QWidget*, since static_cast
  // cannot adjust a pointer to another base.
  RegisterEditFrameFactory("TPasteFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TPasteFrame(dynamic_cast<TGeoPaste*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
