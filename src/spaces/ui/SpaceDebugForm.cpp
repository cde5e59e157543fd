/*
 * A modal window lists the stages recorded by a space division and draws the selected one over the
 * division's outline. ShowSpaceDebug turns recording on, forces a rebuild, and hands the division
 * to LoadDivision, which fills the list. From then on a selection or a ticked box makes the 3D
 * view draw again, and the view calls back into Redraw, which asks SelectedStage what to show. The
 * form only points at the division, and the stages must exist until the form is gone.
 */
#include "spaces/ui/SpaceDebugForm.h"

#include <GL/gl.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "kernel/PolylineList.h"
#include "spaces/SpaceDivision.h"
#include "spaces/SpaceTessellation.h"
#include "view3d/ui/OpenGLViewWidget.h"

namespace hulvane {

namespace {
// Red, green and blue are equal in both colours, so the channel order of TColor makes no
// difference here.
constexpr TColor OutlineGrey = 0x808080;
constexpr TColor StageWhite = 0xFFFFFF;
} // namespace

TSpaceDebugForm::TSpaceDebugForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName("SpaceDebugForm");
  setWindowTitle("Space Modelling 2D Debug");
  auto* Layout = new QVBoxLayout(this);
  ToolBar1 = new QToolBar("ToolBar1", this);
  ZoomInAction = ToolBar1->addAction("Zoom In");
  ZoomOutAction = ToolBar1->addAction("Zoom Out");
  ZoomPreviousAction = ToolBar1->addAction("Zoom Previous");
  ZoomAllAction = ToolBar1->addAction("Zoom All");
  ToolBar1->addSeparator();
  ZoomAction = ToolBar1->addAction("Zoom");
  ZoomWindowAction = ToolBar1->addAction("Zoom Window");
  PanAction = ToolBar1->addAction("Pan");
  RotateAction = ToolBar1->addAction("Rotate");
  Layout->addWidget(ToolBar1);

  auto* Splitter1 = new QSplitter(Qt::Horizontal, this);
  auto* Panel1 = new QWidget(Splitter1);
  auto* Panel1Layout = new QVBoxLayout(Panel1);
  Panel1Layout->setContentsMargins(0, 0, 0, 0);
  ListBox1 = new QListWidget(Panel1);
  Panel1Layout->addWidget(ListBox1, 1);
  auto* Panel2 = new QWidget(Panel1);
  auto* Panel2Layout = new QVBoxLayout(Panel2);
  CheckBox1 = new QCheckBox("Draw Initial State", Panel2);
  CheckBox2 = new QCheckBox("Draw Tool", Panel2);
  CheckBox3 = new QCheckBox("Draw Result", Panel2);
  for (QCheckBox* B : {CheckBox1, CheckBox2, CheckBox3}) Panel2Layout->addWidget(B);
  Panel1Layout->addWidget(Panel2);
  OpenGLView1 = new TOpenGLViewWidget(Splitter1);
  OpenGLView1->setMinimumSize(400, 320);
  Splitter1->addWidget(Panel1);
  Splitter1->addWidget(OpenGLView1);
  // Index 1 is the view: it takes the extra width when the window grows, and the list panel keeps
  // its own.
  Splitter1->setStretchFactor(1, 1);
  Layout->addWidget(Splitter1, 1);

  // The first four actions change the view at once; the other four only set what the mouse does in
  // it.
  connect(ZoomInAction, &QAction::triggered, this, [this] { OpenGLView1->ZoomIn(); });
  connect(ZoomOutAction, &QAction::triggered, this, [this] { OpenGLView1->ZoomOut(); });
  connect(ZoomPreviousAction, &QAction::triggered, this, [this] { OpenGLView1->ZoomPrevious(); });
  connect(ZoomAllAction, &QAction::triggered, this, [this] { OpenGLView1->ZoomAll(); });
  connect(ZoomAction, &QAction::triggered, this, [this] { OpenGLView1->SetInteractionMode(imZoom); });
  connect(ZoomWindowAction, &QAction::triggered, this, [this] { OpenGLView1->SetInteractionMode(imZoomWindow); });
  connect(PanAction, &QAction::triggered, this, [this] { OpenGLView1->SetInteractionMode(imPan); });
  connect(RotateAction, &QAction::triggered, this, [this] { OpenGLView1->SetInteractionMode(imRotateView); });
  // A chosen stage is seen whole; a box ticked or cleared only draws again.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { OpenGLView1->ZoomAll(); });
  for (QCheckBox* B : {CheckBox1, CheckBox2, CheckBox3})
    connect(B, &QCheckBox::toggled, this, [this] { OpenGLView1->Render(); });
  OpenGLView1->OnRedraw = [this](TOpenGLViewCore&, IGraphics& G) { Redraw(G); };
}

// The view is a child widget and is destroyed by the QWidget base, after this class's part of the
// form has gone. Clearing the callback keeps a late redraw from calling Redraw on a half-destroyed
// form.
TSpaceDebugForm::~TSpaceDebugForm() { OpenGLView1->OnRedraw = nullptr; }

void TSpaceDebugForm::LoadDivision(TSpaceDivision* ASpaceDivision) {
  FDivision = ASpaceDivision;
  // With the list's signals blocked, clearing a selected row does not trigger a zoom halfway
  // through the load. The one ZoomAll at the end does that work, also for a null division or one
  // without stages.
  const QSignalBlocker Blocker(ListBox1);
  ListBox1->clear();
  if (FDivision && FDivision->DebugStages()) {
    setUpdatesEnabled(false);
    for (int i = 0; i < FDivision->DebugStages()->Count(); ++i)
      ListBox1->addItem(QString("Stage %1").arg(i + 1));
    setUpdatesEnabled(true);
  }
  OpenGLView1->ZoomAll();
}

TSpaceModellingStage* TSpaceDebugForm::SelectedStage() const {
  // The selected row, not the current one: the list makes its first row current (unselected)
  // when it takes the focus.
  const QList<QListWidgetItem*> Selected = ListBox1->selectedItems();
  // No selection gives row -1, which fails the range test below and so returns nullptr. The upper
  // bound is tested against the division's present count, since the list's rows date from the last
  // LoadDivision.
  const int Row = Selected.isEmpty() ? -1 : ListBox1->row(Selected.front());
  if (!FDivision || !FDivision->DebugStages() || Row < 0 || Row >= FDivision->DebugStages()->Count()) return nullptr;
  return FDivision->DebugStages()->GetStage(Row);
}

void TSpaceDebugForm::Redraw(IGraphics& View) {
  if (!FDivision) return;
  View.SetLineColor(OutlineGrey);
  FDivision->DrawOutline(View);
  // The stage is drawn over the outline wherever they meet.
  glClear(GL_DEPTH_BUFFER_BIT);
  View.SetLineColor(StageWhite);
  // Without a selected stage only the outline is drawn, whatever boxes are ticked.
  const TSpaceModellingStage* Stage = SelectedStage();
  if (!Stage) return;
  if (CheckBox1->isChecked()) Stage->DrawOriginal(View);
  if (CheckBox2->isChecked()) Stage->DrawTool(View);
  if (CheckBox3->isChecked()) Stage->DrawResult(View);
}

void ShowSpaceDebug(TSpaceDivision& ADivision) {
  // The stages are dropped again however the window ends, also when the rebuild raises.
  struct TDebugScope {
    TSpaceDivision& Division;
    explicit TDebugScope(TSpaceDivision& A) : Division(A) { Division.SetDebug(true); }
    ~TDebugScope() { Division.SetDebug(false); }
  } Scope(ADivision);
  // Invalidate makes the division out of date so that Update rebuilds it. Recording must already
  // be on at this point, or the rebuild would leave no stages to list.
  ADivision.Invalidate();
  ADivision.Update();
  TSpaceDebugForm Form(QApplication::activeWindow());
  Form.LoadDivision(&ADivision);
  Form.exec();
}

} // namespace hulvane
