#pragma once
// The side panel of the surface group (TSurfaceGroupFrame): name and colour, view
// options, and its members with removing and adding.
#include <QGroupBox>
#include <QWidget>

#include "entities/surfaces/GeoSurfaceGroup.h"

class QListWidget;
class QPushButton;
class QToolButton;

namespace hulvane {

class TSurfaceNameGroup;
class TSurfaceViewGroup;

class TSurfaceGroupFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TSurfaceGroupFrame(TGeoSurfaceGroup* AEntity, QWidget* AParent = nullptr);
  ~TSurfaceGroupFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override;

  TSurfaceNameGroup* NameGroup = nullptr;
  TSurfaceViewGroup* ViewGroup = nullptr;
  QGroupBox* CurvesGroup = nullptr;
  QListWidget* ListBox1 = nullptr;
  QToolButton* DeleteEntities = nullptr;
  QPushButton* AddButton = nullptr;

private:
  TGeoSurfaceGroup* FEntity;
  bool FUpdating = false;
};

// The side panel of the creation operation: the picked entities, and the group (or composite) or
// an independent surface list made of them.
class TCreateSurfaceGroupFrame : public QWidget, public IGeometryEditFrame {
public:
  explicit TCreateSurfaceGroupFrame(TGeoCreateSurfaceGroup* ACreator, QWidget* AParent = nullptr);
  ~TCreateSurfaceGroupFrame() override;
  void UpdateFrame() override;
  void ReleaseObject() override { FCreator = nullptr; }

  QGroupBox* SelectGroup = nullptr;
  QPushButton* AddButton = nullptr;
  QToolButton* RemoveButton = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* ReferenceButton = nullptr;
  QPushButton* ListButton = nullptr;
  QPushButton* CancelButton = nullptr;

private:
  void ShowAddMenu();

  TGeoCreateSurfaceGroup* FCreator;
};

// Both panels of the surface group.
void RegisterSurfaceGroupFrame();

} // namespace hulvane
