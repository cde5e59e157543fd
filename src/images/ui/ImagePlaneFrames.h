#pragma once
// The side panel of an image plane (name and colour, plane and offset, extents and pixel aspect
// ratio, the scaling selection window, a preview of the picture with its load, edit and save
// buttons, and the display filters) and the modal dialog that rescales the picture to the true
// size of its selection window.
#include <QDialog>
#include <QWidget>

#include "images/planes/GImagePlane.h"
#include "images/planes/GMultiImage.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace hulvane {
class TZtColorPanel;
class TZtEdit;
class TZtSpinEdit;
} // namespace hulvane

namespace hulvane::images {

// The threshold stored for a percentage typed in the panel, and the percentage it shows.
int ThresholdFromPercent(int APercent);
int PercentFromThreshold(int AThreshold);

class TImagePlaneFrame : public QWidget, public IGeometryEditFrame, public IImagePlaneFrame {
public:
  explicit TImagePlaneFrame(TGeoImagePlane* AEntity, QWidget* AParent = nullptr);
  ~TImagePlaneFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  // The extents, the pixel aspect ratio and the selection window while a handle is dragged.
  void UpdatePoints() override;
  TGeoImagePlane* Entity() const { return FEntity; }

  QLabel* EntityClass = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QRadioButton* RadioButton1 = nullptr; // X Plane
  QRadioButton* RadioButton2 = nullptr; // Y Plane
  QRadioButton* RadioButton3 = nullptr; // Z Plane
  TZtSpinEdit* ZtSpinEdit1 = nullptr;   // offset
  TZtSpinEdit* ZtSpinEdit2 = nullptr;   // extents Left, Bottom, Right, Top
  TZtSpinEdit* ZtSpinEdit3 = nullptr;
  TZtSpinEdit* ZtSpinEdit4 = nullptr;
  TZtSpinEdit* ZtSpinEdit5 = nullptr;
  TZtSpinEdit* ZtSpinEdit10 = nullptr;  // pixel aspect ratio
  QCheckBox* CheckBox3 = nullptr;       // Lock Aspect Ratio
  TZtSpinEdit* ZtSpinEdit6 = nullptr;   // selection Left, Bottom, Right, Top
  TZtSpinEdit* ZtSpinEdit7 = nullptr;
  TZtSpinEdit* ZtSpinEdit8 = nullptr;
  TZtSpinEdit* ZtSpinEdit9 = nullptr;
  QPushButton* BitBtn1 = nullptr;       // rescale
  QCheckBox* CheckBox1 = nullptr;       // Show Scaling Selection
  QCheckBox* CheckBox2 = nullptr;       // Edit Scaling Selection
  QLabel* Image1 = nullptr;             // preview
  QToolButton* SpeedButton1 = nullptr;  // Load Image...
  QToolButton* SpeedButton3 = nullptr;  // Edit Image...
  QToolButton* SpeedButton2 = nullptr;  // Save Image...
  QCheckBox* CheckBox4 = nullptr;       // Invert Image Colours
  QCheckBox* CheckBox5 = nullptr;       // Threshold (Black / White)
  QLabel* ThresholdLabel = nullptr;
  TZtSpinEdit* ZtSpinEdit11 = nullptr;  // Threshold Percent
  QCheckBox* CheckBox6 = nullptr;       // Transparent Image
  QCheckBox* CheckBox7 = nullptr;       // Thin Image Lines
  QCheckBox* CheckBox8 = nullptr;       // Recolour Non-Transparent Colour
  QLabel* ColourLabel = nullptr;
  TZtColorPanel* ZtColorPanel2 = nullptr;

private:
  void UpdateEnabling();
  void ShowPreview();
  TGeoImagePlane* FEntity;
  bool FUpdating = false;
};

class TCalibrateImagePlaneForm : public QDialog {
public:
  explicit TCalibrateImagePlaneForm(QWidget* AParent = nullptr);
  void LoadImagePlane(TImagePlane* AImagePlane) { FImagePlane = AImagePlane; }
  // "OK": rescales the stored image plane and closes with OK; a refused rescale keeps the dialog
  // open after telling why.
  void Button1Click();

  TZtSpinEdit* Edit1 = nullptr; // Left
  TZtSpinEdit* Edit2 = nullptr; // Top
  TZtSpinEdit* Edit3 = nullptr; // Bottom
  TZtSpinEdit* Edit4 = nullptr; // Right
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

private:
  TImagePlane* FImagePlane = nullptr;
};

// The side panel of several image planes edited together: the five display switches, grey where
// the planes differ, and the common recolouring colour.
class TMultiImageFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TMultiImageFrame(TGeoMultiImagePlane* AOperation, QWidget* AParent = nullptr);
  ~TMultiImageFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* ZtGroupBox4 = nullptr;
  QCheckBox* CheckBox1 = nullptr; // Invert Image Colours
  QCheckBox* CheckBox2 = nullptr; // Threshold (Black / White)
  QCheckBox* CheckBox3 = nullptr; // Transparent Image
  QCheckBox* CheckBox4 = nullptr; // Thin Image Lines
  QCheckBox* CheckBox5 = nullptr; // Recolour Non-Transparent Colour
  TZtColorPanel* ZtColorPanel1 = nullptr;

private:
  using TSetter = void (TGeoMultiImagePlane::*)(TCheckBoxState);
  void BoxClicked(QCheckBox* ABox, TSetter ASetter);
  TGeoMultiImagePlane* FEntity;
  bool FUpdating = false;
};

// The rescale dialog, modal, on an image plane.
void CalibrateImagePlane(TImagePlane& AImagePlane);

// Installs the panel with the core's frame registry and the dialog with the entity.
void RegisterImagePlaneFrames();

} // namespace hulvane::images
