/*
 * Builds the chart's properties dialog, whose controls write each edit straight into the chart;
 * there is no apply step, and closing undoes nothing. The constructor creates the pages and their
 * handlers, then AssignGraph hands over the chart and UpdateControls copies its settings into the
 * controls. The series page works on one series at a time, held in FSeries and chosen by
 * ShowSeries. FFilling is shared by all pages: it is set while code fills the controls, so that
 * the handlers do not write those values back to the chart.
 */
#include "controls/ui/ZtGraphForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ui/ZtGraph.h"
#include "controls/ui/ZtLineStyleCombo.h"
#include "controls/ui/ZtSpin.h"
#include "foundation/Formatting.h"
#include "foundation/ui/ZtControls.h"

namespace hulvane {

namespace {

QPixmap GraphColorSwatch(TColor Color) {
  QPixmap pixmap(16, 12);
  pixmap.fill(ToQColor(Color));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  // The outline of drawRect reaches one pixel beyond the given size, so 15 by 11 frames the full
  // 16 by 12 picture.
  painter.drawRect(0, 0, 15, 11);
  return pixmap;
}

// The picture of a marker: circle, square, triangle or one of the line markers, as the list shows it.
QPixmap GraphMarkerPicture(TPointType Type, TColor Color) {
  QPixmap pixmap(20, 16);
  // The transparent background lets the list show through; a type without a case, such as
  // ptNoMarker, stays an empty picture of the same size, which keeps the names aligned.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(ToQColor(Color));
  p.setBrush(ToQColor(Color));
  const int cx = 10, cy = 8;
  switch (Type) {
  case ptCircle: p.drawEllipse(QPoint(cx, cy), 5, 5); break;
  case ptSquare: p.drawRect(cx - 4, cy - 4, 8, 8); break;
  // The same proportions as the chart's triangle at scale 1: apex 6 above the centre, base 2 below
  // it, 8 wide.
  case ptTriangle: p.drawPolygon(QPolygon({QPoint(cx, cy - 6), QPoint(cx - 4, cy + 2), QPoint(cx + 4, cy + 2)})); break;
  case ptCross:
    p.drawLine(cx - 3, cy - 3, cx + 4, cy + 4);
    p.drawLine(cx - 3, cy + 3, cx + 4, cy - 4);
    break;
  case ptSmallCross:
    p.drawLine(cx - 2, cy - 2, cx + 3, cy + 3);
    p.drawLine(cx - 2, cy + 2, cx + 3, cy - 3);
    break;
  case ptPlus:
    p.drawLine(cx, cy - 3, cx, cy + 4);
    p.drawLine(cx - 3, cy, cx + 4, cy);
    break;
  default: break;
  }
  return pixmap;
}

// Puts a caption in column 0 and the control beside it in column 1. The grid's widget becomes the
// parent of both and deletes them with itself.
QWidget* GraphLabelled(QGridLayout* Grid, int Row, const QString& Caption, QWidget* Control) {
  Grid->addWidget(new QLabel(Caption), Row, 0);
  Grid->addWidget(Control, Row, 1);
  return Control;
}

} // namespace

// ---- TZtGraphColorBox ----

TZtGraphColorBox::TZtGraphColorBox(QWidget* AParent) : QComboBox(AParent) {
  const auto named = NamedColors();
  // Takes at most the first 16 named colours and drops the first two characters of each name, so
  // that clBlack would be listed as Black.
  for (size_t i = 0; i < 16 && i < named.size(); ++i)
    AddColor(named[i].Value, QString::fromLatin1(named[i].Name).mid(2));
  // Connected after the list has been filled, because adding the first entry already changes the
  // current index. FSetting separates a choice by the user from one made through SetSelected.
  connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!FSetting && OnChange) OnChange(Selected());
  });
}

int TZtGraphColorBox::AddColor(TColor Value, const QString& Name) {
  // The colour is stored as a qint64; SetSelected searches with the same type, so the two
  // conversions must stay alike.
  addItem(QIcon(GraphColorSwatch(Value)), Name, QVariant(static_cast<qint64>(Value)));
  return count() - 1;
}

TColor TZtGraphColorBox::Selected() const {
  // With nothing selected the result is black.
  return currentIndex() < 0 ? clBlack : static_cast<TColor>(currentData().toLongLong());
}

void TZtGraphColorBox::SetSelected(TColor Value) {
  FSetting = true;
  int index = findData(QVariant(static_cast<qint64>(Value)));
  // A colour that is not in the list is appended under its text form, so any colour can be shown.
  // Selecting it again finds that entry instead of adding another.
  if (index < 0) index = AddColor(Value, QString::fromStdString(ColorToString(Value)));
  setCurrentIndex(index);
  FSetting = false;
}

// ---- TZtGraphForm ----

TZtGraphForm::TZtGraphForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName(QStringLiteral("ZtGraphForm"));
  setWindowTitle(QStringLiteral("Chart Properties"));
  setFixedSize(605, 336);
  auto* layout = new QHBoxLayout(this);
  FPages = new QTabWidget(this);
  FPages->addTab(BuildChartPage(), QStringLiteral("Chart"));
  // FX and FY are passed by reference and kept by address in the handlers, so they have to be
  // members that live as long as the form.
  FPages->addTab(BuildAxisPage(FX, true), QStringLiteral("X-Axis"));
  FPages->addTab(BuildAxisPage(FY, false), QStringLiteral("Y-Axis"));
  FPages->addTab(BuildSeriesPage(), QStringLiteral("Series Data"));
  layout->addWidget(FPages, 1);
  auto* side = new QVBoxLayout();
  auto* close = new QPushButton(QStringLiteral("Close"));
  connect(close, &QPushButton::clicked, this, &QDialog::reject); // the escape key does the same
  side->addWidget(close);
  side->addStretch();
  layout->addLayout(side);
}

TZtGraphForm::~TZtGraphForm() = default;

QWidget* TZtGraphForm::BuildChartPage() {
  auto* page = new QWidget();
  auto* layout = new QHBoxLayout(page);
  auto* display = new QGroupBox(QStringLiteral(" Display Properties "));
  auto* grid = new QGridLayout(display);
  FColor = new TZtGraphColorBox();
  FChartColor = new TZtGraphColorBox();
  FGridColor = new TZtGraphColorBox();
  FTitle = new QLineEdit();
  FTitle->setObjectName(QStringLiteral("ChartTitle"));
  FGridStyle = new TZtLineStyleComboBox();
  GraphLabelled(grid, 0, QStringLiteral("Colour:"), FColor);
  GraphLabelled(grid, 1, QStringLiteral("Chart Area Colour:"), FChartColor);
  GraphLabelled(grid, 2, QStringLiteral("GridLines Colour"), FGridColor);
  GraphLabelled(grid, 3, QStringLiteral("Chart Title:"), FTitle);
  GraphLabelled(grid, 4, QStringLiteral("Grid Lines Style:"), FGridStyle);
  FShowBorder = new QCheckBox(QStringLiteral("Show Border"));
  FShowLegend = new QCheckBox(QStringLiteral("Show Legend"));
  grid->addWidget(FShowBorder, 5, 0);
  grid->addWidget(FShowLegend, 5, 1);
  layout->addWidget(display, 1);
  auto* fontGroup = new QGroupBox(QStringLiteral(" Font "));
  auto* fontLayout = new QVBoxLayout(fontGroup);
  FFontPanel = new QLabel(QStringLiteral("AaBbYyZz"));
  FFontPanel->setFrameShape(QFrame::Panel);
  FFontPanel->setFrameShadow(QFrame::Sunken);
  FFontPanel->setAlignment(Qt::AlignCenter);
  FFontPanel->setMinimumHeight(40);
  auto* change = new QPushButton(QStringLiteral("Change"));
  fontLayout->addWidget(FFontPanel);
  fontLayout->addWidget(change);
  fontLayout->addStretch();
  layout->addWidget(fontGroup);

  // The colour and style handlers test FFilling so that filling the form is not taken for an edit.
  // The textEdited and clicked handlers on this page do without it, because Qt emits those signals
  // for user input and not for setText or setChecked.
  FColor->OnChange = [this](TColor c) {
    if (!FFilling && FGraph) FGraph->Model().SetColor(c);
  };
  FChartColor->OnChange = [this](TColor c) {
    if (!FFilling && FGraph) FGraph->Model().SetChartColor(c);
  };
  FGridColor->OnChange = [this](TColor c) {
    if (!FFilling && FGraph) FGraph->Model().SetGridLinesColor(c);
  };
  connect(FTitle, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (FGraph) FGraph->Model().SetTitle(t.toStdString());
  });
  FGridStyle->OnChange = [this](TZtLineStyleComboBox* box) {
    if (!FFilling && FGraph) FGraph->Model().SetGridLinesStyle(box->SelectedStyle());
  };
  connect(FShowBorder, &QCheckBox::clicked, this, [this](bool on) {
    if (FGraph) FGraph->Model().SetShowChartBorder(on);
  });
  connect(FShowLegend, &QCheckBox::clicked, this, [this](bool on) {
    if (FGraph) FGraph->Model().SetShowLegend(on);
  });
  connect(change, &QPushButton::clicked, this, [this] {
    if (!FGraph) return;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, FGraph->font(), this);
    // If the font dialog is cancelled, both the sample and the chart keep their font.
    if (!ok) return;
    FFontPanel->setFont(chosen);
    FGraph->SetChartFont(chosen);
  });
  return page;
}

// Builds the same page for either axis and stores its controls in C. The handlers do not capture
// an axis: they ask AxisOf at the time of the edit, because no graph is assigned yet when the page
// is built.
QWidget* TZtGraphForm::BuildAxisPage(TAxisControls& C, bool XAxis) {
  (void)XAxis;
  auto* page = new QWidget();
  auto* layout = new QHBoxLayout(page);
  auto* scale = new QGroupBox(QStringLiteral(" Scale "));
  auto* grid = new QGridLayout(scale);
  auto spin = [] {
    auto* s = new TZtSpinEdit();
    s->SetSpinType(spFloat);
    s->SetIncrement(1);
    // The bounds are wide enough to leave practically any axis value alone, negative ones
    // included.
    s->SetMinValue(-1e300);
    s->SetMaxValue(1e300);
    s->setFixedHeight(s->sizeHint().height());
    return s;
  };
  C.Min = spin();
  C.Max = spin();
  C.Gap = spin();
  C.AutoMin = new QCheckBox(QStringLiteral("Auto"));
  C.AutoMax = new QCheckBox(QStringLiteral("Auto"));
  C.AutoGap = new QCheckBox(QStringLiteral("Auto"));
  // Each row ties a caption to its value box and Auto box; the six controls must exist before this
  // table copies their pointers.
  const std::tuple<const char*, TZtSpinEdit*, QCheckBox*> rows[] = {
      {"Minimum:", C.Min, C.AutoMin}, {"Maximum:", C.Max, C.AutoMax}, {"Gap:", C.Gap, C.AutoGap}};
  int row = 0;
  for (const auto& [caption, edit, check] : rows) {
    grid->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(check, row, 2);
    ++row;
  }
  layout->addWidget(scale);
  auto* right = new QVBoxLayout();
  auto* display = new QGroupBox(QStringLiteral(" Display "));
  auto* displayGrid = new QGridLayout(display);
  C.Title = new QLineEdit();
  GraphLabelled(displayGrid, 0, QStringLiteral("Axis Text:"), C.Title);
  C.GridLines = new QCheckBox(QStringLiteral("Show Grid Lines"));
  displayGrid->addWidget(C.GridLines, 1, 0, 1, 2);
  right->addWidget(display);
  auto* format = new QGroupBox(QStringLiteral("  Axis Labelling Format "));
  auto* formatLayout = new QHBoxLayout(format);
  C.Loose = new QRadioButton(QStringLiteral("Loose"));
  C.Tight = new QRadioButton(QStringLiteral("Tight"));
  formatLayout->addWidget(C.Loose);
  formatLayout->addWidget(C.Tight);
  right->addWidget(format);
  right->addStretch();
  layout->addLayout(right, 1);

  // The handlers run long after this function has returned, so they capture a pointer to the
  // member and not the reference parameter.
  TAxisControls* controls = &C;
  // Connects a value box with its setter on the axis, given as a member function pointer so that
  // minimum, maximum and gap share one handler. Entering a number also unticks the Auto box beside
  // it, since the value is now the user's own.
  auto valueEdited = [this, controls](TZtSpinEdit* edit, QCheckBox* check, void (TZtAxis::*set)(double)) {
    edit->OnChange = [this, controls, edit, check, set](QObject*) {
      if (FFilling || !FGraph) return;
      TZtAxis& axis = AxisOf(*controls);
      (axis.*set)(edit->Value());
      // Marks the change of the check box as made by code and not by the user.
      FFilling = true;
      check->setChecked(false);
      FFilling = false;
    };
  };
  valueEdited(C.Min, C.AutoMin, &TZtAxis::SetMin);
  valueEdited(C.Max, C.AutoMax, &TZtAxis::SetMax);
  valueEdited(C.Gap, C.AutoGap, &TZtAxis::SetGap);
  // The opposite direction: clicking Auto passes the choice to the axis, then reads the value
  // back, so that the box shows the number the axis now works with.
  auto autoClicked = [this, controls](QCheckBox* check, TZtSpinEdit* edit, void (TZtAxis::*set)(bool),
                                      double (TZtAxis::*get)() const) {
    connect(check, &QCheckBox::clicked, this, [this, controls, edit, set, get](bool on) {
      if (!FGraph) return;
      TZtAxis& axis = AxisOf(*controls);
      (axis.*set)(on);
      // The guard matters here: an OnChange raised by SetValue would otherwise store the number as
      // a manual value and untick the Auto box just clicked.
      FFilling = true;
      edit->SetValue((axis.*get)());
      FFilling = false;
    });
  };
  autoClicked(C.AutoMin, C.Min, &TZtAxis::SetAutoMin, &TZtAxis::Min);
  autoClicked(C.AutoMax, C.Max, &TZtAxis::SetAutoMax, &TZtAxis::Max);
  autoClicked(C.AutoGap, C.Gap, &TZtAxis::SetAutoGap, &TZtAxis::Gap);
  connect(C.Title, &QLineEdit::textEdited, this, [this, controls](const QString& t) {
    if (FGraph) AxisOf(*controls).SetTitle(t.toStdString());
  });
  connect(C.GridLines, &QCheckBox::clicked, this, [this, controls](bool on) {
    if (FGraph) AxisOf(*controls).SetGridLines(on);
  });
  // The two buttons exclude each other within their group box, so one handler serves both and only
  // has to look at Loose.
  for (QRadioButton* b : {C.Loose, C.Tight})
    connect(b, &QRadioButton::clicked, this, [this, controls] {
      if (FGraph) AxisOf(*controls).SetTickMode(controls->Loose->isChecked() ? tmLoose : tmTight);
    });
  return page;
}

TZtAxis& TZtGraphForm::AxisOf(const TAxisControls& Controls) {
  // The axis is recognised by the address of its controls, so a copy of FX would be taken for the
  // Y axis. FGraph must be set; the handlers check that before calling.
  return &Controls == &FX ? FGraph->XAxis() : FGraph->YAxis();
}

QWidget* TZtGraphForm::BuildSeriesPage() {
  auto* page = new QWidget();
  auto* layout = new QHBoxLayout(page);
  auto* left = new QVBoxLayout();
  FSeriesList = new QListWidget();
  left->addWidget(FSeriesList, 1);
  auto* buttons = new QHBoxLayout();
  FDelete = new QToolButton();
  FDelete->setText(QStringLiteral("Delete"));
  auto* copy = new QToolButton();
  copy->setText(QStringLiteral("Copy"));
  FPaste = new QToolButton();
  FPaste->setText(QStringLiteral("Paste"));
  buttons->addWidget(FDelete);
  buttons->addWidget(copy);
  buttons->addWidget(FPaste);
  buttons->addStretch();
  left->addLayout(buttons);
  layout->addLayout(left, 1);

  auto* group = new QGroupBox(QStringLiteral(" Display Characteristics "));
  FSeriesGroup = group;
  auto* grid = new QGridLayout(group);
  FSeriesName = new QLineEdit();
  FSeriesColor = new TZtGraphColorBox();
  FPointStyle = new QComboBox();
  // Entries are added in the order of TPointType, so that the row number equals the enum value.
  // The change handler casts the index back to the type and ShowSeries uses the type as an index,
  // so both depend on this order and on ptNoMarker being 0.
  for (int t = ptNoMarker; t <= ptPlus; ++t) FPointStyle->addItem(QString::fromStdString(PointTypeName(static_cast<TPointType>(t))));
  FLineWidth = new TZtSpinEdit();
  FLineWidth->SetSpinType(spInteger);
  // Zero is allowed and stands for the thinnest line the device can draw.
  FLineWidth->SetMinValue(0);
  FLineWidth->SetMaxValue(20);
  FLineWidth->setFixedSize(FLineWidth->sizeHint());
  FLineStyle = new TZtLineStyleComboBox();
  FSmoothed = new QCheckBox(QStringLiteral("Smoothed"));
  GraphLabelled(grid, 0, QStringLiteral("Name:"), FSeriesName);
  GraphLabelled(grid, 1, QStringLiteral("Colour:"), FSeriesColor);
  GraphLabelled(grid, 2, QStringLiteral("Point Style:"), FPointStyle);
  GraphLabelled(grid, 3, QStringLiteral("Line Width:"), FLineWidth);
  GraphLabelled(grid, 4, QStringLiteral("Line Style:"), FLineStyle);
  grid->addWidget(FSmoothed, 5, 1);
  layout->addWidget(group, 1);

  connect(FSeriesList, &QListWidget::currentRowChanged, this, [this](int row) {
    // Clearing and refilling the list also moves the current row; those changes are ignored while
    // FFilling is set.
    if (!FFilling) ShowSeries(row);
  });
  connect(FDelete, &QToolButton::clicked, this, [this] {
    // The last remaining series cannot be deleted, whatever the state of the button.
    if (!FGraph || !FSeries || FGraph->Series().Count() <= 1) return;
    FGraph->Series().Remove(FSeries);
    // The pointer is dropped as soon as the series has been removed, so nothing can use it before
    // UpdateControls selects the first of those left.
    FSeries = nullptr;
    UpdateControls();
  });
  connect(copy, &QToolButton::clicked, this, [this] {
    if (FGraph) FGraph->CopyDataToClipboard();
    // Copying has just put series on the clipboard, so Paste may become available without
    // reopening the form.
    if (FGraph) FPaste->setEnabled(FGraph->CanPaste());
  });
  connect(FPaste, &QToolButton::clicked, this, [this] {
    if (!FGraph) return;
    FGraph->PasteFromClipboard();
    // Refills the whole form, because pasting can lengthen the series list and thereby also allow
    // Delete.
    UpdateControls();
  });
  connect(FSeriesName, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (!FSeries) return;
    FSeries->SetName(t.toStdString());
    // Only the text of the current row is replaced, in the form FillSeriesList uses. Rebuilding
    // the list on every keystroke would lose the selection.
    if (QListWidgetItem* item = FSeriesList->currentItem())
      item->setText(QString::fromStdString(Format("Series[%d]: %s", FSeriesList->currentRow(), FSeries->Name())));
  });
  FSeriesColor->OnChange = [this](TColor c) {
    if (FFilling || !FSeries) return;
    FSeries->SetColor(c);
    // The pictures in the point style list are drawn in the series colour and must follow it.
    UpdatePointStyleIcons();
  };
  connect(FPointStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
    // An index of -1 means no selection and must not be cast to a point type.
    if (!FFilling && FSeries && index >= 0) FSeries->SetPointType(static_cast<TPointType>(index));
  });
  FLineWidth->OnChange = [this](QObject*) {
    if (!FFilling && FSeries) FSeries->SetLineWidth(FLineWidth->ValueI());
  };
  FLineStyle->OnChange = [this](TZtLineStyleComboBox* box) {
    if (!FFilling && FSeries) FSeries->SetLineType(box->SelectedStyle());
  };
  connect(FSmoothed, &QCheckBox::clicked, this, [this](bool on) {
    if (FSeries) FSeries->SetSmoothed(on);
  });
  return page;
}

void TZtGraphForm::UpdatePointStyleIcons() {
  // The colour comes from the colour box and not from the series, so the box has to be set before
  // this method is called.
  const TColor color = FSeriesColor->Selected();
  for (int t = ptNoMarker; t <= ptPlus; ++t) FPointStyle->setItemIcon(t, QIcon(GraphMarkerPicture(static_cast<TPointType>(t), color)));
}

// Keeps the pointer without owning the chart, which therefore has to outlive the form's use of it.
// With null the controls are left as they are.
void TZtGraphForm::AssignGraph(TZtGraph* AGraph) {
  FGraph = AGraph;
  UpdateControls();
}

// Has to run with FFilling set, as UpdateControls does; otherwise setting the value boxes could
// write back to the axis and untick the Auto boxes.
void TZtGraphForm::FillAxis(TAxisControls& C, TZtAxis& Axis) {
  C.Min->SetValue(Axis.Min());
  C.Max->SetValue(Axis.Max());
  C.Gap->SetValue(Axis.Gap());
  C.AutoMin->setChecked(Axis.AutoMin());
  C.AutoMax->setChecked(Axis.AutoMax());
  C.AutoGap->setChecked(Axis.AutoGap());
  C.Title->setText(QString::fromStdString(Axis.Title()));
  C.GridLines->setChecked(Axis.GridLines());
  // Qt refuses to uncheck the checked button of an exclusive pair, so setting Loose to false may
  // do nothing by itself. Checking Tight in the next line then releases it, and the pair of calls
  // gives the right state both ways.
  C.Loose->setChecked(Axis.TickMode() == tmLoose);
  C.Tight->setChecked(Axis.TickMode() == tmTight);
}

void TZtGraphForm::FillSeriesList() {
  FSeriesList->clear();
  // The row number equals the index of the series, which lets ShowSeries treat the list's row as a
  // series index. FGraph must not be null here.
  for (int i = 0; i < FGraph->Series().Count(); ++i)
    FSeriesList->addItem(QString::fromStdString(Format("Series[%d]: %s", i, FGraph->Series().GetSeries(i)->Name())));
}

void TZtGraphForm::UpdateControls() {
  if (!FGraph) return;
  FFilling = true;
  TZtGraphModel& m = FGraph->Model();
  FColor->SetSelected(m.Color());
  FChartColor->SetSelected(m.ChartColor());
  FGridColor->SetSelected(m.GridLinesColor());
  FTitle->setText(QString::fromStdString(m.Title()));
  FGridStyle->SetSelectedStyle(m.GridLinesStyle());
  FShowBorder->setChecked(m.ShowChartBorder());
  FShowLegend->setChecked(m.ShowLegend());
  FFontPanel->setFont(FGraph->font());
  FillAxis(FX, m.XAxis());
  FillAxis(FY, m.YAxis());
  FillSeriesList();
  // Delete is offered from two series upwards, matching the check in its handler.
  FDelete->setEnabled(m.Series().Count() > 1);
  FPaste->setEnabled(FGraph->CanPaste());
  FFilling = false;
  // Called after the flag has been cleared, because ShowSeries sets and clears it itself. The form
  // goes back to the first series; an empty list passes -1, which hides the series group.
  ShowSeries(m.Series().Count() > 0 ? 0 : -1);
}

void TZtGraphForm::ShowSeries(int Index) {
  // An index outside the list, including the -1 of an empty selection, gives no series. The group
  // is then hidden and the series handlers do nothing, since they test FSeries.
  FSeries = FGraph && Index >= 0 && Index < FGraph->Series().Count() ? FGraph->Series().GetSeries(Index) : nullptr;
  FSeriesGroup->setVisible(FSeries != nullptr);
  if (!FSeries) return;
  FFilling = true;
  // Selecting the row raises currentRowChanged, which would call this method again if FFilling
  // were not set.
  if (FSeriesList->currentRow() != Index) FSeriesList->setCurrentRow(Index);
  FSeriesName->setText(QString::fromStdString(FSeries->Name()));
  FSeriesColor->SetSelected(FSeries->Color());
  // Follows the colour box, whose selection it reads, so that the pictures show the colour of the
  // new series and not the previous one.
  UpdatePointStyleIcons();
  FPointStyle->setCurrentIndex(FSeries->PointType());
  FLineWidth->SetValueI(FSeries->LineWidth());
  FLineStyle->SetSelectedStyle(FSeries->LineType());
  FSmoothed->setChecked(FSeries->Smoothed());
  FFilling = false;
}

} // namespace hulvane
