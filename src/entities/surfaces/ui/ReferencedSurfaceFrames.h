/*
 * Declares the Qt widgets that show and edit these surfaces, in two layers. The lower layer is
 * four reusable groups: two are bound to an entity and refreshed with UpdateGroup, two are loaded
 * with SetValues and hand the user's choices back through std::function members. The upper layer
 * is the panels, each one both a QWidget and an IGeometryEditFrame, with a plain pointer to the
 * entity or creator it shows. In the creator panels ReleaseObject only clears that pointer and
 * leaves the widgets in place. None of the classes carries Q_OBJECT, so they cannot declare
 * signals of their own.
 */
#pragma once
// The side panels of the surfaces that follow referenced curves and of their creators: the ruled
// surface (TRuledSurfaceFrame, TCreateRuledSurfaceFrame), the lofted surface (TLoftedSurfaceFrame,
// TCurveSelectFrame) and the extruded surface (TExtrudedSurfaceFrame,
// TCreateExtrudedSurfaceFrame).
#include <QGroupBox>
#include <QWidget>

#include "entities/surfaces/GeoExtrudedSurface.h"
#include "entities/surfaces/GeoLoftedSurface.h"
#include "entities/surfaces/GeoRuledSurface.h"

// The widgets are held by pointer only, so forward declarations are enough here; a source file
// that calls their members has to include the real headers.
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace hulvane {

class TZtColorPanel;
class TZtEdit;
class TZtSpinEdit;

// "Name and Color": the name edit and the colour panel of an entity.
class TSurfaceNameGroup : public QGroupBox {
public:
  // APlainName: the name is written as typed (with an undo record), else made unique.
  TSurfaceNameGroup(QWidget* AParent, bool APlainName);
  // Stores the pointer and nothing else: the widgets show the new entity only after UpdateGroup.
  // Null is used to unbind, and the panel has to do that before the entity goes away, because this
  // copy is separate from the panel's own.
  void Bind(TGeometry* AEntity) { FEntity = AEntity; }
  void UpdateGroup();

  TZtEdit* ZtEdit1 = nullptr;
  TZtColorPanel* ZtColorPanel1 = nullptr;

private:
  TGeometry* FEntity = nullptr;
  bool FPlainName;
  // A flag of its own, since the handlers of this group cannot see the private FUpdating of the
  // panel around it.
  bool FUpdating = false;
};

// "View Options": "Setup Contours", "Contours", "Surfaces", "Outline", "Mirrored".
class TSurfaceViewGroup : public QGroupBox {
public:
  explicit TSurfaceViewGroup(QWidget* AParent);
  void Bind(TGeometry* AEntity) { FEntity = AEntity; }
  void UpdateGroup();

  QPushButton* ContoursButton = nullptr;
  QCheckBox* ContoursBox = nullptr;
  QCheckBox* SurfacesBox = nullptr;
  QCheckBox* OutlineBox = nullptr;
  QCheckBox* MirroredBox = nullptr;

private:
  TGeometry* FEntity = nullptr;
  bool FUpdating = false;
};

// "Spline Fit ", "Start End Conditions" and "End Conditions" of a loft.
class TLoftOptionGroups : public QWidget {
public:
  explicit TLoftOptionGroups(QWidget* AParent);
  // Takes the three choices together, while each callback below reports just the one that it is
  // named for.
  void SetValues(TLoftFit AFit, TLoftEndCondition AFirst, TLoftEndCondition ALast);

  // Radio buttons under one parent exclude each other, so the fit, first and last sets need
  // separate parents to be chosen independently.
  QRadioButton* UniformFit = nullptr;
  QRadioButton* ChordLengthFit = nullptr;
  QRadioButton* NodeFit = nullptr;
  QRadioButton* FirstNatural = nullptr;
  QRadioButton* FirstBessel = nullptr;
  QRadioButton* LastNatural = nullptr;
  QRadioButton* LastBessel = nullptr;
  // The three callbacks are empty until the owner assigns them. Calling an empty std::function
  // throws, so test before the call.
  std::function<void(TLoftFit)> OnFit;
  std::function<void(TLoftEndCondition)> OnFirst;
  std::function<void(TLoftEndCondition)> OnLast;

private:
  bool FUpdating = false;
};

// The two bases lie at different addresses inside the object. Convert between them with a proper
// cast from the full type; going through void* from one to the other gives a wrong pointer.
class TRuledSurfaceFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TRuledSurfaceFrame(TGeoRuledSurface* AEntity, QWidget* AParent = nullptr);
  ~TRuledSurfaceFrame() override;
  void UpdateFrame() override;
  // NameGroup and ViewGroup can hold copies of the entity pointer, so letting go of the entity
  // means unbinding both groups as well as clearing FEntity.
  void ReleaseObject() override;

  TSurfaceNameGroup* NameGroup = nullptr;
  QGroupBox* CurvesGroup = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QGroupBox* MeshGroup = nullptr;
  TZtSpinEdit* DivisionsEdit = nullptr;
  TZtSpinEdit* KnuckleEdit = nullptr;
  TSurfaceViewGroup* ViewGroup = nullptr;

private:
  void CurveChosen(int AIndex, const QString& AName);

  // Has no default value, unlike the widget pointers, so the constructor must set it before
  // anything calls UpdateFrame.
  TGeoRuledSurface* FEntity;
  bool FUpdating = false;
};

class TCreateRuledSurfaceFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCreateRuledSurfaceFrame(TGeoCreateRuledSurface* ACreator, QWidget* AParent = nullptr);
  ~TCreateRuledSurfaceFrame() override;
  void UpdateFrame() override;
  // After this the panel can still be on screen and clickable, so code that uses FCreator has to
  // test it for null first.
  void ReleaseObject() override { FCreator = nullptr; }

  QGroupBox* CurvesGroup = nullptr;
  QToolButton* PickButton1 = nullptr;
  QToolButton* PickButton2 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QGroupBox* MeshGroup = nullptr;
  TZtSpinEdit* DivisionsEdit = nullptr;
  TZtSpinEdit* KnuckleEdit = nullptr;
  QGroupBox* CreateGroup = nullptr;
  QPushButton* DynamicButton = nullptr;
  QPushButton* StaticButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  TGeoCreateRuledSurface* FCreator;
  bool FUpdating = false;
};

class TLoftedSurfaceFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TLoftedSurfaceFrame(TGeoLoftedSurface* AEntity, QWidget* AParent = nullptr);
  ~TLoftedSurfaceFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override;

  TSurfaceNameGroup* NameGroup = nullptr;
  TSurfaceViewGroup* ViewGroup = nullptr;
  QGroupBox* CurvesGroup = nullptr;
  QListWidget* ListBox1 = nullptr;
  QToolButton* RemoveButton = nullptr;
  TLoftOptionGroups* Options = nullptr;

private:
  TGeoLoftedSurface* FEntity;
  bool FUpdating = false;
};

class TCurveSelectFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCurveSelectFrame(TGeoCreateLoftedSurface* ACreator, QWidget* AParent = nullptr);
  ~TCurveSelectFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QGroupBox* SelectGroup = nullptr;
  QPushButton* AddButton = nullptr;
  QToolButton* RemoveButton = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* ReferenceButton = nullptr;
  QPushButton* SurfaceButton = nullptr;
  QPushButton* CancelButton = nullptr;
  TLoftOptionGroups* Options = nullptr;

private:
  void ShowAddMenu();

  // There is no FUpdating beside it, unlike in the other panels; the flag inside Options covers
  // the option buttons only, not ListBox1.
  TGeoCreateLoftedSurface* FCreator;
};

// The option boxes and spin edits the extruded surface and its creator share.
class TExtrudeOptionGroups : public QWidget {
public:
  explicit TExtrudeOptionGroups(QWidget* AParent);
  // Shows the sweep options with a path, the linear ones without.
  void SetValues(const TExtrudeSettings& ASettings, bool AHasPath);

  QGroupBox* SweepGroup = nullptr;
  QCheckBox* OrientBox = nullptr;
  QCheckBox* CentreBox = nullptr;
  QCheckBox* RotateBox = nullptr;
  QCheckBox* ScaleBox = nullptr;
  QGroupBox* LinearGroup = nullptr;
  TZtSpinEdit* MinEdit = nullptr;
  TZtSpinEdit* MaxEdit = nullptr;
  TZtSpinEdit* DivisionsEdit = nullptr;
  // Carries the option together with a bool, so the four check boxes can share one callback
  // instead of having one each.
  std::function<void(TExtrudeOption, bool)> OnOption;
  std::function<void(double)> OnMin;
  std::function<void(double)> OnMax;
  std::function<void(int)> OnDivisions;

private:
  bool FUpdating = false;
};

class TExtrudedSurfaceFrame : public QWidget, public IGeometryEditFrame {
public:
  // Differs from the text in the creator panel only in letter case. A case-sensitive comparison
  // must therefore use the constant of its own class.
  static constexpr const char* LinearItem = "<linear extrusion>";

  explicit TExtrudedSurfaceFrame(TGeoExtrudedSurface* AEntity, QWidget* AParent = nullptr);
  ~TExtrudedSurfaceFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override;

  TSurfaceNameGroup* NameGroup = nullptr;
  QGroupBox* CurvesGroup = nullptr;
  QComboBox* ShapeBox = nullptr;
  QComboBox* PathBox = nullptr;
  QPushButton* SwapButton = nullptr;
  TExtrudeOptionGroups* Options = nullptr;
  TSurfaceViewGroup* ViewGroup = nullptr;

private:
  TGeoExtrudedSurface* FEntity;
  bool FUpdating = false;
};

class TCreateExtrudedSurfaceFrame : public QWidget, public IGeometryEditFrame {
public:
  static constexpr const char* LinearItem = "<Linear Extrusion>";

  explicit TCreateExtrudedSurfaceFrame(TGeoCreateExtrudedSurface* ACreator, QWidget* AParent = nullptr);
  ~TCreateExtrudedSurfaceFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QGroupBox* CurvesGroup = nullptr;
  QToolButton* PickButton1 = nullptr;
  QToolButton* PickButton2 = nullptr;
  QComboBox* ShapeBox = nullptr;
  QComboBox* PathBox = nullptr;
  QPushButton* SwapButton = nullptr;
  TExtrudeOptionGroups* Options = nullptr;
  QGroupBox* CreateGroup = nullptr;
  QPushButton* DynamicButton = nullptr;
  QPushButton* StaticButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  TGeoCreateExtrudedSurface* FCreator;
  bool FUpdating = false;
};

// Installs the six panels with the core's frame registry.
void RegisterReferencedSurfaceFrames();

} // namespace hulvane
