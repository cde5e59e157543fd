/*
 * Builds the editing panel of a B-spline surface list entity and keeps it in step with that
 * entity. User clicks go straight to the entity's setters, while UpdateFrame copies the entity's
 * state back into the controls with FUpdating set, so that a refresh is not taken for an edit. The
 * registered factory creates the panel for an entity, and the destructor reports the panel's end
 * to it.
 */
#include "entities/surfaces/ui/BSplineSurfaceListFrame.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>

#include "controls/ui/ZtColorPanel.h"
#include "controls/ui/ZtSpin.h"
#include "entities/curves/ui/CurveFrameParts.h"
#include "entities/surfaces/ui/SurfaceFrameParts.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

TBSplineSurfaceListFrame::TBSplineSurfaceListFrame(TGeoBSurfList* ASurface, QWidget* AParent)
    : QWidget(AParent), FSurface(ASurface) {
  setObjectName("BSplineSurfaceListFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  EntityClass = AddEntityCaptionRow(this, Layout);
  EntityClass->setText("BSpline Surface List");

  NameGroup = AddNameColorGroup(this, Layout, ZtEdit1, ZtColorPanel1);

  // Fills the check box pointers through their addresses, so it has to run before the connections
  // below use them.
  ViewGroup = AddViewOptionsGroup(this, Layout,
                                  {{"Surfaces", &SurfacesCheck},
                                   {"Contours", &ContoursCheck},
                                   {"Patch Outlines", &OutlinesCheck},
                                   {"Surface Normals", &NormalsCheck},
                                   {"Mirrored", &MirroredCheck}},
                                  ContoursButton);
  Layout->addStretch(1);

  // Connects to clicked, which Qt emits for user action but not for setChecked, so refreshing a
  // box does not call its setter.
  auto Flag = [this](QCheckBox* Box, std::function<void(TGeoBSurfList&, bool)> Set) {
    connect(Box, &QCheckBox::clicked, this, [this, Set = std::move(Set)](bool On) {
      if (!FUpdating && FSurface != nullptr) Set(*FSurface, On);
    });
  };
  Flag(SurfacesCheck, [](TGeoBSurfList& S, bool On) { S.SetDrawParameters(On); });
  // No contour setup is started from the check box; the button offers it.
  Flag(ContoursCheck, [](TGeoBSurfList& S, bool On) { S.SetDrawContours(On); });
  Flag(OutlinesCheck, [](TGeoBSurfList& S, bool On) { S.SetDrawOutline(On); });
  Flag(NormalsCheck, [](TGeoBSurfList& S, bool On) { S.SetDrawNormal(On); });
  Flag(MirroredCheck, [](TGeoBSurfList& S, bool On) { S.SetMirrored(On); });
  connect(ContoursButton, &QPushButton::clicked, this,
          [this] { RunContourSetup([this]() -> TGeometry* { return FSurface; }, ContoursCheck); });
  // The entity is looked up at the time of an edit; during a refresh the lookup gives nullptr, so
  // the panel's own writes find no entity to change.
  ConnectNameColorGroup(ZtEdit1, ZtColorPanel1, [this]() -> TGeometry* { return FUpdating ? nullptr : FSurface; });
  UpdateFrame();
}

TBSplineSurfaceListFrame::~TBSplineSurfaceListFrame() {
  if (FSurface != nullptr) FSurface->FrameDestroyed(this);
}

void TBSplineSurfaceListFrame::UpdateFrame() {
  if (FSurface == nullptr) return;
  FUpdating = true;
  // An equal name is not written again, which leaves the field undisturbed while it is being
  // edited.
  if (ZtEdit1->text().toStdString() != FSurface->GetName())
    ZtEdit1->setText(QString::fromStdString(FSurface->GetName()));
  ZtColorPanel1->SetColor(FSurface->Color());
  SurfacesCheck->setChecked(FSurface->DrawParameters());
  ContoursCheck->setChecked(FSurface->DrawContours());
  OutlinesCheck->setChecked(FSurface->DrawOutline() || FSurface->GetCanDrawOutline());
  // Outlines can be switched only with contours on and surfaces off; with both on, the box is
  // greyed but still shows its state.
  OutlinesCheck->setEnabled(FSurface->DrawContours() && !FSurface->DrawParameters());
  NormalsCheck->setChecked(FSurface->DrawNormal());
  MirroredCheck->setChecked(FSurface->Mirrored());
  FUpdating = false;
}

void RegisterBSplineSurfaceListFrame() {
  RegisterEditFrameFactory(
      "TBSplineSurfaceListFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
        // An object of another class casts to nullptr, giving a panel whose check boxes and
        // refresh do nothing. AOwner becomes the Qt parent, which deletes the panel with itself.
        return new TBSplineSurfaceListFrame(dynamic_cast<TGeoBSurfList*>(&AObject), static_cast<QWidget*>(AOwner));
      });
}

} // namespace hulvane
