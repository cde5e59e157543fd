#pragma once
// The two surface-analysis tool windows: isophote shading (light direction, colour model, bands
// and band colours) and curvature scaling (the tuft lengths of curves, sections, waterlines and
// buttocks, and the line joining the tuft ends). Both edit the program's settings and apply each
// change at once through the main window; the main window's settings update fills them again.
#include <QDockWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;
class QToolButton;

namespace hulvane {

class TZtColorPanel;
class TZtVectorPanel;

// Applies the settings to every document window (the main window's UpdateSettings).
using TApplySettings = std::function<void()>;

class TIsophotesForm : public QDockWidget {
public:
  explicit TIsophotesForm(TApplySettings AApply, QWidget* AParent = nullptr);

  // Fills the controls from the settings without firing their events.
  void UpdateInfo();

  TZtVectorPanel* ZtVectorPanel1() const { return FVectorPanel; }
  TZtColorPanel* ZtColorPanel1() const { return FBand1; }
  TZtColorPanel* ZtColorPanel2() const { return FBand2; }
  QRadioButton* ModelButton(int AIndex) const { return FModels[static_cast<size_t>(AIndex)]; }
  QRadioButton* BandButton(int AIndex) const { return FBands[static_cast<size_t>(AIndex)]; }
  QToolButton* SnapButton(int AIndex) const { return FSnaps[static_cast<size_t>(AIndex)]; }
  QToolButton* ResetButton() const { return FReset; }
  // The light panel's drag moved (AFinished: the drag ended, the settings are saved too).
  void LightChanged(bool AFinished);

private:
  void Changed(bool ASave);

  TApplySettings FApply;
  bool FUpdating = true;
  TZtVectorPanel* FVectorPanel;
  std::array<QToolButton*, 3> FSnaps{};
  QToolButton* FReset;
  std::array<QRadioButton*, 3> FModels{};
  std::array<QRadioButton*, 5> FBands{};
  TZtColorPanel* FBand1;
  TZtColorPanel* FBand2;
};

class TPorcupineForm : public QDockWidget {
public:
  explicit TPorcupineForm(TApplySettings AApply, QWidget* AParent = nullptr);

  void UpdateInfo();

  // Columns: general, section, waterline, buttock.
  QSlider* TrackBar(int AIndex) const { return FTracks[static_cast<size_t>(AIndex)]; }
  QLabel* ValueLabel(int AIndex) const { return FValues[static_cast<size_t>(AIndex)]; }
  QCheckBox* CheckBox13() const { return FConnect; }

private:
  void TrackChanged(int AIndex);

  TApplySettings FApply;
  bool FUpdating = true;
  std::array<QSlider*, 4> FTracks{};
  std::array<QLabel*, 4> FValues{};
  QCheckBox* FConnect;
};

// The one window of each kind, made on first call with the apply routine set by
// SetAnalysisFormsApply; closing a window frees it.
TIsophotesForm* GetIsophotesForm();
TPorcupineForm* GetPorcupineForm();
TIsophotesForm* IsophotesFormInstance();
TPorcupineForm* PorcupineFormInstance();
void SetAnalysisFormsApply(TApplySettings AApply);
// Refill the window when it exists.
void UpdateIsophotesForm();
void UpdatePorcupineForm();

} // namespace hulvane
