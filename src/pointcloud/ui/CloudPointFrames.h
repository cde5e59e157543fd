#pragma once
// The side panels of the point-cloud dataset: the edit frame of a dataset entity and the frame of
// the import creator; and the registration that gives the entities their frames, progress
// popups and the spatial map form.
#include <QWidget>

#include "model/Geometry.h"
#include "pointcloud/entities/GeoCloudSurfaceAnalysis.h"
#include "pointcloud/entities/GeoCloudVisualisation.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;

namespace hulvane {

class TZtColorPanel;
class TGeoCloudPoints;
class TGeoCloudPointsCreator;
class TGeoCloudVisualisation;

class TCloudPointFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCloudPointFrame(TGeoCloudPoints* AEntity, QWidget* AParent = nullptr);
  ~TCloudPointFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // The six clip bounds into their edits, and the enabling of "Update Visualisation".
  void UpdateClipDimension();

  QGroupBox* NameGroup = nullptr;
  QLineEdit* NameEdit = nullptr;
  QGroupBox* DatasetGroup = nullptr;
  QToolButton* SelectFileButton = nullptr;
  QLabel* FileLabel = nullptr;
  QLabel* PointCountLabel = nullptr;
  QLabel* CellCountLabel = nullptr;
  QLabel* SampleCountLabel = nullptr;
  QLabel* ColorLabel = nullptr;
  QLabel* TransformationLabel = nullptr;
  QGroupBox* SamplingGroup = nullptr;
  QSpinBox* SampleCountEdit = nullptr;
  QToolButton* SampleButton = nullptr;
  QGroupBox* ClipGroup = nullptr;
  QDoubleSpinBox* BoundEdits[6] = {};
  QToolButton* ResetButtons[6] = {};
  QCheckBox* EnableClipping = nullptr;
  QToolButton* DigitiseButton = nullptr;
  QToolButton* UpdateButton = nullptr;
  QGroupBox* MapGroup = nullptr;
  QToolButton* MapButton = nullptr;
  QGroupBox* ColourGroup = nullptr;
  QCheckBox* ShadeCheck = nullptr;
  QCheckBox* EnhanceCheck = nullptr;
  QDoubleSpinBox* BrightnessEdit = nullptr;
  QDoubleSpinBox* ContrastEdit = nullptr;
  QGroupBox* TransformationGroup = nullptr;
  QToolButton* ResetTransformationButton = nullptr;
  QGroupBox* ViewGroup = nullptr;
  QCheckBox* PointCloudCheck = nullptr;
  QCheckBox* GridCheck = nullptr;

private:
  void SetBound(int AIndex, double AValue);
  void ResetBound(int AIndex);
  void UpdateColourEnabling();

  TGeoCloudPoints* FEntity;
  bool FUpdating = false;
};

class TCreateCloudPointsFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCreateCloudPointsFrame(TGeoCloudPointsCreator* ACreator, QWidget* AParent = nullptr);
  ~TCreateCloudPointsFrame() override;

  void UpdateFrame() override {}
  void ReleaseObject() override { FCreator = nullptr; }
  // The file chosen: its summary shown, the create button enabled when it exists.
  void ShowFile(const std::string& AFileName);

  QToolButton* SelectFileButton = nullptr;
  QToolButton* CreateButton = nullptr;
  QToolButton* CancelButton = nullptr;
  QLabel* FileLabel = nullptr;
  QLabel* PointCountLabel = nullptr;
  QLabel* CellCountLabel = nullptr;
  QLabel* SampleCountLabel = nullptr;
  QLabel* ColorLabel = nullptr;
  QLabel* TransformationLabel = nullptr;

private:
  TGeoCloudPointsCreator* FCreator;
};

// The side panel of a visualisation of a dataset: its own sample count, clip box (typed, reset to
// the dataset's bounds, dragged or digitised), colour settings and the dataset it samples.
class TCloudVisualisationFrame : public QWidget, public IGeometryEditFrame, public ICloudVisualisationFrame {
public:
  explicit TCloudVisualisationFrame(TGeoCloudVisualisation* AEntity, QWidget* AParent = nullptr);
  ~TCloudVisualisationFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override;
  void UpdateClipDimension() override;

  QGroupBox* NameGroup = nullptr;
  QLineEdit* NameEdit = nullptr;
  QGroupBox* SamplingGroup = nullptr;
  QSpinBox* SampleCountEdit = nullptr;
  QToolButton* SampleButton = nullptr;
  QGroupBox* ClipGroup = nullptr;
  QDoubleSpinBox* BoundEdits[6] = {};
  QToolButton* ResetButtons[6] = {};
  QToolButton* UpdateButton = nullptr;
  QToolButton* DigitiseButton = nullptr;
  QGroupBox* ColourGroup = nullptr;
  QCheckBox* ShadeCheck = nullptr;
  QCheckBox* EnhanceCheck = nullptr;
  QDoubleSpinBox* BrightnessEdit = nullptr;
  QDoubleSpinBox* ContrastEdit = nullptr;
  QGroupBox* DatasetGroup = nullptr;
  QComboBox* DatasetList = nullptr;

private:
  void UpdateColourEnabling();
  void SetBound(int AIndex, double AValue);

  TGeoCloudVisualisation* FEntity;
  bool FUpdating = false;
};

// The side panel of a cloud/surface comparison: its references, the sampling windows, the
// shading of the analysis, what is drawn and the statistics text.
class TCloudSurfaceAnalysisFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCloudSurfaceAnalysisFrame(TGeoCloudSurfaceAnalysis* AEntity, QWidget* AParent = nullptr);
  ~TCloudSurfaceAnalysisFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }

  QLineEdit* NameEdit = nullptr;
  QComboBox* DatasetList = nullptr;
  QComboBox* SurfaceList = nullptr;
  QDoubleSpinBox* WindowLengthEdit = nullptr;
  QDoubleSpinBox* WindowWidthEdit = nullptr;
  QCheckBox* ExcludeAcrossCLCheck = nullptr;
  QLabel* AngleNote = nullptr;
  QLabel* AngleCaption = nullptr;
  QDoubleSpinBox* AngleEdit = nullptr;
  QToolButton* AnalyseButton = nullptr;
  QLabel* MeasureCaption = nullptr;
  QComboBox* MeasureList = nullptr;
  QLabel* ToleranceCaption = nullptr;
  QDoubleSpinBox* ToleranceEdit = nullptr;
  QCheckBox* BandedCheck = nullptr;
  QLabel* BandsCaption = nullptr;
  QSpinBox* BandsEdit = nullptr;
  QLabel* ColorModelCaption = nullptr;
  QComboBox* ColorModelList = nullptr;
  QLabel* Colour1Caption = nullptr;
  TZtColorPanel* Colour1Panel = nullptr;
  QLabel* Colour2Caption = nullptr;
  TZtColorPanel* Colour2Panel = nullptr;
  QCheckBox* MeshCheck = nullptr;
  QCheckBox* ShadingCheck = nullptr;
  QCheckBox* MeanSurfaceCheck = nullptr;
  QCheckBox* SamplesCheck = nullptr;
  QGroupBox* StatisticsGroup = nullptr;
  QToolButton* ReviewButton = nullptr;
  QPlainTextEdit* StatisticsMemo = nullptr;

private:
  void UpdateAngleEnabling();

  TGeoCloudSurfaceAnalysis* FEntity;
  bool FUpdating = false;
};

// The creator's side panel: the dataset and the surface to compare.
class TCreateCloudSurfaceAnalysisFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCreateCloudSurfaceAnalysisFrame(TGeoCloudSurfaceAnalysisCreator* ACreator, QWidget* AParent = nullptr);
  ~TCreateCloudSurfaceAnalysisFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QGroupBox* DefinitionGroup = nullptr;
  QComboBox* DatasetList = nullptr;
  QComboBox* SurfaceList = nullptr;
  QToolButton* PickButton = nullptr;
  QToolButton* CreateButton = nullptr;
  QToolButton* CancelButton = nullptr;

private:
  TGeoCloudSurfaceAnalysisCreator* FCreator;
  bool FUpdating = false;
};

// The open dialog of both frames; an empty name when cancelled.
std::string ChooseCloudPointDataset();
void RegisterCloudPointFrames();

} // namespace hulvane
