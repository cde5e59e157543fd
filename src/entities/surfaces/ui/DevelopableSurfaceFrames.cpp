/*
 * Connects two panels to the developable surface: one edits an existing entity, the other picks
 * the two curves for a new one. In the edit panel a handler changes the entity and then calls
 * UpdateFrame, which reads everything back, as one option can enable or disable another. In the
 * creating panel the curves come from the boxes or from picking, and the widgets are locked while
 * a pick is running. The analysis window is reached only through a hook, so this code doesn't
 * depend on that window.
 */
#include "entities/surfaces/ui/DevelopableSurfaceFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "entities/surfaces/ui/ReferencedSurfaceFrames.h"
#include "entities/surfaces/ui/SurfaceFrameParts.h"
#include "model/GeometryList.h"
#include "model/ui/EntityCaption.h"

namespace hulvane {

// Returns a reference to a single function object, so the same call serves to install the hook,
// test it and run it. It is created on first use and stays empty until something is assigned,
// hence the test before each run.
std::function<void(TDevelopableSurface&)>& DevelopableSurfaceAnalysisHook() {
  static std::function<void(TDevelopableSurface&)> Hook;
  return Hook;
}

// ---------------------------------------------------------------------------------------------
// TDevelopableSurfaceFrame

TDevelopableSurfaceFrame::TDevelopableSurfaceFrame(TGeoDevelopableSurface* AEntity, QWidget* AParent)
    : QWidget(AParent), FEntity(AEntity) {
  setObjectName("DevelopableSurfaceFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Developable Surface");
  NameGroup = new TSurfaceNameGroup(this, false);
  NameGroup->Bind(FEntity);
  Layout->addWidget(NameGroup);

  CurvesGroup = AddTwoCurvesGroup(this, Layout, ComboBox1, ComboBox2);

  ViewGroup = AddViewOptionsGroup(this, Layout,
                                  {{"Contours", &ContoursBox},
                                   {"Rulings", &RulingsBox},
                                   {"Outline", &OutlineBox},
                                   {"Mirrored", &MirroredBox},
                                   {"Shade Developability", &ShadeBox}},
                                  ContoursButton);

  DebugGroup = new QGroupBox("Debug", this);
  auto* DebugLayout = new QVBoxLayout(DebugGroup);
  AnalyseButton = new QPushButton("Analyse Surface Construction", DebugGroup);
  AnalyseButton->setObjectName("AnalyseButton");
  DebugLayout->addWidget(AnalyseButton);
  Layout->addWidget(DebugGroup);
  Layout->addStretch();

  auto Chosen = [this](int AIndex) {
    return [this, AIndex](const QString& Name) {
      // The curve is passed on by name, not by row. UpdateFrame then fills both boxes again, so
      // each shows the entity's own lists and curves after the change.
      if (FUpdating || FEntity == nullptr) return;
      FEntity->ChooseCurve(AIndex, Name.toStdString());
      UpdateFrame();
    };
  };
  connect(ComboBox1, &QComboBox::textActivated, this, Chosen(1));
  connect(ComboBox2, &QComboBox::textActivated, this, Chosen(2));
  connect(ContoursButton, &QPushButton::clicked, this, [this] {
    // The setup gets a function instead of the pointer, so it reads FEntity at the moment it asks
    // and sees null if ReleaseObject has run by then.
    if (RunContourSetup([this]() -> TGeometry* { return FEntity; }, ContoursBox)) UpdateFrame();
  });
  connect(ContoursBox, &QCheckBox::clicked, this, [this](bool On) {
    if (FUpdating || FEntity == nullptr) return;
    SwitchContours(FEntity, On);
    // Contours decide whether OutlineBox is enabled, so the boxes are refreshed after the switch;
    // RulingsBox needs the same for OutlineBox and ShadeBox.
    UpdateFrame();
  });
  connect(RulingsBox, &QCheckBox::clicked, this, [this](bool On) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->SetDrawParameters(On);
    UpdateFrame();
  });
  connect(OutlineBox, &QCheckBox::clicked, this, [this](bool On) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->SetDrawOutline(On);
    UpdateFrame();
  });
  connect(MirroredBox, &QCheckBox::clicked, this, [this](bool On) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->SetMirrored(On);
    UpdateFrame();
  });
  connect(ShadeBox, &QCheckBox::clicked, this, [this](bool On) {
    if (FUpdating || FEntity == nullptr) return;
    FEntity->SetShadeDevelopability(On);
    UpdateFrame();
  });
  connect(AnalyseButton, &QPushButton::clicked, this, [this] {
    if (FEntity == nullptr || !DevelopableSurfaceAnalysisHook()) return;
    // The update comes before Surface() is fetched, so the analysis gets the updated surface. A
    // null result opens nothing.
    FEntity->Update(true);
    if (TDevelopableSurface* Surface = FEntity->Surface()) DevelopableSurfaceAnalysisHook()(*Surface);
  });
  UpdateFrame();
}

TDevelopableSurfaceFrame::~TDevelopableSurfaceFrame() {
  if (FEntity != nullptr) FEntity->FrameDestroyed(this);
}

void TDevelopableSurfaceFrame::ReleaseObject() {
  // The view options are plain check boxes whose handlers test FEntity at each click, so the name
  // group is the only part to unbind.
  FEntity = nullptr;
  NameGroup->Bind(nullptr);
}

void TDevelopableSurfaceFrame::UpdateFrame() {
  if (FEntity == nullptr) return;
  FUpdating = true;
  NameGroup->UpdateGroup();
  // Rebuilds a box and selects the current curve by its name. With the items "A" and "B" and a
  // current curve "B", findText gives 1; with no curve, or a name not in the list, the index is -1
  // and nothing is selected.
  auto Fill = [](QComboBox* ABox, const std::vector<std::string>& AItems, TGeometry* ACurrent) {
    ABox->clear();
    for (const std::string& Item : AItems) ABox->addItem(QString::fromStdString(Item));
    ABox->setCurrentIndex(
        ACurrent ? ABox->findText(QString::fromStdString(ACurrent->GetName()), Qt::MatchFixedString) : -1);
  };
  Fill(ComboBox1, FEntity->EnumerateCurve1(), FEntity->Curve1().Geometry());
  Fill(ComboBox2, FEntity->EnumerateCurve2(), FEntity->Curve2().Geometry());
  ContoursBox->setChecked(FEntity->DrawContours());
  RulingsBox->setChecked(FEntity->DrawParameters());
  OutlineBox->setChecked(FEntity->DrawOutline() || FEntity->GetCanDrawOutline());
  // Can be changed only with contours on and rulings off; with both on, the box is grey.
  OutlineBox->setEnabled(FEntity->DrawContours() && !FEntity->DrawParameters());
  MirroredBox->setChecked(FEntity->Mirrored());
  ShadeBox->setChecked(FEntity->ShadeDevelopability());
  ShadeBox->setEnabled(FEntity->DrawParameters());
  // An empty std::function converts to false, so the button stays off until an analysis window has
  // been registered.
  AnalyseButton->setEnabled(static_cast<bool>(DevelopableSurfaceAnalysisHook()));
  FUpdating = false;
}

// ---------------------------------------------------------------------------------------------
// TCreateDevelopableSurfaceFrame

TCreateDevelopableSurfaceFrame::TCreateDevelopableSurfaceFrame(TGeoCreateDevelopableSurface* ACreator,
                                                               QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CreateDevelopableSurfaceFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  AddEntityCaptionRow(this, Layout)->setText("Create Developable Surface");
  // The two extra arguments ask for a pick button beside each box, which the edit panel leaves
  // out.
  CurvesGroup = AddTwoCurvesGroup(this, Layout, ComboBox1, ComboBox2, &PickButton1, &PickButton2);

  CreateGroup = new QGroupBox("Create Options", this);
  auto* CreateLayout = new QVBoxLayout(CreateGroup);
  CreateButton = new QPushButton("Create Developable Surface", CreateGroup);
  CancelButton = new QPushButton("Cancel", CreateGroup);
  CreateLayout->addWidget(CreateButton);
  CreateLayout->addWidget(CancelButton);
  Layout->addWidget(CreateGroup);
  Layout->addStretch();

  connect(PickButton1, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->SelectCurve1();
  });
  connect(PickButton2, &QToolButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->SelectCurve2();
  });
  auto Chosen = [this](int AIndex) {
    return [this, AIndex](int Row) {
      // A row of -1 means no item, and it must be stopped here because the size test below only
      // checks the upper end.
      if (FUpdating || FCreator == nullptr || Row < 0) return;
      // The candidates are listed again and indexed by row, so the box must show them in the order
      // of EnumerateCurve. With 3 candidates, row 2 takes Items[2], while row 3 passes null as the
      // curve.
      const auto Items = FCreator->EnumerateCurve(AIndex);
      TGeometry* Curve = Row < static_cast<int>(Items.size()) ? Items[Row].second : nullptr;
      if (AIndex == 1)
        FCreator->SetCurve1(Curve);
      else
        FCreator->SetCurve2(Curve);
    };
  };
  connect(ComboBox1, &QComboBox::activated, this, Chosen(1));
  connect(ComboBox2, &QComboBox::activated, this, Chosen(2));
  connect(CreateButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->CreateDynamicSurface();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  UpdateFrame();
}

TCreateDevelopableSurfaceFrame::~TCreateDevelopableSurfaceFrame() {
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

void TCreateDevelopableSurfaceFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  const bool Picking = FCreator->SelectActive();
  // While a curve is being picked, the boxes and pick buttons are locked, so the choice can't
  // change from two sides.
  CurvesGroup->setEnabled(!Picking);
  // Qt keeps a widget disabled once that was set on it directly, even when its parent is enabled
  // again. The loop therefore has to run in both directions, not just for locking.
  for (QWidget* W : std::initializer_list<QWidget*>{ComboBox1, ComboBox2, PickButton1, PickButton2})
    W->setEnabled(!Picking);
  // Creating needs a preview, and is held back during a pick even if one exists.
  CreateButton->setEnabled(!Picking && FCreator->Preview() != nullptr);
  // The boxes keep their old contents during a pick and are filled at the next update after it.
  if (Picking) return;
  FUpdating = true;
  for (int I : {1, 2}) {
    QComboBox* Box = I == 1 ? ComboBox1 : ComboBox2;
    FillCandidateBox(Box, FCreator->EnumerateCurve(I), I == 1 ? FCreator->Curve1() : FCreator->Curve2());
  }
  FUpdating = false;
}

// Registers both panels under their class names. An object of another type becomes null in the
// dynamic_cast, and UpdateFrame then returns without filling anything.
void RegisterDevelopableSurfaceFrames() {
  RegisterEditFrameFactory("TDevelopableSurfaceFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TDevelopableSurfaceFrame(dynamic_cast<TGeoDevelopableSurface*>(&AObject),
                                                                 static_cast<QWidget*>(AOwner));
                           });
  RegisterEditFrameFactory("TCreateDevelopableSurfaceFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             return new TCreateDevelopableSurfaceFrame(
                                 dynamic_cast<TGeoCreateDevelopableSurface*>(&AObject), static_cast<QWidget*>(AOwner));
                           });
}

} // namespace hulvane
