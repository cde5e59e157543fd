/*
 * Declares two edit frames, each holding a bare pointer to the object it shows, through which user
 * input goes out and UpdateFrame reads back. Once ReleaseObject has cleared that pointer,
 * UpdateFrame and the handlers do nothing.
 */
#pragma once
// The side panels of the blended surface (TBlendedSurfaceFrame) and of its creator
// (TCreateBlendedSurfaceFrame).
#include <QGroupBox>
#include <QWidget>

#include "entities/surfaces/GeoBlendedSurface.h"

class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace hulvane {

class TSurfaceNameGroup;
class TSurfaceViewGroup;

class TBlendedSurfaceFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TBlendedSurfaceFrame(TGeoBlendedSurface* AEntity, QWidget* AParent = nullptr);
  ~TBlendedSurfaceFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override;

  TSurfaceNameGroup* NameGroup = nullptr;
  QGroupBox* MethodGroup = nullptr;
  QRadioButton* BiLinearButton = nullptr;
  QRadioButton* BiCubicButton = nullptr;
  TSurfaceViewGroup* ViewGroup = nullptr;

private:
  // Not owned; null after ReleaseObject.
  TGeoBlendedSurface* FEntity;
  // True while UpdateFrame sets the widgets, so their signals don't change the entity.
  bool FUpdating = false;
};

class TCreateBlendedSurfaceFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCreateBlendedSurfaceFrame(TGeoCreateBlendedSurface* ACreator, QWidget* AParent = nullptr);
  ~TCreateBlendedSurfaceFrame() override;
  void UpdateFrame() override;
  // Clearing the pointer is enough here, as this frame binds no name or view group.
  void ReleaseObject() override { FCreator = nullptr; }

  QGroupBox* SelectGroup = nullptr;
  QPushButton* AddButton = nullptr;
  QToolButton* RemoveButton = nullptr;
  QListWidget* ListBox1 = nullptr;
  QGroupBox* CreateGroup = nullptr;
  QPushButton* StaticButton = nullptr;
  QPushButton* DynamicButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QGroupBox* MethodGroup = nullptr;
  QRadioButton* BiLinearButton = nullptr;
  QRadioButton* BiCubicButton = nullptr;

private:
  // Offers the available curves below AddButton, then refreshes the frame.
  void ShowAddMenu();

  TGeoCreateBlendedSurface* FCreator;
  bool FUpdating = false;
};

void RegisterBlendedSurfaceFrames();

} // namespace hulvane
