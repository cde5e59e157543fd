#pragma once
// The window in which the user chooses the database file, the number of points and the noise of a
// point cloud sampled at random on a surface of the model.
#include <QDialog>

#include <string>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace hulvane {

class TObject;

class TPointCloudfromSurfaceForm : public QDialog {
public:
  explicit TPointCloudfromSurfaceForm(QWidget* AParent = nullptr);

  // Keeps the surface (not owned).
  void LoadObject(TObject& ASurface) { FSurface = &ASurface; }
  // The noise controls are enabled only while noise is ticked.
  void UpdateActions();
  // Runs the sampling routine for the surface's kind and the chosen noise; false after a cancel.
  bool Generate();

  const std::string& FileName() const { return FFileName; }
  QLabel* FileNameLabel() const { return FFileNameLabel; }
  QPushButton* BrowseButton() const { return FBrowse; }
  QSpinBox* PointCountEdit() const { return FPointCount; }
  QCheckBox* NoiseCheck() const { return FNoise; }
  QRadioButton* NormalButton() const { return FNormal; }
  QRadioButton* UniformButton() const { return FUniform; }
  QDoubleSpinBox* NoiseEdit() const { return FNoiseEdit; }
  QPushButton* OkButton() const { return FOk; }

private:
  void Browse();

  TObject* FSurface = nullptr;
  std::string FFileName;
  QLabel* FFileNameLabel;
  QPushButton* FBrowse;
  QSpinBox* FPointCount;
  QCheckBox* FNoise;
  QRadioButton* FNormal;
  QRadioButton* FUniform;
  QLabel* FNoiseLabel;
  QDoubleSpinBox* FNoiseEdit;
  QPushButton* FOk;
};

// Shows the window for a surface or a list of surfaces and samples the chosen cloud into the chosen
// file. True, with the file's name, unless the window was cancelled, the object is no surface, or
// the sampling was cancelled (the name is kept then).
bool ShowSurfaceSamplingForm(TObject& ASurface, std::string& AFileName);

} // namespace hulvane
