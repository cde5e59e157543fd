/*
 * Builds the Qt side panel of the Crossnet operation and keeps it in step with a
 * TCFTTransformationPanelState. A widget's signal changes the panel state, either directly for
 * values still being edited or through Act for changes to the transformation, and the Show methods
 * and UpdateFrame then write the state back into the widgets. FUpdating is set during that
 * writing, so the handlers ignore changes the frame makes itself. The operation is held by a plain
 * pointer that ReleaseObject clears; from then on the handlers that need it do nothing.
 */
#include "transform/crossnet/ui/CFTTransformationFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <tuple>
#include <variant>

#include "controls/ui/Command.h"
#include "controls/ui/ZtGroupBox.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtSpin.h"
#include "foundation/ui/ZtExceptionHandling.h"
#include "model/ui/TransformFrameParts.h"
#include "transform/crossnet/CFTTransformationPanel.h"
#include "transform/crossnet/GeoCFTTransformation.h"

namespace hulvane {

namespace {

// Puts a float spin box into columns 1 and 2 of the row, with a label in column 0. An empty Label
// creates none and leaves ALabel unwritten, which frees column 0 for a check box or radio button.
TZtSpinEdit* AddValue(QGridLayout* Grid, int Row, const QString& Label, const QString& Name, int Precision,
                      double Increment, QLabel** ALabel = nullptr) {
  QWidget* Parent = Grid->parentWidget();
  auto* Spin = new TZtSpinEdit(Parent);
  Spin->setObjectName(Name);
  Spin->SetSpinType(spFloat);
  Spin->SetPrecision(Precision);
  Spin->SetIncrement(Increment);
  Spin->SetAutoSelect(true);
  Spin->SetChangedColor(clLime);
  if (!Label.isEmpty()) {
    auto* L = new QLabel(Label, Parent);
    Grid->addWidget(L, Row, 0);
    if (ALabel != nullptr) *ALabel = L;
  }
  Grid->addWidget(Spin, Row, 1, 1, 2);
  return Spin;
}

// The check box takes the label's place in column 0, so AddValue gets an empty label. The object
// names derive from Name: "LCB" gives "LCBBox" and "LCBEdit".
QCheckBox* AddBoxValue(QGridLayout* Grid, int Row, const QString& Label, const QString& Name, TZtSpinEdit** AEdit) {
  QWidget* Parent = Grid->parentWidget();
  auto* Box = new QCheckBox(Label, Parent);
  Box->setObjectName(Name + "Box");
  Grid->addWidget(Box, Row, 0);
  *AEdit = AddValue(Grid, Row, {}, Name + "Edit", 3, 0.1);
  return Box;
}

QRadioButton* AddRadio(QGridLayout* Grid, int Row, const QString& Caption, const QString& Name) {
  auto* R = new QRadioButton(Caption, Grid->parentWidget());
  R->setObjectName(Name);
  // Qt would otherwise treat all radio buttons of one parent as a single exclusive set, and the
  // two ends rules share their group with the three deck rules. Exclusivity is therefore made by
  // UpdateFrame, which sets each button from the state. A click on a checked button unchecks it
  // for a moment, until that update.
  R->setAutoExclusive(false);
  Grid->addWidget(R, Row, 0, 1, 3);
  return R;
}

// Text is read up to the first character that does not fit a number: "12.5 m" gives 12.5 and "abc"
// gives 0. A value of any other type also gives 0.
double NumberOf(const TParameterValue& V) {
  if (const double* D = std::get_if<double>(&V)) return *D;
  if (const int32_t* I = std::get_if<int32_t>(&V)) return *I;
  if (const std::string* S = std::get_if<std::string>(&V)) return std::strtod(S->c_str(), nullptr);
  return 0;
}

// Sets the button without its signals, so that showing a state does not run the toggled handlers.
// The earlier blocking state is put back, which keeps the call usable where signals are already
// blocked.
void SetChecked(QAbstractButton* B, bool On) {
  const bool Was = B->blockSignals(true);
  B->setChecked(On);
  B->blockSignals(Was);
}

} // namespace

TCFTTransformationFrame::TCFTTransformationFrame(TGeoCFTTransformation* ATransformation, QWidget* AParent)
    : TZtFrame(AParent), FTransformation(ATransformation),
      FPanelState(std::make_unique<TCFTTransformationPanelState>()), FPanel(*FPanelState) {
  setObjectName("CFTTransformationFrame");
  setProperty("ztGroupBoxOwner", true);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4 + ZtFrameBarWidth, 4);
  AddOperationCaption(this, Layout, "Crossnet Hull Transformation");

  // Each AddTransformGroup call points Grid at the new group's layout, so the widgets added next
  // land in the group made last. Moving a line across such a call moves its widget to another
  // group.
  QGridLayout* Grid = nullptr;
  StatesGroup = AddTransformGroup(this, Layout, "Transformation States", "StatesGroup", gsExpanded, Grid);
  StateList = new QListWidget(StatesGroup);
  StateList->setObjectName("StateList");
  StateList->setMinimumHeight(90);
  StateList->setMaximumHeight(130);
  Grid->addWidget(StateList, 0, 0, 1, 3);
  ApplyOriginalButton = AddWideButton(Grid, 1, "Apply Transformation to Original Hull", "ApplyOriginalButton");
  NewHullButton = AddWideButton(Grid, 2, "Generate New Hull", "NewHullButton");
  CancelButton = AddWideButton(Grid, 3, "Cancel", "CancelButton");

  ParametersGroup = AddTransformGroup(this, Layout, "Parameteric Changes", "ParametersGroup", gsExpanded, Grid);
  ParameterGrid = new TZtParameterGrid(ParametersGroup);
  ParameterGrid->setObjectName("ParameterGrid");
  // Editing is added to the options the grid already has; assigning goEditing alone would drop the
  // others.
  ParameterGrid->SetOptions(static_cast<TZtParameterGridOptions>(ParameterGrid->Options() | GridOption(goEditing)));
  ParameterGrid->SetShowCategories(true);
  ParameterGrid->setMinimumHeight(260);
  Grid->addWidget(ParameterGrid, 0, 0, 1, 3);

  VolumeGroup = AddTransformGroup(this, Layout, "Volumetric Changes", "VolumeGroup", gsExpanded, Grid);
  int Row = 0;
  DisplacementEdit = AddValue(Grid, Row++, "Displacement:", "DisplacementEdit", 1, 1.0);
  CbEdit = AddValue(Grid, Row++, "Block Coefficient (Cb):", "CbEdit", 3, 0.001);
  CpEdit = AddValue(Grid, Row++, "Prismatic Coefficient (Cp):", "CpEdit", 3, 0.001);
  LCBBox = AddBoxValue(Grid, Row++, "Long. Centre of Buoyancy:", "LCB", &LCBEdit);
  PMBBox = AddBoxValue(Grid, Row++, "Mid. Body Extent (PMB):", "PMB", &PMBEdit);
  XMidBox = AddBoxValue(Grid, Row++, "Mid. Body Location (XMid):", "XMid", &XMidEdit);
  // The XMid pair is built and connected like the other two but kept hidden. The user cannot tick
  // its box, so the constraint stays out of ApplyVolumetric.
  XMidBox->hide();
  XMidEdit->hide();
  // A check of the change without carrying it out would do nothing, so only the change is offered.
  ApplyVolumeButton = AddWideButton(Grid, Row++, "Apply Change", "ApplyVolumeButton");
  Memo = new TMemoConsole(VolumeGroup);
  Memo->setObjectName("Memo");
  Memo->setReadOnly(true);
  Memo->setMaximumHeight(90);
  Grid->addWidget(Memo, Row++, 0, 1, 3);

  EndsGroup = AddTransformGroup(this, Layout, "Hull Ends Transformation Style", "EndsGroup", gsCollapsed, Grid);
  RegionsRadio = AddRadio(Grid, 0, "Inflate Entrance/Run Hull Regions", "RegionsRadio");
  LackenbyRadio = AddRadio(Grid, 1, "Lackenby Style Longitudinal Distortions", "LackenbyRadio");
  // The position in this list is the deck rule: the click handler casts the index to
  // TCFTDeckTransformationRule and UpdateFrame compares DeckRule with it. The captions must
  // therefore keep the order of the enum's values.
  const char* DeckCaptions[] = {"Do not adjust deck at side", "Move deck proportionally with PMB",
                                "Move deck with PMB Location"};
  for (int I = 0; I < 3; ++I) {
    DeckRadios[I] = AddRadio(Grid, 2 + I, DeckCaptions[I], QString("DeckRadio%1").arg(I));
    DeckRadios[I]->setContentsMargins(16, 0, 0, 0);
  }

  TolerancesGroup = AddTransformGroup(this, Layout, "Iteration Tolerances", "TolerancesGroup", gsCollapsed, Grid);
  DisplacementToleranceRadio = AddRadio(Grid, 0, "Displacement Tolerance:", "DisplacementToleranceRadio");
  // AddRadio lays the button across all three columns, where it would lie under the spin box. It
  // is taken out and put back into column 0 only.
  Grid->removeWidget(DisplacementToleranceRadio);
  Grid->addWidget(DisplacementToleranceRadio, 0, 0);
  DisplacementToleranceEdit = AddValue(Grid, 0, {}, "DisplacementToleranceEdit", 3, 0.1);
  CbToleranceRadio = AddRadio(Grid, 1, "Cp Tolerance:", "CbToleranceRadio");
  // Same move as for the displacement button, to leave columns 1 and 2 to the edit.
  Grid->removeWidget(CbToleranceRadio);
  Grid->addWidget(CbToleranceRadio, 1, 0);
  CbToleranceEdit = AddValue(Grid, 1, {}, "CbToleranceEdit", 3, 0.001);
  LCBToleranceEdit = AddValue(Grid, 2, "LCB Tolerance:", "LCBToleranceEdit", 3, 0.01);

  VisualisationGroup = AddTransformGroup(this, Layout, "Visualisation", "VisualisationGroup", gsCollapsed, Grid);
  Grid->addWidget(new QLabel("Original", VisualisationGroup), 0, 1);
  Grid->addWidget(new QLabel("Transformed", VisualisationGroup), 0, 2);
  // The order must follow TGeoCFTTransformationDrawState, because the row index is cast to it: row
  // 0 is dsCurves and row 6 is dsWaterplane.
  const char* DrawCaptions[] = {"Curves", "Outline", "Parameters", "Contours", "Calculation Sections",
                                "Centre of Buoyancy", "Waterplane"};
  for (int I = 0; I < 7; ++I) {
    Grid->addWidget(new QLabel(DrawCaptions[I], VisualisationGroup), I + 1, 0);
    OriginalBoxes[I] = new QCheckBox(VisualisationGroup);
    OriginalBoxes[I]->setObjectName(QString("OriginalBox%1").arg(I));
    Grid->addWidget(OriginalBoxes[I], I + 1, 1);
    TransformedBoxes[I] = new QCheckBox(VisualisationGroup);
    TransformedBoxes[I]->setObjectName(QString("TransformedBox%1").arg(I));
    Grid->addWidget(TransformedBoxes[I], I + 1, 2);
  }

  BodyGroup = AddTransformGroup(this, Layout, "Add Parallel Middle Body", "BodyGroup", gsExpanded, Grid);
  BodyLengthEdit = AddValue(Grid, 0, "Parallel Middle Body to Add:", "BodyLengthEdit", 3, 0.01, &BodyLengthLabel);
  BodyButton = AddWideButton(Grid, 1, "Add", "BodyButton");

  GeoSimGroup = AddTransformGroup(this, Layout, "Scale Main Dimensions (GeoSim)", "GeoSimGroup", gsCollapsed, Grid);
  // These labels run parallel to GeoSimParameters; the index of an edit is handed to
  // EditGeoSimDimension as the index of the parameter.
  const char* GeoSimLabels[] = {"Length Betw. Perpendiculars:", "Length Over All:", "Design Waterline Length:",
                                "Breadth Extreme:", "Breadth Waterline:", "Depth:", "Draught:"};
  Row = 0;
  for (int I = 0; I < 7; ++I) {
    // A heading takes a row of its own before dimensions 0, 3 and 5. The headings therefore stand
    // in rows 0, 4 and 7, the edits in rows 1 to 3, 5 and 6, and 8 and 9, and the scale factor
    // follows in row 10.
    if (I == 0 || I == 3 || I == 5)
      Grid->addWidget(new QLabel(I == 0 ? "Longitudinal Dimensions:" : I == 3 ? "Transverse Dimensions:"
                                                                             : "Vertical Dimensions:",
                                 GeoSimGroup),
                      Row++, 0, 1, 3);
    GeoSimEdits[I] = AddValue(Grid, Row++, GeoSimLabels[I], QString("GeoSimEdit%1").arg(I), 3, 0.1);
  }
  ScaleFactorEdit = AddValue(Grid, Row++, "Scale Factor:", "ScaleFactorEdit", 5, 0.01);
  // The lower limit lies above zero because a factor of zero or less is ignored by
  // EditScaleFactor.
  ScaleFactorEdit->SetMinValue(1e-4);
  ScaleFactorEdit->SetMaxValue(100000);
  ApplyGeoSimButton = AddWideButton(Grid, Row++, "Apply Change", "ApplyGeoSimButton");

  TranslateGroup = AddTransformGroup(this, Layout, "Translate", "TranslateGroup", gsCollapsed, Grid);
  const char* Axes[] = {"X (Length):", "Y (Breadth):", "Z (Depth):"};
  for (int I = 0; I < 3; ++I) TranslateEdits[I] = AddValue(Grid, I, Axes[I], QString("TranslateEdit%1").arg(I), 3, 0.1);
  ApplyTranslateButton = AddWideButton(Grid, 3, "Apply Change", "ApplyTranslateButton");
  Layout->addStretch();

  // The transformation now writes to a widget owned by this frame, so the console must be taken
  // back before the Memo is destroyed. The destructor and ReleaseObject both do that.
  if (FTransformation != nullptr) FTransformation->Transformation().SetConsole(Memo);

  // --- states and writing back
  QObject::connect(StateList, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
    // The row is read before Act runs, because UpdateFrame clears the list and thereby deletes
    // Item. The signal is itemClicked, which setCurrentRow in UpdateFrame does not emit, so
    // showing the current state does not choose it again.
    const int Index = StateList->row(Item);
    Act([this, Index](TCFTHullTransformation& T) { FPanel.ChooseState(T, Index); });
  });
  QObject::connect(ApplyOriginalButton, &QPushButton::clicked, this, [this] {
    // Merging does not go through Act, since it finishes the operation and there is no new state
    // for the panel to show. A failure is reported to the user here.
    if (FTransformation == nullptr) return;
    try {
      FTransformation->MergeBack();
    } catch (...) {
      HandleCurrentException();
    }
  });
  QObject::connect(NewHullButton, &QPushButton::clicked, this, [this] {
    // Handled like merging back: the operation ends on success, and an exception is reported here
    // instead of passing into Qt's event loop.
    if (FTransformation == nullptr) return;
    try {
      FTransformation->CopyBack();
    } catch (...) {
      HandleCurrentException();
    }
  });
  QObject::connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FTransformation != nullptr) FTransformation->Cancel();
  });

  // --- parameter grid
  ParameterGrid->OnCanEditParameter = [this](TZtParameterGridBase& G, TZtParameter* P, TZtParameterDataset* D,
                                             bool& Accept) {
    // Refused unless a row with the parameter's name is found and CanEdit allows it. The grid's
    // column number serves as dataset index because UpdateGrid adds the columns in the order of
    // FPanel.Datasets.
    Accept = false;
    if (P == nullptr || D == nullptr) return;
    for (size_t R = 0; R < FPanel.Rows.size(); ++R)
      if (FPanel.Rows[R].Name == P->Name()) Accept = FPanel.CanEdit(G.IndexOfDataset(D), static_cast<int>(R));
  };
  ParameterGrid->OnEditParameter = [this](TZtParameterGridBase& G, TZtParameter* P, TZtParameterDataset* D,
                                          TZtParameterValue*, const TParameterValue& Value) {
    if (P == nullptr || D == nullptr) return;
    const int Dataset = G.IndexOfDataset(D);
    // The number is taken out of Value right away, because the queued call below runs after this
    // handler has returned.
    const double Number = NumberOf(Value);
    for (size_t R = 0; R < FPanel.Rows.size(); ++R)
      if (FPanel.Rows[R].Name == P->Name()) {
        // Only the indexes and the number are captured, not P or D, since the grid may have been
        // rebuilt by the time the call runs. EditGridValue checks the indexes again at that
        // moment. With this as context object, Qt drops the call if the frame is destroyed first.
        const int Row = static_cast<int>(R);
        // The grid is rebuilt after the change; not while it still reports its edit.
        QMetaObject::invokeMethod(
            this, [this, Dataset, Row, Number] {
              Act([this, Dataset, Row, Number](TCFTHullTransformation& T) { FPanel.EditGridValue(T, Dataset, Row, Number); });
            },
            Qt::QueuedConnection);
      }
  };

  // --- volumetric change
  auto Coupled = [this](TZtSpinEdit* Edit, void (TCFTTransformationPanelState::*Field)(double)) {
    // One handler serves the three coupled edits, each with its own panel method. The method
    // recomputes all three values and ShowVolumetric writes them to all three edits; the FUpdating
    // test keeps that writing from starting another round.
    Edit->OnChange = [this, Edit, Field](QObject*) {
      if (FUpdating) return;
      (FPanel.*Field)(Edit->Value());
      ShowVolumetric();
    };
  };
  Coupled(DisplacementEdit, &TCFTTransformationPanelState::EditDisplacement);
  Coupled(CbEdit, &TCFTTransformationPanelState::EditCb);
  Coupled(CpEdit, &TCFTTransformationPanelState::EditCp);
  // The fields are named by pointer to member, so one loop can connect all three constraints.
  // Boxes below must keep the same order, as both are read with the same index.
  const std::array<std::pair<TZtSpinEdit*, TCFTConstraintField TCFTTransformationPanelState::*>, 3> Constraints{
      {{LCBEdit, &TCFTTransformationPanelState::LCB},
       {PMBEdit, &TCFTTransformationPanelState::PMB},
       {XMidEdit, &TCFTTransformationPanelState::XMid}}};
  const std::array<QCheckBox*, 3> Boxes{LCBBox, PMBBox, XMidBox};
  for (int I = 0; I < 3; ++I) {
    TZtSpinEdit* Edit = Constraints[I].first;
    auto Field = Constraints[I].second;
    // Editing a constraint only stores its value and enables Apply, so the volumetric group is
    // redrawn without a full UpdateFrame.
    Edit->OnChange = [this, Edit, Field](QObject*) {
      if (FUpdating) return;
      FPanel.EditConstraint(FPanel.*Field, Edit->Value());
      ShowVolumetric();
    };
    QCheckBox* Box = Boxes[I];
    // Ticking goes through Act because CheckConstraint needs the transformation to refresh from.
    QObject::connect(Box, &QCheckBox::toggled, this, [this, Field](bool On) {
      if (!FUpdating) Act([this, Field, On](TCFTHullTransformation& T) { FPanel.CheckConstraint(T, FPanel.*Field, On); });
    });
  }
  // The pending values are not passed along; ApplyVolumetric takes them from the panel state,
  // where the edit handlers stored them.
  QObject::connect(ApplyVolumeButton, &QPushButton::clicked, this,
                   [this] { Act([this](TCFTHullTransformation& T) { FPanel.ApplyVolumetric(T); }); });

  // --- rules and tolerances
  QObject::connect(RegionsRadio, &QRadioButton::clicked, this,
                   [this] { Act([this](TCFTHullTransformation& T) { FPanel.SetEndsRule(T, erRegions); }); });
  QObject::connect(LackenbyRadio, &QRadioButton::clicked, this,
                   [this] { Act([this](TCFTHullTransformation& T) { FPanel.SetEndsRule(T, erLackenby); }); });
  for (int I = 0; I < 3; ++I)
    QObject::connect(DeckRadios[I], &QRadioButton::clicked, this, [this, I] {
      // The cast relies on DeckCaptions being in the order of the enum.
      Act([this, I](TCFTHullTransformation& T) { FPanel.SetDeckRule(T, static_cast<TCFTDeckTransformationRule>(I)); });
    });
  QObject::connect(DisplacementToleranceRadio, &QRadioButton::clicked, this,
                   [this] { Act([this](TCFTHullTransformation& T) { FPanel.SetToleranceRule(T, vrDisplacement); }); });
  QObject::connect(CbToleranceRadio, &QRadioButton::clicked, this,
                   [this] { Act([this](TCFTHullTransformation& T) { FPanel.SetToleranceRule(T, vrCB); }); });
  // The three edits share one handler that passes all three values, because EditTolerances stores
  // them together. It writes the settings directly, with no Act and no reload of the panel.
  for (TZtSpinEdit* Edit : {DisplacementToleranceEdit, CbToleranceEdit, LCBToleranceEdit})
    Edit->OnChange = [this](QObject*) {
      if (FUpdating || FTransformation == nullptr) return;
      FPanel.EditTolerances(FTransformation->Transformation(), DisplacementToleranceEdit->Value(),
                            CbToleranceEdit->Value(), LCBToleranceEdit->Value());
    };

  // --- visualisation
  for (int I = 0; I < 7; ++I)
    for (bool Original : {true, false}) {
      // Box, index and side are fixed per connection, so fourteen check boxes are served by one
      // handler body.
      QCheckBox* Box = Original ? OriginalBoxes[I] : TransformedBoxes[I];
      QObject::connect(Box, &QCheckBox::toggled, this, [this, I, Original](bool On) {
        if (FUpdating || FTransformation == nullptr) return;
        const auto Member = static_cast<TGeoCFTTransformationDrawState>(I);
        // A copy of the present set is changed by one member and handed back; the setter compares
        // it with the old set and redraws only on a difference.
        TGeoCFTTransformationDrawStates Set =
            Original ? FTransformation->OriginalDrawState() : FTransformation->DerivedDrawState();
        if (On)
          Set.Include(Member);
        else
          Set.Exclude(Member);
        if (Original)
          FTransformation->SetOriginalDrawState(Set);
        else
          FTransformation->SetDerivedDrawState(Set);
        UpdateFrame();
      });
    }

  // --- body, GeoSim, translation
  BodyLengthEdit->OnChange = [this](QObject*) {
    // The length is only remembered here; BodyButtonClicked uses it when a body is added.
    if (!FUpdating) FPanel.BodyLength = BodyLengthEdit->Value();
  };
  QObject::connect(BodyButton, &QPushButton::clicked, this,
                   [this] { Act([this](TCFTHullTransformation& T) { FPanel.BodyButtonClicked(T); }); });
  for (int I = 0; I < 7; ++I) {
    TZtSpinEdit* Edit = GeoSimEdits[I];
    // An edit of one dimension changes the common factor, so ShowGeoSim rewrites the other
    // dimensions and the scale factor too.
    Edit->OnChange = [this, Edit, I](QObject*) {
      if (FUpdating) return;
      FPanel.EditGeoSimDimension(I, Edit->Value());
      ShowGeoSim();
    };
  }
  ScaleFactorEdit->OnChange = [this](QObject*) {
    // ShowGeoSim writes to this edit as well, and without the test that write could come back in
    // as a new factor.
    if (FUpdating) return;
    FPanel.EditScaleFactor(ScaleFactorEdit->Value());
    ShowGeoSim();
  };
  QObject::connect(ApplyGeoSimButton, &QPushButton::clicked, this,
                   [this] { Act([this](TCFTHullTransformation& T) { FPanel.ApplyGeoSim(T); }); });
  for (TZtSpinEdit* Edit : TranslateEdits)
    Edit->OnChange = [this](QObject*) {
      // The three axes are passed together because EditTranslation judges from all of them whether
      // Apply is enabled. Only the button needs updating, as the edits already show what was
      // typed.
      if (FUpdating) return;
      FPanel.EditTranslation(TranslateEdits[0]->Value(), TranslateEdits[1]->Value(), TranslateEdits[2]->Value());
      ApplyTranslateButton->setEnabled(FPanel.TranslateApplyEnabled);
    };
  QObject::connect(ApplyTranslateButton, &QPushButton::clicked, this,
                   [this] { Act([this](TCFTHullTransformation& T) { FPanel.ApplyTranslation(T); }); });

  if (FTransformation != nullptr) FPanel.Refresh(FTransformation->Transformation());
  // Comes last, when all widgets exist and are connected. Without a transformation it returns at
  // once and the widgets stay as they were built.
  UpdateFrame();
}

// Undoes the link from the frame's side: the console goes first, as the Memo dies with this frame,
// and then the operation is told. After ReleaseObject the pointer is null and the operation, which
// may be gone, is not touched.
TCFTTransformationFrame::~TCFTTransformationFrame() {
  if (FTransformation != nullptr) {
    FTransformation->Transformation().SetConsole(nullptr);
    FTransformation->FrameDestroyed(this);
  }
}

// Called from the operation's destructor while its transformation still exists, so the console can
// be taken back. Clearing the pointer afterwards turns Act and UpdateFrame into no-ops for a frame
// that outlives the operation.
void TCFTTransformationFrame::ReleaseObject() {
  if (FTransformation != nullptr) FTransformation->Transformation().SetConsole(nullptr);
  FTransformation = nullptr;
}

// The one way for handlers to run a change that can fail. It reports an exception, so none passes
// into Qt, and then reloads the widgets whether the change worked or not. The pointer is tested
// again after each step because ReleaseObject can clear it in the meantime.
template <class TAction> void TCFTTransformationFrame::Act(TAction Action) {
  if (FTransformation == nullptr) return;
  // A change the transformation refuses leaves the states as they were; the user is told and
  // the panel shows the current state again.
  try {
    Action(FTransformation->Transformation());
  } catch (...) {
    HandleCurrentException();
    if (FTransformation != nullptr) FPanel.Refresh(FTransformation->Transformation());
  }
  if (FTransformation != nullptr) UpdateFrame();
}

void TCFTTransformationFrame::ShowVolumetric() {
  // The earlier value is kept because UpdateFrame calls this with FUpdating already set. Setting
  // it to false at the end would let the handlers react to the rest of that update.
  const bool Was = FUpdating;
  FUpdating = true;
  DisplacementEdit->SetValue(FPanel.Displacement);
  CbEdit->SetValue(FPanel.Cb);
  CpEdit->SetValue(FPanel.Cp);
  const std::array<std::tuple<QCheckBox*, TZtSpinEdit*, const TCFTConstraintField*>, 3> Fields{
      {{LCBBox, LCBEdit, &FPanel.LCB}, {PMBBox, PMBEdit, &FPanel.PMB}, {XMidBox, XMidEdit, &FPanel.XMid}}};
  for (const auto& [Box, Edit, Field] : Fields) {
    // The box is set silently, while the spin boxes rely on FUpdating to have their change
    // handlers return.
    SetChecked(Box, Field->Checked);
    Box->setEnabled(Field->BoxEnabled());
    Edit->SetValue(Field->Value);
    Edit->setEnabled(Field->EditEnabled());
  }
  ApplyVolumeButton->setEnabled(FPanel.ApplyVolumetricEnabled);
  FUpdating = Was;
}

void TCFTTransformationFrame::ShowGeoSim() {
  // Saved and put back for the same nested use from UpdateFrame as in ShowVolumetric.
  const bool Was = FUpdating;
  FUpdating = true;
  for (int I = 0; I < 7; ++I) {
    GeoSimEdits[I]->SetValue(FPanel.GeoSimValues[I]);
    GeoSimEdits[I]->setEnabled(FPanel.GeoSimEnabled[I]);
  }
  ScaleFactorEdit->SetValue(FPanel.ScaleFactor);
  ApplyGeoSimButton->setEnabled(FPanel.GeoSimApplyEnabled);
  FUpdating = Was;
}

// Rebuilds the grid from FPanel.Rows and FPanel.Datasets. The parameters go into a cleared grid in
// the order of Rows and before the columns, so that index R means the same row in the grid and in
// each dataset's Values and Editable.
void TCFTTransformationFrame::UpdateGrid() {
  TZtParameterGrid& G = *ParameterGrid;
  G.Clear();
  G.BeginUpdate();
  // Only the header flag is changed, set or masked out, so the editing option from the constructor
  // survives.
  G.SetOptions(static_cast<TZtParameterGridOptions>(FPanel.ShowColumnHeaders
                                                        ? (G.Options() | GridOption(goShowColumnHeaders))
                                                        : (G.Options() & ~GridOption(goShowColumnHeaders))));
  for (const TCFTGridParameter& P : FPanel.Rows) G.AddParameter(P.Name, P.Units, P.Category, P.DecimalPlaces, {});
  for (const TCFTGridDataset& D : FPanel.Datasets) {
    TZtParameterDataset* Set = G.AddDataSet(D.Name);
    const int Column = G.IndexOfDataset(Set);
    for (size_t R = 0; R < D.Values.size(); ++R) {
      TZtParameterValue* V = G.GetValue(static_cast<int32_t>(R), Column);
      // A cell the grid does not supply is skipped and the rest of the column is still filled.
      if (V == nullptr) continue;
      V->SetValue(TParameterValue{D.Values[R]});
      // The values that may be changed are the blue ones.
      if (D.Editable[R]) V->SetTextColor(TColor(0xFF0000));
    }
  }
  G.EndUpdate();
}

// Uses FTransformation without a test; UpdateFrame, its caller, has already returned when the
// pointer is null.
void TCFTTransformationFrame::ShowDrawStates() {
  const TGeoCFTTransformationDrawStates Original = FTransformation->OriginalDrawState();
  const TGeoCFTTransformationDrawStates Derived = FTransformation->DerivedDrawState();
  for (int I = 0; I < 7; ++I) {
    const auto Member = static_cast<TGeoCFTTransformationDrawState>(I);
    SetChecked(OriginalBoxes[I], Original.Contains(Member));
    SetChecked(TransformedBoxes[I], Derived.Contains(Member));
  }
}

void TCFTTransformationFrame::UpdateFrame() {
  if (FTransformation == nullptr) return;
  // Covers the whole update, since setting the spin boxes below would otherwise be taken for user
  // edits and change the panel state halfway through.
  FUpdating = true;
  // The state is reloaded before any widget is written, because everything below reads from FPanel
  // and not from the transformation, apart from the draw states.
  FPanel.Refresh(FTransformation->Transformation());
  StateList->clear();
  for (const std::string& Name : FPanel.States) StateList->addItem(QString::fromStdString(Name));
  StateList->setCurrentRow(FPanel.CurrentState);
  ApplyOriginalButton->setEnabled(FPanel.WriteBackEnabled);
  NewHullButton->setEnabled(FPanel.WriteBackEnabled);
  // These four rely on the refresh above, and the nested Show methods leave FUpdating set for the
  // lines that follow.
  UpdateGrid();
  ShowVolumetric();
  ShowGeoSim();
  ShowDrawStates();
  BodyGroup->setVisible(FPanel.BodyGroupVisible);
  BodyGroup->SetCaption(QString::fromStdString(FPanel.BodyCaption));
  BodyButton->setText(QString::fromStdString(FPanel.BodyButton));
  BodyLengthEdit->SetValue(FPanel.BodyLength);
  BodyLengthEdit->setEnabled(FPanel.BodyLengthEnabled());
  BodyLengthLabel->setEnabled(FPanel.BodyLengthEnabled());
  DisplacementToleranceEdit->SetValue(FPanel.DisplacementTolerance);
  CbToleranceEdit->SetValue(FPanel.CBTolerance);
  LCBToleranceEdit->SetValue(FPanel.LCBTolerance);
  // Both buttons are set each time, which clears the one not chosen; the buttons do not exclude
  // each other by themselves.
  SetChecked(DisplacementToleranceRadio, FPanel.ToleranceRule == vrDisplacement);
  SetChecked(CbToleranceRadio, FPanel.ToleranceRule == vrCB);
  DisplacementToleranceEdit->setEnabled(FPanel.DisplacementToleranceEnabled());
  CbToleranceEdit->setEnabled(FPanel.CBToleranceEnabled());
  SetChecked(RegionsRadio, FPanel.EndsRule == erRegions);
  SetChecked(LackenbyRadio, FPanel.EndsRule == erLackenby);
  for (int I = 0; I < 3; ++I) {
    // The check mark follows the rule even when the buttons are disabled, so the chosen deck rule
    // stays visible under the Lackenby style.
    SetChecked(DeckRadios[I], FPanel.DeckRule == I);
    DeckRadios[I]->setEnabled(FPanel.DeckButtonsEnabled());
  }
  // Refresh does not change these values, so a translation typed but not yet applied is shown
  // again after other changes.
  const double Translation[] = {FPanel.TranslateX, FPanel.TranslateY, FPanel.TranslateZ};
  for (int I = 0; I < 3; ++I) TranslateEdits[I]->SetValue(Translation[I]);
  ApplyTranslateButton->setEnabled(FPanel.TranslateApplyEnabled);
  FUpdating = false;
}

// Has to run before TGeoCFTTransformation::CreateEditFrame asks for this name. The factory gives
// null for an object of another class. AOwner must have been a QWidget pointer when it was
// converted to void*, since the static_cast cannot check it.
void RegisterCFTTransformationFrame() {
  RegisterEditFrameFactory("TCFTTransformationFrame",
                           [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
                             auto* Operation = dynamic_cast<TGeoCFTTransformation*>(&AObject);
                             return Operation != nullptr
                                        ? new TCFTTransformationFrame(Operation, static_cast<QWidget*>(AOwner))
                                        : nullptr;
                           });
}

} // namespace hulvane
