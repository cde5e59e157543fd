/*
 * Builds the two floating docks that show a hull's hydrostatics and its section area curve. The
 * shared base form makes the top row of controls and owns a follower, which passes the object to
 * show to the derived form's UpdateObject; a draught typed in the grid or the spin box goes the
 * other way, into the entity's design draught. Each derived constructor creates its controls
 * before calling Start, because Start already fills the window. Static guarded pointers track the
 * windows, so one that was closed and freed is made anew on the next request.
 */
#include "analysis/ui/AnalysisDockForms.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <exception>

#include "analysis/AnalysisDocks.h"
#include "analysis/ZtHydroResults.h"
#include "analysis/ui/StabilityCurveFormParts.h"
#include "controls/ui/ZtDockPanel.h"
#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtParameterGrid.h"
#include "controls/ui/ZtSpin.h"
#include "hydrostatics/ZtHydro.h"
#include "model/Geometry.h"
#include "model/GeometryList.h"
#include "transform/GeoHullTransformation.h"
#include "transform/HullTransformationAnalyses.h"

namespace hulvane {

namespace {

// A function-local static is set up on the first call, so it can be used whatever the order in
// which static objects are initialized; the returned reference lets the same function read and
// replace the value.
std::function<TGeometryServer*()>& DocksServer() {
  static std::function<TGeometryServer*()> Server;
  return Server;
}

TGeometryServer* CurrentServer() { return DocksServer() ? DocksServer()() : nullptr; }

QPointer<THydrostaticsFloatForm>& HydrostaticsPointer() {
  static QPointer<THydrostaticsFloatForm> Form;
  return Form;
}

QPointer<TSectionAreaFloatForm>& SectionAreaPointer() {
  static QPointer<TSectionAreaFloatForm> Form;
  return Form;
}

// A typed value as a number; false for text that is not one.
bool ParameterNumber(const TParameterValue& AValue, double& ANumber) {
  if (const auto* D = std::get_if<double>(&AValue)) ANumber = *D;
  else if (const auto* I = std::get_if<int32_t>(&AValue)) ANumber = *I;
  else if (const auto* S = std::get_if<std::string>(&AValue)) {
    // strtod leaves End at the first character it could not use. "12.5" and "12.5 " give 12.5,
    // "12.5m" stops at the m and is refused, and empty text leaves End at the start and is
    // refused. ANumber may already be overwritten when false comes back, so callers must test the
    // result first.
    char* End = nullptr;
    ANumber = std::strtod(S->c_str(), &End);
    if (End == S->c_str()) return false;
    while (*End == ' ') ++End;
    if (*End != '\0') return false;
  } else
    return false;
  return true;
}

// The entity's hydrostatics; a cleared record when they cannot be computed (an open or empty
// hull), so that the window shows zeros rather than failing.
THydrostaticsSummary HydrostaticsOf(TGeometry& AEntity) {
  try {
    if (AEntity.Style().Contains(gsHasHydrostatics)) return AEntity.GetHydrostatics();
  } catch (const std::exception&) {
  }
  return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TAnalysisDockForm

TAnalysisDockForm::TAnalysisDockForm(TGeometryServer* AServer, const char* AName, const char* ACaption)
    : FFollower(std::make_unique<TAnalysisDockFollower>(AServer)) {
  setObjectName(AName);
  setWindowTitle(ACaption);
  setAttribute(Qt::WA_DeleteOnClose);
  setFloating(true);
  auto* Panel = new TZtDockPanel(this);
  auto* Layout = new QVBoxLayout(Panel);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(2);
  FTopPanel = new QWidget(Panel);
  FTopPanel->setObjectName("Panel1");
  FTopPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* Top = new QHBoxLayout(FTopPanel);
  Top->setContentsMargins(2, 2, 2, 2);
  SelectButton = new QPushButton("Select", FTopPanel);
  SelectButton->setObjectName("SelectButton");
  SelectButton->setEnabled(false);
  ComboBox1 = new QComboBox(FTopPanel);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setMinimumWidth(140);
  ComboBox1->setEditText(NoneSelectedText);
  ComboBox1->lineEdit()->installEventFilter(this);
  Top->addWidget(SelectButton);
  Top->addWidget(ComboBox1, 1);
  Layout->addWidget(FTopPanel);
  // The body is the dock's whole panel, so derived forms append their grid or graph to its layout
  // and it lands under the top row.
  FBody = Panel;
  setWidget(Panel);
  resize(360, 440);
}

TAnalysisDockForm::~TAnalysisDockForm() = default;

TGeometry* TAnalysisDockForm::ShownEntity() const { return FFollower->Entity(); }

// Must run from the derived constructor: UpdateObject is pure virtual in this class, and the
// derived version uses controls that exist only by then. The callbacks are set before the follower
// is asked for anything, so what it reports during those calls reaches the controls.
void TAnalysisDockForm::Start() {
  TAnalysisDockFollower& F = *FFollower;
  F.OnShow = [this](TGeometryFrameObject* AObject) { UpdateObject(AObject); };
  F.OnComboText = [this](const std::string& AText) { ComboBox1->setEditText(QString::fromStdString(AText)); };
  F.OnComboItems = [this](const std::vector<std::string>& AItems) {
    // The items change under the text the user sees.
    const QString Text = ComboBox1->currentText();
    // Clearing the combo wipes its edit text, and the first item added becomes current and
    // replaces it, hence the saved text is written back last. Signals are blocked so that
    // listeners do not see these passing states.
    const QSignalBlocker Block(ComboBox1);
    ComboBox1->clear();
    for (const std::string& Item : AItems) ComboBox1->addItem(QString::fromStdString(Item));
    ComboBox1->setEditText(Text);
  };
  // UpdateObject disables the combo while a hull transformation is shown, and this test keeps
  // Select off with it even when the follower would enable it.
  F.OnSelectEnabled = [this](bool AEnabled) { SelectButton->setEnabled(AEnabled && ComboBox1->isEnabled()); };
  QObject::connect(SelectButton, &QPushButton::clicked, this, [this] { FFollower->SelectFromDocument(); });
  QObject::connect(ComboBox1, &QComboBox::activated, this, [this](int AIndex) {
    FFollower->ChooseComboItem(AIndex, ComboBox1->itemText(AIndex).toStdString(), ComboBox1->count());
    ComboBox1->setEditText(QString::fromStdString(FFollower->Entity() ? FFollower->EntityName() : NoneSelectedText));
  });
  UpdateObject(nullptr);
  F.RefreshDocumentControls();
  F.SelectFromDocument();
}

bool TAnalysisDockForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Enter applies a typed entity name and shows the name of what is shown then; other keys
  // only edit the text.
  if (AWatched == ComboBox1->lineEdit() && AEvent->type() == QEvent::KeyPress) {
    const int Key = static_cast<QKeyEvent*>(AEvent)->key();
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
      const std::string Text = ComboBox1->currentText().trimmed().toStdString();
      // Blank text applies nothing and stays as typed, but the key is still swallowed; returning
      // true keeps Enter from reaching the line edit.
      if (!Text.empty()) {
        FFollower->SetEntityName(Text);
        ComboBox1->setEditText(
            QString::fromStdString(FFollower->Entity() ? FFollower->EntityName() : NoneSelectedText));
      }
      return true;
    }
  }
  return QDockWidget::eventFilter(AWatched, AEvent);
}

void TAnalysisDockForm::closeEvent(QCloseEvent* Event) {
  // The document's views lose the waterplane drawing once the window has let go of the hull.
  TGeometryList* List = FFollower->Document();
  FFollower->SetEntity(nullptr);
  QDockWidget::closeEvent(Event);
  if (Event->isAccepted() && List != nullptr) {
    // The window is about to be deleted (WA_DeleteOnClose); a redraw that made the follower report
    // an object would otherwise still refill it.
    FFollower->OnShow = nullptr;
    List->Redraw();
  }
}

// ---------------------------------------------------------------------------------------------
// THydrostaticsFloatForm

THydrostaticsFloatForm::THydrostaticsFloatForm(TGeometryServer* AServer)
    : TAnalysisDockForm(AServer, "HydrostaticsFloatForm", "Hydrostatics") {
  CopyButton = new QPushButton("Copy", FTopPanel);
  CopyButton->setObjectName("CopyButton");
  FTopPanel->layout()->addWidget(CopyButton);
  ZtParameterGrid1 = new TZtParameterGrid(FBody);
  ZtParameterGrid1->setObjectName("ZtParameterGrid1");
  ZtParameterGrid1->SetFirstColumnWidth(190);
  ZtParameterGrid1->SetShowCategories(true);
  ZtParameterGrid1->SetOptions(static_cast<TZtParameterGridOptions>(ZtParameterGrid1->Options() |
                                                                    GridOption(goAutoSizeColumns)));
  FBody->layout()->addWidget(ZtParameterGrid1);
  QObject::connect(CopyButton, &QPushButton::clicked, this, [this] { ZtParameterGrid1->CopyToClipboard(); });
  ZtParameterGrid1->OnSelectParameter = [](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                           bool& Accept) {
    // Refuses each row except Draught, which is matched by its name, so the fill functions must
    // keep that name.
    Accept = AParameter != nullptr && AParameter->Name() == "Draught";
  };
  ZtParameterGrid1->OnEditParameter = [this](TZtParameterGridBase&, TZtParameter* AParameter, TZtParameterDataset*,
                                             TZtParameterValue*, const TParameterValue& Value) {
    double Draught = 0;
    if (AParameter != nullptr && AParameter->Name() == "Draught" && ParameterNumber(Value, Draught))
      EditDraught(Draught);
  };
  Start();
}

THydrostaticsFloatForm::~THydrostaticsFloatForm() {
  // Compared with this first, so that a form made outside the accessor does not clear the pointer
  // to the tracked one.
  if (HydrostaticsPointer() == this) HydrostaticsPointer() = nullptr;
}

void THydrostaticsFloatForm::EditDraught(double AValue) {
  // After the grid has finished its edit: the refill replaces the row being edited.
  QMetaObject::invokeMethod(
      this,
      [this, AValue] {
        // Looked up again when the queued call runs, because the shown object may have changed or
        // gone since the edit. With the form as context, Qt drops the call if the form is
        // destroyed first.
        TGeometry* Entity = ShownEntity();
        if (Entity == nullptr || AnalysisDockKind(Entity) != adkHydrostatics) return;
        Entity->SetDesignDraught(AValue);
        UpdateObject(Entity);
      },
      Qt::QueuedConnection);
}

void THydrostaticsFloatForm::UpdateObject(TGeometryFrameObject* AObject) {
  TZtParameterGrid& Grid = *ZtParameterGrid1;
  const TAnalysisDockKind Kind = AnalysisDockKind(AObject);
  // The grid may be asked to refill from inside its own edit.
  if (Grid.Editing()) Grid.HideEditor();
  Grid.BeginUpdate();
  Grid.Clear();
  bool BoldDraught = true;
  // The static casts rest on AnalysisDockKind: it must return the two geometry kinds only for
  // objects that are a TGeometry. The dynamic_cast of a transformation is checked and throws
  // std::bad_cast if the interface is absent.
  switch (Kind) {
    case adkGenerator:
    case adkHydrostatics: {
      auto& Entity = static_cast<TGeometry&>(*AObject);
      FillHydroParameterGrid(HydrostaticsOf(Entity), "Hydrostatics", Grid, 0);
      // A generator's draught is shown in normal weight; the row stays bold for a plain hull and
      // also when nothing is shown.
      BoldDraught = Kind == adkHydrostatics;
      break;
    }
    case adkHullTransformation: dynamic_cast<IHullTransformationAnalyses&>(*AObject).UpdateHydrostaticParameters(Grid); break;
    case adkNothing: FillHydroParameterGrid(THydrostaticsSummary{}, "Hydrostatics", Grid, 0); break;
  }
  if (Kind != adkHullTransformation)
    if (TZtParameter* Draught = Grid.GetParameterByName("Draught")) {
      Draught->SetHasCustomFontStyle(true);
      Draught->SetFontStyle(BoldDraught ? TFontStyles(1u << fsBold) : TFontStyles(0));
    }
  Grid.EndUpdate();
  // Only a plain hull's draught is typed in place; with nothing shown the switch stays.
  const bool Operation = Kind == adkHullTransformation;
  ComboBox1->setEnabled(!Operation);
  if (Kind == adkGenerator || Operation) SelectButton->setEnabled(!Operation);
  if (Kind != adkNothing) {
    const TZtParameterGridOptions Options = Grid.Options();
    Grid.SetOptions(Kind == adkHydrostatics ? static_cast<TZtParameterGridOptions>(Options | GridOption(goEditing))
                                            : static_cast<TZtParameterGridOptions>(Options & ~GridOption(goEditing)));
  }
  Grid.update();
}

// ---------------------------------------------------------------------------------------------
// TSectionAreaFloatForm

TSectionAreaFloatForm::TSectionAreaFloatForm(TGeometryServer* AServer)
    : TAnalysisDockForm(AServer, "SectionAreaFloatForm", "Section Area Curve") {
  auto* Label = new QLabel("Draught:", FTopPanel);
  Label->setObjectName("Label1");
  ZtSpinEdit1 = new TZtSpinEdit(FTopPanel);
  ZtSpinEdit1->setObjectName("ZtSpinEdit1");
  ZtSpinEdit1->SetSpinType(spFloat);
  ZtSpinEdit1->SetIncrement(0.01);
  ZtSpinEdit1->SetMinValue(-1e9);
  ZtSpinEdit1->SetMaxValue(1e9);
  ZtSpinEdit1->setMinimumWidth(90);
  ZtSpinEdit1->setFixedHeight(ComboBox1->sizeHint().height());
  FTopPanel->layout()->addWidget(Label);
  FTopPanel->layout()->addWidget(ZtSpinEdit1);
  ZtGraph1 = new TZtGraph(FBody);
  ZtGraph1->setObjectName("ZtGraph1");
  ZtGraph1->Model().SetTitle("Section Area Curve");
  SetStabilityChartLook(*ZtGraph1, true);
  ZtGraph1->SetMouseModes({lgmQueryValue, lgmPan, lgmZoom, lgmModify});
  ZtGraph1->SetMouseMode(lgmUser);
  ZtGraph1->SetUsePopupMenu(true);
  FBody->layout()->addWidget(ZtGraph1);
  // FFilling marks a value written by UpdateObject; without the test, showing an entity could
  // write its draught straight back to it.
  ZtSpinEdit1->OnChange = [this](QObject*) {
    TGeometry* Entity = ShownEntity();
    if (FFilling || Entity == nullptr || ZtSpinEdit1->ReadOnly()) return;
    Entity->SetDesignDraught(ZtSpinEdit1->Value());
  };
  Start();
}

TSectionAreaFloatForm::~TSectionAreaFloatForm() {
  if (SectionAreaPointer() == this) SectionAreaPointer() = nullptr;
}

void TSectionAreaFloatForm::UpdateObject(TGeometryFrameObject* AObject) {
  TZtGraphModel& Graph = ZtGraph1->Model();
  const TAnalysisDockKind Kind = AnalysisDockKind(AObject);
  double Draught = 0;
  // The old curve is removed before the kind is looked at, so a kind that plots nothing leaves an
  // empty graph, with a draught of 0 when there is no object.
  Graph.Series().Clear();
  switch (Kind) {
    case adkGenerator:
      // The curve function is optional: without one the graph stays empty, but the generator's
      // draught is still shown.
      if (AnalysisDockGeneratorCurve()) AnalysisDockGeneratorCurve()(*AObject, Graph);
      Draught = static_cast<TGeometry&>(*AObject).GetDesignDraught();
      break;
    case adkHydrostatics: {
      auto& Entity = static_cast<TGeometry&>(*AObject);
      try {
        if (Entity.Style().Contains(gsHasSectionArea)) PlotSectionAreaCurve(Entity.GetSectionArea(), "Hydrostatics", clBlack, Graph);
      } catch (const std::exception&) {
        // A hull whose sections cannot be computed shows an empty graph.
        Graph.Series().Clear();
      }
      Draught = Entity.GetDesignDraught();
      break;
    }
    case adkHullTransformation: {
      auto& Operation = dynamic_cast<IHullTransformationAnalyses&>(*AObject);
      Operation.UpdateSectionAreaCurve(Graph);
      Draught = Operation.AnalysisDraught();
      break;
    }
    case adkNothing: break;
  }
  // The spin box may still be writable from the previous object here, so ReadOnly alone would not
  // stop OnChange from acting on this SetValue.
  FFilling = true;
  ZtSpinEdit1->SetValue(Draught);
  ZtSpinEdit1->SetReadOnly(Kind != adkHydrostatics);
  FFilling = false;
  const bool Operation = Kind == adkHullTransformation;
  ComboBox1->setEnabled(!Operation);
  if (Kind == adkGenerator || Operation) SelectButton->setEnabled(!Operation);
  ZtGraph1->update();
}

THydrostaticsFloatForm* GetHydrostaticsFloatForm() {
  QPointer<THydrostaticsFloatForm>& Form = HydrostaticsPointer();
  // The window has no parent and deletes itself on close, so callers should ask here again rather
  // than keep the pointer.
  if (Form.isNull()) Form = new THydrostaticsFloatForm(CurrentServer());
  return Form.data();
}

TSectionAreaFloatForm* GetSectionAreaFloatForm() {
  QPointer<TSectionAreaFloatForm>& Form = SectionAreaPointer();
  if (Form.isNull()) Form = new TSectionAreaFloatForm(CurrentServer());
  return Form.data();
}

// The function is called only when a window is made, so installing another one does not change the
// server that an open window was built with.
void SetAnalysisDocksServer(std::function<TGeometryServer*()> AServer) { DocksServer() = std::move(AServer); }

} // namespace hulvane
