#pragma once
// The limit rows both division panels show: a caption, an editable box of the names the limit
// may take, and a button that picks one in the view.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

#include <string>
#include <vector>

namespace hulvane {

constexpr int LimitRowCount = 5;

// Puts the rows into the first three columns of ALayout, owned by AGroup.
inline void BuildLimitRows(QGroupBox* AGroup, QGridLayout* ALayout, QLabel* (&ALabels)[LimitRowCount],
                           QComboBox* (&ABoxes)[LimitRowCount], QToolButton* (&AButtons)[LimitRowCount]) {
  const char* Captions[LimitRowCount] = {"Within:", "Aft:", "Forward:", "Port:", "Starboard:"};
  for (int R = 0; R < LimitRowCount; ++R) {
    ALabels[R] = new QLabel(Captions[R], AGroup);
    ABoxes[R] = new QComboBox(AGroup);
    ABoxes[R]->setEditable(true);
    ABoxes[R]->setObjectName(QString("LimitBox%1").arg(R + 1));
    AButtons[R] = new QToolButton(AGroup);
    AButtons[R]->setText("...");
    AButtons[R]->setObjectName(QString("PickButton%1").arg(R + 1));
    ALayout->addWidget(ALabels[R], R, 0);
    ALayout->addWidget(ABoxes[R], R, 1);
    ALayout->addWidget(AButtons[R], R, 2);
  }
}

// Shows one row: its caption, the names offered in order, and the limit's text. The box's own
// signals stay quiet, so filling it is no edit.
inline void ShowLimitRow(QLabel* ALabel, QComboBox* ABox, const char* ACaption, const std::vector<std::string>& ANames,
                         const std::string& AText) {
  ALabel->setText(ACaption);
  const QSignalBlocker Blocker(ABox);
  ABox->clear();
  for (const std::string& N : ANames) ABox->addItem(QString::fromStdString(N));
  ABox->model()->sort(0);
  ABox->setEditText(QString::fromStdString(AText));
}

} // namespace hulvane
