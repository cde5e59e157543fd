/*
 * Builds and runs two modal dialogs: one picks a coordinate and a value to fill into a list of
 * points, the other takes a start, end and step for a value sequence. Each constructor lays out
 * its controls in fixed pixels and sends OK to an OkClick, which checks the input and closes the
 * dialog only when it is accepted. The results stay in the dialog object until the Execute
 * functions at the end of each part copy them out, so these are what callers normally use.
 */
#include "controls/ui/FillDlg.h"

#include <algorithm>

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/ui/ZtSpin.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ui/ZtControls.h"

namespace hulvane {

// ---- fill dialog -------------------------------------------------------------------------------

TFillDlg::TFillDlg(const std::string& EntityCaption, TCoordComponent Coord, double Value) {
  QDialog* F = Form();
  SetOuterSize(297, 223);
  F->setWindowTitle(QString::fromStdString("Fill Values to " + EntityCaption));
  Bevel1 = new QFrame(F);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::VLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(200, 4, 2, 189); // a line along the left of the 9 wide bevel

  RGroupBox1 = new QGroupBox(" Point component to fill to ", F);
  RGroupBox1->setObjectName("RGroupBox1");
  RGroupBox1->setGeometry(8, 4, 185, 105);
  RadioItems = new QButtonGroup(F);
  const char* const Captions[3] = {"Fill to X Coordinate", "Fill to Y Coordinate",
                                   "Fill to Z Coordinate"};
  // The button ids 0 to 2 double as TCoordComponent values: the check below indexes Radio with a
  // component, and OkClick casts the checked id back. The captions, the ids and ccX to ccZ must
  // therefore keep the same order. The rows start at 22, 47 and 72.
  for (int i = 0; i < 3; ++i) {
    Radio[i] = new QRadioButton(Captions[i], RGroupBox1);
    Radio[i]->setGeometry(8, 22 + i * 25, 170, 20);
    RadioItems->addButton(Radio[i], i);
  }
  // A component outside X to Z leaves every button unchecked, and OkClick then falls back to ccX
  // unless the user picks one.
  if (Coord >= ccX && Coord <= ccZ)
    Radio[Coord]->setChecked(true);

  GroupBox2 = new QGroupBox(" Value to Fill ", F);
  GroupBox2->setObjectName("GroupBox2");
  GroupBox2->setGeometry(8, 120, 185, 69);
  Edit1 = new QLineEdit(QString::fromStdString(FillDialogText(Value, UserDecimalSeparator())),
                        GroupBox2);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(16, 28, 153, 21);

  Button1 = new QPushButton("Ok", F);
  Button1->setObjectName("Button1");
  Button1->setGeometry(208, 8, 75, 25);
  Button1->setDefault(true);
  Button2 = new QPushButton("Cancel", F);
  Button2->setObjectName("Button2");
  Button2->setGeometry(208, 44, 75, 25);
  QWidget::setTabOrder(Edit1, Radio[0]);
  QWidget::setTabOrder(Radio[0], Button1);
  QWidget::setTabOrder(Button1, Button2);
  QObject::connect(Button1, &QPushButton::clicked, F, [this] { OkClick(); });
  QObject::connect(Button2, &QPushButton::clicked, F, [F] { F->done(mrCancel); });
  Edit1->setFocus();
}

void TFillDlg::OkClick() {
  try {
    // EditToFloat throws on text it cannot accept. The handler returns before Ok is set and before
    // the dialog is closed, so the user can correct the number.
    FillInfo.Value = EditToFloat(Edit1, true);
  } catch (const Exception& E) {
    ShowDialogError(E.Message());
    return;
  }
  // checkedId is -1 when no button is checked.
  const int Checked = RadioItems->checkedId();
  FillInfo.Coord = Checked >= 0 ? static_cast<TCoordComponent>(Checked) : ccX;
  FillInfo.Ok = true;
  Form()->done(mrOk);
}

// The modal result is not needed, since OkClick is the one place that sets FillInfo.Ok. Callers
// must test Ok before they use the value or the coordinate.
TFillInfo ExecuteFillDialog(const std::string& EntityCaption, TCoordComponent Coord, double Value) {
  TFillDlg Dlg(EntityCaption, Coord, Value);
  Dlg.Execute();
  return Dlg.FillInfo;
}

// Coord and Value only preset the dialog; what is filled is the component and number the user
// confirmed. A cancelled dialog leaves Points as they were.
void FillPolylineCoordinate(TRPoints& Points, TCoordComponent Coord, double Value) {
  const TFillInfo Info = ExecuteFillDialog(FillDialogCaption(Points), Coord, Value);
  if (Info.Ok)
    FillPointsCoordinate(Points, Info.Coord, Info.Value);
}

// ---- range dialog ------------------------------------------------------------------------------

TRangeDlg::TRangeDlg(const std::string& Caption, bool HasExtents, double ExtentsMin,
                     double ExtentsMax)
    : FHasExtents(HasExtents), FExtentsMin(ExtentsMin), FExtentsMax(ExtentsMax) {
  QDialog* F = Form();
  // The extra 21 pixels make room for the extents label, which sits below the group box at y =
  // 123.
  SetOuterSize(320, HasExtents ? 174 : 153);
  F->setWindowTitle(QString::fromStdString(Caption.empty() ? "Define Loft Intersections" : Caption));
  Button1 = new QPushButton("OK", F);
  Button1->setObjectName("Button1");
  Button1->setGeometry(231, 14, 75, 25);
  Button1->setDefault(true);
  Button2 = new QPushButton("Cancel", F);
  Button2->setObjectName("Button2");
  Button2->setGeometry(231, 45, 75, 25);
  GroupBox1 = new QGroupBox(" Sequence Parameters ", F);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(8, 8, 217, 109);
  auto MakeLabel = [&](const char* Name, const char* Text, int Top, int Width) {
    auto* L = new QLabel(Text, GroupBox1);
    L->setObjectName(Name);
    // Labels size to their text; one wider than the desktop's font allows ends short of the edits.
    const int W = std::max(Width, L->sizeHint().width());
    // The left edge is 11 while the label ends by x = 80, just before the edits at 82. A wider
    // label moves left, but not past 2: a width of 66 gives 11, 75 gives 5 and 90 gives 2.
    L->setGeometry(std::max(2, std::min(11, 80 - W)), Top, W, 13);
    return L;
  };
  Label1 = MakeLabel("Label1", "Start / Single:", 22, 66);
  Label2 = MakeLabel("Label2", "End:", 49, 22);
  Label3 = MakeLabel("Label3", "Step:", 76, 26);
  auto MakeEdit = [&](const char* Name, int Top) {
    auto* E = new TZtEdit(GroupBox1);
    E->setObjectName(Name);
    E->setGeometry(82, Top, 121, 21);
    E->SetEditingColor(RGBColor(0, 255, 0));
    // Lets a field be left blank, so that RangeDialogVerdict gets the empty text and decides what
    // it means.
    E->SetAllowEmpty(true);
    E->SetFormat(efDecimalNumbers);
    return E;
  };
  Edit1 = MakeEdit("Edit1", 19);
  Edit2 = MakeEdit("Edit2", 46);
  Edit3 = MakeEdit("Edit3", 73);
  if (HasExtents) {
    Label4 = new QLabel(QString::fromStdString(Format("Min Extent: %0.3f; Max Extent: %0.3f",
                                                      ExtentsMin, ExtentsMax)),
                        F);
    Label4->setObjectName("Label4");
    Label4->setGeometry(8, 123, 221, 13);
  }
  QWidget::setTabOrder(Edit1, Edit2);
  QWidget::setTabOrder(Edit2, Edit3);
  QWidget::setTabOrder(Edit3, Button1);
  QWidget::setTabOrder(Button1, Button2);
  QObject::connect(Button1, &QPushButton::clicked, F, [this] { OkClick(); });
  QObject::connect(Button2, &QPushButton::clicked, F, [F] { F->done(mrCancel); });
  Edit1->setFocus();
}

void TRangeDlg::OkClick() {
  // The order of this array is the meaning of FocusEdit: 0 is the start, 1 the end and 2 the step.
  TZtEdit* const Edits[3] = {Edit1, Edit2, Edit3};
  // Pending edits are committed first, so that the verdict judges the texts as they stand after
  // the commit.
  for (TZtEdit* E : Edits)
    if (E->Changed())
      E->CommitChange();
  const TRangeDialogVerdict V = RangeDialogVerdict(
      Edit1->text().toStdString(), Edit2->text().toStdString(), Edit3->text().toStdString(),
      FHasExtents, FExtentsMin, FExtentsMax, UserDecimalSeparator());
  if (!V.Ok) {
    // A negative FocusEdit means that no single field is to blame, and the focus stays where it
    // is. Otherwise the field's page is shown before the field gets the focus, and both happen
    // before the message box opens.
    if (V.FocusEdit >= 0) {
      ShowControlPage(Edits[V.FocusEdit]);
      Edits[V.FocusEdit]->setFocus();
    }
    ShowDialogError(V.Message);
    return;
  }
  // Stored only after a good verdict, so FParameters never holds the values of a rejected attempt.
  FParameters = V.Parameters;
  Form()->done(mrOk);
}

namespace {

// Anything but OK resets the caller's Parameters to their defaults, so a caller who wants to keep
// the old values must hold a copy.
bool RangeDialogRun(TDoubleArrayParameters& Parameters, TRangeDlg& Dlg) {
  if (Dlg.Execute() == mrOk) {
    Parameters = Dlg.Parameters();
    return true;
  }
  Parameters = TDoubleArrayParameters{};
  return false;
}

} // namespace

bool ExecuteRangeDialog(TDoubleArrayParameters& Parameters, const std::string& Caption) {
  // The two zeros are only fillers: with HasExtents false no extents label is made, and the
  // verdict is told that there are no extents.
  TRangeDlg Dlg(Caption, false, 0, 0);
  return RangeDialogRun(Parameters, Dlg);
}

bool ExecuteRangeDialog(TDoubleArrayParameters& Parameters, const std::string& Caption,
                        double ExtentsMin, double ExtentsMax) {
  TRangeDlg Dlg(Caption, true, ExtentsMin, ExtentsMax);
  return RangeDialogRun(Parameters, Dlg);
}

} // namespace hulvane
