/*
 * Puts a dialog around FCheck, which holds the manifold and runs the face finder, while the form
 * itself keeps only controls. A button handler changes FCheck and then calls Rerender, which
 * brings the enabled states up to date and draws the view. The drawing callback reads the boxes at
 * that moment, so a toggled option needs no more than a new render. LoadObject comes before the
 * other operations, and the cycle lists are filled by single steps.
 */
#include "crossnet/entities/ui/ManifoldCheckForm.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "foundation/PlatformServices.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

namespace {

// The hourglass for the scope, restored also when the work raises.
class TManifoldCheckHourGlass {
public:
  // The initialiser reads the current cursor before the body replaces it, so the destructor
  // restores whatever was shown before, even another hourglass.
  TManifoldCheckHourGlass() : FOld(PlatformServices().ScreenCursor()) {
    PlatformServices().SetScreenCursor(TCursorShape::crHourGlass);
  }
  ~TManifoldCheckHourGlass() { PlatformServices().SetScreenCursor(FOld); }
  TManifoldCheckHourGlass(const TManifoldCheckHourGlass&) = delete;
  TManifoldCheckHourGlass& operator=(const TManifoldCheckHourGlass&) = delete;

private:
  TCursorShape FOld;
};

} // namespace

TManifoldCheckForm::TManifoldCheckForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("ManifoldCheckForm");
  setWindowTitle("Check Face Generation Process");
  auto* Layout = new QHBoxLayout(this);
  auto* Left = new QVBoxLayout();
  ViewControls = new QToolBar("View Controls", this);
  struct TViewAction {
    const char* Caption;
    const char* Hint;
  };
  // The order of this table is a contract: the connections further down pick the actions by
  // position, 0 for "Rotate View" up to 7 for "Zoom Previous". Moving or inserting a row means
  // renumbering them.
  const TViewAction Actions[] = {{"Rotate View", "Interactive Rotate View"}, {"Pan", "Interactive Pan"},
                                 {"Zoom", "Interactive Zoom"},               {"Zoom All", "Zoom All"},
                                 {"Zoom In", "Zoom In"},                     {"Zoom Out", "Zoom Out"},
                                 {"Zoom Window", "Drag Zoom Rectangle"},     {"Zoom Previous", "Zoom to Previous View"}};
  for (const TViewAction& A : Actions) ViewControls->addAction(A.Caption)->setToolTip(A.Hint);
  Left->addWidget(ViewControls);
  View = new TOpenGLViewWidget(this);
  View->setMinimumSize(420, 360);
  Left->addWidget(View, 1);
  Layout->addLayout(Left, 1);

  auto* Right = new QVBoxLayout();
  auto* Options = new QGroupBox("View Options", this);
  auto* OptionsLayout = new QVBoxLayout(Options);
  VerticesBox = new QCheckBox("Vertices", Options);
  VertexIdsBox = new QCheckBox("Vertex Ids", Options);
  EdgesBox = new QCheckBox("Edges", Options);
  FacesBox = new QCheckBox("Faces", Options);
  auto* SingleRow = new QHBoxLayout();
  SingleFaceBox = new QCheckBox("Single Face:", Options);
  FaceSpin = new QSpinBox(Options);
  SingleRow->addWidget(SingleFaceBox);
  SingleRow->addWidget(FaceSpin);
  // The single face box is not in this loop because it shares a row with its spin box.
  for (QCheckBox* B : {VerticesBox, VertexIdsBox, EdgesBox, FacesBox}) OptionsLayout->addWidget(B);
  OptionsLayout->addLayout(SingleRow);
  // The starting ticks are set before the toggled signals are connected; otherwise Rerender would
  // run on a half-built form.
  VerticesBox->setChecked(true);
  EdgesBox->setChecked(true);
  FacesBox->setChecked(true);
  Right->addWidget(Options);

  auto* Faces = new QGroupBox("Face Identification", this);
  auto* FacesLayout = new QVBoxLayout(Faces);
  ResetButton = new QPushButton("Reset", Faces);
  ProcessButton = new QPushButton("Process All", Faces);
  StepButton = new QPushButton("Single Step / Debug", Faces);
  for (QPushButton* B : {ResetButton, ProcessButton, StepButton}) FacesLayout->addWidget(B);
  auto* EdgeRow = new QHBoxLayout();
  EdgeRow->addWidget(new QLabel("Selected Edge:", Faces));
  SelectedEdgeLabel = new QLabel("- none -", Faces);
  EdgeRow->addWidget(SelectedEdgeLabel, 1);
  FacesLayout->addLayout(EdgeRow);
  FacesLayout->addWidget(new QLabel("Found Edge Cycles:", Faces));
  CyclesList = new QListWidget(Faces);
  FacesLayout->addWidget(CyclesList);
  FacesLayout->addWidget(new QLabel("Edge Cycle Details:", Faces));
  DetailsList = new QListWidget(Faces);
  FacesLayout->addWidget(DetailsList);
  Right->addWidget(Faces, 1);
  Layout->addLayout(Right);

  const QList<QAction*> Acts = ViewControls->actions();
  // Rotate, pan, zoom and zoom window only switch the mode for the mouse work that follows; the
  // other four actions change the view at once.
  connect(Acts[0], &QAction::triggered, this, [this] { View->SetInteractionMode(imRotateView); });
  connect(Acts[1], &QAction::triggered, this, [this] { View->SetInteractionMode(imPan); });
  connect(Acts[2], &QAction::triggered, this, [this] { View->SetInteractionMode(imZoom); });
  connect(Acts[3], &QAction::triggered, this, [this] { View->ZoomAll(); });
  connect(Acts[4], &QAction::triggered, this, [this] { View->ZoomIn(); });
  connect(Acts[5], &QAction::triggered, this, [this] { View->ZoomOut(); });
  connect(Acts[6], &QAction::triggered, this, [this] { View->SetInteractionMode(imZoomWindow); });
  connect(Acts[7], &QAction::triggered, this, [this] { View->ZoomPrevious(); });
  for (QCheckBox* B : {VerticesBox, VertexIdsBox, EdgesBox, FacesBox, SingleFaceBox})
    connect(B, &QCheckBox::toggled, this, [this] { Rerender(); });
  connect(FaceSpin, &QSpinBox::valueChanged, this, [this] { Rerender(); });
  connect(ResetButton, &QPushButton::clicked, this, [this] { ResetManifold(); });
  connect(ProcessButton, &QPushButton::clicked, this, [this] { ProcessManifold(); });
  connect(StepButton, &QPushButton::clicked, this, [this] { DebugManifold(); });
  // Rows of the list stand for the cycles of the current step, so the row number serves directly
  // as the cycle index, and only while FCheck is stepping.
  connect(CyclesList, &QListWidget::currentRowChanged, this, [this](int Row) {
    if (FCheck.Stepping()) PopulateCycle(Row);
  });
  // The ticks are passed on as they stand, also those of disabled boxes: with "Vertices" off and
  // "Vertex Ids" still ticked, O carries false and true.
  View->OnRedraw = [this](TOpenGLViewCore&, IGraphics& G) {
    TCNManifoldCheckView O;
    O.Vertices = VerticesBox->isChecked();
    O.VertexIds = VertexIdsBox->isChecked();
    O.Edges = EdgesBox->isChecked();
    O.Faces = FacesBox->isChecked();
    O.SingleFace = SingleFaceBox->isChecked();
    O.Face = FaceSpin->value();
    FCheck.Draw(G, O);
  };
  UpdateActions();
}

// The view is a child widget and is deleted by the base class, after FCheck has gone. Without this
// line a redraw in between would call back into destroyed members.
TManifoldCheckForm::~TManifoldCheckForm() { View->OnRedraw = nullptr; }

void TManifoldCheckForm::Rerender() {
  // Goes before the render because it may lower the face number that the drawing reads.
  UpdateActions();
  View->Render();
}

void TManifoldCheckForm::UpdateActions() {
  VertexIdsBox->setEnabled(VerticesBox->isChecked());
  SingleFaceBox->setEnabled(FacesBox->isChecked());
  // Reads the enabled state set one line earlier, so the order matters: with "Faces" off the spin
  // box is disabled even if "Single Face" is ticked.
  FaceSpin->setEnabled(SingleFaceBox->isChecked() && SingleFaceBox->isEnabled());
  // Faces count from 0, and without any the range is 0 to 0 instead of ending at -1. If the spin
  // box shows 5 and the count drops to 3, the range becomes 0 to 2 and the value 2. That change
  // runs Rerender once more from inside this call; the inner pass finds the value in range and
  // ends there.
  FaceSpin->setRange(0, std::max(0, FCheck.FaceCount() - 1));
  ResetButton->setEnabled(FCheck.ResetEnabled());
  ProcessButton->setEnabled(FCheck.ProcessEnabled());
  StepButton->setEnabled(FCheck.StepEnabled());
  SelectedEdgeLabel->setText(QString::fromStdString(FCheck.SelectedEdge()));
}

void TManifoldCheckForm::LoadObject(TManifold& AManifold) {
  FCheck.LoadObject(AManifold);
  // The lists describe the cycles of an earlier manifold and would be wrong for the new one.
  CyclesList->clear();
  DetailsList->clear();
  Rerender();
  // Last, so that the view is fitted when FCheck already holds the new manifold.
  View->ZoomAll();
}

void TManifoldCheckForm::ResetManifold() {
  FCheck.ResetManifold();
  CyclesList->clear();
  DetailsList->clear();
  Rerender();
}

void TManifoldCheckForm::ProcessManifold() {
  {
    // The inner block ends the hourglass before the view is drawn again, and also when the work
    // throws.
    TManifoldCheckHourGlass HourGlass;
    FCheck.ProcessManifold();
  }
  Rerender();
}

void TManifoldCheckForm::DebugManifold() {
  FCheck.DebugManifold();
  Rerender();
  // The lists are read after the step, since the cycles they show are the ones that step found.
  PopulateCycles();
}

void TManifoldCheckForm::PopulateCycles() {
  // Clearing the list and choosing row 0 would both signal a new current row. With the signals
  // blocked until the method ends, the details are filled exactly once, by the direct call below.
  const QSignalBlocker Blocker(CyclesList);
  CyclesList->clear();
  for (const std::string& Line : FCheck.CycleLines()) CyclesList->addItem(QString::fromStdString(Line));
  if (CyclesList->count() > 0) {
    CyclesList->setCurrentRow(0);
    PopulateCycle(0);
  } else {
    // A step without candidate cycles must not leave the edges of the previous step on show.
    DetailsList->clear();
  }
}

void TManifoldCheckForm::PopulateCycle(int ACycle) {
  DetailsList->clear();
  for (const std::string& Line : FCheck.CycleDetails(ACycle)) DetailsList->addItem(QString::fromStdString(Line));
}

void ShowManifoldCheck(TManifold& AManifold) {
  TManifoldCheckForm Form;
  Form.LoadObject(AManifold);
  // Blocks until the window is closed, so the manifold has to outlive only this call, although
  // FCheck works on the caller's object meanwhile.
  Form.exec();
}

} // namespace hulvane
