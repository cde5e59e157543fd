#include "spaces/ui/MultiSpaceSelectFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

#include "controls/ui/ZtColorPanel.h"
#include "spaces/GeoMultiSpaceDivision.h"

namespace hulvane {

TMultiSpaceSelectFrame::TMultiSpaceSelectFrame(TGeoMultiSpaceDivision* AOperation, QWidget* AParent)
    : QWidget(AParent), FOperation(AOperation) {
  setObjectName("MultiSpaceSelectFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Heading = new QLabel("Multiple Space Selection", this);
  QFont Bold = Heading->font();
  Bold.setBold(true);
  Heading->setFont(Bold);
  Layout->addWidget(Heading);

  ColorGroup = new QGroupBox("Color", this);
  auto* ColorLayout = new QHBoxLayout(ColorGroup);
  ColorPanel = new TZtColorPanel(ColorGroup);
  ColorPanel->setObjectName("ColorPanel");
  ColorPanel->setFixedHeight(24);
  auto* PanelLayout = new QHBoxLayout(ColorPanel);
  PanelLayout->setContentsMargins(2, 0, 2, 0);
  ColorText = new QLabel(ColorPanel);
  ColorText->setAlignment(Qt::AlignCenter);
  ColorText->setAttribute(Qt::WA_TransparentForMouseEvents);
  PanelLayout->addWidget(ColorText);
  ColorLayout->addWidget(ColorPanel);
  Layout->addWidget(ColorGroup);

  LimitsGroup = new QGroupBox("Limits", this);
  auto* LimitsLayout = new QGridLayout(LimitsGroup);
  BuildLimitRows(LimitsGroup, LimitsLayout, LimitLabels, LimitBoxes, PickButtons);
  Layout->addWidget(LimitsGroup);

  UpdateGroup = new QGroupBox("Force Update", this);
  auto* UpdateLayout = new QHBoxLayout(UpdateGroup);
  RegenerateButton = new QPushButton("Regenerate Divisions", UpdateGroup);
  UpdateLayout->addWidget(RegenerateButton);
  Layout->addWidget(UpdateGroup);
  Layout->addStretch(1);

  ColorPanel->OnChange = [this](TZtColorPanel*) {
    if (!FUpdating && FOperation != nullptr) FOperation->SetColor(ColorPanel->Color());
  };
  connect(RegenerateButton, &QPushButton::clicked, this, [this] {
    if (FOperation != nullptr) FOperation->UpdateSelected();
  });
  for (int R = 0; R < LimitRowCount; ++R) {
    // A typed text commits on Return; a chosen name at once.
    connect(LimitBoxes[R], &QComboBox::textActivated, this,
            [this, R](const QString& AText) { CommitLimit(R, AText.toStdString()); });
    connect(LimitBoxes[R], &QComboBox::editTextChanged, this, [this, R] {
      if (!FUpdating) LimitBoxes[R]->setStyleSheet("QComboBox { background: lime; }");
    });
    // The row's button picks the limit in the view for every selected division.
    connect(PickButtons[R], &QToolButton::clicked, this, [this, R] {
      if (FOperation == nullptr) return;
      const std::vector<TDivisionLimitRow> Rows = FOperation->LimitRows();
      if (R >= static_cast<int>(Rows.size())) return;
      FOperation->StartLimitSelection(Rows[static_cast<size_t>(R)].Options, Rows[static_cast<size_t>(R)].Limit);
    });
  }
  UpdateFrame();
}

TMultiSpaceSelectFrame::~TMultiSpaceSelectFrame() {
  // The boxes outlive this part of the frame while the widget tears down, and a box losing the
  // focus then still activates its text: it must reach nobody.
  for (QComboBox* B : LimitBoxes) QObject::disconnect(B, nullptr, this, nullptr);
  if (FOperation != nullptr) FOperation->FrameDestroyed(this);
  FOperation = nullptr;
}

void TMultiSpaceSelectFrame::UpdateFrame() {
  if (FOperation == nullptr) return;
  FUpdating = true;
  // While a limit is picked in the view the panel waits for it.
  const bool Picking = FOperation->Selecting();
  ColorGroup->setEnabled(!Picking);
  LimitsGroup->setEnabled(!Picking);
  UpdateGroup->setEnabled(!Picking);
  ColorPanel->SetColor(FOperation->Color());
  ColorText->setText(FOperation->AllSameColor() ? QString() : QStringLiteral("(different colors)"));
  const std::vector<TDivisionLimitRow> Rows = FOperation->LimitRows();
  for (int R = 0; R < LimitRowCount; ++R) {
    const bool Shown = R < static_cast<int>(Rows.size());
    LimitLabels[R]->setVisible(Shown);
    LimitBoxes[R]->setVisible(Shown);
    PickButtons[R]->setVisible(Shown);
    LimitBoxes[R]->setStyleSheet(QString());
    if (!Shown) continue;
    const TDivisionLimitRow& Row = Rows[static_cast<size_t>(R)];
    std::vector<std::string> Names;
    FOperation->EnumerateLimitChoices(Row.Options, Row.Limit, Names);
    LimitLabels[R]->setText(Row.Caption);
    const QSignalBlocker Blocker(LimitBoxes[R]);
    LimitBoxes[R]->clear();
    for (const std::string& N : Names) LimitBoxes[R]->addItem(QString::fromStdString(N));
    LimitBoxes[R]->setEditText(QString::fromStdString(FOperation->Limit(Row.Limit)));
  }
  FUpdating = false;
}

void TMultiSpaceSelectFrame::CommitLimit(int ARow, const std::string& AText) {
  if (FUpdating || FOperation == nullptr) return;
  const std::vector<TDivisionLimitRow> Rows = FOperation->LimitRows();
  if (ARow >= static_cast<int>(Rows.size())) return;
  const TDivisionLimitRow& Row = Rows[static_cast<size_t>(ARow)];
  // A box losing the focus while the attributes window takes the frame away offers its text
  // again; only a change made on the shown frame is written.
  if (!isVisible() || AText == FOperation->Limit(Row.Limit)) return;
  if (AText != DifferentLimitText &&
      !TGeoSpaceDivision::ValidateParameter(TGeoSpaceDivision::ClassInfo, Row.Parameter, AText, FOperation->Owner()))
    return; // a text that fails the check stays in the box, uncommitted
  // The write updates this frame through its operation; the attributes window may also replace
  // the frame while the write's messages go round, so nothing of it is touched afterwards.
  FOperation->SetLimit(Row.Limit, AText);
}

void RegisterMultiSpaceSelectFrame() {
  RegisterEditFrameFactory("TMultiSpaceSelectFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    return new TMultiSpaceSelectFrame(dynamic_cast<TGeoMultiSpaceDivision*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
