/*
 * Runs the panel in which a user enters a position and five limits for a new space division. The
 * frame keeps no copy of the values: it reads captions, reference names and limit texts from the
 * creator object and sends valid input back to it. Edited boxes turn lime until their text is
 * accepted, and FUpdating keeps the frame's own refills from colouring them. The creator may be
 * null, in which case the handlers do nothing.
 */
#include "spaces/ui/CreateDivisionFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/ui/EntityCaption.h"
#include "spaces/GeoSpaceDivisionCreator.h"
#include "spaces/ui/LimitRows.h"

namespace hulvane {

namespace {

// The kind's rows 1 to 5: the limit and the parameter that validates it.
struct TCreateRow {
  TGeoDivisionLimit Limit;
  TGeoSpaceParameterType Parameter;
  const char* Caption;
};

// The position in the returned list is also the index into the limit boxes and pick buttons, so
// each case must give five rows. Row 1, for example, is port for a transverse creator and aft for
// a longitudinal one. Other creators get the four horizontal sides and no upper or lower limit.
std::vector<TCreateRow> CreateRows(const TGeoSpaceDivisionCreator& ACreator) {
  if (ACreator.InheritsFrom(TGeoSpaceTransverseCreator::ClassInfo))
    return {{dlWithin, ptWithin, "Within:"}, {dlPort, ptPort, "Port:"}, {dlStarboard, ptStarboard, "Starboard:"},
            {dlUpper, ptUpper, "Upper:"}, {dlLower, ptLower, "Lower:"}};
  if (ACreator.InheritsFrom(TGeoSpaceLongitudinalCreator::ClassInfo))
    return {{dlWithin, ptWithin, "Within:"}, {dlAft, ptAft, "Aft:"}, {dlForward, ptForward, "Forward:"},
            {dlUpper, ptUpper, "Upper:"}, {dlLower, ptLower, "Lower:"}};
  return {{dlWithin, ptWithin, "Within:"}, {dlAft, ptAft, "Aft:"}, {dlForward, ptForward, "Forward:"},
          {dlPort, ptPort, "Port:"}, {dlStarboard, ptStarboard, "Starboard:"}};
}

const char* AxisCaption(const TGeoSpaceDivisionCreator& ACreator) {
  switch (ACreator.PositionAxis()) {
  case 0: return "X = ";
  case 1: return "Y = ";
  default: return "Z = ";
  }
}

// The selector is the widget's own class, such as QLineEdit { background: lime; }, so child
// widgets of other classes keep their look. An empty sheet restores the normal one.
void SetEditing(QWidget* AWidget, bool AEditing) {
  AWidget->setStyleSheet(AEditing ? QString("%1 { background: lime; }").arg(AWidget->metaObject()->className())
                                  : QString());
}

} // namespace

TCreateDivisionFrame::TCreateDivisionFrame(TGeoSpaceDivisionCreator* ACreator, QWidget* AParent)
    : QWidget(AParent), FCreator(ACreator) {
  setObjectName("CreateDivisionFrame");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Heading = AddEntityCaptionRow(this, Layout);
  Heading->setText("Create Deck");

  auto* PlaneGroup = new QGroupBox("Location - Plane", this);
  auto* PlaneLayout = new QHBoxLayout(PlaneGroup);
  PositionLabel = new QLabel("Z = ", PlaneGroup);
  PositionEdit = new QLineEdit(PlaneGroup);
  PositionEdit->setObjectName("PositionEdit");
  CancelButton = new QPushButton("Cancel", PlaneGroup);
  PlaneLayout->addWidget(PositionLabel);
  PlaneLayout->addWidget(PositionEdit, 1);
  PlaneLayout->addWidget(CancelButton);
  Layout->addWidget(PlaneGroup);

  auto* LimitsGroup = new QGroupBox("Limits", this);
  auto* LimitsLayout = new QGridLayout(LimitsGroup);
  BuildLimitRows(LimitsGroup, LimitsLayout, LimitLabels, LimitBoxes, PickButtons);
  Layout->addWidget(LimitsGroup);
  Layout->addStretch(1);

  // textEdited comes from typing alone, so the clear() after a commit does not turn the box lime
  // again.
  connect(PositionEdit, &QLineEdit::textEdited, this, [this] { SetEditing(PositionEdit, true); });
  connect(PositionEdit, &QLineEdit::returnPressed, this, [this] {
    if (FCreator == nullptr) return;
    const std::string Text = PositionEdit->text().toStdString();
    // A text that is no position is not committed: the box keeps its editing colour.
    if (Text.empty() || !FCreator->ValidateParameter(ptPosition, Text)) return;
    SetEditing(PositionEdit, false);
    FCreator->CreateAtPosition(Text);
    PositionEdit->clear();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    if (FCreator != nullptr) FCreator->Cancel();
  });
  // The lambdas capture just the row index and look the row up when they run, so the limit matches
  // the creator's kind.
  for (int R = 0; R < 5; ++R) {
    // Unlike textEdited, this signal also fires for changes made in code, so the refill in
    // UpdateFrame has to be told apart by the flag.
    connect(LimitBoxes[R], &QComboBox::editTextChanged, this, [this, R] {
      if (!FUpdating) SetEditing(LimitBoxes[R], true);
    });
    connect(LimitBoxes[R], &QComboBox::textActivated, this,
            [this, R](const QString& AText) { CommitLimit(R, AText.toStdString()); });
    connect(PickButtons[R], &QToolButton::clicked, this, [this, R] {
      if (FCreator == nullptr) return;
      const TCreateRow Row = CreateRows(*FCreator)[static_cast<size_t>(R)];
      FCreator->StartLimitSelection(LimitSet(Row.Limit), Row.Limit);
    });
  }
  // With a null creator this returns at once, and the deck heading and "Z = " set above remain.
  UpdateFrame();
}

TCreateDivisionFrame::~TCreateDivisionFrame() {
  // The edit outlives this destructor body, as child widgets are destroyed later by QWidget; its
  // signals must not reach the lambdas by then.
  QObject::disconnect(PositionEdit, nullptr, this, nullptr);
  if (FCreator != nullptr) FCreator->FrameDestroyed(this);
}

// Refills the frame from the creator. The position box is left out, so a position being typed
// survives, while limit rows lose their editing colour.
void TCreateDivisionFrame::UpdateFrame() {
  if (FCreator == nullptr) return;
  FUpdating = true;
  Heading->setText(QString::fromStdString(FCreator->Heading()));
  PositionLabel->setText(AxisCaption(*FCreator));
  const std::vector<TCreateRow> Rows = CreateRows(*FCreator);
  for (size_t R = 0; R < Rows.size(); ++R) {
    std::vector<std::string> Names;
    FCreator->EnumerateReferences(LimitSet(Rows[R].Limit), Names);
    ShowLimitRow(LimitLabels[R], LimitBoxes[R], Rows[R].Caption, Names, FCreator->LimitText(Rows[R].Limit));
    SetEditing(LimitBoxes[R], false);
  }
  FUpdating = false;
}

// Sends a chosen or entered limit to the creator. For a transverse creator, row 1 validates
// against ptPort and sets dlPort. A text that fails keeps its lime colour and changes nothing;
// after an accepted one the frame is read back from the creator.
void TCreateDivisionFrame::CommitLimit(int ARow, const std::string& AText) {
  if (FUpdating || FCreator == nullptr) return;
  const TCreateRow Row = CreateRows(*FCreator)[static_cast<size_t>(ARow)];
  if (!FCreator->ValidateParameter(Row.Parameter, AText)) return;
  SetEditing(LimitBoxes[ARow], false);
  FCreator->SetLimitText(Row.Limit, AText);
  UpdateFrame();
}

void RegisterCreateDivisionFrame() {
  RegisterEditFrameFactory("TCreateDivisionFrame", [](TGeometryFrameObject& AObject, void* AOwner) -> IGeometryEditFrame* {
    // The owner must have been passed as a QWidget pointer, since a static_cast from void* does
    // not adjust or check it. An object that is no division creator gives a frame with a null
    // creator.
    return new TCreateDivisionFrame(dynamic_cast<TGeoSpaceDivisionCreator*>(&AObject), static_cast<QWidget*>(AOwner));
  });
}

} // namespace hulvane
