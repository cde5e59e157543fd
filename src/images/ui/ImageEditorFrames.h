#pragma once
// The side-panel frames of the picture editor's tools: the selection's numbers, the crop
// rectangle's typed edges, the straightening lines read as axes, rotation and shear, and the
// parameters of the four preview tools. Each has a title bar and two buttons, the left one
// applying its tool and "Cancel" cancelling it.
#include <array>

#include "controls/ui/ZtFrame.h"
#include "images/editor/BitmapTools.h"
#include "images/editor/PreviewTools.h"

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace hulvane {
class TZtSpinEdit;
}

namespace hulvane::images {

// What the three frames share: the title, the two buttons and the tool they are linked to.
class TBitmapOperationFrame : public TZtFrame {
public:
  QLabel* TitleLabel = nullptr;
  QPushButton* ApplyButton = nullptr;
  QPushButton* CancelButton = nullptr;
  // The frame leaves its tool (the tool stays alive): its links go now, before the frame is freed.
  void LeaveTool() { ReleaseAllLinks(); }

protected:
  TBitmapOperationFrame(QWidget* AParent, const char* ATitle, const char* AApplyCaption);
  // The tool while the frame is linked to it, else nullptr.
  TBitmapOperation* Tool() const { return LinkCount() > 0 ? FTool : nullptr; }
  void ObjectAttached(TObject* AObject) override;
  // The content between the title and the buttons.
  QVBoxLayout* Content = nullptr;
  // The title's row, for a check box beside it.
  QHBoxLayout* TitleBar = nullptr;

private:
  TBitmapOperation* FTool = nullptr; // not owned
};

class TZtSelectionFrame : public TBitmapOperationFrame {
public:
  explicit TZtSelectionFrame(QWidget* AParent = nullptr);
  void UpdateFrame() override;
  // "Left:", "Top:", "Right:", "Bottom:", "Width:", "Height:", "X:", "Y:" in that order.
  std::array<QLabel*, 8> Values{};

};

class TZtCropFrame : public TBitmapOperationFrame {
public:
  explicit TZtCropFrame(QWidget* AParent = nullptr);
  void UpdateFrame() override;
  // "Left:", "Top:", "Right:", "Bottom:".
  std::array<TZtSpinEdit*, 4> Edges{};

protected:
  void ObjectAttached(TObject* AObject) override;

private:
  bool FUpdating = false;
};

class TZtStraightenFrame : public TBitmapOperationFrame {
public:
  explicit TZtStraightenFrame(QWidget* AParent = nullptr);
  void UpdateFrame() override;
  // Rows "Axis:", "Start:", "End:", "Delta:"; columns "Vector 1", "Vector 2".
  std::array<std::array<QLabel*, 2>, 4> Cells{};
  QLabel* RotationValue = nullptr;
  QLabel* ShearValue = nullptr;

};

// A "Preview" check box beside the title, a track bar for the threshold and "Invert".
class TZtThresholdFrame : public TBitmapOperationFrame {
public:
  explicit TZtThresholdFrame(QWidget* AParent = nullptr);
  void UpdateFrame() override;
  QCheckBox* PreviewCheck = nullptr;
  QSlider* ThresholdBar = nullptr;
  QCheckBox* InvertCheck = nullptr;
};

// "Preview" and the angle in degrees (the tool keeps radians).
class TZtRotateFrame : public TBitmapOperationFrame {
public:
  explicit TZtRotateFrame(QWidget* AParent = nullptr);
  void UpdateFrame() override;
  QCheckBox* PreviewCheck = nullptr;
  TZtSpinEdit* AngleEdit = nullptr;

private:
  bool FUpdating = false;
};

// "Threshold:" with its track bar, and "Speckle Size:" with its track bar, which only work while
// the threshold is shown.
class TZtDespeckleFrame : public TBitmapOperationFrame {
public:
  explicit TZtDespeckleFrame(QWidget* AParent = nullptr);
  void UpdateFrame() override;
  QCheckBox* ThresholdCheck = nullptr;
  QSlider* ThresholdBar = nullptr;
  QCheckBox* SpeckleCheck = nullptr;
  QSlider* SpeckleBar = nullptr;

private:
  void EnableSpeckleControls();
};

// "Preview" and the brightness and contrast track bars from -100 to 100.
class TZtBrightContrastFrame : public TBitmapOperationFrame {
public:
  explicit TZtBrightContrastFrame(QWidget* AParent = nullptr);
  void UpdateFrame() override;
  QCheckBox* PreviewCheck = nullptr;
  QSlider* BrightnessBar = nullptr;
  QSlider* ContrastBar = nullptr;
};

// Installs the frames' factories; the owner given to a tool's OperationFrame is the
// parent QWidget.
void RegisterImageEditorFrames();

} // namespace hulvane::images
