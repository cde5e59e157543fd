#pragma once
// The side panels of the plane entity and its operations, and the modal slice dialog:
// TPlaneFrame (name, colour, mode, location, inclination, three points), TCreatePlaneFrame,
// TIntersectTwoPlanesFrame, TLeastSquaresPlaneFrame, TMultiPlaneFrame and TSliceForm, with which
// the curve and list entities ask for a slicing plane.
#include <QDialog>
#include <QWidget>

#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPlaneCreators.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;
class TZtGrid;
class TZtSpinEdit;

class TPlaneFrame : public QWidget, public IGeometryEditFrame, public IPlaneFrame {
public:
  explicit TPlaneFrame(TGeoPlane* AEntity, QWidget* AParent = nullptr);
  ~TPlaneFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FEntity = nullptr; }
  void UpdatePoints() override;
  TGeoPlane* Entity() const { return FEntity; }

  QLabel* EntityClass = nullptr;
  QGroupBox* NameGroup = nullptr;
  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;
  QGroupBox* ModeGroup = nullptr;
  QRadioButton* RadioButtons[7] = {};
  QGroupBox* OffsetGroup = nullptr;
  QLabel* OffsetLabel = nullptr;
  TZtSpinEdit* ZtSpinEdit1 = nullptr;
  QGroupBox* OffsetInclinationGroup = nullptr;
  TZtGrid* ZtGrid2 = nullptr;
  QLabel* InclinationLabel = nullptr;
  TZtSpinEdit* ZtSpinEdit2 = nullptr;
  QGroupBox* Points3Group = nullptr;
  TZtGrid* ZtGrid1 = nullptr;

private:
  void ShowModeGroups();
  TGeoPlane* FEntity;
  bool FUpdating = false;
};

class TSliceForm : public QDialog {
public:
  explicit TSliceForm(QWidget* AParent = nullptr);

  // Offers the named planes of the list; closing only when allowed.
  void LoadList(TGeometryList* AList, bool AAllowClosing);
  // The "Ok" button: reads the position and closes with OK when a plane results; a position
  // that is no number keeps the dialog open with the box focused.
  void OkClick();
  const TMPlane& Plane() const { return FPlane; }
  bool CloseResult() const;

  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* RadioButton1 = nullptr; // XY
  QRadioButton* RadioButton2 = nullptr; // YZ
  QRadioButton* RadioButton3 = nullptr; // XZ
  QRadioButton* RadioButton4 = nullptr; // a named plane
  QComboBox* ComboBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

  TGeometryList* GList = nullptr;

private:
  void ChoiceChanged();
  TMPlane FPlane{{0, 0, 1}, 0};
  bool FAllowClosing = false;
};

// The modal dialog behind ShowSliceDialog.
bool ExecuteSliceDialog(const std::string& AKindText, TGeometryList* AList, bool AAllowClosing,
                        TSliceDialogResult& AResult);

class TCreatePlaneFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCreatePlaneFrame(TGeoPlaneCreator* ACreator, QWidget* AParent = nullptr);
  ~TCreatePlaneFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* InteractiveGroup = nullptr;
  QToolButton* SpeedButtons[6] = {};
  QGroupBox* CoordinateGroup = nullptr;
  QRadioButton* RadioButton1 = nullptr; // XY Plane
  QRadioButton* RadioButton2 = nullptr; // YZ Plane
  QRadioButton* RadioButton3 = nullptr; // XZ Plane
  QButtonGroup* CoordButtons = nullptr;
  QLabel* Label1 = nullptr;
  TZtSpinEdit* ZtSpinEdit1 = nullptr;
  QToolButton* SpeedButton7 = nullptr; // Create Plane
  QToolButton* SpeedButton8 = nullptr; // Cancel

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  TGeoPlaneCreator* FCreator;
  bool FUpdating = false;
};

class TIntersectTwoPlanesFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TIntersectTwoPlanesFrame(TGeoIntersectTwoPlanes* AOperation, QWidget* AParent = nullptr);
  ~TIntersectTwoPlanesFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FOperation = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* PlanesGroup = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QGroupBox* GenerationGroup = nullptr;
  QPushButton* GenerateButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  void FillList(QComboBox* ABox, int AIndex, TGeoPlane* AChosen);
  void ListChosen(int AIndex, const QString& AName);
  TGeoIntersectTwoPlanes* FOperation;
  bool FUpdating = false;
};

class TLeastSquaresPlaneFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TLeastSquaresPlaneFrame(TGeoLeastSquaresPlaneFitCreator* ACreator, QWidget* AParent = nullptr);
  ~TLeastSquaresPlaneFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* SourceGroup = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QToolButton* PickButton = nullptr;
  QGroupBox* DirectionGroup = nullptr;
  QRadioButton* FitButtons[4] = {};
  QGroupBox* GenerationGroup = nullptr;
  QPushButton* GenerateButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  TGeoLeastSquaresPlaneFitCreator* FCreator;
  bool FUpdating = false;
};

class TMultiPlaneFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TMultiPlaneFrame(TGeoMultiPlane* AOperation, QWidget* AParent = nullptr);
  ~TMultiPlaneFrame() override;

  void UpdateFrame() override;
  void ReleaseObject() override { FOperation = nullptr; }

  QLabel* EntityClass = nullptr;
  QGroupBox* ImageGroup = nullptr;
  QCheckBox* ShowNormalBox = nullptr;
  QCheckBox* ShowSurfaceIntersectionsBox = nullptr;
  QCheckBox* ShowIntersectionCurveBox = nullptr;
  QCheckBox* ShowCurveIntersectionsBox = nullptr;
  QCheckBox* ShowAxesBox = nullptr;
  QRadioButton* SortButtons[3] = {};
  QButtonGroup* SortGroup = nullptr;

private:
  TGeoMultiPlane* FOperation;
  bool FUpdating = false;
};

// Installs the panels with the core's frame registry and the slice dialog with the plane unit.
void RegisterPlaneFrames();

} // namespace hulvane
