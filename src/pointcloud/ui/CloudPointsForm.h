#pragma once
// The window in which the user chooses the spatial map's cell size, point count and levels, sees
// the level-1 grid they give, analyses the cloud into a trial map with its statistics and two
// charts, and has the dataset sorted into that map.
#include <QDialog>

#include <memory>

#include "foundation/Geom.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace hulvane {

class TBarChart;
class TCloudPointManager;
class TCloudPointTreeMap;

class TCloudPointsForm : public QDialog {
public:
  explicit TCloudPointsForm(QWidget* AParent = nullptr);
  ~TCloudPointsForm() override;

  void LoadObject(TCloudPointManager& ACloudPoints);
  void UpdateForm();

  QDoubleSpinBox* CellSizeEdit() const { return FCellSize; }
  QSpinBox* PointCountEdit() const { return FPointCount; }
  QSpinBox* LevelsEdit() const { return FLevels; }
  QPushButton* AnalyseButton() const { return FAnalyse; }
  QPushButton* SortButton() const { return FSort; }
  TBarChart* LevelChart() const { return FLevelChart; }
  TBarChart* PointChart() const { return FPointChart; }
  // The value label of a caption of the window ("Initial Cell Grid:" and the like).
  QLabel* ValueLabel(const char* ACaption) const;

private:
  void Analyse();
  void SortCloud();
  void EditChanged();
  QLabel* AddRow(QWidget* AGroup, const char* ACaption);

  TCloudPointManager* FManager = nullptr;
  std::unique_ptr<TCloudPointTreeMap> FTree;
  TMaxMin FSize;
  QDoubleSpinBox* FCellSize;
  QSpinBox* FPointCount;
  QSpinBox* FLevels;
  QPushButton* FAnalyse;
  QPushButton* FSort;
  TBarChart* FLevelChart;
  TBarChart* FPointChart;
  bool FLoading = false;
};

// True when the dataset was sorted into a new map (the window closed with OK).
bool ShowSpatialMapForm(TCloudPointManager& ACloudPoints);

} // namespace hulvane
